// The workbench list: its events and the commands on its rows.
#include "current/DgvUnit.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/CatalogueLayout.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "current/model/LoadListMark.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/gui/StringGrid.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"

#include <QCheckBox>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Yes and No buttons, with No as the default and a warning icon. Every question whose "yes"
// discards or overwrites data uses these flags, so pressing Enter alone answers no.
constexpr unsigned AskFlags = platform::MB_YESNO | platform::MB_DEFBUTTON2 | platform::MB_ICONWARNING;

// Paces the message of a rejected item number: shown at every second rejection.
bool numberWarningFlag = false;

// The programs' lenient reading of a list cell: its leading number, 0 when there is none.
double LeadingNumber(const std::string& text) { return platform::CAtof(text); }

// A translated message with its "%s" / "%.f" places filled in order; the text itself is never
// used as a format.
std::string Fill(const std::string& text, std::initializer_list<std::string> values)
{
    std::string out;
    auto next = values.begin();
    // Walks the text once and fills each "%s" or "%.f" with the next value, in order. Once the
    // values run out, any later places stay as written, and a "%" followed by anything else is
    // copied unchanged. Example: "a %s b %.f" with {"x", "3"} gives "a x b 3".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && next != values.end()) {
            if (text.compare(i, 2, "%s") == 0) {
                out += *next++;
                // Together with the loop's own step, this skips the "s" of "%s".
                ++i;
                continue;
            }
            if (text.compare(i, 3, "%.f") == 0) {
                out += *next++;
                // Together with the loop's own step, this skips the ".f" of "%.f".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "%.f" of the platform: no decimals, halves away from zero, as the design list shows the same values.
std::string Whole(double v) { return std::isfinite(v) ? platform::FormatFloat("0", v) : std::string(); }

// A duty cell: one value, or two joined by "/"; the second only when there are exactly two parts.
void SplitDutyCell(const std::string& value, double& first, double& second)
{
    // Both outputs are reset first, so an empty cell gives 0 and 0.
    first = 0;
    second = 0;
    if (value.empty())
        return;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at every "/" and keeps empty parts. For example, "1200/800" gives the parts "1200"
    // and "800", and "1/2/3" gives three parts.
    for (;;) {
        const std::size_t slash = value.find('/', start);
        parts.push_back(value.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    first = LeadingNumber(parts[0]);
    // A second value comes only from exactly two parts. "1200/800" gives 1200 and 800, "1200"
    // gives 1200 and 0, and "1/2/3" gives 1 and 0.
    if (parts.size() == 2)
        second = LeadingNumber(parts[1]);
}

// Column 1 holds the row tick boxes. Columns 3, 7, 8, 9, 18 and 19 are taken in lv1SetEditText.
// Column 2, the item number, is checked only when editing is done, in EditNumberCell.
bool IsEditableColumn(int col)
{
    for (int c : {1, 2, 3, 7, 8, 9, 18, 19})
        if (col == c)
            return true;
    return false;
}

} // namespace

// Rows 0 and 1 are headings and item rows start at row 2. So more than two rows means at least one
// item row.
bool TDgvUnit::AnyItemRow() const { return lv1->RowCount() > 2; }

// ---- Row change ------------------------------------------------------------------------------------

void TDgvUnit::lv1SelectionChanged()
{
    // A click on either heading row, or on a list with no item row, changes nothing.
    if (lv1->Row() < 2 || lv1->RowCount() < 3)
        return;
    switch (listMode) {
    case 0:
        // Only a row that names an item other than the current one acts. workItem becomes a copy
        // of that item, and paste (btn7) is enabled only when the clipboard holds an item with a
        // different number. Picking the current row again returns without refreshing the page.
        if (FanSelItem* item = project_.items.Get(GetRowIndex(lv1->Row())); item && item != currentItem) {
            currentItem = item;
            workItem.Assign(*item, false);
            btn7->setEnabled(clipboardItem && clipboardItem->number != item->number);
            break;
        }
        return;
    case 1:
        ChangeChosenCandidate();
        break;
    case 2:
        // A belt-design row is handled wholly by PickBeltDesign, which skips the button and page
        // refresh below. Rows beyond the result count fall through to that refresh.
        if (beltDesignsShown && lv1->Row() - 2 < GlobalCalResult().GetCount()) {
            PickBeltDesign();
            return;
        }
        break;
    default:
        return;
    }
    UpdateDetailButtons(GetCurrentItem());
    ShowItemOnPage();
}

void TDgvUnit::ChangeChosenCandidate()
{
    const int r = lv1->Row();
    // p is the row that shows the candidate chosen so far. Clicking that same row again does
    // nothing.
    const int p = FindRow(workItem.selectedIndex);
    if (r == p)
        return;
    // The old row may show a point read off the curve: it gets its candidate's own values back.
    if (const CResultRecord* chosen = workItem.GetSelectedResult(); chosen && p >= 2)
        resultView->WriteRow(&workItem, chosen, chosen->kind + 1, p, workItem.selectedIndex);
    // Without a selection object, only the old row is restored and the choice stays as it was.
    if (!selection_)
        return;
    // The new candidate is chosen first. Its motor specs are then cleared and the motor is set
    // again from workItem's type and brand, so the motor matches the new candidate rather than the
    // old one.
    selection_->SelectResult(workItem, GetRowIndex(r));
    workItem.SetMotorSpecs("");
    selection_->SetMotor(workItem, workItem.motorType, workItem.motorBrand);
}

void TDgvUnit::PickBeltDesign()
{
    const int index = GetRowIndex(lv1->Row());
    const CResultRecord* d = GlobalCalResult().GetItem(index);
    FanSelItem* item = GetCurrentItem();
    if (!d || !item)
        return;
    // Cell (8, 2) of grid1 holds the motor power shown. If it is below the required power, the
    // user is warned, but the design is still shown.
    const std::string shown = grid1->Cells(8, 2);
    if (LeadingNumber(shown) < d->values[51])
        platform::MessageBox(Fill(Tr("风机实际所需功率(%s kw)超过所配电机功率(%s kw)"),
                                  {FormatValueUnit("0.000", d->values[51], ""), shown}),
                             Tr("警告"), platform::MB_ICONWARNING);
    // A centre distance outside its range warns and stops, and the design is not shown. Example:
    // with a range of 400 to 800 and a current value of 850, the message reads "400~800 [当前值:850]"
    // and the method returns.
    if (d->values[62] > d->values[8] || d->values[62] < d->values[7]) {
        platform::MessageBox(Fill(Tr("中心距范围:%.f~%.f [当前值:%.f]  "),
                                  {Whole(d->values[7]), Whole(d->values[8]), Whole(d->values[62])}),
                             Tr("警告"), platform::MB_ICONWARNING);
        return;
    }
    if (BeltUnit)
        BeltUnit->ShowDesign(index, *d, *item);
}

// ---- Double click and sorting ---------------------------------------------------------------------

void TDgvUnit::lv1DblClickCell(int, int)
{
    // Double clicks on the heading rows are ignored.
    if (lv1->Row() < 2)
        return;
    LoadListMark mark;
    // In candidate mode a double click applies the candidate, as the apply button does. In item
    // mode it opens the item for editing.
    if (listMode == 1)
        btn4Click();
    else if (listMode == 0)
        btn5Click();
}

void TDgvUnit::lv1ClickCell(int row, int col)
{
    // Only a click on a heading cell sorts, and only when there are at least two item rows to
    // order.
    if (row >= 2 || lv1->RowCount() < 4)
        return;
    // The project position of the selected row is kept so the selection can follow its item after
    // the sort.
    const int i = GetRowIndex(lv1->Row());
    lv1->SetRowSelect(false);
    lv1->SetRow(0);
    platform::GridSortSettings& sort = lv1->SortSettings();
    // Every click flips the direction, whichever column was clicked. A first click on a new column
    // can therefore sort it descending.
    sort.direction = sort.direction == platform::GridSortDirection::Ascending ? platform::GridSortDirection::Descending
                                                                              : platform::GridSortDirection::Ascending;
    sort.column = col;
    sort.full = false;
    sort.autoFormat = true;
    lv1->QSort();
    // The row is found before ReorderProjectItems, because that call rewrites the column 0
    // positions and `i` would then name another item.
    const int r = FindRow(i);
    if (listMode == 0)
        ReorderProjectItems();
    SelectListRow(r);
    lv1->SetCol(col);
    lv1->SetRowSelect(true);
}

// Column 0 of each row holds its item's position in project_.items. The project list is rebuilt in
// the list's top-to-bottom order, and each row is given its new position. Example: rows naming 2,
// 0, 1 give the order item2, item0, item1, and the rows then read 0, 1, 2.
void TDgvUnit::ReorderProjectItems()
{
    LoadListMark mark;
    const int count = project_.GetItemCount();
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    // The temporary list does not own its items, so dropping it deletes none of them.
    CMyList<FanSelItem> ordered(false);
    for (int r = 2; r < lv1->RowCount(); ++r) {
        const int n = GetRowIndex(r);
        // A row whose number is no position, or one taken by an earlier row, maps to nothing.
        if (n < 0 || n >= count || taken[static_cast<std::size_t>(n)]) {
            lv1->SetCells(0, r, "");
            continue;
        }
        taken[static_cast<std::size_t>(n)] = true;
        // The row is given the position that Add returns, which is its place in the new order.
        lv1->SetCells(0, r, platform::IntToStr(ordered.Add(project_.items.Get(n))));
    }
    // Items that no row named stay in the project, behind the listed ones.
    for (int n = 0; n < count; ++n)
        if (!taken[static_cast<std::size_t>(n)])
            ordered.Add(project_.items.Get(n));
    // Ownership is switched off so that Clear does not delete the items being moved. It is
    // switched back on so that the project owns them again once they are re-added.
    project_.items.SetOwns(false);
    project_.items.Clear();
    for (int n = 0; n < ordered.Count(); ++n)
        project_.items.Add(ordered.Get(n));
    project_.items.SetOwns(true);
}

// ---- Cell editing --------------------------------------------------------------------------------

bool TDgvUnit::lv1CanEditCell(int, int col)
{
    // Cells can be edited only in item mode. Row selection is switched off over an editable cell
    // so that only that cell is edited, and switched back on elsewhere.
    const bool editable = listMode == 0 && IsEditableColumn(col);
    lv1->SetRowSelect(!editable);
    return editable;
}

void TDgvUnit::lv1SetEditText(int col, int row, const std::string& value)
{
    // Edits made while the list is loading, or with no current item, are ignored. Edits always go
    // to currentItem.
    if (ListLoading() || !currentItem)
        return;
    const int idx = GetRowIndex(row);
    switch (col) {
    case 3:
        // The tag is set on both currentItem and workItem so they stay in step.
        currentItem->tagNo = value;
        workItem.tagNo = value;
        currentItem->SetDisplayValue("No", value);
        break;
    case 7:
        // The flow and pressure handlers refresh the display map themselves and return.
        EditFlowCell(col, row, idx, value);
        return;
    case 8:
        EditPressureCell(col, row, idx, value, 0);
        return;
    case 9:
        EditPressureCell(col, row, idx, value, 1);
        return;
    case 18:
        currentItem->count = platform::CAtoi(value);
        break;
    case 19:
        currentItem->remark = value;
        break;
    default:
        break;
    }
    currentItem->RefreshDisplayMap();
}

void TDgvUnit::EditFlowCell(int col, int row, int idx, const std::string& value)
{
    double first = 0, second = 0;
    SplitDutyCell(value, first, second);
    // An unchanged value asks nothing and changes nothing.
    if (first == currentItem->GetFlowInUnit() && second == currentItem->GetFlow2InUnit())
        return;
    // Typed in the display unit; the item keeps its flows in its own unit.
    const int shown = hc::SafeUnitIndex(project_.flowUnit);
    const int own = hc::SafeUnitIndex(currentItem->flowUnit);
    // The typed value is converted through m³/h, from the project's display unit to the item's own
    // unit.
    const double q1 = FlowFromM3h(own, FlowToM3h(shown, first));
    const double q2 = FlowFromM3h(own, FlowToM3h(shown, second));
    // A chosen result no longer fits a new flow, so the user is asked first. Answering No puts the
    // item's own flow text back into the cell.
    if (currentItem->HasSelectedResult()) {
        if (platform::MessageBox(Tr("修改风量需要重新选型，是否继续？"), Tr("警告"), AskFlags) != platform::IDYES) {
            lv1->SetCells(col, row, currentItem->GetFlowText());
            return;
        }
        currentItem->SetFlow(q1, q2);
        currentItem->ClearResults();
        currentItem->RefreshDisplayMap();
        workItem.Assign(*currentItem, false);
        // The row is rewritten with no result, since the results were just cleared.
        resultView->WriteRow(currentItem, nullptr, SetAll, row, idx);
    } else {
        currentItem->SetFlow(q1, q2);
        workItem.SetFlow(q1, q2);
        currentItem->SetDisplayValue("Flow", platform::FloatToStr(first));
    }
    currentItem->RefreshDisplayMap();
}

// kind 0 is total pressure (column 8, "TPres") and kind 1 is static pressure (column 9, "SPres").
// btn5Click ticks chkTotalP for kind 0.
void TDgvUnit::EditPressureCell(int col, int row, int idx, const std::string& value, int kind)
{
    double first = 0, second = 0;
    SplitDutyCell(value, first, second);
    // A change of kind also counts as a change. Typing the same number into the other pressure
    // column switches the pressure type.
    if (first == currentItem->GetPressureInUnit() && second == currentItem->GetPressure2InUnit() &&
        currentItem->pressureType == kind)
        return;
    const int shown = hc::SafeUnitIndex(project_.pressureUnit);
    const int own = hc::SafeUnitIndex(currentItem->pressureUnit);
    const double p1 = PressureFromPa(own, PressureToPa(shown, first));
    const double p2 = PressureFromPa(own, PressureToPa(shown, second));
    // As with flow, a chosen result is dropped only after the user confirms. Answering No restores
    // the item's own pressure text.
    if (currentItem->HasSelectedResult()) {
        if (platform::MessageBox(Tr("修改压力需要重新选型，是否继续？"), Tr("警告"), AskFlags) != platform::IDYES) {
            lv1->SetCells(col, row, currentItem->GetPressureText());
            return;
        }
        currentItem->SetPressure(p1, p2);
        currentItem->pressureType = kind;
        currentItem->results.Clear();
        currentItem->RefreshDisplayMap();
        workItem.Assign(*currentItem, false);
        resultView->WriteRow(currentItem, nullptr, SetAll, row, idx);
    } else {
        currentItem->pressureType = kind;
        workItem.pressureType = kind;
        currentItem->SetPressure(p1, p2);
        workItem.SetPressure(p1, p2);
        // Only the key of the chosen kind keeps the value. The other key is emptied, which matches
        // the cleared cell.
        currentItem->SetDisplayValue("TPres", kind == 0 ? platform::FloatToStr(first) : std::string());
        currentItem->SetDisplayValue("SPres", kind == 1 ? platform::FloatToStr(first) : std::string());
    }
    // The other pressure column no longer applies.
    lv1->SetCells(kind == 0 ? col + 1 : col - 1, row, "");
    currentItem->RefreshDisplayMap();
}

void TDgvUnit::lv1EditingDone()
{
    if (ListLoading())
        return;
    const std::string text = lv1->Cells(lv1->Col(), lv1->Row());
    // An empty cell or "0" is skipped, and then no recovery copy is written either.
    if (text.empty() || text == "0")
        return;
    // Only the number column needs a check once editing ends.
    if (lv1->Col() == 2 && currentItem)
        EditNumberCell();
    project_.WriteRecoveryCopy();
}

void TDgvUnit::EditNumberCell()
{
    const int row = lv1->Row();
    const int n = platform::CAtoi(lv1->Cells(2, row));
    // A negative number, or one that another item already holds, is rejected.
    if (n < 0 || project_.IsNumberUsedByOther(n, currentItem->number)) {
        // The flag toggles on each rejection, so the message shows on every second one. It starts
        // false, so the first rejection shows the message. After an accepted number sets it true,
        // the next rejection stays silent.
        numberWarningFlag = !numberWarningFlag;
        if (numberWarningFlag)
            platform::MessageBox(Tr("序号重复"), Tr("错误"), platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
        // The rejected number never stays in the list, message or not.
        lv1->SetCells(2, row, platform::IntToStr(currentItem->number));
        return;
    }
    numberWarningFlag = true;
    currentItem->number = n;
    workItem.number = n;
    currentItem->SetDisplayValue("Index", platform::IntToStr(n));
    // The edit may have taken or freed a number, so the next free number is shown again.
    edtIndex->SetText(platform::IntToStr(project_.NextFreeNumber()));
}

// ---- Apply, edit, return -----------------------------------------------------------------------

void TDgvUnit::btn4Click()
{
    // There is nothing to apply without an item row.
    if (lv1->RowCount() <= 2)
        return;
    // Answering No to the air velocity warning cancels the apply.
    if (IsVelocityOutOfRange(lv1->Row()) &&
        platform::MessageBox(Tr("该风机风速超出常规范围，不推荐使用该型号风机。是否应用?"), Tr("警告"), AskFlags) !=
            platform::IDYES)
        return;
    // An item edited from the list whose project item has gone is applied as a new one.
    const bool appending = isNewItem || !currentItem;
    // A new item excludes no existing item from the number check, so any existing holder of the
    // number blocks it.
    const int own = appending ? -1 : currentItem->number;
    const int n = edtIndex->AsInt();
    if (project_.IsNumberUsedByOther(n, own)) {
        platform::MessageBox(Tr("序号重复"), "Error", platform::MB_ICONWARNING);
        return;
    }
    if (appending) {
        // The new item is added to project_.items, which owns its items.
        auto* item = new FanSelItem;
        item->Assign(workItem, false);
        project_.items.Add(item);
        currentItem = item;
    } else {
        currentItem->Assign(workItem, false);
    }
    currentItem->number = n;
    currentItem->count = edtCount->AsInt();
    currentItem->SetDisplayValue("Index", platform::IntToStr(n));
    currentItem->SetDisplayValue("Count", platform::IntToStr(currentItem->count));
    // The list goes back to project items before the applied item's row is selected.
    SetListMode(0, nullptr);
    SelectCurrentItemRow();
    UpdateDetailButtons(currentItem);
    // The count and number fields are reset for the next new item.
    edtCount->SetText("1");
    edtIndex->SetText(platform::IntToStr(project_.NextFreeNumber()));
    project_.WriteRecoveryCopy();
    ShowItemOnPage();
    lv1->SetScrollBarsShown(false);
    lv1->SetScrollBarsShown(true);
}

void TDgvUnit::btn5Click()
{
    LoadListMark mark;
    // This opens an existing item, so a later apply writes back into currentItem instead of adding
    // a new one.
    isNewItem = false;
    FanSelItem* item = GetCurrentItem();
    if (!AnyItemRow() || !item)
        return;
    workItem.Assign(*item, false);
    // The list switches to showing the candidates of workItem.
    SetListMode(1, &workItem);
    edtIndex->SetText(platform::IntToStr(workItem.number));
    edtCount->SetText(platform::IntToStr(workItem.count));
    edtFlow->SetText(workItem.GetFlowText());
    edtP->SetText(workItem.GetPressureText());
    chkTotalP->setChecked(workItem.pressureType == 0);
    // The chosen candidate sits two rows below its index because of the two heading rows. For
    // example, selectedIndex 0 is row 2.
    if (workItem.selectedIndex >= 0)
        SelectListRow(workItem.selectedIndex + 2);
}

void TDgvUnit::btn3Click()
{
    LoadListMark mark;
    // Going back discards the edit. workItem is copied again from currentItem, and the number and
    // count fields are reset.
    SetListMode(0, nullptr);
    if (lv1->RowCount() < 3) {
        UpdateDetailButtons(nullptr);
    } else {
        SelectCurrentItemRow();
        if (currentItem)
            workItem.Assign(*currentItem, false);
        UpdateDetailButtons(GetCurrentItem());
    }
    edtCount->SetText("1");
    edtIndex->SetText(platform::IntToStr(project_.NextFreeNumber()));
}

// ---- Delete, copy, paste -----------------------------------------------------------------------

void TDgvUnit::btn6Click()
{
    if (!AnyItemRow())
        return;
    LoadListMark mark;
    int deleted = 0;
    bool asked = false;
    // `r` moves on only past rows that are kept. After a deletion the rows below shift up, so the
    // same `r` already points at the next row.
    for (int r = 2; r < lv1->RowCount();) {
        if (lv1->CheckBoxState(1, r) != std::optional<bool>(true)) {
            ++r;
            continue;
        }
        // The question is asked once, at the first ticked row. Answering No leaves every row as it
        // was.
        if (!asked) {
            if (platform::MessageBox(Tr("是否删除当前项目"), Tr("警告"), AskFlags) != platform::IDYES)
                return;
            asked = true;
        }
        const int i = GetRowIndex(r);
        // A number that is no position, or that another row holds too, deletes nothing.
        const bool repeated = i >= 0 && FindRow(i) != r;
        bool repeatedLater = false;
        for (int other = r + 1; other < lv1->RowCount() && !repeatedLater; ++other)
            repeatedLater = GetRowIndex(other) == i;
        if (i < 0 || i >= project_.GetItemCount() || repeated || repeatedLater) {
            ++r;
            continue;
        }
        // The current item is forgotten before it is deleted, so no pointer to it remains.
        if (project_.items.Get(i) == currentItem)
            currentItem = nullptr;
        project_.DeleteItem(i);
        lv1->RemoveRows(r, 1);
        // Positions above the deleted one drop by one in the project, so the rows naming them are
        // renumbered to match. Example: after deleting 1, rows naming 2 and 3 become 1 and 2.
        for (int other = 2; other < lv1->RowCount(); ++other)
            if (const int n = GetRowIndex(other); n > i)
                lv1->SetCells(0, other, platform::IntToStr(n - 1));
        ++deleted;
    }
    if (deleted > 0) {
        // Once rows are gone, the current item is chosen again. With no rows left there is none.
        // If the selection fell off the item rows, the first item row is used. Otherwise the
        // selected row's item is used.
        if (!AnyItemRow()) {
            lv1->SetRow(0);
            currentItem = nullptr;
            workItem.ClearResults();
            UpdateDetailButtons(nullptr);
        } else if (lv1->Row() < 2 || lv1->Row() >= lv1->RowCount()) {
            lv1->SelectRows(2, 1);
            currentItem = GetRowItem(2);
            if (currentItem)
                workItem.Assign(*currentItem, false);
            UpdateDetailButtons(nullptr);
        } else {
            currentItem = GetRowItem(lv1->Row());
            if (currentItem)
                workItem.Assign(*currentItem, false);
            UpdateDetailButtons(currentItem);
        }
        // Ticks are cleared after a deletion. The all-rows tick is cleared only when item rows
        // remain.
        for (int r = 2; r < lv1->RowCount(); ++r)
            lv1->SetCheckBoxState(1, r, false);
        if (AnyItemRow())
            chk2->setChecked(false);
    } else {
        // This also shows when every ticked row was skipped as duplicated or out of range.
        platform::MessageBox(Tr("请勾选条目"), Tr("警告"), platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    }
    RefreshItemRows();
    edtIndex->SetText(platform::IntToStr(project_.NextFreeNumber()));
    SwitchToTypePage();
}

void TDgvUnit::RefreshItemRows()
{
    // Each row is rewritten from its item's current state, including its chosen result.
    for (int row = 2; row < lv1->RowCount(); ++row) {
        const int i = GetRowIndex(row);
        FanSelItem* item = i < 0 ? nullptr : project_.items.Get(i);
        // The first row that names no item ends the refresh, and the rows below it are left as
        // they were.
        if (!item)
            break;
        item->RefreshDisplayMap();
        resultView->WriteRow(item, item->GetSelectedResult(), SetAll, row, i);
    }
}

void TDgvUnit::btn8Click()
{
    if (!AnyItemRow())
        return;
    LoadListMark mark;
    const int i = GetRowIndex(lv1->Row());
    FanSelItem* item = i < 0 ? nullptr : project_.items.Get(i);
    if (!item)
        return;
    // The clipboard item is created on the first copy and reused on later copies.
    if (!clipboardItem)
        clipboardItem = std::make_unique<FanSelItem>();
    clipboardItem->Assign(*item, false);
}

void TDgvUnit::btn7Click()
{
    if (!clipboardItem || !currentItem)
        return;
    LoadListMark mark;
    const int i = GetRowIndex(lv1->Row());
    // A header row holds no item: nothing is pasted.
    if (i < 0)
        return;
    currentItem->Assign(*clipboardItem, true);
    resultView->RefreshItemRow(*currentItem, i, i);
    UpdateDetailButtons(currentItem);
    ShowItemOnPage();
}

void TDgvUnit::lv1KeyUp(int key, Qt::KeyboardModifiers shift)
{
    // Ctrl+C and Ctrl+V work only in item mode, and act when the key is released.
    if (listMode != 0 || !(shift & Qt::ControlModifier))
        return;
    if (key == 'C')
        btn8Click();
    else if (key == 'V')
        btn7Click();
}

// ---- Ticks ---------------------------------------------------------------------------------------

void TDgvUnit::chk2Click()
{
    // A tag of -1 marks the uncheck made in lv1CheckBoxMouseUp. That one click is swallowed so the
    // other rows keep their ticks, and the tag is reset.
    if (chk2Tag == -1) {
        chk2Tag = 0;
        return;
    }
    // Otherwise every row's tick follows the all-rows tick.
    for (int r = 2; r < lv1->RowCount(); ++r)
        lv1->SetCheckBoxState(1, r, chk2->isChecked());
}

void TDgvUnit::lv1CheckBoxMouseUp(int col, int row)
{
    // Unticking one row while all rows are ticked clears the all-rows tick without unticking the
    // others.
    if (chk2->isChecked() && lv1->CheckBoxState(col, row) == std::optional<bool>(false)) {
        chk2Tag = -1;
        chk2->setChecked(false);
    }
}

// ---- Air velocity, column widths, refreshes from the pages ---------------------------------------

bool TDgvUnit::IsVelocityOutOfRange(int row)
{
    // The velocity column is found by its heading in row 0. Without that column, nothing counts as
    // out of range.
    const std::string title = LgText("ResultViewMsg *", "风速");
    int col = -1;
    for (int c = 0; c < lv1->ColCount() && col < 0; ++c)
        if (lv1->Cells(c, 0) == title)
            col = c;
    if (col < 0)
        return false;
    const double v = LeadingNumber(lv1->Cells(col, row));
    // The row's candidate is looked up among workItem's results.
    CResultRecord* c = workItem.results.GetItem(GetRowIndex(row));
    if (!c)
        return false;
    // A stored maximum of 0 means the limits are not loaded yet. They are read from the catalogue
    // by fan type and the candidate's series, then kept in the candidate for later checks.
    if (c->values[98] == 0) {
        const std::string series = c->Text(0);
        if (const CMyRecord* record = project::FirstRecord(catalogue::SlotSeriesEntries, {}, {workItem.fanTypeCode, series})) {
            c->values[97] = record->GetInt("minsped");
            c->values[98] = record->GetInt("maxsped");
        }
    }
    // A maximum of -1 means there is no upper limit.
    const double max = std::trunc(c->values[98] == -1 ? 999999999 : c->values[98]);
    const double min = std::trunc(c->values[97]);
    // The limits themselves count as out of range. With a minimum of 5 and a maximum of 20, a
    // velocity of 5 or 20 is out of range and 12 is not.
    return v >= max || v <= min;
}

void TDgvUnit::lv1EndColumnSize(int col)
{
    // Widths are remembered by column heading. The width of column 0 is never kept.
    if (col > 0)
        resultView->RememberColumnWidth(lv1->Cells(col, 0), lv1->ColWidth(col));
}

void TDgvUnit::RefreshMotorCells(FanSelItem* item)
{
    // A header row current holds no item: the titles are never overwritten.
    if (!item || lv1->Row() < 2)
        return;
    // In candidate mode the whole candidate row is rewritten. In item mode only the three motor
    // cells are set, found by their headings.
    if (listMode != 0) {
        resultView->RefreshCandidateRow(*item, lv1->Row());
        return;
    }
    item->RefreshDisplayMap();
    const int row = lv1->Row();
    resultView->SetCellByTitle(row, "电机品牌", item->motorBrand);
    resultView->SetCellByTitle(row, "电机类型", item->UpdateMotorTypeName());
    resultView->SetCellByTitle(row, "选定功率/极数", item->UpdateMotorTag());
}

void TDgvUnit::ShowCurvePointInRow()
{
    if (listMode != 1 || lv1->Row() < 2)
        return;
    CResultRecord* chosen = workItem.GetSelectedResult();
    if (!chosen)
        return;
    // The candidate's values are saved, the point read off the curve is copied in only long enough
    // to write the row, and then the saved values are put back. The row shows the point while the
    // candidate keeps its own values, and ChangeChosenCandidate later restores the row.
    CResultRecord kept;
    kept.Assign(*chosen);
    std::memcpy(chosen->texts, ResultTexts, sizeof(ResultTextBlock));
    std::memcpy(chosen->values, ResultValues, sizeof(ResultValueBlock));
    resultView->WriteRow(&workItem, chosen, chosen->kind + 1, lv1->Row(), workItem.selectedIndex);
    std::memcpy(chosen->texts, kept.texts, sizeof(ResultTextBlock));
    std::memcpy(chosen->values, kept.values, sizeof(ResultValueBlock));
}
