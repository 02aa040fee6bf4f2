// What reading a workbook holds: a file of a few kilobytes must not make the reader hold gigabytes.
// The bytes held are counted by the test program's own allocation functions (HeapTally).
#include "platform/base/SafeFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "tests/heaptally/HeapTally.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/GeneratedWorkbooks.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform::spreadsheet;
using namespace spreadsheet_test;
using testsupport::TempFolder;

namespace {

std::string ColumnName(int column)
{
    return std::string(1, static_cast<char>('A' + column - 1));
}

// A duty list in an .xlsx package whose rows 3 on name one shared text of `length` characters in
// columns 2 to 14: `rows` rows, 13 cells each.
void WriteSharedTextList(const std::string& path, std::size_t length, int rows)
{
    std::string text;
    while (text.size() < length) text += "Remark shared by every cell of the list. ";
    text.resize(length);
    std::string sheetData;
    for (int row = 3; row < 3 + rows; ++row) {
        const std::string r = std::to_string(row);
        sheetData += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(row - 2) + "</v></c>";
        for (int column = 2; column <= 14; ++column)
            sheetData += "<c r=\"" + ColumnName(column) + r + "\" t=\"s\"><v>0</v></c>";
        sheetData += "</row>";
    }
    ASSERT_NO_FATAL_FAILURE(WriteOneSheetXlsx(path, R"(<xf numFmtId="0"/>)", "", sheetData, false, "<si><t>" + text + "</t></si>"));
}

// `item` repeated until the text holds at least `bytes` bytes.
std::string Repeated(const std::string& item, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + item.size());
    while (text.size() < bytes) text += item;
    return text;
}

// A duty list of `rows` rows: a number, a model name and twelve duty figures each.
std::string DutyRows(int rows)
{
    std::string sheetData;
    for (int row = 3; row < 3 + rows; ++row) {
        const std::string r = std::to_string(row);
        sheetData += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(row - 2) + "</v></c><c r=\"B" + r
                     + "\" t=\"s\"><v>0</v></c>";
        for (int column = 3; column <= 14; ++column)
            sheetData += "<c r=\"" + ColumnName(column) + r + "\"><v>" + std::to_string(row * 10 + column) + ".5</v></c>";
        sheetData += "</row>";
    }
    return sheetData;
}

std::size_t FileSize(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    return bytes.size();
}

} // namespace

TEST(Workbook, ASheetWhoseCellsCopyOneLongTextPastTheBoundIsRefused)
{
    // Every cell that shows a shared text takes its own copy, as the import takes each cell's
    // text: 1,300 copies of 65,535 characters are 85 MB from a file of under 100 KB.
    TempFolder tmp;
    struct Case {
        std::string path;
        bool refused;
    };
    const std::string longList = tmp.File("copies.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteSharedTextList(longList, 65535, 100));
    const std::string shortList = tmp.File("few.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteSharedTextList(shortList, 65535, 2));
    const Case cases[] = {
        {FixturePath("shared_text_copies.xls"), true},
        {longList, true},
        {shortList, false},  // a long text in a few cells is read whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        try {
            Workbook wb = Workbook::Open(c.path);
            const Sheet sheet = wb.ReadSheet(wb.ActiveSheetIndex());
            EXPECT_FALSE(c.refused) << "read whole";
            EXPECT_EQ(CellText(sheet.At(4, 14)).size(), 65535u);
        } catch (const platform::Exception& e) {
            EXPECT_TRUE(c.refused) << e.Message();
            EXPECT_EQ(e.Message().rfind(spreadsheet_test::WorkbookRefusal(c.path) + "工作表“", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find("的单元格和文字超过64 MB"), std::string::npos) << e.Message();
        }
        EXPECT_LT(heap_tally::Peak() - before, kMaxSheetBytes + 100 * FileSize(c.path));
    }
}

TEST(XlsWorkbook, ATableOfManyEmptySharedTextsTakesAFewBytesEach)
{
    // 30,000 empty texts of three bytes each; one string object each would be 32 bytes a text.
    const std::string path = FixturePath("empty_texts.xls");
    const std::size_t fileBytes = FileSize(path);
    const std::size_t before = heap_tally::Held();
    heap_tally::ResetPeak();
    {
        Workbook wb = Workbook::Open(path);
        const Sheet sheet = wb.ReadSheet(0);
        EXPECT_EQ(sheet.At(1, 1).kind, CellKind::Text);
        EXPECT_EQ(CellText(sheet.At(1, 1)), "");
        EXPECT_EQ(CellText(sheet.At(2, 1)), "1");
    }
    // The workbook stream, read in sectors, and four bytes a text.
    EXPECT_LT(heap_tally::Peak() - before, 5 * fileBytes);
}

TEST(XlsxWorkbook, APackageOfManyTinyElementsIsRefusedBeforeItsTreeIsBuilt)
{
    // Every element of a part costs the reader far more than its bytes once parsed, and tiny
    // elements compress to almost nothing: these few megabytes of parts, in files of a few
    // kilobytes, would make trees of 80 to 100 MB. A sheet is parsed run by run of its rows, so a
    // sheet of many rows costs its text and the tree of one run; a row, or another part, whose tree
    // would pass the bound is refused, and so is a sheet of more cells than a reader goes through.
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string sheetData;
        std::string sharedStrings;
        std::string refusal;  // what the message says after the file's name; empty: read whole
        std::size_t cells;    // read whole
    };
    const Case cases[] = {
        {"one_cell_repeated", "<row r=\"1\">" + Repeated("<c r=\"A1\" t=\"n\"><v>1</v></c>", 8u << 20) + "</row>",
         "", "工作表“Sheet1”的单元格和文字超过64 MB", 0},
        {"empty_cells", Repeated("<row>" + Repeated("<c/>", 64000) + "</row>", 6u << 20), "", "", 0},
        {"more_cells_than_a_list", Repeated("<row>" + Repeated("<c/>", 16000) + "</row>", (kMaxSheetCells + 16000) * 4), "",
         "工作表“Sheet1”的单元格超过4000000个", 0},
        {"empty_shared_texts", R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", Repeated("<si><t/></si>", 8u << 20),
         "部件“xl/sharedStrings.xml”过大。", 0},
        {"long_duty_list", DutyRows(2000), "<si><t>BKF-EX</t></si>", "", 2000 * 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.File(std::string(c.name) + ".xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteOneSheetXlsx(path, R"(<xf numFmtId="0"/>)", "", c.sheetData, false, c.sharedStrings));
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        try {
            Workbook wb = Workbook::Open(path);
            const Sheet sheet = wb.ReadSheet(wb.ActiveSheetIndex());
            EXPECT_TRUE(c.refusal.empty()) << "read whole";
            EXPECT_EQ(sheet.CellCount(), c.cells);
            if (c.cells > 0) {
                EXPECT_EQ(CellText(sheet.At(2002, 14)), "20034.5");
                EXPECT_EQ(CellText(sheet.At(2002, 2)), "BKF-EX");
            }
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message().rfind(spreadsheet_test::WorkbookRefusal(path) + c.refusal, 0), 0u) << e.Message();
            EXPECT_FALSE(c.refusal.empty()) << e.Message();
        }
        EXPECT_LT(heap_tally::Peak() - before, kMaxSheetBytes + 100 * FileSize(path));
    }
}

TEST(XlsWorkbook, CellsInRecordsOfManyCellsCostAFewTimesTheirBytes)
{
    // 15,360 numbers at six bytes a cell and as many blank cells at two bytes: a number costs the
    // sheet an entry of about a hundred bytes, a blank cell nothing.
    const std::string path = FixturePath("many_cells.xls");
    const std::size_t fileBytes = FileSize(path);
    const std::size_t before = heap_tally::Held();
    heap_tally::ResetPeak();
    {
        Workbook wb = Workbook::Open(path);
        const Sheet sheet = wb.ReadSheet(0);
        EXPECT_EQ(sheet.CellCount(), 60u * 256 + 1);
        EXPECT_EQ(CellText(sheet.At(60, 256)), "15359");
        EXPECT_EQ(sheet.At(61, 1).kind, CellKind::Empty);
        EXPECT_EQ(CellText(sheet.At(121, 1)), "end");
    }
    EXPECT_LT(heap_tally::Peak() - before, 20 * fileBytes);
}

TEST(XlsxWorkbook, AnOrdinaryListIsReadWholeWithoutTheTreeOfItsSheet)
{
    // 10,000 duties in 20 columns as a spreadsheet program saves them, with references, styles and
    // shared texts: the tree of its sheet alone would pass the sheet's bound.
    TempFolder tmp;
    const std::string path = tmp.File("ordinary.xlsx");
    ASSERT_TRUE(testsupport::WritePackage(path, testsupport::SpreadsheetList(10002, 20, testsupport::Norvo4ListCell)));
    const std::size_t before = heap_tally::Held();
    heap_tally::ResetPeak();
    Workbook wb = Workbook::Open(path);
    const Sheet sheet = wb.ReadSheet(wb.ActiveSheetIndex());
    EXPECT_EQ(sheet.CellCount(), 1u + 20 + 10000 * 18);  // columns E and H are empty
    EXPECT_EQ(CellText(sheet.At(10002, 1)), "10000");
    EXPECT_EQ(CellText(sheet.At(10002, 2)), "PF-10000");
    EXPECT_EQ(CellText(sheet.At(10002, 20)), "附加20");
    EXPECT_LT(heap_tally::Peak() - before, kMaxSheetBytes);
}

// A text of a few megabytes of '=' builds no attribute: read whole, in a sheet and in the shared
// texts, though a package holds it in a few kilobytes.
TEST(XlsxWorkbook, ALongTextOfEqualsSignsIsReadWhole)
{
    TempFolder tmp;
    const std::string path = tmp.File("equals.xlsx");
    const std::string equals(2 << 20, '=');
    ASSERT_TRUE(testsupport::WritePackage(
        path, testsupport::WorkbookParts({{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + equals
                                                         + "</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"}},
                                         "<si><t>" + equals + "</t></si>")));
    Workbook wb = Workbook::Open(path);
    const Sheet sheet = wb.ReadSheet(0);
    EXPECT_EQ(CellText(sheet.At(1, 1)), equals);
    EXPECT_EQ(CellText(sheet.At(1, 2)), equals);
}

TEST(Workbook, OnlyTheCellsOfTheAreaAskedForAreKept)
{
    // Lists of a few kilobytes that name tens of thousands of rows, read as the duty-list import
    // reads them: the columns it reads, and the rows up to the most it takes.
    TempFolder tmp;
    const std::string xlsx = tmp.File("rows.xlsx");
    ASSERT_TRUE(testsupport::WritePackage(xlsx, testsupport::ColumnAList(160000, true)));
    const std::string xls = tmp.Write("rows.xls", testsupport::CompoundFile(testsupport::BiffWorkbookStream(1, 60000)));
    const struct {
        std::string path;
        std::size_t cells;  // in rows 1 to 100 and columns A to F
    } cases[] = {
        {xlsx, 1 + 98 * 2},  // the caption in A1, then "1" in columns A, F and G
        {xls, 98},           // "1" in column A from row 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        Workbook wb = Workbook::Open(c.path);
        const Sheet sheet = wb.ReadSheet(0, {100, 6});
        EXPECT_EQ(sheet.CellCount(), c.cells);
        EXPECT_EQ(sheet.Area().rows, 100u);
        EXPECT_EQ(sheet.Area().columns, 6u);
        EXPECT_EQ(CellText(sheet.At(100, 1)), "1");
        EXPECT_EQ(sheet.At(101, 1).kind, CellKind::Empty);
        EXPECT_EQ(sheet.At(100, 7).kind, CellKind::Empty);
        // The sheet's text (about 11 MB for the .xlsx list) and one row's tree at a time.
        EXPECT_LT(heap_tally::Peak() - before, 24u << 20);
    }
}

TEST(Workbook, TheSheetsAWorkbookDeclaresAreBoundedAndCostAFewBytesEach)
{
    // A declaration of a sheet takes a few bytes; a workbook of 300,000 sheets is 20 KB. Each
    // sheet refers to its part rather than holding a copy of the part's name, and the sheets are
    // counted as they are read: the declarations past the most are never parsed, nor the
    // relationships of a workbook that declares too many.
    TempFolder tmp;
    const auto xlsx = [&tmp](const std::string& name, int sheets, int relationships, std::size_t targetLength) {
        const std::string path = tmp.File(name + ".xlsx");
        EXPECT_TRUE(testsupport::WritePackage(path, testsupport::ManySheetsWorkbook(sheets, relationships, targetLength)));
        return path;
    };
    const auto xls = [&tmp](const std::string& name, int sheets) {
        return tmp.Write(name + ".xls", testsupport::CompoundFile(testsupport::BiffWorkbookStream(sheets, 1)));
    };
    const int most = static_cast<int>(kMaxSheets);
    const struct {
        const char* what;
        std::string path;
        bool refused;
        bool firstSheetExists;
    } cases[] = {
        {"each sheet its own part", xlsx("own", most, most, 0), false, true},
        {"every sheet naming one long part name", xlsx("one", most, 1, 4000), false, false},
        {"one sheet more", xlsx("more", most + 1, 1, 0), true, true},
        {"200,000 sheets, each its own part", xlsx("many", 200000, 200000, 0), true, true},
        {".xls", xls("most", most), false, true},
        {".xls of one sheet more", xls("more", most + 1), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        try {
            Workbook wb = Workbook::Open(c.path);
            EXPECT_FALSE(c.refused) << "opened";
            ASSERT_EQ(wb.SheetCount(), kMaxSheets);
            EXPECT_EQ(wb.SheetName(kMaxSheets - 1), "S" + std::to_string(kMaxSheets - 1));
            if (c.firstSheetExists) {
                EXPECT_EQ(wb.ReadSheet(0).CellCount(), 1u);
            }
        } catch (const platform::Exception& e) {
            EXPECT_TRUE(c.refused) << e.Message();
            EXPECT_EQ(e.Message(), spreadsheet_test::WorkbookRefusal(c.path) + TooManySheetsCause().Shown());
        }
        // The declarations' and relationships' trees, the names and a few bytes a sheet; copies of
        // the 4,000 characters of a part's name would take 40 MB.
        EXPECT_LT(heap_tally::Peak() - before, 16u << 20);
    }

    // Every sheet is looked up by its own relationship: the parts of those after the first are
    // missing, each under its own name.
    Workbook wb = Workbook::Open(cases[0].path);
    for (std::size_t index : {std::size_t{1}, std::size_t{5000}, kMaxSheets - 1}) {
        try {
            wb.ReadSheet(index);
            ADD_FAILURE() << "read sheet " << index;
        } catch (const platform::Exception& e) {
            EXPECT_NE(e.Message().find("缺少部件“xl/worksheets/sheet" + std::to_string(index + 1) + ".xml”"),
                      std::string::npos)
                << e.Message();
        }
    }
}

TEST(XlsxWorkbook, ASheetIsHeldARunOfRowsAtATime)
{
    // The sheet's text is inflated and parsed a run of rows at a time, so that what reading it holds
    // follows the cells it keeps: a sheet of tiny cells is refused for its cells or for what one row
    // would cost, without holding the sheet, and a wide list as a spreadsheet program saves it
    // (20,000 rows of 60 columns, 51 MB of text) is read in the columns and rows an import asks for.
    TempFolder tmp;
    const std::string emptyCells = Repeated("<row>" + Repeated("<c/>", 64000) + "</row>", 32u << 20);
    const std::string sheetStart = "<worksheet xmlns=\"" + testsupport::OfficeNamespace + "spreadsheetml/2006/main\"><sheetData>";
    const std::string sheetEnd = "</sheetData></worksheet>";
    const struct {
        const char* what;
        std::function<void(const std::string&)> write;
        SheetArea area;
        std::string refusal;  // what the message says after the file's name; empty: read whole
        std::size_t cells;
        std::size_t mostHeld;
    } cases[] = {
        {"32 MB of empty cells", [&](const std::string& path) { WriteOneSheetXlsx(path, "<xf/>", "", emptyCells); }, {},
         TooManyCellsCause("Sheet1").Shown(), 0, 16u << 20},
        {"one cell over and over in a row of 32 MB",
         [&](const std::string& path) {
             ASSERT_NO_FATAL_FAILURE(WriteOneSheetXlsx(path, "<xf/>", "", "<row r=\"1\">" + Repeated("<c r=\"A1\" t=\"n\"><v>1</v></c>", 32u << 20) + "</row>"));
         },
         {}, SheetTooLargeCause("Sheet1").Shown(), 0, 16u << 20},
        {"24 MB of empty cells in UTF-16",
         [&](const std::string& path) { WriteSheetPartXlsx(path, testsupport::AsciiAsUtf16(sheetStart + Repeated("<row>" + Repeated("<c/>", 64000) + "</row>", 12u << 20) + sheetEnd)); },
         {}, "", 0, 16u << 20},
        {"a list of 20,000 rows of 60 columns",
         [](const std::string& path) {
             ASSERT_TRUE(testsupport::WritePackage(path, testsupport::SpreadsheetList(20002, 60, testsupport::Norvo4ListCell)));
         },
         {20003, 20}, "", 1 + 20 + 20000 * 18, kMaxSheetBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.File("sheet.xlsx");
        c.write(path);
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        try {
            Workbook wb = Workbook::Open(path);
            const Sheet sheet = wb.ReadSheet(0, c.area);
            EXPECT_TRUE(c.refusal.empty()) << "read whole";
            EXPECT_EQ(sheet.CellCount(), c.cells);
            if (c.cells > 0) {
                EXPECT_EQ(CellText(sheet.At(20002, 1)), "20000");
                EXPECT_EQ(CellText(sheet.At(20002, 20)), "附加20");
            }
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), WorkbookRefusal(path) + c.refusal);
            EXPECT_FALSE(c.refusal.empty()) << e.Message();
        }
        EXPECT_LT(heap_tally::Peak() - before, c.mostHeld);
    }
}

TEST(XlsxWorkbook, TheTextASheetIsReadFromCountsWithTheCellsItKeeps)
{
    // 38 MB of cells (585 copies of a text of 65,535 characters), and 30 MB of text that the reader
    // holds while it reads it, and keeps room for after: a text in a cell outside the columns asked
    // for, before the cells or after them, a text outside the rows before them (which arrives a
    // piece at a time, never held whole as the text at hand), or a comment after the rows. Together
    // they pass the bound: the sheet is refused before it holds more.
    std::string remark;
    while (remark.size() < 65535) remark += "Remark shared by every cell of the list. ";
    remark.resize(65535);
    std::string cells;
    for (int row = 3; row < 48; ++row) {
        const std::string r = std::to_string(row);
        cells += "<row r=\"" + r + "\">";
        for (int column = 2; column <= 14; ++column) cells += "<c r=\"" + ColumnName(column) + r + "\" t=\"s\"><v>0</v></c>";
        cells += "</row>";
    }
    const std::string longText = Repeated("a long text ", 30u << 20);
    const auto longCell = [&longText](int row) {
        const std::string r = std::to_string(row);
        return "<row r=\"" + r + "\"><c r=\"T" + r + "\" t=\"inlineStr\"><is><t>" + longText + "</t></is></c></row>";
    };
    const std::string root = "<worksheet xmlns=\"" + testsupport::OfficeNamespace + "spreadsheetml/2006/main\">";
    const std::string sheetStart = root + "<sheetData>";
    const std::pair<const char*, std::string> cases[] = {
        {"a text outside the rows, before them", root + "<sheetPr>" + longText + "</sheetPr><sheetData>" + cells + "</sheetData></worksheet>"},
        {"a text outside the columns asked for, before the cells", sheetStart + longCell(2) + cells + "</sheetData></worksheet>"},
        {"a text outside the columns asked for, after the cells", sheetStart + cells + longCell(48) + "</sheetData></worksheet>"},
        {"a comment after the rows", sheetStart + cells + "</sheetData><!-- " + longText + " --></worksheet>"},
    };
    TempFolder tmp;
    for (const auto& [what, part] : cases) {
        SCOPED_TRACE(what);
        const std::string path = tmp.File("text.xlsx");
        WriteSheetPartXlsx(path, part, "<si><t>" + remark + "</t></si>");
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        try {
            Workbook wb = Workbook::Open(path);
            wb.ReadSheet(0, {100, 14});
            ADD_FAILURE() << "read whole";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), WorkbookRefusal(path) + SheetTooLargeCause("Sheet1").Shown());
        }
        EXPECT_LT(heap_tally::Peak() - before, kMaxSheetBytes + 100 * FileSize(path));
    }
}
