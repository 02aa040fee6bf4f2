#pragma once
// Workbooks that sit exactly on a bound of the workbook readers, and one past it: each kind of .xls
// record as long as the part of it the reader takes and one byte short, a shared text named by the
// last index and by the count, the last column and row of a sheet and the ones after them, and blanks
// between the cells of a sheet of the most cells a reader goes through. The reader tests expect what
// each gives; the fuzz targets start from them, so that a slip at a bound meets its input at once.
#include "tests/support/GeneratedWorkbooks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A workbook and what reading its active sheet gives: the text of one cell (an error cell's name),
// or a refusal whose message holds `refusal` (the whole cause where an .xls workbook is damaged).
struct BoundWorkbook {
    std::string name;   // a file name for it, with its extension
    std::string bytes;  // the file
    std::uint32_t row = 1, column = 1;
    std::optional<std::string> text;  // of the cell at `row` and `column`; none when refused
    std::string refusal;
};

// Every kind of record the .xls reader takes a fixed part of, in a workbook of one sheet: as long as
// that part (read), and one byte short (refused as damaged, saying which kind of record).
std::vector<BoundWorkbook> XlsRecordBounds();

// A shared text named by its index in an .xls workbook (LABELSST) and in an .xlsx one (a cell of
// type "s"), where the table holds two texts, "first" and "last": the index of the last one, and the
// count itself, which names none (refused in an .xls workbook, an error cell "#REF!" in an .xlsx one).
std::vector<BoundWorkbook> SharedTextIndexBounds();

// The last column and row a sheet holds and the ones after them, in cell references of an .xlsx
// sheet ("XFD1048576" and "XFE1", "A1048577", refused) and in cells of an .xls one (column 256 read,
// 257 left out), and the most cells without references a row of an .xlsx sheet may hold, and one
// more (refused).
std::vector<BoundWorkbook> GridBounds();

// The most sheets a workbook may declare, and one more (refused), in an .xlsx workbook and an .xls
// one; the sheets are all named "S" and lie in one part, so that the files stay small.
std::vector<BoundWorkbook> SheetCountBounds();

// The inside of <sheetData> of a sheet whose rows and cells are `counted`, as a reader counts them
// against the most it goes through: rows of 15,999 empty cells, the rest in the last row, with a
// blank (a line end and an indent) before each row, cell and row end, as writers that lay out their
// markup put them.
std::string BlankSeparatedCellsSheet(std::size_t counted);

// The bytes of a package of these parts (WritePackage).
std::string PackageBytes(const std::vector<PackagePart>& parts, zip_int32_t method = ZIP_CM_DEFAULT);

} // namespace testsupport
