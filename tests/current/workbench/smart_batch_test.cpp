// The smart re-selection of the ticked project items: the settings asked first, every ticked item
// selected again in place, and the list rebuilt whatever the items found.
#include "tests/current/workbench/WorkbenchFixture.h"

#include "common/catalogue/CatalogueLayout.h"
#include "controls/WaitProgres.h"
#include "current/SmartSetUnit.h"
#include "tests/current/ModalDriver.h"
#include "tests/support/ScopedTable.h"

#include <QSlider>

#include <algorithm>

using namespace workbench_test;
using norvo4_test::ModalDriver;

namespace {

class SmartBatchTest : public WorkbenchTest {
protected:
    // Four project items, numbers 1 to 4, each with three candidates and "SYZ-8" chosen.
    TDgvUnit& OpenWithFourItems()
    {
        TDgvUnit& unit = Open();
        for (const char* flow : {"5000", "6000", "7000", "8000"}) {
            Select(flow, "800");
            ClickButton(unit.btn4);
        }
        EXPECT_EQ(Project().GetItemCount(), 4);
        return unit;
    }
    FanSelItem& Item(int position) { return *Project().items.Get(position); }
    void Tick(TDgvUnit& unit, std::initializer_list<int> positions)
    {
        for (int p : positions)
            List().SetCheckBoxState(1, unit.FindRow(p), true);
    }
    std::vector<std::string> RowOf(TDgvUnit& unit, int position)
    {
        std::vector<std::string> row;
        const int r = unit.FindRow(position);
        for (int c = 1; c < List().ColCount(); ++c)
            row.push_back(List().Cells(c, r));
        return row;
    }
    static bool Shows(const std::vector<std::string>& row, const std::string& text)
    {
        return std::find(row.begin(), row.end(), text) != row.end();
    }
    static std::string Model(const FanSelItem& item)
    {
        const CResultRecord* c = item.GetSelectedResult();
        return c ? c->Text(9) : std::string("-");
    }
    std::vector<int> TickedPositions(TDgvUnit& unit)
    {
        std::vector<int> out;
        for (int r = 2; r < List().RowCount(); ++r)
            if (List().CheckBoxState(1, r) == std::optional<bool>(true))
                out.push_back(unit.GetRowIndex(r));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Confirms the settings as they stand.
    static void Confirm(TSmartSetForm& form) { controls_test::Click(form.ImageButtonOK, form.ImageButtonOK->rect().center()); }

    testsupport::ScopedTable uses{catalogue::SlotUseCategories,
                                           {{"code"}, {"cn_name"}, {"en_name"}},
                                           {{"xffj", "消防风机", "Fire fan"}, {"ptfj", "普通风机", "Ordinary fan"}}};
};

} // namespace

TEST_F(SmartBatchTest, TickedItemsAreSelectedAgainAndTheLastFoundBecomesCurrent)
{
    TDgvUnit& unit = OpenWithFourItems();
    // Item 1 names a motor type: its use as the use table knows it. Item 2 names neither a motor
    // type nor a use: no use code. Item 3 is not ticked. Item 4 names a use the table does not know.
    Item(0).motorType = "ptdj";
    Item(0).useCode = "Fire fan";
    Item(1).motorType.clear();
    Item(1).useName.clear();
    Item(1).useCode = "xffj";
    Item(3).useName = "排烟";
    Item(3).useCode = "pyfj";
    Item(3).fanTypeCode = "GX";
    selection.smartFails = {2};
    Tick(unit, {0, 1, 3});
    std::vector<std::string> during;
    selection.onSmart = [&] {
        const std::vector<std::string> texts = CCutomProgres::Texts();
        during.push_back((texts.empty() ? std::string("none") : texts.back()) + (unit.isEnabled() ? " enabled" : " disabled"));
    };

    ModalDriver<TSmartSetForm> answer(&SmartBatchTest::Confirm);
    ClickButton(unit.bttIntellectS);
    EXPECT_EQ(answer.Shown(), 1);
    EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();
    EXPECT_EQ(selection.smartCalls, (std::vector<std::string>{"1 xffj/LF", "2 /LF", "4 /GX"}));
    EXPECT_EQ(during, std::vector<std::string>(3, "正在选型，请稍候... disabled"));
    EXPECT_TRUE(CCutomProgres::Texts().empty());
    EXPECT_TRUE(unit.isEnabled());

    // In place: one kept candidate for those found, none for the one that failed, the unticked untouched.
    EXPECT_EQ(Item(0).results.GetCount(), 1);
    EXPECT_EQ(Model(Item(0)), "SMART-1");
    EXPECT_EQ(Item(1).results.GetCount(), 0);
    EXPECT_FALSE(Item(1).HasSelectedResult());
    EXPECT_EQ(Item(2).results.GetCount(), 3);
    EXPECT_EQ(Model(Item(2)), "SYZ-8");
    EXPECT_EQ(Model(Item(3)), "SMART-4");

    // The list shows every item's new state, with the ticks kept.
    EXPECT_TRUE(Shows(RowOf(unit, 0), "SMART-1"));
    EXPECT_FALSE(Shows(RowOf(unit, 1), "SYZ-8"));
    EXPECT_TRUE(Shows(RowOf(unit, 2), "SYZ-8"));
    EXPECT_TRUE(Shows(RowOf(unit, 3), "SMART-4"));
    EXPECT_EQ(TickedPositions(unit), (std::vector<int>{0, 1, 3}));
    // The last row that found a candidate is current, on the list and in the working copy.
    EXPECT_EQ(unit.GetCurrentProjectItem(), &Item(3));
    EXPECT_EQ(unit.GetRowIndex(List().Row()), 3);
    EXPECT_EQ(unit.workItem.number, 4);
    EXPECT_EQ(Model(unit.workItem), "SMART-4");
    EXPECT_EQ(unit.listMode, 0);
}

TEST_F(SmartBatchTest, WhenEveryTickedItemFailsTheListStillShowsWhatTheyHaveNow)
{
    TDgvUnit& unit = OpenWithFourItems();
    FanSelItem* current = unit.GetCurrentProjectItem();
    ASSERT_TRUE(Shows(RowOf(unit, 1), "SYZ-8"));
    selection.smartFails = {2, 3};
    Tick(unit, {1, 2});
    ModalDriver<TSmartSetForm> answer(&SmartBatchTest::Confirm);
    ClickButton(unit.bttIntellectS);
    EXPECT_EQ(selection.smartCalls.size(), 2u);
    EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();
    for (int p : {1, 2}) {
        EXPECT_EQ(Item(p).results.GetCount(), 0) << p;
        EXPECT_FALSE(Shows(RowOf(unit, p), "SYZ-8")) << p;
    }
    EXPECT_TRUE(Shows(RowOf(unit, 0), "SYZ-8"));
    EXPECT_EQ(unit.GetCurrentProjectItem(), current);
    EXPECT_EQ(TickedPositions(unit), (std::vector<int>{1, 2}));
}

TEST_F(SmartBatchTest, NothingTickedAsksForTicksWithoutTheSettings)
{
    TDgvUnit& unit = OpenWithFourItems();
    ModalDriver<TSmartSetForm> answer(&SmartBatchTest::Confirm);
    ClickButton(unit.bttIntellectS);
    EXPECT_EQ(answer.Shown(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请勾选条目|警告"}));
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_TRUE(selection.smartCalls.empty());
}

TEST_F(SmartBatchTest, ATickedRowWithoutAnItemEndsTheRunSilently)
{
    TDgvUnit& unit = OpenWithFourItems();
    Tick(unit, {0, 1, 2});
    const int first = unit.FindRow(0), second = unit.FindRow(1);
    ASSERT_LT(first, second);
    {
        // The first ticked row names no item: nothing selected, nothing said.
        List().SetCells(0, first, "");
        ModalDriver<TSmartSetForm> answer(&SmartBatchTest::Confirm);
        ClickButton(unit.bttIntellectS);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();
        EXPECT_TRUE(selection.smartCalls.empty());
    }
    // The second names none: the first row's item is selected, the later ones are not reached.
    List().SetCells(0, first, "0");
    List().SetCells(0, second, "x");
    ModalDriver<TSmartSetForm> answer(&SmartBatchTest::Confirm);
    ClickButton(unit.bttIntellectS);
    EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();
    EXPECT_EQ(selection.smartCalls, (std::vector<std::string>{"1 ptfj/LF"}));
    EXPECT_EQ(Model(Item(0)), "SMART-1");
    EXPECT_EQ(Item(1).results.GetCount(), 3);
    EXPECT_EQ(Item(2).results.GetCount(), 3);
    // The list shows what the reached item has now.
    EXPECT_TRUE(Shows(RowOf(unit, 0), "SMART-1"));
}

TEST_F(SmartBatchTest, AnEmptyProjectListDoesNothing)
{
    TDgvUnit& unit = Open();
    ModalDriver<TSmartSetForm> answer(&SmartBatchTest::Confirm);
    ClickButton(unit.bttIntellectS);
    EXPECT_EQ(answer.Shown(), 0);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(SmartBatchTest, RefusedOrCancelledSettingsChangeNoItem)
{
    TDgvUnit& unit = OpenWithFourItems();
    Tick(unit, {0, 2});
    const std::string before = Project().velocityLimitNormal;
    // A bad limit is refused at OK; the user then cancels.
    ModalDriver<TSmartSetForm> answer([](TSmartSetForm& form) {
        form.trackBarPNoise->setValue(1);
        form.Edit_Fanvel->setText("");
        Confirm(form);
        EXPECT_TRUE(form.isVisible());
        controls_test::Click(form.ImageButtonCancle, form.ImageButtonCancle->rect().center());
    });
    ClickButton(unit.bttIntellectS);
    EXPECT_EQ(answer.Shown(), 1);
    EXPECT_FALSE(answer.LeftOpen());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"'' is not a valid floating point value.|" + platform::ApplicationTitle()}));
    EXPECT_TRUE(selection.smartCalls.empty());
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Item(p).results.GetCount(), 3) << p;
    EXPECT_EQ(Project().velocityLimitNormal, before);
    EXPECT_EQ(Project().noisePriority, 5);
}

TEST_F(SmartBatchTest, TheConfirmedSettingsAreTheOnesTheRunReads)
{
    TDgvUnit& unit = OpenWithFourItems();
    Tick(unit, {1});
    std::vector<std::string> read;
    selection.onSmart = [&] {
        read = {std::to_string(Project().noisePriority), Project().velocityLimitNormal};
    };
    ModalDriver<TSmartSetForm> answer([](TSmartSetForm& form) {
        form.trackBarPNoise->setValue(9);
        form.Edit_Fanvel->setText("12.5");
        Confirm(form);
    });
    ClickButton(unit.bttIntellectS);
    EXPECT_EQ(read, (std::vector<std::string>{"9", "12.5"}));
    EXPECT_EQ(Model(Item(1)), "SMART-2");
}
