#include "platform/base/TextLines.h"
#include "tests/support/CountingBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::TextLines;

namespace {

// The lines of the text, each with its end.
std::vector<std::pair<std::string, std::string>> Lines(std::string_view text)
{
    TextLines lines(text);
    std::vector<std::pair<std::string, std::string>> all;
    for (std::string_view line; lines.Next(line);) all.emplace_back(line, lines.End());
    return all;
}

} // namespace

// A line ends at the longest line end that stands there: LF CR and CR CR LF end one line each, as a
// file saved or converted so means them; two ends in a row leave an empty line between them.
TEST(TextLines, ALineEndsAtTheLongestLineEndThatStandsThere)
{
    using Lines_ = std::vector<std::pair<std::string, std::string>>;
    const std::pair<const char*, Lines_> cases[] = {
        {"a\r\nb\nc\rd", {{"a", "\r\n"}, {"b", "\n"}, {"c", "\r"}, {"d", ""}}},
        {"a\n\rb\n\rc\n\r", {{"a", "\n\r"}, {"b", "\n\r"}, {"c", "\n\r"}}},
        {"a\r\r\nb\r\r\nc", {{"a", "\r\r\n"}, {"b", "\r\r\n"}, {"c", ""}}},
        {"a\n\nb", {{"a", "\n"}, {"", "\n"}, {"b", ""}}},
        {"a\r\n\r\nb\r\n", {{"a", "\r\n"}, {"", "\r\n"}, {"b", "\r\n"}}},
        {"a\r\r\n\r\r\nb", {{"a", "\r\r\n"}, {"", "\r\r\n"}, {"b", ""}}},
        {"a\n\r\n\rb", {{"a", "\n\r"}, {"", "\n\r"}, {"b", ""}}},
        {"a\r\rb", {{"a", "\r"}, {"", "\r"}, {"b", ""}}},
        {"a\r\r", {{"a", "\r"}, {"", "\r"}}},
        {"\n\r", {{"", "\n\r"}}},
        {"\r\n\r", {{"", "\r\n"}, {"", "\r"}}},
        {"a", {{"a", ""}}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(Lines(text), lines) << testing::PrintToString(std::string(text));
}

// However a text ends its lines, and however long a line, each byte is read a few times at most,
// counted through the text's source: a text of CR alone holds no LF for a search to stop at, and a
// line of a megabyte no end at all.
TEST(TextLines, EachByteIsReadAFewTimesAtMostWhateverTheLineEnds)
{
    const std::string row(200, 'r'), tail(1 << 20, 't');
    const auto lines = [&row](int count, const char* end) {
        std::string text;
        for (int k = 0; k < count; ++k) text += row + end;
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        std::size_t lines;
    } cases[] = {
        {"CR alone, then a tail without an end", lines(5000, "\r") + tail, 5001},
        {"CR alone", lines(5000, "\r"), 5000},
        {"LF CR", lines(5000, "\n\r"), 5000},
        {"CR CR LF", lines(5000, "\r\r\n"), 5000},
        {"CR, LF, CR LF and LF CR mixed, then a tail",
         lines(2000, "\r") + lines(2000, "\n") + lines(2000, "\r\n") + lines(2000, "\n\r") + tail, 8001},
        {"empty lines ended by CR", std::string(100000, '\r'), 100000},
        {"empty lines ended by LF", std::string(100000, '\n'), 100000},
        {"one line of a megabyte", tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t read = 0;
        TextLines<testsupport::CountingBytes> text{testsupport::CountingBytes(c.text, read)};
        std::size_t count = 0;
        for (std::string_view line; text.Next(line); ++count) {}
        EXPECT_EQ(count, c.lines);
        EXPECT_LE(read, 6 * c.text.size() + 64);
    }
}
