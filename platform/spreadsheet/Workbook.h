#pragma once
// Reading the cells of a workbook: Office Open XML (.xlsx, .xlsm) and BIFF8 (.xls).
//
// The format is decided by the file's content, not by its extension, as the spreadsheet program
// does. Opening reads the workbook's list of sheets and which sheet is active; a sheet's cells are
// read when asked for. The file stays open while the Workbook lives and is closed by its destructor
// or Close(), whatever path is taken. Every failure raises platform::Exception with a message that
// names the file and the cause.
#include "platform/base/Exception.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::spreadsheet {

enum class CellKind { Empty, Number, Text, Boolean, Error };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0.0;  // Number; Boolean as 0 or 1
    std::string text;     // Text (UTF-8); Error: the error's name, for example "#N/A"
};

// The text the spreadsheet program's automation gives for a cell value: whole numbers without
// decimals ("6000"), other numbers with up to 15 significant digits and "." whatever the locale,
// "True"/"False" for booleans, the empty text for an empty cell. An error value has no text form:
// it raises platform::Exception.
std::string CellText(const Cell& cell);

class Sheet {
public:
    Sheet() = default;
    Sheet(std::string name, bool isWorksheet, std::uint32_t maxRows, std::uint32_t maxColumns);

    const std::string& Name() const { return name_; }
    // A chart sheet (or a dialog or macro sheet) has no cells to read.
    bool IsWorksheet() const { return isWorksheet_; }
    // The largest row and column the file format allows, counted from 1.
    std::uint32_t MaxRows() const { return maxRows_; }
    std::uint32_t MaxColumns() const { return maxColumns_; }

    // row and column counted from 1; a cell never written is Empty.
    const Cell& At(std::uint32_t row, std::uint32_t column) const;
    void Set(std::uint32_t row, std::uint32_t column, Cell cell);
    std::size_t CellCount() const { return cells_.size(); }

private:
    static std::uint64_t Key(std::uint32_t row, std::uint32_t column)
    {
        return (static_cast<std::uint64_t>(row) << 32) | column;
    }

    std::string name_;
    bool isWorksheet_ = true;
    std::uint32_t maxRows_ = 0;
    std::uint32_t maxColumns_ = 0;
    std::map<std::uint64_t, Cell> cells_;
};

// One open workbook file; implemented per format.
class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    virtual Sheet ReadSheet(std::size_t index) = 0;
};

class Workbook {
public:
    // Opens and checks the file; raises platform::Exception when it is missing, unreadable,
    // damaged, encrypted or in no format that can be read.
    static Workbook Open(const std::string& path);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    const std::string& Path() const { return path_; }
    std::size_t SheetCount() const { return sheetNames_.size(); }
    const std::string& SheetName(std::size_t index) const;
    // The sheet shown when the workbook was last saved.
    std::size_t ActiveSheetIndex() const { return activeSheet_; }

    // Reads all cells of one sheet; raises platform::Exception on a bad index, a closed workbook
    // or a damaged sheet.
    Sheet ReadSheet(std::size_t index);

    bool IsOpen() const { return source_ != nullptr; }
    void Close();

    // For the format readers.
    Workbook(std::string path, std::vector<std::string> sheetNames, std::size_t activeSheet,
             std::unique_ptr<WorkbookSource> source);

private:
    std::string path_;
    std::vector<std::string> sheetNames_;
    std::size_t activeSheet_ = 0;
    std::unique_ptr<WorkbookSource> source_;
};

// Format readers behind Workbook::Open; the content was already recognised.
Workbook OpenOfficeXmlWorkbook(const std::string& path);
Workbook OpenBiffWorkbook(const std::string& path);

// The exception for a failure of one file: Cannot read the workbook "<path>": <cause>
platform::Exception WorkbookError(const std::string& path, const std::string& cause);

} // namespace platform::spreadsheet
