#include "platform/spreadsheet/Workbook.h"

#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::spreadsheet {

namespace {

// The last day a sheet can show: 9999-12-31.
constexpr double kLastSerial = 2958465;

std::string TwoDigits(long long v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Year, month and day of a count of days since 1970-01-01 (proleptic Gregorian calendar).
std::string CivilDate(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
}

// The day of a serial of the 1900 date system as the spreadsheet program shows it. The program
// counts 1900 as a leap year: day 60 is 29 February 1900, which never was, so days before it lie
// one day later in the real calendar than days after it; day 0 shows as 0 January 1900.
std::string SerialDate(long long day)
{
    if (day == 0)
        return "1900-01-00";
    if (day == 60)
        return "1900-02-29";
    constexpr long long days1970Minus1899_12_30 = 25569;
    return CivilDate(day < 60 ? day - days1970Minus1899_12_30 + 1 : day - days1970Minus1899_12_30);
}

std::string SerialText(double serial, NumberShown shown)
{
    long long day = static_cast<long long>(std::floor(serial));
    long long seconds = std::llround((serial - static_cast<double>(day)) * 86400.0);
    if (seconds >= 86400) { // rounds up to the next midnight
        ++day;
        seconds -= 86400;
    }
    const std::string time = TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
    const long long total = std::llround(serial * 86400.0);
    switch (shown) {
    case NumberShown::Elapsed:
        return TwoDigits(total / 3600) + ":" + TwoDigits(total / 60 % 60) + ":" + TwoDigits(total % 60);
    case NumberShown::Date:
        return SerialDate(day);
    case NumberShown::Time:
        return time;
    case NumberShown::DateTime:
        return SerialDate(day) + " " + time;
    case NumberShown::Number:
        break;
    }
    return {};
}

} // namespace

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
        if (cell.shown != NumberShown::Number && cell.number >= 0.0 && cell.number < kLastSerial + 1)
            return SerialText(cell.number, cell.shown);
        if (cell.number == 0.0)
            return "0";  // never "-0"
        if (!cell.text.empty() && cell.shown == NumberShown::Number)
            return cell.text;
        return FloatToStr(cell.number);
    case CellKind::Error:
        break;
    }
    throw Exception("The cell holds the error value " + cell.text);
}

NumberShown ShownByFormatCode(std::string_view code)
{
    bool date = false, time = false, month = false, elapsed = false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    std::string whole;
    for (char c : code)
        whole += lower(c);
    if (whole == "general")
        return NumberShown::Number;
    // Only the first section (the one for positive numbers) decides; quoted texts, escaped and
    // padding characters and bracketed colours, conditions and locales are not format letters.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ';')
            break;
        if (c == '"') {
            const std::size_t end = whole.find('"', i + 1);
            i = end == std::string::npos ? whole.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t end = whole.find(']', i + 1);
            const std::string inside = whole.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            if (!inside.empty() && inside.find_first_not_of(inside[0]) == std::string::npos &&
                (inside[0] == 'h' || inside[0] == 'm' || inside[0] == 's'))
                elapsed = true; // hours, minutes or seconds counted on past a day
            i = end == std::string::npos ? whole.size() : end;
        } else if (c == 'y' || c == 'd') {
            date = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm') {
            month = true;
        } else if (whole.compare(i, 5, "am/pm") == 0 || whole.compare(i, 3, "a/p") == 0) {
            time = true;
            i += whole.compare(i, 5, "am/pm") == 0 ? 4 : 2;
        }
    }
    // "m" is minutes beside hours or seconds and the month otherwise.
    if (month && !time && !elapsed)
        date = true;
    if (elapsed && !date)
        return NumberShown::Elapsed;
    if (date && time)
        return NumberShown::DateTime;
    return date ? NumberShown::Date : time ? NumberShown::Time : NumberShown::Number;
}

NumberShown ShownByBuiltInFormat(unsigned id)
{
    // 14-17 dates, 18-21 times, 22 both, 45-47 minutes and seconds (46 elapsed); the East Asian built-ins:
    // 27-31, 36, 50-54, 57 and 58 dates, 32-35, 55 and 56 times.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return NumberShown::Date;
    if (id == 46)
        return NumberShown::Elapsed; // [h]:mm:ss
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47 || id == 55 || id == 56)
        return NumberShown::Time;
    if (id == 22)
        return NumberShown::DateTime;
    return NumberShown::Number;
}

Sheet::Sheet(std::string name, bool isWorksheet, std::uint32_t maxRows, std::uint32_t maxColumns, SheetArea area)
    : name_(std::move(name)), isWorksheet_(isWorksheet), maxRows_(maxRows), maxColumns_(maxColumns), area_(area)
{
}

std::size_t Sheet::FindInOrder(std::uint64_t key) const
{
    // Most often the cell found last, the one after it or none between the two.
    if (cursor_.here && cursor_.here->first <= key) {
        if (cursor_.here->first == key) return cursor_.index;
        if (!cursor_.next || cursor_.next->first > key) return npos;
        if (cursor_.next->first == key) {
            // On to the next cell, without finding it from the start.
            StepCursor();
            return cursor_.index;
        }
    }
    const auto it = std::lower_bound(inOrder_.begin(), inOrder_.end(), key,
                                     [](const std::pair<std::uint64_t, Cell>& cell, std::uint64_t k) { return cell.first < k; });
    if (it == inOrder_.end() || it->first != key) return npos;
    return MoveCursor(static_cast<std::size_t>(it - inOrder_.begin()));
}

std::size_t Sheet::MoveCursor(std::size_t index) const
{
    cursor_.index = index;
    cursor_.after = inOrder_.begin() + static_cast<std::ptrdiff_t>(index);
    cursor_.here = &*cursor_.after;
    cursor_.next = ++cursor_.after == inOrder_.end() ? nullptr : &*cursor_.after;
    return index;
}

namespace {

const Cell kEmptyCell;

} // namespace

const Cell& Sheet::AtElsewhere(std::uint64_t key) const
{
    if (FindInOrder(key) != npos) return cursor_.here->second;
    if (outOfOrder_.empty()) return kEmptyCell;
    const auto it = outOfOrder_.find(key);
    return it == outOfOrder_.end() ? kEmptyCell : it->second;
}

namespace {

// What a cell of the sheet costs: its entry (as much as a node of a map) and its text. The digits of
// a number are few enough to lie within the entry.
std::size_t HeldBy(const Cell& cell)
{
    constexpr std::size_t entry = sizeof(std::pair<const std::uint64_t, Cell>) + 4 * sizeof(void*) + 16;
    return entry + (cell.kind == CellKind::Number ? 0 : cell.text.size());
}

[[noreturn]] void SheetTooLarge(const std::string& name)
{
    throw Exception(SheetTooLargeCause(name));
}

} // namespace

UserText SheetTooLargeCause(const std::string& sheetName)
{
    return UserText("工作表“%1”的单元格和文字超过%2 MB，多于风机清单所能有的。")
        .Arg(sheetName)
        .Arg(static_cast<long long>(kMaxSheetBytes >> 20));
}

UserText TooManyCellsCause(const std::string& sheetName)
{
    return UserText("工作表“%1”的单元格超过%2个，多于风机清单所能有的。")
        .Arg(sheetName)
        .Arg(static_cast<long long>(kMaxSheetCells));
}

UserText TooManySheetsCause()
{
    return UserText("工作簿声明了超过%1个工作表，多于能读取的工作簿。").Arg(static_cast<long long>(kMaxSheets));
}

UserText FileDamagedCause(UserText detail)
{
    return UserText("文件已损坏（%1）。").Arg(std::move(detail));
}

void Sheet::HoldWhileReading(std::size_t bytes)
{
    if (bytes > kMaxSheetBytes - heldBytes_) SheetTooLarge(name_);  // the cells never pass the bound
    readerBytes_ = bytes;
}

void Sheet::EmptyInOrder(std::size_t at)
{
    if (at + 1 == inOrder_.size()) {
        inOrder_.pop_back();
        cursor_ = {};
        return;
    }
    inOrder_[at].second = Cell();
    // The emptied places are let go of before they outnumber the cells, so that they never hold
    // more than the cells they are counted with.
    if (++emptiedInOrder_ > inOrder_.size() / 2) {
        std::erase_if(inOrder_, [](const std::pair<std::uint64_t, Cell>& cell) { return cell.second.kind == CellKind::Empty; });
        emptiedInOrder_ = 0;
        cursor_ = {};
    }
}

void Sheet::Set(std::uint32_t row, std::uint32_t column, Cell&& cell)
{
    if (!area_.Holds(row, column)) return;
    const std::uint64_t key = Key(row, column);
    // Past every cell kept, in order and apart (the last kept in order may have been taken back).
    const bool past = (inOrder_.empty() || inOrder_.back().first < key) && (outOfOrder_.empty() || outOfOrder_.rbegin()->first < key);
    if (past && cell.kind != CellKind::Empty) {
        // A new cell after the others, as a sheet lists them.
        const std::size_t held = heldBytes_ + HeldBy(cell);
        if (held + readerBytes_ > kMaxSheetBytes) SheetTooLarge(name_);
        heldBytes_ = held;
        ++cellCount_;
        inOrder_.emplace_back(key, std::move(cell));
        cursor_ = {};
        return;
    }
    // The place of the cell: kept in order (perhaps emptied there), or apart.
    const std::size_t at = past ? npos : FindInOrder(key);
    const bool inOrder = at != npos;
    const auto apart = past || inOrder ? outOfOrder_.end() : outOfOrder_.find(key);
    const Cell* present = inOrder ? &inOrder_[at].second : apart != outOfOrder_.end() ? &apart->second : nullptr;
    if (present && present->kind == CellKind::Empty) present = nullptr;
    if (cell.kind == CellKind::Empty) {
        if (!present) return;
        heldBytes_ -= HeldBy(*present);
        --cellCount_;
        if (inOrder)
            EmptyInOrder(at);
        else
            outOfOrder_.erase(apart);
        return;
    }
    std::size_t held = heldBytes_ + HeldBy(cell);
    if (present) held -= HeldBy(*present);
    if (held + readerBytes_ > kMaxSheetBytes) SheetTooLarge(name_);
    heldBytes_ = held;
    if (!present) ++cellCount_;
    if (past) {
        inOrder_.emplace_back(key, std::move(cell));
        cursor_ = {};
    } else if (inOrder) {
        if (!present) --emptiedInOrder_;
        inOrder_[at].second = std::move(cell);
    } else {
        outOfOrder_.insert_or_assign(apart, key, std::move(cell));
    }
}

platform::Exception WorkbookError(const std::string& path, UserText cause)
{
    return platform::Exception(UserText("无法读取工作簿“%1”：%2").Arg(path).Arg(std::move(cause)));
}

Workbook::Workbook(std::string path, std::vector<std::string> sheetNames, std::size_t activeSheet,
                   std::unique_ptr<WorkbookSource> source)
    : path_(std::move(path)), sheetNames_(std::move(sheetNames)), activeSheet_(activeSheet),
      source_(std::move(source))
{
    if (sheetNames_.empty())
        throw WorkbookError(path_, UserText("工作簿中没有工作表。"));
    if (sheetNames_.size() > kMaxSheets)
        throw WorkbookError(path_, TooManySheetsCause());
    // A stored active tab beyond the last sheet is what a damaged or hand-made file holds;
    // the spreadsheet program then shows the first sheet.
    if (activeSheet_ >= sheetNames_.size())
        activeSheet_ = 0;
}

Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

namespace {

UserText NoSheetCause(std::size_t index)
{
    return UserText("没有第%1个工作表。").Arg(static_cast<long long>(index + 1));
}

} // namespace

const std::string& Workbook::SheetName(std::size_t index) const
{
    if (index >= sheetNames_.size())
        throw WorkbookError(path_, NoSheetCause(index));
    return sheetNames_[index];
}

Sheet Workbook::ReadSheet(std::size_t index, const SheetArea& area)
{
    if (!source_)
        throw WorkbookError(path_, UserText("工作簿已关闭。"));
    if (index >= sheetNames_.size())
        throw WorkbookError(path_, NoSheetCause(index));
    return source_->ReadSheet(index, sheetNames_[index], area);
}

void Workbook::Close()
{
    source_.reset();
}

Workbook Workbook::Open(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw WorkbookError(path, UserText("这是文件夹，不是文件。"));
    // libzip opens the file by its name and would wait on a named pipe for ever, or read an endless
    // device: only a regular file of a workbook's size goes on to the readers.
    std::string start;
    if (!ReadFileStart(path, 8, start))
        throw WorkbookError(path, UserText("文件不存在、不是普通文件或无法打开。"));
    if (!IsReadableFile(path, kMaxWorkbookBytes))
        throw WorkbookError(path, UserText("文件过大，无法作为工作簿读取（超过%1 MB）。")
                                      .Arg(static_cast<long long>(kMaxWorkbookBytes >> 20)));
    unsigned char magic[8] = {};
    const std::size_t got = start.size();
    std::copy(start.begin(), start.end(), magic);
    static const unsigned char zip[4] = {'P', 'K', 3, 4};
    static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got >= 4 && std::equal(zip, zip + 4, magic))
        return OpenOfficeXmlWorkbook(path);
    if (got == 8 && std::equal(compound, compound + 8, magic))
        return OpenBiffWorkbook(path);
    if (got == 0)
        throw WorkbookError(path, UserText("文件是空的。"));
    throw WorkbookError(path, UserText("文件不是 .xlsx、.xlsm 或 .xls 工作簿。"));
}

} // namespace platform::spreadsheet
