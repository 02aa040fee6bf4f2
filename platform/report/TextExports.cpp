// The exports made of text: plain text, CSV, HTML and RTF.
#include "platform/report/ExportLayout.h"
#include "platform/report/ExportWriters.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace report::exportdetail {

namespace {

// Counts terminal columns: code points from U+1100 up count as 2, except U+FF61 to U+FFDC, which
// count as 1, as does everything below U+1100. So "ab" is 2 wide, and U+4E2D alone is 2.
int DisplayWidth(const std::string& utf8)
{
    int width = 0;
    for (char32_t c : CodePoints(utf8))
        width += (c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFFDC)) ? 2 : 1;
    return width;
}

// Picture cells are left out, so the text exports see only text, in the line's order.
std::vector<const FlowCell*> TextCells(const FlowLine& line)
{
    std::vector<const FlowCell*> cells;
    for (const FlowCell& c : line.cells)
        if (!c.picture)
            cells.push_back(&c);
    return cells;
}

std::string CsvField(const std::string& text)
{
    // Quotes a field that holds a comma, quote, CR or LF, or that starts or ends with a space;
    // inner quotes are doubled, so a"b becomes "a""b".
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

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Newlines inside a cell become explicit line breaks on the page.
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Mm(double mm)
{
    return platform::FormatFloat("0.0", mm) + "mm";
}

std::string HtmlPicture(const FlowCell& picture)
{
    const QSizeF shown = FittedSize(*picture.picture, QSizeF(picture.width, picture.height));
    const QByteArray png = PngBytes(EmbeddedPixels(*picture.picture));
    // An empty fitted size or a failed PNG encoding yields no element at all rather than an empty
    // image.
    if (shown.isEmpty() || png.isEmpty())
        return {};
    return "<img src=\"data:image/png;base64," + png.toBase64().toStdString() + "\" alt=\"\" style=\"width:" +
           Mm(shown.width()) + ";height:" + Mm(shown.height()) + "\">";
}

std::string HtmlCell(const Slot& slot)
{
    const FlowCell* c = slot.style;
    // Class "g" marks a grid cell and "b" a bold one, matching the style rules HtmlText writes; a
    // bold grid cell gets "g b", and a slot without a style gets no class and left alignment.
    std::string cls = c ? std::string(c->grid ? "g" : "") + (c->bold ? (c->grid ? " b" : "b") : "") : std::string();
    const HAlign halign = c ? c->halign : HAlign::Left;
    const char* align = halign == HAlign::Center ? "center" : halign == HAlign::Right ? "right" : "left";
    std::string content;
    for (const FlowCell* picture : slot.pictures)
        content += HtmlPicture(*picture);
    // Pictures come before the text, with a line break between them only when both are present.
    if (!slot.pictures.empty() && !slot.text.empty())
        content += "<br>";
    content += HtmlEscape(slot.text);
    // A slot spanning columns 2 to 4 gets colspan="3"; a single-column slot gets no attribute.
    return "<td" + (slot.last > slot.first ? " colspan=\"" + std::to_string(slot.last - slot.first + 1) + "\"" : std::string()) +
           (cls.empty() ? std::string() : " class=\"" + cls + "\"") + " style=\"text-align:" + align + "\">" + content +
           "</td>";
}

} // namespace

std::string PlainText(const std::vector<FlowSheet>& sheets)
{
    std::string out;
    // Sheets are separated by one empty line.
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (s)
            out += '\n';
        for (const FlowLine& line : sheets[s].lines) {
            const std::vector<const FlowCell*> cells = TextCells(line);
            // A line with only pictures is skipped entirely.
            if (cells.empty())
                continue;
            if (line.pageBreak)
                out += '\f';
            std::string text;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const FlowCell& c = *cells[i];
                std::string cell = c.text;
                // Newlines would break the column layout, so each cell is kept on one line.
                std::replace(cell.begin(), cell.end(), '\n', ' ');
                text += cell;
                if (i + 1 < cells.size()) {
                    // About 2.2 mm of box width per column: a 22 mm cell is 10 columns wide, so
                    // "abc" is followed by 10 - 3 + 1 = 8 spaces. At least one space always
                    // separates cells, even when the text overflows.
                    int width = std::max(1, static_cast<int>(std::lround(c.width / 2.2)));
                    int pad = std::max(1, width - DisplayWidth(cell) + 1);
                    text.append(static_cast<std::size_t>(pad), ' ');
                }
            }
            // Removes trailing spaces, including the padding left behind when the last cell is
            // empty.
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out += text + "\n";
        }
    }
    return out;
}

std::string CsvText(const std::vector<FlowSheet>& sheets)
{
    std::string out = "\xEF\xBB\xBF"; // the BOM tells spreadsheet programs the text is UTF-8
    // All sheets go into one CSV stream with no separator between them; each text line is one
    // record ended by CRLF.
    for (const FlowSheet& sheet : sheets)
        for (const FlowLine& line : sheet.lines) {
            const std::vector<const FlowCell*> cells = TextCells(line);
            if (cells.empty())
                continue;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i)
                    out += ',';
                out += CsvField(cells[i]->text);
            }
            out += "\r\n";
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
        // The table is as wide as the rounded sum of the column widths, and each col is rounded on
        // its own: widths 20.4 and 30.6 give a 51mm table with cols of 20mm and 31mm.
        out += "<table style=\"width:" + std::to_string(static_cast<int>(std::lround(total))) + "mm\">\n<colgroup>";
        for (double w : columns.widths)
            out += "<col style=\"width:" + std::to_string(static_cast<int>(std::lround(w))) + "mm\">";
        out += "</colgroup>\n";
        for (const FlowLine& line : sheet.lines) {
            out += "<tr>";
            std::size_t col = 0;
            for (const Slot& slot : PlaceLine(line, columns)) {
                // Empty cells fill the columns before each slot, and after the last slot up to the
                // number of column edges.
                for (; col < slot.first; ++col)
                    out += "<td></td>";
                out += HtmlCell(slot);
                // The next free column is the one after the slot's last, so a spanning slot takes
                // up all of its columns.
                col = slot.last + 1;
            }
            for (; col < columns.edges.size(); ++col)
                out += "<td></td>";
            out += "</tr>\n";
        }
        out += "</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

// ---- RTF ----

namespace {

// 1440 twips to the inch over 25.4 mm to the inch: 10 mm is 566.9, rounded to 567 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

long Twips(double mm)
{
    return std::lround(mm * kTwipsPerMm);
}

std::string RtfEscape(const std::string& text)
{
    std::string out;
    for (char32_t c : CodePoints(text)) {
        // RTF control characters get a backslash before them.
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

// The page a document page prints on: its size as printed and the margins of its part.
struct RtfPage {
    double width = 210, height = 297;
    PageSetup setup;

    static RtfPage Of(const Document& doc, int index)
    {
        RtfPage p;
        // An index outside the pages keeps the default 210 × 297 size and a default setup; a page
        // whose part index is out of range keeps its own size with a default setup.
        if (index >= 0 && static_cast<std::size_t>(index) < doc.pages.size()) {
            const Page& page = doc.pages[static_cast<std::size_t>(index)];
            p.width = page.width;
            p.height = page.height;
            if (page.part >= 0 && static_cast<std::size_t>(page.part) < doc.parts.size())
                p.setup = doc.parts[static_cast<std::size_t>(page.part)].page;
        }
        return p;
    }
    // The paragraph that closes a page needs a sliver of room below the page's last row.
    double BottomMargin() const { return std::max(0.0, setup.bottom - 1.0); }
};

std::string SectionSetup(const RtfPage& page)
{
    // Each section carries its own page size and margins, so pages of different parts keep their
    // own layout; the bottom margin is the reduced one from BottomMargin.
    std::string out = "\\sectd\\sbkpage\\pgwsxn" + std::to_string(Twips(page.width)) + "\\pghsxn" +
                      std::to_string(Twips(page.height)) + "\\marglsxn" + std::to_string(Twips(page.setup.left)) +
                      "\\margrsxn" + std::to_string(Twips(page.setup.right)) + "\\margtsxn" +
                      std::to_string(Twips(page.setup.top)) + "\\margbsxn" + std::to_string(Twips(page.BottomMargin()));
    // A page wider than it is tall is marked landscape, whatever the setup's flag says.
    if (page.width > page.height)
        out += "\\lndscpsxn";
    return out + "\n";
}

std::string RtfPicture(const FlowCell& picture, double lineTop)
{
    const QSizeF box(picture.width, picture.height);
    const QSizeF shown = FittedSize(*picture.picture, box);
    const QImage pixels = EmbeddedPixels(*picture.picture);
    const QByteArray png = PngBytes(pixels);
    if (shown.isEmpty() || png.isEmpty())
        return {};
    // The fitted picture is centred in its box: a 40 × 30 box showing a 40 × 20 picture puts it 5
    // mm below the box's top.
    const double left = picture.x + (box.width() - shown.width()) / 2;
    // Shape positions are page-relative, so the top adds the line's top on the page to the cell's
    // offset within the line.
    const double top = lineTop + picture.top + (box.height() - shown.height()) / 2;
    // picw and pich carry the embedded pixel size, and picwgoal and pichgoal carry the size shown,
    // in twips.
    std::string out = "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(Twips(left)) + "\\shptop" + std::to_string(Twips(top)) +
                      "\\shpright" + std::to_string(Twips(left + shown.width())) + "\\shpbottom" +
                      std::to_string(Twips(top + shown.height())) +
                      "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0\n"
                      "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}"
                      "{\\sp{\\sn fLayoutInCell}{\\sv 0}}\n{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" +
                      std::to_string(pixels.width()) + "\\pich" + std::to_string(pixels.height()) +
                      "\\picwgoal" + std::to_string(Twips(shown.width())) + "\\pichgoal" +
                      std::to_string(Twips(shown.height())) + "\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128).toStdString() + "\n";
    return out + "}}}}}";
}

// The paragraph at the top of a page: it takes the room above the page's first line and holds
// the page's pictures, placed on the page where the report has them.
std::string PageTop(const std::vector<FlowLine>& lines, std::size_t first, const RtfPage& page)
{
    // A negative \sl sets an exact line height; the room is at least 0.05 mm and the height at
    // least one twip, so the value never reaches zero.
    const double room = std::max(0.05, lines[first].top - page.setup.top);
    std::string out = "\\pard\\plain\\sl-" + std::to_string(std::max(1L, Twips(room))) + "\\slmult0\\fs2 ";
    // Collects the pictures of every line on this page, starting at its first line, so they all
    // anchor in this one paragraph.
    for (std::size_t i = first; i < lines.size() && lines[i].page == lines[first].page; ++i)
        for (const FlowCell& c : lines[i].cells)
            if (c.picture)
                out += RtfPicture(c, lines[i].top);
    return out + "\\par\n";
}

// One table row from the left margin to the right one, the boxes in cells of their own width
// and the room beside them in empty cells: readers that keep one column grid per table then give
// every box its own width.
std::string RtfRow(const FlowLine& line, double advance, const RtfPage& page)
{
    std::vector<const FlowCell*> cells = TextCells(line);
    // A stable sort by x, so cells at the same x keep the line's order.
    std::stable_sort(cells.begin(), cells.end(), [](const FlowCell* a, const FlowCell* b) { return a->x < b->x; });
    if (cells.empty())
        return "\\pard\\plain\\sl-" + std::to_string(Twips(advance)) + "\\slmult0\\fs2\\par\n";
    const double origin = page.setup.left;
    std::string defs = "\\trowd\\trgaph57\\trleft0\\trrh-" + std::to_string(Twips(advance));
    std::string body;
    double right = 0;
    // Adds an empty cell out to upTo when the space beside the last cell is more than 0.5 mm;
    // smaller gaps are absorbed.
    auto gap = [&](double upTo) {
        if (upTo > right + 0.5) {
            right = upTo;
            defs += "\\cellx" + std::to_string(Twips(right));
            body += "\\pard\\intbl\\plain\\f0\\fs18\\cell ";
        }
    };
    for (const FlowCell* c : cells) {
        const double left = c->x - origin;
        gap(left);
        // Cell edges only move right, by at least 1 mm, even when boxes overlap: with the last
        // edge at 40, a box at 30 that is 5 wide gets its edge at 41.
        right = std::max(right + 1.0, left + c->width);
        // Grid cells get a single border on all four sides.
        if (c->grid)
            defs += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        defs += "\\clvertalc\\cellx" + std::to_string(Twips(right));
        const char* align = c->halign == HAlign::Center ? "\\qc" : c->halign == HAlign::Right ? "\\qr" : "\\ql";
        body += std::string("\\pard\\intbl") + align + "\\plain\\f0\\fs18" + (c->bold ? "\\b " : " ") + RtfEscape(c->text) +
                (c->bold ? "\\b0" : "") + "\\cell ";
    }
    // Pads the row with an empty cell out to the right margin, measured from the left one: 180 mm
    // on a 210 mm page with 15 mm margins.
    gap(page.width - page.setup.left - page.setup.right);
    return defs + "\n" + body + "\\row\n";
}

} // namespace

std::string RtfText(const Document& doc)
{
    const std::vector<FlowSheet> sheets = BuildFlow(doc, true, false);
    const RtfPage firstPage = RtfPage::Of(doc, 0);
    // Document-wide settings are taken from the first page; each page's section then sets its own.
    std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n\\paperw" +
                      std::to_string(Twips(firstPage.width)) + "\\paperh" + std::to_string(Twips(firstPage.height)) +
                      "\\margl" + std::to_string(Twips(firstPage.setup.left)) + "\\margr" +
                      std::to_string(Twips(firstPage.setup.right)) + "\\margt" + std::to_string(Twips(firstPage.setup.top)) +
                      "\\margb" + std::to_string(Twips(firstPage.BottomMargin())) +
                      (firstPage.width > firstPage.height ? "\\landscape" : "") + "\\f0\\fs18\n";
    int currentPage = -1;
    RtfPage page = firstPage;
    for (const FlowSheet& sheet : sheets)
        for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
            const FlowLine& line = sheet.lines[i];
            if (line.page != currentPage) {
                // Each page of the report is a section of its own: it starts a new page, with
                // the page's size, orientation and margins.
                if (currentPage >= 0)
                    out += "\\pard\\plain\\sl-20\\slmult0\\fs2\\sect\n";
                page = RtfPage::Of(doc, line.page);
                out += SectionSetup(page);
                out += PageTop(sheet.lines, i, page);
                currentPage = line.page;
            }
            out += RtfRow(line, LineAdvance(sheet.lines, i), page);
        }
    // Ends the last section with the same 1-point paragraph and closes the document group.
    out += "\\pard\\plain\\sl-20\\slmult0\\fs2\\par\n}\n";
    return out;
}

} // namespace report::exportdetail
