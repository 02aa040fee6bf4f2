#pragma once
// Duty lists whose texts hold what is no plain character, for both programs' imports: bytes that
// are no character of a comma-separated list's encoding, an .xls workbook's 8-bit texts with bytes
// their code page lacks, UTF-16 texts with a lone half of a pair (one pair split between two
// records too) and NULs. Each list's row 3 holds the number 1, a tag in column B and 100 in columns
// D to G (the duty's columns of either program); the import gives the tag as it is expected, or
// refuses the list naming the byte.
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
};

// The refusal of a comma-separated list whose byte `value` at `offset` is no character of its
// encoding (UTF-8 after the byte-order mark, else code page 936).
inline std::string NotTextRefusal(const std::string& path, std::size_t offset, const char* hex, bool utf8)
{
    return "无法导入风机清单“" + path + "”：文件中偏移" + std::to_string(offset) + "处的字节0x" + hex
           + (utf8 ? "不是UTF-8的文字，而清单以UTF-8字节顺序标记开头，按UTF-8读取。"
                   : "不是代码页936的文字。清单不以UTF-8字节顺序标记开头时按代码页936读取。");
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
    {
        std::string utf16 = "\xFF\xFE";
        for (char c : header + "1,A,,100,100,100,100\r\n") utf16 += std::string{c, '\0'};
        const std::string path = folder.Write(name(".csv"), utf16);
        lists.push_back({"a UTF-16 list with its byte-order mark", path, false, "", NotTextRefusal(path, 0, "FF", false)});
    }
    csv("code page 936: Chinese and the euro sign", "", "\xB7\xE7\xBB\xFA", "\x80", "", nullptr, "风机€");
    csv("code page 936: a NUL, kept", "", "A", nul, "B", nullptr, "A" + nul + "B");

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
    xls("BIFF5, code page 936: a NUL, kept", 0x0500, codePage(936), BiffLabel(2, 1, Biff5Text("A" + nul + "B")),
        "A" + nul + "B");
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
    xls("BIFF8: a NUL, kept", 0x0600, "", BiffLabel(2, 1, Biff8Text(std::u16string(u"A\0B", 3), true)), "A" + nul + "B");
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
    return lists;
}

} // namespace testsupport
