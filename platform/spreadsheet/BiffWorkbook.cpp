// .xls: the records of an Excel 97 (BIFF8) or Excel 5/95 (BIFF5) workbook stream in a compound
// file, read here with every length, count and index checked against the bytes the file holds, so
// that a damaged workbook is a message and never a read beyond them. A sheet's cells come from the
// records that hold values: texts (LABELSST, LABEL, RSTRING), numbers (NUMBER, RK, MULRK) with what
// their format shows, booleans and error constants (BOOLERR) and the results that formula cells
// keep (FORMULA, STRING).
#include "platform/spreadsheet/Workbook.h"

#include "platform/base/SafeFile.h"
#include "platform/spreadsheet/BiffGlobals.h"
#include "platform/spreadsheet/CompoundFile.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::spreadsheet {
namespace {

using namespace biff;

constexpr std::uint32_t kMaxRows = 65536;
constexpr std::uint32_t kMaxColumns = 256;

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

double Ieee(std::string_view data, std::size_t at)
{
    if (at > data.size() || data.size() - at < 8) Damaged("某条数字记录过短");
    double value = 0;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

Cell TextCell(std::string text)
{
    Cell cell;
    cell.kind = CellKind::Text;
    cell.text = std::move(text);
    return cell;
}

// The cells of one sheet, taken record by record.
class SheetReader {
public:
    SheetReader(const Globals& globals, Sheet& sheet) : globals_(globals), sheet_(sheet) {}

    void Take(const Record& r, RecordWalker& walker)
    {
        switch (r.type) {
        case kNumber: return TakeNumber(r.data);
        case kRk: return TakeRk(r.data);
        case kMulRk: return TakeMulRk(r.data);
        case kBoolErr: return TakeBoolErr(r.data);
        case kFormula: return TakeFormula(r.data);
        case kString: return TakeString(r, walker);
        case kLabelSst: return TakeLabelSst(r.data);
        case kLabel:
        case kRString: return TakeLabel(r.data);  // the formatting runs after the text are left out
        default: return;
        }
    }

private:
    static std::uint32_t Row(std::string_view data) { return U16(data, 0) + 1u; }
    static std::uint32_t Column(std::string_view data) { return U16(data, 2) + 1u; }

    void Put(std::uint32_t row, std::uint32_t column, Cell cell)
    {
        if (column <= kMaxColumns) sheet_.Set(row, column, std::move(cell));
    }

    void TakeNumber(std::string_view data)
    {
        const double value = Ieee(data, 6);
        if (std::isfinite(value)) Put(Row(data), Column(data), globals_.NumberCell(value, U16(data, 4)));
    }

    void TakeRk(std::string_view data)
    {
        const double value = RkValue(U32(data, 6));
        if (std::isfinite(value)) Put(Row(data), Column(data), globals_.NumberCell(value, U16(data, 4)));
    }

    void TakeMulRk(std::string_view data)
    {
        if (data.size() < 6 || (data.size() - 6) % 6 != 0) Damaged("某条数字记录过短");
        const std::uint32_t row = Row(data);
        const std::uint32_t first = Column(data);
        for (std::size_t k = 0, at = 4; at + 6 <= data.size() - 2; ++k, at += 6) {
            const double value = RkValue(U32(data, at + 2));
            if (std::isfinite(value))
                Put(row, first + static_cast<std::uint32_t>(k), globals_.NumberCell(value, U16(data, at)));
        }
    }

    void TakeBoolErr(std::string_view data)
    {
        if (data.size() < 8) Damaged("某条单元格记录过短");
        const auto value = static_cast<std::uint8_t>(data[6]);
        Cell cell;
        if (data[7] != 0) {
            cell.kind = CellKind::Error;
            cell.text = ErrorName(value);
        } else {
            cell.kind = CellKind::Boolean;
            cell.number = value ? 1.0 : 0.0;
        }
        Put(Row(data), Column(data), std::move(cell));
    }

    void TakeFormula(std::string_view data)
    {
        if (data.size() < 14) Damaged("某条公式记录过短");
        pendingString_ = false;
        const std::string_view result = data.substr(6, 8);
        Cell cell;
        if (U16(result, 6) != 0xFFFF) {
            const double value = Ieee(result, 0);
            cell = globals_.NumberCell(value, U16(data, 4));
            if (!std::isfinite(value)) {
                cell.kind = CellKind::Error;
                cell.text = "#NUM!";
            }
        } else {
            const auto tag = static_cast<std::uint8_t>(result[0]);
            const auto value = static_cast<std::uint8_t>(result[2]);
            if (tag == 0) {
                // The text follows in a STRING record.
                pendingString_ = true;
                pendingRow_ = Row(data);
                pendingColumn_ = Column(data);
                return;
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
                Damaged("某个公式结果的类型未知");
            }
        }
        Put(Row(data), Column(data), std::move(cell));
    }

    void TakeString(const Record& r, RecordWalker& walker)
    {
        if (!pendingString_) return;
        pendingString_ = false;
        RecordReader text(walker.WithContinues(r));
        Put(pendingRow_, pendingColumn_, TextCell(globals_.texts.Text16(text)));
    }

    void TakeLabelSst(std::string_view data)
    {
        const std::uint32_t index = U32(data, 6);
        if (index >= globals_.sharedStrings.Count()) Damaged("某个单元格引用了不存在的共享文字");
        Put(Row(data), Column(data), TextCell(std::string(globals_.sharedStrings.At(index))));
    }

    void TakeLabel(std::string_view data)
    {
        if (data.size() < 6) Damaged("某条文字记录过短");
        RecordReader text(data.substr(6));
        Put(Row(data), Column(data), TextCell(globals_.texts.Text16(text)));
    }

    const Globals& globals_;
    Sheet& sheet_;
    bool pendingString_ = false;
    std::uint32_t pendingRow_ = 0;
    std::uint32_t pendingColumn_ = 0;
};

Sheet ReadSheetCells(std::string_view stream, const Globals& globals, std::size_t index, const std::string& name,
                     const SheetArea& area)
{
    const BoundSheet& bound = globals.sheets.at(index);
    Sheet sheet(name, bound.isWorksheet, kMaxRows, kMaxColumns, area);
    if (!bound.isWorksheet) return sheet;
    SheetReader reader(globals, sheet);
    RecordWalker walker(stream, bound.offset);
    Record r;
    if (!walker.Next(r) || r.type != kBof) Damaged("某个工作表不以 BOF 记录开头");
    int depth = 1;  // embedded charts bring their own BOF ... EOF
    while (depth > 0) {
        if (!walker.Next(r)) Damaged("某个工作表没有结尾");
        if (r.type == kBof) {
            ++depth;
        } else if (r.type == kEof) {
            --depth;
        } else if (depth == 1) {
            reader.Take(r, walker);
        }
    }
    return sheet;
}

class BiffSource : public WorkbookSource {
public:
    BiffSource(std::string path, std::string stream, Globals globals)
        : path_(std::move(path)), stream_(std::move(stream)), globals_(std::move(globals))
    {
    }

    Sheet ReadSheet(std::size_t index, const std::string& name, const SheetArea& area) override
    {
        try {
            return ReadSheetCells(stream_, globals_, index, name, area);
        } catch (const Exception& e) {
            throw WorkbookError(path_, e.Text());
        }
    }

private:
    std::string path_;
    std::string stream_;
    Globals globals_;
};

std::string WorkbookStream(const std::string& file)
{
    std::string stream;
    if (ReadCompoundStream(file, "Workbook", stream) || ReadCompoundStream(file, "Book", stream))
        return stream;
    // An .xlsx saved with a password is a compound file holding the encrypted package.
    std::string package;
    if (ReadCompoundStream(file, "EncryptedPackage", package))
        throw Exception(UserText("文件受密码保护。"));
    throw Exception(UserText("文件中没有 .xls 工作簿。"));
}

} // namespace

Workbook OpenBiffWorkbook(const std::string& path)
{
    std::string stream;
    Globals globals;
    try {
        {
            // The file's bytes go once the workbook stream is taken from them.
            std::string file;
            if (!ReadWholeFile(path, file, kMaxWorkbookBytes))
                throw Exception(UserText("无法读取文件。"));
            stream = WorkbookStream(file);
        }
        globals = ReadGlobals(stream);
    } catch (const Exception& e) {
        throw WorkbookError(path, e.Text());
    }
    // The workbook keeps the names; the reader keeps where each sheet lies.
    std::vector<std::string> names;
    for (BoundSheet& sheet : globals.sheets)
        names.push_back(std::move(sheet.name));
    const std::size_t active = globals.activeTab;
    return Workbook(path, std::move(names), active,
                    std::make_unique<BiffSource>(path, std::move(stream), std::move(globals)));
}

} // namespace platform::spreadsheet
