// The main window's output commands driven offscreen: the selected item's sheet, the ticked items'
// sheets in one preview, and the equipment list to a workbook the user names.
#include "classic/app/NorvoMainForm.h"
#include "tests/classic/reports/SheetsFixture.h"
#include "tests/platform/report/WorkbookTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace sheets_test;
using classic::TNorvoMainForm;

namespace {

class OutputCommands : public SheetsTest {
protected:
    TNorvoMainForm& Shown()
    {
        form = std::make_unique<TNorvoMainForm>(Project());
        form->show();
        return *form;
    }
    QTreeWidgetItem* Row(int i) { return form->lv1->topLevelItem(i); }
    void Select(int i)
    {
        form->lv1->clearSelection();
        form->lv1->setCurrentItem(Row(i));
        Row(i)->setSelected(true);
    }
    void TearDown() override
    {
        form.reset();
        SheetsTest::TearDown();
    }
    std::unique_ptr<TNorvoMainForm> form;
};

TEST_F(OutputCommands, TheReportCommandPreviewsTheSelectedItemsSheet)
{
    FanSelItem& belt = AddSelectedItem(Duties[0], "AHU-1");
    AddItem(Duties[1], "SF-2");
    Shown();
    Select(0);
    form->act_Report->trigger();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_THAT(previews[0].pageTexts[0], ::testing::HasSubstr(ModelOf(belt)));
    EXPECT_THAT(previews[0].pageTexts[0], ::testing::HasSubstr("AHU-1"));

    // Without a chosen candidate, or without a selected row, there is no sheet.
    Select(1);
    form->act_Report->trigger();
    form->lv1->clearSelection();
    form->act_Report->trigger();
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(dialogs->shown.empty());
}

// The ticked rows from the top whose items have a chosen candidate: the first sheet holds the
// others, each followed by its drawing sheet, all in one preview.
TEST_F(OutputCommands, TheBatchReportShowsTheTickedSheetsInListOrder)
{
    FanSelItem& belt = AddSelectedItem(Duties[0], "AHU-1");
    AddItem(Duties[1], "SF-2");
    FanSelItem& axial = AddSelectedItem(Duties[2], "EF-3");
    AddSelectedItem(Duties[3], "PF-4");
    Shown();

    form->act_ReportBatch->trigger();
    EXPECT_TRUE(previews.empty()); // nothing ticked

    for (int i : {0, 1, 2})
        Row(i)->setCheckState(0, Qt::Checked);
    form->act_ReportBatch->trigger();
    ASSERT_EQ(previews.size(), 1u);
    const Previewed& shown = previews[0];
    ASSERT_EQ(shown.partTitles.size(), 4u);
    EXPECT_EQ(shown.partTitles[0], "离心风机(皮带)数据表");
    EXPECT_THAT(shown.partTitles[1], ::testing::HasSubstr("外形图"));
    EXPECT_EQ(shown.partTitles[2], "轴流风机数据表");
    EXPECT_THAT(shown.partTitles[3], ::testing::HasSubstr("外形图"));
    const std::string all = shown.AllText();
    EXPECT_LT(all.find(ModelOf(belt)), all.find(ModelOf(axial)));
    EXPECT_EQ(all.find("PF-4"), std::string::npos);
    EXPECT_EQ(all.find("SF-2"), std::string::npos);
}

TEST_F(OutputCommands, TheEquipmentListGoesToTheChosenWorkbookAndIsOpened)
{
    Shown();
    form->act_outputAll->trigger();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "无输出项目");
    EXPECT_EQ(dialogs->shown[0].caption, platform::ApplicationTitle());
    form.reset();

    dialogs->shown.clear();
    AddSelectedItem(Duties[0], "AHU-1");
    Shown();
    Select(0);
    form->act_outputAll->trigger(); // cancelled
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialogs->shown[0].text, "Excel File(*.xlsx)|*.xlsx");
    EXPECT_TRUE(processes->started.empty());

    // What the panel holds goes into the item first.
    form->edtRemark->setText(QStringLiteral("机房"));
    dialogs->fileAnswers.push_back(platform::FileDialogResult{folder.File("fans.xls"), 1});
    form->act_outputAll->trigger();
    const std::string workbook = folder.File("fans.xlsx");
    ASSERT_TRUE(platform::FileExists(workbook));
    EXPECT_FALSE(platform::FileExists(folder.File("fans.xls")));
    const auto rows = reporttest::ReadWorkbook(workbook, 60, 60).at(0).ListRows("序号");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("设备编号"), "AHU-1");
    EXPECT_EQ(rows[0].at("备注"), "机房");
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].kind, platform::StartRequest::Kind::Document);
    EXPECT_EQ(processes->started[0].program, workbook);
}

} // namespace

namespace {

// "出图" saves the selected item's filled drawing where the user says; "批量出图" asks once for
// each ticked item that has a drawing, from the top.
TEST_F(OutputCommands, OutlineDrawingsAreSavedWhereTheUserSays)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.File("lib/dwg"));
    fs::copy_file(NORVO_CLASSIC_DIR "/lib/dwg/KT4-72.dxf", folder.File("lib/dwg/KT4-72.dxf"));
    FanSelItem& first = AddSelectedItem(Duties[0], "AHU-1");
    first.DrawingName = "KT4-72.dxf";
    AddSelectedItem(Duties[0], "AHU-2"); // no drawing
    FanSelItem& third = AddSelectedItem(Duties[0], "AHU-3");
    third.DrawingName = "KT4-72.dxf";
    Shown();

    Select(1);
    form->act_OutputDwg->trigger();
    EXPECT_TRUE(dialogs->shown.empty());

    Select(0);
    dialogs->fileAnswers.push_back(platform::FileDialogResult{folder.File("one.dwg"), 1});
    form->act_OutputDwg->trigger();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "CAD File(*.dxf)|*.dxf");
    const std::string one = folder.Read("one.dxf");
    EXPECT_NE(one.find(ModelOf(first)), std::string::npos);

    dialogs->shown.clear();
    for (int i : {0, 1, 2})
        Row(i)->setCheckState(0, Qt::Checked);
    dialogs->fileAnswers.push_back(platform::FileDialogResult{folder.File("a.dxf"), 1});
    dialogs->fileAnswers.push_back(platform::FileDialogResult{folder.File("c.dxf"), 1});
    form->act_DwgBatch->trigger();
    EXPECT_EQ(dialogs->shown.size(), 2u);
    EXPECT_NE(folder.Read("a.dxf").find(ModelOf(first)), std::string::npos);
    EXPECT_NE(folder.Read("c.dxf").find(ModelOf(third)), std::string::npos);
}

} // namespace
