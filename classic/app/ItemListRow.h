#pragma once
// A row of Norvo's item list whose texts are written from its item when they are first read: when
// the list paints it, sorts by it or code reads one of its texts. A list that takes thousands of new
// items at once (an import) then costs what is seen of it. The row is unticked and names its item
// (its identity column) until something else is written there; a text written into it is written
// after the row's own.
#include <QTreeWidgetItem>

#include <cstdint>

namespace classic {

class FanSelItem;
class FanSelProject;

class ItemListRow : public QTreeWidgetItem {
public:
    // The row of `item`, which the project holds at `position`; unticked, its texts still to come.
    ItemListRow(FanSelProject& project, const FanSelItem& item, int position);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    // Writes the row's texts from its item when the role is a text's and they are still to come.
    void FillIfNeeded(int column, int role) const;
    // The item, looked for where it was first; null when the project no longer holds it.
    FanSelItem* Item() const;

    FanSelProject& project_;
    std::uint64_t id_;
    int position_;
    mutable bool waiting_ = true;
};

} // namespace classic
