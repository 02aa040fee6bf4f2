// A drawing is painted in its file's order: a later entity lies above an earlier one, whatever the
// painter leaves out to save work. Each drawing is painted to pixels and compared with the same
// drawing with its covering areas drawn first, which must give the same picture. A picture
// recorded for printing and replayed larger shows circles as circles.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/OpenDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace dxftest;

namespace {

QImage Painted(const cadimage::Drawing& d, const QRectF& target, QSize size = QSize(400, 400))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    d.Draw(painter, target);
    return image;
}

std::string Polyline(const std::vector<QPointF>& pts, int color, bool closed = true)
{
    std::string s = P(0, "LWPOLYLINE") + P(8, "0") + P(62, std::to_string(color)) +
                    P(90, std::to_string(pts.size())) + P(70, closed ? "1" : "0");
    for (const QPointF& p : pts)
        s += P(10, Num(p.x())) + P(20, Num(p.y()));
    return s;
}

std::string Solid(double x0, double y0, double x1, double y1, int color)
{
    return P(0, "SOLID") + P(8, "0") + P(62, std::to_string(color)) + P(10, Num(x0)) + P(20, Num(y0)) +
           P(11, Num(x1)) + P(21, Num(y0)) + P(12, Num(x0)) + P(22, Num(y1)) + P(13, Num(x1)) + P(23, Num(y1));
}

std::string Hatch(double x0, double y0, double x1, double y1, int color, bool solid, double scale = 1)
{
    std::string s = P(0, "HATCH") + P(8, "0") + P(62, std::to_string(color)) + P(10, "0") + P(20, "0") +
                    P(30, "0") + P(2, solid ? "SOLID" : "ANSI31") + P(70, solid ? "1" : "0") + P(71, "0") +
                    P(91, "1") + P(92, "1") + P(93, "4");
    const QPointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF from = corners[i], to = corners[(i + 1) % 4];
        s += P(72, "1") + P(10, Num(from.x())) + P(20, Num(from.y())) + P(11, Num(to.x())) + P(21, Num(to.y()));
    }
    return s + P(97, "0") + P(75, "0") + P(76, "1") + P(52, "0") + P(41, Num(scale)) + P(77, "0") + P(78, "1") +
           P(53, "45") + P(43, "0") + P(44, "0") + P(45, "-2.245") + P(46, "2.245") + P(79, "0") + P(98, "0");
}

int Differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(DrawOrder, ALaterEntityLiesAboveAnEarlierOneAsIfTheCoversCameFirst)
{
    // Lines run through the middle of pixels (a drawing unit is four pixels here).
    const std::vector<QPointF> square{{10.125, 10}, {90, 10}, {90, 90}, {10.125, 90}};
    const std::string outline = Polyline(square, 5);             // blue
    const std::string solid = Solid(0, 40, 100, 60, 1);           // red, across the outline
    const std::string line = Line("0", 0, 50.125, 100, 50.125, P(62, "5"));
    const std::string solidHatch = Hatch(20, 0, 80, 100, 1, true);
    // A red line under a pixel, then a blue square over it.
    const std::string redDot = Line("0", 50, 50, 50.05, 50.05, P(62, "1"));
    const std::string blueSquare = Solid(45, 45, 55, 55, 5);
    const std::string hatchA = Hatch(0, 0, 60, 60, 3, false, 0.5);
    const std::string hatchB = Hatch(40, 40, 100, 100, 3, false, 0.5);
    const struct {
        const char* what;
        std::string drawing;     // as the file gives it
        std::string coversFirst; // the same picture, its covering areas drawn first
        QPoint blueOverRed;      // a pixel (give or take one) where the later blue entity shows over red
    } cases[] = {
        {"outline, solid, outline", outline + solid + outline, solid + outline + outline, {40, 200}},
        {"line, hatch, line", line + solidHatch + line, solidHatch + line + line, {200, 200}},
        {"a red dot under a later blue shape", Line("0", 0, 0, 100, 100, P(62, "7")) + redDot + blueSquare,
         Line("0", 0, 0, 100, 100, P(62, "7")) + blueSquare, {200, 200}},
        {"two overlapping hatches of one pattern", hatchA + hatchB, hatchB + hatchA, {-1, -1}},
    };
    const QRectF target(0, 0, 400, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto drawn = OpenDrawing(c.drawing);
        const auto reference = OpenDrawing(c.coversFirst);
        ASSERT_TRUE(drawn && reference);
        const QImage picture = Painted(*drawn, target);
        EXPECT_EQ(Differing(picture, Painted(*reference, target)), 0);
        if (c.blueOverRed.x() >= 0) {
            int blueOverRed = -255;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const QRgb pixel = picture.pixel(c.blueOverRed + QPoint(dx, dy));
                    blueOverRed = std::max(blueOverRed, qBlue(pixel) - qRed(pixel));
                }
            EXPECT_GT(blueOverRed, 64);
        }
        // Zoomed in four times about the middle, the same holds.
        const QRectF zoomed(-600, -600, 1600, 1600);
        EXPECT_EQ(Differing(Painted(*drawn, zoomed), Painted(*reference, zoomed)), 0);
    }
}

TEST(DrawOrder, TwoHatchesOfOnePatternBothShowTheirLines)
{
    // Where only the second hatch lies, its pattern lines are drawn.
    const auto d = OpenDrawing(Hatch(0, 0, 60, 60, 3, false, 0.5) + Hatch(40, 40, 100, 100, 3, false, 0.5));
    ASSERT_TRUE(d);
    const QImage picture = Painted(*d, QRectF(0, 0, 400, 400));
    int green = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 280; x < 400; ++x)
            green += qGreen(picture.pixel(x, y)) > 100 && qRed(picture.pixel(x, y)) < 100;
    EXPECT_GT(green, 100);
}

TEST(PrintPath, ARecordedPictureReplayedLargerShowsCirclesAsRings)
{
    // Bolt holes of a pixel and less at the size the picture is recorded at.
    std::string holes;
    for (int i = 0; i < 10; ++i)
        holes += P(0, "CIRCLE") + P(8, "0") + P(10, Num(i * 100.0)) + P(20, "0") + P(40, "0.4");
    holes += Line("0", 0, -50, 900, 50);
    const auto d = OpenDrawing(holes);
    ASSERT_TRUE(d);
    QPicture picture;
    {
        QPainter painter(&picture);
        d->Draw(painter, QRectF(0, 0, 900, 100));
    }
    // Replayed eight times larger, as a printer does.
    QImage page(7200, 800, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(8, 8);
        painter.drawPicture(0, 0, picture);
    }
    // Each hole: dark on its ring, white in its middle.
    const QRectF e = d->Extents();
    const double s = std::min(900 / e.width(), 100 / e.height());
    const auto onPage = [&](QPointF p) {
        return QPointF((900 - e.width() * s) / 2 + (p.x() - e.left()) * s, (100 - e.height() * s) / 2 + (e.bottom() - p.y()) * s) * 8;
    };
    for (int i = 1; i < 9; ++i) {
        SCOPED_TRACE(i);
        const QPointF centre = onPage(QPointF(i * 100.0, 0));
        const double scale = 8 * s;
        EXPECT_GT(qGray(page.pixel(centre.toPoint())), 200);
        // Round the ring, within a pixel of it, the page is dark.
        int dark = 0;
        for (int a = 0; a < 16; ++a) {
            const QPointF direction(std::cos(a * 0.3927), std::sin(a * 0.3927));
            int darkest = 255;
            for (double off = -1; off <= 1; off += 0.5)
                darkest = std::min(darkest, qGray(page.pixel((centre + direction * (0.4 * scale + off)).toPoint())));
            dark += darkest < 200;
        }
        EXPECT_GE(dark, 14);
    }
}
