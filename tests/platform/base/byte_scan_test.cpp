#include "platform/base/ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using platform::ByteBlock;
using platform::ByteMarks;
using platform::MemoryBytes;
using platform::ScanBlocks;
using platform::ScanWidth;

namespace {

// What a scan of `W` bytes a block finds in the text from `from`: how many '<' and "</" the whole
// blocks hold, counted in lanes, and where it stopped, which is the block of the first '!' (or the
// first part left that is shorter than a block).
struct Scanned {
    std::uint64_t starts = 0, endTags = 0;
    std::size_t stop = 0;
};

template <ScanWidth W>
Scanned Scan(const std::string& text, std::size_t from)
{
    using Block = ByteBlock<W>;
    std::array<std::uint64_t, 2> totals{};
    Scanned scanned;
    scanned.stop = ScanBlocks<W, '!', '<', '/'>(
        MemoryBytes(text), from, text.size(),
        [&](const Block& bytes, std::size_t at, std::array<Block, 2>& lanes, const auto& repeated) {
            if ((bytes == repeated[0]).Mask() != 0)
                return false;
            const Block before = Block::Load(text.data() + at - 1);
            lanes[0].Count(bytes == repeated[1]);
            lanes[1].Count((before == '<') & (bytes == repeated[2]));
            return true;
        },
        totals);
    scanned.starts = totals[0];
    scanned.endTags = totals[1];
    return scanned;
}

// The same a byte at a time.
Scanned ScanByteByByte(const std::string& text, std::size_t from, std::size_t width)
{
    Scanned scanned;
    std::size_t at = from;
    for (; text.size() - at >= width; at += width) {
        const std::string_view block = std::string_view(text).substr(at, width);
        if (block.find('!') != std::string_view::npos)
            break;
        for (std::size_t i = 0; i < width; ++i) {
            scanned.starts += block[i] == '<';
            scanned.endTags += text[at + i - 1] == '<' && block[i] == '/';
        }
    }
    scanned.stop = at;
    return scanned;
}

} // namespace

// Each width counts what a byte at a time counts, over runs far longer than a lane's 255 (a '<' in
// every byte counts one in each lane every block), and stops at the block a step refuses. The width
// of thirty-two bytes is tried where the processor has it.
TEST(ByteScan, EachWidthCountsWhatAByteAtATimeCountsOverRunsLongerThanALaneHolds)
{
    const std::string run = std::string(1, 'x') + std::string(300 * 32 + 5, '<');
    std::string tags = "x";
    while (tags.size() < 9000) tags += "<c r=\"A1\"><v>1</v></c></row>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a '<' in every byte", run},
        {"tags", tags},
        {"tags, then a '!' past the first 255 blocks", tags + "<!-- -->" + tags},
        {"a '!' in the first block", "x<a/>!" + tags},
        {"shorter than a block", "x</a></b>"},
    };
    for (const auto& c : cases)
        for (const std::size_t from : {1, 7}) {
            SCOPED_TRACE(std::string(c.what) + ", from " + std::to_string(from));
            const Scanned narrow = Scan<ScanWidth::Bytes16>(c.text, from);
            const Scanned expected16 = ScanByteByByte(c.text, from, 16);
            EXPECT_EQ(narrow.starts, expected16.starts);
            EXPECT_EQ(narrow.endTags, expected16.endTags);
            EXPECT_EQ(narrow.stop, expected16.stop);
            if (!platform::CanScan(ScanWidth::Bytes32))
                continue;
            const Scanned wide = Scan<ScanWidth::Bytes32>(c.text, from);
            const Scanned expected32 = ScanByteByByte(c.text, from, 32);
            EXPECT_EQ(wide.starts, expected32.starts);
            EXPECT_EQ(wide.endTags, expected32.endTags);
            EXPECT_EQ(wide.stop, expected32.stop);
        }
    EXPECT_EQ(Scan<ScanWidth::Bytes16>(run, 1).starts, run.size() - 1 - (run.size() - 1) % 16);
}

// The places of the bytes looked for are found where a search a byte at a time finds them, wherever
// they lie among the bytes taken together and whichever bytes are looked for.
TEST(ByteScan, MarksAreFoundAsAByteByByteSearchFindsThem)
{
    const std::string_view markSets[] = {",", ",\"", ",\"'", "\"'", ",\"'\r\n", "\r\n"};
    for (std::size_t length = 0; length <= 72; ++length)
        for (std::size_t at = 0; at <= length; ++at)
            for (const char mark : {',', '"', '\'', ';', '\r', '\n'})
                for (const std::string_view marks : markSets) {
                    std::string text(length, 'x');
                    if (at < length) text[at] = mark;
                    if (length > 3) text[1] = static_cast<char>(0xE9);
                    if (length > 20) text[length - 2] = ',';
                    if (length > 40) text[33] = '\n';
                    std::vector<std::size_t> expected, found;
                    for (std::size_t i = 0; i < text.size(); ++i)
                        if (marks.find(text[i]) != std::string_view::npos) expected.push_back(i);
                    ByteMarks<> places(MemoryBytes(text), marks);
                    for (std::size_t place; (place = places.Next()) != std::string_view::npos;) found.push_back(place);
                    ASSERT_EQ(found, expected) << "length " << length << ", mark " << mark << " at " << at << ", marks "
                                               << testing::PrintToString(std::string(marks));
                }
    ByteMarks<> none(MemoryBytes(std::string(40, '\0')), "");
    EXPECT_EQ(none.Next(), std::string_view::npos);
}
