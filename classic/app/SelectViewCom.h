#pragma once
// CSelectViewCom: the selection controller of Norvo's main window. It reads the duty panel into
// an item, runs the item's presenter over the catalogue, recommends a candidate from the
// quick-selection table and commits it; the other way round it sets the panel up for a fan
// category (page, series rows, the series-list pop-up's check lists) and shows an item's values.
//
// One instance lives with the main window: made on first use, destroyed with the window.
#include <cstdint>
#include <functional>
#include <string>

class QListWidget;
class QToolButton;
class QTreeWidgetItem;

namespace classic {

class CCategory;
class FanSelItem;
class TNorvoMainForm;
class TSeriesListForm;

class CSelectViewCom {
public:
    CSelectViewCom(TNorvoMainForm& form, TSeriesListForm& seriesList);
    ~CSelectViewCom();
    CSelectViewCom(const CSelectViewCom&) = delete;
    CSelectViewCom& operator=(const CSelectViewCom&) = delete;

    // The controller of the main window; null while no main window has made one.
    static CSelectViewCom* GetInstance();

    // ---- the selection run -------------------------------------------------------------------
    // The interactive run from the duty panel for the item.
    void RunSelection(FanSelItem& item);
    // The batch run from the item's stored duty; the list row is rewritten when candidates came.
    void RunStoredSelection(FanSelItem& item, QTreeWidgetItem* row);
    // Index of the recommended candidate by the quick-selection table; 0 without recommendation.
    int FindRecommended(FanSelItem& item);
    // Makes the candidate the item's selection and refreshes its views; returns the index.
    int CommitResult(FanSelItem& item, int index);

    bool ReadBeltPage(FanSelItem& item);
    bool ReadDirectPage(FanSelItem& item);
    bool ReadAxialPage(FanSelItem& item);
    bool ReadPipePage(FanSelItem& item);

    // ---- panel set-up and item display -------------------------------------------------------
    void ShowItem(FanSelItem& item);
    void SetCategory(int index, const std::string& name, const std::string& fanUse);
    void BuildSeriesLists();
    void ShowItemValues(FanSelItem& item);
    void ShowBeltPage();
    void ShowDirectPage();
    void ShowAxialPage();
    void ShowPipePage();
    void SeriesListChanged(QListWidget* seriesList);
    // After the series were ticked, while the sub-series row shows: the sub-series list offers the
    // sub-series of the ticked belt-driven series ("all" first), and each series' default
    // sub-series of the settings is ticked and written into the sub-series edit.
    void SubSeriesOfTickedSeries();

    // Position in the catalogue's category list of the category the panel is set up for; -1 none.
    int CurrentCategory() const { return categoryIndex_; }

private:
    CCategory* Category() const;
    std::string Text(const std::string& chinese) const;
    std::string AllText() const;
    void Refuse(const std::string& chinese) const;
    // The panel's number edit; false (with the refusal) when it is empty or not above 0.
    bool ReadDuty(const std::string& text, const std::string& word, double& value) const;
    void ReadSeriesRows(FanSelItem& item) const;
    // The Tag of the first position button down of a page (0 when none).
    int PositionTag(int page) const;
    void ShowPosition(int page, const FanSelItem& item);
    void ShowSeriesEdits(const FanSelItem& item);
    // Every sub-series name, in order, of the belt-driven series of each ticked entry of the
    // series list (the entry's text is the series code), with that code.
    void ForEachSubSeriesOfTicked(const QListWidget& series,
                                  const std::function<void(const std::string&, const std::string&)>& visit) const;
    void ShowKindPage(int kind);
    void ShowNoKindPage();
    void Modified() const;

    TNorvoMainForm& form_;
    TSeriesListForm& seriesList_;
    int categoryIndex_ = -1;
    // The item shown last, by its stable id (0: none yet).
    std::uint64_t lastShownId_ = 0;
};

} // namespace classic
