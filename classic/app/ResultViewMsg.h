#pragma once
// ResultViewMsg: the column sets of Norvo's candidates pop-up and the filling of its grid.
//
// Which columns the pop-up's grid has is data: "lib/data/resultconfig.xml" of the program folder
// holds one column set per fan kind (nodes "Belt", "Direct", "Axial", "Pipe"), read once when the
// main window is first shown. A column names a text or value slot of the candidate record and a
// key; the key places the column in the grid, so an item whose candidates are of several kinds
// shows the union of the sets and each row fills only its own kind's columns.
//
// Every data row keeps its candidate's index in the hidden column 0; handlers find the candidate
// of a row through it (never through the row's position, which a sort changes).
//
// One instance lives with the main window (a child object of it); GetInstance is null before the
// window made it and after the window is gone.
#include "selection/Calresultunit.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CXMLNode;

namespace classic {

class FanSelItem;
class TNorvoMainForm;
class TResultViewForm;

// One grid column of a column set.
struct ResultItem {
    int key = 0;
    std::string title;  // translated
    std::string unit;
    int width = 0;
    int datatype = 0;   // 0 text slot, otherwise value slot
    int index = 0;      // slot number: 0..9 for a text, 0..99 for a value
    std::string format; // number pattern of a value column
};

inline constexpr int ResultKindCount = 4;

class ResultViewMsg : public QObject {
public:
    // The kind node names of the layout file, by kind.
    static constexpr std::array<const char*, ResultKindCount> KindNames = {"Belt", "Direct", "Axial", "Pipe"};
    static constexpr const char* ConfigFileName = "lib/data/resultconfig.xml";

    // Makes the instance of the main window (with its pop-up window); the window owns it.
    static ResultViewMsg& Create(TNorvoMainForm& mainForm);
    static ResultViewMsg* GetInstance();

    ~ResultViewMsg() override;
    ResultViewMsg(const ResultViewMsg&) = delete;
    ResultViewMsg& operator=(const ResultViewMsg&) = delete;

    // ---- the layout file ----------------------------------------------------------------------
    bool LoadConfig();
    bool LoadConfigFile(const std::string& path);
    // Appends one column per child element of the node to the kind's list; false (reported as a
    // damaged file) when a column names a slot outside the record.
    bool ReadColumns(int kind, CXMLNode& node);
    // The kind's columns in file order; empty for a kind outside 0..3.
    const std::vector<ResultItem>& Columns(int kind) const;

    // ---- the grid -----------------------------------------------------------------------------
    void ShowCandidates(FanSelItem& item);
    void LayoutForItem(const FanSelItem& item);
    void LayoutColumns(int kind);
    void LayoutAllColumns();
    void FillRows(const ::CCalResult& candidates);
    // Writes the kind's cells of a data row and the candidate's index into column 0. A kind
    // outside 0..3 fills no cells; a header row is never written.
    void FillRow(const ResultTextBlock& texts, const ResultValueBlock& values, int kind, int row, int number);
    // The grid column of a key as laid out last; -1 when the layout has none.
    int ColumnOfKey(int key) const;
    // The key of a grid column as laid out last; -1 for column 0 or an unknown column.
    int KeyOfColumn(int column) const;
    // The data row holding the candidate's index; -1 when none does.
    int RowOfCandidate(int index) const;

    void PlacePopup(int index);
    void SizeCurveView(FanSelItem* item);
    void SyncSelection();

    // ---- the octave table ---------------------------------------------------------------------
    bool ShowOctaves(const ::CResultRecord& candidate);
    void ShowBeltOctaves(const ResultValueBlock& values);
    void ShowAxialOctaves(const ResultValueBlock& values);
    void ClearOctaves();

    // ---- the curve read-out -------------------------------------------------------------------
    // The grid's current row shows the candidate recalculated at the flow under the mouse.
    void ShowRecalculatedRow(const ResultTextBlock& texts, const ResultValueBlock& values);
    // Undoes a read-out in the row being left: an axial candidate's row is written again from the
    // stored candidate, and the pop-up's curve view takes the stored item again.
    void RestoreRow(int index, int row);

    // The item whose candidates the pop-up shows; null when none is or it no longer exists.
    FanSelItem* ShownItem() const;
    TResultViewForm& Form() { return *form_; }
    TNorvoMainForm& MainForm() { return mainForm_; }

private:
    explicit ResultViewMsg(TNorvoMainForm& mainForm);
    bool ReadConfig(CXMLNode& root);
    void ShowDamaged() const;
    void HeadColumn(int column, const ResultItem& definition);
    void FillOctaveRows(const ResultValueBlock& values, int firstBand);

    TNorvoMainForm& mainForm_;
    std::array<std::vector<ResultItem>, ResultKindCount> columns_;
    // The shown item by its stable id (0: none).
    std::uint64_t shownItemId_ = 0;
    // Key -> grid column, and the key of each grid column's own definition (-1 for column 0).
    std::map<int, int> columnMap_;
    std::vector<int> columnKeys_;
    std::unique_ptr<TResultViewForm> form_;
};

} // namespace classic
