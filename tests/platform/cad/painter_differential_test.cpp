// The painter saves work (dots wait and merge, identical shapes are painted once, pens and brushes
// are set only when they change, shapes under a pixel become dots), yet must paint what a plain
// painter would: random sequences of lines, areas and dots of several colours, painted by it and by
// QPainter call by call, give the same picture, but for the antialiased edges of shapes painted
// more than once (the painter paints only the last of identical shapes).
#include "platform/cad/DxfPainter.h"
#include "platform/cad/DxfViewBox.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using cadimage::Primitive;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;

// A repeatable sequence of numbers.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}
    double Uniform(double low, double high)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    int Below(int n) { return static_cast<int>(Uniform(0, n)); }

private:
    std::uint64_t state_;
};

struct Shape {
    enum class Kind { Line, Area, Dot } kind = Kind::Line;
    std::vector<QPointF> points;   // a dot's place is its first point
    QColor color;
    bool asPrimitive = false;      // handed over as a primitive rather than by its points
    bool flushAfter = false;       // the painter paints what waits once it is handed over
};

const QColor kColours[] = {Qt::red, Qt::blue, QColor(0, 160, 0), Qt::black, QColor(200, 120, 0)};

// Somewhere in the picture, often on one of a few spots, so that shapes meet.
QPointF Somewhere(Random& random)
{
    static const QPointF spots[] = {{20.5, 20.5}, {60.25, 45.75}, {90.1, 30.9}, {40.6, 70.3}};
    if (random.Below(3) == 0)
        return QPointF(random.Uniform(4, kWidth - 4), random.Uniform(4, kHeight - 4));
    return spots[random.Below(4)] + QPointF(random.Uniform(-1.5, 1.5), random.Uniform(-1.5, 1.5));
}

// Points about `at` within a box of `size` pixels, within the picture. The painter takes a line's points closer than
// an eighth of a pixel to the one before as one: the points of a shape a pixel or more across
// keep further apart.
std::vector<QPointF> Around(Random& random, QPointF at, double size, int count)
{
    std::vector<QPointF> points;
    while (static_cast<int>(points.size()) < count) {
        // Within the picture: the painter cuts what reaches past it, which a plain painter does not.
        const QPointF p(std::min(at.x() + random.Uniform(0, size), kWidth - 1.0),
                        std::min(at.y() + random.Uniform(0, size), kHeight - 1.0));
        const bool near = !points.empty() && std::fabs(p.x() - points.back().x()) < 0.25 &&
                          std::fabs(p.y() - points.back().y()) < 0.25;
        if (size < 1 || !near)
            points.push_back(p);
    }
    return points;
}

QPointF Middle(const std::vector<QPointF>& points)
{
    QPointF sum;
    for (const QPointF& p : points)
        sum += p;
    return sum / static_cast<double>(points.size());
}

std::vector<Shape> RandomShapes(std::uint64_t seed, int count)
{
    Random random(seed);
    std::vector<Shape> shapes;
    for (int i = 0; i < count; ++i) {
        if (!shapes.empty() && random.Below(10) == 0) {
            shapes.push_back(shapes[static_cast<std::size_t>(random.Below(static_cast<int>(shapes.size())))]);
            continue;
        }
        Shape s;
        s.color = kColours[random.Below(5)];
        s.asPrimitive = random.Below(2) == 0;
        // A painter paints what waits every so many shapes and before it covers the view: what
        // follows starts on an empty queue, with the device's dots and last shape as they were.
        s.flushAfter = random.Below(8) == 0;
        const QPointF at = Somewhere(random);
        // Sizes: under a pixel, two or three pixels, or large; and, below, exactly a pixel.
        const int size = random.Below(3);
        const double span = size == 0 ? random.Uniform(0.05, 0.9) : size == 1 ? random.Uniform(2, 3) : random.Uniform(8, 50);
        switch (random.Below(3)) {
        case 0:
            s.kind = Shape::Kind::Line;
            s.points = Around(random, at, span, 2 + random.Below(3));
            break;
        case 1:
            s.kind = Shape::Kind::Area;
            s.points = Around(random, at, span, 3 + random.Below(3));
            break;
        default:
            s.kind = Shape::Kind::Dot;
            s.points = {at};
            // Often on the middle of the shape before it, where the order of the two shows; or on
            // the pixel right of the dot before it, in its colour, where dots run along a row.
            if (!shapes.empty() && random.Below(2) == 0)
                s.points = {Middle(shapes.back().points)};
            if (!shapes.empty() && shapes.back().kind == Shape::Kind::Dot && random.Below(2) == 0) {
                s.points = {shapes.back().points[0] + QPointF(1, 0)};
                s.color = shapes.back().color;
            }
            break;
        }
        // Now and then exactly a pixel across, the largest that is not a dot: its corners on
        // eighths of a pixel, so that its size is exactly one.
        if (s.kind != Shape::Kind::Dot && random.Below(8) == 0) {
            const QPointF corner(std::round(at.x() * 8) / 8, std::round(at.y() * 8) / 8);
            s.points = {corner, corner + QPointF(1, 1)};
            if (s.kind == Shape::Kind::Area)
                s.points.insert(s.points.begin() + 1, corner + QPointF(1, 0));
        }
        shapes.push_back(std::move(s));
    }
    return shapes;
}

QImage White()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QRectF BoxOf(const Shape& s) { return cadimage::PointsBox(s.points); }

// A shape smaller than a pixel both ways is a dot; one a pixel or more either way is itself.
bool IsDot(const Shape& s)
{
    const QRectF box = BoxOf(s);
    return s.kind == Shape::Kind::Dot || (box.width() < 1 && box.height() < 1);
}

// What a shape paints through a plain painter, call by call.
void PaintPlainly(QPainter& painter, const Shape& s)
{
    if (IsDot(s)) {
        const QPointF at = s.kind == Shape::Kind::Dot ? s.points[0] : BoxOf(s).center();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), s.color);
        painter.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    if (s.kind == Shape::Kind::Line) {
        QPen pen(s.color, 0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(s.points.data(), static_cast<int>(s.points.size()));
        return;
    }
    QPolygonF polygon(QList<QPointF>(s.points.begin(), s.points.end()));
    polygon.append(polygon.front());
    painter.setPen(QPen(s.color, 0));
    painter.setBrush(s.color);
    painter.drawPolygon(polygon, Qt::WindingFill);
}

QImage Reference(const std::vector<Shape>& shapes)
{
    QImage image = White();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Shape& s : shapes)
        PaintPlainly(painter, s);
    return image;
}

QImage PaintedByThePainter(const std::vector<Shape>& shapes)
{
    QImage image = White();
    QPainter painter(&image);
    cadimage::PrimitivePainter out(painter, QTransform());
    for (const Shape& s : shapes) {
        const QPointF* points = s.points.data();
        const std::size_t n = s.points.size();
        switch (s.kind) {
        case Shape::Kind::Dot:
            out.Dot(s.points[0], s.color);
            break;
        case Shape::Kind::Line:
            if (s.asPrimitive)
                out.Paint(cadimage::LinePrimitive(points, n, s.color));
            else
                out.PaintLine(points, n, s.color);
            break;
        case Shape::Kind::Area:
            if (s.asPrimitive)
                out.Paint(cadimage::AreaPrimitive(points, n, s.color));
            else
                out.PaintArea(points, n, s.color);
            break;
        }
        if (s.flushAfter)
            out.Flush();
    }
    return image;
}

// Pixels on the antialiased edge of a shape that is painted more than once.
QImage RepeatedEdges(const std::vector<Shape>& shapes)
{
    std::map<std::string, int> seen;
    const auto key = [](const Shape& s) {
        std::string k = std::to_string(static_cast<int>(s.kind)) + ":" + std::to_string(s.color.rgba());
        for (const QPointF& p : s.points)
            k += ":" + std::to_string(p.x()) + "," + std::to_string(p.y());
        return k;
    };
    for (const Shape& s : shapes)
        ++seen[key(s)];
    QImage mask(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    for (const Shape& s : shapes) {
        if (seen[key(s)] < 2 || IsDot(s))
            continue;
        QImage alone(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        {
            QPainter painter(&alone);
            painter.setRenderHint(QPainter::Antialiasing, true);
            PaintPlainly(painter, s);
        }
        // The edge, and the pixels beside it, which the rasterizer may cover a little too.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (const int alpha = qAlpha(alone.pixel(x, y)); alpha > 0 && alpha < 255)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (mask.rect().contains(x + dx, y + dy))
                                mask.setPixel(x + dx, y + dy, qRgba(255, 255, 255, 255));
    }
    return mask;
}

} // namespace

TEST(PainterDifferential, RandomSequencesPaintAsAPlainPainterPaintsThem)
{
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<Shape> shapes = RandomShapes(seed, 200);
        const QImage reference = Reference(shapes);
        const QImage painted = PaintedByThePainter(shapes);
        const QImage repeated = RepeatedEdges(shapes);
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (qAlpha(repeated.pixel(x, y)) != 0)
                    continue;
                ++checked;
                if (reference.pixel(x, y) != painted.pixel(x, y)) {
                    if (differing++ == 0)
                        first = QPoint(x, y);
                }
            }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << ", " << first.y() << ": painted "
                                << std::hex << painted.pixel(first) << ", plainly " << reference.pixel(first);
    }
    // Most of each picture is compared.
    EXPECT_GT(checked, 40 * kWidth * kHeight * 3 / 4);
}

namespace {

// A long curve wandering over the picture, a pixel or two a step, as a spline is flattened.
std::vector<QPointF> WanderingCurve(std::uint64_t seed, QSize size)
{
    Random random(seed);
    std::vector<QPointF> points;
    double x = random.Uniform(10, size.width() - 10), y = random.Uniform(10, size.height() - 10);
    double heading = random.Uniform(0, 2 * M_PI);
    for (int i = 0; i < 600; ++i) {
        heading += random.Uniform(-0.35, 0.35);
        x += 1.6 * std::cos(heading);
        y += 1.6 * std::sin(heading);
        // Turned back at the edges, a little past them now and then.
        if (x < -3 || x > size.width() + 3 || y < -3 || y > size.height() + 3)
            heading += M_PI;
        points.emplace_back(x, y);
    }
    return points;
}

} // namespace

TEST(PainterDifferential, LongCurvesOfOneColourKeepTheirPlaceAmongOtherShapes)
{
    // Curves enough to be drawn by hand, then a red area over the middle, curves of another colour
    // (enough too), a few of the first colour's curves again, which the painter draws, a dot and a
    // straight line: each lies above what came before it and under what follows, as a plain
    // painter paints them, on a painter moved by whole pixels.
    const QSize size(200, 150);
    const QPoint offset(7, -5);
    struct Step {
        Shape::Kind kind;
        std::vector<QPointF> points;
        QColor color;
    };
    std::vector<Step> steps;
    for (std::uint64_t i = 0; i < 16; ++i)
        steps.push_back({Shape::Kind::Line, WanderingCurve(i + 1, size), Qt::black});
    steps.push_back({Shape::Kind::Line, {{5.5, 140.25}, {190.75, 8.5}}, Qt::black});
    steps.push_back({Shape::Kind::Area, {{50.25, 40.5}, {150.5, 40.5}, {150.5, 110.75}, {50.25, 110.75}}, Qt::red});
    for (std::uint64_t i = 16; i < 28; ++i)
        steps.push_back({Shape::Kind::Line, WanderingCurve(i + 1, size), QColor(0, 90, 200)});
    for (std::uint64_t i = 28; i < 34; ++i)
        steps.push_back({Shape::Kind::Line, WanderingCurve(i + 1, size), Qt::black});
    steps.push_back({Shape::Kind::Dot, {{100.5, 75.5}}, QColor(0, 160, 0)});
    steps.push_back({Shape::Kind::Line, {{5.5, 8.25}, {190.75, 140.5}}, Qt::black});
    for (Step& s : steps)
        for (QPointF& p : s.points)
            p -= offset;

    QImage plain(size, QImage::Format_ARGB32_Premultiplied), painted(size, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    painted.fill(Qt::white);
    {
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(offset);
        for (const Step& s : steps) {
            Shape shape;
            shape.kind = s.kind;
            shape.points = s.points;
            shape.color = s.color;
            PaintPlainly(painter, shape);
        }
    }
    {
        QPainter painter(&painted);
        painter.translate(offset);
        cadimage::PrimitivePainter out(painter, QTransform());
        for (const Step& s : steps) {
            if (s.kind == Shape::Kind::Line)
                out.PaintLine(s.points.data(), s.points.size(), s.color);
            else if (s.kind == Shape::Kind::Area)
                out.PaintArea(s.points.data(), s.points.size(), s.color);
            else
                out.Dot(s.points[0], s.color);
        }
    }
    // The same pixels, but for the rounding of lines laid over one another: a few levels.
    int largest = 0, inked = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = plain.pixel(x, y), q = painted.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            inked += p != qRgb(255, 255, 255);
        }
    EXPECT_GT(inked, size.width() * size.height() / 3);
    EXPECT_LE(largest, 3);
}
