// A drawing's checked pairs are written over its file's own bytes as they are read: whatever the
// file holds, they are the pairs a scan into a copy of their own makes, and the scan says the same
// of the file, even where a pair comes out longer than the lines it was read from.
#include "platform/cad/DxfScan.h"
#include "tests/platform/cad/DxfFixture.h"

#include <gtest/gtest.h>

#include <string>

using dxftest::P;

namespace {

std::string Mark(const std::string& rest) { return std::string(1, cadimage::kAsideMark) + rest; }

std::string LineRecord() { return P(0, "LINE") + P(8, "0") + P(10, "1.5") + P(20, "2") + P(11, "3") + P(21, "4"); }

std::string Entities(const std::string& records) { return P(0, "SECTION") + P(2, "ENTITIES") + records + P(0, "ENDSEC"); }

} // namespace

TEST(ScanInPlace, WritesThePairsAScanIntoACopyWrites)
{
    const std::string plain = Entities(LineRecord() + LineRecord()) + P(0, "EOF");
    std::string crlf;
    for (const char c : plain)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a plain drawing", plain},
        {"codes padded as CAD programs write them", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n1\n 20\n2\n"
                                                    " 11\n3\n 21\n4\n  0\nENDSEC\n  0\nEOF\n"},
        {"lines ending in CR LF", crlf},
        {"a byte order mark", "\xEF\xBB\xBF" + plain},
        {"comments", P(999, "written by hand") + plain},
        {"no line end after EOF", plain.substr(0, plain.size() - 1)},
        // The first pair's value comes out longer than it was, with nothing read before it to
        // make room: the pairs move to a string of their own.
        {"a value that starts as an aside mark, first", P(0, Mark("")) + plain},
        {"values that start as aside marks, later", Entities(LineRecord() + P(0, "TEXT") + P(8, "0") + P(1, Mark("")) +
                                                             P(1, Mark("9")) + LineRecord()) + P(0, "EOF")},
        {"a value longer than the reader's line", Entities(P(0, "TEXT") + P(8, "0") + P(1, std::string(5000, 'x'))) +
                                                       P(0, "EOF")},
        // A count larger than its items is cut in place, in the pairs already written.
        {"a count cut to its items", Entities(P(0, "LWPOLYLINE") + P(8, "0") + P(90, "9") + P(10, "0") + P(20, "0") +
                                              P(10, "5") + P(20, "5")) + P(0, "EOF")},
        {"a damaged number", Entities(P(0, "LINE") + P(10, "1x")) + P(0, "EOF")},
        {"no EOF", Entities(LineRecord())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cadimage::ScannedDxf copied, inPlace;
        platform::UserText copyError, inPlaceError;
        const bool copyRead = cadimage::ScanAsciiDxf(std::string_view(c.text), copied, copyError);
        const bool inPlaceRead = cadimage::ScanAsciiDxf(std::string(c.text), inPlace, inPlaceError);
        EXPECT_EQ(inPlaceRead, copyRead);
        EXPECT_EQ(inPlaceError.Shown(), copyError.Shown());
        if (!copyRead)
            continue;
        EXPECT_EQ(inPlace.pairs, copied.pairs);
        EXPECT_EQ(inPlace.asideValues, copied.asideValues);
        EXPECT_EQ(inPlace.pairCount, copied.pairCount);
        EXPECT_EQ(inPlace.recordCount, copied.recordCount);
        EXPECT_EQ(inPlace.modelShapeRecords, copied.modelShapeRecords);
        EXPECT_EQ(inPlace.readerRecordBytes, copied.readerRecordBytes);
    }
}

// Files written on other systems end their lines in CR alone, and some tools write LF CR or CR CR
// LF: each reads as the same file with LF, an empty value included, and a fault is named at the
// same line.
TEST(ScanInPlace, EveryLineEndReadsAsLf)
{
    const std::string lf = Entities(LineRecord() + P(0, "TEXT") + P(8, "0") + P(1, "") + P(10, "0") + P(20, "0") +
                                    P(40, "1") + LineRecord()) +
                           P(0, "EOF");
    const std::string damaged = Entities(LineRecord() + P(0, "LINE") + P(10, "1x")) + P(0, "EOF");
    const auto withEnds = [](const std::string& text, const std::string& end) {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    cadimage::ScannedDxf lfRead, lfDamaged;
    platform::UserText error, expectedFault;
    ASSERT_TRUE(cadimage::ScanAsciiDxf(std::string_view(lf), lfRead, error)) << error.Shown();
    ASSERT_FALSE(cadimage::ScanAsciiDxf(std::string_view(damaged), lfDamaged, expectedFault));
    for (const char* end : {"\r", "\r\n", "\n\r", "\r\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        EXPECT_EQ(cadimage::DetectFileKind(withEnds(lf, end)), cadimage::FileKind::AsciiDxf);
        cadimage::ScannedDxf copied, inPlace;
        ASSERT_TRUE(cadimage::ScanAsciiDxf(std::string_view(withEnds(lf, end)), copied, error)) << error.Shown();
        ASSERT_TRUE(cadimage::ScanAsciiDxf(withEnds(lf, end), inPlace, error)) << error.Shown();
        EXPECT_EQ(copied.pairs, lfRead.pairs);
        EXPECT_EQ(inPlace.pairs, lfRead.pairs);
        cadimage::ScannedDxf faulty;
        platform::UserText fault;
        EXPECT_FALSE(cadimage::ScanAsciiDxf(withEnds(damaged, end), faulty, fault));
        EXPECT_EQ(fault.Shown(), expectedFault.Shown());
    }
}
