/*
 * Tests the spreadsheet reader through its public calls: Workbook::Open, then ReadSheet, then
 * Sheet::At and CellText. Inputs are .xlsx packages written on the spot with libxlsxwriter or as
 * hand-built zips through WriteZip, plus .xls fixtures from FixturePath. The tests check cell
 * kinds and texts, the active-sheet index, error messages and open descriptor counts for broken or
 * unreadable files, how date, time and elapsed-time formats turn numbers into text in both file
 * types, and a cross-check against Python's xlrd. The last test checks Sheet::Set and At directly
 * against a std::map.
 */
#include "platform/spreadsheet/Workbook.h"
#include "platform/base/SafeFile.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace platform::spreadsheet;
using namespace spreadsheet_test;
using testsupport::TempFolder;

namespace {

// Two sheets, the second active, holding the values a duty list brings.
void WriteSampleXlsx(const std::string& path, bool constantMemory)
{
    CNumericLocale numbers;
    // Zero-initialising the struct leaves every option other than constant_memory at its zero
    // value.
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    // An ASSERT in a void helper only returns from the helper, so each caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notes");
    worksheet_write_string(notes, 0, 0, "not this sheet", nullptr);
    // This is the second sheet added, so its index is 1; worksheet_activate below makes it the
    // active one, which the test checks through ActiveSheetIndex.
    lxw_worksheet* list = workbook_add_worksheet(wb, "风机清单");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // A1 stays empty.
    worksheet_write_string(list, 0, 1, "  ABC  ", nullptr);
    worksheet_write_number(list, 0, 2, 1250, nullptr);
    // The stored double is 0.30000000000000004; the reader must still give "0.3".
    worksheet_write_number(list, 0, 3, 0.1 + 0.2, nullptr);
    worksheet_write_string(list, 0, 4, "离心风机", nullptr);
    // The last argument is the cached result 3. The reader reports that value and does not
    // evaluate "=1+2".
    worksheet_write_formula_num(list, 0, 5, "=1+2", nullptr, 3);
    worksheet_write_formula_str(list, 0, 6, "=\"AB\"&\"C\"", nullptr, "ABC");
    worksheet_write_boolean(list, 0, 7, 1, nullptr);
    // A blank cell that has only a format: the package holds a cell record with no value, and it
    // must read as Empty.
    worksheet_write_blank(list, 0, 8, bold);
    worksheet_write_string(list, 1, 0, "\x01\tline\r\n", nullptr);
    worksheet_write_number(list, 1, 1, -2.5e-7, nullptr);
    // This value has 18 digits, more than the 15 significant digits the text keeps, so it reads
    // back as "1.23456789012346E17".
    worksheet_write_number(list, 1, 2, 123456789012345678.0, nullptr);
    // The writer counts from zero and At counts from one, so row 2999, column 9 here is At(3000,
    // 10).
    worksheet_write_number(list, 2999, 9, 7, nullptr);
    worksheet_activate(list);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

} // namespace

TEST(XlsxWorkbook, ReadsTheValuesOfTheActiveSheet)
{
    for (const bool constantMemory : {false, true}) {  // shared strings, then inline strings
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        // Each round gets its own folder, so the two packages never share a path.
        TempFolder tmp;
        const std::string path = tmp.File("list.xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteSampleXlsx(path, constantMemory));

        Workbook wb = Workbook::Open(path);
        ASSERT_EQ(wb.SheetCount(), 2u);
        EXPECT_EQ(wb.SheetName(0), "Notes");
        EXPECT_EQ(wb.SheetName(1), "风机清单");
        ASSERT_EQ(wb.ActiveSheetIndex(), 1u);
        const Sheet sheet = wb.ReadSheet(1);
        EXPECT_TRUE(sheet.IsWorksheet());

        // Rows and columns count from 1, as At takes them.
        struct Case { std::uint32_t row, column; CellKind kind; const char* text; };
        const Case cases[] = {
            {1, 1, CellKind::Empty, ""},
            {1, 2, CellKind::Text, "  ABC  "},  // the reader keeps blanks; trimming is the caller's
            {1, 3, CellKind::Number, "1250"},
            {1, 4, CellKind::Number, "0.3"},
            {1, 5, CellKind::Text, "离心风机"},
            {1, 6, CellKind::Number, "3"},       // a formula's cached result
            {1, 7, CellKind::Text, "ABC"},
            {1, 8, CellKind::Boolean, "True"},
            {1, 9, CellKind::Empty, ""},         // formatted but blank
            {2, 1, CellKind::Text, "\x01\tline\r\n"},
            {2, 2, CellKind::Number, "-2.5E-7"},
            {2, 3, CellKind::Number, "1.23456789012346E17"},
            {3000, 10, CellKind::Number, "7"},
            {5000, 10, CellKind::Empty, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
            // At also answers for places that hold no cell, such as row 5000, and gives an Empty
            // cell there.
            const Cell& cell = sheet.At(c.row, c.column);
            EXPECT_EQ(cell.kind, c.kind);
            EXPECT_EQ(CellText(cell), c.text);
        }
        // The first sheet is still readable after the active one, and its Text cell keeps the
        // string in the text field.
        EXPECT_EQ(wb.ReadSheet(0).At(1, 1).text, "not this sheet");
    }
}

TEST(XlsxWorkbook, ReadsPackagesOfOtherWriters)
{
    // Namespace prefixes, positions left out, escaped control characters, rich text with a
    // phonetic guide, an error value, a workbook part named only by the package relationships,
    // absolute relationship targets, an active tab beyond the last sheet and a sheet part in UTF-16.
    const std::string rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/>)"
        R"(</Relationships>)";
    // Relationship targets come in three forms. "/book/sheets/one.xml" is absolute.
    // "../book/strings.xml" is relative to book/, so ".." climbs to the root and the target
    // resolves to book/strings.xml. The external hyperlink must be passed over.
    const std::string workbookRels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/one.xml"/>)"
        R"(<Relationship Id="t" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../book/strings.xml"/>)"
        R"(<Relationship Id="x" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.invalid/" TargetMode="External"/>)"
        R"(</Relationships>)";
    // activeTab is 7 while the workbook lists only one sheet, and the test expects
    // ActiveSheetIndex to give 0.
    const std::string workbook =
        R"(<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<x:bookViews><x:workbookView activeTab="7"/></x:bookViews>)"
        R"(<x:sheets><x:sheet name="Only" sheetId="1" r:id="s1"/></x:sheets></x:workbook>)";
    // The first entry is three runs, "风", " " and "机", joined to "风 机", with the rPh text left
    // out. In the second, "_x000D_" is a carriage return and "_x005F_" stands for an underscore,
    // so "_x005F_x0041_" reads back as the literal "_x0041_".
    const std::string strings =
        R"(<?xml version="1.0"?><x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<x:si><x:r><x:t>风</x:t></x:r><x:r><x:t xml:space="preserve"> </x:t></x:r><x:r><x:t>机</x:t></x:r><x:rPh><x:t>fengji</x:t></x:rPh></x:si>)"
        R"(<x:si><x:t>a_x000D_b_x005F_x0041_</x:t></x:si></x:sst>)";
    // Cells without r take the column after the previous cell. Row 2 starts at B2, so 6000 lands
    // in column 3 and the shared-string index 9 lands in column 4. The row with r="5" is row 5.
    // 1e400 overflows a double.
    const std::string sheetXml =
        R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
        R"(<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c></x:row>)"
        R"(<x:row><x:c r="B2" t="b"><x:v>0</x:v></x:c><x:c><x:v>6000</x:v></x:c><x:c t="s"><x:v>9</x:v></x:c></x:row>)"
        R"(<x:row r="5"><x:c t="inlineStr"><x:is><x:t>in line</x:t></x:is></x:c><x:c t="n"><x:v>1e400</x:v></x:c></x:row>)"
        R"(</x:sheetData></x:worksheet>)";
    // The sheet's part also in UTF-16 (its text is ASCII: each byte a unit), with and without a
    // byte-order mark.
    const auto utf16 = [&sheetXml](bool bigEndian, bool mark) {
        // A big-endian mark is FE FF and a little-endian one is FF FE; with mark false, no mark is
        // written.
        std::string bytes = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // Each ASCII byte becomes one 16-bit unit by adding a zero byte: after it for
        // little-endian, before it for big-endian.
        for (char c : sheetXml) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    const std::pair<const char*, std::string> encodings[] = {
        {"UTF-8", sheetXml},
        {"UTF-16LE", utf16(false, true)},
        {"UTF-16BE", utf16(true, true)},
        {"UTF-16LE without a mark", utf16(false, false)},
    };
    TempFolder tmp;
    for (const auto& [encoding, sheetPart] : encodings) {
        SCOPED_TRACE(encoding);
        const std::string path = tmp.File("other.xlsx");
        // The same five parts are written in each round; only the sheet part's bytes change with
        // the encoding.
        ASSERT_NO_FATAL_FAILURE(WriteZip(path, {{"_rels/.rels", rels}, {"book/main.xml", workbook}, {"book/_rels/main.xml.rels", workbookRels},
                        {"book/strings.xml", strings}, {"book/sheets/one.xml", sheetPart}}));

        Workbook wb = Workbook::Open(path);
        ASSERT_EQ(wb.SheetCount(), 1u);
        EXPECT_EQ(wb.ActiveSheetIndex(), 0u);
        const Sheet sheet = wb.ReadSheet(0);
        EXPECT_EQ(CellText(sheet.At(1, 1)), "风 机");
        // CellText gives the unescaped text: "a", a carriage return, "b", then "_x0041_" left as
        // written.
        EXPECT_EQ(CellText(sheet.At(1, 2)), "a\rb_x0041_");
        EXPECT_EQ(sheet.At(1, 3).kind, CellKind::Error);
        // An Error cell keeps the error's own text in the text field.
        EXPECT_EQ(sheet.At(1, 3).text, "#N/A");
        EXPECT_EQ(CellText(sheet.At(2, 2)), "False");
        EXPECT_EQ(CellText(sheet.At(2, 3)), "6000");
        EXPECT_EQ(sheet.At(2, 4).kind, CellKind::Error);  // a shared string that does not exist
        EXPECT_EQ(CellText(sheet.At(5, 1)), "in line");
        EXPECT_EQ(sheet.At(5, 2).kind, CellKind::Error);  // no finite number
        // CellText on an Error cell throws rather than returning its text.
        EXPECT_THROW(CellText(sheet.At(1, 3)), platform::Exception);
    }
}

TEST(CellText, NumbersAsTheAutomationGaveThem)
{
    struct Case { double value; const char* text; };
    // The expected texts follow one pattern. Values are rounded to 15 significant digits, as 2/3
    // shows, and trailing zeros are dropped. -0.0 gives "0". Exponent form starts at 1E15 and at
    // 1E-6, while 999999999999999 and 0.00001 are still written out in full.
    const Case cases[] = {
        {6000.0, "6000"}, {0.1 + 0.2, "0.3"}, {1.5, "1.5"}, {-0.0, "0"}, {-12.25, "-12.25"},
        {999999999999999.0, "999999999999999"}, {1e15, "1E15"}, {0.00001, "0.00001"}, {1e-6, "1E-6"},
        {2.0 / 3.0, "0.666666666666667"},
    };
    for (const Case& c : cases) {
        Cell cell;
        cell.kind = CellKind::Number;
        cell.number = c.value;
        EXPECT_EQ(CellText(cell), c.text) << c.value;
    }
}

TEST(XlsWorkbook, ReadsTheActiveSheetWithFormulaResults)
{
    // The workbook stream padded to regular sectors, as Excel writes it, and in the mini stream.
    for (const char* fixture : {"duty_list.xls", "mini_stream.xls"}) {
        SCOPED_TRACE(fixture);
        Workbook wb = Workbook::Open(FixturePath(fixture));
        ASSERT_EQ(wb.SheetCount(), 2u);
        EXPECT_EQ(wb.SheetName(0), "说明");
        EXPECT_EQ(wb.SheetName(1), "风机清单");
        ASSERT_EQ(wb.ActiveSheetIndex(), 1u);
        const Sheet sheet = wb.ReadSheet(1);
        // An .xls sheet has 65536 rows, 2^16, whatever rows are in use.
        EXPECT_EQ(sheet.MaxRows(), 65536u);

        struct Case { std::uint32_t row, column; CellKind kind; const char* text; };
        const Case cases[] = {
            {1, 1, CellKind::Text, "序号"},
            {3, 1, CellKind::Number, "1"},
            {3, 2, CellKind::Text, "  AF-1  "},
            {3, 3, CellKind::Text, "排风"},
            {3, 4, CellKind::Number, "6000"},
            {3, 5, CellKind::Number, "0.3"},
            {3, 6, CellKind::Boolean, "True"},
            {4, 2, CellKind::Number, "3"},       // =1+2
            {4, 3, CellKind::Text, "ABC"},       // ="AB"&"C", text in the STRING record
            {4, 4, CellKind::Boolean, "True"},   // =TRUE
            {4, 5, CellKind::Number, "1250"},
            {4, 7, CellKind::Text, "AF-送风机"},  // text continued in a CONTINUE record
            {5, 1, CellKind::Empty, ""},
            {6, 1, CellKind::Number, "3"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
            EXPECT_EQ(sheet.At(c.row, c.column).kind, c.kind);
            EXPECT_EQ(CellText(sheet.At(c.row, c.column)), c.text);
        }
        // A formula whose result is an error gives an Error cell with the error text.
        EXPECT_EQ(sheet.At(4, 6).kind, CellKind::Error);
        EXPECT_EQ(sheet.At(4, 6).text, "#DIV/0!");
        EXPECT_EQ(CellText(wb.ReadSheet(0).At(1, 1)), "这一页不是清单");
    }
}

TEST(Workbook, BadFilesFailWithAClearMessageAndLeaveNothingOpen)
{
    TempFolder tmp;
    const std::string xlsx = tmp.File("good.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteSampleXlsx(xlsx, false));
    // zipBytes is a valid package that the cases below cut or alter.
    const std::string zipBytes = tmp.Read("good.xlsx");
    std::string xlsBytes;
    ASSERT_TRUE(platform::ReadWholeFile(FixturePath("duty_list.xls"), xlsBytes));

    // Flips bytes inside the worksheet's compressed data, which only the checksum notices.
    std::string corruptSheet = zipBytes;
    {
        // The first match of the part name is the zip's local header for the second worksheet.
        const std::size_t at = corruptSheet.find("xl/worksheets/sheet2.xml");
        ASSERT_NE(at, std::string::npos);
        // XOR with 0x5A changes each byte in the 20 bytes from 40 past the name, and leaves the
        // zip's structure intact.
        for (std::size_t i = at + 40; i < at + 60; ++i) corruptSheet[i] = static_cast<char>(corruptSheet[i] ^ 0x5A);
    }
    // The directory names no "Workbook" stream: another stream, or the package of an .xlsx
    // saved with a password.
    const auto renameStream = [&](const std::string& newName) {
        std::string bytes = xlsBytes;
        // The stream name is stored as UTF-16LE, so the search string is 16 bytes: eight
        // characters, each followed by a zero byte.
        const std::size_t at = bytes.find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
        EXPECT_NE(at, std::string::npos);
        std::string utf16;
        // The new name is written as UTF-16LE plus a two-byte terminator. "Xorkbook" becomes 8×2+2
        // = 18 bytes and "EncryptedPackage" becomes 16×2+2 = 34.
        for (char c : newName) utf16 += {c, '\0'};
        utf16 += std::string(2, '\0');
        bytes.replace(at, utf16.size(), utf16);
        // In a compound-file directory entry, the name-length field follows the 64-byte name
        // field. It counts bytes including the terminator, so it must match the new name.
        bytes[at + 64] = static_cast<char>(utf16.size());
        return bytes;
    };
    // The FAT sends the stream's chain back on itself.
    std::string loop = xlsBytes;
    // After the 512-byte header, bytes 8 to 11 of the next sector are its third 4-byte entry,
    // entry 2. Setting it to the little-endian value 2 makes that sector's chain point to itself
    // without end.
    loop[512 + 8] = 2;
    loop[512 + 9] = loop[512 + 10] = loop[512 + 11] = 0;

    struct Case { const char* name; std::string bytes; const char* cause; };
    const std::vector<Case> cases = {
        {"empty.xlsx", "", "文件是空的。"},
        {"text.xlsx", "No,Tag\n1,AF-1\n", "文件不是 .xlsx、.xlsm 或 .xls 工作簿。"},
        {"cut.xlsx", zipBytes.substr(0, zipBytes.size() / 2), "文件已损坏（"},
        {"crc.xlsx", corruptSheet, "，文件已损坏。"},
        {"parts.xlsx", "", "缺少部件“"},  // written below: a zip without a workbook
        {"cut.xls", xlsBytes.substr(0, 1500), "文件已损坏（"},
        {"nostream.xls", renameStream("Xorkbook"), "文件中没有 .xls 工作簿。"},
        {"encrypted.xlsx", renameStream("EncryptedPackage"), "文件受密码保护。"},
        {"loop.xls", loop, "文件已损坏（扇区链错误）。"},
    };
    // The descriptor count taken here must come back after every failed Open, so no failure path
    // may leave a file open.
    const std::size_t before = OpenDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.File(c.name);
        // parts.xlsx ignores the case's empty bytes: it is a real zip that holds only
        // docProps/app.xml.
        if (std::string(c.name) == "parts.xlsx")
            ASSERT_NO_FATAL_FAILURE(WriteZip(path, {{"docProps/app.xml", "<Properties/>"}}));
        else
            tmp.Write(c.name, c.bytes);
        try {
            Workbook wb = Workbook::Open(path);
            // Some damage only shows when a sheet is read, so the active sheet is read too;
            // reaching the next line means nothing threw.
            wb.ReadSheet(wb.ActiveSheetIndex());
            ADD_FAILURE() << "no exception";
        } catch (const platform::Exception& e) {
            // rfind(prefix, 0) can only match at position 0, so this checks that the message
            // starts with WorkbookRefusal(path).
            EXPECT_EQ(e.Message().rfind(spreadsheet_test::WorkbookRefusal(path), 0), 0u) << e.Message();
            // Each expected cause needs only to appear somewhere in the message, so a fragment
            // such as "文件已损坏（" is enough.
            EXPECT_NE(e.Message().find(c.cause), std::string::npos) << e.Message();
        }
        EXPECT_EQ(OpenDescriptors(), before);
    }

    // libzip and libfreexl would block on a named pipe or read an endless device for ever.
    ASSERT_EQ(::mkfifo(tmp.File("pipe.xlsx").c_str(), 0644), 0);
    // The symlinks give regular-looking .xls and .xlsx names to endless devices, which Open must
    // refuse without reading from them.
    ASSERT_EQ(::symlink("/dev/zero", tmp.File("zero.xls").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/urandom", tmp.File("random.xlsx").c_str()), 0);
    // The first 8 bytes of the fixture keep the .xls signature, so it is the size check that must
    // refuse this file.
    const std::string huge = tmp.Write("huge.xls", xlsBytes.substr(0, 8));
    // truncate extends the file to one byte over kMaxWorkbookBytes without writing any data.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(platform::spreadsheet::kMaxWorkbookBytes + 1)), 0);
    const std::pair<std::string, const char*> others[] = {
        {tmp.File("missing.xlsx"), "文件不存在、不是普通文件或无法打开。"},
        {tmp.File(""), "这是文件夹，不是文件。"},
        {FixturePath("password.xls"), "文件受密码保护。"},
        {tmp.File("pipe.xlsx"), "文件不存在、不是普通文件或无法打开。"},
        {tmp.File("zero.xls"), "文件不存在、不是普通文件或无法打开。"},
        {tmp.File("random.xlsx"), "文件不存在、不是普通文件或无法打开。"},
        {huge, "文件过大，无法作为工作簿读取（超过64 MB）。"},
    };
    for (const auto& [path, cause] : others) {
        try {
            Workbook::Open(path);
            ADD_FAILURE() << path;
        } catch (const platform::Exception& e) {
            EXPECT_NE(e.Message().find(cause), std::string::npos) << e.Message();
        }
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

// After Close the workbook reports not open, the descriptor count is back where it was, and
// further reads throw.
TEST(Workbook, ClosingReleasesTheFile)
{
    const std::size_t before = OpenDescriptors();
    Workbook wb = Workbook::Open(FixturePath("duty_list.xls"));
    EXPECT_TRUE(wb.IsOpen());
    wb.Close();
    EXPECT_FALSE(wb.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_THROW(wb.ReadSheet(0), platform::Exception);
    EXPECT_THROW(wb.SheetName(2), platform::Exception);
}

namespace {

// The number cells of formats.xls (rows 2 on of column A): value, format (a built-in number or a
// code of the workbook's own) and the text the spreadsheet program shows, the same for .xlsx.
struct FormatCase {
    // Each entry is written to row i+1 counting from zero, which is At(i+2, 1), below the header
    // in row 1.
    double value;
    int builtIn; // -1: `code`
    const char* code;
    const char* text;
};
// The 15th entry, index 14, must stay the formula case, because WriteFormatsXlsx checks i == 14.
const FormatCase kFormatCases[] = {
    {45366, 14, "", "2024-03-15"},
    {45366.520833333333, 22, "", "2024-03-15 12:30:00"},
    {0.520833333333333, 20, "", "12:30:00"},
    {0.45, 9, "", "0.45"},   // a percentage reads as its number
    {0.125, 10, "", "0.125"},
    {59, -1, "yyyy-mm-dd", "1900-02-28"},
    {60, -1, "yyyy-mm-dd", "1900-02-29"},  // the day the program counts in 1900, which never was
    {61, -1, "yyyy-mm-dd", "1900-03-01"},
    {1, -1, "yyyy-mm-dd", "1900-01-01"},
    {45366, -1, "yyyy\"年\"m\"月\"d\"日\"", "2024-03-15"},
    {45366.75, -1, "yyyy/m/d h:mm", "2024-03-15 18:00:00"},
    {1.5, -1, "[h]:mm:ss", "36:00:00"},
    {0.0625, -1, "hh:mm:ss", "01:30:00"},
    {1250.5, 0, "", "1250.5"},
    {45366, 14, "", "2024-03-15"}, // a formula's result
    {45366, -1, "mmm", "2024-03-15"},
};

// Writes each case of kFormatCases with a format of its own, so each row carries its own number
// format.
void WriteFormatsXlsx(const std::string& path)
{
    CNumericLocale numbers;
    lxw_workbook* wb = workbook_new(path.c_str());
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "日期");
    worksheet_write_string(ws, 0, 0, "值", nullptr);
    for (std::size_t i = 0; i < std::size(kFormatCases); ++i) {
        const FormatCase& c = kFormatCases[i];
        lxw_format* format = workbook_add_format(wb);
        // A built-in id selects a number format by index; -1 means the format code string is set
        // instead.
        if (c.builtIn >= 0)
            format_set_num_format_index(format, static_cast<std::uint8_t>(c.builtIn));
        else
            format_set_num_format(format, c.code);
        const auto row = static_cast<lxw_row_t>(i + 1);
        // Index 14 writes the same serial as a formula's cached result, to check that formula
        // cells follow their format too.
        if (i == 14)
            worksheet_write_formula_num(ws, row, 0, "=DATE(2024,3,15)", format, c.value);
        else
            worksheet_write_number(ws, row, 0, c.value, format);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

} // namespace

TEST(Workbook, DatesTimesAndPercentagesReadAsTheProgramShowsThemInBothFormats)
{
    TempFolder tmp;
    const std::string xlsx = tmp.File("formats.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteFormatsXlsx(xlsx));
    // The same expectations hold for the .xls fixture and for the .xlsx just written.
    for (const std::string& path : {FixturePath("formats.xls"), xlsx}) {
        SCOPED_TRACE(path);
        Workbook wb = Workbook::Open(path);
        const Sheet sheet = wb.ReadSheet(0);
        for (std::size_t i = 0; i < std::size(kFormatCases); ++i) {
            const FormatCase& c = kFormatCases[i];
            // The trace shows the sheet row and either the built-in id or the format code.
            SCOPED_TRACE(std::to_string(i + 2) + ": " + (c.builtIn >= 0 ? std::to_string(c.builtIn) : c.code));
            EXPECT_EQ(sheet.At(static_cast<std::uint32_t>(i + 2), 1).kind, CellKind::Number);
            EXPECT_EQ(CellText(sheet.At(static_cast<std::uint32_t>(i + 2), 1)), c.text);
        }
    }
    // The .xls fixture stores the last one twice in one record of several numbers.
    EXPECT_EQ(CellText(Workbook::Open(FixturePath("formats.xls")).ReadSheet(0).At(17, 2)), "2024-03-15");
}

TEST(Workbook, TheWorkbooksDateSystemIsFollowed)
{
    TempFolder tmp;
    const std::string xlsx = tmp.File("1904.xlsx");
    // The serials are 1462 lower than in the 1900 cases, since 45366 − 43904 = 1462, the
    // difference between the two date systems; the texts expected are the same. Row 6 has no
    // style, so it uses the first xf, General.
    ASSERT_NO_FATAL_FAILURE(WriteOneSheetXlsx(xlsx,
                      R"(<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="22"/><xf numFmtId="20"/><xf numFmtId="164"/>)",
                      R"(<numFmt numFmtId="164" formatCode="[h]:mm:ss"/>)",
                      R"(<row r="2"><c r="A2" s="1"><v>43904</v></c></row>)"
                      R"(<row r="3"><c r="A3" s="2"><v>43904.520833333336</v></c></row>)"
                      R"(<row r="4"><c r="A4" s="3"><v>0.520833333333333</v></c></row>)"
                      R"(<row r="5"><c r="A5" s="4"><v>1.5</v></c></row>)"
                      R"(<row r="6"><c r="A6"><v>43904</v></c></row>)",
                      true));
    for (const std::string& path : {FixturePath("formats_1904.xls"), xlsx}) {
        SCOPED_TRACE(path);
        const Sheet sheet = Workbook::Open(path).ReadSheet(0);
        EXPECT_EQ(CellText(sheet.At(2, 1)), "2024-03-15");
        EXPECT_EQ(CellText(sheet.At(3, 1)), "2024-03-15 12:30:00");
        EXPECT_EQ(CellText(sheet.At(4, 1)), "12:30:00");
        // 1.5 days is 1.5 × 24 = 36 hours in both systems, since no date offset applies.
        EXPECT_EQ(CellText(sheet.At(5, 1)), "36:00:00"); // a length of time is the same in both systems
    }
    EXPECT_EQ(CellText(Workbook::Open(xlsx).ReadSheet(0).At(6, 1)), "43904"); // not a date: the number as it is
}

TEST(CellText, FormatCodesDecideWhatANumberShows)
{
    // The expectations imply these rules. Only the first section before ";" decides, so "0;yyyy"
    // stays a number. Quoted text, colours in brackets, a backslash-escaped d and "@" do not make
    // a date. "mm" next to "ss" means minutes. "[h]" or "[mm]" means elapsed time.
    const std::pair<const char*, NumberShown> cases[] = {
        {"General", NumberShown::Number},        {"0.00", NumberShown::Number},
        {"0.00%", NumberShown::Number},           {"#,##0.0\" m\"", NumberShown::Number},
        {"0.00E+00", NumberShown::Number},        {"[Red]0.0;[Blue]-0.0", NumberShown::Number},
        {"\"day \"0", NumberShown::Number},       {"@", NumberShown::Number},
        {"yyyy-mm-dd", NumberShown::Date},        {"d-mmm-yy", NumberShown::Date},
        {"mmm", NumberShown::Date},               {"[$-804]yyyy\"年\"m\"月\"", NumberShown::Date},
        {"h:mm", NumberShown::Time},              {"mm:ss", NumberShown::Time},
        {"h:mm AM/PM", NumberShown::Time},        {"上午/下午h\"时\"mm\"分\"", NumberShown::Time},
        {"yyyy/m/d h:mm", NumberShown::DateTime}, {"[h]:mm:ss", NumberShown::Elapsed},
        {"[mm]:ss", NumberShown::Elapsed},        {"\\d0", NumberShown::Number},
        {"0;yyyy", NumberShown::Number},
    };
    for (const auto& [code, shown] : cases)
        EXPECT_EQ(ShownByFormatCode(code), shown) << code;
    // Numbers a date format cannot show stay numbers; midnight rounds into the next day.
    const std::pair<double, const char*> serials[] = {
        {-1, "-1"}, {2958466, "2958466"}, {0, "1900-01-00"}, {2958465, "9999-12-31"}, {45365.9999999, "2024-03-15"},
    };
    for (const auto& [value, text] : serials) {
        Cell cell;
        cell.kind = CellKind::Number;
        cell.number = value;
        // shown is set by hand here, so CellText is tested apart from any format code.
        cell.shown = NumberShown::Date;
        EXPECT_EQ(CellText(cell), text) << value;
    }
}

TEST(XlsxWorkbook, AFormulaWithoutACachedResultReadsAsAnEmptyCell)
{
    // As libraries and scripts write formulas they do not compute.
    TempFolder tmp;
    const std::string path = tmp.File("uncomputed.xlsx");
    // Formulas are written with an empty <v>, a self-closing <v/>, or no <v> at all. A t="s" cell
    // with an empty value is included too; none of these may become an Error cell.
    ASSERT_NO_FATAL_FAILURE(WriteOneSheetXlsx(path, R"(<xf numFmtId="0"/>)", "",
                      R"(<row r="1"><c r="A1"><f>B1*2</f><v></v></c><c r="B1" t="str"><f>"a"&amp;"b"</f><v/></c>)"
                      R"(<c r="C1" t="b"><f>TRUE</f><v></v></c><c r="D1" t="e"><f>1/0</f><v></v></c>)"
                      R"(<c r="E1" t="s"><v></v></c><c r="F1"><f>1+2</f></c><c r="G1"><v>7</v></c></row>)"));
    const Sheet sheet = Workbook::Open(path).ReadSheet(0);
    // Columns 1 to 6 are the uncomputed cells; column 7 holds a plain value.
    for (std::uint32_t column = 1; column <= 6; ++column) {
        EXPECT_NE(sheet.At(1, column).kind, CellKind::Error) << column;
        EXPECT_EQ(CellText(sheet.At(1, column)), "") << column;
    }
    EXPECT_EQ(CellText(sheet.At(1, 7)), "7");
}

// Python's .xls reader, as other programs read the fixture: it sees the same dates.
TEST(XlsWorkbook, TheFormatsFixtureReadsAlikeInXlrd)
{
    std::string python;
    // python3 is looked up on PATH first, then at /usr/bin; the test is skipped if neither can
    // import xlrd.
    for (const char* candidate : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(candidate) + " -c 'import xlrd' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) {
            python = candidate;
            break;
        }
    }
    if (python.empty())
        GTEST_SKIP() << "python3 with xlrd (Debian: python3-xlrd) is not installed";
    TempFolder tmp;
    const std::string out = tmp.File("xlrd.txt");
    // The script writes "row text" lines, with the row counted from 1 like At. Date cells of 61 or
    // more get full date and time text; cells below 61 and number cells get only "date" or
    // "number".
    const std::string script = tmp.Write("read.py", R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
with open(sys.argv[2], "w") as out:
    for row in range(1, sheet.nrows):
        cell = sheet.cell(row, 0)
        if cell.ctype == xlrd.XL_CELL_DATE and cell.value >= 61:
            y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(cell.value, book.datemode)
            out.write("%d %04d-%02d-%02d %02d:%02d:%02d\n" % (row + 1, y, m, d, hh, mm, ss))
        else:
            out.write("%d %s\n" % (row + 1, "date" if cell.ctype == xlrd.XL_CELL_DATE else "number"))
)");
    // Each path is wrapped in single quotes for the shell.
    const std::string command = python + " '" + script + "' '" + FixturePath("formats.xls") + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream lines(tmp.Read("xlrd.txt"));
    const Sheet sheet = Workbook::Open(FixturePath("formats.xls")).ReadSheet(0);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        // stoul reads only the leading row number and stops at the space.
        const std::uint32_t row = static_cast<std::uint32_t>(std::stoul(line));
        const std::string what = line.substr(line.find(' ') + 1);
        const Cell& cell = sheet.At(row, 1);
        if (what == "number") {
            EXPECT_EQ(cell.shown, NumberShown::Number);
        } else if (what == "date") {
            EXPECT_NE(cell.shown, NumberShown::Number);
        } else {
            // xlrd's text is "%04d-%02d-%02d %02d:%02d:%02d". Its first 10 characters are the date
            // and the part from index 11 is the time, so a cell that shows only one of them still
            // matches.
            const std::string text = CellText(cell);
            // xlrd gives date and time; the sheet shows the part its format names.
            EXPECT_TRUE(what == text || what.substr(0, 10) == text || what.substr(11) == text) << text;
        }
        ++checked;
    }
    // One line per data row, so every row of kFormatCases must have been compared.
    EXPECT_EQ(checked, static_cast<int>(std::size(kFormatCases)));
}

// Texts as other writers and older versions store them: an Excel 95 workbook's in the workbook's
// code page (with formatted characters in RSTRING records, one of them a row's first cell), and a
// shared-text table that goes on in CONTINUE records, a text changing from 8 to 16 bits wide where
// it goes on and formatting runs and phonetic data partly in the next record.
TEST(XlsWorkbook, ReadsCodePageTextsAndSharedTextsThatGoOnInLaterRecords)
{
    struct Expected { std::uint32_t row, column; CellKind kind; const char* text; };
    struct Case { const char* fixture; const char* sheet; std::vector<Expected> cells; };
    // Each fixture holds one sheet; the cases list the cells to check, with their kinds and their
    // texts decoded to UTF-8.
    const Case cases[] = {
        {"duty_list_biff5.xls", "风机表",
         {{1, 1, CellKind::Text, "序号"}, {1, 3, CellKind::Text, "风量"}, {2, 1, CellKind::Number, "1"},
          {2, 2, CellKind::Text, "排风机-1"}, {2, 3, CellKind::Number, "6000"}, {3, 1, CellKind::Text, "2"},
          {3, 2, CellKind::Text, "EF-2"}, {3, 3, CellKind::Number, "1250.5"}, {4, 1, CellKind::Empty, ""}}},
        {"duty_list_biff5_cp950.xls", "風機表",
         {{1, 1, CellKind::Text, "序號"}, {2, 2, CellKind::Text, "排風機-1"}, {2, 3, CellKind::Number, "6000"},
          {3, 1, CellKind::Text, "2"}, {3, 2, CellKind::Text, "送風機-2"}, {3, 3, CellKind::Number, "1250.5"}}},
        {"duty_list_biff5_cp1250.xls", "Wentylatory",
         {{1, 3, CellKind::Text, "Przepływ"}, {2, 2, CellKind::Text, "Wyciąg-1"}, {3, 1, CellKind::Text, "2"},
          {3, 2, CellKind::Text, "Nawiew-ŻŁ"}}},
        {"duty_list_biff5_cp1251.xls", "Вентиляторы",
         {{1, 1, CellKind::Text, "№"}, {2, 2, CellKind::Text, "Вытяжной-1"}, {3, 1, CellKind::Text, "2"},
          {3, 2, CellKind::Text, "Приточный-2"}, {3, 3, CellKind::Number, "1250.5"}}},
        {"shared_texts.xls", "共享",
         {{1, 1, CellKind::Text, "离心风机"}, {2, 1, CellKind::Text, "AF-送风机"}, {3, 1, CellKind::Text, "Rich"},
          {4, 1, CellKind::Text, "東京"}, {5, 1, CellKind::Text, "end"}, {6, 1, CellKind::Empty, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Workbook wb = Workbook::Open(FixturePath(c.fixture));
        ASSERT_EQ(wb.SheetCount(), 1u);
        EXPECT_EQ(wb.SheetName(0), c.sheet);
        const Sheet sheet = wb.ReadSheet(0);
        for (const Expected& e : c.cells) {
            SCOPED_TRACE(std::to_string(e.row) + "/" + std::to_string(e.column));
            EXPECT_EQ(sheet.At(e.row, e.column).kind, e.kind);
            EXPECT_EQ(CellText(sheet.At(e.row, e.column)), e.text);
        }
    }
}

TEST(XlsWorkbook, ReadsTheStreamOfTheFileNotOneOfAnEmbeddedObject)
{
    // The embedded object's storage holds a workbook stream of the same name, listed first.
    Workbook wb = Workbook::Open(FixturePath("embedded_workbook.xls"));
    ASSERT_EQ(wb.SheetCount(), 1u);
    EXPECT_EQ(wb.SheetName(0), "清单");
    EXPECT_EQ(CellText(wb.ReadSheet(0).At(1, 1)), "the file's own list");
}

TEST(XlsWorkbook, AChartSheetHasNoCells)
{
    // The active sheet is a chart: it reads as a sheet with no cells, and the data sheet before it
    // still reads normally.
    Workbook wb = Workbook::Open(FixturePath("chart_active.xls"));
    ASSERT_EQ(wb.SheetCount(), 2u);
    EXPECT_EQ(wb.SheetName(1), "图表");
    ASSERT_EQ(wb.ActiveSheetIndex(), 1u);
    const Sheet chart = wb.ReadSheet(1);
    EXPECT_FALSE(chart.IsWorksheet());
    EXPECT_EQ(chart.CellCount(), 0u);
    const Sheet data = wb.ReadSheet(0);
    EXPECT_TRUE(data.IsWorksheet());
    EXPECT_EQ(CellText(data.At(2, 1)), "6000");
}

TEST(XlsWorkbook, NumbersNoSheetShowsAreLeftOutOfEveryNumberRecord)
{
    // Row 1: one record of several numbers (1, infinity, NaN, minus infinity, 4); row 2: an
    // infinity and a NaN in records of one number each, then 5.
    const Sheet sheet = Workbook::Open(FixturePath("nonfinite.xls")).ReadSheet(0);
    const std::pair<std::uint32_t, std::uint32_t> empty[] = {{1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}};
    for (const auto& [row, column] : empty)
        EXPECT_EQ(sheet.At(row, column).kind, CellKind::Empty) << row << "/" << column;
    EXPECT_EQ(CellText(sheet.At(1, 1)), "1");
    EXPECT_EQ(CellText(sheet.At(1, 5)), "4");
    EXPECT_EQ(CellText(sheet.At(2, 3)), "5");
    EXPECT_EQ(sheet.CellCount(), 3u);
}

// A sheet keeps the cells given in their order as they come and the others apart: whatever the
// order, each place reads the last cell given there, an empty cell takes one back, and the count
// is that of the places that hold one. Checked against a map of the same cells.
TEST(Sheet, EachPlaceReadsTheLastCellGivenThereWhateverTheOrder)
{
    // Builds a Text cell; a default Cell() stands for the empty cell that takes a place back.
    const auto text = [](const std::string& value) {
        Cell cell;
        cell.kind = CellKind::Text;
        cell.text = value;
        return cell;
    };
    struct Given {
        std::uint32_t row, column;
        const char* value;  // null for an empty cell
    };
    const struct {
        const char* what;
        std::vector<Given> cells;
    } cases[] = {
        {"in order", {{1, 1, "a"}, {1, 2, "b"}, {2, 1, "c"}}},
        {"a row before the rows given", {{5, 1, "a"}, {5, 2, "b"}, {2, 1, "c"}, {2, 3, "d"}, {6, 1, "e"}}},
        {"given again, in order and apart", {{1, 1, "a"}, {1, 2, "b"}, {1, 1, "c"}, {3, 1, "d"}, {2, 1, "e"}, {2, 1, "f"}}},
        {"taken back: the last, one before it, one apart",
         {{1, 1, "a"}, {1, 2, "b"}, {1, 3, "c"}, {1, 3, nullptr}, {1, 1, nullptr}, {4, 1, "d"}, {2, 1, "e"}, {2, 1, nullptr}}},
        {"taken back and given again", {{1, 1, "a"}, {1, 2, "b"}, {1, 1, nullptr}, {1, 1, "c"}, {1, 2, nullptr}, {1, 2, "d"}}},
        {"an empty cell where there is none", {{1, 2, nullptr}, {1, 1, "a"}, {1, 1, nullptr}, {1, 1, nullptr}}},
    };
    // The fixed cases and the random one are gathered into one list so that each runs through the
    // same check.
    std::vector<std::pair<const char*, std::vector<Given>>> all;
    for (const auto& c : cases) all.emplace_back(c.what, c.cells);
    // Many places taken back among many kept, out of order too.
    std::uint32_t seed = 7;
    // uint32 arithmetic wraps modulo 2^32, so the sequence from seed 7 is the same on every run.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<Given> mixed;
    const char* const values[] = {"x", "yy", nullptr, nullptr};
    // Rows run from 1 to 60 and columns from 1 to 8, and two of the four values are null, so about
    // half the steps take a place back. The shift by 8 drops the low bits, whose lowest bit only
    // alternates. Braced initialisers are evaluated left to right, so the three draws always go to
    // row, column and value in that order.
    for (int k = 0; k < 3000; ++k) mixed.push_back({1 + (next() >> 8) % 60, 1 + (next() >> 8) % 8, values[(next() >> 8) % 4]});
    all.emplace_back("many places, given and taken back in any order", mixed);

    for (const auto& [what, cells] : all) {
        SCOPED_TRACE(what);
        Sheet sheet("S", true, 100, 10);
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> expected;
        for (const Given& given : cells) {
            // Each step is applied both to the sheet and to the map: a value sets the place, a
            // null erases it.
            sheet.Set(given.row, given.column, given.value ? text(given.value) : Cell());
            if (given.value)
                expected[{given.row, given.column}] = given.value;
            else
                expected.erase({given.row, given.column});
        }
        // CellCount must equal the number of places still holding a cell, so taking back an empty
        // place changes nothing.
        EXPECT_EQ(sheet.CellCount(), expected.size());
        // The scan goes one past the largest row and column used, to row 61 and column 9, so
        // places never given must also read Empty.
        for (std::uint32_t row = 1; row <= 61; ++row)
            for (std::uint32_t column = 1; column <= 9; ++column) {
                const auto it = expected.find({row, column});
                const Cell& cell = sheet.At(row, column);
                // ASSERT stops at the first wrong kind, so the text check below is reached only
                // for places that should hold text.
                ASSERT_EQ(cell.kind, it == expected.end() ? CellKind::Empty : CellKind::Text) << row << "," << column;
                if (it != expected.end()) {
                    EXPECT_EQ(cell.text, it->second) << row << "," << column;
                }
            }
    }
}
