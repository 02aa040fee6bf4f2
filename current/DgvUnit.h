#pragma once
// TDgvUnit: the selection workbench, the second page of the main window's content panel. So far it
// holds its item list lv1 (two header rows, data from row 2, the row's position in the project's
// item list in hidden column 0, check boxes in column 1) filled with the project's items, and the
// operations the main window calls.
#include <QPointer>
#include <QWidget>

#include <vector>

class FanSelItem;
namespace platform {
class StringGrid;
}

class TDgvUnit : public QWidget {
    Q_OBJECT

public:
    // The workbench with the content panel as parent, filling it.
    explicit TDgvUnit(QWidget* parent);

    // The list shows the project afresh and its first item becomes current.
    void RefreshItemList();
    // The project was emptied or replaced: no pointer to one of its items is kept.
    void ForgetProjectItems();
    // Remembers which list rows are ticked (by row number).
    void RememberCheckedRows();
    // The Enter key handed over by the main window.
    void FormKeyPress(QObject* sender, int key);

    // The project item shown in a list row; none for a header row or a row without one.
    FanSelItem* GetRowItem(int row) const;
    FanSelItem* GetCurrentProjectItem() const { return currentItem_; }

    platform::StringGrid* lv1 = nullptr;
    // True while a LoadListMark lives: the list's own edit events do nothing then.
    bool listLoading = false;

private:
    FanSelItem* currentItem_ = nullptr;
    std::vector<int> checkedRows_;
};

// The workbench of the run; made on first use by the project-data page.
extern QPointer<TDgvUnit> DgvUnit;

// Held around every refill of the workbench's list; guards nest, and the workbench's listLoading
// stays set until the outermost ends.
class LoadListMark {
public:
    LoadListMark();
    ~LoadListMark();
    LoadListMark(const LoadListMark&) = delete;
    LoadListMark& operator=(const LoadListMark&) = delete;
};
