#pragma once
// Workbooks and duty lists written for tests and benchmarks: .xlsx packages assembled part by part
// (libzip), a sheet part given byte for byte, a list laid out as a spreadsheet program saves it, a
// long list of one column, a workbook that declares many sheets, and a comma-separated list of many
// lines.
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace testsupport {

// A part of a package: its name and its bytes.
using PackagePart = std::pair<std::string, std::string>;

inline const std::string OfficeNamespace = "http://schemas.openxmlformats.org/";

// Writes the parts as a zip package, each compressed by `method` (ZIP_CM_STORE keeps their bytes as
// they stand); false when it cannot be written.
inline bool WritePackage(const std::string& path, const std::vector<PackagePart>& parts, zip_int32_t method = ZIP_CM_DEFAULT)
{
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(z, content.data(), content.size(), 0);
        const zip_int64_t index = source ? zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) zip_source_free(source);
        if (index < 0 || zip_set_file_compression(z, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// Where the data of the part `name` starts in the bytes of a package, after its local header, and
// the compression method that header states; npos when the part is not found.
inline std::size_t PartDataOffset(const std::string& package, const std::string& name, int* method = nullptr)
{
    const auto u16 = [&package](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(package[at]) | static_cast<unsigned char>(package[at + 1]) << 8);
    };
    const std::string localHeader("PK\x03\x04", 4);
    for (std::size_t at = package.find(localHeader); at != std::string::npos && at + 30 <= package.size();
         at = package.find(localHeader, at + 1)) {
        const std::size_t nameLength = u16(at + 26);
        if (nameLength != name.size() || package.compare(at + 30, nameLength, name) != 0) continue;
        if (method) *method = static_cast<int>(u16(at + 8));
        return at + 30 + nameLength + u16(at + 28);
    }
    return std::string::npos;
}

// Changes the compression method the package `package` states for the part `name`, in its local
// header and in the central directory; how many headers were changed.
inline int SetPartMethod(std::string& package, const std::string& name, std::uint16_t method)
{
    const auto u16 = [&package](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(package[at]) | static_cast<unsigned char>(package[at + 1]) << 8);
    };
    struct Header {
        std::string signature;
        std::size_t nameLengthAt, nameAt, methodAt;
    };
    int changed = 0;
    for (const Header& header : {Header{std::string("PK\x03\x04", 4), 26, 30, 8}, Header{std::string("PK\x01\x02", 4), 28, 46, 10}}) {
        for (std::size_t at = package.find(header.signature); at != std::string::npos && at + header.nameAt <= package.size();
             at = package.find(header.signature, at + 1)) {
            const std::size_t nameLength = u16(at + header.nameLengthAt);
            if (nameLength != name.size() || package.compare(at + header.nameAt, nameLength, name) != 0) continue;
            package[at + header.methodAt] = static_cast<char>(method & 0xFF);
            package[at + header.methodAt + 1] = static_cast<char>(method >> 8);
            ++changed;
        }
    }
    return changed;
}

struct WorkbookSheet {
    std::string name;
    std::string sheetData;  // the inside of <sheetData>
};

// The parts of a workbook of these sheets (the first one active), with a shared-text table (the
// inside of <sst>; none when empty) and the cell styles (the inside of <cellXfs>; none when empty).
inline std::vector<PackagePart> WorkbookParts(const std::vector<WorkbookSheet>& sheets, const std::string& sharedTexts = {},
                                              const std::string& cellXfs = {})
{
    const std::string& ns = OfficeNamespace;
    const std::string relationshipType = ns + "officeDocument/2006/relationships/";
    std::string sheetList, relationships;
    std::vector<PackagePart> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        sheetList += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + relationshipType + "worksheet\" Target=\"worksheets/sheet" + n
                         + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + ns
                               + "spreadsheetml/2006/main\"><dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/>"
                                 "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>"
                               + sheets[i].sheetData + "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                                 "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>");
    }
    if (!sharedTexts.empty()) {
        relationships += "<Relationship Id=\"rIdTexts\" Type=\"" + relationshipType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.emplace_back("xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + ns
                                                       + "spreadsheetml/2006/main\">" + sharedTexts + "</sst>");
    }
    if (!cellXfs.empty()) {
        relationships += "<Relationship Id=\"rIdStyles\" Type=\"" + relationshipType + "styles\" Target=\"styles.xml\"/>";
        parts.emplace_back("xl/styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\""
                                                + ns + "spreadsheetml/2006/main\"><cellXfs>" + cellXfs + "</cellXfs></styleSheet>");
    }
    parts.emplace_back("_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"" + relationshipType + "officeDocument\" "
                                      "Target=\"xl/workbook.xml\"/></Relationships>");
    parts.emplace_back("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\""
                                              + ns + "officeDocument/2006/relationships\"><sheets>" + sheetList
                                              + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns
                                                         + "package/2006/relationships\">" + relationships + "</Relationships>");
    return parts;
}

// A workbook of one sheet "Sheet1" whose part holds `sheetPart` byte for byte, with the shared-text
// part `sharedTextsPart` as it stands (none when empty).
inline std::vector<PackagePart> WorkbookOfSheetPart(const std::string& sheetPart, const std::string& sharedTextsPart = {})
{
    std::vector<PackagePart> parts = WorkbookParts({{"Sheet1", ""}}, sharedTextsPart.empty() ? "" : "<si/>");
    for (PackagePart& part : parts) {
        if (part.first == "xl/worksheets/sheet1.xml") part.second = sheetPart;
        if (part.first == "xl/sharedStrings.xml") part.second = sharedTextsPart;
    }
    return parts;
}

// An ASCII text in UTF-16LE after a byte-order mark, as some writers save a part.
inline std::string AsciiAsUtf16(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 * ascii.size() + 2);
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
}

// "A" for column 1, "T" for 20, "AA" for 27.
inline std::string ColumnLetters(int column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

// A list as a spreadsheet program saves it: one sheet "风机清单" of `rows` rows and `columns`
// columns, the text of each cell given by `cell(row, column)` (both from 1; an empty text leaves the
// cell out). Texts that are whole numbers become number cells, all others entries of the shared-text
// table; every cell has its reference and a style, every row its span.
inline std::vector<PackagePart> SpreadsheetList(int rows, int columns, const std::function<std::string(int, int)>& cell)
{
    std::map<std::string, int> textIndex;
    std::string sharedTexts, sheetData;
    const std::string span = "1:" + std::to_string(columns);
    for (int row = 1; row <= rows; ++row) {
        const std::string r = std::to_string(row);
        sheetData += "<row r=\"" + r + "\" spans=\"" + span + "\">";
        for (int column = 1; column <= columns; ++column) {
            const std::string text = cell(row, column);
            if (text.empty()) continue;
            const std::string ref = ColumnLetters(column) + r;
            if (text.find_first_not_of("0123456789") == std::string::npos && text.size() < 10) {
                sheetData += "<c r=\"" + ref + "\" s=\"1\"><v>" + text + "</v></c>";
                continue;
            }
            const auto [at, added] = textIndex.try_emplace(text, static_cast<int>(textIndex.size()));
            if (added) sharedTexts += "<si><t>" + text + "</t></si>";
            sheetData += "<c r=\"" + ref + "\" s=\"2\" t=\"s\"><v>" + std::to_string(at->second) + "</v></c>";
        }
        sheetData += "</row>";
    }
    return WorkbookParts({{"风机清单", sheetData}}, sharedTexts,
                         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                         "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                         "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\"/>");
}

// The text with every character past ASCII written as a decimal character reference ("风" as
// "&#39118;"), as some writers escape what they write.
inline std::string WithCharacterReferences(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i++];
            continue;
        }
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::uint32_t code = lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += "&#" + std::to_string(code) + ";";
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Whether the text is a decimal number as a writer of numbers puts it ("12", "5.5").
inline bool IsPlainDecimal(const std::string& text)
{
    const std::size_t point = text.find('.');
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    return point == std::string::npos ? digits(text) : digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// A list as openpyxl writes it: one sheet "风机清单" of `rows` rows and `columns` columns, the text of
// each cell given by `cell(row, column)` (an empty text leaves the cell out). Decimal numbers become
// number cells, all other texts inline strings whose characters past ASCII are character references.
inline std::vector<PackagePart> InlineTextList(int rows, int columns, const std::function<std::string(int, int)>& cell)
{
    std::string sheetData;
    for (int row = 1; row <= rows; ++row) {
        const std::string r = std::to_string(row);
        sheetData += "<row r=\"" + r + "\">";
        for (int column = 1; column <= columns; ++column) {
            const std::string text = cell(row, column);
            if (text.empty()) continue;
            const std::string ref = ColumnLetters(column) + r;
            if (IsPlainDecimal(text))
                sheetData += "<c r=\"" + ref + "\" t=\"n\"><v>" + text + "</v></c>";
            else
                sheetData += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + WithCharacterReferences(text) + "</t></is></c>";
        }
        sheetData += "</row>";
    }
    return WorkbookParts({{"风机清单", sheetData}});
}

// The same list as comma-separated UTF-8 text, one line a row ended by CR LF.
inline std::string CommaSeparatedList(int rows, int columns, const std::function<std::string(int, int)>& cell)
{
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) text += (column > 1 ? "," : "") + cell(row, column);
        text += "\r\n";
    }
    return text;
}

// Two header rows, then `rows` rows that hold only "1" in column A (and in columns F and G, the
// flow and pressure of Norvo4's lists, when `withDuty`), without cell references: a few kilobytes
// of file for hundreds of thousands of rows.
inline std::vector<PackagePart> ColumnAList(int rows, bool withDuty = false)
{
    const std::string row = withDuty ? "<row><c><v>1</v></c><c/><c/><c/><c/><c><v>1</v></c><c><v>1</v></c></row>"
                                     : "<row><c><v>1</v></c></row>";
    std::string sheetData = "<row><c t=\"inlineStr\"><is><t>序号</t></is></c></row><row/>";
    sheetData.reserve(sheetData.size() + row.size() * static_cast<std::size_t>(rows));
    for (int k = 0; k < rows; ++k) sheetData += row;
    return WorkbookParts({{"Sheet1", sheetData}});
}

// A workbook that declares `sheets` sheets; sheet k names relationship k modulo `relationships`,
// each of whose targets is a part name of `targetLength` characters (only the first one's part
// exists, and only when its name is short).
inline std::vector<PackagePart> ManySheetsWorkbook(int sheets, int relationships, std::size_t targetLength)
{
    const std::string& ns = OfficeNamespace;
    std::vector<PackagePart> parts = WorkbookParts({{"Sheet1", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
    std::string sheetList, relationshipList;
    for (int k = 0; k < sheets; ++k)
        sheetList += "<sheet name=\"S" + std::to_string(k) + "\" sheetId=\"" + std::to_string(k + 1) + "\" r:id=\"rId"
                     + std::to_string(k % relationships + 1) + "\"/>";
    for (int k = 0; k < relationships; ++k) {
        std::string target = "worksheets/sheet" + std::to_string(k + 1) + ".xml";
        if (target.size() < targetLength) target.insert(11, targetLength - target.size(), 'x');
        relationshipList += "<Relationship Id=\"rId" + std::to_string(k + 1) + "\" Type=\"" + ns
                            + "officeDocument/2006/relationships/worksheet\" Target=\"" + target + "\"/>";
    }
    for (PackagePart& part : parts) {
        if (part.first == "xl/workbook.xml")
            part.second = "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns
                          + "officeDocument/2006/relationships\"><sheets>" + sheetList + "</sheets></workbook>";
        else if (part.first == "xl/_rels/workbook.xml.rels")
            part.second = "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
                          + relationshipList + "</Relationships>";
    }
    return parts;
}

// ---- Excel 97-2003 workbooks (.xls): BIFF8 records in a compound file ------------------------

// Appends a little-endian number of `bytes` bytes.
inline void AppendLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string BiffRecord(std::uint16_t type, const std::string& data)
{
    std::string record;
    AppendLittleEndian(record, type, 2);
    AppendLittleEndian(record, data.size(), 2);
    return record + data;
}

// The beginning of the workbook's globals (kind 0x0005) or of a worksheet (0x0010), of an Excel 97
// workbook (BIFF8, version 0x0600) or an Excel 5/95 one (BIFF5, 0x0500).
inline std::string BiffBof(std::uint16_t kind, std::uint16_t version = 0x0600)
{
    std::string data;
    for (std::uint64_t v : {unsigned{version}, unsigned{kind}, 0x0DBBu, 0x07CCu}) AppendLittleEndian(data, v, 2);
    AppendLittleEndian(data, 0, 4);
    AppendLittleEndian(data, 6, 4);
    return BiffRecord(0x0809, data);
}

// A workbook stream of `sheets` worksheets named "S0", "S1" ... that all lie in one worksheet
// substream, whose rows 3 on hold the number 1 in column A for `rows` rows.
inline std::string BiffWorkbookStream(int sheets, int rows)
{
    std::string boundSheets;
    std::vector<std::size_t> offsetAt;
    for (int k = 0; k < sheets; ++k) {
        const std::string name = "S" + std::to_string(k);
        std::string data(4, '\0');  // the offset, filled in below
        data += std::string("\0\0", 2) + static_cast<char>(name.size()) + '\0' + name;
        offsetAt.push_back(boundSheets.size() + 4);
        boundSheets += BiffRecord(0x0085, data);
    }
    std::string stream = BiffBof(0x0005);
    const std::size_t firstBoundSheet = stream.size();
    stream += boundSheets + BiffRecord(0x000A, "");
    const std::size_t sheetOffset = stream.size();
    for (std::size_t at : offsetAt) {
        std::string offset;
        AppendLittleEndian(offset, sheetOffset, 4);
        stream.replace(firstBoundSheet + at, 4, offset);
    }
    stream += BiffBof(0x0010);
    for (int row = 2; row < 2 + rows; ++row) {
        std::string number;
        AppendLittleEndian(number, static_cast<std::uint64_t>(row), 2);
        AppendLittleEndian(number, 0, 4);  // column A, style 0
        const double one = 1.0;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &one, sizeof bits);
        AppendLittleEndian(number, bits, 8);
        stream += BiffRecord(0x0203, number);
    }
    return stream + BiffRecord(0x000A, "");
}

// A BIFF8 text as a record stores it: the 16-bit count of its UTF-16 units, the flags byte (bit 0:
// 16 bits wide) and each unit, in 16 bits or as its low byte.
inline std::string Biff8Text(const std::u16string& units, bool wide)
{
    std::string text;
    AppendLittleEndian(text, units.size(), 2);
    text += static_cast<char>(wide ? 1 : 0);
    for (char16_t unit : units) AppendLittleEndian(text, unit, wide ? 2 : 1);
    return text;
}

// A BIFF5 text as a record stores it: the 16-bit count of its bytes, then the bytes of the
// workbook's code page.
inline std::string Biff5Text(const std::string& bytes)
{
    std::string text;
    AppendLittleEndian(text, bytes.size(), 2);
    return text + bytes;
}

// Cell records (row and column counted from 0, style 0): the shared text `index` (LABELSST), a text
// as Biff8Text or Biff5Text gives it (LABEL), a number (NUMBER).
inline std::string BiffCellHead(int row, int column)
{
    std::string head;
    AppendLittleEndian(head, static_cast<std::uint64_t>(row), 2);
    AppendLittleEndian(head, static_cast<std::uint64_t>(column), 2);
    AppendLittleEndian(head, 0, 2);
    return head;
}
inline std::string BiffLabelSst(int row, int column, std::uint32_t index)
{
    std::string data = BiffCellHead(row, column);
    AppendLittleEndian(data, index, 4);
    return BiffRecord(0x00FD, data);
}
inline std::string BiffLabel(int row, int column, const std::string& text)
{
    return BiffRecord(0x0204, BiffCellHead(row, column) + text);
}
inline std::string BiffNumber(int row, int column, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string data = BiffCellHead(row, column);
    AppendLittleEndian(data, bits, 8);
    return BiffRecord(0x0203, data);
}

// A workbook stream of one worksheet, BIFF8 (version 0x0600) or BIFF5 (0x0500): the globals'
// records `globals` (a CODEPAGE or an SST record and its CONTINUE records) and the sheet's records
// `cells`. It is padded after its end to the 4,096 bytes CompoundFile wants.
inline std::string BiffSheetStream(std::uint16_t version, const std::string& globals, const std::string& cells)
{
    const bool biff8 = version == 0x0600;
    const std::string name = biff8 ? std::string("\2\0S0", 4) : std::string("\2S0", 3);
    std::string stream = BiffBof(0x0005, version) + globals;
    const std::size_t offsetAt = stream.size() + 4;
    stream += BiffRecord(0x0085, std::string(6, '\0') + name) + BiffRecord(0x000A, "");
    std::string offset;
    AppendLittleEndian(offset, stream.size(), 4);
    stream.replace(offsetAt, 4, offset);
    stream += BiffBof(0x0010, version) + cells + BiffRecord(0x000A, "");
    if (stream.size() < 4096) stream.resize(4096, '\0');
    return stream;
}

// A version 3 compound file (512-byte sectors) whose only stream is "Workbook", of 4,096 bytes or
// more so that it lies in regular sectors: the FAT, the stream, the directory.
inline std::string CompoundFile(std::string stream)
{
    constexpr std::size_t sector = 512, perSector = sector / 4;
    constexpr std::uint32_t endOfChain = 0xFFFFFFFE, free = 0xFFFFFFFF, fatSector = 0xFFFFFFFD, noStream = 0xFFFFFFFF;
    const std::size_t size = stream.size();
    const std::size_t streamSectors = (stream.size() + sector - 1) / sector;
    std::size_t fatSectors = 1;
    while (fatSectors * perSector < fatSectors + streamSectors + 1) ++fatSectors;
    std::vector<std::uint32_t> fat(fatSectors, fatSector);
    for (std::size_t k = 0; k < streamSectors; ++k)
        fat.push_back(k + 1 < streamSectors ? static_cast<std::uint32_t>(fat.size() + 1) : endOfChain);
    const std::size_t directorySector = fat.size();
    fat.push_back(endOfChain);
    fat.resize(fatSectors * perSector, free);

    std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file += std::string(16, '\0');
    for (std::uint64_t v : {0x003Eu, 0x0003u, 0xFFFEu, 9u, 6u}) AppendLittleEndian(file, v, 2);
    file += std::string(6, '\0');
    for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{fatSectors}, std::uint64_t{directorySector}, std::uint64_t{0},
                            std::uint64_t{0x1000}, std::uint64_t{endOfChain}, std::uint64_t{0}, std::uint64_t{endOfChain},
                            std::uint64_t{0}})
        AppendLittleEndian(file, v, 4);
    for (std::size_t k = 0; k < 109; ++k) AppendLittleEndian(file, k < fatSectors ? k : free, 4);
    for (std::uint32_t entry : fat) AppendLittleEndian(file, entry, 4);
    stream.resize(streamSectors * sector);
    file += stream;
    const auto entry = [&](const std::u16string& name, int type, std::uint32_t child, std::uint32_t start, std::uint64_t bytes) {
        std::string e;
        for (char16_t c : name) AppendLittleEndian(e, c, 2);
        const std::size_t nameBytes = name.empty() ? 0 : e.size() + 2;
        e.resize(64, '\0');
        AppendLittleEndian(e, nameBytes, 2);
        e += static_cast<char>(type);
        e += '\1';
        for (std::uint32_t v : {noStream, noStream, child}) AppendLittleEndian(e, v, 4);
        e += std::string(36, '\0');
        AppendLittleEndian(e, start, 4);
        AppendLittleEndian(e, bytes, 8);
        return e;
    };
    file += entry(u"Root Entry", 5, 1, endOfChain, 0) + entry(u"Workbook", 2, noStream, static_cast<std::uint32_t>(fatSectors), size)
            + entry(u"", 0, noStream, 0, 0) + entry(u"", 0, noStream, 0, 0);
    return file;
}

// The UTF-16 units of a UTF-8 text (characters past U+FFFF as pairs).
inline std::u16string Utf16Units(const std::string& utf8)
{
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (code > 0xFFFF) {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
        i += static_cast<std::size_t>(length);
    }
    return units;
}

// A list as an Excel 97 workbook (.xls): one sheet of `rows` rows and `columns` columns, the text of
// each cell given by `cell(row, column)` (both from 1; an empty text leaves the cell out). Decimal
// numbers become NUMBER records, all other texts LABEL records (in 8 bits when they are ASCII).
inline std::string BiffList(int rows, int columns, const std::function<std::string(int, int)>& cell)
{
    std::string cells;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            const std::string text = cell(row, column);
            if (text.empty()) continue;
            double number = 0;
            if (IsPlainDecimal(text) && std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc()) {
                cells += BiffNumber(row - 1, column - 1, number);
                continue;
            }
            const std::u16string units = Utf16Units(text);
            const bool wide = std::any_of(units.begin(), units.end(), [](char16_t u) { return u > 0xFF; });
            cells += BiffLabel(row - 1, column - 1, Biff8Text(units, wide));
        }
    return CompoundFile(BiffSheetStream(0x0600, "", cells));
}

// A comma-separated duty list (ASCII, so in code page 936 as it stands): two header lines, then
// `lines` lines of `line` each.
inline std::string RepeatedLinesList(int lines, const std::string& line)
{
    std::string text = "No.,Tag No.\r\nno,tag\r\n";
    text.reserve(text.size() + (line.size() + 2) * static_cast<std::size_t>(lines));
    for (int k = 0; k < lines; ++k) text += line + "\r\n";
    return text;
}

// The cells of an ordinary duty list of each program, as `cell` of SpreadsheetList: a title row,
// a caption row, then duties of centrifugal fans with one number and tag a row, and six columns of
// notes after the list's own.
inline std::string Norvo4ListCell(int row, int column)
{
    if (row == 1) return column == 1 ? "风机清单" : "";
    if (row == 2) return "列" + std::to_string(column);
    const int n = row - 2;
    switch (column) {
    case 1: return std::to_string(n);
    case 2: return "PF-" + std::to_string(n);
    case 3: return "一般通风";
    case 4: return "离心风机(皮带)";
    case 6: return std::to_string(3000 + n % 50 * 100);
    case 7: return std::to_string(300 + n % 20 * 10);
    case 9: return "5.5";
    case 10: return "78";
    case 11: return "ptdj";
    case 12: return "1";
    case 13: return "否";
    case 14: return "备注" + std::to_string(n % 100);
    case 5: case 8: return "";
    default: return "附加" + std::to_string(column);
    }
}

inline std::string NorvoListCell(int row, int column)
{
    if (row == 1) return column == 1 ? "风机清单" : "";
    if (row == 2) return "列" + std::to_string(column);
    const int n = row - 2;
    switch (column) {
    case 1: return std::to_string(n);
    case 2: return "AF-" + std::to_string(n);
    case 3: return "离心风机";
    case 4: return std::to_string(3000 + n % 50 * 100);
    case 5: return std::to_string(300 + n % 20 * 10);
    case 7: return "5.5";
    case 8: return "70";
    case 9: return "西门子";
    case 10: return "Y132S-4 B3";
    case 11: return "1";
    case 12: return "送风";
    case 13: return "备注" + std::to_string(n % 100);
    case 6: return "";
    default: return "附加" + std::to_string(column);
    }
}

} // namespace testsupport
