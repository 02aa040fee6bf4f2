/*
 * Reads the globals substream of an .xls workbook, in the Excel 5/95 (BIFF5) or 97 and later
 * (BIFF8) format. ReadGlobals checks the leading BOF record and its version. It then hands each
 * record up to EOF to GlobalsReader::Take, which gathers the sheets, the active tab, the shared
 * texts, the FORMAT codes, each XF's format number and the date system. For BIFF5 it also switches
 * the text reader to the CODEPAGE code page. After the loop, ResolveStyles turns each XF's format
 * number into what it shows. Globals::NumberCell then looks that up by a cell's style index.
 */
#include "platform/spreadsheet/BiffGlobals.h"

#include <map>

namespace platform::spreadsheet::biff {
namespace {

constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kBiff8 = 0x0600;
// Excel 5 and 95 workbooks without a CODEPAGE record were written on Western systems.
constexpr std::uint16_t kDefaultCodePage = 1252;
// The sheet types of BOUNDSHEET that keep cells.
constexpr std::uint8_t kWorksheetType = 0x00;
constexpr std::uint8_t kMacroSheetType = 0x01;

// What the globals hold before the sheets' number formats are resolved.
struct GlobalsReader {
    Globals g;
    bool biff8 = true;
    // BIFF5 texts read as code page 1252 until a CODEPAGE record comes; sheet names or formats
    // read before it keep that reading.
    std::uint16_t codePage = kDefaultCodePage;
    bool windowSeen = false;
    bool sstSeen = false;
    // FORMAT codes by format number; a later record with the same number replaces the earlier one.
    std::map<std::uint16_t, NumberShown> formats;
    // The format number of each XF in record order, so a cell's style index is a position in this
    // list.
    std::vector<std::uint16_t> xfFormats;

    void Take(const Record& r, RecordWalker& walker)
    {
        if (r.type == kFilePass) throw Exception(UserText("文件受密码保护。"));
        // Only BIFF5 texts use the code page; BIFF8 texts are UTF-16.
        if (r.type == kCodePage && !biff8) {
            codePage = U16(r.data, 0);
            g.texts = TextReader(codePage);
        } else if (r.type == kWindow1 && !windowSeen) {
            g.activeTab = U16(r.data, 10);
            windowSeen = true;
        } else if (r.type == kBoundSheet) {
            if (r.data.size() < 6) Damaged("某条工作表记录过短");
            if (g.sheets.size() == kMaxSheets) throw Exception(TooManySheetsCause());
            RecordReader name(r.data.substr(6));
            // Worksheets (dialog sheets among them) and Excel 4 macro sheets keep cells.
            const auto type = static_cast<std::uint8_t>(r.data[5]);
            const bool cells = type == kWorksheetType || type == kMacroSheetType;
            g.sheets.push_back({g.texts.Text8(name), U32(r.data, 0), cells});
        } else if (r.type == kSst && !sstSeen) {
            RecordReader sst(walker.WithContinues(r));
            g.sharedStrings = ReadSharedStrings(sst);
            sstSeen = true;
        } else if (r.type == kFormat) {
            if (r.data.size() < 2) Damaged("某条数字格式记录过短");
            RecordReader code(r.data.substr(2));
            // A BIFF8 format code has a 16-bit character count; a BIFF5 one has an 8-bit count.
            formats[U16(r.data, 0)] = ShownByFormatCode(biff8 ? g.texts.Text16(code) : g.texts.Text8(code));
        } else if (r.type == kXf) {
            xfFormats.push_back(U16(r.data, 2));
        } else if (r.type == kDateMode) {
            // Only the value 1 selects the 1904 date system; any other value leaves the 1900 one.
            g.date1904 = U16(r.data, 0) == 1;
        }
    }

    // A workbook's own format may take the number of a built-in one.
    void ResolveStyles()
    {
        for (std::uint16_t id : xfFormats) {
            const auto it = formats.find(id);
            g.xfShown.push_back(it != formats.end() ? it->second : ShownByBuiltInFormat(id));
        }
    }
};

} // namespace

Cell Globals::NumberCell(double value, std::uint16_t xf) const
{
    // A style index beyond the XFs read shows as a plain number.
    return platform::spreadsheet::NumberCell(value, xf < xfShown.size() ? xfShown[xf] : NumberShown::Number, date1904);
}

Globals ReadGlobals(std::string_view stream)
{
    RecordWalker walker(stream, 0);
    Record r;
    if (!walker.Next(r) || r.type != kBof) Damaged("工作簿流不以 BOF 记录开头");
    const std::uint16_t version = U16(r.data, 0);
    if (version != kBiff8 && version != kBiff5)
        Damaged("工作簿流的版本无法读取");
    GlobalsReader reader;
    reader.biff8 = version == kBiff8;
    // The default TextReader reads BIFF8 texts, so a BIFF5 workbook needs a code-page reader
    // before any record is taken.
    if (!reader.biff8) reader.g.texts = TextReader(kDefaultCodePage);
    // Records are taken up to EOF, or up to the stream's end when EOF is missing.
    while (walker.Next(r) && r.type != kEof)
        reader.Take(r, walker);
    // Resolved only after every record, so an XF may name a FORMAT that comes later in the stream.
    reader.ResolveStyles();
    return std::move(reader.g);
}

} // namespace platform::spreadsheet::biff
