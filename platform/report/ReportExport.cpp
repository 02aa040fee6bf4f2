#include "platform/report/ReportExport.h"

#include "platform/base/Numbers.h"

#include "platform/base/SafeFile.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportEngine.h"
#include "platform/gui/GuiDialogs.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include <tiffio.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

namespace report {

namespace {

bool Failed(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    Trace("export failed: " + reason);
    return false;
}

// A temporary name beside the target, so the final rename stays on one file system.
std::string TempNameFor(const std::string& path)
{
    return path + ".tmp" + std::to_string(::getpid());
}

bool RenameInto(const std::string& temp, const std::string& path, std::string* error)
{
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return Failed(error, "cannot replace " + path);
    }
    return true;
}

std::vector<char32_t> CodePoints(const std::string& utf8)
{
    std::vector<char32_t> out;
    QString q = platform::ToQ(utf8);
    for (char32_t c : q.toUcs4())
        out.push_back(c);
    return out;
}

int DisplayWidth(const std::string& utf8)
{
    int width = 0;
    for (char32_t c : CodePoints(utf8))
        width += (c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFFDC)) ? 2 : 1;
    return width;
}

// ---- PDF ----

bool WritePdf(const Document& doc, const std::string& path, std::string* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        constexpr int dpi = 600;
        writer.setResolution(dpi);
        writer.setTitle(platform::ToQ(doc.title));
        writer.setCreator(QStringLiteral("Norvo"));
        auto setPage = [&](double w, double h) {
            writer.setPageOrientation(QPageLayout::Portrait);
            writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        };
        Page blank;
        const std::vector<Page> none{blank};
        const std::vector<Page>& pages = doc.pages.empty() ? none : doc.pages;
        setPage(pages.front().width, pages.front().height);
        QPainter painter;
        if (!painter.begin(&writer))
            return Failed(error, "cannot start the PDF writer");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                setPage(pages[i].width, pages[i].height);
                if (!writer.newPage()) {
                    painter.end();
                    return Failed(error, "cannot start a PDF page");
                }
            }
            RenderPage(painter, pages[i], dpi / 25.4);
        }
        if (!painter.end())
            return Failed(error, "cannot finish the PDF");
    }
    const QByteArray& bytes = buffer.data();
    std::string why;
    if (!platform::WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &why))
        return Failed(error, why.empty() ? "cannot write " + path : why);
    return true;
}

// ---- TIFF ----

bool WriteTiff(const Document& doc, const std::string& path, std::string* error)
{
    constexpr double dpi = 150;
    const std::string temp = TempNameFor(path);
    TIFF* tif = TIFFOpen(temp.c_str(), "w");
    if (!tif)
        return Failed(error, "cannot create " + path);
    Page blank;
    const std::vector<Page> none{blank};
    const std::vector<Page>& pages = doc.pages.empty() ? none : doc.pages;
    bool ok = true;
    for (std::size_t p = 0; ok && p < pages.size(); ++p) {
        QImage image = RenderPageImage(pages[p], dpi).convertToFormat(QImage::Format_RGB888);
        const uint32_t w = static_cast<uint32_t>(image.width()), h = static_cast<uint32_t>(image.height());
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(p), static_cast<uint16_t>(pages.size()));
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
        for (uint32_t row = 0; ok && row < h; ++row)
            ok = TIFFWriteScanline(tif, image.scanLine(static_cast<int>(row)), row, 0) >= 0;
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    TIFFClose(tif);
    if (!ok) {
        std::remove(temp.c_str());
        return Failed(error, "cannot write " + path);
    }
    return RenameInto(temp, path, error);
}

// ---- table-like exports ----

// Column positions of a sheet: the distinct left edges of its cells (to half a millimetre).
struct Columns {
    std::vector<long> edges; // half-millimetres
    std::vector<double> widths; // mm

    explicit Columns(const FlowSheet& sheet)
    {
        std::map<long, double> seen;
        for (const FlowLine& line : sheet.lines)
            for (const FlowCell& cell : line.cells) {
                long e = std::lround(cell.x * 2);
                seen[e] = std::max(seen[e], cell.width);
            }
        for (auto it = seen.begin(); it != seen.end(); ++it) {
            edges.push_back(it->first);
            auto next = std::next(it);
            widths.push_back(next != seen.end() ? (next->first - it->first) / 2.0 : it->second);
        }
    }
    std::size_t Of(const FlowCell& cell) const
    {
        long e = std::lround(cell.x * 2);
        return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), e) - edges.begin());
    }
    // The last column the cell covers: columns that start inside it belong to it.
    std::size_t LastOf(const FlowCell& cell) const
    {
        long end = std::lround((cell.x + cell.width) * 2);
        std::size_t first = Of(cell);
        std::size_t last = static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), end) - edges.begin());
        return last > first ? last - 1 : first;
    }
};

std::string SheetName(const std::string& wanted, int index, std::set<std::string>& used)
{
    std::string name;
    for (char32_t c : CodePoints(wanted))
        if (c != '[' && c != ']' && c != ':' && c != '*' && c != '?' && c != '/' && c != '\\' && c != '\'')
            name += platform::FromQ(QString::fromUcs4(&c, 1));
    QString q = platform::ToQ(name).left(28);
    name = platform::FromQ(q);
    if (name.empty())
        name = "Sheet" + std::to_string(index + 1);
    std::string unique = name;
    for (int n = 2; used.count(unique); ++n)
        unique = name + "(" + std::to_string(n) + ")";
    used.insert(unique);
    return unique;
}

bool WriteXlsx(std::vector<FlowSheet> sheets, const std::string& path, std::string* error)
{
    if (sheets.empty()) // an empty report still gives a workbook with one (empty) sheet
        sheets.push_back(FlowSheet{});
    const std::string temp = TempNameFor(path);
    const platform::ScopedCNumericLocale cNumbers; // the writer formats widths and numbers with the locale
    lxw_workbook* workbook = workbook_new(temp.c_str());
    if (!workbook)
        return Failed(error, "cannot create " + path);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* cell = workbook_add_format(workbook);
    format_set_border(cell, LXW_BORDER_THIN);
    format_set_text_wrap(cell);
    format_set_align(cell, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* title = workbook_add_format(workbook);
    format_set_border(title, LXW_BORDER_THIN);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    std::set<std::string> used;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const FlowSheet& sheet = sheets[s];
        lxw_worksheet* ws = workbook_add_worksheet(workbook, SheetName(sheet.name, static_cast<int>(s), used).c_str());
        if (!ws) {
            workbook_close(workbook);
            std::remove(temp.c_str());
            return Failed(error, "cannot add a sheet to " + path);
        }
        Columns columns(sheet);
        for (std::size_t c = 0; c < columns.widths.size() && c < 16000; ++c)
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::clamp(columns.widths[c] / 1.9, 2.0, 80.0), nullptr);
        std::vector<lxw_row_t> breaks;
        for (std::size_t r = 0; r < sheet.lines.size() && r < 1000000; ++r) {
            const FlowLine& line = sheet.lines[r];
            if (line.pageBreak && r > 0 && breaks.size() < 1000)
                breaks.push_back(static_cast<lxw_row_t>(r));
            for (const FlowCell& fc : line.cells) {
                lxw_format* format = fc.grid ? (fc.bold ? title : cell) : (fc.bold ? bold : nullptr);
                const auto row = static_cast<lxw_row_t>(r);
                const auto first = static_cast<lxw_col_t>(columns.Of(fc));
                const auto last = static_cast<lxw_col_t>(columns.LastOf(fc));
                if (last > first)
                    worksheet_merge_range(ws, row, first, row, last, fc.text.c_str(), format);
                else
                    worksheet_write_string(ws, row, first, fc.text.c_str(), format);
            }
        }
        if (!breaks.empty()) {
            breaks.push_back(0);
            worksheet_set_h_pagebreaks(ws, breaks.data());
        }
    }
    lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        std::remove(temp.c_str());
        return Failed(error, std::string("cannot write ") + path + ": " + lxw_strerror(result));
    }
    return RenameInto(temp, path, error);
}

std::string CsvField(const std::string& text)
{
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvText(const std::vector<FlowSheet>& sheets)
{
    std::string out = "\xEF\xBB\xBF"; // the BOM tells spreadsheet programs the text is UTF-8
    for (const FlowSheet& sheet : sheets)
        for (const FlowLine& line : sheet.lines) {
            for (std::size_t i = 0; i < line.cells.size(); ++i) {
                if (i)
                    out += ',';
                out += CsvField(line.cells[i].text);
            }
            out += "\r\n";
        }
    return out;
}

std::string PlainText(const std::vector<FlowSheet>& sheets)
{
    std::string out;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (s)
            out += '\n';
        for (const FlowLine& line : sheets[s].lines) {
            if (line.pageBreak)
                out += '\f';
            std::string text;
            for (std::size_t i = 0; i < line.cells.size(); ++i) {
                const FlowCell& c = line.cells[i];
                std::string cell = c.text;
                std::replace(cell.begin(), cell.end(), '\n', ' ');
                text += cell;
                if (i + 1 < line.cells.size()) {
                    int width = std::max(1, static_cast<int>(std::lround(c.width / 2.2)));
                    int pad = std::max(1, width - DisplayWidth(cell) + 1);
                    text.append(static_cast<std::size_t>(pad), ' ');
                }
            }
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out += text + "\n";
        }
    }
    return out;
}

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlText(const std::vector<FlowSheet>& sheets, const std::string& title)
{
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(title) +
                      "</title>\n<style>\n"
                      "body { font-family: \"SimSun\", \"WenQuanYi Micro Hei\", sans-serif; font-size: 12px; }\n"
                      "table { border-collapse: collapse; table-layout: fixed; margin-bottom: 16px; }\n"
                      "td { padding: 2px 4px; vertical-align: middle; }\n"
                      "td.g { border: 1px solid #000; }\n"
                      "td.b { font-weight: bold; }\n"
                      "</style>\n</head>\n<body>\n";
    for (const FlowSheet& sheet : sheets) {
        Columns columns(sheet);
        double total = 0;
        for (double w : columns.widths)
            total += w;
        out += "<table style=\"width:" + std::to_string(static_cast<int>(std::lround(total))) + "mm\">\n<colgroup>";
        for (double w : columns.widths)
            out += "<col style=\"width:" + std::to_string(static_cast<int>(std::lround(w))) + "mm\">";
        out += "</colgroup>\n";
        for (const FlowLine& line : sheet.lines) {
            std::vector<const FlowCell*> row(columns.edges.size(), nullptr);
            for (const FlowCell& c : line.cells)
                if (columns.Of(c) < row.size())
                    row[columns.Of(c)] = &c;
            out += "<tr>";
            for (std::size_t col = 0; col < row.size(); ++col) {
                const FlowCell* c = row[col];
                if (!c) {
                    out += "<td></td>";
                    continue;
                }
                std::size_t last = std::min(columns.LastOf(*c), row.size() - 1);
                for (std::size_t k = col + 1; k <= last; ++k)
                    if (row[k]) // a cell starts inside this one: keep it
                        last = k - 1;
                std::string cls = std::string(c->grid ? "g" : "") + (c->bold ? (c->grid ? " b" : "b") : "");
                const char* align = c->halign == HAlign::Center ? "center" : c->halign == HAlign::Right ? "right" : "left";
                out += "<td" + (last > col ? " colspan=\"" + std::to_string(last - col + 1) + "\"" : std::string()) +
                       (cls.empty() ? std::string() : " class=\"" + cls + "\"") + " style=\"text-align:" + align + "\">" +
                       HtmlEscape(c->text) + "</td>";
                col = last;
            }
            out += "</tr>\n";
        }
        out += "</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string RtfEscape(const std::string& text)
{
    std::string out;
    for (char32_t c : CodePoints(text)) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            auto unit = [&](unsigned u) { out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?"; };
            if (c > 0xFFFF) {
                c -= 0x10000;
                unit(0xD800 + (c >> 10));
                unit(0xDC00 + (c & 0x3FF));
            } else {
                unit(static_cast<unsigned>(c));
            }
        }
    }
    return out;
}

std::string RtfText(const std::vector<FlowSheet>& sheets)
{
    constexpr double twipsPerMm = 1440.0 / 25.4;
    std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"
                      "\\paperw11906\\paperh16838\\margl850\\margr850\\margt850\\margb850\\f0\\fs18\n";
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (s)
            out += "\\page\n";
        for (const FlowLine& line : sheets[s].lines) {
            if (line.pageBreak)
                out += "\\page\n";
            if (line.cells.empty())
                continue;
            double origin = line.cells.front().x;
            std::string defs = "\\trowd\\trgaph57\\trleft0";
            std::string body;
            double right = 0;
            for (const FlowCell& c : line.cells) {
                double left = c.x - origin;
                if (left > right + 0.5) { // keep the gap as an empty cell
                    right = left;
                    defs += "\\cellx" + std::to_string(std::lround(right * twipsPerMm));
                    body += "\\pard\\intbl\\cell ";
                }
                right = std::max(right + 1.0, left + c.width);
                if (c.grid)
                    defs += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
                defs += "\\cellx" + std::to_string(std::lround(right * twipsPerMm));
                const char* align = c.halign == HAlign::Center ? "\\qc" : c.halign == HAlign::Right ? "\\qr" : "\\ql";
                body += std::string("\\pard\\intbl") + align + (c.bold ? "\\b " : " ") + RtfEscape(c.text) +
                        (c.bold ? "\\b0" : "") + "\\cell ";
            }
            out += defs + "\n" + body + "\\row\n";
        }
    }
    out += "}\n";
    return out;
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string* error)
{
    std::string why;
    if (!platform::WriteFileAtomically(path, bytes, &why))
        return Failed(error, why.empty() ? "cannot write " + path : why);
    return true;
}

} // namespace

std::vector<FlowSheet> BuildFlow(const Document& doc, bool printLayout, bool splitSheets)
{
    std::vector<FlowSheet> sheets;
    int currentPart = -1;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const Page& page = doc.pages[p];
        bool partStarts = page.part != currentPart;
        currentPart = page.part;
        const DocumentPart* part = page.part >= 0 && static_cast<std::size_t>(page.part) < doc.parts.size()
                                       ? &doc.parts[static_cast<std::size_t>(page.part)]
                                       : nullptr;
        if (sheets.empty() || (partStarts && splitSheets && part && part->newSheet))
            sheets.push_back(FlowSheet{part ? part->title : doc.title, {}});
        std::vector<const PageItem*> items;
        for (const PageItem& item : page.items) {
            if (item.kind != BoxKind::Text)
                continue;
            // Without the printed layout the page header appears once per part (it names the
            // project or document), page footers and repeated grid titles not at all.
            if (!printLayout && ((item.role == ItemRole::PageHeader && !partStarts) || item.role == ItemRole::PageFooter ||
                                 item.repeated))
                continue;
            bool grid = item.role == ItemRole::GridTitle || item.role == ItemRole::GridCell;
            if (!grid && item.text.empty())
                continue;
            items.push_back(&item);
        }
        std::stable_sort(items.begin(), items.end(), ReadingOrder);
        FlowSheet& sheet = sheets.back();
        bool firstLineOfPage = true;
        double lineTop = -1e9;
        for (const PageItem* item : items) {
            if (std::abs(item->rect.top() - lineTop) > 1.0) {
                sheet.lines.emplace_back();
                sheet.lines.back().pageBreak = printLayout && firstLineOfPage && p > 0;
                firstLineOfPage = false;
                lineTop = item->rect.top();
            }
            bool grid = item->role == ItemRole::GridTitle || item->role == ItemRole::GridCell;
            sheet.lines.back().cells.push_back(FlowCell{item->text, item->rect.left(), item->rect.width(),
                                                        item->style.font.bold || item->role == ItemRole::GridTitle, grid,
                                                        item->style.halign});
        }
    }
    return sheets;
}

std::string FlowText(const std::vector<FlowSheet>& sheets, const std::string& separator)
{
    std::string out;
    for (const FlowSheet& sheet : sheets)
        for (const FlowLine& line : sheet.lines) {
            for (std::size_t i = 0; i < line.cells.size(); ++i) {
                if (i)
                    out += separator;
                out += line.cells[i].text;
            }
            out += '\n';
        }
    return out;
}

bool ExportDocument(const Document& doc, ExportType type, const ExportOption& option, std::string* error)
{
    const std::string& path = option.fileName;
    if (path.empty())
        return Failed(error, "no file name");
    switch (type) {
    case ExportType::Pdf:
        return WritePdf(doc, path, error);
    case ExportType::Tif:
        return WriteTiff(doc, path, error);
    case ExportType::Xls:
        return WriteXlsx(BuildFlow(doc, option.keepPrintLayout, true), path, error);
    case ExportType::Txt:
        return WriteBytes(path, PlainText(BuildFlow(doc, false, false)), error);
    case ExportType::Htm:
        return WriteBytes(path, HtmlText(BuildFlow(doc, false, false), doc.title), error);
    case ExportType::Csv:
        return WriteBytes(path, CsvText(BuildFlow(doc, false, false)), error);
    case ExportType::Rtf:
        return WriteBytes(path, RtfText(BuildFlow(doc, false, false)), error);
    }
    return Failed(error, "unknown export type " + std::to_string(static_cast<int>(type)));
}

bool ExportReport(Report& report, ExportType type, const ExportOption& option, std::string* error)
{
    int t = static_cast<int>(type);
    if (t < 1 || t > 7)
        return Failed(error, "unknown export type " + std::to_string(t));
    Document doc = report.Generate(type == ExportType::Xls ? OutputKind::Spreadsheet : OutputKind::Export);
    return ExportDocument(doc, type, option, error);
}

} // namespace report
