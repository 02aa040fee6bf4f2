#pragma once
// Duty lists both programs' imports refuse, written into a folder, each with its refusal as the
// programs show it in Chinese and in English: our own bounds and the workbook reader's causes,
// which are made below the translation service and translated by the import.
#include "platform/base/SafeFile.h"
#include "tests/support/GeneratedWorkbooks.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct RefusedDutyList {
    const char* what;
    std::string path;
    int filterIndex; // as the import's file dialog answers: 1 a workbook, 2 a comma-separated list
    std::string chinese;
    std::string english;
};

// `folder` ends with '/'.
inline std::vector<RefusedDutyList> WriteRefusedDutyLists(const std::string& folder)
{
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(platform::WriteFileAtomically(folder + name, bytes)) << name;
        return folder + name;
    };
    const std::string longList = write("长清单.csv", RepeatedLinesList(20001, "1"));
    // Larger than a list kept as text can be, without writing its bytes.
    const std::string huge = write("大清单.csv", "1\r\n");
    EXPECT_EQ(::truncate(huge.c_str(), (64 << 20) + 1), 0);
    // Bytes that are no character of the list's encoding: code page 936, and UTF-8 after its mark.
    const std::string notCp936 = write("非936.csv", "No.,Tag No.\r\n1,A\xFF\r\n");
    const std::string notUtf8 = write("非UTF-8.csv", "\xEF\xBB\xBFNo.,Tag No.\r\n1,A\xED\xA0\x80\r\n");
    // A cell record whose length runs past its sheet, so the sheet has no end.
    std::string xls;
    EXPECT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/tests/fixtures/spreadsheet/duty_import.xls", xls));
    xls[2515] = '\xFF';
    const std::string damaged = write("损坏.xls", xls);
    const std::string text = write("清单.xls", "No.,Tag No.\r\n1,PF-1\r\n");
    // A sheet whose first row is closed by a misspelt end tag.
    const std::string misspelt = folder + "标记有误.xlsx";
    EXPECT_TRUE(WritePackage(misspelt, WorkbookOfSheetPart("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                                                           "</rwo></sheetData></worksheet>")));
    // An ordinary list's package damaged as a download cut short or a faulty disk leaves it: cut in
    // half, a byte of its stored sheet changed, the deflated sheet's first block of an unknown type,
    // and a part given a second time under the name of the sheet's.
    const std::vector<PackagePart> listParts = WorkbookParts({{"Sheet1", "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row>"}});
    const std::string sheetPart = "xl/worksheets/sheet1.xml";
    const auto package = [&](const std::string& name, const std::vector<PackagePart>& parts, zip_int32_t method) {
        EXPECT_TRUE(WritePackage(folder + name, parts, method)) << name;
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(folder + name, bytes)) << name;
        return bytes;
    };
    const std::string whole = package("不完整.xlsx", listParts, ZIP_CM_DEFAULT);
    const std::string truncated = write("不完整.xlsx", whole.substr(0, whole.size() / 2));
    std::string stored = package("校验和不符.xlsx", listParts, ZIP_CM_STORE);
    stored[stored.find("<v>1</v>", PartDataOffset(stored, sheetPart)) + 3] = '2';
    const std::string changedByte = write("校验和不符.xlsx", stored);
    std::string deflated = package("压缩数据有误.xlsx", listParts, ZIP_CM_DEFLATE);
    int method = 0;
    const std::size_t sheetData = PartDataOffset(deflated, sheetPart, &method);
    EXPECT_EQ(method, ZIP_CM_DEFLATE);
    deflated[sheetData] = static_cast<char>(deflated[sheetData] | 0x06);
    const std::string brokenDeflate = write("压缩数据有误.xlsx", deflated);
    std::vector<PackagePart> twiceParts = listParts;
    twiceParts.emplace_back("xl/worksheets/sheet1.xmk", "<worksheet/>");
    std::string twice = package("同名部件.xlsx", twiceParts, ZIP_CM_DEFAULT);
    for (std::size_t at = twice.find("sheet1.xmk"); at != std::string::npos; at = twice.find("sheet1.xmk", at)) twice[at + 9] = 'l';
    const std::string sameName = write("同名部件.xlsx", twice);
    // The sheet stored under a compression method no reader knows.
    std::string unknownMethod = package("压缩方式未知.xlsx", listParts, ZIP_CM_STORE);
    EXPECT_EQ(SetPartMethod(unknownMethod, sheetPart, 97), 2);
    const std::string methodUnknown = write("压缩方式未知.xlsx", unknownMethod);
    // A second shared-text table before the list's own, its name in other cases, planting another
    // text for the list's cell.
    std::vector<PackagePart> twinParts = WorkbookParts({{"Sheet1", "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c></row>"}},
                                                       "<si><t>AHU-1</t></si>");
    twinParts.insert(twinParts.begin(), {"XL/SharedStrings.xml", "<sst><si><t>EVIL-1</t></si></sst>"});
    package("大小写同名部件.xlsx", twinParts, ZIP_CM_DEFAULT);
    const std::string caseTwins = folder + "大小写同名部件.xlsx";
    // A shared text whose character reference names NUL: the text after it would be lost.
    const std::vector<PackagePart> nulParts =
        WorkbookParts({{"Sheet1", "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c></row>"}}, "<si><t>AHU-1&#0;-LOST</t></si>");
    package("字符引用.xlsx", nulParts, ZIP_CM_DEFAULT);
    const std::string nulReference = folder + "字符引用.xlsx";
    // A UTF-16 list saved without its byte-order mark; a tag that holds a control character, in a
    // text list and escaped in a workbook.
    std::string utf16Bytes;
    for (char c : std::string("No.,Tag No.\r\n\r\n1,A\r\n")) utf16Bytes += {c, '\0'};
    const std::string utf16 = write("UTF-16.csv", utf16Bytes);
    const std::string control = write("控制字符.csv", "No.,Tag No.\r\n\r\n1,A\x01-1\r\n");
    // A quote that is never closed: the rest of the file would be one cell.
    const std::string openQuote = write("引号未闭合.csv", "No.,Tag No.\r\nno,tag\r\n1,\"A-1\r\n2,B\r\n");
    package("转义的控制字符.xlsx",
            WorkbookParts({{"Sheet1", "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>A_x0001_-1</t>"
                                      "</is></c></row>"}}),
            ZIP_CM_DEFAULT);
    const std::string escapedControl = folder + "转义的控制字符.xlsx";
    std::string texts;
    for (const PackagePart& part : nulParts)
        if (part.first == "xl/sharedStrings.xml") texts = part.second;
    const std::string referenceAt = std::to_string(texts.find("&#0;"));
    return {
        {"more rows than an import takes", longList, 2,
         "无法导入风机清单“" + longList + "”：清单超过20000行，多于一次导入所能接受的行数。",
         "Cannot import the duty list \"" + longList + "\": it holds more than 20000 rows, more than one import takes."},
        {"a file larger than a list", huge, 2,
         "无法导入风机清单“" + huge + "”：文件大于64 MB，风机清单不会有这样大。",
         "Cannot import the duty list \"" + huge + "\": the file is larger than 64 MB, more than a duty list can be."},
        {"a code page 936 list with a byte that is no character", notCp936, 2,
         "无法导入风机清单“" + notCp936 + "”：文件中偏移16处的字节0xFF不是代码页936的文字。清单不以UTF-8字节顺序标记开头时按代码页936读取。",
         "Cannot import the duty list \"" + notCp936 + "\": the byte 0xFF at offset 16 of the file is not code page 936 text. "
             "A list that does not start with the UTF-8 byte-order mark is read as code page 936."},
        {"a UTF-8 list with a surrogate's encoding", notUtf8, 2,
         "无法导入风机清单“" + notUtf8 + "”：文件中偏移19处的字节0xED不是UTF-8的文字，而清单以UTF-8字节顺序标记开头，按UTF-8读取。",
         "Cannot import the duty list \"" + notUtf8 + "\": the byte 0xED at offset 19 of the file is not UTF-8 text, "
             "though the list starts with the UTF-8 byte-order mark and is read as UTF-8."},
        {"a damaged .xls workbook", damaged, 1,
         "无法读取工作簿“" + damaged + "”：文件已损坏（某个工作表没有结尾）。",
         "Cannot read the workbook \"" + damaged + "\": the file is damaged (a sheet has no end)."},
        {"a text named as a workbook", text, 1,
         "无法读取工作簿“" + text + "”：文件不是 .xlsx、.xlsm 或 .xls 工作簿。",
         "Cannot read the workbook \"" + text + "\": the file is not an .xlsx, .xlsm or .xls workbook."},
        {"an .xlsx workbook whose sheet is not well formed", misspelt, 1,
         "无法读取工作簿“" + misspelt + "”：部件“xl/worksheets/sheet1.xml”已损坏（开始标记与结束标记不匹配，位于第57字节）。",
         "Cannot read the workbook \"" + misspelt
             + "\": the part \"xl/worksheets/sheet1.xml\" is damaged (Start-end tags mismatch at byte 57)."},
        {"an .xlsx workbook cut short", truncated, 1,
         "无法读取工作簿“" + truncated + "”：文件已损坏（找不到压缩包的目录，文件可能不完整）。",
         "Cannot read the workbook \"" + truncated
             + "\": the file is damaged (the package's directory is missing, the file may be incomplete)."},
        {"an .xlsx workbook whose stored sheet has a byte changed", changedByte, 1,
         "无法读取工作簿“" + changedByte + "”：无法读取部件“xl/worksheets/sheet1.xml”（校验和不符），文件已损坏。",
         "Cannot read the workbook \"" + changedByte
             + "\": the part \"xl/worksheets/sheet1.xml\" cannot be read (checksum mismatch); the file is damaged."},
        {"an .xlsx workbook whose sheet's deflate stream is broken", brokenDeflate, 1,
         "无法读取工作簿“" + brokenDeflate + "”：无法读取部件“xl/worksheets/sheet1.xml”（压缩数据有误），文件已损坏。",
         "Cannot read the workbook \"" + brokenDeflate
             + "\": the part \"xl/worksheets/sheet1.xml\" cannot be read (invalid compressed data); the file is damaged."},
        {"an .xlsx workbook holding two parts of one name", sameName, 1,
         "无法读取工作簿“" + sameName + "”：文件已损坏（压缩包中有同名的部件）。",
         "Cannot read the workbook \"" + sameName + "\": the file is damaged (two parts of the package have the same name)."},
        {"an .xlsx workbook holding two parts of one name in two cases", caseTwins, 1,
         "无法读取工作簿“" + caseTwins + "”：文件已损坏（压缩包中的部件“XL/SharedStrings.xml”和“xl/sharedStrings.xml”只有字母大小写不同，读取时无法区分）。",
         "Cannot read the workbook \"" + caseTwins + "\": the file is damaged (the parts \"XL/SharedStrings.xml\" and "
             "\"xl/sharedStrings.xml\" of the package differ only in the case of their letters, which reading cannot tell apart)."},
        {"a UTF-16 list without a byte-order mark", utf16, 2,
         "无法导入风机清单“" + utf16 + "”：文件是UTF-16编码的文字。清单应按代码页936保存，或保存为以字节顺序标记开头的UTF-8。",
         "Cannot import the duty list \"" + utf16 + "\": the file is UTF-16 text. Save the list in code page 936, or as UTF-8 "
             "starting with the byte-order mark."},
        {"a list whose tag holds a control character", control, 2,
         "无法导入风机清单“" + control + "”：第3行第2列的文字中有字符U+0001，这不是文字中可有的字符。请从清单中删去它后再导入。",
         "Cannot import the duty list \"" + control + "\": the text in row 3, column 2 holds the character U+0001, which no "
             "text may hold. Remove it from the list and import again."},
        {"a workbook whose tag holds an escaped control character", escapedControl, 1,
         "无法导入风机清单“" + escapedControl + "”：工作表“Sheet1”第3行第2列的文字中有字符U+0001，这不是文字中可有的字符。请从清单中删去它后再导入。",
         "Cannot import the duty list \"" + escapedControl + "\": the text in row 3, column 2 of the sheet \"Sheet1\" holds the "
             "character U+0001, which no text may hold. Remove it from the list and import again."},
        {"a list whose quote is never closed", openQuote, 2,
         "无法导入风机清单“" + openQuote + "”：第3行（文件第3行）有一个引号没有闭合，从它到文件末尾都成了一个单元格。请补上闭合的引号后再导入。",
         "Cannot import the duty list \"" + openQuote + "\": a quote in row 3 (line 3 of the file) is never closed, so that "
             "everything from it to the end of the file would be one cell. Close the quote and import again."},
        {"an .xlsx workbook whose sheet is compressed by an unknown method", methodUnknown, 1,
         "无法读取工作簿“" + methodUnknown + "”：无法读取部件“xl/worksheets/sheet1.xml”（压缩方式无法读取），文件已损坏。",
         "Cannot read the workbook \"" + methodUnknown
             + "\": the part \"xl/worksheets/sheet1.xml\" cannot be read (a compression method that cannot be read); the file is damaged."},
        {"an .xlsx workbook whose shared text refers to NUL", nulReference, 1,
         "无法读取工作簿“" + nulReference + "”：部件“xl/sharedStrings.xml”已损坏（第" + referenceAt
             + "字节的字符引用所指的不是 XML 允许的字符）。",
         "Cannot read the workbook \"" + nulReference + "\": the part \"xl/sharedStrings.xml\" is damaged (the character reference at byte "
             + referenceAt + " names a character that XML does not allow)."},
    };
}

} // namespace testsupport
