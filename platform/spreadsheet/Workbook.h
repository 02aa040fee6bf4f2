#pragma once
// Reading the cells of a workbook: Office Open XML (.xlsx, .xlsm) and BIFF8 (.xls).
//
// The format is decided by the file's content, not by its extension, as the spreadsheet program
// does. Opening reads the workbook's list of sheets and which sheet is active; a sheet's cells are
// read when asked for. An .xlsx file stays open while the Workbook lives and is closed by its
// destructor or Close(), whatever path is taken; an .xls file is read whole when it is opened. Every
// failure raises platform::Exception with a message that names the file and the cause. The
// message reaches the user: it is a platform::UserText, Chinese texts that the program showing it
// translates (platform::Exception::Text()).
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spreadsheet {

enum class CellKind { Empty, Number, Text, Boolean, Error };

// What a number cell's format shows: the number itself (percentages too: they read as their
// number), a date, a time of day, both, or a length of time ("[h]:mm").
enum class NumberShown { Number, Date, Time, DateTime, Elapsed };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0.0;  // Number (dates as serial days of the 1900 date system); Boolean as 0 or 1
    std::string text;     // Text (UTF-8); Error: the error's name, for example "#N/A"; Number: the
                          // digits the file gave when they are the text CellText shows, else empty
    NumberShown shown = NumberShown::Number;
};

// The text of a cell value as the spreadsheet program shows it, the same for every file type:
// whole numbers without decimals ("6000"), other numbers with up to 15 significant digits and
// "." whatever the locale, a percentage as its number ("0.45"); dates "2024-03-15", times of day
// "12:30:00" (to the second), both "2024-03-15 12:30:00", lengths of time in hours, minutes and
// seconds ("36:00:00"); "True"/"False" for booleans, the empty
// text for an empty cell. A date the program cannot show (before day 0 or after 9999) reads as
// its number. An error value has no text form: it raises platform::Exception.
std::string CellText(const Cell& cell);

// What a number format shows, from its code ("yyyy-mm-dd", "h:mm", "0.00%", "General") or, for
// the formats both file types know by number alone, from the number.
NumberShown ShownByFormatCode(std::string_view code);
NumberShown ShownByBuiltInFormat(unsigned id);

// Days between the 1904 and the 1900 date systems: a 1904 workbook's serial plus this is the
// serial of the same day in the 1900 system.
constexpr double kDate1904Offset = 1462;

// A number cell as a workbook of the given date system stores it: a date or time of a 1904 workbook
// moves to the 1900 system; a length of time is the same in both.
inline Cell NumberCell(double value, NumberShown shown, bool date1904)
{
    Cell cell;
    cell.kind = CellKind::Number;
    cell.number = value;
    cell.shown = shown;
    if (date1904 && shown != NumberShown::Number && shown != NumberShown::Elapsed)
        cell.number += kDate1904Offset;
    return cell;
}

// The most a sheet's cells may hold, their texts counted in each cell that shows them (as a caller
// that takes every cell's text holds them): as much as a duty list kept as text may be. A sheet
// beyond it is no duty list, and reading it whole would be the fault.
constexpr std::size_t kMaxSheetBytes = platform::read_limit::TextList;

// Why a sheet is not read: its cells, or what reading them holds, would pass kMaxSheetBytes.
UserText SheetTooLargeCause(const std::string& sheetName);

// The most cells a reader goes through in a sheet, those outside the area asked for included: a
// cell takes a few bytes of a file, and going through millions of them takes seconds. 20,000 rows
// of 200 columns are still read.
constexpr std::size_t kMaxSheetCells = 4000000;
// Why a sheet is not read: it holds more than kMaxSheetCells cells.
UserText TooManyCellsCause(const std::string& sheetName);

// The cells of a sheet a reader keeps: those in rows 1 to `rows` and columns 1 to `columns`. A
// caller that reads a part of a sheet only (the duty-list import reads a list's columns, up to the
// most rows it takes) has the reader pass over the rest as it reads, so that the rest costs only
// the reading.
struct SheetArea {
    std::uint32_t rows = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t columns = std::numeric_limits<std::uint32_t>::max();

    bool Holds(std::uint32_t row, std::uint32_t column) const { return row <= rows && column <= columns; }
};

class Sheet {
public:
    Sheet() = default;
    Sheet(std::string name, bool isWorksheet, std::uint32_t maxRows, std::uint32_t maxColumns, SheetArea area = {});

    const std::string& Name() const { return name_; }
    // A chart sheet (or a dialog or macro sheet) has no cells to read.
    bool IsWorksheet() const { return isWorksheet_; }
    // The largest row and column the file format allows, counted from 1.
    std::uint32_t MaxRows() const { return maxRows_; }
    std::uint32_t MaxColumns() const { return maxColumns_; }
    // The cells kept; those outside it read as Empty whatever the file holds.
    const SheetArea& Area() const { return area_; }

    // row and column counted from 1; a cell never written is Empty.
    const Cell& At(std::uint32_t row, std::uint32_t column) const
    {
        // Read in order, the cell is most often the one read last or the one after it.
        const std::uint64_t key = Key(row, column);
        if (cursor_.here && cursor_.here->first == key) return cursor_.here->second;
        if (cursor_.next && cursor_.next->first == key && cursor_.here->first < key) return StepCursor().second;
        return AtElsewhere(key);
    }
    // A cell outside the area is passed over. Raises platform::Exception (with the cause only) when
    // the cells would hold more than kMaxSheetBytes.
    void Set(std::uint32_t row, std::uint32_t column, Cell&& cell);
    // What the reader holds beside the cells while it reads them (the text of an .xlsx sheet it has
    // at hand and the trees it parses from it): it counts with the cells against kMaxSheetBytes until
    // set back to 0. Raises as Set does when the two together pass it.
    void HoldWhileReading(std::size_t bytes);
    std::size_t CellCount() const { return cellCount_; }

private:
    static std::uint64_t Key(std::uint32_t row, std::uint32_t column)
    {
        return (static_cast<std::uint64_t>(row) << 32) | column;
    }
    using InOrder = std::deque<std::pair<std::uint64_t, Cell>>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Where the cell of `key` lies among those kept in order, the cursor then on it; npos when it
    // is not there.
    std::size_t FindInOrder(std::uint64_t key) const;
    std::size_t MoveCursor(std::size_t index) const;
    // Moves the cursor on to the next cell, which it has; that cell.
    const std::pair<std::uint64_t, Cell>& StepCursor() const
    {
        cursor_.here = cursor_.next;
        ++cursor_.index;
        cursor_.next = ++cursor_.after == inOrder_.end() ? nullptr : &*cursor_.after;
        return *cursor_.here;
    }
    const Cell& AtElsewhere(std::uint64_t key) const;
    // Empties the cell kept in order at `at`.
    void EmptyInOrder(std::size_t at);

    std::string name_;
    bool isWorksheet_ = true;
    std::uint32_t maxRows_ = 0;
    std::uint32_t maxColumns_ = 0;
    SheetArea area_;
    // A sheet lists its cells in order, and they are kept in that order as they come, without a
    // node each; a cell that comes before one already kept, which only an odd or damaged file
    // gives, is kept apart. A cell emptied in its place stays there as an empty one.
    InOrder inOrder_;
    std::map<std::uint64_t, Cell> outOfOrder_;
    std::size_t emptiedInOrder_ = 0;
    std::size_t cellCount_ = 0;
    // The cell found last and the one after it, while no cell is added or let go of: a caller reads
    // the cells in their order. A copy of the sheet starts without one.
    struct Cursor {
        Cursor() = default;
        Cursor(const Cursor&) {}
        Cursor& operator=(const Cursor&)
        {
            here = next = nullptr;
            return *this;
        }
        std::size_t index = 0;
        const std::pair<std::uint64_t, Cell>* here = nullptr;
        const std::pair<std::uint64_t, Cell>* next = nullptr;
        InOrder::const_iterator after;  // at `next`
    };
    mutable Cursor cursor_;
    std::size_t heldBytes_ = 0;  // by the cells and their texts
    std::size_t readerBytes_ = 0;
};

// One open workbook file; implemented per format.
class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    // The sheet at `index` (below the count of names the reader found) under its name.
    virtual Sheet ReadSheet(std::size_t index, const std::string& name, const SheetArea& area) = 0;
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

    // Reads the cells of one sheet, those in `area` (all when not given); raises
    // platform::Exception on a bad index, a closed workbook or a damaged sheet.
    Sheet ReadSheet(std::size_t index, const SheetArea& area = {});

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

// A workbook this large is no duty list; reading it would be the fault. An .xls file is read whole,
// and its workbook stream taken from it, so it holds about twice this while it opens.
constexpr std::uint64_t kMaxWorkbookBytes = platform::read_limit::TextList;

// The most sheets a workbook may declare. A sheet's declaration takes a few bytes, and each costs the
// reader its name and its place; a workbook of more is refused as it is opened.
constexpr std::size_t kMaxSheets = 10000;
// Why a workbook is not opened: it declares more than kMaxSheets sheets.
UserText TooManySheetsCause();

// Why a workbook is not read: its file is damaged; `detail` says where.
UserText FileDamagedCause(UserText detail);

// Format readers behind Workbook::Open; the content was already recognised and the file found to
// be a regular file within kMaxWorkbookBytes.
Workbook OpenOfficeXmlWorkbook(const std::string& path);
Workbook OpenBiffWorkbook(const std::string& path);

// The exception for a failure of one file: 无法读取工作簿“<path>”：<cause>
platform::Exception WorkbookError(const std::string& path, UserText cause);

} // namespace platform::spreadsheet
