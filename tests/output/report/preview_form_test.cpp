// The report preview: page counter, page jumps, print, and the export flow with its format table,
// the run's export options and the options dialog.
#include "common/forms/LgForm.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/MVQReport.h"
#include "output/report/MVQReportConfig.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportEngine.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/FormKeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScreen>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Three pages: 40 rows of 10 mm on A5, 18 to a page.
const char* kTemplate = R"(<report title="Sheet">
  <page paper="A5" left="10" top="10" right="10" bottom="10"/>
  <field name="A"/>
  <grid titleHeight="10" rowHeight="10"><column field="A" title="A" width="40"/></grid>
</report>)";

class PreviewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string previousFolder;
    std::vector<QDialog*> modal; // dialogs run modally, in order
    std::function<void(QDialog&)> onModal;
    std::unique_ptr<CMVQReport> report;

    std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }

    void SetUp() override
    {
        report::SetTraceSink([](const std::string&) {});
        previousFolder = platform::ProgramFolder();
        platform::SetProgramFolder(dir.path().toStdString() + "/"); // no rpt.config there
        // Run options are shared by every preview of a run, so they are reset both here and in
        // TearDown; otherwise a "do not show again" choice stored by one test would hide the
        // options dialog in the next.
        TTMVQPreviewForm_5::ResetRunOptions();
        // Modal dialogs never reach an event loop: the runner records the dialog, lets onModal act
        // on it, then returns its result, so a dialog that nobody closes returns whatever result
        // it already holds.
        output::SetModalRunner([this](QDialog& d) {
            modal.push_back(&d);
            if (onModal)
                onModal(d);
            return d.result();
        });
        // The template is written into the temporary folder and loaded from there; column 0 of row
        // i then reads "row" plus i, e.g. row 0 holds "row0" and row 39 holds "row39".
        WriteFile(Path("t.grf"), kTemplate);
        report = std::make_unique<CMVQReport>();
        report->LoadFromFile(Path("t.grf"));
        report->AddField("A");
        for (int i = 0; i < 40; ++i)
            report->SetCellText(i, 0, "row" + std::to_string(i));
    }
    void TearDown() override
    {
        // The runner captured this fixture, so it is cleared before the fixture goes away; no
        // later dialog can then call into it.
        output::SetModalRunner(nullptr);
        TTMVQPreviewForm_5::ResetRunOptions();
        // The look is a static switch, and a test that turns it on would otherwise change the
        // layout of forms built in later tests.
        TTMVQPreviewForm_5::SetClassicLook(false);
        platform::SetProgramFolder(previousFolder);
        report::SetTraceSink(nullptr);
    }

    // Only the key press is sent, and sendEvent delivers it synchronously, so the page edit
    // handles Return without a focused window or a running event loop.
    static void PressEnter(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(w, &press);
    }
};

// Maximised, and as large as the screen's work area by its own geometry, which is what shows where
// no window manager takes the request to maximise: there it covers the work area too, not its small
// default size.
TEST_F(PreviewTest, OpensOverTheScreensWorkAreaWithOrWithoutAWindowManager)
{
    // The available geometry is the screen less its panels; it is read once and compared with the
    // form built in each look.
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // The switch is set before each form is built; TearDown sets it back to false.
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "Norvo's look" : "Norvo4's look");
        TTMVQPreviewForm_5::SetClassicLook(classic);
        TTMVQPreviewForm_5 form(nullptr);
        EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(form.geometry(), workArea);
    }
}

TEST_F(PreviewTest, PageCounterFollowsEveryPageChange)
{
    TTMVQPreviewForm_5 form(nullptr);
    EXPECT_EQ(form.windowTitle(), "报表预览");
    form.BindReport(report.get());
    // A5 is 210 mm tall: less the 10 mm top and bottom margins and the 10 mm title, that leaves
    // 180 mm, which holds 18 rows of 10 mm, so 40 rows need 3 pages.
    EXPECT_EQ(form.GRPrintViewer1->PageCount(), 3);
    // Binding shows page 1 straight away; the label holds the total behind a slash.
    EXPECT_EQ(form.ControlEdit1->text(), "1");
    EXPECT_EQ(form.lab1->text(), "/3");
    struct Step {
        QWidget* button;
        const char* typed; // or a typed page and Enter
        const char* expected;
    };
    // Traced from page 1: button 6 goes to 2, button 7 to the last page 3, button 6 again stays at
    // 3, button 5 returns to 2 and button 4 to 1. Typed "3" goes to 3, "2x" is read by its leading
    // 2, "abc" falls back to 1 and "99" is held at 3; each time the edit is rewritten with the
    // page actually shown.
    const Step steps[] = {
        {form.BMPButton6, nullptr, "2"}, {form.BMPButton7, nullptr, "3"}, {form.BMPButton6, nullptr, "3"},
        {form.BMPButton5, nullptr, "2"}, {form.BMPButton4, nullptr, "1"}, {nullptr, "3", "3"},
        {nullptr, "2x", "2"},           {nullptr, "abc", "1"},           {nullptr, "99", "3"},
    };
    for (const Step& s : steps) {
        if (s.button) {
            output::ClickReportButton(s.button);
        } else {
            form.ControlEdit1->setText(s.typed);
            PressEnter(form.ControlEdit1);
        }
        // A failing step's message names the typed text, or "button" for a click.
        EXPECT_EQ(form.ControlEdit1->text(), s.expected) << (s.typed ? s.typed : "button");
        // Parsing the expected text ties the edit's display to the viewer's real current page.
        EXPECT_EQ(form.GRPrintViewer1->CurPage(), std::stoi(s.expected));
        EXPECT_EQ(form.lab1->text(), "/3");
    }
}

TEST_F(PreviewTest, ExportOffersTheSevenFormatsAndReplacesTheExtension)
{
    // File dialogs take their answers from fileAnswers in order, and each shown dialog or message
    // is kept in shown; each started program is kept in started.
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    dialogs->fileAnswers.push_back(platform::FileDialogResult{Path("out.pdf"), 2}); // spreadsheet entry
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(report.get());
    // The answer names out.pdf with the second filter, so the written file takes that filter's
    // extension: out.xlsx exists and out.pdf does not.
    output::ClickReportButton(form.BMPButton3);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    // Each label is followed by its pattern, seven formats in this order, and the filter index
    // counts from 1 in the same order (1 PDF through 7 TIF).
    EXPECT_EQ(dialogs->shown[0].text,
              "PDF(*.PDF)|*.pdf|EXCEL(*.xlsx)|*.xlsx|Text File(*.txt)|*.txt|HTML File(*.htm)|*.htm|"
              "CSV File(*.csv)|*.csv|RTF File(*.rtf)|*.rtf|Image File(*.tif)|*.tif");
    EXPECT_TRUE(platform::FileExists(Path("out.xlsx")));
    EXPECT_FALSE(platform::FileExists(Path("out.pdf")));
    ASSERT_EQ(processes->started.size(), 1u);
    // After writing, the export starts the written file itself as the program.
    EXPECT_EQ(processes->started[0].program, Path("out.xlsx"));
    EXPECT_EQ(modal.size(), 1u); // the options dialog before the first spreadsheet export

    struct Case {
        const char* typed;
        int filterIndex;
        const char* written;
    };
    // A name without an extension gets the filter's one (a becomes a.pdf), a matching one is kept
    // (b.txt), and only the last extension is replaced (c.x.y becomes c.x.htm); index 0 falls back
    // to PDF.
    const Case cases[] = {
        {"a", 1, "a.pdf"}, {"b.txt", 3, "b.txt"}, {"c.x.y", 4, "c.x.htm"}, {"d", 5, "d.csv"},
        {"e", 6, "e.rtf"}, {"f", 7, "f.tif"},     {"g", 0, "g.pdf"}, // an index the dialog cannot give
    };
    for (const Case& c : cases) {
        dialogs->fileAnswers.push_back(platform::FileDialogResult{Path(c.typed), c.filterIndex});
        output::ClickReportButton(form.BMPButton3);
        EXPECT_TRUE(platform::FileExists(Path(c.written))) << c.written;
        // Each click starts one program, so back() is the one from this case.
        EXPECT_EQ(processes->started.back().program, Path(c.written));
    }
    EXPECT_EQ(modal.size(), 1u); // never for the other formats
}

TEST_F(PreviewTest, OptionsDialogUntilTheUserAsksNotToSeeItAgain)
{
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(report.get());
    // Each call queues one spreadsheet answer and clicks export, so it can add at most one options
    // dialog.
    auto exportXlsx = [&](const char* name) {
        dialogs->fileAnswers.push_back(platform::FileDialogResult{Path(name), 2});
        output::ClickReportButton(form.BMPButton3);
    };
    // Closed with the close box: nothing changes, the export goes on.
    onModal = [](QDialog& d) { d.reject(); };
    // Rejecting stores nothing, which is why the next spreadsheet export shows the dialog again.
    exportXlsx("one");
    EXPECT_EQ(modal.size(), 1u);
    EXPECT_TRUE(platform::FileExists(Path("one.xlsx")));
    // Confirmed with "下次不显示" ticked.
    onModal = [&](QDialog& d) {
        // In this test the only modal dialog a spreadsheet export runs is the options form, so the
        // cast holds.
        auto& config = static_cast<TExportConfigForm&>(d);
        // The box starts unticked because the rejected dialog stored nothing.
        EXPECT_FALSE(config.CheckBoxNex->isChecked());
        config.CheckBox1->setChecked(true);
        config.CheckBoxNex->setChecked(true);
        // The options form's confirm button stores the ticks into the run options.
        output::ClickReportButton(config.BMPButton3);
    };
    exportXlsx("two");
    EXPECT_EQ(modal.size(), 2u);
    // The choice reaches the static run options, which later exports and previews read.
    EXPECT_EQ(TTMVQPreviewForm_5::RunOptions()->GetInt("ExportNewSheet", 0), 1);
    // With the "do not show" choice stored, the third export runs without a dialog.
    exportXlsx("three");
    EXPECT_EQ(modal.size(), 2u);
    // Another preview of the same run shares the options.
    TTMVQPreviewForm_5 second(nullptr);
    second.BindReport(report.get());
    dialogs->fileAnswers.push_back(platform::FileDialogResult{Path("four"), 2});
    output::ClickReportButton(second.BMPButton3);
    EXPECT_EQ(modal.size(), 2u);
    // A new run reads "rpt.config" again: the dialog is back.
    TTMVQPreviewForm_5::ResetRunOptions();
    // With onModal cleared the dialog is only counted; the count of 3 shows that the fresh
    // options, read from a folder without rpt.config, let it appear again.
    onModal = nullptr;
    exportXlsx("five");
    EXPECT_EQ(modal.size(), 3u);
}

TEST_F(PreviewTest, ConfigFileCanSuppressTheDialogFromTheFirstExport)
{
    // The file is built by hand: a 4-byte pair count, then each text as a 4-byte length and its
    // bytes, in host byte order. Here the count is 1, the key length 12 for "NextTimeView" and the
    // value length 1 for "0".
    int32_t one = 1, len = 12, vlen = 1;
    std::string bytes(reinterpret_cast<char*>(&one), 4);
    bytes += std::string(reinterpret_cast<char*>(&len), 4) + "NextTimeView" + std::string(reinterpret_cast<char*>(&vlen), 4) + "0";
    WriteFile(Path("rpt.config"), bytes);
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(report.get());
    dialogs->fileAnswers.push_back(platform::FileDialogResult{Path("x"), 2});
    output::ClickReportButton(form.BMPButton3);
    // NextTimeView 0 in the file keeps the dialog away from the very first spreadsheet export, and
    // the file is still written.
    EXPECT_TRUE(modal.empty());
    EXPECT_TRUE(platform::FileExists(Path("x.xlsx")));
}

TEST_F(PreviewTest, CancelledOrFailedExportOpensNothing)
{
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(report.get());
    // nullopt is a cancelled file dialog: nothing is written, nothing starts and only that dialog
    // was shown.
    dialogs->fileAnswers.push_back(std::nullopt);
    output::ClickReportButton(form.BMPButton3);
    EXPECT_TRUE(processes->started.empty());
    EXPECT_EQ(dialogs->shown.size(), 1u);

    // A folder that does not exist makes the write fail: index 1 turns the name into out.pdf, no
    // program starts, and an error message box naming the full file becomes the third entry, after
    // both file dialogs.
    dialogs->fileAnswers.push_back(platform::FileDialogResult{Path("missing/folder/out"), 1});
    output::ClickReportButton(form.BMPButton3);
    EXPECT_TRUE(processes->started.empty());
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->shown[2].kind, platform::ShownMessage::Kind::MessageBox);
    EXPECT_EQ(dialogs->shown[2].caption, platform::CaptionError);
    EXPECT_NE(dialogs->shown[2].text.find("missing/folder/out.pdf"), std::string::npos);
}

TEST_F(PreviewTest, PreviewAppliesThePageSetupAndPrintsWhatPrints)
{
    auto* drawing = new CMVQReport;
    drawing->LoadFromFile(SourceFile("data/report/drawing.grf"));
    drawing->SubPrintFlag = false; // shown, not printed
    report->AddSubReport(drawing);
    // It stays -1 unless the preview actually runs modally, so a missing dialog fails the check
    // against 4.
    int pagesShown = -1;
    // Preview runs its form through the runner, so the test works the form here, before the runner
    // reads its result.
    onModal = [&](QDialog& d) {
        auto& form = static_cast<TTMVQPreviewForm_5&>(d);
        pagesShown = form.GRPrintViewer1->PageCount();
        // Print: the dialog is answered by printing into a PDF file.
        report::SetPrintDialogHooks({[&](QPrinter& printer, QWidget*) {
                                         printer.setOutputFormat(QPrinter::PdfFormat);
                                         printer.setOutputFileName(QString::fromStdString(Path("printed.pdf")));
                                         return true;
                                     },
                                     [](QPrinter&, QWidget*) { return false; }});
        output::ClickReportButton(form.BMPButton1);
        output::ClickReportButton(form.BMPButton2); // page setup cancelled: nothing changes
        // Cancelling page setup leaves the shown pages as they were.
        EXPECT_EQ(form.GRPrintViewer1->PageCount(), pagesShown);
    };
    // The hooks in force are kept and put back after Preview, so later tests do not inherit these.
    auto previous = report::SetPrintDialogHooks({});
    report->Preview();
    report::SetPrintDialogHooks(previous);
    ASSERT_EQ(modal.size(), 1u);
    // Without Landscape the templates keep their orientation: the drawing stays landscape.
    EXPECT_EQ(report->GridReport->Printer().orientation, 0);
    EXPECT_EQ(drawing->GridReport->Printer().orientation, 0);
    // 420 x 595 points is A5 portrait, 148 x 210 mm at 72 points to the inch.
    EXPECT_EQ(PdfPageSize(Path("printed.pdf"), 1), "420 x 595");
    // Four pages are shown against three printed: the three list pages plus the drawing, which
    // SubPrintFlag false keeps out of the print.
    EXPECT_EQ(pagesShown, 4);
    EXPECT_EQ(PdfPages(Path("printed.pdf")), 3);
}

TEST_F(PreviewTest, PageSetupChoiceRegeneratesThePages)
{
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(report.get());
    // The print hook refuses; the page-setup hook turns the printer to landscape and accepts.
    auto previous = report::SetPrintDialogHooks({[](QPrinter&, QWidget*) { return false; },
                                                 [](QPrinter& printer, QWidget*) {
                                                     printer.setPageOrientation(QPageLayout::Landscape);
                                                     return true;
                                                 }});
    // Landscape A5 is 148 mm tall: less 20 mm of margins and the 10 mm title, 118 mm holds 11 rows
    // of 10 mm, so 40 rows need ceil(40/11) = 4 pages.
    output::ClickReportButton(form.BMPButton2);
    report::SetPrintDialogHooks(previous);
    // The chosen orientation is stored on the report's printer.
    EXPECT_EQ(report->GridReport->Printer().orientation, 2);
    // The first regenerated page is 210 mm wide, the long side of A5, so the pages were laid out
    // again.
    EXPECT_DOUBLE_EQ(form.GRPrintViewer1->GetDocument().pages[0].width, 210);
    EXPECT_EQ(form.GRPrintViewer1->PageCount(), 4); // 11 rows to a landscape A5 page
}

TEST_F(PreviewTest, LanguageFilesFindTheWindowsTexts)
{
    TTMVQPreviewForm_5 form(nullptr);
    // ListKeys gives the key and text pairs a language file can translate for this form; each
    // expected pair has to be among them.
    std::vector<LgFormKey> keys = CLgForm::ListKeys(&form);
    for (const LgFormKey& expected : std::vector<LgFormKey>{{"TMVQPreviewForm_5_Caption", "报表预览"},
                                                            {"BMPButton1_Caption", "打印"},
                                                            {"BMPButton2_Caption", "配置"},
                                                            {"BMPButton3_Caption", "导出"},
                                                            {"BMPButton7_Caption", ">>|"}})
        EXPECT_NE(std::find(keys.begin(), keys.end(), expected), keys.end()) << expected.key;
}

TEST_F(PreviewTest, NorvoFoursEnglishFileTranslatesEveryWordOfTheWindow)
{
    TTMVQPreviewForm_5 form(nullptr);
    std::vector<std::string> untranslated;
    for (const std::string& key : testsupport::MissingFormKeys(&form, NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg")) {
        // The page buttons show arrows, the page edit and the counter numbers.
        const bool pageButton = key.rfind("BMPButton", 0) == 0 && key[9] >= '4' && key[9] <= '7';
        if (!pageButton && key.rfind("ControlEdit1", 0) != 0 && key.rfind("lab1", 0) != 0)
            untranslated.push_back(key);
    }
    EXPECT_TRUE(untranslated.empty()) << untranslated.front();
}

TEST_F(PreviewTest, ClassicLookHasNoPageCount)
{
    TTMVQPreviewForm_5::SetClassicLook(true);
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(report.get());
    // The classic look builds no counter label at all, neither as a member nor as a child, while
    // the page controls still work: jumping to the end writes 3.
    EXPECT_EQ(form.lab1, nullptr);
    EXPECT_EQ(form.findChild<QLabel*>("lab1"), nullptr);
    output::ClickReportButton(form.BMPButton7);
    EXPECT_EQ(form.ControlEdit1->text(), "3");
    for (const char* name : {"Panel1", "BMPButton1", "BMPButton2", "BMPButton3", "BMPButton4", "BMPButton5",
                             "ControlEdit1", "BMPButton6", "BMPButton7", "GRPrintViewer1"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
}

} // namespace
