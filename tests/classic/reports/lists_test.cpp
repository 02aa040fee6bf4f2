// Norvo's equipment list and fittings list: written as one workbook named ".xlsx", read back cell
// by cell, and opened with the desktop's opener.
#include "classic/app/GlobalData.h"
#include "classic/catalogue/CatalogueRecord.h"
#include "classic/selection/ClassicKernel.h"
#include "platform/base/Numbers.h"
#include "tests/classic/reports/SheetsFixture.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/report/WorkbookTexts.h"

#include <gmock/gmock.h>


using namespace sheets_test;
using classic::COutputReport;
using classic::CPartUnit;
using reporttest::ListRow;
using reporttest::ReadWorkbook;
using reporttest::SheetTexts;

namespace {

// Fixture helpers for the tests below: export through the report class, read the workbook back as
// texts and cell kinds, and check which documents the fixture recorded as started.
class ProjectLists : public SheetsTest {
protected:
    // Exports the project's lists to the name and answers the workbook's first sheet.
    SheetTexts Export(const std::string& name)
    {
        // The export is given the name as chosen, while the file actually written is found through
        // WorkbookPath, which turns "typed.xls" into "typed.xlsx", for example.
        COutputReport().ExportProjectListToExcel(folder.File(name));
        const std::string path = COutputReport::WorkbookPath(folder.File(name));
        // EXPECT is used rather than ASSERT because this helper returns a value, and an ASSERT
        // could not return from it; after a failure an empty sheet comes back, so the caller's
        // row-count checks fail instead of indexing into an empty vector.
        EXPECT_TRUE(platform::FileExists(path)) << path;
        std::vector<SheetTexts> sheets = ReadWorkbook(path, 120, 60);
        EXPECT_EQ(sheets.size(), 1u);
        return sheets.empty() ? SheetTexts{} : sheets[0];
    }
    // The equipment rows are the rows under the first title row that holds 序号.
    static std::vector<ListRow> EquipmentRows(const SheetTexts& sheet) { return sheet.ListRows("序号"); }
    static std::vector<reporttest::CellKinds> EquipmentKinds(const SheetTexts& sheet) { return sheet.ListKinds("序号"); }
    static std::vector<ListRow> FittingsRows(const SheetTexts& sheet)
    {
        // RowOf answers cells.size() when no row holds 附件, and then there are no fittings rows.
        // Otherwise the search for 序号 starts at that title row, so the equipment list's own 序号
        // header is skipped.
        const std::size_t titles = sheet.RowOf("附件");
        return titles == sheet.cells.size() ? std::vector<ListRow>{} : sheet.ListRows("序号", titles);
    }
    // The fan's own weight as its presenter gives it in the row.
    static double FanWeight(FanSelItem& item)
    {
        classic::EquipmentRow cells;
        // The expected weight comes from the presenter's own row rather than a fixed number; the
        // list's 重量 column is this weight plus the weights of the accessories.
        classic::GetSelectCal(&item)->FillEquipmentRow(cells);
        return platform::CAtof(cells[24]);
    }
    static std::string OutlineSize(FanSelItem& item)
    {
        const auto& v = item.GetSelectedResult()->values;
        // Three result values printed without decimals and joined by '*', the form the 外形尺寸 column
        // must match.
        return platform::Sprintf("%.0f*%.0f*%.0f", v[90], v[91], v[92]);
    }
    std::vector<std::string> Opened()
    {
        std::vector<std::string> documents;
        // Only requests of document kind are counted, so the list holds the documents opened for
        // viewing, in the order they were started.
        for (const platform::StartRequest& request : processes->started)
            if (request.kind == platform::StartRequest::Kind::Document)
                documents.push_back(request.program);
        return documents;
    }
};

// A belt-driven item with total pressure and two accessories, an axial item with static pressure
// and one, and an item without a selection: every column of both lists read back.
TEST_F(ProjectLists, TheEquipmentAndFittingsListsReadBackCellByCell)
{
    // Index 7 must come back in the 序号 column, so the list shows Index and not the row's position.
    FanSelItem& belt = AddSelectedItem(Duties[0], "AHU-1");
    belt.Index = 7;
    belt.Remark = "屋面";
    belt.Count = 2;
    belt.Parts.Clear(); // the accessories the commit chose give way to these
    // The weights in the trailing comments, 29.5 for the motor and 2 x 2 for the guards, are what
    // the 重量 check below adds to the fan's own weight.
    belt.Parts.Add(new CPartUnit{"VORK", "电机", "YE3-90L-2", 1});   // 29.5 kg
    belt.Parts.Add(new CPartUnit{"通用", "防护网", "FHW", 2});        // 2 x 2 kg
    FanSelItem& axial = AddSelectedItem(Duties[2], "EF-2");
    // PressureType 1 puts Pressure under 静压 and leaves 全压 empty; 212.346 checks rounding to two
    // decimals, giving 212.35.
    axial.PressureType = 1;
    axial.Pressure = 212.346;
    axial.Flow = 10000.126;
    axial.Parts.Clear();
    axial.Parts.Add(new CPartUnit{"静音", "消声器", "XSQ-400", 1});   // 32 kg, the axial fans' group
    // This item has no selection, so its row keeps the duty's flow and pressure but has an empty
    // model and size and a weight of 0.
    FanSelItem& plain = AddItem(Duties[1], "SF-3");

    const SheetTexts sheet = Export("project list");
    for (const char* header : {"Harbour Tower", "岚朔置业", "Lin Qiao", "0571-555", "0571-556", "Wen", "二期",
                               "2024-03-15 18:00:00"})
        EXPECT_TRUE(sheet.Holds(header)) << header;

    const std::vector<ListRow> rows = EquipmentRows(sheet);
    // Rows follow the order the items were added, not their 序号: 7 comes before 2.
    ASSERT_EQ(rows.size(), 3u);
    const ListRow& b = rows[0];
    EXPECT_EQ(b.at("序号"), "7");
    EXPECT_EQ(b.at("设备编号"), "AHU-1");
    EXPECT_EQ(b.at("风量"), "6000"); // the number; its cell shows two decimals
    EXPECT_EQ(b.at("全压"), "800");
    EXPECT_EQ(b.at("静压"), "");
    EXPECT_EQ(b.at("风机型号"), ModelOf(belt));
    EXPECT_EQ(b.at("电机"), "2.2/2"); // the motor accessory's description
    EXPECT_EQ(b.at("LpA"), "");
    EXPECT_FALSE(b.at("LwA").empty());
    // For example, the belt item's weight is FanWeight + 29.5 + 4, formatted with the "0.00"
    // pattern.
    EXPECT_EQ(b.at("重量"), FormatValueUnit("0.00", FanWeight(belt) + 29.5 + 4, {}));
    EXPECT_EQ(b.at("数量"), "2");
    EXPECT_EQ(b.at("备注"), "屋面");
    EXPECT_EQ(b.at("外形尺寸"), OutlineSize(belt));
    EXPECT_EQ(b.at("品牌"), "Kestrane");

    const ListRow& a = rows[1];
    EXPECT_EQ(a.at("序号"), "2");
    EXPECT_EQ(a.at("风量"), "10000.13"); // the flow as typed, two decimals
    EXPECT_EQ(a.at("静压"), "212.35");
    EXPECT_EQ(a.at("全压"), "");
    EXPECT_EQ(a.at("风机型号"), ModelOf(axial));
    EXPECT_EQ(a.at("LpA"), "");
    EXPECT_EQ(a.at("重量"), FormatValueUnit("0.00", FanWeight(axial) + 32, {}));
    EXPECT_EQ(a.at("外形尺寸"), OutlineSize(axial));

    const ListRow& p = rows[2];
    EXPECT_EQ(p.at("设备编号"), "SF-3");
    EXPECT_EQ(p.at("风量"), "3000");
    EXPECT_EQ(p.at("全压"), "300");
    EXPECT_EQ(p.at("风机型号"), "");
    // With no selection there is no weight to sum, so the cell reads 0; the kinds table below
    // still expects a number cell.
    EXPECT_EQ(p.at("重量"), "0");
    EXPECT_EQ(p.at("外形尺寸"), ""); // no candidate, no size
    EXPECT_EQ(p.at("品牌"), "Kestrane");
    (void)plain;

    // Numbers are number cells; the texts, and what the list leaves empty, are not.
    const std::vector<reporttest::CellKinds> kinds = EquipmentKinds(sheet);
    // There is one kind map per equipment row, in the same order as the rows checked above.
    ASSERT_EQ(kinds.size(), 3u);
    using platform::spreadsheet::CellKind;
    // The expected cell kind of each column for the belt, axial and unselected rows; columns not
    // listed here are not checked.
    const struct {
        const char* title;
        CellKind belt, axial, unselected;
    } columns[] = {
        {"序号", CellKind::Number, CellKind::Number, CellKind::Number},
        {"设备编号", CellKind::Text, CellKind::Text, CellKind::Text},
        {"风量", CellKind::Number, CellKind::Number, CellKind::Number},
        {"静压", CellKind::Empty, CellKind::Number, CellKind::Empty},
        {"全压", CellKind::Number, CellKind::Empty, CellKind::Number},
        {"风机型号", CellKind::Text, CellKind::Text, CellKind::Empty},
        {"电机", CellKind::Text, CellKind::Empty, CellKind::Empty}, // the motor among the accessories
        {"用途", CellKind::Empty, CellKind::Empty, CellKind::Empty},
        {"电源", CellKind::Text, CellKind::Text, CellKind::Empty},
        {"转速", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"效率", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"轴功率", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"LpA", CellKind::Empty, CellKind::Empty, CellKind::Empty},
        {"LwA", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"63", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"8k", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"出口风速", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"重量", CellKind::Number, CellKind::Number, CellKind::Number},
        {"数量", CellKind::Number, CellKind::Number, CellKind::Number},
        {"备注", CellKind::Text, CellKind::Empty, CellKind::Empty},
        {"外形尺寸", CellKind::Text, CellKind::Text, CellKind::Empty},
        {"品牌", CellKind::Text, CellKind::Text, CellKind::Text},
    };
    // Streaming the title into each check makes a failure name its column.
    for (const auto& c : columns) {
        EXPECT_EQ(kinds[0].at(c.title), c.belt) << c.title;
        EXPECT_EQ(kinds[1].at(c.title), c.axial) << c.title;
        EXPECT_EQ(kinds[2].at(c.title), c.unselected) << c.title;
    }

    const std::vector<ListRow> fittings = FittingsRows(sheet);
    // Three fittings rows: one per accessory, in item order and then in the order added. The guard
    // with quantity 2 is still a single row, and the unselected item gives none.
    ASSERT_EQ(fittings.size(), 3u);
    // Each fittings row repeats its owner's 序号, number, model and remark; the axial item has no
    // remark, so that cell is empty.
    const std::vector<std::vector<std::string>> expected = {
        {"7", "AHU-1", ModelOf(belt), "电机", "VORK", "YE3-90L-2", "1", "屋面"},
        {"7", "AHU-1", ModelOf(belt), "防护网", "通用", "FHW", "2", "屋面"},
        {"2", "EF-2", ModelOf(axial), "消声器", "静音", "XSQ-400", "1", ""},
    };
    // These titles follow the order of each inner vector, so expected[r][c] is read under
    // titles[c].
    const char* titles[] = {"序号", "设备编号", "风机型号", "附件", "品牌", "规格", "数量", "备注"};
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(fittings[r].at(titles[c]), expected[r][c]) << r << " " << titles[c];
    // The fittings rows' cell kinds are found from the same 附件 title row that FittingsRows uses.
    const std::size_t fittingsTitles = sheet.RowOf("附件");
    for (const reporttest::CellKinds& row : sheet.ListKinds("序号", fittingsTitles)) {
        EXPECT_EQ(row.at("序号"), CellKind::Number);
        EXPECT_EQ(row.at("数量"), CellKind::Number);
        EXPECT_EQ(row.at("规格"), CellKind::Text);
    }

    // Exactly one document is opened, the workbook with .xlsx added to the chosen name; no dialog
    // means no error path was taken.
    EXPECT_EQ(Opened(), std::vector<std::string>{folder.File("project list.xlsx")});
    EXPECT_TRUE(dialogs->shown.empty());
}

// With the client level that hides accessories the workbook has no fittings list; items without
// accessories give a fittings list without rows.
TEST_F(ProjectLists, TheFittingsListFollowsTheClientLevelAndTheChosenAccessories)
{
    // One item serves every case: each case resets the client level and the item's parts, then
    // exports to its own name.
    FanSelItem& belt = AddSelectedItem(Duties[0], "AHU-1");
    const struct {
        const char* client;
        bool accessories;
        bool listShown;
        std::size_t rows;
    } cases[] = {{"0", true, true, 1}, {"0", false, true, 0}, {"1", true, false, 0}, {"2", true, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + (c.accessories ? " with" : " without"));
        // The settings file is rewritten before each export, so the level applies to that case's
        // export.
        folder.Settings(std::string("[base]\r\nclient=") + c.client + "\r\n");
        belt.Parts.Clear();
        if (c.accessories)
            belt.Parts.Add(new CPartUnit{"通用", "防护网", "FHW", 1});
        // Each case gets a distinct name such as "level0a", so no case reads another case's
        // workbook.
        const SheetTexts sheet = Export(std::string("level") + c.client + (c.accessories ? "a" : "b"));
        EXPECT_EQ(EquipmentRows(sheet).size(), 1u);
        EXPECT_EQ(sheet.Holds("附件"), c.listShown);
        EXPECT_EQ(FittingsRows(sheet).size(), c.rows);
    }
}

// Read by Python's workbook library, as the user's scripts and spreadsheet programs read it: the
// numbers are number cells that show the decimals the list gives them.
TEST_F(ProjectLists, NumberCellsShowTheListsDecimals)
{
    // An empty answer means no usable interpreter, and the test is skipped rather than failed.
    const QString python = reporttest::PythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl (Debian: python3-openpyxl) is not installed";
    FanSelItem& belt = AddSelectedItem(Duties[0], "AHU-1");
    belt.Parts.Clear();
    FanSelItem& axial = AddSelectedItem(Duties[2], "EF-2");
    axial.PressureType = 1;
    axial.Pressure = 212.346;
    axial.Flow = 10000.1;
    axial.Parts.Clear();
    axial.Parts.Add(new CPartUnit{"静音", "消声器", "XSQ-400", 1}); // 32 kg
    Export("decimals");
    // The script finds the first row whose values include 序号 and maps each title to its column.
    // For each following row whose 序号 cell is a non-empty number, it prints the type, number
    // format and three-decimal value of each requested column, or "empty".
    const char* script = R"(
import sys, openpyxl
rows = list(openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows())
for at, row in enumerate(rows):
    titles = [c.value for c in row]
    if "序号" in titles:
        break
column = {t: j for j, t in enumerate(titles) if t}
def shown(cell):
    return "empty" if cell.value is None else "%s|%s|%.3f" % (cell.data_type, cell.number_format, cell.value)
for row in rows[at + 1:]:
    if row[column["序号"]].data_type != "n" or row[column["序号"]].value is None:
        break
    print(" ".join(shown(row[column[t]]) for t in sys.argv[2:]))
)";
    // The arguments after the workbook path are the titles to print, in this order, matching the
    // fields of the expected lines.
    const std::string out = reporttest::Run(
        python, {"-c", script, QString::fromStdString(folder.File("decimals.xlsx")), QStringLiteral("序号"),
                 QStringLiteral("风量"), QStringLiteral("全压"), QStringLiteral("静压"), QStringLiteral("重量")});
    // A weight shows the decimals the formatter left it ("1695", "1695.5").
    auto weight = [](double kilograms) {
        // The expected format follows the formatted text: "1695.25" gives "0.00", and no point
        // gives "0". The value is the text read back, so any rounding by the formatter is
        // included.
        const std::string text = FormatValueUnit("0.00", kilograms, {});
        const std::size_t point = text.find('.');
        const std::string format = point == std::string::npos ? "0" : "0." + std::string(text.size() - point - 1, '0');
        return "n|" + format + "|" + platform::Sprintf("%.3f", platform::CAtof(text));
    };
    // Row one: 序号 1 with format "0", flow and total pressure with "0.00", and static pressure
    // empty. Row two has the pressures the other way round, and 212.346 is stored as 212.350.
    const std::string expected = "n|0|1.000 n|0.00|6000.000 n|0.00|800.000 empty " + weight(FanWeight(belt)) + "\n" +
                                 "n|0|2.000 n|0.00|10000.100 empty n|0.00|212.350 " + weight(FanWeight(axial) + 32) + "\n";
    EXPECT_EQ(out, expected);
}

// WorkbookPath replaces the last extension of the file name, in any case, with .xlsx, or appends
// .xlsx when there is none; a dot in a folder name, as in /x.v2/list, is not taken for an
// extension.
TEST_F(ProjectLists, TheWorkbookAlwaysCarriesTheXlsxExtension)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/x/list", "/x/list.xlsx"},       {"/x/list.xls", "/x/list.xlsx"}, {"/x/list.XLSX", "/x/list.xlsx"},
        {"/x/list.xlsx", "/x/list.xlsx"}, {"/x/a.b.c", "/x/a.b.xlsx"},    {"/x.v2/list", "/x.v2/list.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COutputReport::WorkbookPath(c.chosen), c.written) << c.chosen;

    // Through a full export, the chosen "typed.xls" is never written, and the document opened is
    // "typed.xlsx".
    AddSelectedItem(Duties[3], "PF-1");
    const SheetTexts sheet = Export("typed.xls");
    EXPECT_FALSE(platform::FileExists(folder.File("typed.xls")));
    EXPECT_EQ(EquipmentRows(sheet).size(), 1u);
    EXPECT_EQ(Opened(), std::vector<std::string>{folder.File("typed.xlsx")});
}

// A missing list template stops the export before anything is written; a missing fittings
// template only leaves that list out; a workbook that cannot be written is reported, not opened.
TEST_F(ProjectLists, MissingTemplatesAndFailedWritesAreReported)
{
    AddSelectedItem(Duties[0], "AHU-1");
    const std::string listTemplate = folder.File("lib/Report/ReportModule_cn.grf");
    // The template's contents are kept so the file can be put back for the later steps.
    const std::string saved = folder.Read("lib/Report/ReportModule_cn.grf");
    std::filesystem::remove(listTemplate);
    // This calls the export directly rather than through Export, because no workbook should exist
    // to read back.
    COutputReport().ExportProjectListToExcel(folder.File("none"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "File Not Exist:" + listTemplate);
    // The message is "File Not Exist:" followed by the template's full path, shown with an OK
    // button only.
    EXPECT_EQ(dialogs->shown[0].flags, unsigned(platform::MB_OK));
    EXPECT_FALSE(platform::FileExists(folder.File("none.xlsx")));
    EXPECT_TRUE(Opened().empty());

    folder.Write("lib/Report/ReportModule_cn.grf", saved);
    dialogs->shown.clear();
    const std::string fittingsTemplate = folder.File("lib/Report/fittingout_cn.grf");
    std::filesystem::remove(fittingsTemplate);
    // With only the fittings template missing there is one dialog, yet the equipment list is still
    // written and opened.
    const SheetTexts sheet = Export("no fittings");
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "File Not Exist:" + fittingsTemplate);
    EXPECT_EQ(EquipmentRows(sheet).size(), 1u);
    EXPECT_FALSE(sheet.Holds("附件"));
    EXPECT_EQ(Opened().size(), 1u);

    dialogs->shown.clear();
    // The path lies in a folder that does not exist, so the workbook cannot be written.
    const std::string unwritable = folder.Path() + "missing folder/list.xlsx";
    COutputReport().ExportProjectListToExcel(unwritable);
    ASSERT_EQ(dialogs->shown.size(), 2u); // the fittings template still missing, then the failure
    // The failure has its own caption and names the path; the opened count stays at 1 from the
    // previous step, so the failed workbook was not opened.
    EXPECT_EQ(dialogs->shown[1].text, "导出失败：" + unwritable);
    EXPECT_EQ(dialogs->shown[1].caption, "错误");
    EXPECT_EQ(Opened().size(), 1u);
}

} // namespace
