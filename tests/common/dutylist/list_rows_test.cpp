#include "common/dutylist/ListRows.h"
#include "platform/base/TextLines.h"
#include "tests/support/CountingBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using dutylist::ListRows;
using dutylist::QuoteRules;

namespace {

struct Read {
    std::vector<std::vector<std::string>> rows;  // each row's first four cells as they stand
    std::vector<std::string> texts;              // each row's text
    std::optional<dutylist::OpenQuote> open;
};

template <QuoteRules Rules>
Read ReadRows(std::string_view text)
{
    Read read;
    ListRows<Rules> rows(platform::MemoryBytes{text});
    std::array<std::string_view, 4> cells;
    std::size_t count = 0;
    for (std::string_view row; rows.Next(cells, count, row);) {
        read.rows.emplace_back(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min(count, cells.size())));
        read.texts.emplace_back(row);
    }
    read.open = rows.Open();
    return read;
}

using Rows = std::vector<std::vector<std::string>>;

// Calls check.operator()<Rules>(program) with the rules of each program.
template <class Check>
void ForEachProgram(Check&& check)
{
    check.template operator()<dutylist::Norvo4Quotes>("Norvo4");
    check.template operator()<dutylist::NorvoQuotes>("Norvo");
}

} // namespace

// Where each program's quotes differ: a double quote where a cell's text starts (after blanks)
// holds commas, apostrophes and line ends up to its closing quote in both; Norvo4's other quotes
// switch in and out of quotes up to the line's end, Norvo's are text. Cells keep their quotes and
// blanks; only the first cells asked for are given.
TEST(ListRows, EachProgramsQuotesCutTheRowsAndCells)
{
    const struct {
        const char* text;
        Rows norvo4, norvo;
    } cases[] = {
        {"1,'x,y',z", {{"1", "'x,y'", "z"}}, {{"1", "'x", "y'", "z"}}},
        {"1,a\"b,c\n2", {{"1", "a\"b,c"}, {"2"}}, {{"1", "a\"b", "c"}, {"2"}}},
        {"1, \t\"a,\nb's\" ,c\r\n2", {{"1", " \t\"a,\nb's\" ", "c"}, {"2"}}, {{"1", " \t\"a,\nb's\" ", "c"}, {"2"}}},
        {"\"a\"\"\r\n\"\"b\",c", {{"\"a\"\"\r\n\"\"b\"", "c"}}, {{"\"a\"\"\r\n\"\"b\"", "c"}}},
        {"\"a\"b,\"c\"\"\",d", {{"\"a\"b", "\"c\"\"\"", "d"}}, {{"\"a\"b", "\"c\"\"\"", "d"}}},
        {"1,2,3,4,5,\"6\n7\",8\n9", {{"1", "2", "3", "4"}, {"9"}}, {{"1", "2", "3", "4"}, {"9"}}},
        {"a,\n,\n\n", {{"a", ""}, {"", ""}, {""}}, {{"a", ""}, {"", ""}, {""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(ReadRows<dutylist::Norvo4Quotes>(c.text).rows, c.norvo4);
        EXPECT_EQ(ReadRows<dutylist::NorvoQuotes>(c.text).rows, c.norvo);
    }
}

// A text that ends inside a quoted cell names the row and the line of the file its quote opened in;
// the rest of the text is the last cell.
TEST(ListRows, ATextEndingInsideQuotesNamesWhereTheQuoteOpened)
{
    const std::string text = "h\r\n1,\"a\nb\",c\n2,x\n3,\"open,\r\n4,y\r\n";
    ForEachProgram([&]<QuoteRules Rules>(const char* program) {
        SCOPED_TRACE(program);
        const Read read = ReadRows<Rules>(text);
        ASSERT_TRUE(read.open);
        EXPECT_EQ(read.open->row, 4u);
        EXPECT_EQ(read.open->line, 5u);
        ASSERT_EQ(read.rows.size(), 4u);
        EXPECT_EQ(read.rows[3], (std::vector<std::string>{"3", "\"open,\r\n4,y\r\n"}));
        EXPECT_FALSE(ReadRows<Rules>("1,\"a\"\n").open);
    });
}

// Where no quote holds a line end, the rows are the lines of the text as platform::TextLines cuts
// them: both follow the one rule of line ends, whatever ends and cells the lines hold.
TEST(ListRows, WithoutQuotesTheRowsAreTheTextsLines)
{
    const std::string pieces[] = {"a", "1,", ",", " ", "\r", "\n", "\r\n", "\n\r", "\r\r\n", "\t", "x,y", "'", "ab\"c"};
    std::mt19937 random(20261217);
    for (int n = 0; n < 4000; ++n) {
        std::string text;
        const std::size_t count = random() % 30;
        for (std::size_t k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
        std::vector<std::string> lines;
        platform::TextLines byLines(text);
        for (std::string_view line; byLines.Next(line);) lines.emplace_back(line);
        // Norvo's quotes past a cell's start are text; Norvo4's end at the line's end.
        ForEachProgram([&]<QuoteRules Rules>(const char* program) {
            ASSERT_EQ(ReadRows<Rules>(text).texts, lines) << program << ": " << testing::PrintToString(text);
        });
        if (HasFatalFailure())
            return;
    }
}

// Each byte of a list is read a few times at most, counted through the list's source, however it
// quotes its cells or ends its lines: a cell of blanks and quotes, a text of CR alone, cells of
// quotes alone, quoted cells holding line ends, many empty cells.
TEST(ListRows, EachByteIsReadAFewTimesAtMostHoweverTheListQuotesAndEndsItsLines)
{
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int k = 0; k < times; ++k) text += piece;
        return text;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a cell of blanks, a letter and quotes", "h\r\nh\r\n1," + std::string(20000, ' ') + "a" + std::string(20000, '"') + ",,3000,300\r\n"},
        {"a cell of blanks and tabs, then a quote", "1," + std::string(20000, ' ') + repeated("\t\"", 10000) + "\r\n"},
        {"rows ended by CR alone", repeated("1,PF-1,,,,3000,300,,,,,,,remark\r", 3000)},
        {"empty rows ended by CR alone", std::string(60000, '\r')},
        {"rows ended by LF CR and CR CR LF", repeated("1,PF-1,,,,3000,300\n\r2,PF-2,,,,3000,300\r\r\n", 2000)},
        {"quoted remarks holding line ends", repeated("1,PF,,,,3000,300,,,,,,,\"line one\r\nline two\rthree\"\r\n", 2000)},
        {"a quoted cell of doubled quotes", "1,\"" + std::string(40000, '"') + "\"\r\n"},
        {"a cell of quotes alone", "1," + std::string(40001, '"') + "\r\n"},
        {"apostrophes", repeated("1,'a'b'c,'d\r\n", 4000)},
        {"many empty cells", std::string(60000, ',') + "\r\n"},
        {"many empty cells, then a quote", std::string(60000, ',') + "'\"x\"\r\n"},
        {"a quote left open", "1,\"" + repeated("a,b\r\n", 10000)},
    };
    for (const auto& c : cases)
        ForEachProgram([&]<QuoteRules Rules>(const char* program) {
            SCOPED_TRACE(std::string(c.what) + ", " + program);
            std::size_t read = 0;
            ListRows<Rules, testsupport::CountingBytes> rows(testsupport::CountingBytes(c.text, read));
            std::array<std::string_view, 14> cells;
            std::size_t count = 0;
            for (std::string_view row; rows.Next(cells, count, row);) {}
            EXPECT_LE(read, 8 * c.text.size() + 64);
        });
}
