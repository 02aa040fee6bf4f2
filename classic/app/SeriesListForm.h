#pragma once
// TSeriesListForm: the borderless pop-up below the series (or sub-series) edit of the duty panel
// with a check list of the current category's series. When it goes away the ticked entries are
// written back into the edit as one text ("A;B;", or the "all" entry's text alone).
#include <QWidget>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QLineEdit;

namespace classic {

class TSeriesListForm : public QWidget {
    Q_OBJECT

public:
    // The two edits the lists write back into: series (Tag 1) and sub-series (Tag 2).
    TSeriesListForm(QLineEdit& seriesEdit, QLineEdit& subSeriesEdit, QWidget* owner = nullptr);

    // Shows the series list (true) or the sub-series list (false); the caller has placed the form.
    void ShowList(bool series);
    // The pop-up loses focus: the visible list's ticks go into its edit, the form hides.
    void FormDeactivate();
    // After the user changed the tick of an entry of the list.
    void clbModelList1ClickCheck(QListWidget* list, QListWidgetItem* changed);

    // The text the list's ticks stand for.
    static QString TickedText(const QListWidget& list);

    QListWidget* clbModelList1 = nullptr;
    QListWidget* clbModelList2 = nullptr;
    QFrame* Shape1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void WriteBack();

    QLineEdit& seriesEdit_;
    QLineEdit& subSeriesEdit_;
    bool open_ = false;       // shown and not yet written back
    bool adjusting_ = false;  // ticks being set by the click handler itself
};

} // namespace classic
