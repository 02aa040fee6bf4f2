// .xlsx and .xlsm: a zip package of XML parts (libzip + pugixml).
#include "platform/spreadsheet/Workbook.h"

#include "platform/base/Numbers.h"
#include "platform/spreadsheet/ElementRunReader.h"
#include "platform/spreadsheet/PackagePart.h"
#include "platform/spreadsheet/SharedTexts.h"
#include "platform/spreadsheet/Utf16.h"
#include "platform/spreadsheet/XmlTreeCost.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::spreadsheet {
namespace {

// The most a part's text and the tree parsed from it may hold: as much as a sheet's cells. A duty
// list is a few hundred rows; a part beyond it is damage or a zip bomb, not a list. A sheet's part
// and a workbook's are read a run of rows or sheets at a time: the text at hand counts, and the trees
// of the run being read and of the rest of the part. Whole, a part's bytes are bound the same.
constexpr std::uint64_t kMaxPartCost = kMaxSheetBytes;
constexpr std::uint32_t kMaxRows = 1048576;
constexpr std::uint32_t kMaxColumns = 16384;
// The digits of a number cell kept as its text, as many as a text holds without taking memory of
// its own.
constexpr std::size_t kDigitsKept = 15;

// Writers differ in namespace prefixes ("x:sheetData"); the local names are what matter.
const char* LocalName(const char* name)
{
    // Names are short: gone through once rather than measured and searched from their end.
    const char* local = name;
    for (const char* c = name; *c != '\0'; ++c)
        if (*c == ':') local = c + 1;
    return local;
}

bool SameName(const char* name, const char* local)
{
    while (*name != '\0' && *name == *local) {
        ++name;
        ++local;
    }
    return *name == *local;
}

// A sheet holds many small elements: the name as it stands is tried before its local part. Only
// elements have names, so no other node is taken for one.
inline bool IsName(const char* name, const char* local)
{
    return SameName(name, local) || SameName(LocalName(name), local);
}

inline bool Is(pugi::xml_node node, const char* local)
{
    return IsName(node.name(), local);
}

// The first of `first` and its next siblings named `local`.
pugi::xml_node FirstNamed(pugi::xml_node first, const char* local)
{
    for (pugi::xml_node c = first; c; c = c.next_sibling())
        if (Is(c, local))
            return c;
    return {};
}

pugi::xml_node Child(pugi::xml_node node, const char* local)
{
    return FirstNamed(node.first_child(), local);
}

pugi::xml_attribute Attr(pugi::xml_node node, const char* local)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::strcmp(LocalName(a.name()), local) == 0)
            return a;
    return {};
}

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Characters XML cannot carry (control characters) are stored as _xHHHH_ UTF-16 units, and are read
// as what they are: the duty-list import refuses a list whose text holds one. A surrogate without its
// pair, which UTF-8 cannot hold, becomes U+FFFD, as a UTF-16 text that holds one is read everywhere.
std::string DecodeEscapes(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    Utf16Decoder decoder(out);
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_') {
            int unit = 0;
            bool hex = true;
            for (std::size_t k = 2; k < 6 && hex; ++k) {
                const int d = HexDigit(text[i + k]);
                hex = d >= 0;
                unit = unit * 16 + d;
            }
            if (hex) {
                decoder.Put(static_cast<char16_t>(unit));
                i += 7;
                continue;
            }
        }
        decoder.Finish();
        out += text[i++];
    }
    decoder.Finish();
    return out;
}

bool IsTextPiece(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// A text of blanks alone beside other nodes: the blanks between elements that a writer lays its
// markup out with. They are no cell and count as none.
bool IsBlankBesideOthers(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata || (!node.previous_sibling() && !node.next_sibling())) return false;
    for (const char* c = node.value(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    return true;
}

// Whether the text the texts of a tree were parsed from holds a comment, a processing instruction
// or a CDATA section. Only these split an element's text into pieces in the tree: the tree keeps
// neither comments nor instructions, and a CDATA section is a piece of its own. A text that holds
// none has each element's text in one piece, which is taken as it lies.
enum class TextPieces { One, Many };

// Appends the text an element holds: its first run of text and CDATA pieces, in their order, all
// of it when comments, instructions or CDATA sections split it. Text after a child element is
// none of a cell's value, as it is not where the text is one piece.
void AppendText(pugi::xml_node element, TextPieces pieces, std::string& text)
{
    if (pieces == TextPieces::One) {
        text += element.child_value();
        return;
    }
    pugi::xml_node c = element.first_child();
    while (c && !IsTextPiece(c)) c = c.next_sibling();
    for (; c && IsTextPiece(c); c = c.next_sibling()) text += c.value();
}


// The text of a shared or inline string: plain <t>, or the <t> of each rich-text run; phonetic
// guides (<rPh>) are not part of the value.
std::string StringItemText(pugi::xml_node item, TextPieces pieces)
{
    pugi::xml_node first = item.first_child();
    // Most items are one <t> whose text is in one piece: taken where it lies, without gathering it.
    if (pieces == TextPieces::One && first && Is(first, "t") && !first.next_sibling())
        return DecodeEscapes(first.child_value());
    std::string raw;
    for (pugi::xml_node c = first; c; c = c.next_sibling()) {
        if (Is(c, "t"))
            AppendText(c, pieces, raw);
        else if (Is(c, "r"))
            AppendText(Child(c, "t"), pieces, raw);
    }
    return DecodeEscapes(raw);
}

// "B12" -> column 2, row 12; false for anything else or beyond the grid.
bool ParseReference(const char* ref, std::uint32_t& row, std::uint32_t& column)
{
    std::uint32_t col = 0;
    const char* p = ref;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
        col = col * 26 + static_cast<std::uint32_t>((*p & ~0x20) - 'A' + 1);
        if (col > kMaxColumns) return false;
    }
    if (p == ref || *p < '1' || *p > '9') return false;
    std::uint32_t r = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + static_cast<std::uint32_t>(*p - '0');
        if (r > kMaxRows) return false;
    }
    if (*p != '\0') return false;
    row = r;
    column = col;
    return true;
}

bool ParseIndex(const char* text, std::uint32_t limit, std::uint32_t& value)
{
    long long v = 0;
    if (!TryParseInt(text, v) || v < 1 || v > limit) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

// What a cell's attributes say: its reference ("B12"; null when left out), its type ("n" when left
// out) and its style (0 when left out). The first of each counts, as a look-up by name finds it.
struct CellAttributes {
    const char* ref = nullptr;
    const char* type = nullptr;
    std::optional<pugi::xml_attribute> style;  // an attribute made only for the cells that have one
};

// The attributes of a cell, taken in one pass: a sheet holds many cells and a cell few attributes.
[[gnu::always_inline]] inline CellAttributes AttributesOf(pugi::xml_node c)
{
    CellAttributes cell;
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        // All three have names of one letter, and most names are only that.
        if (name[0] == '\0' || name[1] != '\0') name = LocalName(name);
        if (name[0] == '\0' || name[1] != '\0') continue;
        if (name[0] == 'r' && !cell.ref)
            cell.ref = a.value();
        else if (name[0] == 't' && !cell.type)
            cell.type = a.value();
        else if (name[0] == 's' && !cell.style)
            cell.style.emplace(a);
    }
    return cell;
}

Cell ErrorCell(const char* name)
{
    Cell c;
    c.kind = CellKind::Error;
    c.text = name;
    return c;
}

// "xl/worksheets/../x.xml" -> "xl/x.xml"; relationship targets are relative to the source part.
std::string ResolveTarget(const std::string& sourceFolder, const std::string& target)
{
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : sourceFolder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string seg = joined.substr(start, slash - start);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

std::string FolderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string RelsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};

struct Relationship {
    std::string type;
    std::string target;  // resolved part name
};

// The relationships of a part in their order, and where each identifier points (the last
// relationship of an identifier that several share).
struct Relationships {
    std::vector<Relationship> list;
    std::unordered_map<std::string, std::size_t> byId;
};

class OfficeXmlSource : public WorkbookSource {
public:
    OfficeXmlSource(std::string path, std::unique_ptr<zip_t, ZipDiscard> zip)
        : path_(std::move(path)), zip_(std::move(zip))
    {
    }

    // The part opened for reading; none when it is absent and not required. `tooLarge` says why it is
    // refused for its size (by default, that the part is too large).
    std::unique_ptr<PackagePartReader> OpenPart(const std::string& name, bool required,
                                                std::optional<UserText> tooLarge = {})
    {
        const zip_int64_t index = zip_name_locate(zip_.get(), name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) {
            if (required)
                throw WorkbookError(path_, UserText("缺少部件“%1”，文件已损坏。").Arg(name));
            return nullptr;
        }
        return std::make_unique<PackagePartReader>(zip_.get(), static_cast<zip_uint64_t>(index), path_, name, kMaxPartCost,
                                                   std::move(tooLarge));
    }

    // The text of a part that is parsed whole, the first fault of its characters, and the part,
    // which names the byte of a fault.
    struct PartText {
        std::string text;
        std::optional<PartFault> fault;
        std::unique_ptr<PackagePartReader> part;
        TextPieces pieces = TextPieces::One;
    };

    // The text of a part that is parsed whole; empty when it is absent and not required. Refused as
    // soon as the text and the tree parsing it builds would pass kMaxPartCost.
    PartText ReadPart(const std::string& name, bool required)
    {
        std::unique_ptr<PackagePartReader> part = OpenPart(name, required);
        if (!part) return {};
        PartText read;
        std::string& text = read.text;
        // The size the package states, within the bound: the text then grows without copies.
        text.reserve(static_cast<std::size_t>(part->StatedBytes()));
        XmlTreeCost cost;
        for (std::size_t before = 0; part->Append(text); before = text.size()) {
            cost.Add(text, before);
            if (cost.Bytes() > kMaxPartCost) part->RefuseAsTooLarge();
        }
        read.fault = part->TextFault();
        if (cost.BadReference()) read.fault = FirstFault(std::move(read.fault), BadReferenceFault(*cost.BadReference()));
        read.part = std::move(part);
        read.pieces = cost.SplitsTexts() ? TextPieces::Many : TextPieces::One;
        return read;
    }

    // The tree of a part read by ReadPart, parsed in its text: it must outlive `doc`. The part is
    // refused at the first fault of its markup or its characters.
    void ParsePart(const std::string& name, PartText& part, pugi::xml_document& doc) const
    {
        std::string& text = part.text;
        const pugi::xml_parse_result result =
            doc.load_buffer_inplace(text.data(), text.size(), ElementRunReader::ParseOptions, pugi::encoding_utf8);
        if (!result)
            part.fault = FirstOfParseAndText(result.status, result.offset, std::move(part.fault));
        if (part.fault) throw WorkbookError(path_, DamagedPartCause(name, part.part->Words(*part.fault)));
    }

    // Reads a part a run of `item` elements at a time (ElementRunReader), handing each run's tree to
    // `takeRun` with whether its texts may be in pieces, and then the tree of the rest of the part to
    // `takeRest`. The part is refused where
    // a parse of the whole part refuses it, in the parser's words and at its byte (what `takeRun`
    // refuses in a run comes before a fault of the markup after it).
    template <typename TakeRun, typename TakeRest>
    void ReadRuns(PackagePartReader& part, const std::string& name, const char* container, const char* item,
                  const ElementRunScanner::Hold& hold, const TakeRun& takeRun, const TakeRest& takeRest) const
    {
        ElementRunReader reader(part, container, item, hold);
        while (reader.Next()) takeRun(reader.Run(), reader.RunSplitsTexts() ? TextPieces::Many : TextPieces::One);
        if (reader.Fault()) throw WorkbookError(path_, DamagedPartCause(name, part.Words(*reader.Fault())));
        takeRest(reader.Rest());
    }

    Relationships ReadRelationships(const std::string& part)
    {
        Relationships rels;
        const std::string name = RelsOf(part);
        PartText data = ReadPart(name, false);
        if (data.text.empty()) return rels;
        pugi::xml_document doc;
        ParsePart(name, data, doc);
        for (pugi::xml_node r : Child(doc, "Relationships").children()) {
            if (!Is(r, "Relationship")) continue;
            if (std::strcmp(Attr(r, "TargetMode").as_string(), "External") == 0) continue;
            rels.byId.insert_or_assign(Attr(r, "Id").as_string(), rels.list.size());
            rels.list.push_back({Attr(r, "Type").as_string(), ResolveTarget(FolderOf(part), Attr(r, "Target").as_string())});
        }
        return rels;
    }

    // Reads the list of sheets and the active tab. The sheets are counted as they are read: the
    // declarations past the most are never parsed, nor the relationships of such a workbook.
    void LoadStructure()
    {
        std::string workbookPart = "xl/workbook.xml";
        for (const Relationship& rel : ReadRelationships("").list)
            if (EndsWith(rel.type, "/officeDocument")) {
                workbookPart = rel.target;
                break;
            }
        const std::unique_ptr<PackagePartReader> part = OpenPart(workbookPart, true);
        const auto hold = [&part](std::uint64_t bytes) {
            if (bytes > kMaxPartCost) part->RefuseAsTooLarge();
        };
        std::vector<std::pair<std::string, std::string>> declared;  // each sheet's name and relationship
        const auto takeSheets = [&](const pugi::xml_document& run, TextPieces) {
            for (pugi::xml_node s = run.first_child(); s; s = s.next_sibling()) {
                if (!Is(s, "sheet")) continue;
                if (declared.size() == kMaxSheets) throw WorkbookError(path_, TooManySheetsCause());
                declared.emplace_back(Attr(s, "name").as_string(), Attr(s, "id").as_string());
            }
        };
        ReadRuns(*part, workbookPart, "sheets", "sheet", hold, takeSheets, [&](const pugi::xml_document& rest) {
            const pugi::xml_node workbook = rest.document_element();
            if (!Is(workbook, "workbook"))
                throw WorkbookError(path_, UserText("部件“%1”不是工作簿。").Arg(workbookPart));
            const std::string date1904 = Attr(Child(workbook, "workbookPr"), "date1904").as_string();
            date1904_ = date1904 == "1" || date1904 == "true";
            active_ = 0;
            const pugi::xml_node view = Child(Child(workbook, "bookViews"), "workbookView");
            long long tab = 0;
            if (view && TryParseInt(Attr(view, "activeTab").as_string("0"), tab) && tab >= 0)
                active_ = static_cast<std::size_t>(tab);
        });

        relationships_ = ReadRelationships(workbookPart);
        for (const Relationship& rel : relationships_.list) {
            if (EndsWith(rel.type, "/sharedStrings"))
                sharedStringsPart_ = rel.target;
            else if (EndsWith(rel.type, "/styles"))
                stylesPart_ = rel.target;
        }
        for (auto& [name, id] : declared) {
            const auto rel = relationships_.byId.find(id);
            if (rel == relationships_.byId.end() || relationships_.list[rel->second].target.empty())
                throw WorkbookError(path_, UserText("工作表“%1”没有部件，文件已损坏。").Arg(name));
            names_.push_back(std::move(name));
            sheets_.push_back(rel->second);
        }
    }

    // The sheets' names, handed over to the workbook.
    std::vector<std::string> TakeNames() { return std::move(names_); }
    std::size_t Active() const { return active_; }

    Sheet ReadSheet(std::size_t index, const std::string& name, const SheetArea& area) override
    {
        const Relationship& part = relationships_.list[sheets_.at(index)];
        // Macro sheets keep their cells like worksheets; chart and dialog sheets have none.
        const bool isWorksheet = EndsWith(part.type, "/worksheet") || EndsWith(part.type, "/macrosheet");
        Sheet sheet(name, isWorksheet, kMaxRows, kMaxColumns, area);
        if (!isWorksheet) return sheet;
        LoadSharedStrings();
        LoadStyles();
        const std::unique_ptr<PackagePartReader> text = OpenPart(part.target, true, SheetTooLargeCause(name));
        // What reading holds beside the cells: the text at hand and the trees of the run and the rest.
        const auto hold = [&](std::uint64_t bytes) {
            WithFileName([&] { sheet.HoldWhileReading(static_cast<std::size_t>(bytes)); });
        };
        std::uint32_t row = 0;
        std::size_t cells = 0;  // and rows, and whatever else they hold: what is gone through
        const auto takeRows = [&](const pugi::xml_document& run, TextPieces pieces) {
            for (pugi::xml_node r = run.first_child(); r; r = r.next_sibling())
                if (Is(r, "row")) ReadRow(sheet, r, pieces, row, cells);
        };
        ReadRuns(*text, part.target, "sheetData", "row", hold, takeRows, [](const pugi::xml_document&) {});
        sheet.HoldWhileReading(0);
        return sheet;
    }

private:
    // The cells of one row into the sheet; `row` is the number of the row before it, and becomes
    // this one's. `cells` counts the row and what it holds against kMaxSheetCells.
    void ReadRow(Sheet& sheet, pugi::xml_node r, TextPieces pieces, std::uint32_t& row, std::size_t& cells)
    {
        if (++cells > kMaxSheetCells) throw WorkbookError(path_, TooManyCellsCause(sheet.Name()));
        // Positions may be left out; they then follow the previous row or cell.
        // A row's number is its attribute "r", found as a cell's is.
        if (const char* rowRef = AttributesOf(r).ref) {
            if (!ParseIndex(rowRef, kMaxRows, row))
                throw WorkbookError(path_, UserText("工作表“%1”的某行编号“%2”有误，文件已损坏。")
                                               .Arg(sheet.Name())
                                               .Arg(rowRef));
        } else if (++row > kMaxRows) {
            throw WorkbookError(path_, UserText("工作表“%1”的行数过多。").Arg(sheet.Name()));
        }
        std::uint32_t column = 0;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            // Only elements have names: a node without one may be the blanks between them.
            const char* name = c.name();
            if (*name == '\0' && IsBlankBesideOthers(c)) continue;
            if (++cells > kMaxSheetCells) throw WorkbookError(path_, TooManyCellsCause(sheet.Name()));
            if (!IsName(name, "c")) continue;
            const CellAttributes attributes = AttributesOf(c);
            std::uint32_t cellRow = row;
            if (attributes.ref) {
                if (!ParseReference(attributes.ref, cellRow, column) || cellRow != row)
                    throw WorkbookError(path_, UserText("工作表“%1”的单元格引用“%2”有误，文件已损坏。")
                                                   .Arg(sheet.Name())
                                                   .Arg(attributes.ref));
            } else if (++column > kMaxColumns) {
                throw WorkbookError(path_, UserText("工作表“%1”的列数过多。").Arg(sheet.Name()));
            }
            if (!sheet.Area().Holds(row, column)) continue;
            // A cell without a value (a blank that carries only a style) is empty, as ReadCell
            // reads it; it only takes back a cell given earlier at its place.
            const pugi::xml_node first = c.first_child();
            if (!first && !(attributes.type && SameName(attributes.type, "inlineStr"))) {
                if (sheet.CellCount() != 0 && sheet.At(row, column).kind != CellKind::Empty)
                    WithFileName([&] { sheet.Set(row, column, Cell()); });
                continue;
            }
            Cell cell = ReadCell(first, attributes, pieces);
            WithFileName([&] { sheet.Set(row, column, std::move(cell)); });
        }
    }

    // Runs a step that may refuse the sheet for its bound; the refusal names the file.
    template <typename Step>
    void WithFileName(const Step& step)
    {
        try {
            step();
        } catch (const Exception& e) {
            throw WorkbookError(path_, e.Text());
        }
    }

    void LoadSharedStrings()
    {
        if (sharedLoaded_) return;
        if (!sharedStringsPart_.empty()) {
            PartText data = ReadPart(sharedStringsPart_, false);
            if (!data.text.empty()) {
                pugi::xml_document doc;
                ParsePart(sharedStringsPart_, data, doc);
                for (pugi::xml_node si : Child(doc, "sst").children())
                    if (Is(si, "si"))
                        sharedStrings_.Add(StringItemText(si, data.pieces));
            }
        }
        sharedLoaded_ = true;
    }

    // The number formats of the cell styles ("s" of a cell counts them from 0).
    void LoadStyles()
    {
        if (stylesLoaded_) return;
        stylesLoaded_ = true;
        if (stylesPart_.empty()) return;
        PartText data = ReadPart(stylesPart_, false);
        if (data.text.empty()) return;
        pugi::xml_document doc;
        ParsePart(stylesPart_, data, doc);
        const pugi::xml_node styleSheet = Child(doc, "styleSheet");
        std::map<unsigned, NumberShown> custom;
        for (pugi::xml_node f : Child(styleSheet, "numFmts").children())
            if (Is(f, "numFmt"))
                custom[Attr(f, "numFmtId").as_uint()] = ShownByFormatCode(Attr(f, "formatCode").as_string());
        for (pugi::xml_node xf : Child(styleSheet, "cellXfs").children()) {
            if (!Is(xf, "xf")) continue;
            const unsigned id = Attr(xf, "numFmtId").as_uint();
            const auto it = custom.find(id);
            styleShown_.push_back(it != custom.end() ? it->second : ShownByBuiltInFormat(id));
        }
    }

    NumberShown ShownOf(const std::optional<pugi::xml_attribute>& style) const
    {
        const unsigned index = style ? style->as_uint() : 0;
        return index < styleShown_.size() ? styleShown_[index] : NumberShown::Number;
    }

    // The cell whose first child node is `first` (none when it has none).
    Cell ReadCell(pugi::xml_node first, const CellAttributes& attributes, TextPieces pieces) const
    {
        const std::string_view type = attributes.type ? attributes.type : "n";
        Cell cell;
        if (type == "inlineStr") {
            cell.kind = CellKind::Text;
            cell.text = StringItemText(FirstNamed(first, "is"), pieces);
            return cell;
        }
        const pugi::xml_node v = FirstNamed(first, "v");
        // No value, or an empty one (a formula whose result the writer did not compute): an
        // empty cell, as the spreadsheet program shows it.
        // A value in one piece is taken as it lies in the tree.
        const char* value = v.child_value();
        if (pieces == TextPieces::Many) {
            joinedValue_.clear();
            AppendText(v, pieces, joinedValue_);
            value = joinedValue_.c_str();
        }
        if (!v || *value == '\0') return cell;
        if (type == "n") {
            double number = 0;
            bool shownAsWritten = false;
            if (!TryParseDouble(value, number, shownAsWritten) || !std::isfinite(number))
                return ErrorCell("#VALUE!");
            cell = NumberCell(number, ShownOf(attributes.style), date1904_);
            // Most numbers are written as they are shown: the text is kept rather than written again.
            if (const std::string_view digits(value); shownAsWritten && cell.shown == NumberShown::Number && digits.size() <= kDigitsKept)
                cell.text = std::string(digits);  // built, rather than assigned to an empty text
            return cell;
        } else if (type == "s") {
            long long i = -1;
            if (!TryParseInt(value, i) || i < 0 || static_cast<unsigned long long>(i) >= sharedStrings_.Count())
                return ErrorCell("#REF!");
            cell.kind = CellKind::Text;
            cell.text = sharedStrings_.At(static_cast<std::size_t>(i));
        } else if (type == "str" || type == "d") {
            cell.kind = CellKind::Text;
            cell.text = DecodeEscapes(value);
        } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.number = std::strcmp(value, "0") == 0 ? 0.0 : 1.0;
        } else if (type == "e") {
            return ErrorCell(value);
        } else {
            return ErrorCell("#VALUE!");
        }
        return cell;
    }

    std::string path_;
    std::unique_ptr<zip_t, ZipDiscard> zip_;
    Relationships relationships_;  // of the workbook part
    std::vector<std::string> names_;
    std::vector<std::size_t> sheets_;  // each sheet's relationship
    std::size_t active_ = 0;
    std::string sharedStringsPart_;
    SharedTexts sharedStrings_;
    bool sharedLoaded_ = false;
    std::string stylesPart_;
    std::vector<NumberShown> styleShown_;
    bool stylesLoaded_ = false;
    bool date1904_ = false;
    mutable std::string joinedValue_;  // a cell's value in pieces, joined
};

// The part names of a package are equal whatever the case of their letters, as the look-up of a part
// takes them: a second part of a name is refused as the package library refuses a second part of
// the same bytes, or the look-up would read whichever comes first. The refusal names both parts.
void RefuseNamesTwice(const std::string& path, zip_t* zip)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::unordered_map<std::string, std::string> names;  // each name in lower case, and as it is written
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        std::string lowered(name);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const auto [first, added] = names.try_emplace(std::move(lowered), name);
        if (added) continue;
        if (first->second == name) throw WorkbookError(path, FileDamagedCause(ZipFault(ZIP_ER_EXISTS)));
        throw WorkbookError(path, FileDamagedCause(UserText("压缩包中的部件“%1”和“%2”只有字母大小写不同，读取时无法区分")
                                                       .Arg(first->second)
                                                       .Arg(name)));
    }
}

} // namespace

Workbook OpenOfficeXmlWorkbook(const std::string& path)
{
    int code = 0;
    zip_t* raw = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!raw) {
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw WorkbookError(path, UserText("无法打开文件（%1）。").Arg(ZipFault(code)));
        throw WorkbookError(path, FileDamagedCause(ZipFault(code)));
    }
    std::unique_ptr<zip_t, ZipDiscard> zip(raw);
    RefuseNamesTwice(path, zip.get());
    auto source = std::make_unique<OfficeXmlSource>(path, std::move(zip));
    source->LoadStructure();
    std::vector<std::string> names = source->TakeNames();
    const std::size_t active = source->Active();
    return Workbook(path, std::move(names), active, std::move(source));
}

} // namespace platform::spreadsheet
