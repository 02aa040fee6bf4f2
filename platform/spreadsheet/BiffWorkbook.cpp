// .xls: BIFF8 in a compound file. libfreexl reads the cells; what it leaves out is read from the
// records directly: which sheet is active (WINDOW1) and the results that formula cells keep
// (FORMULA, STRING). Booleans and error constants (BOOLERR), which libfreexl gives as numbers,
// and numbers (NUMBER, RK, MULRK), which it turns into texts of its own where their format is a
// date or time, are taken from the records too, with what their format shows (XF, FORMAT,
// DATEMODE).
#include "platform/spreadsheet/Workbook.h"

#include "platform/base/SafeFile.h"
#include "platform/spreadsheet/CompoundFile.h"
#include "platform/spreadsheet/Utf16.h"

#include <freexl.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

namespace platform::spreadsheet {
namespace {

constexpr std::uint32_t kMaxRows = 65536;
constexpr std::uint32_t kMaxColumns = 256;

// freexl wants its handle closed even when opening failed.
class FreexlHandle {
public:
    FreexlHandle() = default;
    FreexlHandle(const FreexlHandle&) = delete;
    FreexlHandle& operator=(const FreexlHandle&) = delete;
    ~FreexlHandle() { Reset(); }

    const void** Out()
    {
        Reset();
        return &handle_;
    }
    const void* Get() const { return handle_; }
    void Reset()
    {
        if (handle_) freexl_close(handle_);
        handle_ = nullptr;
    }

private:
    const void* handle_ = nullptr;
};

constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kBof = 0x0809;

[[noreturn]] void Damaged(const std::string& what)
{
    throw Exception("the file is damaged (" + what + ").");
}

std::uint16_t U16(std::string_view b, std::size_t at)
{
    if (at + 2 > b.size()) Damaged("a record is too short");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t U32(std::string_view b, std::size_t at)
{
    return U16(b, at) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

struct Record {
    std::uint16_t type = 0;
    std::string_view data;
};

class RecordWalker {
public:
    RecordWalker(std::string_view stream, std::size_t offset) : stream_(stream), pos_(offset)
    {
        if (offset > stream.size()) Damaged("a sheet lies beyond the workbook stream");
    }

    bool Next(Record& r)
    {
        if (stream_.size() - pos_ < 4) return false;
        r.type = U16(stream_, pos_);
        const std::uint16_t length = U16(stream_, pos_ + 2);
        if (stream_.size() - pos_ - 4 < length) Damaged("a record runs past the end of the workbook stream");
        r.data = stream_.substr(pos_ + 4, length);
        pos_ += 4u + length;
        return true;
    }

    // The CONTINUE record that follows, if any, without consuming anything else.
    bool NextContinue(Record& r)
    {
        const std::size_t saved = pos_;
        if (Next(r) && r.type == kContinue) return true;
        pos_ = saved;
        return false;
    }

private:
    std::string_view stream_;
    std::size_t pos_;
};

const char* ErrorName(std::uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#VALUE!";
    }
}

// The text of a STRING record (16-bit count, flags, characters), which may go on in CONTINUE
// records; each CONTINUE starts with its own flags byte saying whether its characters are 8 or
// 16 bits wide.
std::string ReadStringRecord(std::string_view data, RecordWalker& walker)
{
    std::size_t count = U16(data, 0);
    if (data.size() < 3) Damaged("a text record is too short");
    std::uint8_t flags = static_cast<std::uint8_t>(data[2]);
    std::size_t at = 3;
    if (flags & 0x08) at += 2;  // rich-text run count
    if (flags & 0x04) at += 4;  // extension size
    std::string out;
    Utf16Decoder decoder(out);
    for (std::size_t pieces = 0; count > 0; ++pieces) {
        const bool wide = flags & 0x01;
        const std::size_t width = wide ? 2 : 1;
        while (count > 0 && at + width <= data.size()) {
            decoder.Put(wide ? U16(data, at) : static_cast<unsigned char>(data[at]));
            at += width;
            --count;
        }
        if (count == 0) break;
        Record more;
        if (pieces > 0xFFFF || !walker.NextContinue(more) || more.data.empty()) Damaged("a text is cut short");
        data = more.data;
        flags = static_cast<std::uint8_t>(data[0]);
        at = 1;
    }
    decoder.Finish();
    return out;
}

struct BoundSheet {
    std::uint32_t offset = 0;
    bool isWorksheet = true;
};

// What the globals tell beyond libfreexl: the sheets' positions, the active tab and what the
// number format of each cell style shows.
struct Globals {
    std::vector<BoundSheet> sheets;
    std::size_t activeTab = 0;
    std::vector<NumberShown> xfShown;
    bool date1904 = false;

    // A number cell of style `xf`, its serial in the 1900 date system where it shows a date.
    Cell NumberCell(double value, std::uint16_t xf) const
    {
        Cell cell;
        cell.kind = CellKind::Number;
        cell.number = value;
        cell.shown = xf < xfShown.size() ? xfShown[xf] : NumberShown::Number;
        if (date1904 && cell.shown != NumberShown::Number)
            cell.number += kDate1904Offset;
        return cell;
    }
};

// The text of a FORMAT record's code (a 16-bit count, flags, characters; no CONTINUE).
std::string FormatCode(std::string_view data)
{
    if (data.size() < 5) Damaged("a number format record is too short");
    const std::size_t count = U16(data, 2);
    const bool wide = static_cast<std::uint8_t>(data[4]) & 0x01;
    std::string out;
    Utf16Decoder decoder(out);
    for (std::size_t i = 0, at = 5; i < count && at + (wide ? 2 : 1) <= data.size(); ++i, at += wide ? 2 : 1)
        decoder.Put(wide ? U16(data, at) : static_cast<unsigned char>(data[at]));
    decoder.Finish();
    return out;
}

// An RK number: 30 bits of an integer or of the top of a double, perhaps divided by 100.
double RkValue(std::uint32_t rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

Globals ReadGlobals(std::string_view stream)
{
    Globals g;
    RecordWalker walker(stream, 0);
    Record r;
    if (!walker.Next(r) || r.type != kBof) Damaged("the workbook stream does not start with BOF");
    bool windowSeen = false;
    std::map<std::uint16_t, NumberShown> formats;
    std::vector<std::uint16_t> xfFormats;
    while (walker.Next(r) && r.type != kEof) {
        if (r.type == kFilePass) throw Exception("the file is protected by a password.");
        if (r.type == kWindow1 && !windowSeen) {
            g.activeTab = U16(r.data, 10);
            windowSeen = true;
        } else if (r.type == kBoundSheet) {
            if (r.data.size() < 6) Damaged("a sheet record is too short");
            g.sheets.push_back({U32(r.data, 0), static_cast<std::uint8_t>(r.data[5]) == 0});
        } else if (r.type == kFormat) {
            formats[U16(r.data, 0)] = ShownByFormatCode(FormatCode(r.data));
        } else if (r.type == kXf) {
            xfFormats.push_back(U16(r.data, 2));
        } else if (r.type == kDateMode) {
            g.date1904 = U16(r.data, 0) == 1;
        }
    }
    // A workbook's own format may take the number of a built-in one.
    for (std::uint16_t id : xfFormats) {
        const auto it = formats.find(id);
        g.xfShown.push_back(it != formats.end() ? it->second : ShownByBuiltInFormat(id));
    }
    return g;
}

// Cells whose value libfreexl does not give (formula results), gives as a plain number (booleans
// and error constants) or gives without what its format shows (numbers).
std::vector<std::tuple<std::uint32_t, std::uint32_t, Cell>> ReadRecordCells(std::string_view stream, std::uint32_t offset,
                                                                             const Globals& globals)
{
    std::vector<std::tuple<std::uint32_t, std::uint32_t, Cell>> cells;
    RecordWalker walker(stream, offset);
    Record r;
    if (!walker.Next(r) || r.type != kBof) Damaged("a sheet does not start with BOF");
    int depth = 1;  // embedded charts bring their own BOF ... EOF
    bool pendingString = false;
    std::uint32_t pendingRow = 0, pendingColumn = 0;
    while (depth > 0) {
        if (!walker.Next(r)) Damaged("a sheet has no end");
        if (r.type == kBof) { ++depth; continue; }
        if (r.type == kEof) { --depth; continue; }
        if (depth != 1) continue;
        if (r.type == kNumber || r.type == kRk) {
            if (r.data.size() < (r.type == kNumber ? 14u : 10u)) Damaged("a number record is too short");
            const std::uint32_t row = U16(r.data, 0) + 1u;
            const std::uint32_t column = U16(r.data, 2) + 1u;
            double value = 0;
            if (r.type == kNumber)
                std::memcpy(&value, r.data.data() + 6, sizeof value);
            else
                value = RkValue(U32(r.data, 6));
            if (column <= kMaxColumns && std::isfinite(value))
                cells.emplace_back(row, column, globals.NumberCell(value, U16(r.data, 4)));
        } else if (r.type == kMulRk) {
            if (r.data.size() < 6 || (r.data.size() - 6) % 6 != 0) Damaged("a number record is too short");
            const std::uint32_t row = U16(r.data, 0) + 1u;
            const std::uint32_t first = U16(r.data, 2) + 1u;
            for (std::size_t k = 0, at = 4; at + 6 <= r.data.size() - 2; ++k, at += 6) {
                const std::uint32_t column = first + static_cast<std::uint32_t>(k);
                if (column <= kMaxColumns)
                    cells.emplace_back(row, column, globals.NumberCell(RkValue(U32(r.data, at + 2)), U16(r.data, at)));
            }
        } else if (r.type == kFormula || r.type == kBoolErr) {
            const std::uint32_t row = U16(r.data, 0) + 1u;
            const std::uint32_t column = U16(r.data, 2) + 1u;
            Cell cell;
            if (r.type == kBoolErr) {
                if (r.data.size() < 8) Damaged("a cell record is too short");
                const auto value = static_cast<std::uint8_t>(r.data[6]);
                if (r.data[7] != 0) {
                    cell.kind = CellKind::Error;
                    cell.text = ErrorName(value);
                } else {
                    cell.kind = CellKind::Boolean;
                    cell.number = value ? 1.0 : 0.0;
                }
            } else {
                if (r.data.size() < 14) Damaged("a formula record is too short");
                const std::string_view result = r.data.substr(6, 8);
                pendingString = false;
                if (U16(result, 6) == 0xFFFF) {
                    const auto tag = static_cast<std::uint8_t>(result[0]);
                    const auto value = static_cast<std::uint8_t>(result[2]);
                    if (tag == 0) {
                        pendingString = true;  // the text follows in a STRING record
                        pendingRow = row;
                        pendingColumn = column;
                        continue;
                    }
                    if (tag == 1) {
                        cell.kind = CellKind::Boolean;
                        cell.number = value ? 1.0 : 0.0;
                    } else if (tag == 2) {
                        cell.kind = CellKind::Error;
                        cell.text = ErrorName(value);
                    } else if (tag == 3) {
                        cell.kind = CellKind::Text;  // an empty text
                    } else {
                        Damaged("a formula result has an unknown type");
                    }
                } else {
                    double value = 0;
                    std::memcpy(&value, result.data(), 8);
                    cell = globals.NumberCell(value, U16(r.data, 4));
                    if (!std::isfinite(value)) {
                        cell.kind = CellKind::Error;
                        cell.text = "#NUM!";
                    }
                }
            }
            if (column <= kMaxColumns) cells.emplace_back(row, column, std::move(cell));
        } else if (r.type == kString && pendingString) {
            Cell cell;
            cell.kind = CellKind::Text;
            cell.text = ReadStringRecord(r.data, walker);
            if (pendingColumn <= kMaxColumns) cells.emplace_back(pendingRow, pendingColumn, std::move(cell));
            pendingString = false;
        }
    }
    return cells;
}

std::string OpenFailure(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "the file does not exist or cannot be opened.";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "there is not enough memory to read it.";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "it holds no .xls workbook.";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return "the file is damaged (it is cut short).";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return "the file is damaged (bad compound-file header).";
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
        return "the file is damaged (bad workbook records).";
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return "its texts cannot be decoded.";
    default:
        return "the file is damaged (error " + std::to_string(code) + ").";
    }
}

class BiffSource : public WorkbookSource {
public:
    BiffSource(std::string path, std::string stream, Globals globals)
        : path_(std::move(path)), stream_(std::move(stream)), globals_(std::move(globals))
    {
    }
    void SetSheets(std::vector<std::string> names, std::vector<std::uint32_t> offsets)
    {
        names_ = std::move(names);
        offsets_ = std::move(offsets);
    }

    FreexlHandle& Handle() { return handle_; }

    Sheet ReadSheet(std::size_t index) override
    {
        Sheet sheet(names_.at(index), true, kMaxRows, kMaxColumns);
        int rc = freexl_select_active_worksheet(handle_.Get(), static_cast<unsigned short>(index));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(handle_.Get(), &rows, &columns);
        if (rc != FREEXL_OK)
            throw WorkbookError(path_, "the sheet \"" + sheet.Name() + "\" cannot be read (error "
                                           + std::to_string(rc) + "); the file is damaged.");
        if (rows > kMaxRows || columns > kMaxColumns)
            throw WorkbookError(path_, "the sheet \"" + sheet.Name() + "\" is larger than the format allows; the file is damaged.");
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                rc = freexl_get_cell_value(handle_.Get(), r, c, &value);
                if (rc != FREEXL_OK)
                    throw WorkbookError(path_, "a cell of the sheet \"" + sheet.Name() + "\" cannot be read (error "
                                                   + std::to_string(rc) + "); the file is damaged.");
                Cell cell;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = CellKind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = CellKind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.kind = CellKind::Text;
                    cell.text = value.value.text_value ? value.value.text_value : "";
                    break;
                default:
                    continue;
                }
                sheet.Set(r + 1, c + 1u, std::move(cell));
            }
        try {
            for (auto& [row, column, cell] : ReadRecordCells(stream_, offsets_.at(index), globals_))
                sheet.Set(row, column, std::move(cell));
        } catch (const Exception& e) {
            throw WorkbookError(path_, e.Message());
        }
        return sheet;
    }

private:
    std::string path_;
    std::string stream_;
    Globals globals_;
    std::vector<std::string> names_;
    std::vector<std::uint32_t> offsets_;
    FreexlHandle handle_;
};

} // namespace

Workbook OpenBiffWorkbook(const std::string& path)
{
    // The records libfreexl does not give are read from the workbook stream.
    std::string file;
    if (!ReadWholeFile(path, file, kMaxWorkbookBytes))
        throw WorkbookError(path, "the file cannot be read.");
    std::string stream;
    Globals globals;
    try {
        if (!ReadCompoundStream(file, "Workbook", stream) && !ReadCompoundStream(file, "Book", stream)) {
            // An .xlsx saved with a password is a compound file holding the encrypted package.
            std::string package;
            if (ReadCompoundStream(file, "EncryptedPackage", package))
                throw Exception("the file is protected by a password.");
            throw Exception("it holds no .xls workbook.");
        }
        file.clear();
        file.shrink_to_fit();
        globals = ReadGlobals(stream);
    } catch (const Exception& e) {
        throw WorkbookError(path, e.Message());
    }

    // libfreexl's password flag is read without decoding the sheets, which an encrypted file
    // would turn into noise or a misleading fault.
    {
        FreexlHandle info;
        const int rc = freexl_open_info(path.c_str(), info.Out());
        if (rc != FREEXL_OK) throw WorkbookError(path, OpenFailure(rc));
        unsigned int password = FREEXL_BIFF_PLAIN;
        if (freexl_get_info(info.Get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
            && password == FREEXL_BIFF_OBFUSCATED)
            throw WorkbookError(path, "the file is protected by a password.");
    }

    const std::vector<BoundSheet> bound = globals.sheets;
    const std::size_t activeTab = globals.activeTab;
    auto source = std::make_unique<BiffSource>(path, std::move(stream), std::move(globals));
    const int rc = freexl_open(path.c_str(), source->Handle().Out());
    const void* handle = source->Handle().Get();
    if (rc != FREEXL_OK) throw WorkbookError(path, OpenFailure(rc));
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw WorkbookError(path, "its list of sheets cannot be read; the file is damaged.");
    std::vector<std::string> names;
    for (unsigned int i = 0; i < count && i < 65536; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            throw WorkbookError(path, "its list of sheets cannot be read; the file is damaged.");
        names.emplace_back(name ? name : "");
    }
    // When libfreexl lists fewer sheets than the workbook has, it left out the chart sheets;
    // the active tab counts every sheet.
    std::vector<std::uint32_t> offsets;
    std::size_t active = 0;
    for (std::size_t tab = 0; tab < bound.size(); ++tab) {
        if (!bound[tab].isWorksheet && bound.size() != names.size()) continue;
        if (tab == activeTab) active = offsets.size();
        offsets.push_back(bound[tab].offset);
    }
    if (offsets.size() != names.size())
        throw WorkbookError(path, "its list of sheets is inconsistent; the file is damaged.");
    source->SetSheets(names, std::move(offsets));
    return Workbook(path, std::move(names), active, std::move(source));
}

} // namespace platform::spreadsheet
