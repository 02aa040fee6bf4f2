#include "platform/spreadsheet/Workbook.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::spreadsheet {

std::string CellText(const Cell& cell)
{
    switch (cell.kind) {
    case CellKind::Empty:
        return {};
    case CellKind::Text:
        return cell.text;
    case CellKind::Boolean:
        return cell.number != 0.0 ? "True" : "False";
    case CellKind::Number:
        if (!std::isfinite(cell.number))
            throw Exception("The cell holds no finite number");
        if (cell.number == 0.0)
            return "0";  // never "-0"
        return FloatToStr(cell.number);
    case CellKind::Error:
        break;
    }
    throw Exception("The cell holds the error value " + cell.text);
}

Sheet::Sheet(std::string name, bool isWorksheet, std::uint32_t maxRows, std::uint32_t maxColumns)
    : name_(std::move(name)), isWorksheet_(isWorksheet), maxRows_(maxRows), maxColumns_(maxColumns)
{
}

const Cell& Sheet::At(std::uint32_t row, std::uint32_t column) const
{
    static const Cell empty;
    const auto it = cells_.find(Key(row, column));
    return it == cells_.end() ? empty : it->second;
}

void Sheet::Set(std::uint32_t row, std::uint32_t column, Cell cell)
{
    if (cell.kind == CellKind::Empty)
        cells_.erase(Key(row, column));
    else
        cells_[Key(row, column)] = std::move(cell);
}

platform::Exception WorkbookError(const std::string& path, const std::string& cause)
{
    return platform::Exception("Cannot read the workbook \"" + path + "\": " + cause);
}

Workbook::Workbook(std::string path, std::vector<std::string> sheetNames, std::size_t activeSheet,
                   std::unique_ptr<WorkbookSource> source)
    : path_(std::move(path)), sheetNames_(std::move(sheetNames)), activeSheet_(activeSheet),
      source_(std::move(source))
{
    if (sheetNames_.empty())
        throw WorkbookError(path_, "it holds no sheet.");
    // A stored active tab beyond the last sheet is what a damaged or hand-made file holds;
    // the spreadsheet program then shows the first sheet.
    if (activeSheet_ >= sheetNames_.size())
        activeSheet_ = 0;
}

Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

const std::string& Workbook::SheetName(std::size_t index) const
{
    if (index >= sheetNames_.size())
        throw WorkbookError(path_, "there is no sheet " + std::to_string(index + 1) + ".");
    return sheetNames_[index];
}

Sheet Workbook::ReadSheet(std::size_t index)
{
    if (!source_)
        throw WorkbookError(path_, "the workbook was closed.");
    if (index >= sheetNames_.size())
        throw WorkbookError(path_, "there is no sheet " + std::to_string(index + 1) + ".");
    return source_->ReadSheet(index);
}

void Workbook::Close()
{
    source_.reset();
}

Workbook Workbook::Open(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw WorkbookError(path, "it is a folder, not a file.");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw WorkbookError(path, "the file does not exist or cannot be opened.");
    unsigned char magic[8] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    static const unsigned char zip[4] = {'P', 'K', 3, 4};
    static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got >= 4 && std::equal(zip, zip + 4, magic))
        return OpenOfficeXmlWorkbook(path);
    if (got == 8 && std::equal(compound, compound + 8, magic))
        return OpenBiffWorkbook(path);
    if (got == 0)
        throw WorkbookError(path, "the file is empty.");
    throw WorkbookError(path, "the file is not an .xlsx, .xlsm or .xls workbook.");
}

} // namespace platform::spreadsheet
