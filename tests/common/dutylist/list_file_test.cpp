#include "common/dutylist/DutyListFile.h"
#include "platform/base/Encoding.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace dutylist;
using testsupport::TempFolder;

namespace {

std::vector<std::string> Lines(std::string_view text)
{
    TextLines lines(text);
    std::vector<std::string> all;
    for (std::string_view line; lines.Next(line);) all.emplace_back(line);
    return all;
}

std::string MessageOf(const std::string& path)
{
    try {
        ReadListText(path);
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return "(read)";
}

} // namespace

TEST(DutyListFile, LinesEndAtCrLfLfOrCr)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\n\r", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(Lines(text), lines) << text;
}

// However a list ends its lines, and however long a last line without an end, each byte is looked at
// once, give or take the few past each line's end: a list saved with CR alone holds no LF for a search
// to stop at.
TEST(DutyListFile, LinesAreFoundInOnePassWhateverTheirEnds)
{
    const std::string row(200, 'r'), tail(1 << 20, 't');
    const auto lines = [&row](int count, const char* end) {
        std::string text;
        for (int k = 0; k < count; ++k) text += row + end;
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::size_t lines;
    };
    const Case cases[] = {
        {"CR alone, then a tail without an end", lines(5000, "\r") + tail, 5001},
        {"CR alone, no tail", lines(5000, "\r"), 5000},
        {"CR LF, then a tail", lines(5000, "\r\n") + tail, 5001},
        {"CR, LF and CR LF mixed, then a tail", lines(2000, "\r") + lines(2000, "\n") + lines(2000, "\r\n") + tail, 6001},
        {"empty lines ended by CR, then a tail", std::string(100000, '\r') + tail, 100001},
        {"one line of a megabyte", tail, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLines text(c.text);
        std::size_t count = 0;
        std::string_view last;
        for (std::string_view line; text.Next(line); ++count) last = line;
        EXPECT_EQ(count, c.lines);
        EXPECT_EQ(last.size(), c.text.ends_with('t') ? tail.size() : row.size());
        EXPECT_LE(text.LookedAt(), c.text.size() + 16 * count);
    }
}

// The commas and quotes between cells are found where a search a byte at a time finds them, wherever
// they lie among the bytes taken together and whichever bytes are looked for.
TEST(DutyListFile, CellMarksAreFoundAsAByteByByteSearchFindsThem)
{
    const std::string_view markSets[] = {",", ",\"", ",\"'", "\"'"};
    for (std::size_t length = 0; length <= 72; ++length)
        for (std::size_t at = 0; at <= length; ++at)
            for (const char mark : {',', '"', '\'', ';'})
                for (const std::string_view marks : markSets) {
                    std::string text(length, 'x');
                    if (at < length) text[at] = mark;
                    if (length > 3) text[1] = static_cast<char>(0xE9);
                    if (length > 20) text[length - 2] = ',';
                    std::vector<std::size_t> expected, found;
                    for (std::size_t i = 0; i < text.size(); ++i)
                        if (marks.find(text[i]) != std::string_view::npos) expected.push_back(i);
                    CellMarks places(text, marks);
                    for (std::size_t place; (place = places.Next()) != std::string_view::npos;) found.push_back(place);
                    ASSERT_EQ(found, expected) << "length " << length << ", mark " << mark << " at " << at << ", marks " << marks;
                }
}

TEST(DutyListFile, TextInCodePage936OrMarkedUtf8AndAClearMessageForAFileTooLarge)
{
    TempFolder folder;
    EXPECT_EQ(ReadListText(folder.Write("a.csv", platform::Utf8ToCp936("序号\r\n"))), "序号\r\n");
    EXPECT_EQ(ReadListText(folder.Write("u.csv", "\xEF\xBB\xBF序号\r\n")), "序号\r\n");
    for (const char* name : {"a.csv", "u.csv"}) {
        std::string bytes;
        EXPECT_EQ(ReadListText(folder.File(name), bytes), "序号\r\n") << name;
    }

    const std::string missing = folder.File("missing.csv");
    EXPECT_EQ(MessageOf(missing), "Cannot open file \"" + missing + "\".");
    const std::string huge = folder.Write("huge.csv", "1\r\n");
    ASSERT_EQ(::truncate(huge.c_str(), (64 << 20) + 1), 0);
    EXPECT_EQ(MessageOf(huge), "无法导入风机清单“" + huge + "”：文件大于64 MB，风机清单不会有这样大。");
}
