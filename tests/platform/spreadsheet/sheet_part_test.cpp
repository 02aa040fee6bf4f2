// What the text of an .xlsx sheet part may hold, read as a parse of the whole part reads it: rows in
// any markup the parser takes, markup that is not well formed refused in the parser's words with the
// byte it stopped at, text in each encoding the parser converts read as UTF-8, and neither a
// document type declaration, a NUL character nor an encoding that is not converted.
#include "platform/base/Encoding.h"
#include "platform/spreadsheet/Workbook.h"
#include "tests/platform/spreadsheet/SpreadsheetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace platform::spreadsheet;
using namespace spreadsheet_test;
using testsupport::TempFolder;

namespace {

const std::string MainNamespace = testsupport::OfficeNamespace + "spreadsheetml/2006/main";

// A sheet part of these rows (the inside of <sheetData>) with what a spreadsheet program writes
// around them.
std::string SheetPart(const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + MainNamespace
           + "\"><dimension ref=\"A1\"/><sheetData>" + rows + "</sheetData><pageMargins left=\"0.7\" right=\"0.7\"/></worksheet>";
}

// Rows 1 to `count`, a number in column A and a text in column B each: runs of rows enough to pass
// 64 KB many times over.
std::string NumberedRows(int count)
{
    std::string rows;
    for (int row = 1; row <= count; ++row) {
        const std::string r = std::to_string(row);
        rows += "<row r=\"" + r + "\" spans=\"1:2\"><c r=\"A" + r + "\"><v>" + r + "</v></c><c r=\"B" + r
                + "\" t=\"inlineStr\"><is><t>AF-" + r + "</t></is></c></row>";
    }
    return rows;
}

// The message the reader refuses the workbook with; empty when it reads its active sheet.
std::string Refusal(const std::string& path)
{
    try {
        Workbook wb = Workbook::Open(path);
        wb.ReadSheet(wb.ActiveSheetIndex());
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return {};
}

std::string DamagedPartPrefix(const std::string& path, const std::string& part)
{
    return WorkbookRefusal(path) + "部件“" + part + "”已损坏（";
}

// Texts in the byte forms of each encoding.
std::string Utf8(const std::u32string& text)
{
    std::string bytes;
    for (char32_t c : text) platform::AppendUtf8(bytes, c);
    return bytes;
}

std::string Latin1(const std::u32string& text)
{
    std::string bytes;
    for (char32_t c : text) bytes += static_cast<char>(c);
    return bytes;
}

void AppendUnit(std::string& bytes, char32_t unit, int size, bool bigEndian)
{
    for (int k = 0; k < size; ++k) {
        const int shift = 8 * (bigEndian ? size - 1 - k : k);
        bytes += static_cast<char>((unit >> shift) & 0xFF);
    }
}

std::string Utf16(const std::u32string& text, bool bigEndian)
{
    std::string bytes;
    for (char32_t c : text) {
        if (c < 0x10000) {
            AppendUnit(bytes, c, 2, bigEndian);
            continue;
        }
        AppendUnit(bytes, 0xD800 + ((c - 0x10000) >> 10), 2, bigEndian);
        AppendUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, bigEndian);
    }
    return bytes;
}

std::string Utf32(const std::u32string& text, bool bigEndian)
{
    std::string bytes;
    for (char32_t c : text) AppendUnit(bytes, c, 4, bigEndian);
    return bytes;
}

// NumberedRows(count) with a comment between two rows that holds the end tag of a row just where the
// part's first 64 KB (the first piece it is read in) end: a run guessed from the end of that piece
// ends in the comment, and the parser does not take it.
std::string RowsWithAnEndTagCommentedAtTheFirstPiecesEnd(int count)
{
    const std::string before = SheetPart("").substr(0, SheetPart("").find("<sheetData>") + 11);
    const std::string rows = NumberedRows(count);
    const std::string open = "<!-- ", endTag = "</row>";
    const std::size_t pieceEnd = 64 << 10;
    std::size_t at = rows.rfind("<row ", pieceEnd - before.size() - open.size() - endTag.size() - 16);
    const std::size_t filler = pieceEnd - before.size() - at - open.size() - endTag.size();
    return rows.substr(0, at) + open + std::string(filler, 'x') + endTag + " -->" + rows.substr(at);
}

} // namespace

TEST(XlsxSheetPart, MarkupThatIsNotWellFormedIsRefusedInTheWordsOfAParseOfTheWholePart)
{
    const std::string worksheet = "<worksheet xmlns=\"" + MainNamespace + "\">";
    const std::string oneRow = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const std::string longList = SheetPart(NumberedRows(4000));
    const struct {
        const char* what;
        std::string part;
    } cases[] = {
        {"the start tag of sheetData misspelt", worksheet + "<sheetDat>" + oneRow + "</sheetData></worksheet>"},
        {"sheetData never closed", worksheet + "<sheetData>" + oneRow + "</worksheet>"},
        {"the root never closed", worksheet + "<sheetData>" + oneRow + "</sheetData>"},
        {"an end tag before the rows that closes nothing", worksheet + "<dimension ref=\"A1\"/></cols><sheetData>" + oneRow
                                                               + "</sheetData></worksheet>"},
        {"a tag without a name before the rows", worksheet + "< dimension/><sheetData>" + oneRow + "</sheetData></worksheet>"},
        {"markup the parser does not know", worksheet + "<!x><sheetData>" + oneRow + "</sheetData></worksheet>"},
        {"an attribute without quotes after the rows", worksheet + "<sheetData>" + oneRow + "</sheetData><pageMargins left=0.7/></worksheet>"},
        {"a row whose end closes a cell", SheetPart(NumberedRows(2) + "<row r=\"3\"><c r=\"A3\"><v>3</v></row>")},
        {"a fault far into the part", SheetPart(NumberedRows(4000) + "<row r=\"4001\"><c r=\"A4001\"><v>1</v></row>")},
        {"a fault before the rows and one in a row", worksheet + "<sheetData x=1><row r=\"1\"><c></row></sheetData></worksheet>"},
        {"the part cut off inside a row", longList.substr(0, longList.size() * 2 / 3)},
        {"the part cut off inside a comment after the rows",
         longList.substr(0, longList.find("<pageMargins")) + "<!-- the list ends"},
        // A document type declaration within an element, among rows the parser takes as a fragment.
        {"a document type declaration between two rows", SheetPart(NumberedRows(2) + "<!DOCTYPE worksheet>" + NumberedRows(2))},
        {"a document type declaration with an internal subset between two rows",
         SheetPart(NumberedRows(2) + "<!DOCTYPE worksheet [<!ELEMENT row ANY>]>" + NumberedRows(2))},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.File("damaged.xlsx");
        WriteSheetPartXlsx(path, c.part);
        EXPECT_EQ(Refusal(path), DamagedSheetMessage(path, c.part));
    }
}

TEST(XlsxSheetPart, APartCutOffJustAfterAnItemIsRefusedAtItsEnd)
{
    // The usual shape of a file cut short: the text ends with a row, or with a sheet of the
    // workbook's list, where a parse of the whole part finds the elements left open.
    const std::string longList = SheetPart(NumberedRows(4000));
    const std::string oneRow = SheetPart(NumberedRows(1));
    const auto cutAfterRow = [](const std::string& part, int row) {
        const std::string end = "AF-" + std::to_string(row) + "</t></is></c></row>";
        return part.substr(0, part.find(end) + end.size());
    };
    std::string manySheets, oneSheet;
    for (const auto& [name, part] : testsupport::ManySheetsWorkbook(3000, 1, 0))
        if (name == "xl/workbook.xml") manySheets = part;
    for (const auto& [name, part] : testsupport::WorkbookParts({{"Sheet1", NumberedRows(1)}}))
        if (name == "xl/workbook.xml") oneSheet = part;
    const struct {
        const char* what;
        std::string partName;
        std::string part;
    } cases[] = {
        {"a sheet cut after its only row", SheetPartName, cutAfterRow(oneRow, 1)},
        {"a sheet cut after its last row", SheetPartName, cutAfterRow(longList, 4000)},
        {"a sheet cut after a row far into it", SheetPartName, cutAfterRow(longList, 2500)},
        {"a workbook cut after its only sheet", "xl/workbook.xml", oneSheet.substr(0, oneSheet.find("/>", oneSheet.find("<sheet ")) + 2)},
        {"a workbook cut after its last sheet", "xl/workbook.xml", manySheets.substr(0, manySheets.find("</sheets>"))},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<testsupport::PackagePart> parts = testsupport::WorkbookParts({{"Sheet1", NumberedRows(1)}});
        for (auto& [name, part] : parts)
            if (name == c.partName) part = c.part;
        const std::string path = tmp.File("cut.xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteZip(path, parts));
        std::string whole = c.part;
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_buffer_inplace(whole.data(), whole.size(), ElementRunReader::ParseOptions);
        ASSERT_FALSE(result);
        EXPECT_GE(static_cast<std::size_t>(result.offset), c.part.size() - 1);
        EXPECT_EQ(Refusal(path), WorkbookRefusal(path) + DamagedPartCause(c.partName, ParserFault(result.status, result.offset)).Shown());
    }
}

TEST(XlsxSheetPart, ANulCharacterIsRefusedAtItsByte)
{
    // The parser takes a NUL for the end of the text: the rows after it would be lost.
    const std::string nul(1, '\0');
    const std::string rows = NumberedRows(3);
    const std::string secondRow = "<row r=\"2\"";
    const std::string cases[] = {
        SheetPart(rows.substr(0, rows.find(secondRow)) + nul + rows.substr(rows.find(secondRow))),
        SheetPart(rows.substr(0, rows.find("<v>2</v>")) + nul + rows.substr(rows.find("<v>2</v>"))),
        SheetPart(rows) + nul + "<!-- after the root -->",
    };
    TempFolder tmp;
    for (const std::string& part : cases) {
        SCOPED_TRACE(part.find('\0'));
        const std::string path = tmp.File("nul.xlsx");
        WriteSheetPartXlsx(path, part);
        const platform::UserText fault = platform::UserText("第%1字节有 NUL 字符，XML 文字中不应有").Arg(static_cast<long long>(part.find('\0')));
        EXPECT_EQ(Refusal(path), WorkbookRefusal(path) + DamagedPartCause(SheetPartName, fault).Shown());
    }
}

TEST(XlsxSheetPart, ADamagedPartIsRefusedAsTheParseOfTheWholePartRefusesIt)
{
    // Sheet parts changed at random places: each is read, or refused in the words of a strict parse
    // of the whole part, at the same byte: the first fault of its markup or a character reference to
    // what is no character. The rows name no positions, so that no change makes one wrong.
    std::string rows;
    for (int row = 1; row <= 6; ++row)
        rows += "<row><c><v>" + std::to_string(row) + "</v></c><c t=\"inlineStr\"><is><t>AF-" + std::to_string(row)
                + "</t></is></c></row>" + (row % 3 == 0 ? "<!-- three -->" : "");
    const std::string original = SheetPart(rows);
    const std::string insertions[] = {"<", ">", "/", "\"", "=", " ", "!", "?", "-", "a", "<!--", "-->", "<![CDATA[", "]]>",
                                      "<?x", "?>", "<row>", "</row>", "<row/>", "<sheetData>", "</sheetData>", "<c>", "</c>",
                                      "<!DOCTYPE a>", "&#0;", "&#xD800;", "&#x110000;", "&#4294967361;", "&#65;", "&#x9;",
                                      "&#", "&#x", "&#1", ";", "&#xDC80;", "&#xFFFE;", " a=\"&#1;\"", "<t>&#x1F600;&#0;</t>"};
    std::mt19937 random(67);
    const auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    TempFolder tmp;
    const std::string path = tmp.File("changed.xlsx");
    int references = 0;  // parts refused for a reference
    for (int round = 0; round < 900; ++round) {
        std::string part = original;
        const std::size_t at = below(part.size() + 1);
        if (below(2) == 0)
            part.insert(at, insertions[below(std::size(insertions))]);
        else
            part.erase(at, 1 + below(6));
        WriteSheetPartXlsx(path, part);
        const std::string refusal = Refusal(path);
        std::string copy = part;
        pugi::xml_document doc;
        const bool wellFormed = doc.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_default | pugi::parse_doctype);
        const bool declaresType = wellFormed && doc.first_child().type() == pugi::node_doctype;
        if (declaresType)
            EXPECT_NE(refusal.find("文档类型声明"), std::string::npos) << refusal << "\n" << part;
        else
            EXPECT_EQ(refusal, WholeParseRefusal(path, part)) << part;
        references += part.find("&#") != std::string::npos && refusal.find("字符引用") != std::string::npos;
    }
    EXPECT_GT(references, 20);
}

TEST(XlsxSheetPart, ADocumentTypeDeclarationIsRefused)
{
    // No part of a package declares a document type. Read as markup, an entity's value that holds
    // "]>" would give the sheet rows it does not have.
    const std::string invented = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>666</v></c></row></sheetData></worksheet>";
    const std::string sheet = "<worksheet xmlns=\"" + MainNamespace + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                              "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>";
    const std::pair<const char*, std::string> cases[] = {
        {"an entity holding \"]>\"", "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e \"]>" + invented + "\">]>" + sheet},
        {"a plain declaration", "<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet>\n" + sheet},
        {"a declaration with an internal subset", "<!DOCTYPE worksheet [ <!ELEMENT row ANY> ]>" + sheet},
    };
    TempFolder tmp;
    for (const auto& [what, part] : cases) {
        SCOPED_TRACE(what);
        const std::string path = tmp.File("doctype.xlsx");
        WriteSheetPartXlsx(path, part);
        const std::string refusal = Refusal(path);
        EXPECT_EQ(refusal.rfind(DamagedPartPrefix(path, SheetPartName), 0), 0u) << refusal;
        EXPECT_NE(refusal.find("文档类型声明"), std::string::npos) << refusal;
    }
}

TEST(XlsxSheetPart, RowsAreReadInWhateverMarkupTheParserTakes)
{
    const struct {
        const char* what;
        std::string rows;
        const char* a9;
    } cases[] = {
        {"an element named row inside a row's extLst",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c><extLst><ext uri=\"{1}\"><x14:row xmlns:x14=\"urn:x14\"><x14:row/><c/>"
         "</x14:row></ext></extLst></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>",
         ""},
        {"an end tag of a row inside an attribute's value",
         "<row r=\"1\" note=\"a </row><row r='9'> b\"><c r=\"A1\" note='<'><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>",
         ""},
        {"rows of many runs", NumberedRows(3000), "9"},
        {"an end tag of a row in a comment where the first piece of the part ends",
         RowsWithAnEndTagCommentedAtTheFirstPiecesEnd(3000), "9"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.File("rows.xlsx");
        WriteSheetPartXlsx(path, SheetPart(c.rows));
        Workbook wb = Workbook::Open(path);
        const Sheet sheet = wb.ReadSheet(0);
        EXPECT_EQ(CellText(sheet.At(1, 1)), "1");
        EXPECT_EQ(CellText(sheet.At(2, 1)), "2");
        EXPECT_EQ(CellText(sheet.At(9, 1)), c.a9);
        if (*c.a9 != '\0') {
            EXPECT_EQ(CellText(sheet.At(3000, 2)), "AF-3000");
        }
    }
}

TEST(XlsxSheetPart, TextInEachEncodingTheParserConvertsIsReadAsUtf8)
{
    const std::u32string latin = U"Grüße café";
    const std::u32string any = U"Grüße café 风机 \U0001D11E";
    // A sheet part declaring `encoding` (none when empty) whose cell A1 holds `text` and B1 the
    // first shared text, in the bytes `bytesOf` gives, after `mark`.
    const auto sheet = [](const std::string& encoding, const std::u32string& text, std::string (*bytesOf)(const std::u32string&),
                          const std::string& mark = {}) {
        const std::string declaration = encoding.empty() ? "" : "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
        const std::string before = declaration + "<worksheet xmlns=\"" + MainNamespace + "\"><sheetData><row r=\"1\">"
                                   "<c r=\"A1\" t=\"inlineStr\"><is><t>";
        const std::string after = "</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
        return mark + bytesOf(std::u32string(before.begin(), before.end()) + text + std::u32string(after.begin(), after.end()));
    };
    const auto utf16le = [](const std::u32string& t) { return Utf16(t, false); };
    const auto utf16be = [](const std::u32string& t) { return Utf16(t, true); };
    const auto utf32le = [](const std::u32string& t) { return Utf32(t, false); };
    const auto utf32be = [](const std::u32string& t) { return Utf32(t, true); };
    const std::string sharedTexts = "<si><t>" + Utf8(any) + "</t></si>";
    const struct {
        const char* what;
        std::string sheet;
        std::string sharedTexts;
        std::u32string a1, b1;
    } cases[] = {
        {"UTF-8 with a byte-order mark", sheet("UTF-8", any, Utf8, "\xEF\xBB\xBF"), sharedTexts, any, any},
        {"ISO-8859-1", sheet("ISO-8859-1", latin, Latin1), sharedTexts, latin, any},
        {"latin1", sheet("latin1", latin, Latin1), sharedTexts, latin, any},
        {"UTF-16LE", sheet("UTF-16", any, utf16le, "\xFF\xFE"), sharedTexts, any, any},
        {"UTF-16BE", sheet("UTF-16", any, utf16be, "\xFE\xFF"), sharedTexts, any, any},
        {"UTF-32LE", sheet("UTF-32", any, utf32le, std::string("\xFF\xFE\0\0", 4)), sharedTexts, any, any},
        {"UTF-32BE", sheet("UTF-32", any, utf32be, std::string("\0\0\xFE\xFF", 4)), sharedTexts, any, any},
        {"UTF-32LE without a mark", sheet("", any, utf32le), sharedTexts, any, any},
        {"shared texts in ISO-8859-1", sheet("", any, Utf8),
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><sst xmlns=\"" + MainNamespace + "\"><si><t>" + Latin1(latin)
             + "</t></si></sst>",
         any, latin},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.File("encoded.xlsx");
        WriteSheetPartXlsx(path, c.sheet, c.sharedTexts);
        Workbook wb = Workbook::Open(path);
        const Sheet sheet = wb.ReadSheet(0);
        EXPECT_EQ(CellText(sheet.At(1, 1)), Utf8(c.a1));
        EXPECT_EQ(CellText(sheet.At(1, 2)), Utf8(c.b1));
    }
}

// A fault of a part in another encoding than UTF-8 is named at the byte of the part it lies at, not
// at the byte of the part's text as UTF-8: a NUL, and markup the parser stops at, after characters of
// one to four bytes in UTF-8, in a sheet and in the shared texts.
TEST(XlsxSheetPart, AFaultOfAPartInAnotherEncodingIsNamedAtTheByteOfThePart)
{
    const std::u32string any = U"Grüße café 风机 \U0001D11E ";
    const std::u32string latin = U"Grüße café ";
    const auto utf16le = [](const std::u32string& t) { return Utf16(t, false); };
    const auto utf16be = [](const std::u32string& t) { return Utf16(t, true); };
    const auto utf32le = [](const std::u32string& t) { return Utf32(t, false); };
    const std::u32string nul(1, U'\0');
    const struct {
        const char* what;
        std::string (*bytesOf)(const std::u32string&);
        std::string mark;
        std::u32string text, fault;
        bool inSharedTexts;
        const char* words;  // of the fault, before its byte
    } cases[] = {
        {"UTF-16LE, a NUL", utf16le, "\xFF\xFE", any, nul, false, "第"},
        {"UTF-16LE, a mismatched end tag", utf16le, "\xFF\xFE", any, U"</x>", false, "开始标记与结束标记不匹配，位于第"},
        {"UTF-16BE without a mark, a mismatched end tag", utf16be, "", any, U"</x>", false, "开始标记与结束标记不匹配，位于第"},
        {"UTF-32LE, a NUL", utf32le, std::string("\xFF\xFE\0\0", 4), any, nul, false, "第"},
        {"ISO-8859-1, a mismatched end tag", Latin1, "", latin, U"</x>", false, "开始标记与结束标记不匹配，位于第"},
        {"shared texts in UTF-16LE, a NUL", utf16le, "\xFF\xFE", any, nul, true, "第"},
        {"shared texts in UTF-16LE, a mismatched end tag", utf16le, "\xFF\xFE", any, U"</x>", true, "开始标记与结束标记不匹配，位于第"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string declaration = c.bytesOf == Latin1 ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" : "";
        const std::string before = declaration + (c.inSharedTexts ? "<sst xmlns=\"" + MainNamespace + "\"><si><t>"
                                                                  : "<worksheet xmlns=\"" + MainNamespace
                                                                        + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>");
        const std::string after = c.inSharedTexts ? "</t></si></sst>" : "</t></is></c></row></sheetData></worksheet>";
        const std::u32string part = std::u32string(before.begin(), before.end()) + c.text + c.fault
                                    + std::u32string(after.begin(), after.end());
        // Where the parser of the part as UTF-8 stops, in characters: at the NUL, or where it says.
        std::size_t characters = before.size() + c.text.size();
        if (c.fault != nul) {
            const std::string utf8 = Utf8(part);
            std::string parsed = utf8;
            pugi::xml_document doc;
            const pugi::xml_parse_result result = doc.load_buffer_inplace(parsed.data(), parsed.size(), pugi::parse_default, pugi::encoding_utf8);
            ASSERT_FALSE(result);
            characters = 0;
            for (std::size_t at = 0; at < static_cast<std::size_t>(result.offset); ++at)
                characters += (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80;
        }
        const std::size_t byte = c.mark.size() + c.bytesOf(part.substr(0, characters)).size();
        const std::string bytes = c.mark + c.bytesOf(part);
        const std::string path = tmp.File("fault.xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteZip(path, c.inSharedTexts ? testsupport::WorkbookOfSheetPart(SheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), bytes)
                                       : testsupport::WorkbookOfSheetPart(bytes)));
        const std::string refusal = Refusal(path);
        EXPECT_EQ(refusal.rfind(DamagedPartPrefix(path, c.inSharedTexts ? "xl/sharedStrings.xml" : SheetPartName), 0), 0u) << refusal;
        EXPECT_NE(refusal.find(c.words + std::to_string(byte) + "字节"), std::string::npos) << refusal << " at " << byte;
    }
}

TEST(XlsxSheetPart, APartInAnEncodingThatIsNotConvertedIsRefused)
{
    // The parser would take the bytes of these for UTF-8 as they stand.
    const std::string latinBytes = "Gr\xFC\xDF" "e caf\xE9";
    const struct {
        const char* what;
        std::string sheet;
        std::string sharedTexts;
        std::string refusedPart;
        const char* encoding;
    } cases[] = {
        {"a sheet in windows-1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><worksheet xmlns=\"" + MainNamespace + "\"><sheetData><row r=\"1\">"
         "<c r=\"A1\" t=\"inlineStr\"><is><t>" + latinBytes + "</t></is></c></row></sheetData></worksheet>",
         "", SheetPartName, "windows-1252"},
        {"shared texts in GB2312", SheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
         "<?xml version=\"1.0\" encoding=\"GB2312\"?><sst xmlns=\"" + MainNamespace + "\"><si><t>\xB7\xE7\xBB\xFA</t></si></sst>",
         "xl/sharedStrings.xml", "GB2312"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.File("encoding.xlsx");
        WriteSheetPartXlsx(path, c.sheet, c.sharedTexts);
        const std::string refusal = Refusal(path);
        EXPECT_EQ(refusal.rfind(DamagedPartPrefix(path, c.refusedPart), 0), 0u) << refusal;
        EXPECT_NE(refusal.find(c.encoding), std::string::npos) << refusal;
    }
}

// A part that is UTF-8 by default (no declaration, a declaration of UTF-8, or one the parser does not
// see after a blank) holds bytes of ISO-8859-1: the parser would hand them to the cells as they stand.
// The part is damaged, at the first byte that is no UTF-8, counted from the part's start.
TEST(XlsxSheetPart, BytesThatAreNotUtf8InAUtf8PartAreRefusedAtTheirByte)
{
    const std::string latinBytes = "Gr\xFC\xDF" "e caf\xE9";
    const std::string sharedRow = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const std::string inlineRow = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + latinBytes + "</t></is></c></row>";
    const std::string sheetBody = "<worksheet xmlns=\"" + MainNamespace + "\"><sheetData>";
    const std::string sheetEnd = "</sheetData></worksheet>";
    const auto tableBody = [](const std::string& text) { return "<sst xmlns=\"" + MainNamespace + "\"><si><t>" + text + "</t></si></sst>"; };
    const struct {
        const char* start;
        const char* what;
    } starts[] = {
        {"", "no declaration"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n", "UTF-8 declared"},
        {" <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "a declaration after a blank"},
    };
    TempFolder tmp;
    for (const auto& start : starts) {
        for (const bool inSharedTexts : {false, true}) {
            SCOPED_TRACE(std::string(start.what) + (inSharedTexts ? ", shared texts" : ", sheet"));
            const std::string sheet = inSharedTexts ? SheetPart(sharedRow) : start.start + sheetBody + inlineRow + sheetEnd;
            const std::string table = inSharedTexts ? start.start + tableBody(latinBytes) : "<?xml version=\"1.0\"?>" + tableBody("风机");
            const std::string& refused = inSharedTexts ? table : sheet;
            const std::string path = tmp.File("latin.xlsx");
            ASSERT_NO_FATAL_FAILURE(WriteZip(path, testsupport::WorkbookOfSheetPart(sheet, table)));
            EXPECT_EQ(Refusal(path), DamagedPartPrefix(path, inSharedTexts ? "xl/sharedStrings.xml" : SheetPartName)
                                         + "部件的编码为 UTF-8，但自第" + std::to_string(refused.find('\xFC'))
                                         + "字节起不是 UTF-8 字符）。");
        }
    }
}

// The part is inflated 64 KB at a time: a character the boundary cuts is read whole, and one that is
// no UTF-8 is refused at its first byte, wherever the boundary falls in it.
TEST(XlsxSheetPart, ACharacterCutByTheBoundaryOfTwoPiecesIsCheckedWhole)
{
    const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, four bytes
    const std::string start = "<?xml version=\"1.0\"?><sst xmlns=\"" + MainNamespace + "\"><si><t>";
    constexpr std::size_t piece = 64 << 10;
    TempFolder tmp;
    const std::string path = tmp.File("split.xlsx");
    // The character starts 1, 2 or 3 bytes before the boundary; cut there, it is followed by markup or
    // by the end of the part.
    for (std::size_t before = 1; before <= 3; ++before) {
        SCOPED_TRACE(before);
        const std::string padding(piece - before - start.size(), 'x');
        const std::string text = padding + clef + "风机";
        WriteSheetPartXlsx(path, SheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                           start + text + "</t></si></sst>");
        EXPECT_EQ(Refusal(path), "");
        EXPECT_EQ(CellText(Workbook::Open(path).ReadSheet(0).At(1, 1)), text);

        const std::string cut = start + padding + clef.substr(0, before);
        for (const std::string& table : {cut + "</t></si></sst>", cut}) {
            WriteSheetPartXlsx(path, SheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), table);
            EXPECT_EQ(Refusal(path), DamagedPartPrefix(path, "xl/sharedStrings.xml")
                                         + "部件的编码为 UTF-8，但自第" + std::to_string(piece - before)
                                         + "字节起不是 UTF-8 字符）。");
        }
    }
}
