// The report engine: template loading, parameters, layout into pages and the generated texts.
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportEngine.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// A grid of 10 mm rows on a page whose body holds the title and a few rows only.
const char* kListTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="List">
  <page paper="A5" left="10" top="10" right="10" bottom="10"/>
  <parameter name="Name" type="text"/>
  <parameter name="Flow" type="number" format="0.0"/>
  <parameter name="Count" type="integer"/>
  <parameter name="Show" type="text"/>
  <field name="A"/>
  <field name="B"/>
  <pageHeader height="10"><text x="0" y="0" w="100" h="8">Head ${Name}</text></pageHeader>
  <pageFooter height="10"><text x="0" y="0" w="100" h="8">P ${PageNumber}/${PageCount}</text></pageFooter>
  <reportHeader height="20">
    <text name="Caption" x="0" y="0" w="100" h="8">Flow ${Flow} Count ${Count} First ${field.A}</text>
    <text x="0" y="10" w="100" h="8" visibleIf="Show=yes">shown when yes</text>
    <picture name="Pic" x="100" y="0" w="20" h="10"/>
  </reportHeader>
  <grid titleHeight="10" rowHeight="10">
    <column field="A" title="ColA" width="40"/>
    <column field="B" title="ColB" width="40"/>
  </grid>
  <staticPage><text x="0" y="0" w="100" h="10">static page</text></staticPage>
</report>)";

// Each test gets a fresh temporary folder from this fixture; Template writes a template's XML into
// that folder and returns the path, so LoadFromFile always reads a real file.
class EngineTest : public ::testing::Test {
protected:
    // QTemporaryDir removes the folder and everything written into it when the fixture is
    // destroyed, so the tests can reuse names such as "t.grf".
    QTemporaryDir dir;
    std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    std::string Template(const std::string& xml, const std::string& name = "t.grf")
    {
        WriteFile(Path(name), xml);
        return Path(name);
    }
    // The callback added here runs when the report asks for data during Generate, and adds `rows`
    // records whose texts are "a0"/"b0", "a1"/"b1" and so on.
    void FillRows(Report& r, int rows)
    {
        // The callback captures `r` by reference, so the report must stay alive for as long as the
        // callback can be called. It captures `rows` by value, so a later FillRows call replaces
        // the callback rather than adding to it.
        r.onFetchRecord = [&r, rows] {
            for (int i = 0; i < rows; ++i) {
                r.BeginRecord();
                r.SetFieldText(r.FieldByName("A"), "a" + std::to_string(i));
                r.SetFieldText(r.FieldByName("B"), "b" + std::to_string(i));
                r.PostRecord();
            }
        };
    }
};

// Each bad template must fail to load, give an error that contains the expected reason, leave no
// parameters, and give a document with no pages. A failed load is expected to leave the report
// empty rather than half-built.
TEST_F(EngineTest, BrokenTemplatesLeaveAnEmptyReportWithAReason)
{
    struct Case {
        const char* name;
        std::string xml;
        const char* reason;
    };
    const Case cases[] = {
        {"not xml", "<report", "not a report template"},
        {"other root", "<page/>", "no <report>"},
        {"bad number", R"(<report><reportHeader><text x="1,5"/></reportHeader></report>)", "not a number"},
        {"unknown box", R"(<report><reportHeader><circle/></reportHeader></report>)", "unknown box"},
        {"unknown paper", R"(<report><page paper="A9"/></report>)", "unknown paper"},
        {"bad parameter type", R"(<report><parameter name="x" type="date"/></report>)", "unknown parameter type"},
        {"bad field type", R"(<report><field name="x" type="date"/></report>)", "unknown field type"},
        {"negative size", R"(<report><grid rowHeight="-1"/></report>)", "out of range"},
    };
    std::vector<std::string> traces;
    // The sink captures `traces` by reference, so it is cleared at the end of the test before that
    // vector goes out of scope.
    SetTraceSink([&](const std::string& line) { traces.push_back(line); });
    for (const Case& c : cases) {
        Report r;
        EXPECT_FALSE(r.LoadFromFile(Template(c.xml))) << c.name;
        EXPECT_NE(r.LoadError().find(c.reason), std::string::npos) << c.name << ": " << r.LoadError();
        EXPECT_TRUE(r.Parameters().empty()) << c.name;
        EXPECT_TRUE(r.Generate(OutputKind::Screen).pages.empty()) << c.name;
    }
    Report missing;
    EXPECT_FALSE(missing.LoadFromFile(Path("missing.grf")));
    SetTraceSink(nullptr);
    // Each failed load is expected to write exactly one trace line: 8 broken templates plus the
    // missing file makes 9.
    EXPECT_EQ(traces.size(), std::size(cases) + 1);
}

TEST_F(EngineTest, GridBreaksAcrossPagesWithItsTitleRepeated)
{
    Report r;
    ASSERT_TRUE(r.LoadFromFile(Template(kListTemplate))) << r.LoadError();
    // A5 portrait: 210 high; body from 20 to 190 = 170 mm: header 20, title 10, then 14 rows.
    FillRows(r, 31);
    Document doc = r.Generate(OutputKind::Screen);
    ASSERT_EQ(doc.pages.size(), 4u); // 14 + 16 + 1 rows, then the static page
    EXPECT_DOUBLE_EQ(doc.pages[0].width, 148);
    EXPECT_DOUBLE_EQ(doc.pages[0].height, 210);
    // Page 1 holds 14 rows. Pages after it have no report header, so their body is 170 - 10
    // (title) = 160 mm, which fits 16 rows. That leaves 31 - 14 - 16 = 1 row for page 3.
    int rowsOnPage[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        int titles = 0;
        for (const PageItem& item : doc.pages[p].items) {
            // Column A starts at the left margin, x = 10, and column B starts at x = 50. Checking
            // left < 11 therefore counts one cell per row.
            if (item.role == ItemRole::GridCell && item.rect.left() < 11)
                ++rowsOnPage[p];
            if (item.role == ItemRole::GridTitle) {
                ++titles;
                // The title is marked as repeated only on the pages after the first one it appears
                // on.
                EXPECT_EQ(item.repeated, p > 0);
            }
            // Nothing may reach past the bottom margin, 210 - 10 = 200 mm. The small tolerance
            // allows for floating-point rounding.
            EXPECT_LE(item.rect.bottom(), 210 - 10 + 1e-6);
        }
        // There are two title cells on each grid page, one for each column.
        EXPECT_EQ(titles, 2) << "page " << p;
    }
    EXPECT_EQ(rowsOnPage[0], 14);
    EXPECT_EQ(rowsOnPage[1], 16);
    EXPECT_EQ(rowsOnPage[2], 1);
    // Rows 0 to 13 fit on page 1, so page 2 holds rows 14 to 29, and "a29" is its last row.
    EXPECT_NE(doc.pages[1].Text().find("a29"), std::string::npos);
    // The page count includes the static page, so the grid pages already show "/4".
    EXPECT_NE(doc.pages[0].Text().find("P 1/4"), std::string::npos);
    EXPECT_NE(doc.pages[3].Text().find("static page"), std::string::npos);
    EXPECT_NE(doc.pages[3].Text().find("P 4/4"), std::string::npos);
}

TEST_F(EngineTest, ParametersConditionsAndFieldReferences)
{
    Report r;
    ASSERT_TRUE(r.LoadFromFile(Template(kListTemplate)));
    FillRows(r, 2);
    // A "$" that is not followed by "{" is printed as it stands (see ResolveText below).
    r.ParameterByName("Name")->SetAsString("Plant $1");
    r.ParameterByName("Flow")->SetAsFloat(12.25); // half away from zero
    r.ParameterByName("Count")->SetAsInteger(7);
    // An unknown name gives a null pointer, so callers must check the result before they use it.
    EXPECT_EQ(r.ParameterByName("Nope"), nullptr);
    std::string page = r.Generate(OutputKind::Screen).pages[0].Text();
    EXPECT_NE(page.find("Head Plant $1"), std::string::npos) << page;
    // With the format "0.0", 12.25 is shown as "12.3". The text "${field.A}" in the report header
    // takes its value from the first record, "a0".
    EXPECT_NE(page.find("Flow 12.3 Count 7 First a0"), std::string::npos) << page;
    // The box is visible only when Show is "yes". Show has not been set yet, so the box is left
    // out.
    EXPECT_EQ(page.find("shown when yes"), std::string::npos);
    r.ParameterByName("Show")->SetAsString("yes");
    // Generating again picks up the changed parameter, so the same Report can be generated many
    // times.
    EXPECT_NE(r.Generate(OutputKind::Screen).pages[0].Text().find("shown when yes"), std::string::npos);
    // A number set on an integer parameter is shown rounded; non-finite numbers show nothing.
    r.ParameterByName("Count")->SetAsFloat(2.5);
    // 2.5 rounds half away from zero to 3.
    EXPECT_EQ(r.ParameterByName("Count")->DisplayText(), "3");
    r.ParameterByName("Flow")->SetAsFloat(std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.ParameterByName("Flow")->DisplayText(), "");
}

TEST_F(EngineTest, ResolveTextEscapesAndUnknownNames)
{
    // The lookup turns "x" into "X" and every other name into "?". No case below gets a "?", so no
    // other text is treated as a name.
    auto lookup = [](const std::string& name) { return name == "x" ? std::string("X") : std::string("?"); };
    EXPECT_EQ(ResolveText("a ${x} b", lookup), "a X b");
    // "$$" stands for one "$". The "${x}" between the two pairs is still replaced, which gives "$
    // X$".
    EXPECT_EQ(ResolveText("$$ ${x}$$", lookup), "$ X$");
    // A "${" with no closing brace is left unchanged rather than cut off.
    EXPECT_EQ(ResolveText("${unterminated", lookup), "${unterminated");
    EXPECT_EQ(ResolveText("cost $5", lookup), "cost $5");
}

TEST_F(EngineTest, FieldValuesOutsideARecordOrFieldAreIgnored)
{
    Report r;
    ASSERT_TRUE(r.LoadFromFile(Template(kListTemplate)));
    std::vector<std::string> traces;
    SetTraceSink([&](const std::string& line) { traces.push_back(line); });
    // No record is open yet, so this value is dropped and a trace is written.
    r.SetFieldText(0, "no record");
    r.BeginRecord();
    // Indexes 5 and -1 are outside the template's two fields, so both values are dropped.
    r.SetFieldText(5, "no field");
    r.SetFieldText(-1, "no field");
    r.SetFieldText(1, "kept");
    r.PostRecord();
    SetTraceSink(nullptr);
    // Each of the three dropped values wrote one trace line.
    EXPECT_EQ(traces.size(), 3u);
    ASSERT_EQ(r.Records().size(), 1u);
    // A field that was never set in the record keeps an empty text.
    EXPECT_EQ(r.Records()[0], (std::vector<std::string>{"", "kept"}));
}

TEST_F(EngineTest, PictureIsDecodedWhenSetSoTheFileMayBeReused)
{
    Report r;
    ASSERT_TRUE(r.LoadFromFile(Template(kListTemplate)));
    const std::string scratch = Path("scratch.png");
    // The picture is decoded when LoadPicture is called. Writing blue into the same file
    // afterwards must not change what the report shows.
    WritePicture(scratch, Qt::red);
    ASSERT_TRUE(r.ControlByName("Pic")->LoadPicture(scratch));
    WritePicture(scratch, Qt::blue);
    // Caption is a text box, so loading a picture into it fails.
    EXPECT_FALSE(r.ControlByName("Caption")->LoadPicture(scratch)); // not a picture box
    // An unknown control name gives null.
    EXPECT_FALSE(r.ControlByName("Nope"));
    Document doc = r.Generate(OutputKind::Screen);
    QImage page = RenderPageImage(doc.pages[0], 96);
    // The box spans x 110..130 mm and y 20..30 mm; the 2:1 picture fills it.
    QColor centre = page.pixelColor(static_cast<int>(120 * 96 / 25.4), static_cast<int>(25 * 96 / 25.4));
    EXPECT_EQ(centre, QColor(Qt::red));
    // An unreadable file clears the picture rather than keeping a stale one.
    WriteFile(scratch, "not a picture");
    EXPECT_FALSE(r.ControlByName("Pic")->LoadPicture(scratch));
    EXPECT_EQ(r.ControlByName("Pic")->Picture(), nullptr);
}

TEST_F(EngineTest, SubReportsStartOnNewPagesWithTheirOwnPageSetup)
{
    Report parent, child;
    ASSERT_TRUE(parent.LoadFromFile(Template(kListTemplate, "parent.grf")));
    ASSERT_TRUE(child.LoadFromFile(SourceFile("data/report/drawing.grf"))) << child.LoadError();
    // The child template is expected to declare a Model parameter. The null check on
    // ParameterByName is skipped here, so a template without it would crash the test.
    child.ParameterByName("Model")->SetAsString("KT-400");
    FillRows(parent, 1);
    // The host holds a plain pointer to `child`, which must outlive every Generate call on the
    // parent.
    SubReportHost& host = parent.InsertSubReport();
    host.report = &child;
    Document doc = parent.Generate(OutputKind::Screen);
    // The parent has one grid page for its single row, then the static page, then the child's one
    // page, which is marked as part 1.
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(doc.pages[2].part, 1);
    EXPECT_DOUBLE_EQ(doc.pages[2].width, 297); // landscape A4
    EXPECT_DOUBLE_EQ(doc.pages[2].height, 210);
    EXPECT_NE(doc.pages[2].Text().find("Outline KT-400"), std::string::npos);
    // The printer's orientation overrides the template's.
    child.Printer().orientation = 1;
    // With orientation 1, the A4 page becomes 210 mm wide.
    EXPECT_DOUBLE_EQ(parent.Generate(OutputKind::Screen).pages[2].width, 210);
    // A sub-report that does not print is left out of printing only; the sheet switch decides
    // for spreadsheets.
    host.printable = false;
    host.sheetSwitch = false;
    EXPECT_EQ(parent.Generate(OutputKind::Screen).pages.size(), 3u);
    // A host with printable set to false is dropped only from Print output. Screen output still
    // has all 3 pages.
    EXPECT_EQ(parent.Generate(OutputKind::Print).pages.size(), 2u);
    EXPECT_EQ(parent.Generate(OutputKind::Spreadsheet).pages.size(), 2u);
    host.sheetSwitch = true;
    // For spreadsheets only the sheet switch decides, so turning it on brings the sub-report back.
    EXPECT_EQ(parent.Generate(OutputKind::Spreadsheet).pages.size(), 3u);
}

TEST_F(EngineTest, AContainerWithoutContentHasNoPagesOfItsOwn)
{
    Report container, child;
    ASSERT_TRUE(container.LoadFromFile(Template("<report title=\"c\"/>", "c.grf")));
    ASSERT_TRUE(child.LoadFromFile(Template(kListTemplate)));
    // The container itself has nothing to lay out, so every page comes from the child. Each
    // Generate must still report the container as part 0.
    container.InsertSubReport().report = &child;
    Document doc = container.Generate(OutputKind::Screen);
    // No records are fetched, so the child gives one page with the header and the grid title, then
    // its static page.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].part, 1);
    ASSERT_EQ(doc.parts.size(), 2u);
    EXPECT_EQ(doc.parts[1].title, "List");
}

TEST_F(EngineTest, LongCellTextGrowsItsRow)
{
    Report r;
    ASSERT_TRUE(r.LoadFromFile(Template(kListTemplate)));
    r.onFetchRecord = [&r] {
        r.BeginRecord();
        // The replace overwrites all 200 characters. The text becomes four 40-letter words joined
        // by single spaces, 163 characters in all, which cannot fit on one line of a 40 mm column.
        r.SetFieldText(0, std::string(200, 'x').replace(0, 200, std::string(40, 'w') + " " + std::string(40, 'w') + " " +
                                                                      std::string(40, 'w') + " " + std::string(40, 'w')));
        r.PostRecord();
    };
    Document doc = r.Generate(OutputKind::Screen);
    double height = 0;
    // This keeps the height of the last grid cell in item order. That height must be larger than
    // the 10 mm row height.
    for (const PageItem& item : doc.pages[0].items)
        if (item.role == ItemRole::GridCell)
            height = item.rect.height();
    EXPECT_GT(height, 10.0);
}

TEST_F(EngineTest, ControlSizeInScreenPixels)
{
    // 25.4 mm is one inch, which is 96 pixels at 96 dpi.
    EXPECT_EQ(Report::UnitToPixels(25.4), 96);
    EXPECT_EQ(Report::UnitToPixels(0), 0);
}

TEST_F(EngineTest, BoxesShowingOneNumberAreMarkedAsNumbers)
{
    const std::string xml = R"(<report>
  <parameter name="Flow" type="number" format="0.0"/>
  <parameter name="Count" type="integer"/>
  <parameter name="Name" type="text"/>
  <field name="N" type="number"/>
  <field name="T"/>
  <reportHeader height="60">
    <text x="0" y="0" w="50" h="5">${Flow}</text>
    <text x="0" y="6" w="50" h="5">${Count}</text>
    <text x="0" y="12" w="50" h="5">${Name}</text>
    <text x="0" y="18" w="50" h="5">Flow ${Flow}</text>
    <text x="0" y="24" w="50" h="5">${Flow}${Count}</text>
    <text x="0" y="30" w="50" h="5">${field.N}</text>
    <text x="0" y="36" w="50" h="5">${field.T}</text>
    <text x="0" y="42" w="50" h="5">${Missing}</text>
  </reportHeader>
  <grid><column field="N" width="20"/><column field="T" width="20"/></grid>
</report>)";
    Report r;
    ASSERT_TRUE(r.LoadFromFile(Template(xml)));
    r.ParameterByName("Flow")->SetAsFloat(12.34);
    r.onFetchRecord = [&r] {
        r.BeginRecord();
        r.SetFieldText(r.FieldByName("N"), "5.5");
        r.SetFieldText(r.FieldByName("T"), "7");
        r.PostRecord();
    };
    // Export output is used here. This test checks the number flag that export output gives each
    // item.
    const Document doc = r.Generate(OutputKind::Export);
    ASSERT_EQ(doc.pages.size(), 1u);
    std::vector<std::pair<std::string, bool>> marks;
    for (const PageItem& item : doc.pages[0].items)
        marks.emplace_back(item.text, item.number);
    // The eight header boxes come first, in template order. A box is marked only when its whole
    // text is one reference to a number or integer value, and an unset Count is still marked. The
    // two grid titles follow; they show the field names because no title is given. Then comes the
    // one row of cells. "7" stays unmarked because its field is a text field.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"12.3", true}, {"", true},    {"", false},     {"Flow 12.3", false}, {"12.3", false},
        {"5.5", true},  {"7", false},  {"", false},     {"N", false},         {"T", false},
        {"5.5", true},  {"7", false},
    };
    EXPECT_EQ(marks, expected);
}

} // namespace

