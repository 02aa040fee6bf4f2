/*
 * Turns a laid-out report of FlowSheet lines with positioned FlowCells into a table-shaped export.
 * Columns gathers the distinct cell left edges of the whole sheet into grid columns. PlaceLine
 * groups one line's cells into slots spanning those columns, and LineAdvance gives each line's
 * height. The remaining helpers convert values: pictures to fitted sizes and PNG bytes, plain
 * decimal texts to numbers with their decimal count, and UTF-8 to code points. TempFile writes
 * output beside the target and replaces the target only on Commit.
 */
#include "platform/report/ExportLayout.h"

#include "platform/base/Numbers.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/report/ReportEngine.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <unistd.h>

namespace report::exportdetail {

// Always returns false, so callers can return it directly; error may be null.
bool Failed(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    Trace("export failed: " + reason);
    return false;
}

Columns::Columns(const FlowSheet& sheet)
{
    std::map<long, double> seen;
    for (const FlowLine& line : sheet.lines)
        for (const FlowCell& cell : line.cells) {
            // Keys are x doubled and rounded, so left edges less than a quarter unit apart share a
            // column: cells at x 10 and 10.2 both get key 20.
            long e = std::lround(cell.x * 2);
            seen[e] = std::max(seen[e], cell.width);
        }
    for (auto it = seen.begin(); it != seen.end(); ++it) {
        edges.push_back(it->first);
        auto next = std::next(it);
        // Each column reaches to the next edge, and the last one takes the widest cell starting
        // there. For example, cells at 0 (width 10) and 10 (width 8) give edges {0, 20} and widths
        // {10, 8}.
        widths.push_back(next != seen.end() ? (next->first - it->first) / 2.0 : it->second);
    }
}

std::size_t Columns::Of(const FlowCell& cell) const
{
    long e = std::lround(cell.x * 2);
    // Gives the first edge not left of the cell; for a cell of the same sheet, that is its own
    // edge.
    return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), e) - edges.begin());
}

std::size_t Columns::LastOf(const FlowCell& cell) const
{
    long end = std::lround((cell.x + cell.width) * 2);
    std::size_t first = Of(cell);
    std::size_t last = static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), end) - edges.begin());
    // Gives the column before the first edge at or past the cell's right end. With edges {0, 20,
    // 40}, a cell at 0 with width 15 ends at key 30, lower_bound gives 2, and the cell spans
    // columns 0 and 1. A cell narrower than its column stays in that column.
    return last > first ? last - 1 : first;
}

double Columns::OffsetIn(const FlowCell& cell, std::size_t column) const
{
    // Gives the distance from the column's left edge in the sheet's own units, never negative, and
    // 0 for a column past the end.
    return column < edges.size() ? std::max(0.0, cell.x - edges[column] / 2.0) : 0.0;
}

std::vector<Slot> PlaceLine(const FlowLine& line, const Columns& columns)
{
    std::vector<const FlowCell*> cells;
    for (const FlowCell& c : line.cells)
        cells.push_back(&c);
    // The stable sort keeps the sheet's order within a column, so the first text cell there sets
    // the slot's style.
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const FlowCell* a, const FlowCell* b) { return columns.Of(*a) < columns.Of(*b); });
    std::vector<Slot> placed;
    for (const FlowCell* c : cells) {
        const std::size_t first = columns.Of(*c);
        if (placed.empty() || placed.back().first != first) {
            Slot slot;
            slot.first = first;
            slot.last = first;
            placed.push_back(std::move(slot));
        }
        Slot& slot = placed.back();
        // Pictures ride in the slot without adding text or widening its span.
        if (c->picture) {
            slot.pictures.push_back(c);
            continue;
        }
        slot.last = std::max(slot.last, columns.LastOf(*c));
        if (!slot.style) {
            slot.style = c;
            slot.text = c->text;
            slot.number = c->number;
        } else if (!c->text.empty()) {
            // Later nonempty texts are joined with a line break, and the number flag is cleared
            // because the joined text is no longer one number.
            slot.text += slot.text.empty() ? c->text : "\n" + c->text;
            slot.number = false;
        }
    }
    for (std::size_t i = 0; i + 1 < placed.size(); ++i)
        placed[i].last = std::min(placed[i].last, placed[i + 1].first - 1);
    return placed;
}

double LineAdvance(const std::vector<FlowLine>& lines, std::size_t index)
{
    const FlowLine& line = lines[index];
    double advance = line.height;
    if (index + 1 < lines.size()) {
        const FlowLine& next = lines[index + 1];
        // The gap to the next line's top counts only when that line is on the same page and lower
        // down; otherwise the line's own height is used, and the result is never below 1.
        if (next.page == line.page && next.top > line.top)
            advance = next.top - line.top;
    }
    return std::max(1.0, advance);
}

QSizeF FittedSize(const Picture& picture, const QSizeF& box)
{
    if (picture.Size().isEmpty() || box.width() <= 0 || box.height() <= 0)
        return QSizeF(0, 0);
    return QSizeF(picture.Size()).scaled(box, Qt::KeepAspectRatio);
}

QImage EmbeddedPixels(const Picture& picture)
{
    return picture.Pixels(EmbeddedPixelRatio);
}

QByteArray PngBytes(const QImage& picture)
{
    QImage marked = picture;
    // 96 dots per inch is about 3780 dots per metre (96 / 0.0254), so viewers size the image as at
    // 96 dpi.
    constexpr int dotsPerMeterAt96Dpi = 3780;
    marked.setDotsPerMeterX(dotsPerMeterAt96Dpi);
    marked.setDotsPerMeterY(dotsPerMeterAt96Dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed write yields an empty array.
    if (!writer.write(marked))
        return {};
    return bytes;
}

bool PlainDecimal(const std::string& text, double& value, int& decimals)
{
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::size_t intDigits = i - intStart;
    // Accepts only an optional minus, 1 to 15 integer digits with no leading zero (a lone 0 is
    // allowed), and an optional dot with 1 to 15 digits. For example, "-0.50" gives 2 decimals,
    // while "007", "1.", ".5", "+1" and "1e3" are refused.
    if (intDigits == 0 || intDigits > 15 || (intDigits > 1 && text[intStart] == '0'))
        return false;
    int fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++fraction;
        }
        if (fraction == 0)
            return false;
    }
    if (i != text.size() || fraction > 15)
        return false;
    // Even after the shape check, the text must parse and give a finite value.
    if (!platform::TryParseDouble(text, value) || !std::isfinite(value))
        return false;
    decimals = fraction;
    return true;
}

std::vector<char32_t> CodePoints(const std::string& utf8)
{
    std::vector<char32_t> out;
    const QString q = platform::ToQ(utf8);
    for (char32_t c : q.toUcs4())
        out.push_back(c);
    return out;
}

// The process id in the temp name keeps two processes writing the same target from sharing one
// temp file.
TempFile::TempFile(std::string target) : target_(std::move(target)), temp_(target_ + ".tmp" + std::to_string(::getpid()))
{
}

TempFile::~TempFile()
{
    // An uncommitted temp file is deleted when the object goes, including after a failed Commit.
    if (!committed_)
        std::remove(temp_.c_str());
}

bool TempFile::Commit(std::string* error)
{
    // On failure committed_ stays false, so the destructor still removes the temp file.
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        return Failed(error, "cannot replace " + target_);
    committed_ = true;
    return true;
}

} // namespace report::exportdetail
