// Lines of one colour on the same pixels are painted as the pixels they cover: a hatch exploded
// into lines far under a pixel apart becomes the area it covers, lines nested along one another
// one line. The picture stays that of a plain painter drawing every line, but for the shading of
// antialiased edges: no pixel that shows is lost, nothing shows that did not, a later colour stays
// above an earlier one, and a hole between the lines stays open. A recorded picture, replayed
// larger as a printer does, keeps the same.
#include "platform/cad/DxfPainter.h"
#include "tests/platform/cad/OpenDrawing.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/support/PictureCompare.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using cadimage::Primitive;
using dxftest::CountingPaintDevice;
using dxftest::PaintCounts;

namespace {

Primitive Line(QPointF a, QPointF b, QColor color = Qt::black)
{
    Primitive p;
    p.color = color;
    p.points = {a, b};
    return p;
}

// 45-degree lines `spacing` apart across the square from `corner`, `side` wide, in order across
// it; those that pass through `hole` (when given) are cut by it, as an exploded hatch with an
// island is.
std::vector<Primitive> Hatch(QPointF corner, double side, double spacing, QColor color = Qt::black,
                             QRectF hole = QRectF())
{
    std::vector<Primitive> lines;
    const double step = spacing * std::sqrt(2.0);
    for (double c = -side + step / 2; c < side; c += step) {
        const QPointF from = corner + (c >= 0 ? QPointF(c, 0) : QPointF(0, -c));
        const QPointF to = corner + (c >= 0 ? QPointF(side, side - c) : QPointF(side + c, side));
        if (hole.isNull()) {
            lines.push_back(Line(from, to, color));
            continue;
        }
        // Where the line enters and leaves the hole, if it crosses it.
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        double in = 0, out = std::hypot(to.x() - from.x(), to.y() - from.y());
        const double t0 = std::max((hole.left() - from.x()) / d.x(), (hole.top() - from.y()) / d.y());
        const double t1 = std::min((hole.right() - from.x()) / d.x(), (hole.bottom() - from.y()) / d.y());
        if (t0 < t1 && t1 > in && t0 < out) {
            if (t0 > in)
                lines.push_back(Line(from, from + d * t0, color));
            if (t1 < out)
                lines.push_back(Line(from + d * t1, to, color));
        } else {
            lines.push_back(Line(from, to, color));
        }
    }
    return lines;
}

// Lines along the two diagonals of the square, each a little shorter than the one before.
std::vector<Primitive> NestedDiagonals(QPointF corner, double side, int count)
{
    std::vector<Primitive> lines;
    for (int i = 0; i < count; ++i) {
        const double in = (i / 2) * side / count, out = side - in;
        lines.push_back(i % 2 ? Line(corner + QPointF(in, out), corner + QPointF(out, in))
                              : Line(corner + QPointF(in, in), corner + QPointF(out, out)));
    }
    return lines;
}

void Append(std::vector<Primitive>& to, const std::vector<Primitive>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A further line of a cell, red by its block (the insert's colour) or blue of its own.
struct CellLine {
    QPointF from, to;
    QColor color = Qt::red;
};

// A drawing of a block of one red line from (0, 0) to `end` (and the lines of `more` after it),
// inserted as an array of `columns` x `rows` cells a unit apart, between two blue lines across it:
// the first under the array (when `under`), the second over it. Its extents are drawn into
// `target` (the picture's pixels), the view's edge beyond the picture where it is zoomed in.
struct LineArray {
    QPointF end;
    int columns, rows;
    QRectF target;
    bool under = true;
    std::vector<CellLine> more = {};

    QRectF Extents() const
    {
        double left = std::min(0.0, end.x()), bottom = std::min(0.0, end.y());
        double right = std::max(0.0, end.x()), top = std::max(0.0, end.y());
        for (const CellLine& l : more)
            for (const QPointF p : {l.from, l.to}) {
                left = std::min(left, p.x()), right = std::max(right, p.x());
                bottom = std::min(bottom, p.y()), top = std::max(top, p.y());
            }
        return QRectF(QPointF(left, bottom), QPointF(columns - 1 + right, rows - 1 + top));
    }
    QPointF BlueFrom(bool over) const
    {
        const QRectF e = Extents();
        return over ? QPointF(e.left(), e.bottom()) : QPointF(e.left(), e.top() + e.height() / 3);
    }
    QPointF BlueTo(bool over) const
    {
        const QRectF e = Extents();
        return over ? QPointF(e.right(), e.top()) : QPointF(e.right(), e.top() + e.height() * 2 / 3);
    }

    std::string Blocks() const
    {
        dxftest::Dxf dxf;
        std::string lines = dxftest::Line("0", 0, 0, end.x(), end.y(), dxftest::P(62, "0"));
        for (const CellLine& l : more)
            lines += dxftest::Line("0", l.from.x(), l.from.y(), l.to.x(), l.to.y(), dxftest::P(62, l.color == Qt::blue ? "5" : "0"));
        dxf.AddBlock("CELL", lines);
        return dxf.blocks;
    }
    std::string Entities() const
    {
        const auto blue = [&](bool over) {
            return dxftest::Line("0", BlueFrom(over).x(), BlueFrom(over).y(), BlueTo(over).x(), BlueTo(over).y(), dxftest::P(62, "5"));
        };
        return (under ? blue(false) : "") + dxftest::P(0, "INSERT") + dxftest::P(8, "0") + dxftest::P(62, "1") + dxftest::P(2, "CELL") +
               dxftest::P(10, "0") + dxftest::P(20, "0") + dxftest::P(70, std::to_string(columns)) +
               dxftest::P(71, std::to_string(rows)) + dxftest::P(44, "1") + dxftest::P(45, "1") + blue(true);
    }

    // Where the drawing's point lands: its extents fitted into the target, y up, as a drawing is drawn.
    QPointF Pixel(QPointF p) const
    {
        const QRectF e = Extents();
        const double s = std::min(target.width() / e.width(), target.height() / e.height());
        const QPointF origin(target.left() + (target.width() - e.width() * s) / 2 - e.left() * s,
                             target.top() + (target.height() - e.height() * s) / 2 + e.bottom() * s);
        return origin + QPointF(p.x() * s, -p.y() * s);
    }

    // Every line of the drawing in the order it is drawn, where it lands.
    std::vector<Primitive> Lines() const
    {
        const auto line = [&](QPointF a, QPointF b, QColor color) { return Line(Pixel(a), Pixel(b), color); };
        std::vector<Primitive> lines;
        if (under)
            lines.push_back(line(BlueFrom(false), BlueTo(false), Qt::blue));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const QPointF cell(column, row);
                lines.push_back(line(cell, cell + end, Qt::red));
                for (const CellLine& l : more)
                    lines.push_back(line(cell + l.from, cell + l.to, l.color));
            }
        lines.push_back(line(BlueFrom(true), BlueTo(true), Qt::blue));
        return lines;
    }

    // Magnified `zoom` times about the picture's point `at`; `underneath` keeps the line under it.
    LineArray Zoomed(double zoom, QPointF at, bool underneath = true) const
    {
        LineArray z = *this;
        z.under = underneath;
        z.target = QRectF(at + (target.topLeft() - at) * zoom, target.size() * zoom);
        return z;
    }
};

// Each line drawn by a plain painter, `scale` times larger.
void PaintPlainly(QPainter& painter, const std::vector<Primitive>& lines, double scale)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Primitive& p : lines) {
        QPen pen(p.color, 0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawLine(p.points[0] * scale, p.points[1] * scale);
    }
}

QImage White(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// How much ink a pixel holds over white, 0 to 255.
int Ink(QRgb c) { return 255 - std::min({qRed(c), qGreen(c), qBlue(c)}); }

// Whether a pixel within one of (x, y) is clearly red (or clearly blue).
bool ColourNear(const QImage& image, int x, int y, bool red)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy)) {
                const QRgb c = image.pixel(x + dx, y + dy);
                if ((red ? qRed(c) - qBlue(c) : qBlue(c) - qRed(c)) > 128)
                    return true;
            }
    return false;
}

// Compares the pixels of two pictures of the same lines, but for the shading of antialiased
// edges, which may move by a pixel: where the plain one is inked through, the merged one is inked;
// where the merged one is inked through, the plain one is inked; and where both are inked through,
// the same colour stands out (red above blue, or blue above red), here or beside.
void ExpectSamePixels(const QImage& plain, const QImage& merged)
{
    int lost = 0, added = 0, recoloured = 0, inked = 0;
    QPoint first(-1, -1);
    const auto note = [&](int& count, int x, int y) {
        if (count++ == 0 && first.x() < 0)
            first = QPoint(x, y);
    };
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb p = plain.pixel(x, y), m = merged.pixel(x, y);
            inked += Ink(p) >= 128;
            if (Ink(p) >= 160 && Ink(m) < 64 && !testsupport::InkedNear(merged, QPoint(x, y), 1, 96))
                note(lost, x, y);
            if (Ink(m) >= 160 && Ink(p) < 64 && !testsupport::InkedNear(plain, QPoint(x, y), 1, 96))
                note(added, x, y);
            if (Ink(p) >= 160 && Ink(m) >= 160 && std::abs(qRed(p) - qBlue(p)) > 200 &&
                (qRed(p) > qBlue(p)) != (qRed(m) > qBlue(m)) && !ColourNear(merged, x, y, qRed(p) > qBlue(p)))
                note(recoloured, x, y);
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(lost, 0) << "first at " << first.x() << ", " << first.y();
    EXPECT_EQ(added, 0) << "first at " << first.x() << ", " << first.y();
    EXPECT_EQ(recoloured, 0) << "first at " << first.x() << ", " << first.y();
}

struct Case {
    const char* what;
    std::function<std::vector<Primitive>()> lines;
    // When given, the drawing the library draws where the lines are handed over plainly.
    std::optional<LineArray> drawing = std::nullopt;
};

Case ArrayCase(const char* what, const LineArray& array) { return {what, [array] { return array.Lines(); }, array}; }

// Paints what the case hands the library, `shrink` times smaller: its lines, or its drawing.
void PaintMerged(QPainter& painter, const Case& c, const std::vector<Primitive>& lines, double shrink)
{
    if (!c.drawing) {
        cadimage::PaintPrimitives(painter, lines, QTransform());
        return;
    }
    const auto drawing = dxftest::OpenDrawing(c.drawing->Entities(), c.drawing->Blocks());
    if (!drawing)
        return;
    const QRectF target = c.drawing->target;
    drawing->Draw(painter, QRectF(target.topLeft() / shrink, target.size() / shrink));
}

const LineArray kLongLineArray{{300, 180}, 120, 60, QRectF(20, 20, 160, 160)};
// Two long lines crossing: the second runs along the lines of the cells five columns back and
// three rows up, against the first one's steps.
const LineArray kLongCrossArray{{300, 180}, 120, 60, QRectF(20, 20, 160, 160), true, {{{0, 180}, {300, 0}}}};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"a hatch of lines 0.02 px apart", [] { return Hatch({20, 20}, 150, 0.02); }},
        {"a hatch of lines 0.3 px apart", [] { return Hatch({20, 20}, 150, 0.3); }},
        {"a hatch of lines 2.5 px apart, white between them", [] { return Hatch({20, 20}, 150, 2.5); }},
        {"a hatch with an island", [] { return Hatch({20, 20}, 150, 0.05, Qt::black, QRectF(70, 70, 40, 30)); }},
        {"lines nested along two diagonals", [] { return NestedDiagonals({20, 20}, 150, 4000); }},
        {"a red hatch, then a blue one over half of it", [] {
             std::vector<Primitive> lines = Hatch({20, 20}, 150, 0.05, Qt::red);
             Append(lines, Hatch({95, 20}, 75, 0.05, Qt::blue));
             return lines;
         }},
        {"a fan of lines from one point", [] {
             std::vector<Primitive> lines;
             for (int i = 0; i < 2000; ++i)
                 lines.push_back(Line({20, 170}, QPointF(20 + 150 * std::cos(i * 0.0007), 170 - 150 * std::sin(i * 0.0007))));
             return lines;
         }},
        {"red lines in every direction over one another, then blue ones over half of them", [] {
             std::vector<Primitive> lines;
             for (int i = 0; i < 3000; ++i) {
                 const double x = 20 + (i * 37 % 130), y = 20 + (i * 53 % 130), angle = i * 2.39996;
                 lines.push_back(Line({x, y}, {x + 30 * std::cos(angle), y + 30 * std::sin(angle)}, Qt::red));
             }
             for (int i = 0; i < 1500; ++i) {
                 const double x = 95 + (i * 41 % 60), y = 20 + (i * 59 % 130), angle = i * 2.39996;
                 lines.push_back(Line({x, y}, {x + 20 * std::cos(angle), y + 20 * std::sin(angle)}, Qt::blue));
             }
             return lines;
         }},
        {"long lines along one another at a slant, each shifted along the last, as array cells are", [] {
             std::vector<Primitive> lines;
             for (int i = 0; i < 60; ++i)
                 lines.push_back(Line(QPointF(5 + i * 0.5, 30 + i * 0.3), QPointF(150 + i * 0.5, 117 + i * 0.3)));
             return lines;
         }},
        {"dashes along one line, over and over", [] {
             std::vector<Primitive> lines;
             for (int repeat = 0; repeat < 50; ++repeat)
                 for (int i = 0; i < 15; ++i)
                     lines.push_back(Line(QPointF(20 + 10 * i, 20 + 10 * i + repeat * 0.001), QPointF(25 + 10 * i, 25 + 10 * i)));
             return lines;
         }},
        // Five columns and three rows on, a cell's line lies along the first one's: fitted they lie
        // a few tenths of a pixel apart, zoomed in ten times under a pixel, sixty times pixels apart.
        ArrayCase("an array of a long line between two lines, fitted", kLongLineArray),
        ArrayCase("an array of a long line, ten times the fit", kLongLineArray.Zoomed(10, {77, 122})),
        // The line runs back against the steps along it: a run of cells starts at its last one's start.
        ArrayCase("an array of a long line running back, fitted", {{-300, -180}, 120, 60, QRectF(20, 20, 160, 160)}),
        // Its lines pixels apart, each as many cells' lines over one another are inked through a
        // pixel beside them, somewhat further than the plain painter's shading reaches: over a
        // line under them they would take a pixel of its colour.
        ArrayCase("an array of a long line, sixty times the fit", kLongLineArray.Zoomed(60, {100, 100}, false)),
        // Each line of the block in chains of its own, along its own steps.
        ArrayCase("an array of two long lines crossing, fitted", kLongCrossArray),
        ArrayCase("an array of two long lines crossing, four times the fit", kLongCrossArray.Zoomed(4, {100, 100})),
        // Each cell's red line lies over the blue one of the cell before: drawn line after line
        // rather than cell by cell, the rows would turn blue.
        ArrayCase("an array of a red line and a blue one along the next cell's",
                  {{3, 0}, 40, 20, QRectF(20, 20, 160, 160), true, {{{1, 0}, {4, 0}, Qt::blue}}}),
    };
    return cases;
}

} // namespace

TEST(LineMerge, LinesOnTheSamePixelsPaintAsAPlainPainterPaintsThem)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::vector<Primitive> lines = c.lines();
        QImage plain = White(200, 200), merged = White(200, 200);
        {
            QPainter painter(&plain);
            PaintPlainly(painter, lines, 1);
        }
        {
            QPainter painter(&merged);
            PaintMerged(painter, c, lines, 1);
        }
        ExpectSamePixels(plain, merged);
    }
}

TEST(LineMerge, ARecordedPictureReplayedLargerKeepsThePixels)
{
    // Recorded, then replayed sixteen times larger: lines that lie a fraction of a pixel apart on
    // the screen may lie pixels apart on paper, and each shows.
    constexpr double kLarger = 16;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        std::vector<Primitive> lines = c.lines();
        // A tenth of the size, so that the printed picture stays small.
        for (Primitive& p : lines)
            for (QPointF& q : p.points)
                q /= 10;
        QPicture picture;
        {
            QPainter painter(&picture);
            PaintMerged(painter, c, lines, 10);
        }
        const int size = static_cast<int>(200 / 10 * kLarger);
        QImage plain = White(size, size), merged = White(size, size);
        {
            QPainter painter(&plain);
            PaintPlainly(painter, lines, kLarger);
        }
        {
            QPainter painter(&merged);
            painter.scale(kLarger, kLarger);
            painter.drawPicture(0, 0, picture);
        }
        ExpectSamePixels(plain, merged);
    }
}

TEST(LineMerge, LinesOnTheSamePixelsCostThePixelsTheyCover)
{
    // A hatch of 100,000 lines 0.006 px apart over a square of 400 x 400 pixels, and 100,000 lines
    // nested along its diagonals: each is handed over as a few areas over what it covers (counted
    // by their boxes, a few times the square; their outlines in steps of some tens of pixels), not
    // line by line (56 M pixels, 200,000 points).
    const struct {
        const char* what;
        std::vector<Primitive> lines;
        long mostPoints;
        double mostPixels;
    } cases[] = {
        {"an exploded hatch", Hatch({100, 100}, 400, 400 * std::sqrt(2.0) / 100000), 20000, 4 * 410 * 410},
        {"nested diagonals", NestedDiagonals({100, 100}, 400, 100000), 200, 4 * 410 * 410},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.lines.size(), 99000u);
        CountingPaintDevice device(1600, 1000);
        {
            QPainter painter(&device);
            cadimage::PaintPrimitives(painter, c.lines, QTransform());
        }
        const PaintCounts& counts = device.Counts();
        EXPECT_LE(counts.points, c.mostPoints);
        EXPECT_LE(counts.pixels, c.mostPixels);
        EXPECT_GT(counts.pixels, 0);
    }
}
