#include "common/excel/OLEExcel.h"

#include "platform/base/Numbers.h"

COLEExcel::COLEExcel() = default;
COLEExcel::~COLEExcel() = default;

bool COLEExcel::Open(std::int32_t visible)
{
    // The reader runs in-process and shows nothing, so there is nothing that could fail to start
    // and visibility has no effect.
    (void)visible;
    opened_ = true;
    return true;
}

void COLEExcel::OpenWorkbook(const std::string& path)
{
    if (!opened_)
        throw platform::Exception("Spreadsheet reading was not started before opening \"" + path + "\".");
    // The previous workbook stays open until the new one opened.
    auto workbook = std::make_unique<platform::spreadsheet::Workbook>(platform::spreadsheet::Workbook::Open(path));
    sheet_.reset();
    workbook_ = std::move(workbook);
}

void COLEExcel::SelectActiveSheet(const platform::spreadsheet::SheetArea& area)
{
    if (!workbook_)
        throw platform::Exception("No workbook is open to take the active sheet from.");
    sheet_ = workbook_->ReadSheet(workbook_->ActiveSheetIndex(), area);
}

namespace {

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string COLEExcel::ReadCell(std::int32_t x, std::int32_t y) const
{
    if (!sheet_)
        throw platform::Exception("No sheet is selected.");
    if (!sheet_->IsWorksheet())
        throw platform::Exception("The active sheet has no cells.");
    if (static_cast<std::uint32_t>(x) > sheet_->MaxColumns() || static_cast<std::uint32_t>(y) > sheet_->MaxRows())
        throw platform::Exception("The cell lies outside the sheet.");
    if (!sheet_->Area().Holds(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x)))
        throw platform::Exception("The cell lies outside the part of the sheet that was read.");
    std::string text = platform::spreadsheet::CellText(sheet_->At(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x)));
    std::size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    if (begin == 0 && end == text.size()) return text;  // most cells have nothing around them
    text.erase(end);
    text.erase(0, begin);
    return text;
}

std::string COLEExcel::GetCellValue(std::int32_t x, std::int32_t y)
{
    if (x <= 0 || y <= 0)
        throw platform::Exception(platform::Sprintf("GetCellValue 错误的CELL位置 X:%d Y:%d", x, y));
    try {
        return ReadCell(x, y);
    } catch (const std::exception&) {
        throw platform::Exception(
            platform::Sprintf("GetCellValue 发生错误  Sheet:%s X:%d Y:%d", sheetName_.c_str(), x, y));
    }
}

std::string COLEExcel::ActiveSheetName() const
{
    return sheet_ ? sheet_->Name() : std::string();
}

void COLEExcel::Quit()
{
    // Ending the program closes its workbooks; later reads fail as they would against a program
    // that has gone.
    sheet_.reset();
    workbook_.reset();
    opened_ = false;
}
