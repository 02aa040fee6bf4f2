#include "platform/base/DelimitedText.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"
#include "platform/base/TextLines.h"
#include "platform/spreadsheet/Workbook.h"
#include "project/WaitMessage.h"
#include "common/dutylist/DutyListFile.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/CharacterDutyLists.h"
#include "tests/support/CsvDutyLists.h"
#include "tests/support/GeneratedWorkbooks.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace projecttest;

namespace {

using Cells = std::vector<std::optional<std::string>>;

// The duty list every format of these tests carries (make_xls.py writes the same into
// duty_import.xls): a two-speed duty, a static-pressure duty on a short row, three flows, bad
// numbers with an unknown use, a repeated number, then a row without number that ends the list.
const std::vector<Cells> DutyRows = {
    {"1", "送风机-1", "一般通风", "离心风机(皮带)", {}, "6000/3000", "800/450", {}, "5.5", "78", "ptdj", "2", "否", "屋顶安装"},
    {"2", "EF-2", "ptfj", "Axial fan", {}, "12000", {}, "250"},
    {"3", "X-3", "一般通风", "离心风机(皮带)", {}, "1000/2000/3000", "500"},
    {"4", "坏-4", "未知用途", "离心风机(皮带)", "某系列", "abc", "1e400", {}, {}, {}, {}, "x", "是", "数值有误"},
    {"2", "DUP-2", "一般通风", "离心风机(直联)", {}, "3000", "600"},
    {{}, "空行", "一般通风", "离心风机(直联)", {}, "3000", "600"},
    {"9", "AFTER-9", "一般通风", "离心风机(直联)", {}, "3000", "600"},
};

const char* const HeaderLines = "序号,设备编号,用途,风机类型,系列,风量,全压,静压,功率,噪声,电机类型,数量,双风机,备注\n"
                                "No.,Tag No.,Use,Fan type,Series,Air volume,Total pressure,Static pressure,Power,Noise,"
                                "Motor type,Count,Double fan,Remark\n";

// A row as a line of comma-separated text: its cells up to the last one given, so short rows stay short.
std::string CsvLine(const Cells& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "," : "") + cells[i].value_or("");
    return line + "\r\n";
}

std::string DutyListCsv()
{
    std::string text = HeaderLines;
    for (const Cells& row : DutyRows)
        text += CsvLine(row);
    return text;
}

testing::AssertionResult WriteDutyListXlsx(const std::string& path)
{
    spreadsheet_test::CNumericLocale numbers;
    lxw_workbook* wb = workbook_new(path.c_str());
    if (wb == nullptr)
        return testing::AssertionFailure() << "cannot start the workbook " << path;
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "风机清单");
    worksheet_write_string(sheet, 0, 0, "序号", nullptr);
    worksheet_write_string(sheet, 1, 0, "No.", nullptr);
    for (std::size_t r = 0; r < DutyRows.size(); ++r)
        for (std::size_t c = 0; c < DutyRows[r].size(); ++c) {
            if (!DutyRows[r][c])
                continue;
            const std::string& text = *DutyRows[r][c];
            double value = 0;
            const auto row = static_cast<lxw_row_t>(r + 2);
            const auto col = static_cast<lxw_col_t>(c);
            // Numbers go in as number cells, as a spreadsheet program keeps them.
            if (text != "1e400" && platform::TryParseDouble(text, value))
                worksheet_write_number(sheet, row, col, value, nullptr);
            else
                worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
        }
    if (workbook_close(wb) != LXW_NO_ERROR)
        return testing::AssertionFailure() << "cannot write the workbook " << path;
    return testing::AssertionSuccess();
}

struct ExpectedItem {
    int number;
    const char* tagNo;
    const char* useCode;
    const char* useName;
    const char* fanTypeCode;
    const char* designFanType;
    double flow, flow2, pressure, pressure2;
    int pressureType;
    const char* designPower;
    const char* designNoise;
    const char* motorType;
    int count;
    const char* designDoubleFan;
    const char* remark;
};

// What the rows give, in every format: rows 3 (three flows) and 6 on are not items.
const std::vector<ExpectedItem> ExpectedItems = {
    {1, "送风机-1", "一般通风", "一般通风", "0101", "离心风机(皮带)", 6000, 3000, 800, 450, 0, "5.5", "78", "ptdj", 2, "否", "屋顶安装"},
    {2, "EF-2", "ptfj", "一般通风", "0103", "Axial fan", 12000, 0, 250, 0, 1, "", "", "", 1, "", ""},
    {4, "坏-4", "", "", "", "", 0, 0, 0, 0, 0, "", "", "", 0, "", "数值有误"},
    {2, "DUP-2", "一般通风", "一般通风", "0102", "离心风机(直联)", 3000, 0, 600, 0, 0, "", "", "", 1, "", ""},
};

// What the import tells about those rows: four items, and by their line in the file the rows whose
// flow or pressure is no number (the three flows skip their row; "abc" and "1e400" read as 0).
struct ExpectedNote {
    int row;
    dutylist::DutyField field;
    bool skipped;
    bool operator==(const dutylist::DutyRowNote& n) const { return row == n.row && field == n.field && skipped == n.skipped; }
};
const std::vector<ExpectedNote> ExpectedNotes = {
    {5, dutylist::DutyField::Flow, true},
    {6, dutylist::DutyField::Flow, false},
    {6, dutylist::DutyField::Pressure, false},
};

void ExpectSummary(const dutylist::DutyListSummary& summary, int imported, const std::vector<ExpectedNote>& notes)
{
    EXPECT_EQ(summary.imported, imported);
    ASSERT_EQ(summary.notes.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_TRUE(notes[i] == summary.notes[i]) << "note " << i << ": row " << summary.notes[i].row;
}

void ExpectItems(FanSelProject& project, int firstIndex, const std::vector<ExpectedItem>& expected)
{
    ASSERT_EQ(project.GetItemCount(), firstIndex + static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedItem& e = expected[i];
        const FanSelItem& item = *project.items.Get(firstIndex + static_cast<int>(i));
        SCOPED_TRACE(e.tagNo);
        EXPECT_EQ(item.number, e.number);
        EXPECT_EQ(item.tagNo, e.tagNo);
        EXPECT_EQ(item.useCode, e.useCode);
        EXPECT_EQ(item.useName, e.useName);
        EXPECT_EQ(item.fanTypeCode, e.fanTypeCode);
        EXPECT_EQ(item.designFanType, e.designFanType);
        EXPECT_EQ(item.designSeries, "");
        EXPECT_EQ(item.designDoubleFan, e.designDoubleFan);
        EXPECT_EQ(item.flow, e.flow);
        EXPECT_EQ(item.flow2, e.flow2);
        EXPECT_EQ(item.pressure, e.pressure);
        EXPECT_EQ(item.pressure2, e.pressure2);
        EXPECT_EQ(item.pressureType, e.pressureType);
        EXPECT_EQ(item.flowUnit, 0);
        EXPECT_EQ(item.pressureUnit, 0);
        EXPECT_EQ(item.designPower, e.designPower);
        EXPECT_EQ(item.designNoise, e.designNoise);
        EXPECT_EQ(item.motorType, e.motorType);
        EXPECT_EQ(item.count, e.count);
        EXPECT_EQ(item.remark, e.remark);
        EXPECT_EQ(item.selectedIndex, -1);
        EXPECT_EQ(item.results.GetCount(), 0);
        EXPECT_EQ(item.displayMap.Get("No"), e.tagNo); // the display map was rebuilt
    }
}

class DutyListImportTest : public ProjectTest {
protected:
    // An item the project holds before the import.
    void AddExistingItem()
    {
        auto* item = new FanSelItem();
        item->number = 7;
        item->tagNo = "OLD-7";
        Project().items.Add(item);
    }
};

// The same duty list as comma-separated text in code page 936, as a workbook and as an Excel
// 97-2003 workbook gives the same new items, appended after the project's own.
TEST_F(DutyListImportTest, EveryFormatGivesTheSameItemsAfterTheExistingOnes)
{
    struct Case {
        const char* name;
        bool fromExcel;
        std::string path;
    };
    const std::string xlsx = folder.File("清单.xlsx");
    ASSERT_TRUE(WriteDutyListXlsx(xlsx));
    const std::vector<Case> cases = {
        {"csv", false, folder.WriteCp936("清单.csv", DutyListCsv())},
        {"xlsx", true, xlsx},
        {"xls", true, spreadsheet_test::FixturePath("duty_import.xls")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project().NewUntitled();
        AddExistingItem();
        const std::string fileName = Project().fileName;
        const dutylist::DutyListSummary summary = Project().ImportDutyList(c.path, c.fromExcel);
        EXPECT_EQ(Project().items.Get(0)->tagNo, "OLD-7");
        ASSERT_NO_FATAL_FAILURE(ExpectItems(Project(), 1, ExpectedItems));
        ASSERT_NO_FATAL_FAILURE(ExpectSummary(summary, 4, ExpectedNotes));
        EXPECT_EQ(Project().fileName, fileName);
        EXPECT_FALSE(Project().HasRecoveryCopy());
    }
}

// An import leaves the texts the list shows for its items to be built when they are first read. The
// saved file, a page's change of one text and a project read back then hold what building every
// item's texts at once gives, whether the list came as a workbook or as text.
TEST_F(DutyListImportTest, TheTextsAnItemShowsAreBuiltWhenFirstReadAsAnImmediateBuildGivesThem)
{
    const auto cell = testsupport::Norvo4ListCell;
    const std::string xlsx = folder.File("openpyxl.xlsx");
    ASSERT_TRUE(testsupport::WritePackage(xlsx, testsupport::InlineTextList(42, 14, cell)));
    const std::string csv = folder.WriteCp936("list.csv", testsupport::CommaSeparatedList(42, 14, cell));
    std::vector<std::string> savedByFormat;
    for (const auto& [path, fromExcel] : {std::pair{xlsx, true}, std::pair{csv, false}}) {
        SCOPED_TRACE(path);
        Project().NewUntitled();
        Project().createTime = 0; // the two files differ in nothing else
        Project().ImportDutyList(path, fromExcel);
        ASSERT_EQ(Project().GetItemCount(), 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(Project().items.Get(i)->displayMap.BuildPutOff()) << i;

        FanSelItem& edited = *Project().items.Get(5);
        edited.SetDisplayValue("Flow", "edited");
        EXPECT_EQ(edited.displayMap.Count(), 22);
        EXPECT_EQ(edited.displayMap.Get("No"), "PF-6");
        const std::string saved = Project().FileBytes();
        for (int i = 0; i < 40; ++i)
            EXPECT_FALSE(Project().items.Get(i)->displayMap.BuildPutOff()) << i;
        Project().items.ForEach([](FanSelItem* item) { item->RefreshDisplayMap(); });
        edited.SetDisplayValue("Flow", "edited");
        EXPECT_EQ(Project().FileBytes(), saved);
        savedByFormat.push_back(saved);

        const std::string file = folder.Write("list.prj", saved);
        ASSERT_TRUE(Project().ReadFromFile(file));
        EXPECT_TRUE(Project().items.Get(5)->displayMap.BuildPutOff());
        EXPECT_EQ(Project().items.Get(5)->displayMap.Get("Flow"), Project().items.Get(5)->GetFlowText());
        EXPECT_EQ(Project().items.Get(5)->displayMap.Get("FanType"), Project().items.Get(5)->GetFanTypeName());
    }
    EXPECT_EQ(savedByFormat[0], savedByFormat[1]);
}

// The text reader's own rules: cells cut at commas outside quotes (either quote mark), quote marks
// kept; a row shorter than the header read with empty cells; lines of any length; the first blank
// line ends the list; a UTF-8 file marked as such read as UTF-8.
TEST_F(DutyListImportTest, TextRowsAreCutAtCommasOutsideQuotesAndFilledUp)
{
    const struct {
        const char* line;
        std::vector<std::string> cells;
    } lines[] = {
        {"1,a,b", {"1", "a", "b"}},
        {"1,\"A,B\",c", {"1", "\"A,B\"", "c"}},
        {"1,'x,y',z", {"1", "'x,y'", "z"}},
        {"1,a,", {"1", "a", ""}},
        {",", {"", ""}},
        {"", {""}},
        {"1,\"open,to the end", {"1", "\"open,to the end"}},
    };
    for (const auto& l : lines)
        EXPECT_EQ(FanSelProject::SplitDutyListLine(l.line), l.cells) << l.line;

    const std::string longRemark(400, 'r');
    const std::string text = std::string(HeaderLines) + "1,长,一般通风,,,5000,300,,,,,,,\"" + longRemark + "\"\n" +
                             "2,short,,,,7000\n" + "   \t\n" + "3,after the blank line,,,,100,100\n";
    FanSelProject::DutyListRows rows;
    ASSERT_TRUE(FanSelProject::ReadDutyListText(folder.WriteCp936("a.csv", text), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][13], "\"" + longRemark + "\"");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "short", "", "", "", "7000", "", "", "", "", "", "", "", ""}));

    rows.clear();
    ASSERT_TRUE(FanSelProject::ReadDutyListText(folder.Write("u.csv", "\xEF\xBB\xBFh1\nh2\n1,送风,,,,1,1\n"), rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "送风");
}

// What reading a list line by line gives (its lines as platform::TextLines cuts them, each line's
// cells as SplitDutyListLine cuts them): the rows, or the message that refuses the list.
std::string LineByLineReading(const std::string& path, const std::string& text)
{
    platform::TextLines lines(text);
    std::string_view line;
    for (int header = 0; header < 2; ++header)
        lines.Next(line);
    FanSelProject::DutyListRows rows;
    while (lines.Next(line) && !std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        std::vector<std::string> cells = FanSelProject::SplitDutyListLine(line, FanSelProject::DutyListColumns);
        cells.resize(FanSelProject::DutyListColumns);
        const bool endsList = cells[0].empty();
        try {
            if (!endsList)
                dutylist::RefuseNonTextCells(cells, path, {}, dutylist::FileRowOfListRow(rows.size()));
        } catch (const platform::Exception& refusal) {
            return refusal.Message();
        }
        rows.push_back(cells);
        if (endsList)
            break;
    }
    return testing::PrintToString(rows);
}

std::string OnePassReading(const std::string& path)
{
    FanSelProject::DutyListRows rows;
    try {
        FanSelProject::ReadDutyListText(path, rows);
    } catch (const platform::Exception& refusal) {
        return refusal.Message();
    }
    return testing::PrintToString(rows);
}

// The list's text is cut into rows and cells in one pass; where no quoted cell holds a line end, it
// gives what cutting it line by line gives, whatever the line ends, quotes, row lengths and where
// among sixteen bytes the marks fall, and refuses a character that is no text exactly where that
// reading does: in a cell of a row of the list, not in a header, past the cells read or after the row
// that ends the list.
TEST_F(DutyListImportTest, TextRowsCutInOnePassAreTheRowsCutLineByLine)
{
    const std::string header = "h1\rh2\r\n";
    const std::string many(40, ',');
    const std::string texts[] = {
        header + "1,a,b\r2,c\n3,q\"q,\r4,'x,y',z\r\n5",
        header + "1,a\r\n\r\n2,b\n",
        header + "1,a\n\r2,b\r\r\n3,c\n\n4,d\n",
        header + "1," + many + "x\"x\r2,x\"" + many + "\",z\r,no number\r3,after",
        header + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\"16\n2,2,3,4,5,6,7,8,9,10,11,12,13,\"14,15\",16\n",
        header + "1,abcdefghijklmn,,\"op\",qrstuvwxyz0123456,\r\r",
        header + "1,a\n  \t \n2,b\n",
        header + "\r\n1,a\n",
        "only one header line",
        header,
        "\x01header\n\x02h2\n1,a,b\n2,c\n",
        "\x01header\nh2\n1,a,b\n2,c\x02\n",
        header + "1,a\x01b,c\n2,d\n",
        header + "1,a,b,c,d,e,f,g,h,i,j,k,l,m,past the cells\x01\n2,\x1F\n",
        header + "1,a\n,ends the list\x01\n3,\x02\n",
        header + "1,a\n2,b\x7F,\xEF\xBF\xBF\n",
    };
    for (std::size_t k = 0; k < std::size(texts); ++k) {
        const std::string path = folder.Write("text" + std::to_string(k) + ".csv", "\xEF\xBB\xBF" + texts[k]);
        EXPECT_EQ(OnePassReading(path), LineByLineReading(path, texts[k])) << testing::PrintToString(texts[k]);
    }
    // Every place of a comma, a quote and a line end among the bytes read sixteen at a time (but a
    // double quote where a cell starts, which holds the line ends up to the next one).
    for (std::size_t at = 0; at < 40; ++at)
        for (const char mark : {',', '"', '\'', '\r', '\n'}) {
            std::string row = "7,abcdefghijklmnopqrstuvwxyz,ABCDEFGHIJKL,0123456789";
            if (mark == '"' && (at == 0 || row[at - 1] == ','))
                continue;
            row.insert(at, 1, mark);
            const std::string text = header + row + "\n8,tail\r" + row;
            const std::string path = folder.Write("marks.csv", "\xEF\xBB\xBF" + text);
            ASSERT_EQ(OnePassReading(path), LineByLineReading(path, text)) << testing::PrintToString(text);
        }
}

// Lists as spreadsheet programs and converters save them: a quoted cell holding line ends is read
// whole, no row is lost to a rare line end, a quote left open refuses the list, and the numbered rows
// after the row that ends a list are named.
TEST_F(DutyListImportTest, QuotedCellsAndLineEndsAsSpreadsheetProgramsSaveThem)
{
    for (const testsupport::CsvDutyList& list : testsupport::CsvDutyLists()) {
        SCOPED_TRACE(list.what);
        Project().NewUntitled();
        const std::string path = folder.Write("list.csv", "\xEF\xBB\xBF" + list.Text(testsupport::ListColumns::Norvo4));
        dutylist::DutyListSummary summary;
        try {
            summary = Project().ImportDutyList(path, false);
            EXPECT_EQ(list.openRow, 0) << "imported";
        } catch (const platform::Exception& refusal) {
            EXPECT_EQ(refusal.Message(), testsupport::OpenQuoteRefusal(path, list.openRow, list.openLine));
            EXPECT_EQ(Project().GetItemCount(), 0);
            continue;
        }
        ASSERT_EQ(Project().GetItemCount(), static_cast<int>(list.norvo4.size()));
        for (std::size_t i = 0; i < list.norvo4.size(); ++i) {
            const FanSelItem& item = *Project().items.Get(static_cast<int>(i));
            EXPECT_EQ(item.number, list.norvo4[i].number) << i;
            EXPECT_EQ(item.tagNo, list.norvo4[i].tag) << i;
            EXPECT_EQ(item.remark, list.norvo4[i].remark) << i;
            EXPECT_EQ(item.flow, 3000) << i;
        }
        EXPECT_EQ(summary.afterEnd.rows, list.afterEnd);
        EXPECT_EQ(summary.afterEnd.count, static_cast<int>(list.afterEnd.size()));
        if (!list.afterEnd.empty()) {
            EXPECT_EQ(summary.afterEnd.endRow, list.endRow);
        }
    }
}

// A short row keeps its cells empty: no pressure means the row has no pressure and is skipped; a
// missing count is 1.
TEST_F(DutyListImportTest, ShortAndHeaderOnlyListsAddOnlyWhatTheyHold)
{
    ASSERT_NO_FATAL_FAILURE(ExpectSummary(Project().ImportDutyList(folder.WriteCp936("h.csv", HeaderLines), false), 0, {}));
    EXPECT_EQ(Project().GetItemCount(), 0);

    const dutylist::DutyListSummary summary = Project().ImportDutyList(
        folder.WriteCp936("s.csv", std::string(HeaderLines) + "1,A,,,,5000\n2,B,,,,5000,300\n"), false);
    ASSERT_NO_FATAL_FAILURE(ExpectSummary(summary, 1, {{3, dutylist::DutyField::Pressure, true}}));
    ASSERT_EQ(Project().GetItemCount(), 1);
    EXPECT_EQ(Project().items.Get(0)->tagNo, "B");
    EXPECT_EQ(Project().items.Get(0)->count, 1);
}

// Flow and pressure cells are split by the platform's delimited-text rule: blanks separate too, a
// quoted value is whole, and only one or two values make a duty.
TEST(DelimitedText, SplitsAtTheDelimiterAndBlanksKeepingQuotedValuesWhole)
{
    const struct {
        const char* text;
        std::vector<std::string> values;
    } cases[] = {
        {"6000/3000", {"6000", "3000"}},
        {" 6000 / 3000 ", {"6000", "3000"}},
        {"6000 3000", {"6000", "3000"}},
        {"6000/", {"6000", ""}},
        {"/3000", {"", "3000"}},
        {"1//3", {"1", "", "3"}},
        {"\"1/2\"/3", {"1/2", "3"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SplitDelimitedText(c.text, '/'), c.values) << c.text;
}

TEST(DelimitedText, LeadingNumbersAreDecimalAndFinite)
{
    const struct {
        const char* text;
        double number;
        int integer;
    } cases[] = {
        {"6000", 6000, 6000}, {" 12.5m3/h", 12.5, 12}, {"-3", -3, -3}, {"abc", 0, 0}, {"", 0, 0},
        {"1e3", 1000, 1}, {"1e", 1, 1}, {"1e400", 0, 1}, {"0x10", 0, 0}, {"inf", 0, 0}, {"nan", 0, 0},
        {".5", 0.5, 0}, {"99999999999", 99999999999.0, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LeadingDecimalNumber(c.text), c.number) << c.text;
        EXPECT_EQ(platform::LeadingDecimalInteger(c.text), c.integer) << c.text;
    }
}

// A file that cannot be read, a damaged workbook or one that is not a workbook at all adds nothing
// and leaves the project as it was; the failure leaves through the platform's exception.
TEST_F(DutyListImportTest, AFileThatCannotBeReadLeavesTheProjectUnchanged)
{
    std::string xlsx = folder.File("good.xlsx");
    ASSERT_TRUE(WriteDutyListXlsx(xlsx));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(xlsx, bytes));
    std::string xls;
    ASSERT_TRUE(platform::ReadWholeFile(spreadsheet_test::FixturePath("duty_import.xls"), xls));
    const struct {
        const char* name;
        std::string path;
        bool fromExcel;
    } cases[] = {
        {"missing text", folder.File("missing.csv"), false},
        {"missing workbook", folder.File("missing.xlsx"), true},
        {"cut xlsx", folder.Write("cut.xlsx", bytes.substr(0, bytes.size() / 2)), true},
        {"cut xls", folder.Write("cut.xls", xls.substr(0, xls.size() / 2)), true},
        {"text as workbook", folder.WriteCp936("list.xls", DutyListCsv()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project().NewUntitled();
        AddExistingItem();
        const std::string before = Project().FileBytes();
        EXPECT_THROW(Project().ImportDutyList(c.path, c.fromExcel), platform::Exception);
        EXPECT_EQ(Project().FileBytes(), before);
    }
}

// An item holds text only, and a cell's text whole, whatever the list holds: a text list with a byte
// that is no character of its encoding is refused at that byte, a UTF-16 list as such, and a list
// whose cell holds a character that is no text (NUL, a control character, U+FFFE, U+FFFF) naming the
// cell; each adds nothing. A workbook's text that is no character reads as U+FFFD, and a text or
// value split by comments, processing instructions or CDATA sections reads whole.
TEST_F(DutyListImportTest, ItemsGetWholeTextsOfCharactersOnlyOrTheListIsRefused)
{
    for (const testsupport::CharacterDutyList& list : testsupport::WriteCharacterDutyLists(folder)) {
        SCOPED_TRACE(list.what);
        Project().NewUntitled();
        AddExistingItem();
        const std::string before = Project().FileBytes();
        try {
            Project().ImportDutyList(list.path, list.fromExcel);
            EXPECT_EQ(list.refusal, "") << "imported";
            ASSERT_EQ(Project().GetItemCount(), 2);
            const FanSelItem& item = *Project().items.Get(1);
            EXPECT_TRUE(platform::IsValidUtf8(item.tagNo));
            EXPECT_EQ(item.tagNo, list.tag);
            EXPECT_EQ(item.flow, list.duty);
            EXPECT_EQ(item.pressure, list.duty);
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), list.refusal);
            EXPECT_EQ(Project().FileBytes(), before);
        }
    }
}

// The templates shipped for users are duty lists without rows, in both formats and languages; the
// workbook's caption row names all fourteen columns.
TEST_F(DutyListImportTest, TheShippedTemplatesAreEmptyLists)
{
    for (const char* language : {"cn", "en"}) {
        SCOPED_TRACE(language);
        const std::string stem = std::string(NORVO4_DIR "/lib/template/import_") + language;
        FanSelProject::DutyListRows rows;
        ASSERT_TRUE(FanSelProject::ReadDutyListText(stem + ".csv", rows));
        ASSERT_TRUE(FanSelProject::ReadDutyListExcel(stem + ".xlsx", rows));
        EXPECT_TRUE(rows.empty());
        platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(stem + ".xlsx");
        const platform::spreadsheet::Sheet sheet = book.ReadSheet(book.ActiveSheetIndex());
        for (std::uint32_t column = 1; column <= 14; ++column)
            EXPECT_FALSE(platform::spreadsheet::CellText(sheet.At(1, column)).empty()) << column;
        EXPECT_TRUE(platform::spreadsheet::CellText(sheet.At(1, 15)).empty());
    }
}

// A flow or pressure that is not a number above 0 is named by its row, as one that is no number at
// all: the row is imported as it reads, and the selection would find no fan for it.
TEST_F(DutyListImportTest, RowsWhoseDutyIsNoNumberAboveZeroAreNamed)
{
    const struct {
        const char* flow;
        const char* totalPressure;
        const char* staticPressure;
        bool flowNoted, pressureNoted;
    } cases[] = {
        {"6000", "800", "", false, false},
        {"0.5", "", "1e2", false, false},
        {"-5000", "800", "", true, false},
        {"0", "800", "", true, false},
        {"6000/0", "800", "", true, false},
        {"6000", "0", "250", false, true},  // the total pressure is read: the static one is not
        {"6000", "", "-250", false, true},
        {"6000", "800/-1", "", false, true},
        {"abc", "800", "", true, false},
    };
    std::string text = HeaderLines;
    std::vector<ExpectedNote> notes;
    int row = dutylist::FileRowOfListRow(0);
    for (const auto& c : cases) {
        text += std::to_string(row) + ",T,,,," + c.flow + "," + c.totalPressure + "," + c.staticPressure + "\n";
        if (c.flowNoted) notes.push_back({row, dutylist::DutyField::Flow, false});
        if (c.pressureNoted) notes.push_back({row, dutylist::DutyField::Pressure, false});
        ++row;
    }
    const dutylist::DutyListSummary summary = Project().ImportDutyList(folder.WriteCp936("duties.csv", text), false);
    ASSERT_NO_FATAL_FAILURE(ExpectSummary(summary, static_cast<int>(std::size(cases)), notes));
    ASSERT_EQ(Project().GetItemCount(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(Project().items.Get(2)->flow, -5000);
}

// A list of more rows than one import takes is refused whole, in every format, before anything is
// added: a file of a few kilobytes may name hundreds of thousands of rows, each an item of several
// kilobytes. A list of that many rows is imported whole, and so is an ordinary list as a
// spreadsheet program saves it (10,000 duties in 20 columns, whose sheet alone was once too large).
TEST_F(DutyListImportTest, ListsOfMoreRowsThanAnImportTakesAreRefusedWhole)
{
    using namespace testsupport;
    const int most = static_cast<int>(dutylist::MaxListRows);
    const auto xlsx = [this](const std::string& name, const std::vector<PackagePart>& parts) {
        const std::string path = folder.File(name);
        EXPECT_TRUE(WritePackage(path, parts));
        return path;
    };
    const auto csv = [this](const std::string& name, int rows) {
        return folder.Write(name, RepeatedLinesList(rows, "1,PF,,,,5000,300"));
    };
    const struct {
        const char* what;
        std::string path;
        bool fromExcel;
        int imported;  // -1: refused
    } cases[] = {
        {"an ordinary workbook", xlsx("ordinary.xlsx", SpreadsheetList(10002, 20, Norvo4ListCell)), true, 10000},
        {"the most rows, as text", csv("most.csv", most), false, most},
        {"one row more, as text", csv("more.csv", most + 1), false, -1},
        // What a spreadsheet program writes after a full list ends it, as it ends a shorter one.
        {"the most rows, then lines of empty cells",
         folder.Write("commas.csv", RepeatedLinesList(most, "1,PF,,,,5000,300") + ",,,,,,\r\n,,,,,,\r\n"), false, most},
        {"the most rows, then a totals line without a number",
         folder.WriteCp936("totals.csv", RepeatedLinesList(most, "1,PF,,,,5000,300") + ",合计,,,,100000,6000\r\n"), false, most},
        {"600,000 lines of a number", folder.Write("lines.csv", RepeatedLinesList(600000, "1")), false, -1},
        {"a short list ended before 600,000 lines",
         folder.Write("ended.csv", RepeatedLinesList(3, "1,PF,,,,5000,300") + ",end\r\n" + RepeatedLinesList(600000, "1")), false, 3},
        {"the most rows, as a workbook", xlsx("most.xlsx", ColumnAList(most, true)), true, most},
        {"one row more, as a workbook", xlsx("more.xlsx", ColumnAList(most + 1, true)), true, -1},
        {"160,000 rows of column A", xlsx("column_a.xlsx", ColumnAList(160000)), true, -1},
        {"one row more, as an .xls workbook", folder.Write("more.xls", CompoundFile(BiffWorkbookStream(1, most + 1))), true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project().NewUntitled();
        AddExistingItem();
        const std::string before = Project().FileBytes();
        try {
            const dutylist::DutyListSummary summary = Project().ImportDutyList(c.path, c.fromExcel);
            EXPECT_EQ(summary.imported, c.imported);
            EXPECT_EQ(Project().GetItemCount(), 1 + c.imported);
        } catch (const platform::Exception& e) {
            EXPECT_EQ(c.imported, -1) << e.Message();
            EXPECT_EQ(e.Message(), "无法导入风机清单“" + c.path + "”：清单超过20000行，多于一次导入所能接受的行数。");
            EXPECT_EQ(Project().FileBytes(), before);
        }
    }
    // The last duty of the ordinary list, as its row gives it.
    Project().NewUntitled();
    Project().ImportDutyList(cases[0].path, true);
    ASSERT_EQ(Project().GetItemCount(), 10000);
    const FanSelItem& last = *Project().items.Get(9999);
    EXPECT_EQ(last.number, 10000);
    EXPECT_EQ(last.tagNo, "PF-10000");
    EXPECT_EQ(last.fanTypeCode, "0101");
    EXPECT_EQ(last.flow, 3000);
    EXPECT_EQ(last.pressure, 300);
    EXPECT_EQ(last.remark, "备注0");
}

// The wait message says what the import is doing, row by row, and is gone afterwards.
TEST_F(DutyListImportTest, TheWaitMessageCountsTheRows)
{
    struct Recorder {
        std::vector<std::string> texts;
        int living = 0;
    } recorder;
    class Message : public project::WaitMessage {
    public:
        Message(Recorder& r, const std::string& text) : r_(r)
        {
            ++r_.living;
            r_.texts.push_back(text);
        }
        ~Message() override { --r_.living; }
        void SetText(const std::string& text) override { r_.texts.push_back(text); }

    private:
        Recorder& r_;
    };
    const auto previous = project::SetWaitMessageMaker(
        [&](const std::string& text) { return std::make_unique<Message>(recorder, text); });
    Project().ImportDutyList(folder.WriteCp936("w.csv", std::string(HeaderLines) + "1,A,,,,1,1\n,B\n3,C,,,,1,1\n"),
                             false);
    project::SetWaitMessageMaker(previous);
    EXPECT_EQ(recorder.texts,
              (std::vector<std::string>{"Loading......", "Processing(No.1)......", "Processing(No.2)......"}));
    EXPECT_EQ(recorder.living, 0);
    EXPECT_EQ(Project().GetItemCount(), 1);
}

} // namespace
