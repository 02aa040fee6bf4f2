#pragma once
// The duty-list import's spreadsheet access: open a workbook, take its active sheet, read cell texts.
//
// The programs once drove an installed spreadsheet program through automation; here the same five
// operations are served by the suite's own workbook reader. Open stands for starting the program,
// OpenWorkbook and SelectActiveSheet for its calls, Quit for ending it (the workbook file is closed
// there, and at the latest when the wrapper is destroyed). Failures of the "automation" calls reach
// the caller as platform::Exception with a message naming the cause.
#include "platform/spreadsheet/Workbook.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class COLEExcel {
public:
    COLEExcel();
    ~COLEExcel();
    COLEExcel(const COLEExcel&) = delete;
    COLEExcel& operator=(const COLEExcel&) = delete;

    // False when spreadsheet reading cannot be started; never raises.
    bool Open(std::int32_t visible);
    void OpenWorkbook(const std::string& path);
    // The reads that follow ask for cells of `area` only (all cells when not given): the rest of the
    // sheet is passed over as it is read, and a read outside the area fails.
    void SelectActiveSheet(const platform::spreadsheet::SheetArea& area = {});
    // Column x, row y, both counted from 1: the cell's text without blanks and control characters
    // at either end; the empty text for an empty cell.
    std::string GetCellValue(std::int32_t x, std::int32_t y);
    void Quit();
    // The name of the sheet SelectActiveSheet took; empty before.
    std::string ActiveSheetName() const;

private:
    std::string ReadCell(std::int32_t x, std::int32_t y) const;

    bool opened_ = false;
    std::unique_ptr<platform::spreadsheet::Workbook> workbook_;
    std::optional<platform::spreadsheet::Sheet> sheet_;
    // Shown in the read-error message; nothing sets it, as before.
    std::string sheetName_;
};
