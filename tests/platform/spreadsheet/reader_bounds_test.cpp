// Each bound of the workbook readers, met exactly and passed by one: every kind of .xls record as
// long as the part its reader takes and one byte short, a shared text named by the last index and by
// the count, the last column and row of a sheet, and blanks between the cells of a sheet of the most
// cells a reader goes through. A check that lets one byte or one index too many through reads what
// the file does not hold, which no sanitizer sees where a record lies inside the workbook's stream:
// the refusal expected here is what shows it.
#include "platform/spreadsheet/Workbook.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/BoundWorkbooks.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::spreadsheet;
using namespace testsupport;

namespace {

// What a cell shows: its text, or an error cell's name.
std::string Shown(const Cell& cell)
{
    return cell.kind == CellKind::Error ? cell.text : CellText(cell);
}

// Reads the workbook's active sheet and expects what the workbook says it gives: the text of its
// cell, or the refusal of the file.
void ExpectReadAsBound(const BoundWorkbook& workbook)
{
    SCOPED_TRACE(workbook.name);
    TempFolder folder;
    const std::string path = folder.Write(workbook.name, workbook.bytes);
    try {
        Workbook wb = Workbook::Open(path);
        const Sheet sheet = wb.ReadSheet(wb.ActiveSheetIndex());
        ASSERT_TRUE(workbook.text.has_value()) << "read, not refused for " << workbook.refusal;
        EXPECT_EQ(Shown(sheet.At(workbook.row, workbook.column)), *workbook.text);
    } catch (const platform::Exception& e) {
        ASSERT_FALSE(workbook.text.has_value()) << e.Message();
        EXPECT_EQ(e.Message().rfind(spreadsheet_test::WorkbookRefusal(path), 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find(workbook.refusal), std::string::npos) << e.Message();
    }
}

} // namespace

TEST(XlsWorkbook, EachRecordReadsAtTheLengthItsReaderTakesAndIsRefusedOneByteShort)
{
    const std::vector<BoundWorkbook> workbooks = XlsRecordBounds();
    ASSERT_FALSE(workbooks.empty());
    for (const BoundWorkbook& workbook : workbooks) ExpectReadAsBound(workbook);
}

TEST(Workbook, TheLastSharedTextReadsAndAnIndexAtTheCountNamesNone)
{
    for (const BoundWorkbook& workbook : SharedTextIndexBounds()) ExpectReadAsBound(workbook);
}

TEST(Workbook, TheLastColumnAndRowOfASheetReadAndThoseAfterThemDoNot)
{
    for (const BoundWorkbook& workbook : GridBounds()) ExpectReadAsBound(workbook);
}

TEST(Workbook, TheMostSheetsAWorkbookMayDeclareOpenAndOneMoreIsRefused)
{
    for (const BoundWorkbook& workbook : SheetCountBounds()) ExpectReadAsBound(workbook);
}

TEST(XlsxWorkbook, BlanksBetweenCellsAreNoCellsOfTheMostAReaderGoesThrough)
{
    // Rows and cells as many as a reader goes through, each after a line end and an indent: the
    // sheet reads, though with its blanks it holds twice as many nodes. One cell more is refused.
    TempFolder folder;
    for (const std::size_t counted : {kMaxSheetCells, kMaxSheetCells + 1}) {
        SCOPED_TRACE(counted);
        const std::string path = folder.Write("blanks.xlsx", PackageBytes(WorkbookParts({{"Sheet1", BlankSeparatedCellsSheet(counted)}})));
        try {
            Workbook wb = Workbook::Open(path);
            wb.ReadSheet(0, SheetArea{1, 1});
            EXPECT_EQ(counted, kMaxSheetCells) << "read whole";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), spreadsheet_test::WorkbookRefusal(path) + TooManyCellsCause("Sheet1").Shown());
            EXPECT_GT(counted, kMaxSheetCells);
        }
    }
}
