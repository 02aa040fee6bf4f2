#include "tests/support/BoundWorkbooks.h"

#include "platform/base/SafeFile.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace testsupport {
namespace {

std::string Le(std::uint64_t value, int bytes)
{
    std::string out;
    AppendLittleEndian(out, value, bytes);
    return out;
}

std::string Double(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Le(bits, 8);
}

// An RK number holding a whole number.
std::string RkInteger(int value)
{
    return Le(static_cast<std::uint32_t>(value) << 2 | 0x02, 4);
}

// The shared texts of an SST record: how often they are used, how many there are, and each.
std::string SstData(const std::vector<std::u16string>& texts)
{
    std::string data = Le(texts.size(), 4) + Le(texts.size(), 4);
    for (const std::u16string& text : texts) data += Biff8Text(text, false);
    return data;
}

// A record of `type` whose data is `data` less its last `cut` bytes.
std::string Cut(std::uint16_t type, const std::string& data, std::size_t cut)
{
    return BiffRecord(type, data.substr(0, data.size() - cut));
}

// A workbook of one worksheet "S0", its globals after the BOF record and its cells, BIFF8 or BIFF5.
std::string Xls(const std::string& globals, const std::string& cells, std::uint16_t version = 0x0600)
{
    return CompoundFile(BiffSheetStream(version, globals, cells));
}

// A BOUNDSHEET record's data: where the sheet's BOF lies, its kind (a worksheet) and name.
std::string BoundSheetData(std::uint32_t offset, const std::string& name)
{
    return Le(offset, 4) + std::string("\0\0", 2) + static_cast<char>(name.size()) + '\0' + name;
}

// A workbook of one worksheet "S0" whose BOUNDSHEET record keeps the first `kept` bytes of its data
// (where the sheet lies, filled in where kept) and whose cell A1 holds the number 1.
std::string XlsWithBoundSheet(std::size_t kept)
{
    const std::string data = BoundSheetData(0, "S0").substr(0, kept);
    std::string stream = BiffBof(0x0005);
    const std::size_t offsetAt = stream.size() + 4;
    stream += BiffRecord(0x0085, data) + BiffRecord(0x000A, "");
    if (kept >= 4) stream.replace(offsetAt, 4, Le(stream.size(), 4));
    stream += BiffBof(0x0010) + BiffNumber(0, 0, 1) + BiffRecord(0x000A, "");
    stream.resize(4096, '\0');
    return CompoundFile(stream);
}

// What reading a workbook gives: the text of A1, or a refusal saying where the file is damaged.
struct Outcome {
    std::optional<std::string> a1;
    std::string refusal;
};
Outcome Reads(std::string a1) { return {std::move(a1), ""}; }
Outcome Refused(const std::string& detail) { return {std::nullopt, "文件已损坏（" + detail + "）。"}; }

// A kind of record: the workbook that holds it less its last `cut` bytes, and what reading gives
// with the record whole and one byte short.
struct RecordKind {
    const char* name;
    Outcome whole, cut;
    std::function<std::string(std::size_t cut)> workbook;
};

std::vector<RecordKind> RecordKinds()
{
    const std::string head = BiffCellHead(0, 0);  // A1, style 0
    const std::string one = BiffNumber(0, 0, 1);  // what A1 holds where the record is a global one
    const std::string stringResult = head + std::string(6, '\0') + "\xFF\xFF";  // its text follows
    const Outcome shortRecord = Refused("某条记录过短"), cutText = Refused("某段文字被截断");
    return {
        {"number", Reads("1.5"), Refused("某条数字记录过短"),
         [=](std::size_t cut) { return Xls("", Cut(0x0203, head + Double(1.5), cut)); }},
        {"rk", Reads("3"), shortRecord, [=](std::size_t cut) { return Xls("", Cut(0x027E, head + RkInteger(3), cut)); }},
        // One cell: the row, the first column, the cell's style and number, the last column.
        {"mulrk", Reads("7"), Refused("某条数字记录过短"),
         [=](std::size_t cut) { return Xls("", Cut(0x00BD, Le(0, 2) + Le(0, 2) + Le(0, 2) + RkInteger(7) + Le(0, 2), cut)); }},
        {"boolerr", Reads("True"), Refused("某条单元格记录过短"),
         [=](std::size_t cut) { return Xls("", Cut(0x0205, head + std::string("\1\0", 2), cut)); }},
        // The result a formula keeps, without the formula after it, which is never read.
        {"formula", Reads("2.5"), Refused("某条公式记录过短"),
         [=](std::size_t cut) { return Xls("", Cut(0x0006, head + Double(2.5), cut)); }},
        {"string", Reads("ab"), cutText,
         [=](std::size_t cut) { return Xls("", BiffRecord(0x0006, stringResult) + Cut(0x0207, Biff8Text(u"ab", false), cut)); }},
        {"labelsst", Reads("ab"), shortRecord,
         [=](std::size_t cut) { return Xls(BiffRecord(0x00FC, SstData({u"ab"})), Cut(0x00FD, head + Le(0, 4), cut)); }},
        {"label", Reads("ab"), cutText, [=](std::size_t cut) { return Xls("", Cut(0x0204, head + Biff8Text(u"ab", false), cut)); }},
        {"label-empty", Reads(""), shortRecord, [=](std::size_t cut) { return Xls("", Cut(0x0204, head + Biff8Text(u"", false), cut)); }},
        // The cell's place alone: whole, its text's count is missing; one byte short, its place is.
        {"label-place", shortRecord, Refused("某条文字记录过短"), [=](std::size_t cut) { return Xls("", Cut(0x0204, head, cut)); }},
        {"rstring", Reads("ab"), cutText, [=](std::size_t cut) { return Xls("", Cut(0x00D6, head + Biff8Text(u"ab", false), cut)); }},
        {"sst", Reads("ab"), cutText, [=](std::size_t cut) { return Xls(Cut(0x00FC, SstData({u"ab"}), cut), BiffLabelSst(0, 0, 0)); }},
        // Up to the active sheet's number, the last field read.
        {"window1", Reads("1"), shortRecord, [=](std::size_t cut) { return Xls(Cut(0x003D, std::string(12, '\0'), cut), one); }},
        // Up to the number of its format.
        {"xf", Reads("1"), shortRecord, [=](std::size_t cut) { return Xls(Cut(0x00E0, std::string(4, '\0'), cut), one); }},
        {"datemode", Reads("1"), shortRecord, [=](std::size_t cut) { return Xls(Cut(0x0022, Le(0, 2), cut), one); }},
        {"format", Reads("1"), cutText,
         [=](std::size_t cut) { return Xls(Cut(0x041E, Le(164, 2) + Biff8Text(u"0.0", false), cut), one); }},
        // The format's number alone: whole, its code's count is missing; one byte short, the number is.
        {"format-number", shortRecord, Refused("某条数字格式记录过短"), [=](std::size_t cut) { return Xls(Cut(0x041E, Le(164, 2), cut), one); }},
        {"codepage", Reads("风"), shortRecord,
         [=](std::size_t cut) { return Xls(Cut(0x0042, Le(936, 2), cut), BiffLabel(0, 0, Biff5Text("\xB7\xE7")), 0x0500); }},
        {"boundsheet", Reads("1"), cutText, [=](std::size_t cut) { return XlsWithBoundSheet(10 - cut); }},
        // Where the sheet lies and its kind, without its name.
        {"boundsheet-place", shortRecord, Refused("某条工作表记录过短"), [=](std::size_t cut) { return XlsWithBoundSheet(6 - cut); }},
    };
}

} // namespace

std::vector<BoundWorkbook> XlsRecordBounds()
{
    std::vector<BoundWorkbook> workbooks;
    for (const RecordKind& kind : RecordKinds()) {
        const std::string name = kind.name;
        workbooks.push_back({"record-" + name + "-whole.xls", kind.workbook(0), 1, 1, kind.whole.a1, kind.whole.refusal});
        workbooks.push_back({"record-" + name + "-one-byte-short.xls", kind.workbook(1), 1, 1, kind.cut.a1, kind.cut.refusal});
    }
    return workbooks;
}

std::vector<BoundWorkbook> SharedTextIndexBounds()
{
    const std::string sst = BiffRecord(0x00FC, SstData({u"first", u"last"}));
    const std::string table = "<si><t>first</t></si><si><t>last</t></si>";
    const auto xlsx = [&](int index) {
        return PackageBytes(WorkbookParts({{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + std::to_string(index) + "</v></c></row>"}},
                                          table));
    };
    return {
        {"shared-text-last.xls", Xls(sst, BiffLabelSst(0, 0, 1)), 1, 1, "last", ""},
        {"shared-text-at-count.xls", Xls(sst, BiffLabelSst(0, 0, 2)), 1, 1, std::nullopt, "文件已损坏（某个单元格引用了不存在的共享文字）。"},
        {"shared-text-last.xlsx", xlsx(1), 1, 1, "last", ""},
        {"shared-text-at-count.xlsx", xlsx(2), 1, 1, "#REF!", ""},
    };
}

std::vector<BoundWorkbook> GridBounds()
{
    const auto sheet = [](const std::string& sheetData) { return PackageBytes(WorkbookParts({{"Sheet1", sheetData}})); };
    const std::string a1 = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // Row 1 of `cells` cells without references, the first holding 1 and the last 2.
    const auto unreferenced = [&](int cells) {
        std::string row = "<row r=\"1\"><c><v>1</v></c>";
        for (int k = 2; k < cells; ++k) row += "<c/>";
        return sheet(row + "<c><v>2</v></c></row>");
    };
    std::string lastColumn, pastLastColumn;
    for (int column = 255; column <= 257; ++column) (column <= 256 ? lastColumn : pastLastColumn) += BiffNumber(0, column - 1, column);
    return {
        {"last-cell.xlsx", sheet(a1 + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"), 1048576, 16384, "2", ""},
        {"column-past-last.xlsx", sheet("<row r=\"1\"><c r=\"XFE1\"><v>2</v></c></row>"), 1, 1, std::nullopt, "单元格引用“XFE1”有误"},
        {"row-past-last.xlsx", sheet(a1 + "<row r=\"1048577\"><c><v>2</v></c></row>"), 1, 1, std::nullopt, "某行编号“1048577”有误"},
        {"most-unreferenced-cells.xlsx", unreferenced(16384), 1, 16384, "2", ""},
        {"unreferenced-cells-past-most.xlsx", unreferenced(16385), 1, 1, std::nullopt, "列数过多"},
        {"last-column.xls", Xls("", lastColumn), 1, 256, "256", ""},
        {"column-past-last.xls", Xls("", lastColumn + pastLastColumn), 1, 257, "", ""},
    };
}

std::vector<BoundWorkbook> SheetCountBounds()
{
    // The sheets of an .xls workbook, each named "S" and lying in one worksheet whose A1 holds 1.
    const auto xls = [](std::size_t sheets) {
        std::string stream = BiffBof(0x0005);
        const std::size_t first = stream.size();
        for (std::size_t k = 0; k < sheets; ++k) stream += BiffRecord(0x0085, BoundSheetData(0, "S"));
        stream += BiffRecord(0x000A, "");
        const std::string offset = Le(stream.size(), 4);
        for (std::size_t k = 0; k < sheets; ++k) stream.replace(first + k * 13 + 4, 4, offset);
        stream += BiffBof(0x0010) + BiffNumber(0, 0, 1) + BiffRecord(0x000A, "");
        return CompoundFile(stream);
    };
    // The sheets of an .xlsx workbook, each declared alike ("S", the first sheet's part), so that the
    // declarations compress to almost nothing.
    const auto xlsx = [](std::size_t sheets) {
        std::vector<PackagePart> parts = WorkbookParts({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
        std::string declarations;
        for (std::size_t k = 0; k < sheets; ++k) declarations += "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>";
        for (PackagePart& part : parts) {
            if (part.first != "xl/workbook.xml") continue;
            const std::size_t from = part.second.find("<sheet "), to = part.second.find("</sheets>");
            part.second.replace(from, to - from, declarations);
        }
        return PackageBytes(parts);
    };
    const std::string tooMany = "工作簿声明了超过10000个工作表";
    return {
        {"most-sheets.xlsx", xlsx(10000), 1, 1, "1", ""},
        {"sheets-past-most.xlsx", xlsx(10001), 1, 1, std::nullopt, tooMany},
        {"most-sheets.xls", xls(10000), 1, 1, "1", ""},
        {"sheets-past-most.xls", xls(10001), 1, 1, std::nullopt, tooMany},
    };
}

std::string BlankSeparatedCellsSheet(std::size_t counted)
{
    constexpr std::size_t kCellsPerRow = 15999;
    std::string sheetData;
    sheetData.reserve(counted * 8);
    while (counted > 0) {
        const std::size_t cells = std::min(counted - 1, kCellsPerRow);
        sheetData += "\n  <row>";
        for (std::size_t k = 0; k < cells; ++k) sheetData += "\n    <c/>";
        sheetData += "\n  </row>";
        counted -= cells + 1;
    }
    return sheetData + "\n";
}

std::string PackageBytes(const std::vector<PackagePart>& parts, zip_int32_t method)
{
    TempFolder folder;
    const std::string path = folder.File("package.xlsx");
    std::string bytes;
    if (!WritePackage(path, parts, method) || !platform::ReadWholeFile(path, bytes)) throw std::runtime_error("cannot write a package");
    return bytes;
}

} // namespace testsupport
