// A user's road through the selection workbench on the real window, the list read back cell by
// cell after every step.
#include "tests/current/workbench/WorkbenchFixture.h"

#include <QFile>

using namespace workbench_test;

namespace {

using Row = std::vector<std::string>;

// The project list's columns: tick, number, equipment number, fan type, model, speed, flow, total
// and static pressure, noise, power/poles, chosen power/poles, motor type and brand, design power
// and noise, use, count, remark.
Row ItemRow(const std::string& number, const std::string& model, const std::string& speed, const std::string& flow,
            const std::string& total, const std::string& noise, const std::string& power)
{
    return {"", number, "", "LF", model, speed, flow, total, "", noise, power, "", "ptdj", "VORK", "", "", "", "1", ""};
}

} // namespace

TEST_F(WorkbenchTest, UsersRoadFromDutyToProjectAndBack)
{
    TDgvUnit& unit = Open();
    EXPECT_EQ(unit.listMode, 0);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(List().Cells(2, 0), "序号");
    EXPECT_EQ(unit.edtPrjName->Text(), "大楼");
    EXPECT_EQ(unit.edtIndex->Text(), "1");

    // 1. A duty and a selection: the candidates beside the duty, nothing in the project yet.
    Select("6000", "800");
    ASSERT_TRUE(dialogs->shown.empty()) << Messages()[0];
    EXPECT_EQ(unit.listMode, 1);
    EXPECT_EQ(ListRows(), (Rows{{"SYZ-8", "6000", "800", "750", "1400", "70", "2.5", "8", "80", "5.5/4", "100", "SYZ"},
                                {"SYZ-9", "6000", "800", "750", "1500", "71", "3.5", "14", "81", "5.5/4", "110", "SYZ"},
                                {"SYZ-10", "6000", "800", "750", "1600", "72", "4.5", "20", "82", "5.5/4", "120", "SYZ"}}));
    EXPECT_EQ(List().Row(), 2);
    EXPECT_EQ(Project().GetItemCount(), 0);
    // The velocity beyond the series' 18 m/s is red, the others black.
    EXPECT_EQ(List().EffectiveFontColor(8, 4), QColor(255, 0, 0));
    EXPECT_EQ(List().EffectiveFontColor(8, 3), QColor(0, 0, 0));
    EXPECT_FALSE(unit.btn4->isHidden());
    EXPECT_EQ(unit.pnlFanEdit->height(), 28);
    EXPECT_EQ(unit.pnlFanCtl->height(), 1);

    // 2. Another candidate chosen by its row; 3. applied: the project gains the item.
    ClickRow(3);
    EXPECT_EQ(unit.workItem.selectedIndex, 1);
    EXPECT_EQ(unit.workItem.motorBrand, "VORK");
    ClickButton(unit.btn4);
    EXPECT_EQ(unit.listMode, 0);
    ASSERT_EQ(Project().GetItemCount(), 1);
    EXPECT_EQ(ListRows(), (Rows{ItemRow("1", "SYZ-9", "1500", "6000", "800", "81", "5.5/4")}));
    EXPECT_EQ(unit.GetCurrentProjectItem(), Project().items.Get(0));
    EXPECT_EQ(unit.edtIndex->Text(), "2");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Project().RecoveryFileName())));

    // 4. A two-speed duty: a second value on one side only is refused, on both it is selected.
    Select("6000", "800/600");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"输入的格式错误。|Error"}));
    EXPECT_EQ(selection.runs, 1);
    EXPECT_EQ(unit.listMode, 0);
    dialogs->shown.clear();
    Select("6000/4000", "800/600");
    EXPECT_EQ(unit.listMode, 1);
    // Four poles, flows 6000 and 4000: speed ratio 1.5.
    EXPECT_EQ(ListRows()[0],
              (Row{"SYZ-8", "6000/4000", "800/356", "750/333", "1400/933", "70", "2.5/0.74", "8", "80", "5.5/1.63", "100", "SYZ"}));
    // The fast third candidate: "No" keeps it out, "Yes" applies it.
    ClickRow(4);
    dialogs->answers = {platform::IDNO};
    ClickButton(unit.btn4);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"该风机风速超出常规范围，不推荐使用该型号风机。是否应用?|警告"}));
    EXPECT_EQ(Project().GetItemCount(), 1);
    dialogs->answers = {platform::IDYES};
    ClickButton(unit.btn4);
    ASSERT_EQ(Project().GetItemCount(), 2);
    EXPECT_EQ(ListRows(), (Rows{ItemRow("1", "SYZ-9", "1500", "6000", "800", "81", "5.5/4"),
                                ItemRow("2", "SYZ-10", "1600", "6000/4000", "800/600", "82", "5.5/1.63")}));
    dialogs->shown.clear();

    // 5. Flows shown in l/s; the first item's flow typed there, in l/s, after the question.
    // The project-data page changes the display unit and the items' display texts with it.
    Project().flowUnit = 2;
    for (int i = 0; i < Project().GetItemCount(); ++i)
        Project().items.Get(i)->RefreshDisplayMap();
    unit.RefreshItemList();
    EXPECT_EQ(List().Cells(7, 1), "l/s");
    EXPECT_EQ(ListRows()[0][6], "1666.7");
    EXPECT_EQ(ListRows()[1][6], "1666.7/1111.1");
    dialogs->answers = {platform::IDYES};
    ASSERT_TRUE(EditCell(7, 2, "2000"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"修改风量需要重新选型，是否继续？|警告"}));
    FanSelItem* first = Project().items.Get(0);
    EXPECT_DOUBLE_EQ(first->flow, 7200);
    EXPECT_DOUBLE_EQ(first->GetFlowInUnit(), 2000);
    EXPECT_FALSE(first->HasSelectedResult());
    EXPECT_EQ(ListRows()[0], ItemRow("1", "", "0", "2000", "800", "", ""));
    EXPECT_EQ(ListRows()[1], ItemRow("2", "SYZ-10", "1600", "1666.7/1111.1", "800/600", "82", "5.5/1.63"));
    dialogs->shown.clear();

    // 6. Sorted by number, descending first: the project takes the order, the same item stays current.
    FanSelItem* second = Project().items.Get(1);
    ClickHeader(2);
    EXPECT_EQ(Project().items.Get(0), second);
    EXPECT_EQ(Project().items.Get(1), first);
    EXPECT_EQ(RowNumbers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(ListRows()[0][1], "2");
    EXPECT_EQ(ListRows()[1][1], "1");
    EXPECT_EQ(unit.GetCurrentProjectItem(), first);
    EXPECT_EQ(List().Row(), 3);

    // 7. The second item copied onto the first: the first keeps its number.
    ClickRow(2);
    EXPECT_EQ(unit.GetCurrentProjectItem(), second);
    ClickButton(unit.btn8);
    EXPECT_FALSE(unit.btn7->isEnabled());
    ClickRow(3);
    EXPECT_TRUE(unit.btn7->isEnabled());
    ClickButton(unit.btn7);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(ListRows()[1], ItemRow("1", "SYZ-10", "1600", "1666.7/1111.1", "800/600", "82", "5.5/1.63"));

    // 8. The first item ticked and deleted; the project closes the gap in the numbering.
    controls_test::Click(List().CellWidget(3), List().CellRect(1, 3).center());
    EXPECT_EQ(List().CheckBoxState(1, 3), std::optional<bool>(true));
    dialogs->answers = {platform::IDYES};
    ClickButton(unit.btn6);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"是否删除当前项目|警告"}));
    ASSERT_EQ(Project().GetItemCount(), 1);
    EXPECT_EQ(Project().items.Get(0), second);
    EXPECT_EQ(RowNumbers(), (std::vector<int>{0}));
    EXPECT_EQ(second->number, 1);
    EXPECT_EQ(ListRows(), (Rows{ItemRow("1", "SYZ-10", "1600", "1666.7/1111.1", "800/600", "82", "5.5/1.63")}));
    EXPECT_EQ(unit.GetCurrentProjectItem(), second);
    dialogs->shown.clear();

    // 9. The remaining item opened again, selected for a new duty and applied over itself.
    ClickButton(unit.btn5);
    EXPECT_EQ(unit.listMode, 1);
    EXPECT_EQ(unit.edtFlow->Text(), "1666.7/1111.1");
    EXPECT_EQ(unit.edtIndex->Text(), "1");
    EXPECT_EQ(List().Row(), 4);
    Select("2000", "900");
    EXPECT_EQ(ListRows()[1], (Row{"SYZ-9", "2000", "900", "850", "1500", "71", "3.5", "14", "81", "5.5/4", "110", "SYZ"}));
    ClickButton(unit.btn4);
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_EQ(Project().GetItemCount(), 1);
    EXPECT_EQ(Project().items.Get(0), second);
    EXPECT_EQ(ListRows(), (Rows{ItemRow("1", "SYZ-8", "1400", "2000", "900", "80", "5.5/4")}));
}
