// Small packages each damaged in one way, refused at the byte a strict parse of the part names, in
// the words both programs show: character references to what is no character, NUL, bytes that are
// not UTF-8 and faults of the markup (the first of them in the part named, whichever check finds it),
// two parts of one name in two cases, a part compressed in a way that cannot be read. And what a
// package may hold that reads: markup in comments, escapes of characters no item holds.
#include "platform/base/Exception.h"
#include "platform/spreadsheet/PackagePart.h"
#include "platform/spreadsheet/Workbook.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace platform::spreadsheet;
using namespace spreadsheet_test;
using testsupport::PackagePart;
using testsupport::TempFolder;

namespace {

// The English entries of a program's language file, by their Chinese key.
std::map<std::string, std::string> EnglishEntries(const std::string& program)
{
    pugi::xml_document doc;
    const std::string path = std::string(NORVO_SOURCE_DIR) + "/data/" + program + "/lib/lg/en.lg";
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    std::map<std::string, std::string> entries;
    for (const pugi::xpath_node& item : doc.select_nodes("//item"))
        entries.emplace(item.node().attribute("name").as_string(), item.node().attribute("value").as_string());
    return entries;
}

// A message as the program shows it in English: a text that has no entry stays Chinese.
std::string InEnglish(const platform::UserText& text, const std::map<std::string, std::string>& entries)
{
    return text.Shown([&entries](const std::string& chinese) {
        const auto entry = entries.find(chinese);
        return entry == entries.end() ? chinese : entry->second;
    });
}

// The refusal of the workbook at `path` (opened, its active sheet read); empty when it reads.
std::optional<platform::UserText> Refusal(const std::string& path)
{
    try {
        Workbook wb = Workbook::Open(path);
        wb.ReadSheet(wb.ActiveSheetIndex());
    } catch (const platform::Exception& e) {
        return e.Text();
    }
    return std::nullopt;
}

const std::string& PartOf(const std::vector<PackagePart>& parts, const std::string& name)
{
    for (const PackagePart& part : parts)
        if (part.first == name) return part.second;
    static const std::string none;
    ADD_FAILURE() << "no part " << name;
    return none;
}

const std::string SheetName = "xl/worksheets/sheet1.xml";
const std::string TextsName = "xl/sharedStrings.xml";
const std::string SharedA1 = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";

std::string InlineRow(const std::string& text)
{
    return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
}

// Rows enough to put what follows them a few kilobytes into the part.
std::string Rows(int count)
{
    std::string rows;
    for (int row = 2; row < 2 + count; ++row)
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" + std::to_string(row) + "</v></c></row>";
    return rows;
}

} // namespace

TEST(RefusedPackage, EachIsRefusedAtTheFirstFaultOfItsPartInBothLanguages)
{
    const auto list = [](const std::string& sheetData, const std::string& sharedTexts = {}, const std::string& sheetName = "Sheet1") {
        return testsupport::WorkbookParts({{sheetName, sheetData}}, sharedTexts);
    };
    // A mismatch in the sheet a few hundred bytes in, then, in the same piece of the part, what a
    // check of the characters finds.
    const std::string mismatch = "<row r=\"1\"><c r=\"A1\"><v>1</v></row>";
    std::vector<PackagePart> twins = list(SharedA1, "<si><t>AHU-1</t></si>");
    twins.insert(twins.begin(), PackagePart("XL/SharedStrings.xml", PartOf(twins, TextsName) + "<!--EVIL-1-->"));
    const struct {
        const char* what;
        std::vector<PackagePart> parts;
        std::string part;     // refused, its text
        std::string at;       // what starts at the byte named
        std::string chinese;  // the fault, after the byte
        std::string english;  // the fault in English, after the byte
        bool markup = false;  // a fault of the markup, in the words of a whole parse
    } cases[] = {
        {"a surrogate by reference", list(SharedA1, "<si><t>AHU&#xD800;1</t></si>"), TextsName, "&#xD800;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"NUL by reference, text after it", list(SharedA1, "<si><t>AHU-1&#0;-LOST</t></si>"), TextsName, "&#0;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"a pair of surrogates by reference", list(SharedA1, "<si><t>AHU&#xD83D;&#xDE00;</t></si>"), TextsName, "&#xD83D;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"an escaped byte's form by reference", list(InlineRow("AHU&#xDC80;1")), SheetName, "&#xDC80;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"past the last character, in an inline text", list(InlineRow("AHU&#x110000;")), SheetName, "&#x110000;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"far past it, in a sheet's name", list(SharedA1, "<si/>", "AHU&#x7FFFFFFF;"), "xl/workbook.xml", "&#x7FFFFFFF;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"a control character in an attribute", list("<row r=\"1\" spans=\"1&#x1;1\"><c r=\"A1\"><v>1</v></c></row>"), SheetName,
         "&#x1;", "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
        {"a mismatch, then a byte that is not UTF-8", list(Rows(20) + mismatch + InlineRow("\xFF")), SheetName, "", "", "", true},
        {"a mismatch, then NUL", list(Rows(20) + mismatch + InlineRow(std::string("A\0B", 3))), SheetName, "", "", "", true},
        {"a mismatch, then a reference to NUL", list(Rows(20) + mismatch + InlineRow("&#0;")), SheetName, "", "", "", true},
        {"a shared text's mismatch, then a byte that is not UTF-8", list(SharedA1, "<si><t>AHU-1</si>" + Rows(20) + "<si><t>\xFF</t></si>"),
         TextsName, "", "", "", true},
        {"a byte that is not UTF-8, then a mismatch", list(Rows(20) + InlineRow("\xFF") + mismatch), SheetName, "\xFF",
         "字节起不是 UTF-8 字符", " is no UTF-8 character"},
        {"NUL, then a mismatch", list(Rows(20) + InlineRow(std::string("A\0B", 3)) + mismatch), SheetName, std::string(1, '\0'),
         "字节有 NUL 字符，XML 文字中不应有", ""},
        {"a reference to NUL, then a mismatch", list(Rows(20) + InlineRow("&#0;") + mismatch), SheetName, "&#0;",
         "字节的字符引用所指的不是 XML 允许的字符", " names a character that XML does not allow"},
    };
    const auto english4 = EnglishEntries("norvo4");
    const auto english = EnglishEntries("norvo");
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.File("refused.xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteZip(path, c.parts));
        const std::optional<platform::UserText> refusal = Refusal(path);
        ASSERT_TRUE(refusal);
        const std::string& text = PartOf(c.parts, c.part);
        std::string chinese, inEnglish;
        if (c.markup) {
            std::string whole = text;
            pugi::xml_document doc;
            const pugi::xml_parse_result result = doc.load_buffer_inplace(whole.data(), whole.size(), ElementRunReader::ParseOptions);
            ASSERT_FALSE(result);
            ASSERT_LT(static_cast<std::size_t>(result.offset), text.find_first_of(std::string("\xFF\0&", 3)));
            const platform::UserText fault = ParserFault(result.status, result.offset);
            chinese = fault.Shown();
            inEnglish = InEnglish(fault, english4);
        } else {
            const std::string byte = std::to_string(text.find(c.at));
            chinese = (c.chinese.find("UTF-8") != std::string::npos ? "部件的编码为 UTF-8，但自第" : "第") + byte + c.chinese;
            inEnglish = c.chinese.find("NUL") != std::string::npos ? "a NUL character at byte " + byte + ", which no XML text holds"
                        : c.chinese.find("UTF-8") != std::string::npos
                            ? "the part is in UTF-8, but what starts at byte " + byte + c.english
                            : "the character reference at byte " + byte + c.english;
        }
        EXPECT_EQ(refusal->Shown(), WorkbookRefusal(path) + "部件“" + c.part + "”已损坏（" + chinese + "）。");
        const std::string expected = "Cannot read the workbook \"" + path + "\": the part \"" + c.part + "\" is damaged (" + inEnglish + ").";
        EXPECT_EQ(InEnglish(*refusal, english4), expected);
        EXPECT_EQ(InEnglish(*refusal, english), expected);
    }

    // Refusals of the package itself.
    std::vector<PackagePart> stored = list(SharedA1, "<si><t>AHU-1</t></si>");
    const std::string unknownMethod = tmp.File("method.xlsx");
    ASSERT_TRUE(testsupport::WritePackage(unknownMethod, stored, ZIP_CM_STORE));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(unknownMethod, bytes));
    EXPECT_EQ(testsupport::SetPartMethod(bytes, SheetName, 97), 2);
    ASSERT_TRUE(platform::WriteFileAtomically(unknownMethod, bytes));
    const std::string twinsPath = tmp.File("twins.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteZip(twinsPath, twins));
    const struct {
        const char* what;
        std::string path;
        std::string chinese, english;
    } packages[] = {
        {"two parts of one name in two cases", twinsPath,
         "文件已损坏（压缩包中的部件“XL/SharedStrings.xml”和“xl/sharedStrings.xml”只有字母大小写不同，读取时无法区分）。",
         "the file is damaged (the parts \"XL/SharedStrings.xml\" and \"xl/sharedStrings.xml\" of the package differ only in "
         "the case of their letters, which reading cannot tell apart)."},
        {"a sheet compressed by an unknown method", unknownMethod,
         "无法读取部件“xl/worksheets/sheet1.xml”（压缩方式无法读取），文件已损坏。",
         "the part \"xl/worksheets/sheet1.xml\" cannot be read (a compression method that cannot be read); the file is damaged."},
    };
    for (const auto& p : packages) {
        SCOPED_TRACE(p.what);
        const std::optional<platform::UserText> refusal = Refusal(p.path);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->Shown(), WorkbookRefusal(p.path) + p.chinese);
        const std::string expected = "Cannot read the workbook \"" + p.path + "\": " + p.english;
        EXPECT_EQ(InEnglish(*refusal, english4), expected);
        EXPECT_EQ(InEnglish(*refusal, english), expected);
    }
}

TEST(RefusedPackage, WhatAPartMayHoldThatBuildsNoCellIsRead)
{
    // 4 MB of sheet in a few kilobytes of file: rows whose comments and instructions hold "<row x"
    // over and over, which build nothing.
    std::string filler;
    while (filler.size() < (1u << 20)) filler += "<row x";
    const std::string rows = "<!--" + filler + "-->" + InlineRow("AHU-1") + "<?pi " + filler + "?>"
                             + "<row r=\"2\"><!--" + filler + "--><c r=\"A2\"><v>2</v></c></row>"
                             + "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t><![CDATA[" + filler + "]]></t></is></c></row>";
    TempFolder tmp;
    const std::string path = tmp.File("comments.xlsx");
    ASSERT_NO_FATAL_FAILURE(WriteZip(path, testsupport::WorkbookParts({{"Sheet1", rows}})));
    Workbook wb = Workbook::Open(path);
    const Sheet sheet = wb.ReadSheet(0);
    EXPECT_EQ(CellText(sheet.At(1, 1)), "AHU-1");
    EXPECT_EQ(CellText(sheet.At(2, 1)), "2");
    EXPECT_EQ(CellText(sheet.At(3, 1)), filler);

    // References in comments and CDATA are no references; an escape of a surrogate without its pair
    // reads as U+FFFD, others as their characters, NUL too (the import refuses what is no text).
    const std::string texts = "<!-- &#0; --><si><t>AHU-1&#x9;_x0009_&#xFFFD;</t></si><si><t>A_xD800_B_x0000_C_xD83D__xDE00_</t></si>"
                              "<si><t><![CDATA[&#0;]]></t></si>";
    ASSERT_NO_FATAL_FAILURE(WriteZip(path, testsupport::WorkbookParts(
                       {{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                   "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"str\"><v>_x0000_</v></c></row>"}},
                       texts)));
    Workbook escaped = Workbook::Open(path);
    const Sheet texts1 = escaped.ReadSheet(0);
    EXPECT_EQ(CellText(texts1.At(1, 1)), "AHU-1\t\t\xEF\xBF\xBD");
    EXPECT_EQ(CellText(texts1.At(1, 2)), "A\xEF\xBF\xBD" "B" + std::string(1, '\0') + "C\xF0\x9F\x98\x80");
    EXPECT_EQ(CellText(texts1.At(1, 3)), "&#0;");
    EXPECT_EQ(CellText(texts1.At(1, 4)), std::string(1, '\0'));
}

// Every code of the package library says what it is in the program's language, in both programs:
// none falls back to a number or the library's English.
TEST(ZipFault, EveryCodeOfThePackageLibraryHasItsOwnWordsInBothPrograms)
{
    const struct {
        int code;
        const char* chinese;
        const char* english;
    } codes[] = {
        {ZIP_ER_OK, "压缩库未说明原因", "no reason given by the zip library"},
        {ZIP_ER_MULTIDISK, "压缩包分为多卷", "a package split into volumes"},
        {ZIP_ER_RENAME, "无法重命名临时文件", "a temporary file cannot be renamed"},
        {ZIP_ER_CLOSE, "无法关闭压缩包", "the package cannot be closed"},
        {ZIP_ER_SEEK, "读取出错", "read error"},
        {ZIP_ER_READ, "读取出错", "read error"},
        {ZIP_ER_WRITE, "写入出错", "write error"},
        {ZIP_ER_CRC, "校验和不符", "checksum mismatch"},
        {ZIP_ER_ZIPCLOSED, "压缩包已关闭", "the package was closed"},
        {ZIP_ER_NOENT, "文件不存在", "no such file"},
        {ZIP_ER_EXISTS, "压缩包中有同名的部件", "two parts of the package have the same name"},
        {ZIP_ER_OPEN, "系统拒绝打开", "the system refused to open it"},
        {ZIP_ER_TMPOPEN, "无法创建临时文件", "a temporary file cannot be created"},
        {ZIP_ER_ZLIB, "压缩数据有误", "invalid compressed data"},
        {ZIP_ER_MEMORY, "内存不足", "out of memory"},
        {ZIP_ER_CHANGED, "部件已被改动", "the part has been changed"},
        {ZIP_ER_COMPNOTSUPP, "压缩方式无法读取", "a compression method that cannot be read"},
        {ZIP_ER_EOF, "文件意外结束", "unexpected end of file"},
        {ZIP_ER_INVAL, "参数无效", "an invalid argument"},
        {ZIP_ER_NOZIP, "找不到压缩包的目录，文件可能不完整", "the package's directory is missing, the file may be incomplete"},
        {ZIP_ER_INTERNAL, "压缩库内部出错", "an internal error of the zip library"},
        {ZIP_ER_INCONS, "压缩包的目录与内容不一致", "the package's directory does not match its contents"},
        {ZIP_ER_REMOVE, "无法删除文件", "a file cannot be removed"},
        {ZIP_ER_DELETED, "部件已被删除", "the part has been deleted"},
        {ZIP_ER_ENCRNOTSUPP, "部件已加密", "an encrypted part"},
        {ZIP_ER_RDONLY, "压缩包只读", "the package is read-only"},
        {ZIP_ER_NOPASSWD, "部件已加密", "an encrypted part"},
        {ZIP_ER_WRONGPASSWD, "部件已加密", "an encrypted part"},
        {ZIP_ER_OPNOTSUPP, "压缩库不支持此操作", "an operation the zip library does not support"},
        {ZIP_ER_INUSE, "资源仍在使用", "a resource still in use"},
        {ZIP_ER_TELL, "读取出错", "read error"},
        {ZIP_ER_COMPRESSED_DATA, "压缩数据有误", "invalid compressed data"},
        {ZIP_ER_CANCELLED, "操作已取消", "the operation was cancelled"},
    };
    const auto english4 = EnglishEntries("norvo4");
    const auto english = EnglishEntries("norvo");
    // The library names each code it has; the table holds them all.
    const auto known = [](int code) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string words = zip_error_strerror(&error);
        zip_error_fini(&error);
        return words.rfind("Unknown error", 0) != 0;
    };
    int named = 0;
    while (known(named)) ++named;
    EXPECT_EQ(static_cast<int>(std::size(codes)), named);
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        const platform::UserText words = ZipFault(c.code);
        EXPECT_EQ(words.Shown(), c.chinese);
        EXPECT_EQ(InEnglish(words, english4), c.english);
        EXPECT_EQ(InEnglish(words, english), c.english);
    }
}
