#include "classic/app/ItemListRow.h"

#include "classic/app/ItemListRows.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <exception>

namespace classic {

ItemListRow::ItemListRow(FanSelProject& project, const FanSelItem& item, int position)
    : project_(project), id_(item.Id()), position_(position)
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
}

QVariant ItemListRow::data(int column, int role) const
{
    FillIfNeeded(column, role);
    QVariant value = QTreeWidgetItem::data(column, role);
    if (value.isValid())
        return value;
    // Until something else is written there, the row is unticked and its identity is its item's.
    if (column == 0 && role == Qt::CheckStateRole)
        return Qt::Unchecked;
    if (column == ItemListIdentityColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return QString::number(id_);
    return value;
}

void ItemListRow::setData(int column, int role, const QVariant& value)
{
    FillIfNeeded(column, role);
    QTreeWidgetItem::setData(column, role, value);
}

FanSelItem* ItemListRow::Item() const
{
    if (position_ >= 0 && position_ < project_.Items.Count())
        if (FanSelItem* item = project_.Items.Get(position_); item->Id() == id_)
            return item;
    return project_.FindItem(id_);
}

void ItemListRow::FillIfNeeded(int column, int role) const
{
    if (!waiting_ || column == ItemListIdentityColumn || (role != Qt::DisplayRole && role != Qt::EditRole))
        return;
    waiting_ = false;
    FanSelItem* item = Item();
    if (!item)
        return;
    try {
        const ItemRowTexts texts = RowTexts(*item);
        // Written as though they had been there all along: the list that asks for them gets them
        // now and has nothing to show again, and no handler of a changed row is told.
        QTreeWidget* list = treeWidget();
        const QSignalBlocker quiet(list ? list->model() : nullptr);
        auto& self = const_cast<ItemListRow&>(*this);
        for (int c = 0; c < ItemListIdentityColumn; ++c)
            self.QTreeWidgetItem::setData(c, Qt::DisplayRole, platform::ToQ(texts[static_cast<std::size_t>(c)]));
    } catch (...) {
        // Raised while the list paints or code reads a text: shown once that is over, as the
        // program's event handlers show what they raise.
        QTimer::singleShot(0, qApp, [error = std::current_exception()] {
            platform::RunGuarded([&error] { std::rethrow_exception(error); });
        });
    }
}

} // namespace classic
