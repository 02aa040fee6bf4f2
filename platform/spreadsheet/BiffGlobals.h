#pragma once
// The globals of an .xls workbook stream: its sheets, the active one, the shared texts and what
// each cell style's number format shows.
#include "platform/spreadsheet/BiffText.h"
#include "platform/spreadsheet/Workbook.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spreadsheet::biff {

struct BoundSheet {
    std::string name;          // handed over to the workbook as it opens
    std::uint32_t offset = 0;  // of its BOF record in the workbook stream
    bool isWorksheet = true;   // false for a chart sheet or a macro module, which have no cells
};

struct Globals {
    TextReader texts;
    std::vector<BoundSheet> sheets;
    std::size_t activeTab = 0;
    SharedTexts sharedStrings;
    std::vector<NumberShown> xfShown;
    bool date1904 = false;

    // A number cell of style `xf`, its serial in the 1900 date system where it shows a date.
    Cell NumberCell(double value, std::uint16_t xf) const;
};

// Raises platform::Exception (with the cause only) when the globals are damaged, the workbook is
// protected by a password or of a version before Excel 5.
Globals ReadGlobals(std::string_view stream);

} // namespace platform::spreadsheet::biff
