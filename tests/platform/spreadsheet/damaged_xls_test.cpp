// Damaged .xls workbooks: whatever a byte of the file holds, reading gives the workbook's "cannot
// read" message or the cells the bytes hold, and never reads beyond the file's bytes (the suite's
// sanitizer build runs this too).
#include "platform/base/SafeFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform::spreadsheet;
using testsupport::TempFolder;

namespace {

// Everything a read gives of the fixtures' size: the sheets, the active one and each cell.
std::string ReadAll(const std::string& path)
{
    Workbook wb = Workbook::Open(path);
    std::ostringstream out;
    out << "active " << wb.ActiveSheetIndex();
    for (std::size_t i = 0; i < wb.SheetCount(); ++i) {
        const Sheet sheet = wb.ReadSheet(i);
        out << "\n[" << sheet.Name() << "] " << sheet.CellCount() << " cells";
        for (std::uint32_t row = 1; row <= 32; ++row)
            for (std::uint32_t column = 1; column <= 32; ++column) {
                const Cell& cell = sheet.At(row, column);
                if (cell.kind == CellKind::Empty) continue;
                std::uint64_t bits = 0;
                std::memcpy(&bits, &cell.number, sizeof bits);
                out << "\n" << row << "/" << column << " " << static_cast<int>(cell.kind) << " "
                    << static_cast<int>(cell.shown) << " " << bits << " " << cell.text;
            }
    }
    return out.str();
}

std::uint32_t Le32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The bytes of the fixtures' compound file that no read looks at: header slots of FAT sectors the
// file does not have, free FAT entries, unused directory entries and the zeros that pad the
// workbook stream after its last record when the stream lies in regular sectors.
std::vector<bool> UnreadBytes(const std::string& file)
{
    constexpr std::size_t sector = 512;
    std::vector<bool> unread(file.size(), false);
    const auto mark = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < file.size(); ++i) unread[i] = true;
    };
    mark(76 + 4 * Le32(file, 44), sector);
    const std::size_t fat = (Le32(file, 76) + 1) * sector;
    for (std::size_t at = fat; at < fat + sector; at += 4)
        if (Le32(file, at) == 0xFFFFFFFF) mark(at, at + 4);
    const std::size_t directory = (Le32(file, 48) + 1) * sector;
    for (std::size_t entry = directory; entry + 128 <= file.size(); entry += 128) {
        if (file[entry + 66] == 0) mark(entry, entry + 128);
        if (file[entry + 66] != 2 || Le32(file, entry + 120) < 4096) continue;
        // Records from the stream's first sector, which the fixture writer lays out in one run.
        std::size_t at = (Le32(file, entry + 116) + 1) * sector;
        const std::size_t end = at + Le32(file, entry + 120);
        while (at + 4 <= end && Le32(file, at) != 0)
            at += 4 + (static_cast<unsigned char>(file[at + 2]) | (static_cast<unsigned char>(file[at + 3]) << 8));
        mark(at, end);
    }
    return unread;
}

} // namespace

TEST(XlsWorkbook, EveryByteOverwrittenGivesTheMessageOrTheCellsTheBytesHold)
{
    // A duty list in regular sectors, and a workbook of every cell kind in the mini stream.
    for (const char* fixture : {"duty_import.xls", "mini_stream.xls"}) {
        SCOPED_TRACE(fixture);
        std::string original;
        ASSERT_TRUE(platform::ReadWholeFile(spreadsheet_test::FixturePath(fixture), original));
        const std::string intact = ReadAll(spreadsheet_test::FixturePath(fixture));
        const std::vector<bool> unread = UnreadBytes(original);
        TempFolder tmp;
        const std::string path = tmp.Write("damaged.xls", original);
        // One byte changed in place and put back after each read.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const auto put = [&file](std::size_t at, char value) {
            file.seekp(static_cast<std::streamoff>(at));
            file.put(value);
            file.flush();
        };
        const std::string prefix = spreadsheet_test::WorkbookRefusal(path);
        std::vector<std::string> faults;
        int reads = 0, messages = 0;
        for (std::size_t at = 0; at < original.size() && faults.size() < 10; ++at) {
            for (const unsigned char value : {0x00, 0x7F, 0xFF}) {
                put(at, static_cast<char>(value));
                const std::string where = "byte " + std::to_string(at) + " = " + std::to_string(value) + ": ";
                try {
                    const std::string read = ReadAll(path);
                    ++reads;
                    if (unread[at] && read != intact) faults.push_back(where + "a byte no read looks at changed the cells");
                } catch (const platform::Exception& e) {
                    ++messages;
                    if (e.Message().rfind(prefix, 0) != 0) faults.push_back(where + e.Message());
                }
            }
            put(at, original[at]);
        }
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        EXPECT_GT(reads, 0);
        EXPECT_GT(messages, 0);
    }
}
