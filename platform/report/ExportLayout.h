#pragma once
// What the table-like exporters share: the column grid of a sheet, the placing of a line's boxes
// into cells that never overlap, the height a line takes, pictures as PNG, number texts, and the
// temporary file that becomes the export.
#include "platform/report/ReportExport.h"

#include <QByteArray>
#include <QSizeF>

#include <string>
#include <vector>

namespace report::exportdetail {

// Records the reason and traces it; always false.
bool Failed(std::string* error, const std::string& reason);

// Column positions of a sheet: the distinct left edges of its cells (to half a millimetre).
struct Columns {
    std::vector<long> edges;    // half-millimetres
    std::vector<double> widths; // mm

    explicit Columns(const FlowSheet& sheet);
    std::size_t Of(const FlowCell& cell) const;
    // The last column the cell covers: columns that start inside it belong to it.
    std::size_t LastOf(const FlowCell& cell) const;
    // mm from the left edge of column `column` to the cell's left edge.
    double OffsetIn(const FlowCell& cell, std::size_t column) const;
};

// One cell of a written line: the columns first..last, which no other cell of the line touches.
struct Slot {
    std::size_t first = 0, last = 0;
    std::string text;
    const FlowCell* style = nullptr; // the text box that owns the cell; none for pictures alone
    bool number = false;
    std::vector<const FlowCell*> pictures; // pictures whose left edge is in the first column
};

// The cells of a line, left to right. A box owns the column where it starts and spreads right
// over the columns it covers until another box starts; a box starting where another starts adds
// its text to that cell on a line of its own.
std::vector<Slot> PlaceLine(const FlowLine& line, const Columns& columns);

// mm from the top of line `index` to the next line of the same page (the page's own spacing);
// its tallest box where no line of its page follows. Never below 1 mm.
double LineAdvance(const std::vector<FlowLine>& lines, std::size_t index);

// A picture's size inside its box, keeping its aspect as the page does.
QSizeF FittedSize(const Picture& picture, const QSizeF& box);

// The pixels a file embeds for a picture: a drawing at EmbeddedPixelRatio, a decoded picture as
// it is.
QImage EmbeddedPixels(const Picture& picture);

// Pixels as PNG (lossless), marked as 96 dots per inch.
QByteArray PngBytes(const QImage& picture);

// A plain decimal number ("-12.50"): its value and the number of decimals shown. Texts with a
// sign "+", exponents, separators or leading zeros ("007") are not: they stay texts.
bool PlainDecimal(const std::string& text, double& value, int& decimals);

// The Unicode code points of UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& utf8);

// A temporary file beside the target, so the final rename stays on one file system. Removed when
// the object goes without a successful Commit, whatever failed.
class TempFile {
public:
    explicit TempFile(std::string target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return temp_; }
    // Renames the file into place; false (the file removed) when that fails.
    bool Commit(std::string* error);

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

} // namespace report::exportdetail
