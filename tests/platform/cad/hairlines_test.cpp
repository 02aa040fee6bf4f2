// Lines drawn by hand into a coverage of their own shade the pixels the raster engine's cosmetic
// antialiased pen shades, by as much, wherever they lie on the device, over one another or not.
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
}
