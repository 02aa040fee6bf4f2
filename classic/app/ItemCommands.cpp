/*
 * Wires the main window's item actions, buttons and header edits to CItemCommands handlers, each
 * run under a guard so an exception is shown instead of ending the window. New items are
 * independent copies made with Assign and appended after the last index. Deleting drops an item's
 * accessory block before its row and its project entry. Moving exchanges two items' indexes and
 * rewrites both rows. The batch run works row by row through the list, calling the stored
 * selection for each ticked row. ParseWholeNumber and FormatPattern turn edit text and translated
 * patterns into values and messages without reading beyond their input.
 */
#include "classic/app/ItemCommands.h"

#include "classic/app/MotorSelect.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/PartSelectMng.h"
#include "classic/app/SelectViewCom.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ControlEdit.h"
#include "controls/WaitProgres.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <charconv>
#include <vector>

namespace classic {

namespace {

bool IsTicked(const QTreeWidgetItem* row) { return row->checkState(0) == Qt::Checked; }

std::string Trimmed(const std::string& text)
{
    // Only spaces and tabs are stripped, so "  12\t" becomes "12" and an all-blank text becomes
    // empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

bool ParseWholeNumber(const std::string& text, std::int32_t& value)
{
    const std::string digits = Trimmed(text);
    if (digits.empty())
        return false;
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    // One leading '+' is skipped because from_chars accepts a minus sign but not a plus.
    if (*begin == '+')
        ++begin;
    std::int32_t parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // A stop short of the end rejects trailing text such as "12a" or "1 2", and a value beyond
    // int32 reports an error. In both cases value is left untouched.
    if (error != std::errc() || stop != end)
        return false;
    value = parsed;
    return true;
}

std::string FormatPattern(const std::string& pattern, std::initializer_list<std::string> arguments)
{
    std::string out;
    auto next = arguments.begin();
    // For example, "%d of %d: %s%%" with {"2", "5", "X"} gives "2 of 5: X%". Arguments beyond the
    // pattern's specifiers are ignored.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A '%' that ends the pattern is copied as it is.
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char spec = pattern[i + 1];
        if (spec == '%') {
            out += '%';
            ++i;
        } else if (spec == 'd' || spec == 's') {
            if (next != arguments.end())
                out += *next++;
            ++i;
        } else {
            // Any other specifier keeps its '%', and the next pass copies the following character,
            // so "%x" stays "%x".
            out += c;
        }
    }
    return out;
}

// Parenting to the form ties this object's lifetime to the window. The project reference is taken
// once, here. The default batch run hands each row to the selection view's stored selection.
CItemCommands::CItemCommands(TNorvoMainForm& form)
    : QObject(&form), form_(form), project_(form.Project()),
      batchRun_([this](FanSelItem& item, QTreeWidgetItem* row) { form_.SelectView().RunStoredSelection(item, row); })
{
    setObjectName(QStringLiteral("ItemCommands"));
    Connect();
}

CItemCommands::~CItemCommands() = default;

std::string CItemCommands::Translated(const std::string& chinese) const { return LgText("TNorvoMainForm *", chinese); }

void CItemCommands::Connect()
{
    // Each handler runs inside the guard: an exception is shown and the window goes on.
    auto on = [this](auto* sender, auto signal, void (CItemCommands::*handler)()) {
        // The handler's member pointer is captured by value, so one lambda shape serves every
        // action and button.
        connect(sender, signal, this, [this, handler] { platform::RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(form_.act_Copy, &QAction::triggered, &CItemCommands::act_CopyExecute);
    on(form_.act_CopyItem, &QAction::triggered, &CItemCommands::act_CopyItemExecute);
    on(form_.act_InsertItem, &QAction::triggered, &CItemCommands::act_InsertItemExecute);
    on(form_.act_DelItem, &QAction::triggered, &CItemCommands::act_DelItemExecute);
    on(form_.Act_DeleteBatch, &QAction::triggered, &CItemCommands::Act_DeleteBatchExecute);
    on(form_.act_AllSelect, &QAction::triggered, &CItemCommands::act_AllSelectExecute);
    on(form_.btn1, &QToolButton::clicked, &CItemCommands::btn1Click);
    on(form_.btn2, &QToolButton::clicked, &CItemCommands::btn2Click);
    on(form_.Button3, &QPushButton::clicked, &CItemCommands::Button3Click);
    on(form_.cbxSafeCoff, &QCheckBox::toggled, &CItemCommands::cbxSafeCoffClick);
    on(form_.suiButton2, &QPushButton::clicked, &CItemCommands::suiButton2Click);
    on(form_.suiButton3, &QPushButton::clicked, &CItemCommands::suiButton3Click);
    // The casts give the brace list a single element type. All four edits share one handler, which
    // tells them apart by pointer.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(form_.edtIndex), form_.edtNo,
                            static_cast<QLineEdit*>(form_.edtCount), form_.edtRemark})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { platform::RunGuarded([this, edit] { HeaderFieldChanged(edit); }); });
}

// ---- new items from existing ones ------------------------------------------------------------

void CItemCommands::AppendCopyOf(const FanSelItem& source)
{
    auto copy = std::make_unique<FanSelItem>();
    copy->Assign(source);
    // With three items, the copy gets index 4 and is appended at the end. The reference is taken
    // before release hands ownership to the list.
    copy->Index = project_.Items.Count() + 1;
    FanSelItem& added = *copy;
    project_.Items.Add(copy.release());
    project_.Modified = true;
    form_.AddItemRow(added);
}

void CItemCommands::act_CopyExecute()
{
    if (FanSelItem* item = form_.SelectedItem())
        AppendCopyOf(*item);
}

void CItemCommands::act_CopyItemExecute()
{
    FanSelItem* item = form_.SelectedItem();
    if (!item) {
        // No selected item empties the clipboard, so a following paste does nothing.
        clipboard_.reset();
        return;
    }
    auto copy = std::make_unique<FanSelItem>();
    copy->Assign(*item);
    // The clipboard holds its own copy: later edits to the source item do not change what a paste
    // produces, and each paste copies it again.
    clipboard_ = std::move(copy);
}

void CItemCommands::act_InsertItemExecute()
{
    if (clipboard_)
        AppendCopyOf(*clipboard_);
}

// ---- deleting --------------------------------------------------------------------------------

bool CItemCommands::AskDelete(const char* question) const
{
    // MB_DEFBUTTON2 makes "No" the default answer. Only an explicit "Yes" returns true.
    return platform::MessageBox(Translated(question), Translated("警告"),
                                platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

// The row's accessory block goes first: its lines point into the item's matched units.
void CItemCommands::DeleteRow(QTreeWidgetItem* row)
{
    FanSelItem* item = form_.ItemOfRow(row);
    if (item) {
        if (auto* parts = form_.findChild<CPartSelectMng*>())
            parts->DropBlock(item->Id());
    }
    {
        // The list emits no signals while the row is removed. The item is taken out of the project
        // only after its row is gone.
        const QSignalBlocker block(form_.lv1);
        delete row;
    }
    if (item) {
        project_.Items.Delete(project_.Items.IndexOf(item));
        project_.Modified = true;
    }
}

void CItemCommands::FocusFirstRow()
{
    // With no rows left, only the caption is refreshed.
    if (form_.lv1->topLevelItemCount() == 0) {
        form_.UpdateCaption();
        return;
    }
    const QSignalBlocker block(form_.lv1);
    form_.lv1->clearSelection();
    // NoUpdate makes the first row current without selecting it.
    form_.lv1->setCurrentItem(form_.lv1->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    form_.lv1->setFocus();
}

void CItemCommands::act_DelItemExecute()
{
    const QList<QTreeWidgetItem*> selected = form_.lv1->selectedItems();
    if (selected.isEmpty() || !AskDelete("是否删除当前项目"))
        return;
    // Only the first selected row is deleted, even when several are selected.
    DeleteRow(selected.front());
    FocusFirstRow();
}

void CItemCommands::Act_DeleteBatchExecute()
{
    if (!AskDelete("是否删除选中项目"))
        return;
    int position = 0;
    // The count is read again on each pass because deleting shrinks the list.
    while (position < form_.lv1->topLevelItemCount()) {
        QTreeWidgetItem* row = form_.lv1->topLevelItem(position);
        // The next row moves into a deleted row's place, so the same place is looked at again.
        if (IsTicked(row))
            DeleteRow(row);
        else
            ++position;
    }
    FocusFirstRow();
}

// ---- moving ----------------------------------------------------------------------------------

void CItemCommands::MoveSelected(int step)
{
    const QList<QTreeWidgetItem*> selected = form_.lv1->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidget& list = *form_.lv1;
    const int p = list.indexOfTopLevelItem(selected.front());
    const int q = p + step;
    // Moving up from row 0 gives q = -1, and moving down from the last row gives q = count, so
    // both are ignored.
    if (p < 0 || q < 0 || q >= list.topLevelItemCount())
        return;
    QTreeWidgetItem* rowP = list.topLevelItem(p);
    QTreeWidgetItem* rowQ = list.topLevelItem(q);
    FanSelItem* moved = form_.ItemOfRow(rowP);
    FanSelItem* other = form_.ItemOfRow(rowQ);
    if (!moved || !other)
        return;
    // Only the Index values and the two rows change; the project's item list keeps its order.
    // Indexes 3 and 4 become 4 and 3.
    std::swap(moved->Index, other->Index);
    project_.Modified = true;
    form_.FillRow(rowQ, *moved);
    form_.FillRow(rowP, *other);
    // The moved item stays the selected one, so the panel and a further move keep working on it;
    // its index edit shows the new index (a later write-back of the panel must not undo the move).
    list.setCurrentItem(rowQ);
    list.scrollToItem(rowQ);
    // Blocking the edit keeps HeaderFieldChanged from writing the text straight back into the
    // item.
    const QSignalBlocker block(form_.edtIndex);
    form_.edtIndex->setText(platform::ToQ(platform::Sprintf("%d", moved->Index)));
}

void CItemCommands::btn1Click() { MoveSelected(-1); }

void CItemCommands::btn2Click() { MoveSelected(+1); }

// ---- selection -------------------------------------------------------------------------------

void CItemCommands::act_AllSelectExecute()
{
    QTreeWidget& list = *form_.lv1;
    const int rows = list.topLevelItemCount();
    // rows stays fixed for the message, while the live count guards against the list shrinking
    // during a run. The total shown counts every row, not just the ticked ones.
    for (int i = 0; i < rows && i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list.topLevelItem(i);
        if (!IsTicked(row))
            continue;
        FanSelItem* item = form_.ItemOfRow(row);
        if (!item)
            continue;
        const std::string text =
            FormatPattern(Translated("共%d笔数据，正在处理第%d笔，即：编号%s 正在选型，请稍候..."),
                          {std::to_string(rows), std::to_string(i + 1), item->EquipmentNo});
        {
            // The wait message exists only for the length of the selection run.
            CCutomProgres wait(text, &form_);
            batchRun_(*item, row);
        }
        // The block of the previous candidate's accessories is built anew when the item is shown.
        if (auto* parts = form_.findChild<CPartSelectMng*>())
            parts->DropBlock(item->Id());
    }
    // The selected item is shown again so the panel reflects any new candidate.
    if (FanSelItem* shown = form_.SelectedItem())
        form_.ShowItem(*shown);
}

void CItemCommands::Button3Click()
{
    FanSelItem* item = form_.SelectedItem();
    // When the dialog returns false, nothing is rewritten.
    if (!OpenMotorSelect(item, &project_, &form_))
        return;
    // The dialog may have left with the list changed under it: the row is found again.
    if (FanSelItem* still = form_.SelectedItem(); still == item) {
        if (QTreeWidgetItem* row = form_.RowOfItem(*item))
            form_.FillRow(row, *item);
    }
}

// ---- the duty panel's own fields -------------------------------------------------------------

void CItemCommands::HeaderFieldChanged(QLineEdit* edit)
{
    FanSelItem* item = form_.SelectedItem();
    if (!item)
        return;
    const std::string text = platform::FromQ(edit->text());
    bool changed = false;
    if (edit == form_.edtIndex || edit == form_.edtCount) {
        // Half-typed or foreign text is left alone until it is a whole number again.
        std::int32_t value = 0;
        // While the text is not a whole number, the field keeps its last valid value.
        if (!ParseWholeNumber(text, value))
            return;
        // The else branch covers edtNo and edtRemark, chosen by pointer comparison.
        std::int32_t& field = edit == form_.edtIndex ? item->Index : item->Count;
        changed = field != value;
        field = value;
    } else {
        std::string& field = edit == form_.edtNo ? item->EquipmentNo : item->Remark;
        changed = field != text;
        field = text;
    }
    // Text that matches the field, such as a panel fill with the same value, neither marks the
    // project modified nor rewrites the row.
    if (!changed)
        return;
    project_.Modified = true;
    if (QTreeWidgetItem* row = form_.RowOfItem(*item))
        form_.FillRow(row, *item);
}

// The safety-factor edit is visible only while its check box is ticked.
void CItemCommands::cbxSafeCoffClick() { form_.edtSafeCoff->setVisible(form_.cbxSafeCoff->isChecked()); }

void CItemCommands::suiButton2Click()
{
    // Ticks every entry of CheckListBox1. suiButton3Click clears them all in the same way.
    for (int i = 0; i < form_.CheckListBox1->count(); ++i)
        form_.CheckListBox1->item(i)->setCheckState(Qt::Checked);
}

void CItemCommands::suiButton3Click()
{
    for (int i = 0; i < form_.CheckListBox1->count(); ++i)
        form_.CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
}

// The form, as parent, deletes the returned object, so the caller does not own it.
CItemCommands* AttachItemCommands(TNorvoMainForm& form) { return new CItemCommands(form); }

} // namespace classic
