// Norvo's item commands on a project of three items, driven through the real main window: the
// list, the project's items, Modified and the saved file after each command; the batch selection's
// wait texts; the duty panel's own fields and buttons.
#include "classic/app/ItemCommands.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "controls/ControlEdit.h"
#include "controls/WaitProgres.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using classic::CItemCommands;
using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using norvo_test::NorvoFolder;
using ::testing::ElementsAre;

namespace {

// Fixture: a settings file and three items with indexes 1 to 3, numbers "001" to "003", remarks
// "item 1" to "item 3" and flow 1000 times the index, shown in a live main window. Message boxes
// land in dialogs->shown and take their answers in order from dialogs->answers.
class NorvoItemCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Settings();
        for (int i = 1; i <= 3; ++i)
            AddItem(i, platform::Sprintf("%03d", i), "item " + std::to_string(i));
        form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        // Cleared after the window is built, so every test starts from an unmodified project and
        // sees only its own commands' changes.
        project.Modified = false;
    }

    FanSelItem& AddItem(int index, const std::string& number, const std::string& remark)
    {
        // Items added after SetUp have no list row yet. The batch tests therefore clear lv1 and
        // call AddItemRow for every item.
        auto* item = new FanSelItem;
        item->Index = index;
        item->EquipmentNo = number;
        item->Remark = remark;
        item->Flow = 1000 * index;
        project.Items.Add(item);
        return *item;
    }

    // Dereferenced without a check: the tests assume the form has a CItemCommands child.
    CItemCommands& Commands() { return *form->findChild<CItemCommands*>(); }
    // lv1 is the item list. topLevelItem returns null for an index past the last row.
    QTreeWidgetItem* Row(int i) { return form->lv1->topLevelItem(i); }
    void Select(int i) { form->lv1->setCurrentItem(Row(i)); }

    // Column texts of the list, top to bottom.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < form->lv1->topLevelItemCount(); ++i)
            texts.push_back(Row(i)->text(column).toStdString());
        return texts;
    }
    // "index:number" of the project's items in project order.
    static std::vector<std::string> Items(FanSelProject& p)
    {
        std::vector<std::string> out;
        for (int i = 0; i < p.Items.Count(); ++i)
            out.push_back(std::to_string(p.Items.Get(i)->Index) + ":" + p.Items.Get(i)->EquipmentNo);
        return out;
    }
    // The project as its saved file gives it back.
    std::vector<std::string> SavedItems()
    {
        // Writing to saved.qnz and reading the file into a second project checks that each
        // command's change survives a save and reload. EXPECT is used because ASSERT cannot return
        // from a function that returns a value.
        const std::string path = folder.File("saved.qnz");
        EXPECT_TRUE(project.WriteFile(path));
        FanSelProject reread;
        EXPECT_TRUE(reread.LoadFromFile(path));
        return Items(reread);
    }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject project;
    std::unique_ptr<TNorvoMainForm> form;
};

// Duplicate copies the selected item and appends the copy after the last item, not after the
// selected one. Copying index 2 ("002") gives index 4 with the same number and remark, a different
// Id, and the copy selected.
TEST_F(NorvoItemCommands, DuplicateAppendsACopyWithTheNextIndexAndTheSameNumber)
{
    Select(1);
    form->act_Copy->trigger();
    EXPECT_THAT(Items(project), ElementsAre("1:001", "2:002", "3:003", "4:002"));
    EXPECT_THAT(Column(0), ElementsAre("1", "2", "3", "4"));
    EXPECT_EQ(form->SelectedItem(), project.Items.Get(3));
    EXPECT_EQ(project.Items.Get(3)->Remark, "item 2");
    EXPECT_NE(project.Items.Get(3)->Id(), project.Items.Get(1)->Id());
    EXPECT_TRUE(project.Modified);
    EXPECT_THAT(SavedItems(), ElementsAre("1:001", "2:002", "3:003", "4:002"));

    // Without a selected row nothing happens.
    form->lv1->clearSelection();
    form->act_Copy->trigger();
    EXPECT_EQ(project.Items.Count(), 4);
}

TEST_F(NorvoItemCommands, CopyAndPasteGiveIndependentItems)
{
    // With an empty clipboard, Insert neither adds an item nor sets Modified.
    form->act_InsertItem->trigger(); // nothing copied yet
    EXPECT_EQ(project.Items.Count(), 3);
    EXPECT_FALSE(project.Modified);

    Select(0);
    form->act_CopyItem->trigger();
    // Changes after the copy do not reach it.
    project.Items.Get(0)->Remark = "changed";
    // Each paste makes its own item, indexed after the last one (4, then 5). The later edit of the
    // original's remark does not reach either paste, and editing one paste leaves the other alone.
    // Column 17 holds the remarks.
    form->act_InsertItem->trigger();
    form->act_InsertItem->trigger();
    EXPECT_THAT(Items(project), ElementsAre("1:001", "2:002", "3:003", "4:001", "5:001"));
    FanSelItem* first = project.Items.Get(3);
    FanSelItem* second = project.Items.Get(4);
    EXPECT_EQ(first->Remark, "item 1");
    first->Remark = "only the first";
    EXPECT_EQ(second->Remark, "item 1");
    EXPECT_NE(first->Id(), second->Id());
    EXPECT_TRUE(project.Modified);
    EXPECT_THAT(Column(17), ElementsAre("item 1", "item 2", "item 3", "item 1", "item 1"));

    // Ctrl+C without a selected row empties the clipboard.
    form->lv1->clearSelection();
    // With no selection, copy clears the clipboard, so the paste that follows adds nothing and the
    // count stays at 5.
    form->act_CopyItem->trigger();
    EXPECT_EQ(Commands().ClipboardItem(), nullptr);
    form->act_InsertItem->trigger();
    EXPECT_EQ(project.Items.Count(), 5);
}

TEST_F(NorvoItemCommands, DeleteAsksAndRemovesTheSelectedItem)
{
    Select(1);
    // IDNO must leave both the items and Modified untouched. The question is a yes/no warning
    // whose default button is the second one.
    dialogs->answers = {platform::IDNO};
    form->act_DelItem->trigger();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "是否删除当前项目");
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_EQ(project.Items.Count(), 3);
    EXPECT_FALSE(project.Modified);

    dialogs->answers = {platform::IDYES};
    // After IDYES the middle item is removed. The current row falls on row 0, yet SelectedItem()
    // reports no item.
    form->act_DelItem->trigger();
    EXPECT_THAT(Items(project), ElementsAre("1:001", "3:003"));
    EXPECT_THAT(Column(1), ElementsAre("001", "003"));
    EXPECT_EQ(form->lv1->currentItem(), Row(0));
    EXPECT_EQ(form->SelectedItem(), nullptr);
    EXPECT_TRUE(project.Modified);
    EXPECT_THAT(SavedItems(), ElementsAre("1:001", "3:003"));

    // Without a selected row nothing is asked.
    dialogs->shown.clear();
    form->act_DelItem->trigger();
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(NorvoItemCommands, BatchDeleteRemovesEveryTickedRow)
{
    // The list is rebuilt so the fourth item has a row. Rows 1 and 2 are then ticked, which are
    // items 2 and 3, and one confirmation covers both.
    AddItem(4, "004", "item 4");
    form->lv1->clear();
    for (int i = 0; i < project.Items.Count(); ++i)
        form->AddItemRow(*project.Items.Get(i));
    Row(1)->setCheckState(0, Qt::Checked);
    Row(2)->setCheckState(0, Qt::Checked);
    project.Modified = false;
    dialogs->answers = {platform::IDYES};
    form->Act_DeleteBatch->trigger();
    EXPECT_EQ(dialogs->shown.at(0).text, "是否删除选中项目");
    EXPECT_THAT(Items(project), ElementsAre("1:001", "4:004"));
    EXPECT_THAT(Column(1), ElementsAre("001", "004"));
    EXPECT_TRUE(project.Modified);

    // Every row ticked: the list and the client panel empty.
    Row(0)->setCheckState(0, Qt::Checked);
    Row(1)->setCheckState(0, Qt::Checked);
    dialogs->answers = {platform::IDYES};
    form->Act_DeleteBatch->trigger();
    EXPECT_EQ(project.Items.Count(), 0);
    EXPECT_EQ(form->lv1->topLevelItemCount(), 0);
    EXPECT_TRUE(form->pnlMainClientPanel->isHidden());
}

TEST_F(NorvoItemCommands, MovingExchangesIndexesAndRowsButNotTheProjectOrder)
{
    Select(2);
    // btn1 moves the selected row up and btn2 moves it down. A move swaps the two items' Index
    // values and their rows, while project.Items keeps its order. Example: moving row 2 (item
    // "003") up gives 1:001, 3:002, 2:003, rows showing 001, 003, 002, and column 0 still counting
    // 1, 2, 3.
    form->btn1->click();
    EXPECT_THAT(Items(project), ElementsAre("1:001", "3:002", "2:003"));
    EXPECT_THAT(Column(1), ElementsAre("001", "003", "002"));
    EXPECT_THAT(Column(0), ElementsAre("1", "2", "3"));
    // The moved item stays selected, and the panel shows its new index.
    EXPECT_EQ(form->SelectedItem(), project.Items.Get(2));
    EXPECT_EQ(form->edtIndex->text(), "2");
    EXPECT_TRUE(project.Modified);

    form->btn1->click();
    EXPECT_THAT(Column(1), ElementsAre("003", "001", "002"));
    form->btn1->click(); // first row: nothing
    EXPECT_THAT(Column(1), ElementsAre("003", "001", "002"));
    EXPECT_THAT(Items(project), ElementsAre("2:001", "3:002", "1:003"));

    Select(2);
    form->btn2->click(); // last row: nothing
    EXPECT_THAT(Column(1), ElementsAre("003", "001", "002"));
    EXPECT_THAT(SavedItems(), ElementsAre("2:001", "3:002", "1:003"));
}

TEST_F(NorvoItemCommands, BatchSelectionRunsTheTickedRowsUnderTheirWaitTexts)
{
    // Seven more items make ten. Ticking rows 1, 4 and 9 means the batch run sees items 2, 5 and
    // 10.
    for (int i = 4; i <= 10; ++i)
        AddItem(i, platform::Sprintf("%03d", i), "");
    form->lv1->clear();
    for (int i = 0; i < project.Items.Count(); ++i)
        form->AddItemRow(*project.Items.Get(i));
    for (int i : {1, 4, 9})
        Row(i)->setCheckState(0, Qt::Checked);
    std::vector<std::string> texts;
    std::vector<const FanSelItem*> runs;
    // SetBatchRun replaces the selection of each ticked row with this lambda. The wait text read
    // inside it must give the total (10), the 1-based position in the list and the equipment
    // number, and the row passed in must belong to the item passed in.
    Commands().SetBatchRun([&](FanSelItem& item, QTreeWidgetItem* row) {
        // An empty text stack is recorded as "", so a missing wait message fails the comparison
        // instead of calling back() on an empty container.
        texts.push_back(CCutomProgres::Texts().empty() ? "" : CCutomProgres::Texts().back());
        runs.push_back(&item);
        EXPECT_EQ(form->ItemOfRow(row), &item);
    });
    form->act_AllSelect->trigger();
    EXPECT_THAT(texts, ElementsAre("共10笔数据，正在处理第2笔，即：编号002 正在选型，请稍候...",
                                   "共10笔数据，正在处理第5笔，即：编号005 正在选型，请稍候...",
                                   "共10笔数据，正在处理第10笔，即：编号010 正在选型，请稍候..."));
    EXPECT_THAT(runs, ElementsAre(project.Items.Get(1), project.Items.Get(4), project.Items.Get(9)));
    // Each wait message ends before the next row.
    EXPECT_TRUE(CCutomProgres::Texts().empty());
}

TEST(FormatPattern, ReplacesNumbersAndTextsInOrderAndNeverReadsPastItsArguments)
{
    // %d and %s alike take the next argument in order. A placeholder with no argument left becomes
    // empty, so "%s %s %s" with one argument gives "a" followed by two spaces. %% gives one %,
    // while %x and a trailing lone % stay as written.
    EXPECT_EQ(classic::FormatPattern("共%d笔，第%d笔：%s", {"10", "2", "A-1"}), "共10笔，第2笔：A-1");
    EXPECT_EQ(classic::FormatPattern("%s %s %s", {"a"}), "a  ");
    EXPECT_EQ(classic::FormatPattern("100%% %x %", {}), "100% %x %");
}

TEST(ParseWholeNumber, TakesWholeInt32NumbersOnly)
{
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {{"12", true, 12},     {" 7 ", true, 7},  {"-3", true, -3},        {"+4", true, 4},
                 {"", false, 0},       {"-", false, 0},   {"1a", false, 0},        {"1.5", false, 0},
                 {"abc", false, 0},    {"2147483647", true, 2147483647}, {"2147483648", false, 0}};
    // Surrounding spaces and a leading sign are accepted. An empty text, a lone sign, trailing
    // letters, a decimal point and 2147483648 (one past the int32 maximum) are rejected. value is
    // checked only on success, so what a failed parse leaves in it is not tested.
    for (const auto& c : cases) {
        std::int32_t value = 0;
        EXPECT_EQ(classic::ParseWholeNumber(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(NorvoItemCommands, HeaderFieldsWriteIntoTheSelectedItemAndIgnoreHalfTypedNumbers)
{
    Select(1);
    FanSelItem& item = *project.Items.Get(1);
    project.Modified = false;
    dialogs->shown.clear();
    // Each setText runs the field's change handler, which writes straight into the selected item
    // and its row: Index into column 0, Count into column 15.
    form->edtIndex->setText("12");
    form->edtCount->setText("3");
    form->edtNo->setText("B-7");
    form->edtRemark->setText("roof");
    EXPECT_EQ(item.Index, 12);
    EXPECT_EQ(item.Count, 3);
    EXPECT_EQ(item.EquipmentNo, "B-7");
    EXPECT_EQ(item.Remark, "roof");
    EXPECT_EQ(Row(1)->text(0), "12");
    EXPECT_EQ(Row(1)->text(15), "3");
    EXPECT_TRUE(project.Modified);

    // Text that is not a whole number is left alone, with no message per keystroke.
    for (const char* text : {"", "-", "1x", "9999999999"}) {
        // Every one of these texts fails ParseWholeNumber (9999999999 is beyond int32), so the
        // item keeps 12 and 3 and no message is shown.
        form->edtIndex->setText(text);
        form->edtCount->setText(text);
    }
    EXPECT_EQ(item.Index, 12);
    EXPECT_EQ(item.Count, 3);
    EXPECT_TRUE(dialogs->shown.empty());

    // Showing another item writes nothing into either.
    project.Modified = false;
    // Selecting row 0 fills the fields with that item's values. Filling them must not write back
    // into either item or set Modified.
    Select(0);
    EXPECT_EQ(project.Items.Get(0)->Index, 1);
    EXPECT_EQ(item.Index, 12);
    EXPECT_FALSE(project.Modified);

    // Without a selected row the fields reach no item.
    form->lv1->clearSelection();
    form->edtRemark->setText("nobody");
    EXPECT_NE(project.Items.Get(0)->Remark, "nobody");
}

TEST_F(NorvoItemCommands, PanelToItemKeepsTheChosenAccessoriesWithoutTheirBlock)
{
    FanSelItem& item = *project.Items.Get(0);
    // A part added directly to item.Parts must survive PanelToItem, which writes the panel back
    // into the selected item. Exactly that one part remains, and Modified is set.
    auto* part = new classic::CPartUnit;
    part->Part = "进口软接";
    part->Quantity = 2;
    item.Parts.Add(part);
    Select(0);
    form->PanelToItem();
    ASSERT_EQ(item.Parts.Count(), 1);
    EXPECT_EQ(item.Parts.Get(0)->Part, "进口软接");
    EXPECT_TRUE(project.Modified);
}

TEST_F(NorvoItemCommands, PanelButtonsOfTheWindowItself)
{
    // The checkbox shows and hides edtSafeCoff. suiButton3 clears every tick of CheckListBox1 and
    // suiButton2 ticks all four entries, whatever single tick was set between them.
    form->cbxSafeCoff->setChecked(true);
    EXPECT_FALSE(form->edtSafeCoff->isHidden());
    form->cbxSafeCoff->setChecked(false);
    EXPECT_TRUE(form->edtSafeCoff->isHidden());

    auto ticks = [&] {
        std::vector<bool> out;
        for (int i = 0; i < form->CheckListBox1->count(); ++i)
            out.push_back(form->CheckListBox1->item(i)->checkState() == Qt::Checked);
        return out;
    };
    form->suiButton3->click();
    EXPECT_THAT(ticks(), ElementsAre(false, false, false, false));
    form->CheckListBox1->item(2)->setCheckState(Qt::Checked);
    form->suiButton2->click();
    EXPECT_THAT(ticks(), ElementsAre(true, true, true, true));

    // The drive dialog opens only for a chosen belt-driven candidate: none here.
    Select(0);
    form->Button3->setEnabled(true);
    // The button is enabled by hand so the click reaches its handler. With no belt-driven
    // candidate, no modal widget appears and Modified stays false.
    form->Button3->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(project.Modified);
}

} // namespace
