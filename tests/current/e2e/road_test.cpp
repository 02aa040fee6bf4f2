// A user's road through Norvo4 as the program starts it, over the sample catalogue in a copy of the
// staged program folder: the splash and its product line, the project data, a belt-driven duty
// selected with a candidate picked and applied, a direct-driven item beside it,
// the project saved, closed and opened again, the data sheets exported to PDF and read back, and the
// ticked items selected again by the smart batch.
// Every step is checked on what the windows show: list cells and page fields.
//
// The fan-type tree is not among the detail pages the program registers yet; until it is, the road
// ticks its use, fan type and series through a small page of its own on the same sheet.
#include "common/catalogue/DataMgr.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "current/BeltUnit.h"
#include "current/DetailPages.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "current/PrjUnit.h"
#include "current/SmartSetUnit.h"
#include "current/Startup.h"
#include "current/WorkbenchPages.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Process.h"
#include "platform/gui/StringGrid.h"
#include "platform/report/ReportEngine.h"
#include "project/FanSelProject.h"
#include "project/SerieName.h"
#include "selection/Calresultunit.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ModalDriver.h"
#include "tests/current/ProgramFolder.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// What the user ticks on the fan-type sheet.
struct TypeChoice {
    std::string useCode, fanTypeCode, motorType, series;
};

class TickedTypePage : public QWidget, public TypePageInterface {
public:
    TickedTypePage(QWidget* parent, const TypeChoice& choice) : QWidget(parent), choice_(choice)
    {
        setObjectName("TypeUnit");
    }
    void GetCheckedSeries(std::string& useCode, std::string& fanTypeCode, std::string& motorType) override
    {
        useCode = choice_.useCode;
        fanTypeCode = choice_.fanTypeCode;
        motorType = choice_.motorType;
    }
    void StoreTypeChoice(FanSelItem& item) override
    {
        item.useCode = choice_.useCode;
        item.fanTypeCode = choice_.fanTypeCode;
        item.series.Clear();
        auto* series = new SerieName;
        series->name = choice_.series;
        item.series.Add(series);
    }

private:
    const TypeChoice& choice_;
};

const TypeChoice BeltDriven{"ptfj", "0101", "ptdj", "KT4-72"};
const TypeChoice DirectDriven{"ptfj", "0102", "ptdj", "KD-11 直联"};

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
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        QApplication::setQuitOnLastWindowClosed(false);
        report::SetTraceSink([](const std::string&) {});
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog); preview && onPreview)
                onPreview(*preview);
            return dialog.result();
        });
        RegisterDetailPages();
        SetWorkbenchPageMaker(WorkbenchPage::Type,
                              [this](QWidget* sheet, TDgvUnit&) { return new TickedTypePage(sheet, ticked); });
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

    // Starts the program as its entry point does, the splash answered with one of its buttons.
    TMainUnit& Start(const char* splashButton)
    {
        Norvo4Startup::Options options;
        options.runMessageLoop = false;
        options.runSplash = [splashButton](TLogWin& splash) {
            splash.open();
            Click(splash.findChild<TImageButton*>(splashButton));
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
    std::string Messages()
    {
        std::string out;
        for (const auto& m : dialogs->shown)
            out += m.text + "|" + m.caption + "\n";
        return out;
    }
    // A duty typed and selected for what is ticked on the fan-type sheet.
    void SelectDuty(const TypeChoice& choice, const QString& flow, const QString& pressure)
    {
        ticked = choice;
        Type(Workbench().edtFlow, flow);
        Type(Workbench().edtP, pressure);
        Click(Workbench().btnSelection);
    }
    static std::string Squeezed(std::string text)
    {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    }

    norvo4_test::ProgramFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    TypeChoice ticked = BeltDriven;
    std::function<void(TTMVQPreviewForm_5&)> onPreview;
    std::unique_ptr<Norvo4Startup> startup;
};

TEST_F(Norvo4RoadTest, FromStartUpThroughTwoItemsSavedReopenedAndExportedAsDataSheets)
{
    // Start-up: the splash's first product line (the one with belt drives), the main window on a new project's data page.
    TMainUnit& window = Start("ImageButton1");
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(TheGlobalData().productLine, 0);
    ASSERT_TRUE(PrjUnit && PrjUnit->isVisible());
    EXPECT_TRUE(TheFanSelProject().IsUntitled());
    EXPECT_TRUE(dialogs->shown.empty()) << Messages();

    // Project data typed on the page, then "下一步" to the workbench.
    Type(PrjUnit->edtPrjName, "岚朔一号厂房");
    Type(PrjUnit->edtCreater, "王工");
    Type(PrjUnit->edtClientName, "岚朔机电");
    Click(Button(PrjUnit, "ImageButton5"));
    ASSERT_NE(DgvUnit(), nullptr);
    EXPECT_TRUE(DgvUnit()->isVisible());
    EXPECT_TRUE(PrjUnit->isHidden());
    EXPECT_EQ(TheFanSelProject().projectName, "岚朔一号厂房");
    EXPECT_EQ(TheFanSelProject().creator, "王工");
    EXPECT_TRUE(ListRows().empty());

    // A belt-driven duty: candidates listed, the second one picked on the list and applied.
    SelectDuty(BeltDriven, "6000", "600");
    ASSERT_EQ(Workbench().listMode, 1) << Messages();
    const int candidates = Workbench().workItem.results.GetCount();
    ASSERT_GE(candidates, 2);
    const Rows listed = ListRows();
    ASSERT_EQ(static_cast<int>(listed.size()), candidates);
    const int pickedRow = Workbench().FindRow(1);
    const std::string pickedModel = listed[static_cast<std::size_t>(pickedRow - 2)][0];
    EXPECT_NE(pickedModel.find("KT4-72"), std::string::npos) << pickedModel;
    ClickRow(pickedRow);
    EXPECT_EQ(Workbench().workItem.selectedIndex, 1);
    Click(Workbench().btn4);
    EXPECT_TRUE(dialogs->shown.empty()) << Messages();
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 1);
    EXPECT_EQ(Workbench().listMode, 0);
    ASSERT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(Cell(ListRows()[0], "序号"), "1");
    EXPECT_EQ(ListRows()[0][4], pickedModel);
    FanSelItem& belt = *TheFanSelProject().items.Get(0);

    // A second item of another kind: a direct-driven fan, its first candidate applied.
    SelectDuty(DirectDriven, "4000", "600");
    ASSERT_EQ(Workbench().listMode, 1) << Messages();
    ASSERT_GE(Workbench().workItem.results.GetCount(), 1);
    const std::string directModel = ListRows()[0][0];
    EXPECT_NE(directModel.find("直联"), std::string::npos) << directModel;
    Click(Workbench().btn4);
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2) << Messages();
    const Rows before = ListRows();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1][4], directModel);
    EXPECT_EQ(TheFanSelProject().items.Get(1)->GetKind(), 1);
    EXPECT_EQ(belt.GetKind(), 0);

    // Saved under a name the user gives, closed by a new project, and opened again: the same list.
    const std::string saved = folder.Path() + "厂房.qnz";
    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    Click(Button(&window, "btnSave"));
    ASSERT_TRUE(fs::exists(fs::u8path(saved))) << Messages();
    EXPECT_EQ(TheFanSelProject().fileName, saved);
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    Click(Button(&window, "newprj"));
    EXPECT_EQ(Messages(), "是否保存当前工程|警告\n");
    EXPECT_EQ(TheFanSelProject().GetItemCount(), 0);
    EXPECT_TRUE(PrjUnit->isVisible());
    EXPECT_NE(PrjUnit->edtPrjName->Text(), "岚朔一号厂房");

    dialogs->fileAnswers = {platform::FileDialogResult{saved, 1}};
    Click(Button(&window, "btnopen"));
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2) << Messages();
    EXPECT_TRUE(PrjUnit->isVisible());
    EXPECT_EQ(PrjUnit->edtPrjName->Text(), "岚朔一号厂房");
    EXPECT_EQ(PrjUnit->edtCreater->Text(), "王工");
    EXPECT_EQ(PrjUnit->edtClientName->Text(), "岚朔机电");
    Click(Button(PrjUnit, "ImageButton5"));
    EXPECT_EQ(ListRows(), before);
    dialogs->shown.clear();

    // Both items ticked, the data sheets shown and exported from the preview to PDF.
    ASSERT_TRUE(List().SetCheckBoxState(1, 2, true));
    ASSERT_TRUE(List().SetCheckBoxState(1, 3, true));
    const std::string pdf = folder.Path() + "sheets.pdf";
    int previews = 0;
    onPreview = [&](TTMVQPreviewForm_5& preview) {
        ++previews;
        dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "sheets", 1}};
        output::ClickReportButton(preview.BMPButton3);
    };
    dialogs->answers = {platform::IDNO};
    Click(Button(&window, "btnrpt"));
    EXPECT_EQ(previews, 1) << Messages();
    ASSERT_TRUE(fs::exists(pdf)) << Messages();
    EXPECT_GE(reporttest::PdfPages(pdf), 2);
    const std::string text = Squeezed(reporttest::PdfText(pdf));
    const std::size_t first = text.find(Squeezed(pickedModel));
    ASSERT_NE(first, std::string::npos) << pickedModel;
    EXPECT_NE(text.find(Squeezed(directModel), first), std::string::npos) << directModel;
    EXPECT_NE(text.find("岚朔一号厂房"), std::string::npos);
    dialogs->shown.clear();

    // The smart batch over both ticked items: each keeps a chosen model of its own series, shown
    // in its row.
    norvo4_test::ModalDriver<TSmartSetForm> answer([](TSmartSetForm& form) { Click(form.ImageButtonOK); });
    Click(Workbench().bttIntellectS);
    EXPECT_EQ(answer.Shown(), 1);
    EXPECT_TRUE(dialogs->shown.empty()) << Messages();
    ASSERT_EQ(TheFanSelProject().GetItemCount(), 2);
    const Rows after = ListRows();
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const FanSelItem& item = *TheFanSelProject().items.Get(static_cast<int>(i));
        ASSERT_TRUE(item.HasSelectedResult()) << i;
        EXPECT_EQ(after[i][4], item.GetModelName()) << i;
    }
    EXPECT_NE(after[0][4].find("KT4-72"), std::string::npos) << after[0][4];
    EXPECT_NE(after[1][4].find("11-62"), std::string::npos) << after[1][4];
}

} // namespace
