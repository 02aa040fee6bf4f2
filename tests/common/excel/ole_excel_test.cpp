#include "common/excel/OLEExcel.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

using namespace spreadsheet_test;
using testsupport::TempFolder;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The same duty list as the .xls fixture: a note sheet first, the active list second.
void WriteDutyListXlsx(const std::string& path)
{
    CNumericLocale numbers;
    lxw_workbook* wb = workbook_new(path.c_str());
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
    worksheet_write_string(notes, 0, 0, "这一页不是清单", nullptr);
    lxw_worksheet* list = workbook_add_worksheet(wb, "风机清单");
    const char* heads[] = {"序号", "设备编号", "用途", "风量", "全压", "备注"};
    for (int c = 0; c < 6; ++c) {
        worksheet_write_string(list, 0, static_cast<lxw_col_t>(c), heads[c], nullptr);
        worksheet_write_string(list, 1, static_cast<lxw_col_t>(c), ("Col" + std::to_string(c + 1)).c_str(), nullptr);
    }
    worksheet_write_number(list, 2, 0, 1, nullptr);
    worksheet_write_string(list, 2, 1, "  AF-1  ", nullptr);
    worksheet_write_string(list, 2, 2, "排风", nullptr);
    worksheet_write_number(list, 2, 3, 6000, nullptr);
    worksheet_write_number(list, 2, 4, 0.1 + 0.2, nullptr);
    worksheet_write_boolean(list, 2, 5, 1, nullptr);
    worksheet_write_number(list, 3, 0, 2, nullptr);
    worksheet_write_formula_num(list, 3, 1, "=1+2", nullptr, 3);
    worksheet_write_formula_str(list, 3, 2, "=\"AB\"&\"C\"", nullptr, "ABC");
    worksheet_write_formula_num(list, 3, 3, "=TRUE", nullptr, 1);
    worksheet_write_number(list, 3, 4, 1250, nullptr);
    worksheet_write_string(list, 3, 5, "\x01 A B\t\r\n", nullptr);
    worksheet_write_string(list, 4, 1, "after the end", nullptr);
    worksheet_write_number(list, 5, 0, 3, nullptr);
    worksheet_activate(list);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// What the duty-list import does: from row 3, the first five columns of each row, until a row
// whose first cell is empty.
Rows ReadDutyList(const std::string& path)
{
    COLEExcel excel;
    if (!excel.Open(0)) return {};
    excel.OpenWorkbook(path);
    excel.SelectActiveSheet();
    Rows rows;
    for (int y = 3; !excel.GetCellValue(1, y).empty(); ++y) {
        std::vector<std::string> row;
        for (int x = 1; x <= 5; ++x) row.push_back(excel.GetCellValue(x, y));
        rows.push_back(row);
    }
    excel.Quit();
    return rows;
}

std::string ReadError(int x, int y)
{
    return "GetCellValue 发生错误  Sheet: X:" + std::to_string(x) + " Y:" + std::to_string(y);
}

template <typename F>
std::string MessageOf(F&& f)
{
    try {
        f();
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

} // namespace

TEST(COLEExcel, DutyListComesFromTheActiveSheetOfBothFormats)
{
    TempFolder tmp;
    const std::string xlsx = tmp.File("duty list.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteDutyListXlsx(xlsx));
    // Formula results: the .xls fixture stores =TRUE as a boolean result, the .xlsx as the number 1.
    const Rows expectedXls = {{"1", "AF-1", "排风", "6000", "0.3"}, {"2", "3", "ABC", "True", "1250"}};
    const Rows expectedXlsx = {{"1", "AF-1", "排风", "6000", "0.3"}, {"2", "3", "ABC", "1", "1250"}};

    const std::size_t before = OpenDescriptors();
    EXPECT_EQ(ReadDutyList(FixturePath("duty_list.xls")), expectedXls);
    EXPECT_EQ(ReadDutyList(xlsx), expectedXlsx);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(COLEExcel, CellTextsAreTrimmedAtBothEndsOnly)
{
    TempFolder tmp;
    const std::string xlsx = tmp.File("list.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteDutyListXlsx(xlsx));
    COLEExcel excel;
    ASSERT_TRUE(excel.Open(1));
    excel.OpenWorkbook(xlsx);
    excel.SelectActiveSheet();
    EXPECT_EQ(excel.GetCellValue(6, 4), "A B");          // control characters and blanks at the ends
    EXPECT_EQ(excel.GetCellValue(6, 3), "True");
    EXPECT_EQ(excel.GetCellValue(1, 5), "");             // empty first cell ends the list
    EXPECT_EQ(excel.GetCellValue(16384, 1048576), "");  // the last cell of the grid
}

TEST(COLEExcel, BadPositionsNameTheNumbersAsPassed)
{
    COLEExcel excel;  // checked before anything is read, even without a workbook
    const std::pair<int, int> cases[] = {{0, 1}, {1, 0}, {0, 0}, {-3, 7}, {5, -2147483647 - 1}};
    for (const auto& [x, y] : cases)
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(x, y); }),
                  "GetCellValue 错误的CELL位置 X:" + std::to_string(x) + " Y:" + std::to_string(y));
}

TEST(COLEExcel, FailedReadsGiveTheReadErrorMessage)
{
    TempFolder tmp;
    const std::string chart = tmp.File("chart.xlsx");
    {
        lxw_workbook* wb = workbook_new(chart.c_str());
        lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
        worksheet_write_number(data, 0, 0, 1, nullptr);
        lxw_chartsheet* cs = workbook_add_chartsheet(wb, "Chart");
        lxw_chart* c = workbook_add_chart(wb, LXW_CHART_COLUMN);
        chart_add_series(c, nullptr, "=Data!$A$1:$A$1");
        chartsheet_set_chart(cs, c);
        chartsheet_activate(cs);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }

    {
        COLEExcel excel;
        ASSERT_TRUE(excel.Open(0));
        excel.OpenWorkbook(FixturePath("duty_list.xls"));
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(1, 1); }), ReadError(1, 1));  // no sheet taken yet
        excel.SelectActiveSheet();
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(6, 4); }), ReadError(6, 4));  // #DIV/0!
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(257, 3); }), ReadError(257, 3));  // beyond an .xls sheet
        EXPECT_EQ(excel.GetCellValue(2, 3), "AF-1");
        excel.Quit();
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(2, 3); }), ReadError(2, 3));
    }
    // A sheet taken for the cells of an area only: those outside were not read.
    {
        COLEExcel excel;
        ASSERT_TRUE(excel.Open(0));
        excel.OpenWorkbook(FixturePath("duty_list.xls"));
        excel.SelectActiveSheet({4, 2});
        EXPECT_EQ(excel.GetCellValue(2, 3), "AF-1");
        EXPECT_EQ(excel.GetCellValue(1, 4), "2");
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(3, 3); }), ReadError(3, 3));
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(1, 5); }), ReadError(1, 5));
    }
    // An active chart sheet has no cells to read, in either format.
    for (const std::string& path : {chart, FixturePath("chart_active.xls")}) {
        SCOPED_TRACE(path);
        COLEExcel excel;
        ASSERT_TRUE(excel.Open(0));
        excel.OpenWorkbook(path);
        excel.SelectActiveSheet();
        EXPECT_EQ(MessageOf([&] { excel.GetCellValue(1, 1); }), ReadError(1, 1));
    }
}

TEST(COLEExcel, OpeningFailuresReachTheCaller)
{
    TempFolder tmp;
    const std::string missing = tmp.File("missing.xls");
    const std::size_t before = OpenDescriptors();
    {
        COLEExcel notStarted;
        EXPECT_NE(MessageOf([&] { notStarted.OpenWorkbook(FixturePath("duty_list.xls")); }), "(no exception)");
        EXPECT_THROW(notStarted.SelectActiveSheet(), platform::Exception);

        COLEExcel excel;
        ASSERT_TRUE(excel.Open(0));
        const std::string message = MessageOf([&] { excel.OpenWorkbook(missing); });
        EXPECT_NE(message.find(missing), std::string::npos) << message;
        EXPECT_NE(message.find("文件不存在"), std::string::npos) << message;
        EXPECT_NE(MessageOf([&] { excel.OpenWorkbook(FixturePath("password.xls")); }).find("文件受密码保护。"), std::string::npos);
        EXPECT_THROW(excel.SelectActiveSheet(), platform::Exception);

        // The import ends at a read error without Quit; the wrapper's end still closes the file,
        // which an .xlsx workbook keeps open while it is read (an .xls one is read whole at once).
        const std::string xlsx = tmp.File("list.xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteDutyListXlsx(xlsx));
        excel.OpenWorkbook(xlsx);
        excel.SelectActiveSheet();
        EXPECT_GT(OpenDescriptors(), before);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(COLEExcel, UncomputedFormulasAndDatesReadAsTheProgramShowsThem)
{
    // A list written by a script: a formula it did not compute, a date and a time.
    TempFolder tmp;
    const std::string xlsx = tmp.File("script.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteOneSheetXlsx(xlsx, R"(<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="20"/>)", "",
                      R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><f>A3*2</f><v></v></c>)"
                      R"(<c r="C3" s="1"><v>45366</v></c><c r="D3" s="2"><v>0.520833333333333</v></c><c r="E3"><v>0.45</v></c></row>)"
                      R"(<row r="4"><c r="A4"><v>2</v></c><c r="B4" t="str"><f>"x"</f><v>x</v></c></row>)"));
    const Rows expected = {{"1", "", "2024-03-15", "12:30:00", "0.45"}, {"2", "x", "", "", ""}};
    EXPECT_EQ(ReadDutyList(xlsx), expected);

    COLEExcel excel;
    ASSERT_TRUE(excel.Open(0));
    excel.OpenWorkbook(FixturePath("formats.xls"));
    excel.SelectActiveSheet();
    EXPECT_EQ(excel.GetCellValue(1, 2), "2024-03-15");
    EXPECT_EQ(excel.GetCellValue(1, 4), "12:30:00");
    EXPECT_EQ(excel.GetCellValue(1, 5), "0.45");
    EXPECT_EQ(excel.GetCellValue(1, 7), "1900-02-28");
    excel.Quit();
}
