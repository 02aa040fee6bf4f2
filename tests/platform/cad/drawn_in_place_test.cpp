// Where a drawing's entities land in a picture, checked against places worked out from the file's
// numbers alone: the view is made from a box measured by hand, and each entity's expected pixels
// from its own geometry, so a wrong box, a wrong turn or a wrong direction in the library shows as
// ink missing where it belongs or present where it does not.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/OpenDrawing.h"
#include "tests/support/PictureCompare.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace dxftest;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A view of a drawing whose extents are `box` (worked out by hand): the box fitted into the picture
// with a margin, then magnified `zoom` times about the drawing's point `at`, which comes to the
// picture's centre.
struct HandView {
    double scale;     // pixels a drawing unit
    QPointF origin;   // where the drawing's point (0, 0) lies, in pixels
    QRectF target;    // what the drawing's extents are scaled into

    HandView(const QRectF& box, double zoom, QPointF at)
    {
        scale = 0.9 * std::min(kWidth / box.width(), kHeight / box.height()) * zoom;
        origin = QPointF(kWidth / 2.0 - at.x() * scale, kHeight / 2.0 + at.y() * scale);
        target = QRectF(Pixel(QPointF(box.left(), box.bottom())), Pixel(QPointF(box.right(), box.top())));
    }
    QPointF Pixel(QPointF p) const { return origin + QPointF(p.x() * scale, -p.y() * scale); }
};

QImage Painted(const cadimage::Drawing& d, const HandView& view)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    d.Draw(painter, view.target);
    return picture;
}

bool Inside(const QImage& picture, QPointF p)
{
    return p.x() >= 1 && p.y() >= 1 && p.x() < picture.width() - 1 && p.y() < picture.height() - 1;
}

// Whether a pixel within one pixel of the one `at` lies in is inked.
bool Inked(const QImage& picture, QPointF at)
{
    const QPoint pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
    return testsupport::InkedNear(picture, pixel, 1, 160);
}

// Samples of a course through the picture, every pixel or so, where it lies inside the picture, and
// how many of them are inked.
struct Samples {
    int looked = 0;
    int inked = 0;
    void Look(const QImage& picture, QPointF p)
    {
        if (!Inside(picture, p))
            return;
        ++looked;
        inked += Inked(picture, p);
    }
};

// The segment a-b (drawing units).
Samples AlongSegment(const QImage& picture, const HandView& view, QPointF a, QPointF b)
{
    Samples s;
    const QPointF from = view.Pixel(a), to = view.Pixel(b);
    const int steps = static_cast<int>(std::hypot(to.x() - from.x(), to.y() - from.y())) + 1;
    for (int k = 0; k <= steps; ++k)
        s.Look(picture, from + (to - from) * (static_cast<double>(k) / steps));
    return s;
}

// The arc about `centre` of radius `r` from `from` degrees counter-clockwise to `to`.
Samples AlongArc(const QImage& picture, const HandView& view, QPointF centre, double r, double from, double to)
{
    Samples s;
    const double sweep = (to < from ? to + 360 : to) - from;
    const int steps = static_cast<int>(sweep * kPi / 180 * r * view.scale) + 1;
    for (int k = 0; k <= steps; ++k) {
        const double t = (from + sweep * k / steps) * kPi / 180;
        s.Look(picture, view.Pixel(centre + QPointF(r * std::cos(t), r * std::sin(t))));
    }
    return s;
}

std::string Arc(QPointF centre, double radius, double fromDegrees, double toDegrees)
{
    return P(0, "ARC") + P(8, "0") + P(10, Num(centre.x())) + P(20, Num(centre.y())) + P(30, "0") +
           P(40, Num(radius)) + P(50, Num(fromDegrees)) + P(51, Num(toDegrees));
}

std::string Insert(const std::string& block, QPointF at, double angleDegrees, double scaleX, double scaleY)
{
    return P(0, "INSERT") + P(8, "0") + P(2, block) + P(10, Num(at.x())) + P(20, Num(at.y())) + P(30, "0") +
           P(41, Num(scaleX)) + P(42, Num(scaleY)) + P(43, "1") + P(50, Num(angleDegrees));
}

// The box of the points, x to the right and y up: its top() the least y.
QRectF BoxAround(std::initializer_list<QPointF> points)
{
    const auto [left, right] = std::minmax_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [bottom, top] = std::minmax_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    return QRectF(QPointF(left->x(), bottom->y()), QPointF(right->x(), top->y()));
}

void ExpectBox(const QRectF& actual, const QRectF& expected)
{
    const double tolerance = 1e-9 * std::max(expected.width(), expected.height());
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

} // namespace

TEST(DrawnInPlace, AnArcIsMeasuredByItsBulgeAndInkedThereAtFitAndZoomedIn)
{
    // Half circles about (50, 20) of radius 30: each box reaches past the arc's two ends to where
    // the arc bulges furthest (`bulge`), the last across angle 0.
    const QPointF centre(50, 20);
    const double r = 30;
    const struct {
        double from, to;   // degrees, counter-clockwise
        QRectF box;
        QPointF bulge;
    } cases[] = {
        {0, 180, QRectF(QPointF(20, 20), QPointF(80, 50)), {50, 50}},
        {90, 270, QRectF(QPointF(20, -10), QPointF(50, 50)), {20, 20}},
        {180, 360, QRectF(QPointF(20, -10), QPointF(80, 20)), {50, -10}},
        {270, 90, QRectF(QPointF(50, -10), QPointF(80, 50)), {80, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const auto d = OpenDrawing(Arc(centre, r, c.from, c.to));
        ASSERT_TRUE(d);
        ExpectBox(d->Extents(), c.box);
        for (const double zoom : {1.0, 30.0}) {
            SCOPED_TRACE(zoom);
            const HandView view(c.box, zoom, zoom == 1 ? c.box.center() : c.bulge);
            const QImage picture = Painted(*d, view);
            const Samples s = AlongArc(picture, view, centre, r, c.from, c.to);
            EXPECT_GT(s.looked, 100);
            EXPECT_EQ(s.inked, s.looked);
            EXPECT_TRUE(Inked(picture, view.Pixel(c.bulge)));
        }
    }
}

TEST(DrawnInPlace, ATurnedOrMirroredBlockIsMeasuredAndDrawnAlongItsWholeLine)
{
    // The block's one line, from (10, 5) to (50, 25) about its base point (0, 0), slanted so that
    // both its width and its height turn into the placed box. The drawing's box is that of the
    // block's box placed: at a right angle the line's own, at 30 degrees the box of the turned
    // rectangle the line is the diagonal of.
    const QPointF ends[] = {{10, 5}, {50, 25}};
    Dxf blocks;
    blocks.AddBlock("ARM", Line("0", ends[0].x(), ends[0].y(), ends[1].x(), ends[1].y()));
    const QPointF at(100, 200);
    const struct {
        double angle, scaleX, scaleY;
    } cases[] = {
        {30, 1, 1}, {90, 1, 1}, {180, 1, 1}, {270, 1, 1}, {90, 2, 2}, {90, -1, 1}, {30, 1, -1}, {270, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.angle) + " degrees, scaled " + std::to_string(c.scaleX) + " x " +
                     std::to_string(c.scaleY));
        // A point of the block scaled, turned about the base point and moved to the insertion point.
        const double t = c.angle * kPi / 180;
        const auto place = [&](double x, double y) {
            x *= c.scaleX;
            y *= c.scaleY;
            return at + QPointF(x * std::cos(t) - y * std::sin(t), x * std::sin(t) + y * std::cos(t));
        };
        const QPointF placed[] = {place(ends[0].x(), ends[0].y()), place(ends[1].x(), ends[1].y())};
        const QPointF corners[] = {placed[0], placed[1], place(ends[0].x(), ends[1].y()),
                                   place(ends[1].x(), ends[0].y())};
        const QRectF box = BoxAround({corners[0], corners[1], corners[2], corners[3]});
        const auto d = OpenDrawing(Insert("ARM", at, c.angle, c.scaleX, c.scaleY), blocks.blocks);
        ASSERT_TRUE(d);
        ExpectBox(d->Extents(), box);
        for (const double zoom : {1.0, 30.0}) {
            SCOPED_TRACE(zoom);
            const HandView view(box, zoom, zoom == 1 ? box.center() : placed[0] + (placed[1] - placed[0]) / 3);
            const Samples s = AlongSegment(Painted(*d, view), view, placed[0], placed[1]);
            EXPECT_GT(s.looked, 80);
            EXPECT_EQ(s.inked, s.looked);
        }
    }
}

namespace {

// A pattern hatch over the square (0, 0) - (100, 100), its pattern `scale` times the usual and
// turned by `angle` degrees.
std::string PatternSquare(double scale, double angle)
{
    std::string s = P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(2, "ANSI31") +
                    P(70, "0") + P(71, "0") + P(91, "1") + P(92, "1") + P(93, "4");
    const QPointF corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i) {
        const QPointF from = corners[i], to = corners[(i + 1) % 4];
        s += P(72, "1") + P(10, Num(from.x())) + P(20, Num(from.y())) + P(11, Num(to.x())) + P(21, Num(to.y()));
    }
    return s + P(97, "0") + P(75, "0") + P(76, "1") + P(52, Num(angle)) + P(41, Num(scale)) + P(77, "0") +
           P(78, "1") + P(53, "45") + P(43, "0") + P(44, "0") + P(45, "-2.245") + P(46, "2.245") + P(79, "0") +
           P(98, "0");
}

} // namespace

TEST(DrawnInPlace, PatternHatchLinesRunAtFortyFiveDegreesTurnedByTheHatchAngle)
{
    // The pattern's lines run at 45 degrees plus the hatch's angle, counter-clockwise as drawing
    // angles go (rising to the right on the screen at angle 0), 3.175 units times its scale apart,
    // one through the drawing's origin. At scale 4 they lie about 45 pixels apart.
    const double scale = 4, spacing = 3.175 * scale;
    const QRectF square(0, 0, 100, 100);
    for (const double angle : {0.0, 30.0}) {
        SCOPED_TRACE(angle);
        const auto d = OpenDrawing(PatternSquare(scale, angle));
        ASSERT_TRUE(d);
        const HandView view(square, 1, square.center());
        const QImage picture = Painted(*d, view);
        const double t = (45 + angle) * kPi / 180;
        const QPointF along(std::cos(t), std::sin(t)), across(-along.y(), along.x());
        // Lines k spacings across from the origin (on a line) and k + 1/2 (between two), sampled
        // where they cross the square a unit inside its edges.
        Samples on, between;
        for (int k = -10; k <= 10; ++k)
            for (const double offset : {0.0, 0.5}) {
                Samples& s = offset == 0 ? on : between;
                const QPointF foot = across * ((k + offset) * spacing);
                for (double u = -150; u <= 150; u += 1) {
                    const QPointF p = foot + along * u;
                    if (!square.adjusted(1, 1, -1, -1).contains(p))
                        continue;
                    s.Look(picture, view.Pixel(p));
                }
            }
        EXPECT_GT(on.looked, 300);
        EXPECT_EQ(on.inked, on.looked);
        EXPECT_GT(between.looked, 300);
        EXPECT_EQ(between.inked, 0);
    }
}

TEST(DrawnInPlace, SmallCirclesInASymbolOfLargerLinesInkTheirPixelsAtFit)
{
    // A symbol of a 100 x 100 frame (and, in the larger one, 300 short lines along its bottom edge,
    // so that the block is searched through a tree), then 50 red circles a tenth of a unit across,
    // about a quarter of a pixel at fit, each on a point of a grid inside the frame.
    std::string frame = Line("0", 0, 0, 100, 0) + Line("0", 100, 0, 100, 100) + Line("0", 100, 100, 0, 100) +
                        Line("0", 0, 100, 0, 0);
    std::string shortLines;
    for (int i = 0; i < 300; ++i)
        shortLines += Line("0", i / 3.0, 1, i / 3.0, 3);
    std::string circles;
    std::vector<QPointF> centres;
    for (int i = 0; i < 50; ++i) {
        centres.emplace_back(10 + 9 * (i % 10), 15 + 17 * (i / 10));
        circles += P(0, "CIRCLE") + P(8, "0") + P(62, "1") + P(10, Num(centres.back().x())) +
                   P(20, Num(centres.back().y())) + P(30, "0") + P(40, "0.05");
    }
    const QPointF at(1000, 500);
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "a block of 354 entities" : "a block of 54 entities");
        Dxf blocks;
        blocks.AddBlock("SYMBOL", frame + (large ? shortLines : "") + circles);
        const auto d = OpenDrawing(Insert("SYMBOL", at, 0, 1, 1), blocks.blocks);
        ASSERT_TRUE(d);
        const QRectF box(at, QSizeF(100, 100));
        ExpectBox(d->Extents(), box);
        const HandView view(box, 1, box.center());
        ASSERT_LT(0.1 * view.scale, 0.5);
        const QImage picture = Painted(*d, view);
        int red = 0;
        for (const QPointF& c : centres) {
            const QPointF p = view.Pixel(at + c);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const QRgb pixel = picture.pixel(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
                    found = qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 100;
                }
            red += found;
        }
        EXPECT_EQ(red, 50);
    }
}

TEST(DrawnInPlace, ArrayCellsUnderAPixelApartEachInkThePixelTheirMiddleLiesOn)
{
    // A block of one short slanted line, a fifth of a pixel or less when fitted, inserted as an
    // array of n x n cells one unit apart, plain or turned; fitted, the cells lie under a pixel
    // apart, each a dot on the pixel its line's middle lies on. The middles are worked out here.
    const QPointF ends[] = {{0, 0}, {0.2, 0.1}};
    Dxf blocks;
    blocks.AddBlock("SPECK", Line("0", ends[0].x(), ends[0].y(), ends[1].x(), ends[1].y()));
    const QPointF at(10, 20);
    const struct {
        int cells;        // to a side
        double angle;     // of the array, in degrees
    } cases[] = {{290, 0}, {450, 0}, {620, 0}, {300, 30}, {450, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cells) + " x " + std::to_string(c.cells) + " cells turned by " +
                     std::to_string(c.angle) + " degrees");
        const double t = c.angle * kPi / 180;
        const auto place = [&](double x, double y) {
            return at + QPointF(x * std::cos(t) - y * std::sin(t), x * std::sin(t) + y * std::cos(t));
        };
        const double last = c.cells - 1;
        const QRectF box = BoxAround({place(0, 0), place(last + ends[1].x(), 0), place(0, last + ends[1].y()),
                                      place(last + ends[1].x(), last + ends[1].y())});
        const auto d = OpenDrawing(P(0, "INSERT") + P(8, "0") + P(2, "SPECK") + P(10, Num(at.x())) + P(20, Num(at.y())) +
                                       P(30, "0") + P(50, Num(c.angle)) + P(70, std::to_string(c.cells)) +
                                       P(71, std::to_string(c.cells)) + P(44, "1") + P(45, "1"),
                                   blocks.blocks);
        ASSERT_TRUE(d);
        const HandView view(box, 1, box.center());
        ASSERT_LT(view.scale, 1);
        const QImage picture = Painted(*d, view);
        int looked = 0, blank = 0;
        for (int row = 0; row < c.cells; ++row)
            for (int column = 0; column < c.cells; ++column) {
                const QPointF middle = view.Pixel(place(column + ends[1].x() / 2, row + ends[1].y() / 2));
                // A middle on a pixel's edge may fall either side of it.
                const double fx = middle.x() - std::floor(middle.x()), fy = middle.y() - std::floor(middle.y());
                if (!Inside(picture, middle) || std::min({fx, fy, 1 - fx, 1 - fy}) < 1e-3)
                    continue;
                ++looked;
                blank += picture.pixel(static_cast<int>(middle.x()), static_cast<int>(middle.y())) == qRgb(255, 255, 255);
            }
        EXPECT_GT(looked, c.cells * c.cells * 9 / 10);
        EXPECT_EQ(blank, 0);
    }
}

namespace {

// Pixels that are not white in the square of `reach` pixels on each side of where the point `at`
// of a recorded picture lands when the picture is replayed `times` larger, as a printer replays it.
int InkedAround(const QPicture& picture, QPointF at, int times, int reach)
{
    QImage page(2 * reach + 1, 2 * reach + 1, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.translate(QPointF(reach, reach) - at * times);
        painter.scale(times, times);
        painter.drawPicture(0, 0, picture);
    }
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += page.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

} // namespace

TEST(PrintPath, SpecksFarUnderAPixelStaySpecksWhenTheRecordedPictureIsReplayedLarger)
{
    // Between two lines 100 units apart, specks a hundredth of a unit across (short lines and small
    // circles) every 100 units, recorded at a pixel a unit as a picture for print is: each is far
    // under a pixel, and replayed larger it stays as small as it is, give or take the pixel it
    // is rounded up to.
    std::string drawing = Line("0", 0, -50, 900, -50) + Line("0", 0, 50, 900, 50);
    for (int i = 1; i < 9; ++i) {
        const double x = i * 100.0;
        drawing += i % 2 ? Line("0", x, 0, x + 0.01, 0.01)
                         : P(0, "CIRCLE") + P(8, "0") + P(10, Num(x)) + P(20, "0") + P(30, "0") + P(40, "0.005");
    }
    const auto d = OpenDrawing(drawing);
    ASSERT_TRUE(d);
    const QSize size(900, 100);
    QPicture picture;
    {
        QPainter painter(&picture);
        d->Draw(painter, QRectF(QPointF(0, 0), size));
    }
    // The drawing's point (x, y) lies at (x, 50 - y) in the picture, its specks at (100 i, 50).
    for (const int times : {8, 64}) {
        SCOPED_TRACE(times);
        for (int i = 1; i < 9; ++i) {
            SCOPED_TRACE(i);
            const int inked = InkedAround(picture, QPointF(i * 100, 50), times, 2 * times);
            // Eight times larger a speck is at most a couple of the page's pixels; so much larger
            // that a sixteenth of a pixel is several, it shows.
            if (times == 8)
                EXPECT_LE(inked, 4);
            else
                EXPECT_GE(inked, 1);
        }
    }
}
