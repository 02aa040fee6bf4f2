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
    return {
        {"more rows than an import takes", longList, 2,
         "无法导入风机清单“" + longList + "”：清单超过20000行，多于一次导入所能接受的行数。",
         "Cannot import the duty list \"" + longList + "\": it holds more than 20000 rows, more than one import takes."},
        {"a file larger than a list", huge, 2,
         "无法导入风机清单“" + huge + "”：文件大于64 MB，风机清单不会有这样大。",
         "Cannot import the duty list \"" + huge + "\": the file is larger than 64 MB, more than a duty list can be."},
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
    };
}

} // namespace testsupport
