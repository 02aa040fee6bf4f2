// The smart re-selection of the workbench: every ticked project item is selected again by the
// smart run with the project's smart settings, keeping one best candidate each.
#include "current/DgvUnit.h"

#include "controls/WaitProgres.h"
#include "current/SmartSetUnit.h"
#include "current/model/LoadListMark.h"
#include "platform/base/Dialogs.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"

#include <optional>

namespace {

bool Ticked(const platform::StringGrid& list, int row)
{
    return list.CheckBoxState(1, row) == std::optional<bool>(true);
}

// The use code the smart run gets: the item's own as the use-type table knows it, once the item
// names a motor type or a use; none for an item that names neither.
std::string SmartUseCode(const FanSelItem& item)
{
    if (item.motorType.empty() && item.useName.empty())
        return {};
    return FanSelItem::FindUseCode(item.useCode);
}

} // namespace

int TDgvUnit::CountTickedRows() const
{
    LoadListMark mark;
    int ticked = 0;
    for (int r = 2; r < lv1->RowCount(); ++r)
        if (Ticked(*lv1, r))
            ++ticked;
    return ticked;
}

void TDgvUnit::bttIntellectSClick()
{
    if (listMode == 0 && lv1->RowCount() <= 2)
        return;
    const auto askForTicks = [this] {
        platform::MessageBox(Tr("请勾选条目"), Tr("警告"), platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    };
    if (CountTickedRows() == 0) {
        askForTicks();
        return;
    }
    if (!smartSetForm || smartSetForm->ShowModal() != QDialog::Accepted)
        return;

    int done = 0;
    int cleared = 0;
    bool stopped = false;
    FanSelItem* last = nullptr;
    try {
        CCutomProgres wait(Tr("正在选型，请稍候..."), this);
        for (int r = 2; r < lv1->RowCount(); ++r) {
            if (!Ticked(*lv1, r))
                continue;
            const int i = GetRowIndex(r);
            FanSelItem* item = i < 0 ? nullptr : project_.items.Get(i);
            // A ticked row that names no item of the project ends the run where it stands.
            if (!item) {
                stopped = true;
                break;
            }
            const std::string useCode = SmartUseCode(*item);
            const std::string fanTypeCode = item->fanTypeCode;
            item->ClearResults();
            ++cleared;
            if (selection_->SmartSelect(*item, useCode, fanTypeCode))
                last = item;
            else
                item->RefreshDisplayMap();
            ++done;
        }
    } catch (...) {
        // No row may go on showing candidates its item no longer has.
        if (cleared > 0)
            ShowSmartResults(last);
        throw;
    }
    // A run stopped before its first item ends silently; one stopped later still shows what the
    // items it reached have now.
    if (done == 0) {
        if (!stopped)
            askForTicks();
        return;
    }
    ShowSmartResults(last);
}

// The project list rebuilt with every item's new state; the item of the last row that found a
// candidate becomes current. When none found one, the current item stays and shows what it has now.
void TDgvUnit::ShowSmartResults(FanSelItem* last)
{
    SetListMode(0, nullptr);
    if (!last) {
        UpdateDetailButtons(currentItem);
        ShowItemOnPage();
        if (currentItem)
            workItem.Assign(*currentItem, false);
        return;
    }
    UpdateDetailButtons(last);
    SelectListRow(FindRow(project_.items.IndexOf(last)));
    currentItem = last;
    ShowItemOnPage();
    workItem.Assign(*last, false);
}
