#pragma once
// Duty lists whose texts hold what is no plain character, for both programs' imports: bytes that
// are no character of a comma-separated list's encoding, UTF-16 lists, an .xls workbook's 8-bit
// texts with bytes their code page lacks, UTF-16 texts with a lone half of a pair (one pair split
// between two records too), characters that are no text (NUL, control characters, U+FFFE, U+FFFF)
// by every route a list's file may hold them, and .xlsx texts split into pieces by comments,
// processing instructions and CDATA sections. Each list's row 3 holds the number 1, a tag in column
// B and a duty (100 unless said) in columns D to G (the duty's columns of either program); the import
// gives the tag and the duty as expected, or refuses the list naming the byte or the cell.
#include "tests/support/GeneratedWorkbooks.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct CharacterDutyList {
    const char* what;
    std::string path;
    bool fromExcel;
    std::string tag;     // the imported item's tag, in UTF-8; empty when the list is refused
    std::string refusal; // the refusal as the import raises it (in Chinese); empty when it is imported
    double duty = 100;   // the imported item's flow and pressure
};

// The refusal of a comma-separated list whose byte `value` at `offset` is no character of its
// encoding (UTF-8 after the byte-order mark, else code page 936).
inline std::string NotTextRefusal(const std::string& path, std::size_t offset, const char* hex, bool utf8)
{
    return "无法导入风机清单“" + path + "”：文件中偏移" + std::to_string(offset) + "处的字节0x" + hex
           + (utf8 ? "不是UTF-8的文字，而清单以UTF-8字节顺序标记开头，按UTF-8读取。"
                   : "不是代码页936的文字。清单不以UTF-8字节顺序标记开头时按代码页936读取。");
}

// The refusal of a list whose cell in `row` and `column` (counted from 1) holds `character`
// ("U+0001"), which no text may hold; `sheet` is empty for a comma-separated list.
inline std::string NonTextCellRefusal(const std::string& path, const std::string& sheet, int row, int column,
                                      const char* character)
{
    return "无法导入风机清单“" + path + "”：" + (sheet.empty() ? "" : "工作表“" + sheet + "”") + "第" + std::to_string(row)
           + "行第" + std::to_string(column) + "列的文字中有字符" + character + "，这不是文字中可有的字符。请从清单中删去它后再导入。";
}

inline std::string Utf16ListRefusal(const std::string& path)
{
    return "无法导入风机清单“" + path + "”：文件是UTF-16编码的文字。清单应按代码页936保存，或保存为以字节顺序标记开头的UTF-8。";
}

inline std::vector<CharacterDutyList> WriteCharacterDutyLists(const TempFolder& folder)
{
    std::vector<CharacterDutyList> lists;
    const std::string header = "No.,Tag No.\r\nno,tag\r\n";
    const std::string utf8Mark = "\xEF\xBB\xBF";
    int files = 0;
    const auto name = [&files](const char* extension) { return "list" + std::to_string(++files) + extension; };
    // A text list whose row's tag is `before` + `bad` + `after`: refused at the first byte of `bad`
    // (`hex`), or imported with `tag` when `hex` is null.
    const auto csv = [&](const char* what, const std::string& mark, const std::string& before, const std::string& bad,
                         const std::string& after, const char* hex, const std::string& tag) {
        const std::string prefix = mark + header + "1," + before;
        const std::string path = folder.Write(name(".csv"), prefix + bad + after + ",,100,100,100,100\r\n");
        lists.push_back({what, path, false, hex ? "" : tag, hex ? NotTextRefusal(path, prefix.size(), hex, !mark.empty()) : ""});
    };
    // An .xls workbook whose tag is the cell record `tag` (row 3, column B), with `globals` among
    // the workbook's records.
    const auto xls = [&](const char* what, std::uint16_t version, const std::string& globals, const std::string& tag,
                         const std::string& expected) {
        std::string cells = BiffNumber(2, 0, 1) + tag;
        for (int column = 3; column <= 6; ++column) cells += BiffNumber(2, column, 100);
        lists.push_back({what, folder.Write(name(".xls"), CompoundFile(BiffSheetStream(version, globals, cells))), true,
                         expected, ""});
    };
    const auto codePage = [](std::uint16_t number) {
        std::string data;
        AppendLittleEndian(data, number, 2);
        return BiffRecord(0x0042, data);
    };
    // The shared texts of an SST record whose data goes on in CONTINUE records after `pieces[0]`.
    const auto sharedTexts = [](const std::vector<std::string>& pieces, int count) {
        std::string data;
        AppendLittleEndian(data, static_cast<std::uint64_t>(count), 4);
        AppendLittleEndian(data, static_cast<std::uint64_t>(count), 4);
        std::string records = BiffRecord(0x00FC, data + pieces[0]);
        for (std::size_t k = 1; k < pieces.size(); ++k) records += BiffRecord(0x003C, pieces[k]);
        return records;
    };
    const std::string nul(1, '\0');
    const std::string fffd = "\xEF\xBF\xBD";

    // Text lists in code page 936 (no byte-order mark): a byte that starts no character, a lead
    // byte whose next byte makes none with it, a lead byte that ends the file, a UTF-16 list (its
    // mark 0xFF 0xFE is no code page 936), and what the code page has: 0x80 is the euro sign.
    csv("code page 936: 0xFF, which the code page leaves undefined", "", "A", "\xFF", "B", "FF", "");
    csv("code page 936: a lead byte before a byte it makes no character with", "", "\xB7\xE7", "\x81\x7F", "", "81", "");
    {
        const std::string prefix = header + "1,A,,100,100,100,100,";
        const std::string path = folder.Write(name(".csv"), prefix + "\xB0");
        lists.push_back({"code page 936: a lead byte at the end of the file", path, false, "",
                         NotTextRefusal(path, prefix.size(), "B0", false)});
    }
    csv("code page 936: Chinese and the euro sign", "", "\xB7\xE7\xBB\xFA", "\x80", "", nullptr, "风机€");

    // UTF-16 lists, with their byte-order mark or without it (told by the zero bytes of their ASCII),
    // in either byte order: refused as UTF-16, whose texts would reach the items full of NULs.
    const auto utf16 = [&](const char* what, const std::string& mark, bool bigEndian) {
        std::string bytes = mark;
        for (char c : "序号,位号\r\n" + header + "1,A,,100,100,100,100\r\n") {
            if (static_cast<unsigned char>(c) >= 0x80) continue;  // the ASCII is enough to tell
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        const std::string path = folder.Write(name(".csv"), bytes);
        lists.push_back({what, path, false, "", Utf16ListRefusal(path)});
    };
    utf16("UTF-16 with its byte-order mark", "\xFF\xFE", false);
    utf16("UTF-16 without a byte-order mark", "", false);
    utf16("UTF-16, big-endian, without a byte-order mark", "", true);

    // Characters that are no text, in a comma-separated list: refused naming the row and column.
    // Tab is text.
    const auto nonTextCsv = [&](const char* what, const std::string& mark, const std::string& bad, const char* character) {
        const std::string path = folder.Write(name(".csv"), mark + header + "1,A" + bad + "B,,100,100,100,100\r\n");
        lists.push_back({what, path, false, "", NonTextCellRefusal(path, "", 3, 2, character)});
    };
    nonTextCsv("code page 936: a NUL", "", nul, "U+0000");
    nonTextCsv("code page 936: U+0001", "", "\x01", "U+0001");
    nonTextCsv("code page 936: escape, U+001B", "", "\x1B", "U+001B");
    nonTextCsv("UTF-8: U+FFFE", utf8Mark, "\xEF\xBF\xBE", "U+FFFE");
    csv("code page 936: a tab", "", "A", "\t", "B", nullptr, "A\tB");

    // Text lists in UTF-8 after the byte-order mark: a surrogate's encoding, an overlong form, a
    // character past U+10FFFF, a character cut by the end of the line, a byte that starts none;
    // and characters of every length.
    csv("UTF-8: the encoding of the surrogate U+D800", utf8Mark, "A", "\xED\xA0\x80", "B", "ED", "");
    csv("UTF-8: an overlong NUL", utf8Mark, "A", "\xC0\x80", "B", "C0", "");
    csv("UTF-8: past U+10FFFF", utf8Mark, "A", "\xF4\x90\x80\x80", "B", "F4", "");
    csv("UTF-8: a character cut by a comma", utf8Mark, "风", "\xE6\x9C", "", "E6", "");
    csv("UTF-8: 0xFF", utf8Mark, "风机", "\xFF", "", "FF", "");
    csv("UTF-8: characters of one to four bytes", utf8Mark, "Aé风😀", "", "", nullptr, "Aé风😀");

    // .xls texts of Excel 5/95 (BIFF5) in the workbook's code page: in code page 936 a byte that is
    // no character reads as U+FFFD; other code pages read a byte they leave undefined as the
    // character of its number, as Windows reads it.
    xls("BIFF5, code page 936: 0xFF", 0x0500, codePage(936), BiffLabel(2, 1, Biff5Text("A\xFF" "B")), "A" + fffd + "B");
    xls("BIFF5, code page 936: a lead byte at the end of a text", 0x0500, codePage(936),
        BiffLabel(2, 1, Biff5Text("\xB7\xE7\xB0")), "风" + fffd);
    xls("BIFF5, code page 936: a lead byte before a byte it makes no character with", 0x0500, codePage(936),
        BiffLabel(2, 1, Biff5Text("A\x81\x7F")), "A" + fffd + "\x7F");
    xls("BIFF5 without a code page (Western): 0x81, undefined there", 0x0500, "", BiffLabel(2, 1, Biff5Text("A\x81\xE9")),
        "A\xC2\x81" "é");
    xls("BIFF5, code page 950: bytes that make no character", 0x0500, codePage(950), BiffLabel(2, 1, Biff5Text("A\xFF\xA4")),
        "Aÿ¤");

    // .xls texts of Excel 97 on (BIFF8) in UTF-16: a lone half of a pair reads as U+FFFD, as a
    // conversion with replacement reads it (.NET's Encoding.Unicode, Rust's from_utf16_lossy); a
    // pair split between an SST record and its CONTINUE record is one character.
    xls("BIFF8: a high surrogate before a letter", 0x0600, "", BiffLabel(2, 1, Biff8Text(u"x\xD800" "A", true)),
        "x" + fffd + "A");
    xls("BIFF8: a low surrogate alone", 0x0600, "", BiffLabel(2, 1, Biff8Text(u"x\xDC00" "A", true)), "x" + fffd + "A");
    xls("BIFF8: a high surrogate at the end", 0x0600, "", BiffLabel(2, 1, Biff8Text(u"x\xD83D", true)), "x" + fffd);
    xls("BIFF8: 8-bit characters are the first 256 of Unicode", 0x0600, "",
        BiffLabel(2, 1, Biff8Text(u"A\u00E9\u00FF", false)), "Aéÿ");
    {
        const std::string text = Biff8Text(u"x\xD83D\xDE00", true);
        const std::string head = text.substr(0, 7); // count, flags, "x" and the high surrogate
        xls("BIFF8: a pair split between SST and CONTINUE", 0x0600,
            sharedTexts({head, std::string(1, '\1') + text.substr(7)}, 1), BiffLabelSst(2, 1, 0), "x😀");
        xls("BIFF8: a high surrogate whose CONTINUE goes on in 8-bit characters", 0x0600,
            sharedTexts({head, std::string("\0A", 2)}, 1), BiffLabelSst(2, 1, 0), "x" + fffd + "A");
    }

    // Characters that are no text in an .xls workbook's texts: refused naming the sheet, the row and
    // the column.
    const auto nonTextXls = [&](const char* what, std::uint16_t version, const std::string& globals, const std::string& tag,
                                const char* character) {
        xls(what, version, globals, tag, "");
        lists.back().refusal = NonTextCellRefusal(lists.back().path, "S0", 3, 2, character);
    };
    nonTextXls("BIFF5, code page 936: a NUL", 0x0500, codePage(936), BiffLabel(2, 1, Biff5Text("A" + nul + "B")), "U+0000");
    nonTextXls("BIFF5, code page 936: U+0002", 0x0500, codePage(936), BiffLabel(2, 1, Biff5Text("A\x02" "B")), "U+0002");
    nonTextXls("BIFF8: a NUL", 0x0600, "", BiffLabel(2, 1, Biff8Text(std::u16string(u"A\0B", 3), true)), "U+0000");
    nonTextXls("BIFF8: U+0001", 0x0600, "", BiffLabel(2, 1, Biff8Text(u"A\u0001B", true)), "U+0001");
    nonTextXls("BIFF8: U+FFFF", 0x0600, "", BiffLabel(2, 1, Biff8Text(u"A\uFFFFB", true)), "U+FFFF");

    // .xlsx workbooks whose row 3 holds the tag cell `tag` (B3) and the duty cells (D3 to G3) `duty`,
    // with the shared texts `texts` (none when empty); `sheetPart` turns the sheet's text into its part.
    const auto xlsx = [&](const char* what, const std::string& tag, const std::string& duty, const std::string& texts,
                          const std::string& expectedTag, double expectedDuty) {
        std::string row = "<row r=\"3\"><c r=\"A3\"><v>1</v></c>" + tag;
        for (const char* column : {"D", "E", "F", "G"}) row += "<c r=\"" + std::string(column) + "3\">" + duty + "</c>";
        const std::string path = folder.File(name(".xlsx"));
        WritePackage(path, WorkbookParts({{"Sheet1", row + "</row>"}}, texts));
        lists.push_back({what, path, true, expectedTag, "", expectedDuty});
    };
    const auto inlineTag = [](const std::string& inside) { return "<c r=\"B3\" t=\"inlineStr\"><is>" + inside + "</is></c>"; };
    const std::string sharedTag = "<c r=\"B3\" t=\"s\"><v>0</v></c>";
    const std::string duty = "<v>100</v>";

    // Texts and values split into pieces: read whole, in values, inline texts, shared texts and runs.
    xlsx("a value split by a comment", inlineTag("<t>AHU-1</t>"), "<v>12<!-- -->34</v>", "", "AHU-1", 1234);
    xlsx("a value split into text and CDATA", inlineTag("<t>AHU-1</t>"), "<v>5<![CDATA[00]]></v>", "", "AHU-1", 500);
    xlsx("an inline text split by a comment", inlineTag("<t>AHU<!-- n -->-1</t>"), duty, "", "AHU-1", 100);
    xlsx("an inline text of two CDATA sections", inlineTag("<t><![CDATA[AHU]]]]><![CDATA[>-1]]></t>"), duty, "", "AHU]]>-1",
         100);
    xlsx("a shared text split by a processing instruction", sharedTag, duty, "<si><t>AH<?x y?>U-1</t></si>", "AHU-1", 100);
    xlsx("rich-text runs split by a comment and CDATA", sharedTag, duty,
         "<si><r><t>A<!---->H</t></r><r><rPr><b/></rPr><t><![CDATA[U]]>-1</t></r></si>", "AHU-1", 100);
    // A piece of blanks alone between two others is part of the text; blanks between elements are not.
    xlsx("an inline text with a blank between two comments", inlineTag("<t>AHU<!--c--> <!--d-->1</t>"), duty, "", "AHU 1", 100);
    xlsx("an inline text with a blank between two CDATA sections", inlineTag("<t><![CDATA[Fan]]> <![CDATA[2]]></t>"), duty, "",
         "Fan 2", 100);
    xlsx("an inline text laid out on lines around a blank between pieces",
         inlineTag("\n  <t>AHU<?x?>\t<![CDATA[1]]></t>\n"), "\n  <v>1<!---->00</v>\n", "", "AHU\t1", 100);
    xlsx("a shared text with blanks between an instruction and CDATA", sharedTag, duty,
         "<si><t>Fan<?x y?>  <![CDATA[2]]></t></si>", "Fan  2", 100);
    xlsx("rich-text runs with a blank between pieces, laid out on lines", sharedTag, duty,
         "\n<si>\n <r><t>Fan<!----> </t></r>\n <r><rPr><b/></rPr><t><![CDATA[2]]> <!---->B</t></r>\n</si>\n", "Fan 2 B", 100);

    // Characters that are no text in an .xlsx workbook's texts, by every route but a character
    // reference (which refuses the part at its byte): escapes, raw bytes, a UTF-16 part.
    const auto nonTextXlsx = [&](const char* what, const std::vector<PackagePart>& parts, const char* character) {
        const std::string path = folder.File(name(".xlsx"));
        WritePackage(path, parts);
        lists.push_back({what, path, true, "", NonTextCellRefusal(path, "Sheet1", 3, 2, character)});
    };
    const auto tagRow = [](const std::string& tag) {
        return "<row r=\"3\"><c r=\"A3\"><v>1</v></c>" + tag + "<c r=\"D3\"><v>100</v></c><c r=\"E3\"><v>100</v></c>"
               "<c r=\"F3\"><v>100</v></c><c r=\"G3\"><v>100</v></c></row>";
    };
    nonTextXlsx("an escape of U+0001", WorkbookParts({{"Sheet1", tagRow(inlineTag("<t>A_x0001_B</t>"))}}), "U+0001");
    nonTextXlsx("an escape of NUL", WorkbookParts({{"Sheet1", tagRow("<c r=\"B3\" t=\"str\"><v>A_x0000_B</v></c>")}}),
                "U+0000");
    nonTextXlsx("an escape of U+FFFE in a shared text", WorkbookParts({{"Sheet1", tagRow(sharedTag)}}, "<si><t>A_xFFFE_B</t></si>"),
                "U+FFFE");
    nonTextXlsx("a raw byte 0x01 in a shared text", WorkbookParts({{"Sheet1", tagRow(sharedTag)}}, "<si><t>A\x01" "B</t></si>"),
                "U+0001");
    nonTextXlsx("U+FFFF written as it is", WorkbookParts({{"Sheet1", tagRow(inlineTag("<t>A\xEF\xBF\xBF" "B</t>"))}}), "U+FFFF");
    {
        std::vector<PackagePart> parts = WorkbookParts({{"Sheet1", tagRow(inlineTag("<t>A\x1F" "B</t>"))}});
        for (PackagePart& part : parts)
            if (part.first == "xl/worksheets/sheet1.xml") {
                const std::string declaration = "encoding=\"UTF-8\"";
                part.second.replace(part.second.find(declaration), declaration.size(), "encoding=\"UTF-16\"");
                part.second = AsciiAsUtf16(part.second);
            }
        nonTextXlsx("U+001F in a UTF-16 part", parts, "U+001F");
    }
    return lists;
}

} // namespace testsupport
