// The report object: rows and cells, the record hand-over, formatted cells, sub-reports and the
// switches that page setup and export set on them.
#include "output/report/MVQReport.h"
#include "output/report/MVQReportConfig.h"
#include "platform/report/ReportEngine.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Three typed parameters, three fields in a grid, a header with a text box showing the parameters
// and a picture box; the tests rely on its title, the field order A, B, C and the control names
// Head and Chart.
const char* kTemplate = R"(<report title="Sheet">
  <parameter name="Name"/>
  <parameter name="Flow" type="number" format="0.0"/>
  <parameter name="Poles" type="integer"/>
  <field name="A"/><field name="B"/><field name="C"/>
  <reportHeader height="10">
    <text name="Head" x="0" y="0" w="60" h="8">${Name} ${Flow} ${Poles}</text>
    <picture name="Chart" x="60" y="0" w="50.8" h="25.4"/>
  </reportHeader>
  <grid><column field="A" width="30"/><column field="B" width="30"/><column field="C" width="30"/></grid>
</report>)";

// Each test gets its own temporary folder for templates and outputs, and every trace line the
// report code emits is gathered in traces, so tests can count warnings.
class ReportObjectTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<std::string> traces;
    void SetUp() override
    {
        // The lambda captures this, so TearDown removes the sink before the fixture is gone.
        report::SetTraceSink([this](const std::string& line) { traces.push_back(line); });
    }
    void TearDown() override { report::SetTraceSink(nullptr); }
    std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    // Defaults to kTemplate under t.grf, so repeated calls in one test reuse one file.
    std::string Template(const std::string& xml = kTemplate, const std::string& name = "t.grf")
    {
        WriteFile(Path(name), xml);
        return Path(name);
    }
    // Copies the values of every record in order, so a whole table compares in one EXPECT_EQ.
    static std::vector<std::vector<std::string>> Rows(CMVQReport& r)
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < r.Records.Count(); ++i)
            rows.push_back(r.Records.Get(i)->Values);
        return rows;
    }
};

// A row number the report has not yet seen appends exactly one record, however far it jumps: rows
// 0, 1 and 2 make three records, and row 5 on an empty report makes one, not six.
TEST_F(ReportObjectTest, CellFillingAppendsOneRowWhateverTheRowNumber)
{
    CMVQReport r;
    r.AddField("A");
    r.AddField("B");
    r.SetCellText(0, 0, "a0");
    r.SetCellText(1, 1, "b1");
    r.SetCellInt(2, 0, -42);
    // Each new record holds one empty value per field declared so far, so unset cells read as
    // empty and -42 is stored as its decimal text.
    EXPECT_EQ(Rows(r), (std::vector<std::vector<std::string>>{{"a0", ""}, {"", "b1"}, {"-42", ""}}));

    CMVQReport jump;
    jump.AddField("A");
    jump.SetCellText(5, 0, "x");
    EXPECT_EQ(Rows(jump), (std::vector<std::vector<std::string>>{{"x"}}));
}

// A record's width is fixed when it is made, so a field added later has no slot in earlier
// records.
TEST_F(ReportObjectTest, CellsOutsideTheFieldsOfTheirRowAreIgnored)
{
    CMVQReport r;
    r.AddField("A");
    r.SetCellText(0, 0, "a0");
    r.AddField("B");            // declared after row 0 was made
    r.SetCellText(0, 1, "late"); // row 0 has no value for it
    r.SetCellText(1, 1, "b1");
    r.SetCellText(1, 7, "far");
    r.SetCellText(1, -1, "negative");
    EXPECT_EQ(Rows(r), (std::vector<std::vector<std::string>>{{"a0"}, {"", "b1"}}));
    // One trace each for the late column in row 0, column 7 and column -1; the writes that land
    // trace nothing.
    EXPECT_EQ(traces.size(), 3u);
}

// Cells are addressed in declaration order, but the engine gets rows in the template's field order
// A, B, C.
TEST_F(ReportObjectTest, RecordsHandedToTheEngineFollowTheDeclaredFields)
{
    CMVQReport r;
    r.LoadFromFile(Template());
    EXPECT_EQ(r.Title, "Sheet");
    r.AddField("C");
    r.AddField("Missing"); // the template lacks it: skipped with a trace
    r.AddField("A");
    r.AddField("A"); // declared twice: the later column wins
    r.SetCellText(0, 0, "c0");
    r.SetCellText(0, 1, "m0");
    r.SetCellText(0, 2, "first");
    r.SetCellText(0, 3, "second");
    r.SetCellText(1, 0, "c1");
    // Clearing leaves only what Generate traces, so the Missing line shows the check against the
    // template happens while generating.
    traces.clear();
    r.GridReport->Generate(report::OutputKind::Screen);
    // Row 0 takes A from column 3, leaves B empty as it was never declared, and takes C from
    // column 0; row 1 only set C.
    EXPECT_EQ(r.GridReport->Records(),
              (std::vector<std::vector<std::string>>{{"second", "", "c0"}, {"", "", "c1"}}));
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces.front(), "Sheet Begin");
    EXPECT_NE(traces[1].find("Missing"), std::string::npos);
    EXPECT_EQ(traces.back(), "Sheet End");

    // Fields declared but no cell ever set hand the engine no rows.
    CMVQReport empty;
    empty.LoadFromFile(Template());
    empty.AddField("A");
    empty.GridReport->Generate(report::OutputKind::Screen);
    EXPECT_TRUE(empty.GridReport->Records().empty());
}

TEST_F(ReportObjectTest, ParametersPicturesAndControlSizes)
{
    CMVQReport r;
    r.LoadFromFile(Template());
    r.SetParameter("Name", "Fan");
    r.SetParameterFloat("Flow", 1499.95);
    r.SetParameterValue("Poles", 4);
    r.SetParameter("Unknown", "x"); // nothing happens in the template
    // SetParameterFloat keeps six decimals of text and SetParameterValue keeps none, yet the
    // engine prints 4 from the value.
    EXPECT_EQ(r.ParameterTexts.Get("Flow"), "1499.950000");
    EXPECT_EQ(r.ParameterTexts.Get("Poles"), "");
    EXPECT_EQ(r.GridReport->ParameterByName("Name")->DisplayText(), "Fan");
    // 1499.95 with format 0.0 prints as 1500.0, and the grid's header line follows the report
    // header on the first page.
    EXPECT_EQ(r.GridReport->Generate(report::OutputKind::Screen).pages[0].Text(), "Fan 1500.0 4\nA B C");

    // Sizes come in pixels: 50.8 by 25.4 give 192 by 96, the same 96 pixels per 25.4 units on both
    // sides; an unknown name leaves the outputs as they were.
    int w = -1, h = -1;
    EXPECT_TRUE(r.GetControlSize("Chart", w, h));
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 96);
    w = h = -1;
    EXPECT_FALSE(r.GetControlSize("Nope", w, h));
    EXPECT_EQ(w, -1);

    WritePicture(Path("p.png"), Qt::green);
    r.LoadPicture("Chart", Path("p.png"));
    r.LoadPicture("Head", Path("p.png")); // not a picture box: ignored
    r.LoadPicture("Nope", Path("p.png"));
    ASSERT_TRUE(r.GridReport->ControlByName("Chart")->Picture());
    // Reading a pixel back proves the file's image was stored, not just that some picture exists.
    EXPECT_EQ(r.GridReport->ControlByName("Chart")->Picture()->Pixels(1).pixelColor(0, 0), QColor(Qt::green));
}

// One float or integer conversion, with literal text and %% around it, is applied to the value;
// any other format gives the value's general text, and NaN gives an empty cell.
TEST_F(ReportObjectTest, FormattedCellsNeverPassTheCallersTextToPrintf)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // %d rounds 3.6 up to 4 instead of cutting it to 3, and %lf acts as %f.
    const Case cases[] = {
        {"%.1f", 12.25, "12.2"}, // printf's rounding, as the original's printf
        {"%6.2f kW", 3.14159, "  3.14 kW"},
        {"%d", 3.6, "4"},
        {"%lf", 2.5, "2.500000"},
        {"100%% %.0f", 99.0, "100% 99"},
        {"%s", 1.5, "1.5"},          // not a number conversion: the value's general text
        {"%n", 1.5, "1.5"},
        {"%.1f %.1f", 1.5, "1.5"},  // two conversions
        {"no conversion", 2.0, "2"},
        {"%999.999f", 1.0, "1"},     // absurd width and precision
        {"%.2f", std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const Case& c : cases) {
        CMVQReport r;
        r.AddField("A");
        r.SetCellFormat(0, 0, c.value, c.format);
        EXPECT_EQ(r.Records.Get(0)->Values[0], c.expected) << c.format;
    }
    // Text around the conversion has no length limit: 1000 characters before %.1f survive whole.
    std::string longText(1000, 'x');
    CMVQReport r;
    r.AddField("A");
    r.SetCellFormat(0, 0, 1.0, longText + "%.1f");
    EXPECT_EQ(r.Records.Get(0)->Values[0], longText + "1.0");
}

// AddSubReport ignores null, a report that is already a child, the report itself and any ancestor,
// so the tree has no cycle and each child one owner.
TEST_F(ReportObjectTest, ParentOwnsItsSubReportsAndRefusesCycles)
{
    auto* parent = new CMVQReport;
    auto* child = new CMVQReport;
    auto* grandchild = new CMVQReport;
    parent->AddSubReport(nullptr);
    parent->AddSubReport(child);
    child->AddSubReport(grandchild);
    parent->AddSubReport(child);      // already a child
    grandchild->AddSubReport(parent); // an ancestor
    parent->AddSubReport(parent);
    EXPECT_EQ(parent->SubReports.Count(), 1);
    EXPECT_EQ(child->SubReports.Count(), 1);
    EXPECT_EQ(grandchild->SubReports.Count(), 0);
    EXPECT_EQ(parent->GridReport->SubReports().size(), 1u);
    // The child's host control points at the child's engine report and starts with printing and a
    // new sheet both off.
    ASSERT_NE(child->HostControl, nullptr);
    EXPECT_EQ(child->HostControl->report, child->GridReport.get());
    EXPECT_FALSE(child->HostControl->printable);
    EXPECT_FALSE(child->HostControl->newSheet);
    // A child deleted on its own leaves the parent without a dangling sub-report.
    delete grandchild;
    EXPECT_EQ(child->SubReports.Count(), 0);
    // The host stays in the engine's list with its report cleared, and generating afterwards shows
    // such an empty host is tolerated.
    EXPECT_EQ(child->GridReport->SubReports()[0]->report, nullptr);
    child->GridReport->Generate(report::OutputKind::Screen);
    delete parent; // frees child too (the sanitizer build checks for leaks)
}

// ApplyPageSetup pushes each report's Landscape and SubPrintFlag into its printer and host down
// the tree; export mode turns printing of sub-reports off and takes the sheet switch from
// SubSheetFlag.
TEST_F(ReportObjectTest, PageSetupAndExportModeSetTheSubReportSwitches)
{
    CMVQReport parent;
    auto* child = new CMVQReport;
    auto* grandchild = new CMVQReport;
    parent.AddSubReport(child);
    child->AddSubReport(grandchild);
    child->SubPrintFlag = false;
    child->Landscape = true;
    grandchild->SubSheetFlag = false;

    parent.ApplyPageSetup();
    EXPECT_EQ(parent.GridReport->Printer().orientation, 0); // the template's
    // The child's Landscape reaches only its own printer.
    EXPECT_EQ(child->GridReport->Printer().orientation, 2);
    EXPECT_FALSE(child->HostControl->printable);
    EXPECT_TRUE(grandchild->HostControl->printable);

    parent.SetExportMode(true);
    EXPECT_FALSE(child->HostControl->printable);
    EXPECT_TRUE(child->HostControl->sheetSwitch);
    EXPECT_FALSE(grandchild->HostControl->printable);
    EXPECT_FALSE(grandchild->HostControl->sheetSwitch);

    // Leaving export mode turns printing back on even for the child whose SubPrintFlag is false.
    parent.SetExportMode(false);
    EXPECT_TRUE(child->HostControl->printable);
    EXPECT_TRUE(grandchild->HostControl->sheetSwitch);
}

// Export fails for a folder that does not exist and for an unknown kind, and the child's host is
// printable after each call, failed or not.
TEST_F(ReportObjectTest, ExportReportsFailureAndRestoresThePrintSwitches)
{
    CMVQReport parent;
    parent.LoadFromFile(Template());
    auto* child = new CMVQReport;
    child->LoadFromFile(Template());
    parent.AddSubReport(child);
    EXPECT_FALSE(parent.Export(Path("no/such/folder/out.pdf"), EXPORT_PDF, nullptr));
    EXPECT_FALSE(parent.Export(Path("out.bin"), 9, nullptr));
    EXPECT_TRUE(child->HostControl->printable);
    EXPECT_TRUE(parent.Export(Path("out.xlsx"), EXPORT_XLS, nullptr));
    EXPECT_TRUE(child->HostControl->printable);
    EXPECT_FALSE(child->HostControl->newSheet); // no options: no sheet of its own
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // t.grf and out.xlsx, no leftovers
}

// Only the first template that loads sets Title; later loads still set TemplatePath, and an
// unreadable file leaves Title empty.
TEST_F(ReportObjectTest, TitleComesFromTheFirstTemplate)
{
    CMVQReport r;
    r.LoadFromFile(Template());
    r.LoadFromFile(Template("<report title=\"Other\"/>", "other.grf"));
    EXPECT_EQ(r.Title, "Sheet");
    EXPECT_EQ(r.TemplatePath, Path("other.grf"));
    CMVQReport missing;
    missing.LoadFromFile(Path("missing.grf"));
    EXPECT_EQ(missing.Title, "");
}

} // namespace
