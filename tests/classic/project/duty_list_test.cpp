#include "classic/project/DutyListImport.h"
#include "classic/project/FanSelProject.h"
#include "common/excel/OLEExcel.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "classic/catalogue/ParaData.h"
#include "common/dutylist/DutyListFile.h"
#include "tests/classic/project/ClassicProjectSupport.h"
#include "tests/support/CharacterDutyLists.h"
#include "tests/support/CsvDutyLists.h"
#include "tests/support/GeneratedWorkbooks.h"

#include <gtest/gtest.h>

#include <random>
#include <xlsxwriter.h>

using namespace classic;
using classicproject_test::LanguageScope;
using testsupport::TempFolder;

namespace {

using Cells = std::vector<std::string>;

// What a duty-list row turns into, field by field.
struct ExpectedItem {
    int index;
    std::string equipmentNo, recommendedType, category;
    double flow, pressure;
    int pressureType;
    std::string power, noise, motorBrand, motorSpec;
    int count;
    std::string fanUse, remark;
};

void ExpectItem(const FanSelItem& item, const ExpectedItem& e)
{
    EXPECT_EQ(item.Index, e.index);
    EXPECT_EQ(item.EquipmentNo, e.equipmentNo);
    EXPECT_EQ(item.RecommendedType, e.recommendedType);
    EXPECT_EQ(item.Category, e.category);
    EXPECT_EQ(item.Flow, e.flow);
    EXPECT_EQ(item.FlowM3h, e.flow);
    EXPECT_EQ(item.Pressure, e.pressure);
    EXPECT_EQ(item.PressurePa, e.pressure);
    EXPECT_EQ(item.PressureType, e.pressureType);
    EXPECT_EQ(item.RecommendedPower, e.power);
    EXPECT_EQ(item.RecommendedNoise, e.noise);
    EXPECT_EQ(item.MotorBrand, e.motorBrand);
    EXPECT_EQ(item.MotorSpec, e.motorSpec);
    EXPECT_EQ(item.Count, e.count);
    EXPECT_EQ(item.FanUse, e.fanUse);
    EXPECT_EQ(item.Remark, e.remark);
    EXPECT_EQ(item.FlowUnit, 0);
    EXPECT_EQ(item.PressureUnit, 0);
    EXPECT_TRUE(item.AllSeries);
    EXPECT_TRUE(item.AllSubSeries);
    EXPECT_EQ(item.Kind, -1);
    EXPECT_FALSE(item.HasSelectedResult());
}

const DutyListNames Names{{"离心风机", "轴流风机"}, {"送风", "排风"}};

// The two fans both workbook fixtures hold.
const ExpectedItem WorkbookFans[] = {
    {1, "AF-1", "离心风机", "离心风机", 6000, 800, 0, "5.5", "70", "西门子", "Y132S-4 B3", 2, "排风", "屋顶 安装"},
    {2, "AF, 2", "轴流风机", "轴流风机", 12, 350, 1, "", "", "", "", 1, "送风", "\"引号\""},
};

testing::AssertionResult WriteDutyListXlsx(const std::string& path)
{
    platform::ScopedCNumericLocale numbers;
    lxw_workbook* wb = workbook_new(path.c_str());
    if (wb == nullptr)
        return testing::AssertionFailure() << "cannot start the workbook " << path;
    workbook_add_worksheet(wb, "说明");
    lxw_worksheet* s = workbook_add_worksheet(wb, "风机清单");
    for (int c = 0; c < 13; ++c)
        worksheet_write_string(s, 0, static_cast<lxw_col_t>(c), ("标题" + std::to_string(c)).c_str(), nullptr);
    worksheet_write_string(s, 1, 3, "m3/h", nullptr);
    const auto text = [s](int r, int c, const char* t) { worksheet_write_string(s, r, static_cast<lxw_col_t>(c), t, nullptr); };
    const auto number = [s](int r, int c, double v) { worksheet_write_number(s, r, static_cast<lxw_col_t>(c), v, nullptr); };
    number(2, 0, 1);
    text(2, 1, "  AF-1  ");
    text(2, 2, "离心风机");
    number(2, 3, 6000);
    number(2, 4, 800);
    text(2, 6, "5.5");
    text(2, 7, "70");
    text(2, 8, "西门子");
    text(2, 9, "Y132S-4 B3");
    number(2, 10, 2);
    text(2, 11, "排风");
    text(2, 12, "屋顶 安装");
    text(3, 0, "2");
    text(3, 1, "AF, 2");
    text(3, 2, "轴流风机");
    number(3, 3, 12.5);
    number(3, 5, 350);
    text(3, 11, "未知用途");
    text(3, 12, "\"引号\"");
    text(4, 1, "after the end");
    number(5, 0, 3);
    worksheet_activate(s);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return testing::AssertionFailure() << "cannot write the workbook " << path;
    return testing::AssertionSuccess();
}

// The catalogue's categories and the settings' fan uses of Names, for imports through the project.
class GlobalNames {
public:
    GlobalNames()
    {
        SetFanUseKeys(Names.fanUseKeys);
        for (const std::string& name : Names.categories) {
            auto* category = new CCategory;
            category->Name = name;
            TheParaData().Categories.Add(category);
        }
    }
    ~GlobalNames()
    {
        TheParaData().Categories.Clear();
        SetFanUseKeys({});
    }
    GlobalNames(const GlobalNames&) = delete;
    GlobalNames& operator=(const GlobalNames&) = delete;
};

class RecordingProgress : public ImportProgress {
public:
    std::vector<std::string> calls;
    void Show(const std::string& text) override { calls.push_back("show " + text); }
    void SetText(const std::string& text) override { calls.push_back(text); }
    void Close() override { calls.push_back("close"); }
};

std::vector<std::unique_ptr<FanSelItem>> Items(const std::vector<DutyRow>& rows)
{
    std::vector<std::unique_ptr<FanSelItem>> items;
    for (const DutyRow& row : rows) {
        if (row[0].empty())
            break;
        items.push_back(ItemFromDutyRow(row, Names));
    }
    return items;
}

} // namespace

TEST(DutyListImport, LinesSplitAtCommasOnly)
{
    const std::pair<std::string, Cells> cases[] = {
        {"1,AF-1,离心风机", {"1", "AF-1", "离心风机"}},
        {" 1 , AF 1 ,\t屋顶 安装\t", {"1", "AF 1", "屋顶 安装"}},
        {"1,\"AF, 2\",x", {"1", "AF, 2", "x"}},
        {"\"say \"\"hi\"\", ok\",2", {"say \"hi\", ok", "2"}},
        {"  \" padded \" ,b", {" padded ", "b"}},
        {"a\"b,c", {"a\"b", "c"}},
        {",,", {"", "", ""}},
        {"", {""}},
        {"\"open,never closed", {"open,never closed"}},
        // Quotes past the first 16 bytes of a line, and a comma on either side of such a border.
        {"1,AF-1,离心风机,3000,\"a, b\",x", {"1", "AF-1", "离心风机", "3000", "a, b", "x"}},
        {"123456789012345,\"x,y\"", {"123456789012345", "x,y"}},
        {"1234567890123456,7,8901234567890123,\"q\"", {"1234567890123456", "7", "8901234567890123", "q"}},
    };
    for (const auto& [line, cells] : cases)
        EXPECT_EQ(SplitDutyListLine(line), cells) << line;
}

// Lines without quotes, of every length around the steps the split looks at bytes in, split as
// cutting at each comma and trimming blanks does, however many cells are taken.
TEST(DutyListImport, LinesWithoutQuotesSplitAsCutAtEachComma)
{
    const std::vector<std::string> pieces = {"", "1", " 2", "3 ", "\t4\t", "AF-12", "离心风机", "a b", "Y132S-4 B3", " "};
    std::mt19937 random(20261216);
    for (int n = 0; n < 3000; ++n) {
        std::string line;
        const std::size_t cellCount = random() % 24 + 1;
        for (std::size_t c = 0; c < cellCount; ++c)
            line += (c ? "," : "") + pieces[random() % pieces.size()];
        Cells expected;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            std::string cell = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            cell.erase(0, cell.find_first_not_of(" \t") == std::string::npos ? cell.size() : cell.find_first_not_of(" \t"));
            cell.erase(cell.find_last_not_of(" \t") + 1);
            expected.push_back(cell);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        for (std::size_t taken : {std::size_t{1}, std::size_t{5}, std::size_t{13}, expected.size()}) {
            const Cells first(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(std::min(taken, expected.size())));
            ASSERT_EQ(SplitDutyListLine(line, taken), first) << line << ", " << taken << " cells taken";
        }
    }
}

// A row's cells view the list's text, or the unquoted text of a quoted cell kept beside it; they read
// the same after the list has been moved and other cells' texts have been kept since.
TEST(DutyListImport, RowsViewTextsThatStayWhereTheyAreWhenTheListMoves)
{
    TempFolder folder;
    std::string text = "a\nb\n";
    for (int n = 1; n <= 40; ++n)
        text += std::to_string(n) + ",\"T\"\"" + std::to_string(n) + "\",\" 风机 \"x, plain \n";
    DutyList read = ReadDutyListCsv(folder.WriteCp936("l.csv", text));
    const DutyList list = std::move(read);
    ASSERT_EQ(list.rows.size(), 40u);
    for (int n = 1; n <= 40; ++n) {
        const DutyRow& row = list.rows[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(row[0], std::to_string(n));
        EXPECT_EQ(row[1], "T\"" + std::to_string(n));
        EXPECT_EQ(row[2], " 风机 x");
        EXPECT_EQ(row[3], "plain");
        EXPECT_EQ(row[12], "");
    }
}

TEST(DutyListImport, CommaSeparatedListWithBlanksQuotesShortRowsAndChineseTexts)
{
    TempFolder folder;
    const std::string path = folder.WriteCp936(
        "list.csv",
        "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,电机规格,数量,使用类别,备注\r\n"
        "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n"
        " 1 , AF 1 ,离心风机, 6000 ,800,,5.5,70,西门子,Y132S-4 B3,2,排风,屋顶 安装\r\n"
        "2,\"AF, 2\",轴流风机,12.5,,350,,,,,,未知用途,\"说 \"\"明\"\"\"\r\n"
        "3x,SHORT,屋顶风机,abc\r\n"
        "4,,,-7,0,99,,,,,0,送风\r\n"
        "   \r\n"
        "5,after the blank line\r\n");
    GlobalNames names;
    EXPECT_EQ(CurrentDutyListNames().categories, Names.categories);
    FanSelProject project;
    project.Items.Add(new FanSelItem);
    const dutylist::DutyListSummary summary = project.ImportDutyList(path, false);
    ASSERT_EQ(project.Items.Count(), 5);
    const ExpectedItem expected[] = {
        {1, "AF 1", "离心风机", "离心风机", 6000, 800, 0, "5.5", "70", "西门子", "Y132S-4 B3", 2, "排风", "屋顶 安装"},
        {2, "AF, 2", "轴流风机", "轴流风机", 12, 350, 1, "", "", "", "", 1, "送风", "说 \"明\""},
        {3, "SHORT", "屋顶风机", "", 0, 0, 1, "", "", "", "", 1, "送风", ""},
        {4, "", "", "", -7, 0, 0, "", "", "", "", 0, "送风", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectItem(*project.Items.Get(i + 1), expected[i]);
    }
    EXPECT_TRUE(project.Modified);
    // Every row is imported; the one whose flow is a text and whose pressure is missing, and the
    // one whose flow is below 0 and whose pressure is 0, are named by their lines in the file. A
    // flow with decimals is a number.
    EXPECT_EQ(summary.imported, 4);
    ASSERT_EQ(summary.notes.size(), 4u);
    const std::pair<int, dutylist::DutyField> noted[] = {
        {5, dutylist::DutyField::Flow}, {5, dutylist::DutyField::Pressure},
        {6, dutylist::DutyField::Flow}, {6, dutylist::DutyField::Pressure},
    };
    for (std::size_t i = 0; i < summary.notes.size(); ++i) {
        EXPECT_EQ(summary.notes[i].row, noted[i].first) << i;
        EXPECT_EQ(summary.notes[i].field, noted[i].second) << i;
        EXPECT_FALSE(summary.notes[i].skipped) << i;
    }
}

TEST(DutyListImport, RowsWhoseFlowOrPressureIsNoNumberAboveZeroAreNamed)
{
    struct Case {
        const char* what;
        Cells cells; // from the flow on: flow, total pressure, static pressure
        bool flowNoted, pressureNoted;
    };
    const Case cases[] = {
        {"numbers", {"6000", "800", ""}, false, false},
        {"static pressure", {"6000", "", "250"}, false, false},
        {"decimals and blanks", {" 12.5 ", "", " 3 "}, false, false},
        {"a text for the flow", {"abc", "800", ""}, true, false},
        {"a unit after the flow", {"6000m3/h", "800", ""}, true, false},
        {"no flow", {"", "800", ""}, true, false},
        {"a text for the total pressure", {"6000", "高", "250"}, false, true},
        {"a text for the static pressure", {"6000", "", "x"}, false, true},
        {"no pressure", {"6000", "", ""}, false, true},
        {"an exponent", {"1e3", "800", ""}, true, false},
        // The item takes the leading whole number, and the selection finds no fan for 0 or below.
        {"a flow below 0", {"-5000", "800", ""}, true, false},
        {"a flow of 0", {"0", "800", ""}, true, false},
        {"a flow of 0 in several digits", {"000", "800", ""}, true, false},
        {"leading zeros", {"0060", "0800", ""}, false, false},
        {"a flow below 1", {"0.5", "800", ""}, true, false},
        {"a total pressure of 0", {"6000", "0", "250"}, false, true},
        {"a static pressure below 0", {"6000", "", "-3"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DutyRow row{};
        row[0] = "1";
        std::copy(c.cells.begin(), c.cells.end(), row.begin() + 3);
        dutylist::DutyListSummary summary;
        NoteDutyToCheck(row, 9, summary);
        std::vector<dutylist::DutyField> fields;
        for (const dutylist::DutyRowNote& note : summary.notes) {
            EXPECT_EQ(note.row, 9);
            EXPECT_FALSE(note.skipped);
            fields.push_back(note.field);
        }
        std::vector<dutylist::DutyField> expected;
        if (c.flowNoted)
            expected.push_back(dutylist::DutyField::Flow);
        if (c.pressureNoted)
            expected.push_back(dutylist::DutyField::Pressure);
        EXPECT_EQ(fields, expected);
    }
}

// A list of more rows than one import takes is refused whole, in every format, before anything is
// appended: a file of a few kilobytes may name hundreds of thousands of rows, each an item of
// several kilobytes. A list of that many rows is imported whole, and so is an ordinary list as a
// spreadsheet program saves it (10,000 duties in 20 columns, whose sheet alone was once too large).
TEST(DutyListImport, ListsOfMoreRowsThanAnImportTakesAreRefusedWhole)
{
    using namespace testsupport;
    TempFolder folder;
    const int most = static_cast<int>(dutylist::MaxListRows);
    const auto xlsx = [&folder](const std::string& name, const std::vector<PackagePart>& parts) {
        const std::string path = folder.File(name);
        EXPECT_TRUE(WritePackage(path, parts));
        return path;
    };
    const auto csv = [&folder](const std::string& name, int rows) {
        return folder.Write(name, RepeatedLinesList(rows, "1,AF,,5000,300"));
    };
    const struct {
        const char* what;
        std::string path;
        bool fromExcel;
        int imported;  // -1: refused
    } cases[] = {
        {"an ordinary workbook", xlsx("ordinary.xlsx", SpreadsheetList(10002, 20, NorvoListCell)), true, 10000},
        {"the most rows, as text", csv("most.csv", most), false, most},
        {"one row more, as text", csv("more.csv", most + 1), false, -1},
        // What a spreadsheet program writes after a full list ends it, as it ends a shorter one.
        {"the most rows, then lines of empty cells",
         folder.Write("commas.csv", RepeatedLinesList(most, "1,AF,,5000,300") + ",,,,,\r\n,,,,,\r\n"), false, most},
        {"the most rows, then a totals line without a number",
         folder.WriteCp936("totals.csv", RepeatedLinesList(most, "1,AF,,5000,300") + ",合计,,100000,6000\r\n"), false, most},
        {"600,000 lines of a number", folder.Write("lines.csv", RepeatedLinesList(600000, "1")), false, -1},
        {"a short list ended before 600,000 lines",
         folder.Write("ended.csv", RepeatedLinesList(3, "1,AF,,5000,300") + ",end\r\n" + RepeatedLinesList(600000, "1")), false, 3},
        {"the most rows, as a workbook", xlsx("most.xlsx", ColumnAList(most)), true, most},
        {"one row more, as a workbook", xlsx("more.xlsx", ColumnAList(most + 1)), true, -1},
        {"160,000 rows of column A", xlsx("column_a.xlsx", ColumnAList(160000)), true, -1},
        {"one row more, as an .xls workbook", folder.Write("more.xls", CompoundFile(BiffWorkbookStream(1, most + 1))), true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FanSelProject project;
        project.Items.Add(new FanSelItem);
        try {
            const dutylist::DutyListSummary summary = project.ImportDutyList(c.path, c.fromExcel);
            EXPECT_EQ(summary.imported, c.imported);
            EXPECT_EQ(project.Items.Count(), 1 + c.imported);
        } catch (const platform::Exception& e) {
            EXPECT_EQ(c.imported, -1) << e.Message();
            EXPECT_EQ(e.Message(), "无法导入风机清单“" + c.path + "”：清单超过20000行，多于一次导入所能接受的行数。");
            EXPECT_EQ(project.Items.Count(), 1);
            EXPECT_FALSE(project.Modified);
        }
    }
    // The last duty of the ordinary list, as its row gives it.
    GlobalNames names;
    FanSelProject project;
    project.ImportDutyList(cases[0].path, true);
    ASSERT_EQ(project.Items.Count(), 10000);
    ExpectItem(*project.Items.Get(9999), {10000, "AF-10000", "离心风机", "离心风机", 3000, 300, 0, "5.5", "70", "西门子",
                                          "Y132S-4 B3", 1, "送风", "备注0"});
}

TEST(DutyListImport, WhatEndsAList)
{
    struct Case {
        const char* what;
        const char* text;
        int items;
    };
    const Case cases[] = {
        {"header rows only", "a\r\nb\r\n", 0},
        {"nothing at all", "", 0},
        {"empty sequence number stops", "a\nb\n1,X\n,Y\n3,Z\n", 1},
        {"blank sequence number stops", "a\nb\n1,X\n  ,Y\n3,Z\n", 1},
        {"blank line stops", "a\nb\n1,X\n\n3,Z\n", 1},
        {"last line without line end", "a\nb\n1,X\n2,Y", 2},
        {"lone carriage returns", "a\rb\r1,X\r2,Y\r", 2},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FanSelProject project;
        project.ImportDutyList(folder.WriteCp936("l.csv", c.text), false);
        EXPECT_EQ(project.Items.Count(), c.items);
    }
}

// Lists as spreadsheet programs and converters save them: a quoted cell holding line ends is read
// whole, no row is lost to a rare line end, a quote left open refuses the list, and the numbered rows
// after the row that ends a list are named.
TEST(DutyListImport, QuotedCellsAndLineEndsAsSpreadsheetProgramsSaveThem)
{
    TempFolder folder;
    for (const testsupport::CsvDutyList& list : testsupport::CsvDutyLists()) {
        SCOPED_TRACE(list.what);
        const std::string path = folder.Write("list.csv", "\xEF\xBB\xBF" + list.Text(testsupport::ListColumns::Norvo));
        FanSelProject project;
        dutylist::DutyListSummary summary;
        try {
            summary = project.ImportDutyList(path, false);
            EXPECT_EQ(list.openRow, 0) << "imported";
        } catch (const platform::Exception& refusal) {
            EXPECT_EQ(refusal.Message(), testsupport::OpenQuoteRefusal(path, list.openRow, list.openLine));
            EXPECT_EQ(project.Items.Count(), 0);
            EXPECT_FALSE(project.Modified);
            continue;
        }
        ASSERT_EQ(project.Items.Count(), static_cast<int>(list.norvo.size()));
        for (std::size_t i = 0; i < list.norvo.size(); ++i) {
            const FanSelItem& item = *project.Items.Get(static_cast<int>(i));
            EXPECT_EQ(item.Index, list.norvo[i].number) << i;
            EXPECT_EQ(item.EquipmentNo, list.norvo[i].tag) << i;
            EXPECT_EQ(item.Remark, list.norvo[i].remark) << i;
            EXPECT_EQ(item.Flow, 3000) << i;
        }
        EXPECT_EQ(summary.afterEnd.rows, list.afterEnd);
        EXPECT_EQ(summary.afterEnd.count, static_cast<int>(list.afterEnd.size()));
        if (!list.afterEnd.empty()) {
            EXPECT_EQ(summary.afterEnd.endRow, list.endRow);
        }
    }
}

TEST(DutyListImport, Utf8FileWithByteOrderMark)
{
    TempFolder folder;
    FanSelProject project;
    project.ImportDutyList(folder.Write("u.csv", "\xEF\xBB\xBF序号\n单位\n1,风机一号,离心风机\n"), false);
    ASSERT_EQ(project.Items.Count(), 1);
    EXPECT_EQ(project.Items.Get(0)->EquipmentNo, "风机一号");
    EXPECT_EQ(project.Items.Get(0)->RecommendedType, "离心风机");
}

// An item holds text only, and a cell's text whole, whatever the list holds: a text list with a byte
// that is no character of its encoding is refused at that byte, a UTF-16 list as such, and a list
// whose cell holds a character that is no text (NUL, a control character, U+FFFE, U+FFFF) naming the
// cell; each adds nothing. A workbook's text that is no character reads as U+FFFD, and a text or
// value split by comments, processing instructions or CDATA sections reads whole.
TEST(DutyListImport, ItemsGetWholeTextsOfCharactersOnlyOrTheListIsRefused)
{
    TempFolder folder;
    for (const testsupport::CharacterDutyList& list : testsupport::WriteCharacterDutyLists(folder)) {
        SCOPED_TRACE(list.what);
        FanSelProject project;
        project.Items.Add(new FanSelItem);
        try {
            project.ImportDutyList(list.path, list.fromExcel);
            EXPECT_EQ(list.refusal, "") << "imported";
            ASSERT_EQ(project.Items.Count(), 2);
            const FanSelItem& item = *project.Items.Get(1);
            EXPECT_TRUE(platform::IsValidUtf8(item.EquipmentNo));
            EXPECT_EQ(item.EquipmentNo, list.tag);
            EXPECT_EQ(item.Flow, list.duty);
            EXPECT_EQ(item.Pressure, list.duty);
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), list.refusal);
            EXPECT_EQ(project.Items.Count(), 1);
            EXPECT_FALSE(project.Modified);
        }
    }
}

TEST(DutyListImport, UnreadableListAppendsNothingAndClosesTheWaitWindow)
{
    TempFolder folder;
    FanSelProject project;
    RecordingProgress progress;
    EXPECT_THROW(project.ImportDutyList(folder.File("missing.csv"), false, &progress), platform::Exception);
    EXPECT_THROW(project.ImportDutyList(folder.Write("bad.xls", "not a workbook"), true, &progress),
                 platform::Exception);
    EXPECT_EQ(project.Items.Count(), 0);
    EXPECT_FALSE(project.Modified);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"show Loading......", "close", "show Loading......", "close"}));
}

TEST(DutyListImport, WaitTextsPerRow)
{
    TempFolder folder;
    FanSelProject project;
    RecordingProgress progress;
    project.ImportDutyList(folder.WriteCp936("l.csv", "a\nb\n1\n2\n,\n"), false, &progress);
    // The third row is announced before its empty sequence number ends the list.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"show Loading......", "Processing(No.1)......",
                                                         "Processing(No.2)......", "Processing(No.3)......",
                                                         "close"}));
    EXPECT_EQ(project.Items.Count(), 2);
}

// A wait window that shows only some texts is given the text of the very row it shows it at.
TEST(DutyListImport, WaitTextsOnlyWhereTheyShow)
{
    struct EverySecondRow : RecordingProgress {
        bool TextShowsNow() const override { return ++asked % 2 == 0; }
        mutable int asked = 0;
    };
    TempFolder folder;
    FanSelProject project;
    EverySecondRow progress;
    project.ImportDutyList(folder.WriteCp936("l.csv", "a\nb\n1\n2\n3\n4\n5\n"), false, &progress);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"show Loading......", "Processing(No.2)......",
                                                         "Processing(No.4)......", "close"}));
    EXPECT_EQ(project.Items.Count(), 5);
}

TEST(DutyListImport, BothWorkbookFormats)
{
    TempFolder folder;
    const std::string xlsx = folder.File("list.xlsx");
    ASSERT_TRUE(WriteDutyListXlsx(xlsx));
    const std::string xls = std::string(NORVO_SOURCE_DIR) + "/tests/classic/project/fixtures/duty_list.xls";
    for (const std::string& path : {xlsx, xls}) {
        SCOPED_TRACE(path);
        const DutyList list = ReadDutyListWorkbook(path);
        const std::vector<DutyRow>& rows = list.rows;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].size(), 13u);
        const auto items = Items(rows);
        ASSERT_EQ(items.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            ExpectItem(*items[static_cast<std::size_t>(i)], WorkbookFans[i]);
        }
    }
}

TEST(DutyListImport, CategoryAndUseMatchTheirTranslatedNames)
{
    LanguageScope english({{"TQuickEnter *", {{"离心风机", "Centrifugal fan"}}},
                           {"fantype", {{"送风", "Supply"}, {"排风", "Exhaust"}}}});
    struct Case {
        const char* type;
        const char* use;
        const char* category;
        const char* fanUse;
    };
    const Case cases[] = {
        {"Centrifugal fan", "Exhaust", "离心风机", "排风"},
        {"离心风机", "排风", "", "送风"},       // the untranslated names are not what the user sees
        {"轴流风机", "Supply", "轴流风机", "送风"}, // a category without translation shows its own name
        {"centrifugal fan", "exhaust", "", "送风"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.use);
        DutyRow row{};
        row[0] = "1";
        row[2] = c.type;
        row[11] = c.use;
        const auto item = ItemFromDutyRow(row, Names);
        EXPECT_EQ(item->Category, c.category);
        EXPECT_EQ(item->RecommendedType, c.type);
        EXPECT_EQ(item->FanUse, c.fanUse);
    }
}

// Rows of a list share one set of shown names, which remembers its last look-up of each kind:
// every row still gets what names made for it alone give, the first of two categories shown alike
// and a text found nowhere included.
TEST(DutyListImport, RowsAfterRowsMatchAsEachAlone)
{
    LanguageScope english({{"TQuickEnter *", {{"离心风机", "Fan"}, {"轴流风机", "Fan"}}},
                           {"fantype", {{"送风", "Supply"}, {"排风", "Exhaust"}}}});
    const ShownDutyListNames shared(Names);
    const std::pair<const char*, const char*> rows[] = {
        {"Fan", "Exhaust"}, {"Fan", "Exhaust"}, {"x", "Supply"}, {"x", "x"}, {"Fan", "x"}, {"", "Exhaust"}, {"Fan", "Supply"},
    };
    for (const auto& [type, use] : rows) {
        SCOPED_TRACE(std::string(type) + " / " + use);
        DutyRow row{};
        row[0] = "1";
        row[2] = type;
        row[11] = use;
        const auto item = ItemFromDutyRow(row, shared);
        const auto alone = ItemFromDutyRow(row, ShownDutyListNames(Names));
        EXPECT_EQ(item->Category, alone->Category);
        EXPECT_EQ(item->FanUse, alone->FanUse);
        EXPECT_EQ(item->Category, std::string(type) == "Fan" ? "离心风机" : "");
    }
}

TEST(DutyListImport, NumbersReadAsLeadingWholeNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"12.5", 12}, {"  42abc", 42}, {"-3", -3}, {"+7", 7}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647},
        {"6000", 6000}, {"007", 7}, {"0", 0}, {"999999999", 999999999}, {"2147483648", 2147483647}, {"6000 ", 6000},
    };
    for (const auto& [text, value] : cases) {
        DutyRow row{};
        row[0] = text;
        row[3] = text;
        row[4] = text;
        EXPECT_EQ(ItemFromDutyRow(row, Names)->Index, value) << text;
        EXPECT_EQ(ItemFromDutyRow(row, Names)->Flow, value) << text;
    }
    // Only an empty cell stands for one fan; any other cell is read as its leading whole number.
    const std::pair<const char*, int> counts[] = {{"", 1}, {"3", 3}, {"0", 0}, {"-2", -2}, {"x", 0}, {"2.9", 2}};
    for (const auto& [text, count] : counts) {
        DutyRow row{};
        row[0] = "1";
        row[10] = text;
        EXPECT_EQ(ItemFromDutyRow(row, Names)->Count, count) << text;
    }
}

TEST(DutyListImport, StagedTemplatesReadAsEmptyDutyLists)
{
    for (const char* language : {"cn", "en"}) {
        SCOPED_TRACE(language);
        const std::string stem = std::string(NORVO_CLASSIC_DIR) + "/lib/template/import_" + language;
        for (const char* ext : {".csv", ".xls"}) {
            ASSERT_TRUE(platform::FileExists(stem + ext)) << ext;
            FanSelProject project;
            const dutylist::DutyListSummary summary = project.ImportDutyList(stem + ext, std::string(ext) == ".xls");
            EXPECT_EQ(project.Items.Count(), 0);
            EXPECT_EQ(summary.imported, 0);
            EXPECT_TRUE(summary.notes.empty());
        }
        COLEExcel excel;
        ASSERT_TRUE(excel.Open(0));
        excel.OpenWorkbook(stem + ".xls");
        excel.SelectActiveSheet();
        const std::string csv = [&] {
            std::string bytes;
            platform::ReadWholeFile(stem + ".csv", bytes);
            return platform::Cp936ToUtf8(bytes);
        }();
        std::string fromSheet;
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= 13; ++x)
                fromSheet += (x > 1 ? "," : "") + excel.GetCellValue(x, y);
            fromSheet += "\r\n";
        }
        EXPECT_EQ(fromSheet, csv);
        EXPECT_EQ(excel.GetCellValue(4, 2), "m3/h");
    }
    EXPECT_EQ(SplitDutyListLine("序号,设备编号").at(0), "序号");
}
