// Lines and polylines drawn by hand into a coverage of their own shade the pixels the raster
// engine's cosmetic antialiased pen shades, by as much, wherever they lie on the device, over one
// another or not.
#include "platform/cad/DxfHairlines.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Lines of every slope and length, many over one another in the middle, some past the edges.
std::vector<QLineF> MixedLines(int count, QSize size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<QLineF> lines;
    for (int i = 0; i < count; ++i) {
        const double x = (unit(random) * 1.2 - 0.1) * size.width(), y = (unit(random) * 1.2 - 0.1) * size.height();
        const double length = i % 10 == 0 ? unit(random) * 0.9 : unit(random) * size.width() / 3;
        const double angle = i % 7 == 0 ? (i / 7 % 4) * M_PI / 4 : unit(random) * 2 * M_PI;
        lines.emplace_back(x, y, x + length * std::cos(angle), y + length * std::sin(angle));
    }
    lines.emplace_back(10.25, 10.75, 10.25, 10.75);   // no length: the pen's point
    lines.emplace_back(-50, 3.5, size.width() + 50.0, 3.5);
    lines.emplace_back(5.5, -40, 5.5, size.height() + 40.0);
    return lines;
}

struct Difference {
    int largest = 0;      // of a channel, 0 to 255
    long shadedByOne = 0; // pixels one picture shades and the other leaves as the paper
    long shaded = 0;      // pixels the first picture shades
};

Difference Compare(const QImage& a, const QImage& b, QColor paper)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, most);
            const bool first = (p & 0xFFFFFF) != (paper.rgb() & 0xFFFFFF), second = (q & 0xFFFFFF) != (paper.rgb() & 0xFFFFFF);
            d.shaded += first;
            d.shadedByOne += first != second;
        }
    return d;
}

} // namespace

TEST(Hairlines, ShadeThePixelsTheRasterEnginesCosmeticPenShades)
{
    const QSize size(240, 160);
    const struct {
        const char* what;
        QImage::Format format;
        QColor paper, ink;
        QPoint offset;   // of the painter's coordinates from the device's pixels
        QRect clip;      // none when null
    } cases[] = {
        {"black on white", QImage::Format_RGB32, Qt::white, Qt::black, {}, {}},
        {"red on a premultiplied grey", QImage::Format_ARGB32_Premultiplied, QColor(200, 210, 220), QColor(230, 20, 40), {}, {}},
        {"painter moved by whole pixels", QImage::Format_RGB32, Qt::white, QColor(0, 0, 160), {17, -9}, {}},
        {"within a clip", QImage::Format_RGB32, Qt::white, Qt::black, {}, QRect(30, 20, 120, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QLineF> lines = MixedLines(3000, size, 7);
        QImage byEngine(size, c.format), byHand(size, c.format);
        byEngine.fill(c.paper);
        byHand.fill(c.paper);
        const auto prepare = [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.translate(c.offset);
            if (!c.clip.isNull())
                painter.setClipRect(c.clip.translated(-c.offset));
        };
        {
            QPainter painter(&byEngine);
            prepare(painter);
            QPen pen(c.ink, 0);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        }
        {
            QPainter painter(&byHand);
            prepare(painter);
            cadimage::Hairlines().Draw(painter, lines.data(), lines.size(), c.ink.rgba(), c.offset, size);
        }
        // The same pixels are shaded. Where lines lie over one another the engine rounds its
        // blending into the picture at each of them, the coverage once: a few levels may part them.
        const Difference d = Compare(byEngine, byHand, c.paper);
        EXPECT_GT(d.shaded, size.width() * size.height() / 4);
        EXPECT_EQ(d.shadedByOne, 0);
        EXPECT_LE(d.largest, 3);
    }
}

namespace {

// Polylines whose joints show how the pen joins lines: a curve crossing itself at every slope, a
// zig-zag of sharp turns, a closed circle (its last point its first), a wave running off every edge
// of the picture and back, and short ones: one with a line under a sixty-fourth of a pixel, one
// starting right to left and ending upwards.
struct Polylines {
    std::vector<QPointF> points;
    std::vector<std::size_t> ends;

    void Add(std::vector<QPointF> run)
    {
        points.insert(points.end(), run.begin(), run.end());
        ends.push_back(points.size());
    }
    cadimage::Hairlines::Runs Runs() const { return {points.data(), ends.data(), ends.size()}; }
};

std::vector<QPointF> Curve(QSize size)
{
    std::vector<QPointF> run;
    for (int i = 0; i <= 900; ++i) {
        const double t = i * 2 * M_PI / 900;
        run.emplace_back(size.width() / 2.0 + 0.42 * size.width() * std::sin(3 * t),
                         size.height() / 2.0 + 0.42 * size.height() * std::sin(4 * t + 0.3));
    }
    return run;
}

std::vector<QPointF> Zigzag(QSize size)
{
    std::vector<QPointF> run;
    for (int i = 0; 3.3 + i * 1.7 < size.width() - 3; ++i)
        run.emplace_back(3.3 + i * 1.7, i % 2 == 0 ? 12.6 + (i % 5) * 0.3 : 41.2 - (i % 3) * 0.45);
    return run;
}

std::vector<QPointF> Circle(QPointF centre, double radius, int steps)
{
    std::vector<QPointF> run;
    for (int i = 0; i < steps; ++i)
        run.emplace_back(centre.x() + radius * std::cos(i * 2 * M_PI / steps), centre.y() + radius * std::sin(i * 2 * M_PI / steps));
    run.push_back(run.front());
    return run;
}

std::vector<QPointF> WavePastTheEdges(QSize size)
{
    std::vector<QPointF> run;
    for (double x = -30.25; x < size.width() + 30; x += 2.5)
        run.emplace_back(x, size.height() / 2.0 + 0.8 * size.height() * std::sin(x / 19));
    return run;
}

} // namespace

TEST(Hairlines, ShadeThePixelsTheRasterEnginesCosmeticPenShadesAlongPolylines)
{
    const QSize size(240, 160);
    Polylines curve, zigzag, circle, edges, shortRuns, together;
    curve.Add(Curve(size));
    zigzag.Add(Zigzag(size));
    circle.Add(Circle({70.3, 95.6}, 41.7, 120));
    edges.Add(WavePastTheEdges(size));
    edges.Add({{-5.5, 150.25}, {40.75, 130.5}, {60.2, 171.5}, {110.6, 140.3}});
    shortRuns.Add({{20.25, 130.5}, {31.75, 141.5}});
    shortRuns.Add({{50.5, 120.5}, {50.51, 120.505}, {62.25, 150.75}, {75.5, 121.25}, {75.505, 121.26}});
    shortRuns.Add({{180.5, 130.5}, {181.25, 130.75}, {180.5, 131.75}, {180.5, 130.5}});
    shortRuns.Add({{150.5, 150.25}, {120.25, 140.5}, {118.5, 110.75}});   // right to left, then up
    for (const Polylines* p : {&curve, &zigzag, &circle, &edges, &shortRuns}) {
        std::size_t from = 0;
        for (const std::size_t end : p->ends) {
            together.Add(std::vector<QPointF>(p->points.begin() + static_cast<long>(from), p->points.begin() + static_cast<long>(end)));
            from = end;
        }
    }
    const std::vector<QLineF> lines = MixedLines(400, size, 11);
    const struct {
        const char* what;
        const Polylines& runs;
        bool withLines;
    } cases[] = {
        {"a curve crossing itself", curve, false},
        {"a zig-zag", zigzag, false},
        {"a closed circle", circle, false},
        {"runs past the picture's edges", edges, false},
        {"short runs, lines under a pixel among them", shortRuns, false},
        {"all of them, with straight lines", together, true},
    };
    for (const auto& c : cases)
        for (const QPoint offset : {QPoint(0, 0), QPoint(17, -9)}) {
            SCOPED_TRACE(std::string(c.what) + (offset.isNull() ? "" : ", painter moved"));
            const QColor paper = Qt::white, ink(20, 40, 160);
            QImage byEngine(size, QImage::Format_RGB32), byHand(size, QImage::Format_RGB32);
            byEngine.fill(paper);
            byHand.fill(paper);
            // The points are the painter's: the device's pixels moved back by the offset.
            std::vector<QPointF> points = c.runs.points;
            for (QPointF& q : points)
                q -= offset;
            std::vector<QLineF> moved;
            if (c.withLines)
                for (const QLineF& l : lines)
                    moved.emplace_back(l.translated(-offset));
            {
                QPainter painter(&byEngine);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.translate(offset);
                QPen pen(ink, 0);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(pen);
                painter.drawLines(moved.data(), static_cast<int>(moved.size()));
                std::size_t from = 0;
                for (const std::size_t end : c.runs.ends) {
                    painter.drawPolyline(points.data() + from, static_cast<int>(end - from));
                    from = end;
                }
            }
            {
                QPainter painter(&byHand);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.translate(offset);
                const cadimage::Hairlines::Runs runs{points.data(), c.runs.ends.data(), c.runs.ends.size()};
                cadimage::Hairlines().Draw(painter, moved.data(), moved.size(), runs, ink.rgba(), offset, size);
            }
            const Difference d = Compare(byEngine, byHand, paper);
            EXPECT_GT(d.shaded, 20);
            EXPECT_EQ(d.shadedByOne, 0);
            EXPECT_LE(d.largest, 3);
        }
}

TEST(Hairlines, AreWorthDrawingByHandOnlyWhereTheyCoverTheirBoxOverAndOver)
{
    const QSize device(1600, 1000);
    // Many long lines over one square; as many short ones spread over the whole view; a few.
    std::vector<QLineF> crowded, sparse, few;
    for (int i = 0; i < 20000; ++i) {
        crowded.emplace_back(100 + i % 97, 100 + i % 89, 300 - i % 83, 300 - i % 79);
        sparse.emplace_back((i * 37) % 1600, (i * 53) % 1000, (i * 37) % 1600 + 2.0, (i * 53) % 1000 + 1.0);
    }
    for (int i = 0; i < 100; ++i)
        few.emplace_back(0, i, 1600, i);
    EXPECT_TRUE(cadimage::Hairlines::Worth(crowded.data(), crowded.size(), device));
    EXPECT_FALSE(cadimage::Hairlines::Worth(sparse.data(), sparse.size(), device));
    EXPECT_FALSE(cadimage::Hairlines::Worth(few.data(), few.size(), device));
    // Polylines count by their lines: a long zig-zag over one square, and one large circle.
    Polylines zigzags, circle;
    for (int i = 0; i < 20; ++i) {
        std::vector<QPointF> run;
        for (int j = 0; j < 300; ++j)
            run.emplace_back(100 + (j % 2) * 200 + i, 100 + j * 0.6);
        zigzags.Add(std::move(run));
    }
    circle.Add(Circle({800, 500}, 450, 1000));
    EXPECT_TRUE(cadimage::Hairlines::Worth(nullptr, 0, zigzags.Runs(), device));
    EXPECT_FALSE(cadimage::Hairlines::Worth(nullptr, 0, circle.Runs(), device));
    EXPECT_FALSE(cadimage::Hairlines::Worth(few.data(), few.size(), circle.Runs(), device));
}
