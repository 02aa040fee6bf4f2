// A user's road through Norvo4 as the program starts it, over the sample catalogue in a copy of the
// staged program folder: the splash and its product line, the project data; a belt-driven duty
// ticked on the fan-type tree and selected, a candidate picked, accessories chosen, a belt drive
// designed and saved, the item applied; a direct-driven item and a two-speed item beside it; the
// project saved, closed and opened again; the data sheets exported to PDF and the equipment lists to
// a workbook, both read back; a duty list imported from the program's template and selected again
// by the smart batch.
// Every step is checked on what the windows show: list cells, page fields, tree ticks.
#include "common/catalogue/DataMgr.h"
#include "controls/CheckTreeView.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "controls/MyComboBox.h"
#include "current/BeltUnit.h"
#include "current/DetailPages.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "current/MapUnit.h"
#include "current/OutputReport.h"
#include "current/PartsUnit.h"
#include "current/PrjUnit.h"
#include "current/SmartSetUnit.h"
#include "current/Startup.h"
#include "current/TypeUnit.h"
#include "current/WorkbenchPages.h"
#include "output/charts/SingleChart.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/report/ReportTemplate.h"
#include "platform/gui/CloseRequest.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/StringGrid.h"
#include "platform/report/ReportEngine.h"
#include "platform/spreadsheet/Workbook.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "selection/Calresultunit.h"
#include "selection/CheckCommon.h"
#include "selection/SelectionHost.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ModalDriver.h"
#include "tests/current/ProgramFolder.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/report/WorkbookTexts.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/GeneratedWorkbooks.h"
#include "tests/support/RefusedDutyLists.h"
#include "tests/support/ScopedTable.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/MotorTag.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowsInTheWay.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using SheetRow = std::map<std::string, std::string>; // column title -> cell text

// What the user ticks on the fan-type tree: the use, the fan type and one series of it.
struct TypeChoice {
    std::string useCode, fanTypeCode, series;
};

const TypeChoice BeltDriven{"ptfj", "0101", "KT4-72"};
const TypeChoice DirectDriven{"ptfj", "0102", "KD-11 直联"};

// One sheet of an exported workbook as it reads back: the rows under the title row that holds
// `firstTitle`, up to the first row without an item number.
std::vector<SheetRow> SheetRows(const platform::spreadsheet::Sheet& sheet, const std::string& firstTitle)
{
    using platform::spreadsheet::CellText;
    constexpr std::uint32_t Rows = 80, Cols = 60;
    std::uint32_t titleRow = 0, firstCol = 0;
    for (std::uint32_t r = 1; r <= Rows && !titleRow; ++r)
        for (std::uint32_t c = 1; c <= Cols && !titleRow; ++c)
            if (CellText(sheet.At(r, c)) == firstTitle) {
                titleRow = r;
                firstCol = c;
            }
    std::vector<SheetRow> rows;
    if (!titleRow)
        return rows;
    for (std::uint32_t r = titleRow + 1; r <= Rows; ++r) {
        const std::string number = CellText(sheet.At(r, firstCol));
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            break;
        SheetRow row;
        for (std::uint32_t c = 1; c <= Cols; ++c)
            if (const std::string title = CellText(sheet.At(titleRow, c)); !title.empty())
                row[title] = CellText(sheet.At(r, c));
        rows.push_back(row);
    }
    return rows;
}

class Norvo4RoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        ASSERT_TRUE(loaded);
    }
    void SetUp() override
    {
        // The staged program folder, beside the language configuration the folder already holds.
        fs::copy(NORVO4_DIR, folder.Path(), fs::copy_options::recursive | fs::copy_options::skip_existing);
        // The maker's own staff run in inner mode: the workbench offers the accessories and the
        // belt-drive page to either product line.
        ASSERT_TRUE(platform::WriteFileAtomically(folder.Path() + "norvo4.qnzx", "[setting]\r\nurg=cn\r\ninner=1\r\n"));
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        QApplication::setQuitOnLastWindowClosed(false);
        report::SetTraceSink([](const std::string&) {});
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog); preview && onPreview)
                onPreview(*preview);
            return dialog.result();
        });
        RegisterDetailPages();
    }
    void TearDown() override
    {
        startup.reset();
        DestroyDgvUnit();
        for (int page = 0; page < WorkbenchPageCount; ++page)
            SetWorkbenchPageMaker(static_cast<WorkbenchPage>(page), {});
        output::SetModalRunner(nullptr);
        report::SetTraceSink(nullptr);
        GlobalCalResult().Clear();
        TheGlobalData().productLine = 0;
        TheGlobalData().innerMode = true;
        TheGlobalData().languageCode = "cn";
        TheFanSelProject().NewUntitled();
    }

    void ExpectImportRefusalsInItsLanguage(bool english);

    // Starts the program as its entry point does, the splash answered with one of its buttons.
    TMainUnit& Start(const char* splashButton)
    {
        Norvo4Startup::Options options;
        options.runMessageLoop = false;
        options.runSplash = [splashButton](TLogWin& splash) {
            splash.open();
            ASSERT_NO_FATAL_FAILURE(Click(splash.findChild<TImageButton*>(splashButton)));
        };
        startup = std::make_unique<Norvo4Startup>(options);
        EXPECT_EQ(startup->Run(), 0);
        return *startup->MainWindow();
    }

    static void Click(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        controls_test::Click(button, button->rect().center());
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        controls_test::Type(edit, text);
    }
    static TImageButton* Button(QWidget* window, const char* name) { return window->findChild<TImageButton*>(name); }

    TDgvUnit& Workbench()
    {
        TDgvUnit* unit = DgvUnit();
        EXPECT_NE(unit, nullptr);
        return *unit;
    }
    platform::StringGrid& List() { return *Workbench().lv1; }
    // The list's rows below its two header rows, every column after the tick.
    Rows ListRows()
    {
        Rows rows;
        for (int r = 2; r < List().RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 1; c < List().ColCount(); ++c)
                row.push_back(List().Cells(c, r));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Headers()
    {
        std::vector<std::string> out;
        for (int c = 1; c < List().ColCount(); ++c)
            out.push_back(List().Cells(c, 1).empty() ? List().Cells(c, 0) : List().Cells(c, 0) + " " + List().Cells(c, 1));
        return out;
    }
    // The cell of a row under the column whose heading starts with `heading`.
    std::string Cell(const std::vector<std::string>& row, const std::string& heading)
    {
        const std::vector<std::string> headers = Headers();
        for (std::size_t c = 0; c < headers.size() && c < row.size(); ++c)
            if (headers[c].rfind(heading, 0) == 0)
                return row[c];
        ADD_FAILURE() << "no column " << heading;
        return {};
    }
    void ClickRow(int row, int col = 5)
    {
        controls_test::Click(List().CellWidget(row), List().CellRect(col, row).center());
    }
    void ShowPage(WorkbenchPage page) { Click(Workbench().btnSheet[static_cast<std::size_t>(page)]); }
    // The list row of the item's candidate of a series and model number ("KT4-72", "6.3"); the row
    // count when none is listed.
    int CandidateRow(const FanSelItem& item, const std::string& series, const std::string& number)
    {
        int row = 2;
        while (row < List().RowCount()) {
            const CResultRecord& c = *item.results.GetItem(List().RowNumber(row));
            if (c.Text(0) == series && c.Text(2) == number)
                break;
            ++row;
        }
        return row;
    }

    // ---- The fan-type tree ----------------------------------------------------------------------

    TTypeUnit& TypeTree()
    {
        auto* tree = dynamic_cast<TTypeUnit*>(Workbench().TypeUnit);
        EXPECT_NE(tree, nullptr);
        return *tree;
    }
    QTreeWidgetItem* TreeNode(const TypeChoice& choice)
    {
        TTypeUnit& tree = TypeTree();
        for (int u = 0; u < tree.tv1->topLevelItemCount(); ++u) {
            QTreeWidgetItem* use = tree.tv1->topLevelItem(u);
            if (tree.DataOf(use)->texts[0] != choice.useCode)
                continue;
            for (int t = 0; t < use->childCount(); ++t) {
                QTreeWidgetItem* type = use->child(t);
                if (tree.DataOf(type)->texts[0] != choice.fanTypeCode)
                    continue;
                for (int s = 0; s < type->childCount(); ++s)
                    if (type->child(s)->text(0).toStdString() == choice.series)
                        return type->child(s);
            }
        }
        ADD_FAILURE() << "no series node " << choice.series;
        return nullptr;
    }
    // A click on the tick picture of the series' node, the fan-type page shown.
    void TickSeries(const TypeChoice& choice)
    {
        ShowPage(WorkbenchPage::Type);
        QTreeWidgetItem* node = TreeNode(choice);
        ASSERT_NE(node, nullptr);
        TTypeUnit& tree = TypeTree();
        if (TTypeUnit::IsTicked(node))
            return;
        tree.tv1->scrollToItem(node);
        controls_test::Click(tree.tv1->viewport(), tree.tv1->NodeImageRect(node).center());
        ASSERT_TRUE(TTypeUnit::IsTicked(node));
        ASSERT_TRUE(TTypeUnit::IsTicked(node->parent()));
        ASSERT_TRUE(TTypeUnit::IsTicked(node->parent()->parent()));
    }
    // A click on the tick picture of a fan type's node, which ticks every series of it.
    void TickFanType(const std::string& useCode, const std::string& fanTypeCode)
    {
        ShowPage(WorkbenchPage::Type);
        TTypeUnit& tree = TypeTree();
        for (int u = 0; u < tree.tv1->topLevelItemCount(); ++u) {
            QTreeWidgetItem* use = tree.tv1->topLevelItem(u);
            for (int t = 0; t < use->childCount() && tree.DataOf(use)->texts[0] == useCode; ++t) {
                QTreeWidgetItem* type = use->child(t);
                if (tree.DataOf(type)->texts[0] != fanTypeCode)
                    continue;
                if (!TTypeUnit::IsTicked(type)) {
                    tree.tv1->scrollToItem(type);
                    controls_test::Click(tree.tv1->viewport(), tree.tv1->NodeImageRect(type).center());
                }
                ASSERT_TRUE(TTypeUnit::IsTicked(type));
                for (int s = 0; s < type->childCount(); ++s)
                    ASSERT_TRUE(TTypeUnit::IsTicked(type->child(s))) << type->child(s)->text(0).toStdString();
                return;
            }
        }
        ADD_FAILURE() << "no fan type node " << useCode << "/" << fanTypeCode;
    }
    // The ticked nodes of the tree, "use/type/series/model" paths.
    std::vector<std::string> TickedNodes()
    {
        std::vector<std::string> out;
        std::function<void(QTreeWidgetItem*, const std::string&)> walk = [&](QTreeWidgetItem* node,
                                                                           const std::string& prefix) {
            const std::string path = prefix + node->text(0).toStdString();
            if (TTypeUnit::IsTicked(node))
                out.push_back(path);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), path + "/");
        };
        for (int i = 0; i < TypeTree().tv1->topLevelItemCount(); ++i)
            walk(TypeTree().tv1->topLevelItem(i), "");
        return out;
    }

    // A duty ticked on the fan-type tree, typed and selected.
    void SelectDuty(const TypeChoice& choice, const QString& flow, const QString& pressure)
    {
        ASSERT_NO_FATAL_FAILURE(TickSeries(choice));
        Type(Workbench().edtFlow, flow);
        Type(Workbench().edtP, pressure);
        ASSERT_NO_FATAL_FAILURE(Click(Workbench().btnSelection));
    }

    // ---- The accessories page -------------------------------------------------------------------

    TPartsUnit& PartsPage()
    {
        auto* page = dynamic_cast<TPartsUnit*>(Workbench().PartsUnit);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The accessory tree as "text:tick" per node, depth first.
    std::vector<std::string> AccessoryTree()
    {
        std::vector<std::string> lines;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
            lines.push_back(node->text(0).toStdString() + ":" + std::to_string(TCheckTreeView::ImageIndex(node)));
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        for (int i = 0; i < PartsPage().tv1->topLevelItemCount(); ++i)
            walk(PartsPage().tv1->topLevelItem(i));
        return lines;
    }
    void TickAccessory(const std::string& text)
    {
        TPartsUnit& page = PartsPage();
        const auto found = page.tv1->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text;
        page.tv1->scrollToItem(found[0]);
        controls_test::Click(page.tv1->viewport(), page.tv1->NodeImageRect(found[0]).center());
    }

    // ---- The belt-drive page --------------------------------------------------------------------

    TBeltUnit& BeltPage()
    {
        auto* page = dynamic_cast<TBeltUnit*>(Workbench().BeltUnit);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static void TickAll(QListWidget* list)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
    }
    // Designs the drives of every pole count and section, as a user who ticks them all does.
    void DesignEveryDrive()
    {
        TickAll(BeltPage().chklst1);
        TickAll(BeltPage().chklst2);
        ASSERT_NO_FATAL_FAILURE(Click(BeltPage().btnSelect));
    }
    // The drive grid as the page shows it: every row's caption and value.
    std::vector<std::string> DriveGrid()
    {
        std::vector<std::string> cells;
        const platform::StringGrid& grid = *BeltPage().grd1;
        for (int row = 0; row < grid.RowCount(); ++row)
            cells.push_back(grid.Cells(0, row) + "=" + grid.Cells(1, row));
        return cells;
    }

    static std::string Squeezed(std::string text)
    {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    }

    norvo4_test::ProgramFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    std::function<void(TTMVQPreviewForm_5&)> onPreview;
    std::unique_ptr<Norvo4Startup> startup;
};

TEST_F(Norvo4RoadTest, FromStartUpThroughThreeItemsSavedReopenedExportedAndAnImportedDutyList)
{
    // Start-up in inner mode: the splash's first product line, the main window on a new project's data page.
    TMainUnit& window = Start("ImageButton1");
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(TheGlobalData().productLine, 0);
    EXPECT_TRUE(TheGlobalData().innerMode);
    ASSERT_TRUE(PrjUnit && PrjUnit->isVisible());
    EXPECT_TRUE(TheFanSelProject().IsUntitled());
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();

    // Project data typed on the page, then "下一步" to the workbench.
    Type(PrjUnit->edtPrjName, "岚朔一号厂房");
    Type(PrjUnit->edtCreater, "王工");
    Type(PrjUnit->edtClientName, "岚朔机电");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_NE(DgvUnit(), nullptr);
    EXPECT_TRUE(DgvUnit()->isVisible());
    EXPECT_TRUE(PrjUnit->isHidden());
    EXPECT_EQ(TheFanSelProject().projectName, "岚朔一号厂房");
    EXPECT_EQ(TheFanSelProject().creator, "王工");
    EXPECT_TRUE(ListRows().empty());

    // A belt-driven duty ticked on the fan-type tree: candidates listed, the second one picked.
    ASSERT_NO_FATAL_FAILURE(SelectDuty(BeltDriven, "6000", "600"));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    EXPECT_EQ(TickedNodes(), (std::vector<std::string>{"一般通风", "一般通风/离心风机(皮带)",
                                                      "一般通风/离心风机(皮带)/KT4-72",
                                                      "一般通风/离心风机(皮带)/KT4-72/缺省"}));
    const int candidates = Workbench().workItem.results.GetCount();
    ASSERT_GE(candidates, 2);
    const Rows listed = ListRows();
    ASSERT_EQ(static_cast<int>(listed.size()), candidates);
    const int pickedRow = Workbench().FindRow(1);
    const std::string pickedModel = listed[static_cast<std::size_t>(pickedRow - 2)][0];
    EXPECT_NE(pickedModel.find("KT4-72"), std::string::npos) << pickedModel;
    ClickRow(pickedRow);
    EXPECT_EQ(Workbench().workItem.selectedIndex, 1);

    // Accessories: the flexible connection ticked beside the must-have isolators.
    ShowPage(WorkbenchPage::Parts);
    ASSERT_NO_FATAL_FAILURE(TickAccessory("软接头"));
    const std::vector<std::string> accessories = AccessoryTree();
    EXPECT_NE(std::find(accessories.begin(), accessories.end(), "软接头:1"), accessories.end());
    EXPECT_NE(std::find(accessories.begin(), accessories.end(), "减振器:1"), accessories.end());

    // The belt drive: designed for every pole count and section, the first design picked, saved.
    ShowPage(WorkbenchPage::Belt);
    ASSERT_NO_FATAL_FAILURE(DesignEveryDrive());
    ASSERT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
    ASSERT_EQ(Workbench().listMode, 2);
    const int drives = GlobalCalResult().GetCount();
    ASSERT_GE(drives, 1);
    ASSERT_EQ(static_cast<int>(ListRows().size()), drives);
    ClickRow(2);
    EXPECT_EQ(BeltPage().SelectedDrive(), List().RowNumber(2));
    const std::vector<std::string> driveGrid = DriveGrid();
    const std::string belts = Squeezed(driveGrid.at(4));
    ASSERT_NO_FATAL_FAILURE(Click(BeltPage().btnSave));
    EXPECT_EQ(Workbench().listMode, 1);
    EXPECT_EQ(DriveGrid(), driveGrid);

    // Applied: row 1 shows the number and the picked model.
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 1);
    EXPECT_EQ(Workbench().listMode, 0);
    ASSERT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(Cell(ListRows()[0], "序号"), "1");
    EXPECT_EQ(ListRows()[0][4], pickedModel);
    FanSelItem& belt = *TheFanSelProject().items.Get(0);
    EXPECT_TRUE(belt.beltDriveSaved);
    EXPECT_TRUE(belt.accessories.Exists("rjt"));

    // A second item of another kind: a direct-driven fan, its first candidate applied.
    ASSERT_NO_FATAL_FAILURE(SelectDuty(DirectDriven, "4000", "600"));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    EXPECT_EQ(TickedNodes(), (std::vector<std::string>{"一般通风", "一般通风/离心风机(直联)",
                                                      "一般通风/离心风机(直联)/KD-11 直联"}));
    ASSERT_GE(Workbench().workItem.results.GetCount(), 1);
    const std::string directModel = ListRows()[0][0];
    EXPECT_NE(directModel.find("直联"), std::string::npos) << directModel;
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2) << dialogs->Transcript();
    EXPECT_EQ(ListRows()[1][4], directModel);
    EXPECT_EQ(TheFanSelProject().items.Get(1)->GetKind(), 1);
    EXPECT_EQ(belt.GetKind(), 0);

    // A two-speed item: two flows and two pressures, a two-speed motor in the row's power.
    ASSERT_NO_FATAL_FAILURE(SelectDuty(BeltDriven, "6000/3000", "600/150"));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    ASSERT_GE(Workbench().workItem.results.GetCount(), 1);
    const std::string twoSpeedModel = ListRows()[0][0];
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 3) << dialogs->Transcript();
    const Rows before = ListRows();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[2][4], twoSpeedModel);
    EXPECT_EQ(Cell(before[2], "风量"), "6000/3000");
    EXPECT_EQ(Cell(before[2], "全压"), "600/150");
    EXPECT_EQ(TheFanSelProject().items.Get(2)->motorType, "sddj");

    // Saved under a name the user gives, closed by a new project, and opened again: the same list,
    // the same accessories and the same saved drive.
    const std::string saved = folder.Path() + "厂房.qnz";
    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnSave")));
    ASSERT_TRUE(fs::exists(fs::u8path(saved))) << dialogs->Transcript();
    EXPECT_EQ(TheFanSelProject().fileName, saved);
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "newprj")));
    EXPECT_EQ(dialogs->Transcript(), "是否保存当前工程|警告\n");
    EXPECT_EQ(TheFanSelProject().GetItemCount(), 0);
    EXPECT_TRUE(PrjUnit->isVisible());
    EXPECT_NE(PrjUnit->edtPrjName->Text(), "岚朔一号厂房");

    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnopen")));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 3) << dialogs->Transcript();
    EXPECT_TRUE(PrjUnit->isVisible());
    EXPECT_EQ(PrjUnit->edtPrjName->Text(), "岚朔一号厂房");
    EXPECT_EQ(PrjUnit->edtCreater->Text(), "王工");
    EXPECT_EQ(PrjUnit->edtClientName->Text(), "岚朔机电");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    EXPECT_EQ(ListRows(), before);
    ClickRow(2);
    ShowPage(WorkbenchPage::Parts);
    EXPECT_EQ(AccessoryTree(), accessories);
    ShowPage(WorkbenchPage::Belt);
    EXPECT_EQ(DriveGrid(), driveGrid);
    ShowPage(WorkbenchPage::Type);
    dialogs->shown.clear();

    // Every item ticked, the data sheets shown and exported from the preview to PDF.
    for (int row = 2; row < 5; ++row)
        ASSERT_TRUE(List().SetCheckBoxState(1, row, true));
    const std::string pdf = folder.Path() + "sheets.pdf";
    int previews = 0;
    onPreview = [&](TTMVQPreviewForm_5& preview) {
        ++previews;
        dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "sheets", 1}};
        output::ClickReportButton(preview.BMPButton3);
    };
    dialogs->answers = {platform::IDNO};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnrpt")));
    EXPECT_EQ(previews, 1) << dialogs->Transcript();
    ASSERT_TRUE(fs::exists(pdf)) << dialogs->Transcript();
    EXPECT_GE(reporttest::PdfPages(pdf), 3);
    const std::string text = Squeezed(reporttest::PdfText(pdf));
    const std::size_t first = text.find(Squeezed(pickedModel));
    ASSERT_NE(first, std::string::npos) << pickedModel;
    EXPECT_NE(text.find(Squeezed(directModel), first), std::string::npos) << directModel;
    EXPECT_NE(text.find("岚朔一号厂房"), std::string::npos);
    dialogs->shown.clear();

    // The equipment lists exported as a workbook ("整体输出") and read back: a row per item with its
    // model, the saved drive's pulleys and belts.
    const std::string workbook = folder.Path() + "清单";
    dialogs->fileAnswers = {platform::FileDialogResult{workbook, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnexport")));
    ASSERT_TRUE(fs::exists(fs::u8path(workbook + ".xlsx"))) << dialogs->Transcript();
    EXPECT_EQ(dialogs->Transcript(), "Excel File(*.xlsx)|*.xlsx|输出工程清单\n") << "the save dialog only";
    EXPECT_EQ(processes->started.back().program, workbook + ".xlsx") << "opened for the user";
    dialogs->shown.clear();
    {
        using platform::spreadsheet::Workbook;
        Workbook book = Workbook::Open(workbook + ".xlsx");
        ASSERT_EQ(book.SheetCount(), 3u);
        EXPECT_EQ(book.SheetName(0), "设备清单");
        const std::vector<SheetRow> equipment = SheetRows(book.ReadSheet(0), "序号");
        ASSERT_EQ(equipment.size(), 3u);
        EXPECT_EQ(equipment[0].at("型号"), before[0][4]);
        EXPECT_EQ(equipment[1].at("型号"), before[1][4]);
        EXPECT_EQ(equipment[2].at("型号"), before[2][4]);
        EXPECT_EQ(equipment[2].at("风量"), "6000/3000");
        EXPECT_EQ(book.SheetName(2), "皮带轮及皮带清单");
        const std::vector<SheetRow> pulleys = SheetRows(book.ReadSheet(2), "序号");
        ASSERT_EQ(pulleys.size(), 1u);
        EXPECT_EQ(pulleys[0].at("风机型号"), before[0][4]);
        EXPECT_EQ(pulleys[0].at("皮带根数"), belts.substr(belts.find('=') + 1));
        const std::string distance = Squeezed(driveGrid.at(1));
        EXPECT_EQ(pulleys[0].at("中心距(mm)") + "mm", distance.substr(distance.find('=') + 1)) << "as the belt page shows it";
    }

    // A duty list filled in the program's own template and imported: its rows follow the items.
    std::string list;
    ASSERT_TRUE(platform::ReadWholeFile(folder.Path() + "lib/template/import_cn.csv", list));
    list += platform::Utf8ToCp936("11,EF-11,一般通风,离心风机(直联),KD-11 直联,4000,550\r\n"
                                  "12,EF-12,ptfj,离心风机(皮带),,9000,800\r\n");
    const std::string duties = folder.Path() + "风机清单.csv";
    ASSERT_TRUE(platform::WriteFileAtomically(duties, list));
    dialogs->fileAnswers = {platform::FileDialogResult{duties, 2}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnimport")));
    EXPECT_EQ(dialogs->Transcript(), "Excel(*.xls;*.xlsx)|*.xls;*.xlsx|CSV File(*.csv)|*.csv|请选择导入文件\n"
                          "已导入2个项目。|信息\n")
        << "the open dialog and what it imported";
    dialogs->shown.clear();
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 5);
    const Rows imported = ListRows();
    ASSERT_EQ(imported.size(), 5u);
    EXPECT_EQ(Cell(imported[3], "序号"), "11");
    EXPECT_EQ(Cell(imported[4], "序号"), "12");
    EXPECT_EQ(Cell(imported[4], "风量"), "9000");
    EXPECT_EQ(imported[4][4], "");

    // The smart batch over the imported rows: each gets a model of its fan type, shown in its row.
    for (int row = 2; row < 7; ++row)
        ASSERT_TRUE(List().SetCheckBoxState(1, row, row >= 5));
    norvo4_test::ModalDriver<TSmartSetForm> answer([](TSmartSetForm& form) { Click(form.ImageButtonOK); });
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().bttIntellectS));
    EXPECT_EQ(answer.Shown(), 1);
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 5);
    const Rows after = ListRows();
    ASSERT_EQ(after.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    for (std::size_t i = 3; i < 5; ++i) {
        const FanSelItem& item = *TheFanSelProject().items.Get(static_cast<int>(i));
        ASSERT_TRUE(item.HasSelectedResult()) << i;
        EXPECT_EQ(after[i][4], item.GetModelName()) << i;
    }
    EXPECT_NE(after[3][4].find("直联"), std::string::npos) << after[3][4];
    EXPECT_NE(after[4][4].find("KT4-72"), std::string::npos) << after[4][4];
}

// The selection engine asks the started program for the splash's product line and for the
// workbench; the engine's defaults come back when the program ends.
TEST_F(Norvo4RoadTest, TheEngineAsksTheStartedProgramForItsProductLineAndWorkbench)
{
    Start("ImageButton2");
    const selection::SelectionHost& host = selection::CurrentSelectionHost();
    EXPECT_EQ(TheGlobalData().productLine, 1);
    EXPECT_EQ(host.ProductLine(), selection::ProductLineEngineering);
    EXPECT_FALSE(host.WorkbenchExists());
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_NE(DgvUnit(), nullptr);
    EXPECT_TRUE(selection::CurrentSelectionHost().WorkbenchExists());
    startup.reset();
    EXPECT_EQ(selection::CurrentSelectionHost().ProductLine(), selection::ProductLineAirConditioning);
    EXPECT_FALSE(selection::CurrentSelectionHost().WorkbenchExists());
}

// A project saved after a run that crashed long ago: opening it through the program's open command
// does not offer that run's copy; a copy written after the file was saved is still offered, and
// declining it opens the file as saved. Either copy stays where it was.
TEST_F(Norvo4RoadTest, AnOldRecoveryCopyIsNotOfferedOverANewerSave)
{
    TMainUnit& window = Start("ImageButton1");
    FanSelProject& project = TheFanSelProject();
    const std::string untitledName = project.projectName;
    project.projectName = "昨天保存的工程";
    const std::string saved = project.FileBytes();
    project.projectName = "崩溃前未保存的工程";
    const std::string unsaved = project.FileBytes();
    project.projectName = untitledName;

    struct Case {
        const char* file;
        std::chrono::seconds copyAfterSave;
        bool offered;
    };
    const Case cases[] = {
        {"月底.qnz", -std::chrono::hours(24 * 30), false},
        {"周末.qnz", std::chrono::seconds(60), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.Path() + c.file;
        const std::string copy = path + ".77.~tmp";
        ASSERT_TRUE(platform::WriteFileAtomically(path, saved));
        ASSERT_TRUE(platform::WriteFileAtomically(copy, unsaved));
        const auto savedAt = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(fs::u8path(path), savedAt);
        fs::last_write_time(fs::u8path(copy), savedAt + c.copyAfterSave);

        project.NewUntitled();
        dialogs->shown.clear();
        dialogs->answers = {platform::IDNO};
        dialogs->fileAnswers = {platform::FileDialogResult{path, 1}};
        ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnopen")));
        EXPECT_EQ(dialogs->Transcript(), std::string("岚朔风机选型工程(*.qnz)|*.qnz|打开工程\n") +
                                  (c.offered ? "工程未正常保存关闭，是否恢复？|警告\n" : ""));
        EXPECT_TRUE(PrjUnit->isVisible());
        EXPECT_EQ(PrjUnit->edtPrjName->Text(), "昨天保存的工程");
        std::string onDisk;
        ASSERT_TRUE(platform::ReadWholeFile(path, onDisk));
        EXPECT_TRUE(onDisk == saved);
        EXPECT_TRUE(fs::exists(fs::u8path(copy)));
    }
}

// One direct-driven item: the fan with a four-pole motor of its own chosen by its row, then the duty
// selected again, whose first fan (a two-pole 220 V fan without a motor of its own) is applied. It
// gets the motor that a new item selected at the same duty gets: the workbench's list, the data
// sheet's weight, and the equipment and fittings lists name one motor of the fan's own poles for both
// items. The motor of the fan chosen before stayed on it.
TEST_F(Norvo4RoadTest, ASelectionAfterAChosenFanGivesItsFirstFanTheMotorThatFitsIt)
{
    TMainUnit& window = Start("ImageButton1");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_NO_FATAL_FAILURE(SelectDuty(DirectDriven, "4000", "600"));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    const FanSelItem& work = Workbench().workItem;
    const CResultRecord first = *work.results.GetItem(0);
    ASSERT_TRUE(first.Text(2).empty()) << "the first fan names a motor of its own: " << first.Text(9);
    const int poles = work.GetPoles(&first);
    int ownOtherPoles = -1;
    for (int i = 0; i < work.results.GetCount(); ++i) {
        const CResultRecord& c = *work.results.GetItem(i);
        if (!c.Text(2).empty() && work.GetPoles(&c) != poles)
            ownOtherPoles = i;
    }
    ASSERT_GE(ownOtherPoles, 0) << "no fan with a motor of its own of other poles";
    for (int i = 1; i < work.results.GetCount(); ++i)
        ClickRow(Workbench().FindRow(i));
    ClickRow(Workbench().FindRow(ownOtherPoles));
    ASSERT_EQ(work.selectedIndex, ownOtherPoles);
    ASSERT_EQ(work.motorName, work.results.GetItem(ownOtherPoles)->Text(2));
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btnSelection));
    ASSERT_EQ(work.selectedIndex, 0) << dialogs->Transcript();
    ASSERT_EQ(work.GetModelName(), first.Text(9));
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
    // A new item of the same duty, its first fan applied.
    ASSERT_NO_FATAL_FAILURE(SelectDuty(DirectDriven, "4000", "600"));
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2) << dialogs->Transcript();
    FanSelItem& chosenBefore = *TheFanSelProject().items.Get(0);
    FanSelItem& fresh = *TheFanSelProject().items.Get(1);
    ASSERT_EQ(chosenBefore.GetModelName(), fresh.GetModelName());

    // The workbench's rows, item number aside.
    Rows rows = ListRows();
    ASSERT_EQ(rows.size(), 2u);
    rows[0][1] = rows[1][1];
    EXPECT_EQ(rows[0], rows[1]);

    // The data sheet: the fan and its motor weigh the same.
    const auto totalWeight = [](FanSelItem& item) {
        auto sheet = COutputReport().CreateDataSheet(item);
        report::Parameter* weight = sheet ? sheet->GridReport->ParameterByName("TotalWeight") : nullptr;
        return weight ? weight->DisplayText() : std::string("<none>");
    };
    EXPECT_EQ(totalWeight(chosenBefore), totalWeight(fresh));

    // 整体输出: the equipment list's motor tag and the fittings list's motor row of each item.
    const std::string workbook = folder.Path() + "清单";
    dialogs->fileAnswers = {platform::FileDialogResult{workbook, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnexport")));
    const std::vector<reporttest::SheetTexts> sheets = reporttest::ReadWorkbook(workbook + ".xlsx");
    ASSERT_EQ(sheets.size(), 3u) << dialogs->Transcript();
    const std::vector<reporttest::ListRow> equipment = sheets[0].ListRows("序号");
    const std::vector<reporttest::ListRow> fittings = sheets[1].ListRows("序号");
    ASSERT_EQ(equipment.size(), 2u);
    std::vector<reporttest::ListRow> motorRows;
    for (const FanSelItem* item : {&chosenBefore, &fresh})
        for (const reporttest::ListRow& row : fittings)
            if (row.at("序号") == std::to_string(item->number)) {
                motorRows.push_back(row);
                break;
            }
    ASSERT_EQ(motorRows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the item whose fan was chosen before" : "the new item");
        const reporttest::ListRow& motor = motorRows[i];
        const CMyRecord* row =
            project::FirstRecord(catalogue::SlotMotors, "Specs2", {motor.at("配件"), motor.at("品牌"), motor.at("规格")});
        ASSERT_NE(row, nullptr) << motor.at("配件") << " " << motor.at("品牌") << " " << motor.at("规格");
        EXPECT_EQ(row->GetText("tag"), equipment[i].at("电机功率"));
        double power = 0;
        int tagPoles = 0;
        ASSERT_TRUE(testsupport::ParseMotorTag(equipment[i].at("电机功率"), power, tagPoles)) << equipment[i].at("电机功率");
        EXPECT_EQ(tagPoles, poles);
    }
    EXPECT_EQ(motorRows[0].at("规格"), motorRows[1].at("规格"));
    EXPECT_EQ(equipment[0].at("电机功率"), equipment[1].at("电机功率"));
    EXPECT_EQ(equipment[0].at("重量(kg)"), equipment[1].at("重量(kg)"));
}

// A belt-driven duty of a series on the check list through the workbench: its candidates go through
// the motor check, which gives some a larger motor or refuses them, as the engine alone would not.
// The sample lists no series there (its series are belt-driven), so the test names one.
TEST_F(Norvo4RoadTest, BeltDrivenCandidatesOfTheCheckedSeriesPassTheMotorCheck)
{
    testsupport::ScopedTable checkList(catalogue::SlotCheckList, {{"Series"}}, {{BeltDriven.series}});
    Start("ImageButton1");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_TRUE(TheCheckCommon().IsCheckedSeries(BeltDriven.series));
    const auto candidates = [this] {
        std::map<std::string, double> motorByModel;
        for (int i = 0; i < Workbench().workItem.results.GetCount(); ++i) {
            const CResultRecord& c = *Workbench().workItem.results.GetItem(i);
            motorByModel[c.Text(9)] = c.values[47];
        }
        return motorByModel;
    };
    std::map<std::string, double> unchecked;
    {
        // The engine's own answer without a workbench, for comparison.
        selection::ScopedSelectionHost noWorkbench(selection::ProductLineAirConditioning, false);
        ASSERT_NO_FATAL_FAILURE(SelectDuty(BeltDriven, "3000", "650"));
        ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
        unchecked = candidates();
    }
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btnSelection));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    const std::map<std::string, double> checked = candidates();
    int changed = 0;
    for (const auto& [model, motor] : unchecked) {
        SCOPED_TRACE(model);
        const auto found = checked.find(model);
        if (found == checked.end()) {
            ++changed;
            continue;
        }
        EXPECT_GE(found->second, motor);
        changed += found->second > motor;
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(static_cast<int>(ListRows().size()), Workbench().workItem.results.GetCount());
}

// The belt-driven fans as a new user meets them: the air-conditioning line, the project data as they
// come but for the supply frequency, "下一步", every series of 离心风机(皮带) ticked. A belt-driven fan's
// motor turns at its own speed through the pulleys and gives its full power, so every candidate gets
// the next standard power over its required power (value 10), and the list's 推荐功率 and the item
// that takes the candidate carry that motor; so do the drives the belt page designs for it.
TEST_F(Norvo4RoadTest, EveryBeltDrivenCandidateGetsTheNextStandardPowerOverItsNeed)
{
    TMainUnit& window = Start("ImageButton1");
    const struct {
        int frequency;               // of the three-phase supply: 0 50 Hz, 1 60 Hz
        const char *flow, *pressure; // in the project's units as they come, m3/h and Pa
    } duties[] = {{1, "12000", "900"}, {1, "6000", "800"}, {1, "7000", "850"}, {0, "6000", "800"},
                  {0, "7000", "850"},  {0, "3000", "400"}, {0, "12000", "900"}};
    int candidates = 0;
    for (const auto& duty : duties) {
        SCOPED_TRACE(std::string(duty.flow) + " m3/h, " + duty.pressure + " Pa, " + (duty.frequency ? "60" : "50") +
                     " Hz");
        ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnPrj")));
        ASSERT_TRUE(PrjUnit->isVisible());
        PrjUnit->cbbHz3->setCurrentIndex(duty.frequency);
        ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
        ASSERT_EQ(TheFanSelProject().threePhaseFrequencyIndex, duty.frequency);
        ASSERT_NO_FATAL_FAILURE(TickFanType(BeltDriven.useCode, BeltDriven.fanTypeCode));
        Type(Workbench().edtFlow, duty.flow);
        Type(Workbench().edtP, duty.pressure);
        ASSERT_NO_FATAL_FAILURE(Click(Workbench().btnSelection));
        ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
        const FanSelItem& item = Workbench().workItem;
        for (int row = 2; row < List().RowCount(); ++row) {
            const int index = List().RowNumber(row);
            ASSERT_TRUE(index >= 0 && index < item.results.GetCount()) << row;
            const CResultRecord& c = *item.results.GetItem(index);
            SCOPED_TRACE(c.Text(9));
            const double motor = TheDataMgr().NextStandardPower(c.values[10]);
            EXPECT_EQ(c.values[47], motor) << c.values[10] << " kW required";
            const std::string shown = Cell(ListRows()[static_cast<std::size_t>(row - 2)], "推荐功率");
            EXPECT_EQ(platform::CAtof(shown.substr(0, shown.find('/'))), motor) << shown;
            ClickRow(row);
            ASSERT_EQ(item.selectedIndex, index);
            EXPECT_EQ(item.GetMotorPower(), motor) << item.motorSpecs;
            ++candidates;
        }
    }
    EXPECT_GE(candidates, 41);

    // KT4-72 No6.3 at 12000 m3/h and 900 Pa needs 3.85 kW at its shaft, 4.62 kW with the series'
    // factor: its drives carry 5.5 kW, as much as each of them requires or more.
    const FanSelItem& item = Workbench().workItem;
    const int row = CandidateRow(item, "KT4-72", "6.3");
    ASSERT_LT(row, List().RowCount());
    ClickRow(row);
    EXPECT_EQ(item.GetSelectedResult()->values[47], 5.5);
    ShowPage(WorkbenchPage::Belt);
    ASSERT_NO_FATAL_FAILURE(DesignEveryDrive());
    ASSERT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
    ASSERT_EQ(Workbench().listMode, 2);
    const int drives = GlobalCalResult().GetCount();
    ASSERT_GE(drives, 1);
    const Rows listed = ListRows();
    ASSERT_EQ(static_cast<int>(listed.size()), drives);
    for (int i = 0; i < drives; ++i) {
        const CResultRecord& drive = *GlobalCalResult().GetItem(List().RowNumber(i + 2));
        SCOPED_TRACE(Cell(listed[static_cast<std::size_t>(i)], "风机转速") + " r/min");
        EXPECT_EQ(drive.values[1], 5.5);
        EXPECT_EQ(platform::CAtof(Cell(listed[static_cast<std::size_t>(i)], "电机功率")), 5.5);
        EXPECT_LE(drive.values[51], drive.values[1]);
    }
}

// A need a hair over a standard power: KT4-72 No4.5 at 4500 m3/h and 1095.3853607 Pa needs
// 2.2000000527 kW with its series' factor. It gets 3 kW, the first standard power at least its need:
// in the list's 推荐功率, in the candidate, and in the item's motor after a click on its row.
TEST_F(Norvo4RoadTest, ANeedAHairOverAStandardPowerGetsTheNextOne)
{
    Start("ImageButton1");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_NO_FATAL_FAILURE(SelectDuty(BeltDriven, "4500", "1095.3853607"));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    const FanSelItem& item = Workbench().workItem;
    const int row = CandidateRow(item, "KT4-72", "4.5");
    ASSERT_LT(row, List().RowCount());
    const CResultRecord& c = *item.results.GetItem(List().RowNumber(row));
    EXPECT_NEAR(c.values[10], 2.2000000527, 1e-10);
    EXPECT_GT(c.values[10], 2.2);
    EXPECT_EQ(c.values[47], 3);
    const std::string shown = Cell(ListRows()[static_cast<std::size_t>(row - 2)], "推荐功率");
    EXPECT_EQ(shown.substr(0, shown.find('/')), "3") << shown;
    ClickRow(row);
    EXPECT_EQ(item.GetMotorPower(), 3) << item.motorSpecs;
}

// The direct-driven fans as a new user meets them: the project data as they come but for the
// single-phase supply, "下一步", every series of 离心风机(直联) ticked, a duty typed. A fan without a
// motor of its own is rated by its series (推荐功率): after a click on its row the accessories page
// shows a motor of exactly that power and pole count, of either brand, and after 应用 the item holds
// it and the item list shows it. The duties and both supply frequencies reach every such fan of the
// sample.
TEST_F(Norvo4RoadTest, EveryDirectDrivenFanWithoutAMotorOfItsOwnGetsTheMotorOfItsRating)
{
    TMainUnit& window = Start("ImageButton1");
    const struct {
        int frequency;               // of the single-phase supply the 220 V fans run on: 0 50 Hz, 1 60 Hz
        const char *flow, *pressure; // m3/h and Pa
    } duties[] = {{0, "4000", "600"}, {0, "3000", "670"}, {0, "5000", "500"},
                  {1, "4000", "800"}, {1, "4000", "950"}, {1, "3000", "1050"}};
    std::set<std::string> reached; // "series model frequency" of every fan without a motor of its own
    int applied = 0;
    // The motor the accessories page shows: its power and pole count.
    const auto pageMotor = [this] {
        CPartNode::ChoicePath path;
        PartsPage().ReadMotorChoice(path);
        const CMyRecord* row = project::FirstRecord(catalogue::SlotMotors, "Specs2", {path[0], path[1], path[2]});
        return row ? std::make_pair(row->GetDouble("Power"), row->GetInt("Pole")) : std::make_pair(-1.0, 0);
    };
    for (const auto& duty : duties) {
        SCOPED_TRACE(std::string(duty.flow) + " m3/h, " + duty.pressure + " Pa, " + (duty.frequency ? "60" : "50") +
                     " Hz");
        ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnPrj")));
        ASSERT_TRUE(PrjUnit->isVisible());
        dialogs->answers = {platform::IDYES}; // the applied items may lose their candidates to a new frequency
        PrjUnit->cbbHz2->setCurrentIndex(duty.frequency);
        ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
        ASSERT_EQ(TheFanSelProject().singlePhaseFrequencyIndex, duty.frequency);
        const auto select = [&] {
            ASSERT_NO_FATAL_FAILURE(TickFanType(DirectDriven.useCode, DirectDriven.fanTypeCode));
            Type(Workbench().edtFlow, duty.flow);
            Type(Workbench().edtP, duty.pressure);
            ASSERT_NO_FATAL_FAILURE(Click(Workbench().btnSelection));
        };
        select();
        ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
        const int count = Workbench().workItem.results.GetCount();
        bool listed = true;
        for (int index = 0; index < count; ++index) {
            if (!listed) {
                select();
                ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
                ASSERT_EQ(Workbench().workItem.results.GetCount(), count);
                listed = true;
            }
            const FanSelItem& work = Workbench().workItem;
            const CResultRecord& c = *work.results.GetItem(index);
            if (!c.Text(2).empty())
                continue;
            SCOPED_TRACE(c.Text(9));
            reached.insert(c.Text(0) + " " + c.Text(1) + " " + platform::IntToStr(static_cast<int>(c.values[9])));
            const int row = Workbench().FindRow(index);
            const std::string shown = Cell(ListRows()[static_cast<std::size_t>(row - 2)], "推荐功率");
            const std::size_t slash = shown.find('/');
            ASSERT_NE(slash, std::string::npos) << shown;
            const double power = platform::CAtof(shown.substr(0, slash));
            const int poles = platform::CAtoi(shown.substr(slash + 1));
            ClickRow(row);
            ASSERT_EQ(work.selectedIndex, index);
            // The accessories page shows that motor, and after a click on the other brand that
            // brand's motor of the same power.
            ShowPage(WorkbenchPage::Parts);
            EXPECT_EQ(pageMotor(), std::make_pair(power, poles)) << shown;
            QRadioButton* otherBrand = nullptr;
            for (int i = 0; i < PartsPage().radiosInUse && !otherBrand; ++i) {
                QRadioButton* radio = PartsPage().radioPool[static_cast<std::size_t>(i)];
                if (radio->parentWidget() == PartsPage().pnl1 && !radio->isChecked())
                    otherBrand = radio;
            }
            ASSERT_NE(otherBrand, nullptr);
            const std::string brandBefore = work.motorBrand;
            ASSERT_NO_FATAL_FAILURE(Click(otherBrand));
            EXPECT_NE(work.motorBrand, brandBefore);
            EXPECT_EQ(pageMotor(), std::make_pair(power, poles)) << shown;
            dialogs->answers = {platform::IDYES}; // a fan whose outlet velocity is out of range is applied too
            ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
            dialogs->answers.clear();
            listed = false;
            ASSERT_EQ(TheFanSelProject().GetItemCount(), ++applied) << dialogs->Transcript();
            FanSelItem& item = *TheFanSelProject().items.Get(applied - 1);
            EXPECT_FALSE(item.fixedMotor);
            EXPECT_EQ(item.GetMotorPower(), power) << shown << " → " << item.motorSpecs;
            EXPECT_EQ(item.GetMotorPoles(), poles) << shown << " → " << item.motorSpecs;
            int itemRow = 2;
            while (itemRow < List().RowCount() && Workbench().GetRowItem(itemRow) != &item)
                ++itemRow;
            ASSERT_LT(itemRow, List().RowCount());
            const std::string tag = Cell(ListRows()[static_cast<std::size_t>(itemRow - 2)], "选定功率/极数");
            double tagPower = 0;
            int tagPoles = 0;
            ASSERT_TRUE(testsupport::ParseMotorTag(tag, tagPower, tagPoles)) << tag;
            EXPECT_EQ(tagPower, power) << tag;
            EXPECT_EQ(tagPoles, poles) << tag;
        }
    }
    // Every model row of the sample without a motor of its own was met.
    std::set<std::string> motorless;
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotDirectModels).Select(&rows);
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.Get(i)->GetText("MotorName").empty())
            motorless.insert(rows.Get(i)->GetText("Series") + " " + rows.Get(i)->GetText("ModelName") + " " +
                             platform::IntToStr(rows.Get(i)->GetInt("Frequency")));
    EXPECT_EQ(reached, motorless);
}

// A new supply frequency as a user meets it: direct-driven items on either side of a belt-driven
// one, applied at 50 Hz; 工程参数, the single-phase supply set to 60 Hz, "是", "下一步". The direct-driven
// items lost their fans to the new frequency, and their rows say so: no model, no motor, no power.
// The belt-driven item keeps its fan and its row. The list is what the project shows once saved
// and opened again.
TEST_F(Norvo4RoadTest, AFrequencyChangeEmptiesTheRowsOfTheItemsItClears)
{
    TMainUnit& window = Start("ImageButton1");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_EQ(TheFanSelProject().singlePhaseFrequencyIndex, 0);
    const auto apply = [&](const TypeChoice& choice, const QString& flow, const QString& pressure) {
        ASSERT_NO_FATAL_FAILURE(SelectDuty(choice, flow, pressure));
        ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
        const int count = TheFanSelProject().GetItemCount();
        dialogs->answers = {platform::IDYES}; // a fan whose outlet velocity is out of range is applied too
        ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
        dialogs->answers.clear();
        ASSERT_EQ(TheFanSelProject().GetItemCount(), count + 1) << dialogs->Transcript();
    };
    apply(DirectDriven, "4000", "600");
    apply(BeltDriven, "6000", "600");
    apply(DirectDriven, "3000", "670");
    const Rows before = ListRows();
    ASSERT_EQ(before.size(), 3u);
    // The cells a chosen fan fills, and what they show without one.
    const std::map<std::string, std::string> emptied{
        {"风机型号", ""}, {"转速", "0"}, {"噪声", ""}, {"功率/极数", ""}, {"选定功率/极数", ""}};
    for (const auto& row : before)
        for (const auto& [heading, cleared] : emptied)
            ASSERT_NE(Cell(row, heading), cleared) << heading;

    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnPrj")));
    ASSERT_TRUE(PrjUnit->isVisible());
    dialogs->shown.clear();
    dialogs->answers = {platform::IDYES};
    PrjUnit->cbbHz2->setCurrentIndex(1);
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    EXPECT_EQ(dialogs->Transcript(), "默认频率发生变化，会导致部分风机选型结果无效，是否继续？|警告\n");
    ASSERT_EQ(TheFanSelProject().singlePhaseFrequencyIndex, 1);
    const Rows after = ListRows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1], before[1]) << "the belt-driven item keeps its fan";
    EXPECT_TRUE(TheFanSelProject().items.Get(1)->HasSelectedResult());
    const std::vector<std::string> headers = Headers();
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(TheFanSelProject().items.Get(static_cast<int>(i))->HasSelectedResult());
        for (std::size_t c = 0; c < headers.size(); ++c) {
            const auto heading = std::find_if(emptied.begin(), emptied.end(), [&](const auto& entry) {
                return headers[c].rfind(entry.first, 0) == 0;
            });
            EXPECT_EQ(after[i][c], heading != emptied.end() ? heading->second : before[i][c]) << headers[c];
        }
    }

    // Saved and opened again: the same rows.
    const std::string saved = folder.Path() + "60Hz.qnz";
    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnSave")));
    ASSERT_TRUE(fs::exists(fs::u8path(saved))) << dialogs->Transcript();
    dialogs->answers = {platform::IDNO};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "newprj")));
    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnopen")));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 3) << dialogs->Transcript();
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    EXPECT_EQ(ListRows(), after);
}

// After a report run drew its own charts, reading the curve page off at a pixel gives the same
// point as before the report.
TEST_F(Norvo4RoadTest, TheCurvePageReadsTheSamePointAfterAReportRun)
{
    Start("ImageButton1");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    ASSERT_NO_FATAL_FAILURE(SelectDuty(DirectDriven, "4000", "600"));
    ASSERT_EQ(Workbench().listMode, 1) << dialogs->Transcript();
    ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 1) << dialogs->Transcript();
    ClickRow(2);
    ShowPage(WorkbenchPage::Map);
    auto* page = dynamic_cast<TMapUnit*>(Workbench().MapUnit);
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(page->PaintBox1->isVisible());

    // A pixel two thirds of the way along the curve's flows on one line of the picture.
    std::vector<int> onCurve;
    for (int x = 0; x < page->PaintBox1->width(); ++x) {
        double flow = -1, pressure = -1;
        SingleCurvePointAt(x, 150, flow, pressure);
        if (flow != -1 && pressure != -1)
            onCurve.push_back(x);
    }
    ASSERT_FALSE(onCurve.empty());
    const QPoint at(onCurve[onCurve.size() * 2 / 3], 150);
    const auto readOff = [&] {
        std::memset(ResultValues, 0, sizeof(ResultValueBlock));
        controls_test::Mouse(page->PaintBox1, QEvent::MouseButtonPress, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(page->PaintBox1->mapToGlobal(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page->PaintBox1, &move);
        controls_test::Mouse(page->PaintBox1, QEvent::MouseButtonRelease, at);
        std::array<double, ResultValueCount> values{};
        std::memcpy(values.data(), ResultValues, sizeof(ResultValueBlock));
        return values;
    };
    const auto before = readOff();
    EXPECT_NE(before[11], 0);

    int previews = 0;
    onPreview = [&](TTMVQPreviewForm_5&) { ++previews; };
    dialogs->answers = {platform::IDNO};
    ASSERT_NO_FATAL_FAILURE(Click(Button(MainUnit, "btnrpt")));
    EXPECT_EQ(previews, 1) << dialogs->Transcript();
    QApplication::processEvents();
    EXPECT_EQ(readOff(), before);
}

// One refused character typed into a duty field while its message is a real modal box: one message,
// and only that character goes.
TEST_F(Norvo4RoadTest, ARefusedCharacterInADutyFieldGoesAlone)
{
    TMainUnit& window = Start("ImageButton1");
    ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
    window.activateWindow();
    ASSERT_TRUE(testsupport::WaitFor("the main window to be active", [&] { return window.isActiveWindow(); }));
    std::vector<std::string> shown;
    testsupport::LiveDialogs boxes([&shown](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown.push_back(box->text().toStdString());
        dialog.accept();
    });
    TMVQEdit* flow = Workbench().edtFlow;
    flow->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(flow->hasFocus());
    controls_test::Type(flow, "6x");
    QApplication::processEvents();
    EXPECT_EQ(flow->Text(), "6");
    EXPECT_EQ(shown, std::vector<std::string>{"输入的格式错误。"});
}

// A project file the program does not read is explained after the open command cleared the
// project: Norvo's own, and one of a later version.
TEST_F(Norvo4RoadTest, OpeningAFileTheProgramDoesNotReadSaysWhy)
{
    TMainUnit& window = Start("ImageButton1");
    std::string later = TheFanSelProject().FileBytes();
    later[24] = 9; // the version after the signature
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"norvo.qnz", std::string("\x06\0\0\0GARVEN\x6d\0\0\0", 14), "这是Norvo的工程文件，请用Norvo打开："},
        {"later.qnz", later, "工程文件由更新的版本保存，无法打开："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + c.name;
        ASSERT_TRUE(platform::WriteFileAtomically(path, c.bytes));
        dialogs->shown.clear();
        dialogs->fileAnswers = {platform::FileDialogResult{path, 1}};
        ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnopen")));
        EXPECT_EQ(dialogs->Transcript(), "岚朔风机选型工程(*.qnz)|*.qnz|打开工程\n" + c.message + "\n" + path + "|错误\n");
        EXPECT_EQ(TheFanSelProject().GetItemCount(), 0);
        EXPECT_TRUE(PrjUnit->isVisible());
    }
}

// Work that is not saved keeps the program: a text the project file cannot hold, refused on close
// and on the updater's close request, and a cancelled save dialog. An open that opens nothing
// leaves a new project, which saves only where the user says; a file opened under an upper-case
// name is saved through the dialog and never deleted.
TEST_F(Norvo4RoadTest, UnsavedWorkKeepsTheProgramAndNoFileIsOverwrittenOrDeleted)
{
    TMainUnit& window = Start("ImageButton1");
    std::string list;
    ASSERT_TRUE(platform::ReadWholeFile(folder.Path() + "lib/template/import_cn.csv", list));
    list += platform::Utf8ToCp936("1,EF-1,一般通风,离心风机(直联),KD-11 直联,4000,550\r\n"
                                  "2,EF-2,ptfj,离心风机(皮带),,9000,800\r\n");
    const std::string duties = folder.Path() + "风机清单.csv";
    ASSERT_TRUE(platform::WriteFileAtomically(duties, list));
    dialogs->fileAnswers = {platform::FileDialogResult{duties, 2}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnimport")));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2) << dialogs->Transcript();
    const std::string saved = folder.Path() + "厂房.qnz";
    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnSave")));
    std::string savedBytes;
    ASSERT_TRUE(platform::ReadWholeFile(saved, savedBytes)) << dialogs->Transcript();
    const auto savedUnchanged = [&] {
        std::string now;
        return platform::ReadWholeFile(saved, now) && now == savedBytes;
    };

    // A customer name the file cannot hold: closing names it, and No keeps the program and the work.
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnPrj")));
    Type(PrjUnit->edtClientName, "Straße GmbH");
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "ImageButton1")));
    ASSERT_EQ(dialogs->shown.size(), 1u) << dialogs->Transcript();
    EXPECT_NE(dialogs->shown[0].text.find("客户名称: ß"), std::string::npos) << dialogs->Transcript();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(savedUnchanged());
    // The updater's close request asks the same, and No keeps the program too.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(testsupport::WaitFor("the close request's save question", [&] { return !dialogs->shown.empty(); }));
    ASSERT_EQ(dialogs->shown.size(), 1u) << dialogs->Transcript();
    EXPECT_NE(dialogs->shown[0].text.find("客户名称: ß"), std::string::npos) << dialogs->Transcript();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(PrjUnit->edtClientName->Text(), "Straße GmbH");
    EXPECT_EQ(TheFanSelProject().GetItemCount(), 2);
    EXPECT_TRUE(savedUnchanged());

    // 打开, No to saving, the dialog cancelled: a new project, which 保存 asks where to save.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    dialogs->fileAnswers = {std::nullopt};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnopen")));
    EXPECT_TRUE(TheFanSelProject().IsUntitled());
    EXPECT_EQ(TheFanSelProject().GetItemCount(), 0);
    EXPECT_TRUE(PrjUnit->isVisible());
    EXPECT_EQ(PrjUnit->edtClientName->Text(), "");
    dialogs->shown.clear();
    dialogs->answers = {platform::IDYES}; // save with zero items
    dialogs->fileAnswers = {std::nullopt};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnSave")));
    EXPECT_EQ(dialogs->Transcript(), "The current number of items for the project is zero, whether or not to continue to save?|Warning\n"
                          "Kestrane File(*.qnz)|*.qnz|保存工程\n");
    EXPECT_TRUE(savedUnchanged());

    // The same file under an upper-case name, as a copied medium gives it: closing shows the save
    // dialog, and cancelling it keeps the program and the file.
    const std::string upper = folder.Path() + "GOLD.QNZ";
    fs::copy_file(saved, upper);
    dialogs->shown.clear();
    dialogs->fileAnswers = {platform::FileDialogResult{upper, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnopen")));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2) << dialogs->Transcript();
    dialogs->shown.clear();
    dialogs->fileAnswers = {std::nullopt};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "ImageButton1")));
    EXPECT_EQ(dialogs->Transcript(), "Kestrane File(*.qnz)|*.qnz|保存工程\n");
    EXPECT_TRUE(window.isVisible());
    std::string upperBytes;
    ASSERT_TRUE(platform::ReadWholeFile(upper, upperBytes));
    EXPECT_EQ(upperBytes, savedBytes);

    // Saved under a name the user gives, the program ends.
    dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "金", 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "ImageButton1")));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fs::exists(fs::u8path(folder.Path() + "金.qnz")));
}

// A damaged .xls duty list, of the kind the spreadsheet library once crashed the program on (a
// cell record whose length runs past its sheet): the workbook's message, nothing imported, the
// project and the window as they were.
TEST_F(Norvo4RoadTest, ADamagedXlsDutyListIsTheWorkbooksMessageAndAddsNothing)
{
    TMainUnit& window = Start("ImageButton1");
    std::string list;
    ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/tests/fixtures/spreadsheet/duty_import.xls", list));
    const std::string intact = folder.Path() + "风机清单.xls";
    ASSERT_TRUE(platform::WriteFileAtomically(intact, list));
    dialogs->fileAnswers = {platform::FileDialogResult{intact, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnimport")));
    const int items = TheFanSelProject().GetItemCount();
    ASSERT_GT(items, 0) << dialogs->Transcript();
    const std::string project = TheFanSelProject().FileBytes();
    const Rows rows = ListRows();

    list[2515] = '\xFF';
    const std::string damaged = folder.Path() + "损坏.xls";
    ASSERT_TRUE(platform::WriteFileAtomically(damaged, list));
    dialogs->shown.clear();
    dialogs->fileAnswers = {platform::FileDialogResult{damaged, 1}};
    // The program's application object runs every event inside the guard; the tests' plain one
    // does not, so the button's click, as its mouse release runs it, runs inside it here (a mouse
    // event left by the exception would be the sanitizer's leak).
    TImageButton* import = Button(&window, "btnimport");
    EXPECT_FALSE(platform::RunGuarded([&] { import->OnClick(import); }));
    ASSERT_EQ(dialogs->shown.size(), 2u) << dialogs->Transcript();
    EXPECT_EQ(dialogs->shown[1].text.rfind("无法读取工作簿“" + damaged + "”：文件已损坏", 0), 0u) << dialogs->Transcript();
    EXPECT_EQ(TheFanSelProject().GetItemCount(), items);
    EXPECT_EQ(TheFanSelProject().FileBytes(), project);
    EXPECT_EQ(ListRows(), rows);
    EXPECT_TRUE(window.isVisible());
}

// An ordinary duty list as a spreadsheet program saves it (10,000 duties in 20 columns) arrives
// whole; a list of 160,000 rows in a few kilobytes is one message that names the rows, and adds
// nothing.
TEST_F(Norvo4RoadTest, AnOrdinaryListArrivesWholeAndOneOfMoreRowsThanAnImportTakesAddsNothing)
{
    TMainUnit& window = Start("ImageButton1");
    const std::string ordinary = folder.Path() + "风机清单.xlsx";
    ASSERT_TRUE(testsupport::WritePackage(ordinary, testsupport::SpreadsheetList(10002, 20, testsupport::Norvo4ListCell)));
    dialogs->fileAnswers = {platform::FileDialogResult{ordinary, 1}};
    ASSERT_NO_FATAL_FAILURE(Click(Button(&window, "btnimport")));
    ASSERT_EQ(dialogs->shown.size(), 2u) << dialogs->Transcript();
    EXPECT_EQ(dialogs->shown[1].text, "已导入10000个项目。");
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 10000);
    const Rows rows = ListRows();
    ASSERT_EQ(rows.size(), 10000u);
    EXPECT_EQ(Cell(rows[9999], "序号"), "10000");
    EXPECT_EQ(Cell(rows[9999], "风量"), "3000");
    const std::string project = TheFanSelProject().FileBytes();

    const std::string tooLong = folder.Path() + "长清单.xlsx";
    ASSERT_TRUE(testsupport::WritePackage(tooLong, testsupport::ColumnAList(160000, true)));
    dialogs->shown.clear();
    dialogs->fileAnswers = {platform::FileDialogResult{tooLong, 1}};
    // The button's click inside the guard, as for a damaged list.
    TImageButton* import = Button(&window, "btnimport");
    EXPECT_FALSE(platform::RunGuarded([&] { import->OnClick(import); }));
    ASSERT_EQ(dialogs->shown.size(), 2u) << dialogs->Transcript();
    EXPECT_EQ(dialogs->shown[1].text, "无法导入风机清单“" + tooLong + "”：清单超过20000行，多于一次导入所能接受的行数。");
    EXPECT_EQ(TheFanSelProject().GetItemCount(), 10000);
    EXPECT_EQ(TheFanSelProject().FileBytes(), project);
    EXPECT_EQ(ListRows().size(), 10000u);
    EXPECT_TRUE(window.isVisible());
}

// The refusals of lists the import does not take are made by the file's readers, below the
// translation service: each is one message in the program's language, and nothing is added.
void Norvo4RoadTest::ExpectImportRefusalsInItsLanguage(bool english)
{
    if (english)
        folder.WriteLanguageConfig("en");
    TMainUnit& window = Start("ImageButton1");
    TImageButton* import = Button(&window, "btnimport");
    for (const testsupport::RefusedDutyList& list : testsupport::WriteRefusedDutyLists(folder.Path())) {
        SCOPED_TRACE(list.what);
        dialogs->shown.clear();
        dialogs->fileAnswers = {platform::FileDialogResult{list.path, list.filterIndex}};
        // The button's click inside the guard, as for a damaged list.
        EXPECT_FALSE(platform::RunGuarded([&] { import->OnClick(import); }));
        ASSERT_EQ(dialogs->shown.size(), 2u) << dialogs->Transcript();
        EXPECT_EQ(dialogs->shown[1].text, english ? list.english : list.chinese);
        EXPECT_EQ(TheFanSelProject().GetItemCount(), 0);
    }
}

TEST_F(Norvo4RoadTest, TheImportsRefusalsSpeakChinese)
{
    ASSERT_NO_FATAL_FAILURE(ExpectImportRefusalsInItsLanguage(false));
}

TEST_F(Norvo4RoadTest, TheImportsRefusalsSpeakEnglish)
{
    ASSERT_NO_FATAL_FAILURE(ExpectImportRefusalsInItsLanguage(true));
}

} // namespace

// The updater's close request with each of Norvo4's other windows open, a recovery copy of the
// changed project kept: the window is closed as by its close button, then the save question is
// asked. Cancel keeps the program running; No ends it with nothing left open.
TEST_F(Norvo4RoadTest, TheCloseRequestEndsTheProgramWhateverWindowIsOpen)
{
    output::SetModalRunner(nullptr); // the preview runs its own modal loop, as in the program
    testsupport::ScopedRealOpenDialogs script;
    struct Window {
        const char* name;
        std::vector<int> answersFirst; // what opening it asks
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    const Window windows[] = {
        {"the data-sheet preview", {platform::IDNO}, [] { Click(Button(MainUnit, "btnrpt")); },
         testsupport::ModalIs<TTMVQPreviewForm_5>},
        {"the smart-selection settings", {},
         [this] {
             ASSERT_TRUE(List().SetCheckBoxState(1, 2, true));
             ASSERT_NO_FATAL_FAILURE(Click(Workbench().bttIntellectS));
         },
         testsupport::ModalIs<TSmartSetForm>},
        {"the import dialog", {}, [] { Click(Button(MainUnit, "btnimport")); }, testsupport::ModalIs<QFileDialog>},
    };
    const auto saveQuestions = [&] {
        int count = 0;
        for (const platform::ShownMessage& shown : script->shown)
            count += shown.text == "是否保存当前工程";
        return count;
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        TMainUnit& main = Start("ImageButton1");
        ASSERT_NO_FATAL_FAILURE(Click(Button(PrjUnit, "ImageButton5")));
        ASSERT_NO_FATAL_FAILURE(SelectDuty(DirectDriven, "4000", "600"));
        ASSERT_NO_FATAL_FAILURE(Click(Workbench().btn4));
        ASSERT_EQ(TheFanSelProject().GetItemCount(), 1) << script->Transcript();
        ClickRow(2);
        ASSERT_TRUE(TheFanSelProject().HasRecoveryCopy());
        for (const int answer : {platform::IDCANCEL, platform::IDNO}) {
            script->shown.clear();
            script->answers = {window.answersFirst.begin(), window.answersFirst.end()};
            script->answers.push_back(answer);
            const int exitCode = testsupport::RunRequestWithWindowOpen(
                {window.open, window.isOpen,
                 [&] { return saveQuestions() > 0 && !platform::CloseRequests::Pending() && main.isVisible(); },
                 {}});
            EXPECT_EQ(saveQuestions(), 1) << script->Transcript();
            if (answer == platform::IDCANCEL) {
                EXPECT_EQ(exitCode, testsupport::ProgramGoesOn);
                EXPECT_TRUE(main.isVisible());
            } else {
                EXPECT_EQ(exitCode, 0) << "the program ends";
                EXPECT_EQ(testsupport::VisibleWindows(), std::vector<std::string>{});
            }
        }
        startup.reset();
        DestroyDgvUnit();
        GlobalCalResult().Clear();
        TheFanSelProject().NewUntitled();
    }
}
