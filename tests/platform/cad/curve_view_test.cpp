// Curves are flattened for the view they are painted in: wherever a curve shows, its chords keep
// within the tolerance of it, however far the view is zoomed in, while a curve small in the view
// costs a few chords, and what lies beyond the view costs about nothing.
#include "platform/cad/DxfCurveView.h"
#include "platform/cad/DxfGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using cadimage::CurveView;
using cadimage::kPi;
using cadimage::RawEntity;

namespace {

constexpr double kTolerance = 0.25;

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = a + ab * t - p;
    return std::hypot(d.x(), d.y());
}

RawEntity Arc(QPointF centre, double r, double start, double sweep)
{
    RawEntity e;
    e.curve = RawEntity::Curve::Arc;
    e.pts = {centre};
    e.values = {r, start, sweep};
    return e;
}

RawEntity Ellipse(QPointF centre, QPointF major, double ratio)
{
    RawEntity e;
    e.curve = RawEntity::Curve::Ellipse;
    e.pts = {centre, major};
    e.values = {ratio, 0, 2 * kPi};
    return e;
}

// The conic centre + u cos t + v sin t (u, v at right angles) of an arc or an ellipse.
struct Conic {
    QPointF centre, u, v;
    QPointF At(double t) const { return centre + u * std::cos(t) + v * std::sin(t); }
    double ParameterOf(QPointF p) const
    {
        const QPointF d = p - centre;
        return std::atan2(QPointF::dotProduct(d, v) / QPointF::dotProduct(v, v),
                          QPointF::dotProduct(d, u) / QPointF::dotProduct(u, u));
    }
};

Conic ConicOf(const RawEntity& e)
{
    if (e.curve == RawEntity::Curve::Arc)
        return {e.pts[0], QPointF(e.values[0], 0), QPointF(0, e.values[0])};
    const QPointF major = e.pts[1];
    return {e.pts[0], major, QPointF(-major.y(), major.x()) * e.values[0]};
}

// How far the true curve between the ends of each chord strays from it where it shows: sampled
// along the curve, in the view's units. A chord beside the view whose curve comes into it counts.
double WorstStray(const RawEntity& e, const std::vector<QPointF>& pts, const CurveView& view, double sweepSign)
{
    const Conic c = ConicOf(e);
    double worst = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double t0 = c.ParameterOf(pts[i - 1]);
        double t1 = c.ParameterOf(pts[i]);
        while (sweepSign > 0 && t1 < t0)
            t1 += 2 * kPi;
        while (sweepSign < 0 && t1 > t0)
            t1 -= 2 * kPi;
        const QPointF a = view.toDevice.map(pts[i - 1]), b = view.toDevice.map(pts[i]);
        for (int k = 1; k < 64; ++k) {
            const QPointF on = view.toDevice.map(c.At(t0 + (t1 - t0) * k / 64));
            if (view.area.contains(on))
                worst = std::max(worst, DistanceToSegment(on, a, b));
        }
    }
    return worst;
}

} // namespace

TEST(CurveView, ArcsAndEllipsesKeepWithinTheToleranceWhereTheyShowAndCostWhatShows)
{
    const QRectF screen(0, 0, 1600, 1000);
    struct Case {
        const char* what;
        RawEntity curve;
        QTransform toDevice;
        double sweepSign;
        std::size_t mostPoints;
        std::size_t leastPoints;
    };
    // A circle of 1000 units seen 10^6 times larger: its right edge runs through the middle of the view.
    const QTransform onTheEdge = QTransform::fromScale(1e6, 1e6) * QTransform::fromTranslate(800 - 1e9, 500);
    const Case cases[] = {
        {"a circle ten pixels across", Arc({0, 0}, 1, 0, 2 * kPi), QTransform::fromScale(5, 5) * QTransform::fromTranslate(800, 500),
         1, 17, 8},
        {"a circle under the tolerance", Arc({0, 0}, 1, 0, 2 * kPi), QTransform::fromScale(0.1, 0.1) * QTransform::fromTranslate(800, 500),
         1, 1, 1},
        {"a circle filling the view", Arc({0, 0}, 1, 0, 2 * kPi), QTransform::fromScale(480, 480) * QTransform::fromTranslate(800, 500),
         1, 400, 90},
        {"a circle a billion pixels across, its edge in the view", Arc({0, 0}, 1000, 0, 2 * kPi), onTheEdge, 1, 1500, 30},
        {"an arc turning clockwise, its edge in the view", Arc({0, 0}, 1000, 1, -2), onTheEdge, -1, 1500, 30},
        {"an ellipse its major axis a billion pixels, its end in the view",
         Ellipse({0, 0}, {1000, 0}, 0.3), onTheEdge, 1, 1500, 30},
        {"an ellipse stretched across, its end in the view", Ellipse({0, 0}, {1000, 0}, 0.5),
         QTransform::fromScale(1e6, 3e6) * QTransform::fromTranslate(800 - 1e9, 500), 1, 3000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CurveView view{c.toDevice, screen, kTolerance};
        const std::vector<QPointF> pts = cadimage::ViewCurvePoints(c.curve, view, 2000000);
        EXPECT_LE(pts.size(), c.mostPoints);
        EXPECT_GE(pts.size(), c.leastPoints);
        if (pts.size() > 1) {
            EXPECT_LE(WorstStray(c.curve, pts, view, c.sweepSign), kTolerance * 1.01);
        }
    }
}

namespace {

// A point of the B-spline at parameter u: the degree + 1 basis functions that do not vanish in
// u's knot span, by the triangular Cox-de Boor table, weigh their control points.
QPointF SplineAt(int degree, const std::vector<QPointF>& cps, const std::vector<double>& knots, double u)
{
    const int n = static_cast<int>(cps.size());
    int span = degree;
    while (span < n - 1 && u >= knots[static_cast<std::size_t>(span + 1)])
        ++span;
    std::vector<double> basis(static_cast<std::size_t>(degree + 1), 0.0), left(basis), right(basis);
    basis[0] = 1;
    for (int j = 1; j <= degree; ++j) {
        left[j] = u - knots[static_cast<std::size_t>(span + 1 - j)];
        right[j] = knots[static_cast<std::size_t>(span + j)] - u;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            const double temp = basis[r] / (right[r + 1] + left[j - r]);
            basis[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        basis[j] = saved;
    }
    QPointF p;
    for (int j = 0; j <= degree; ++j)
        p += cps[static_cast<std::size_t>(span - degree + j)] * basis[j];
    return p;
}

// The distance from p to the polyline's segments near it, all in the view's units: segments are
// looked up in a grid of cells, those further than a cell away counting as one cell away.
class NearestSegment {
public:
    NearestSegment(const std::vector<QPointF>& polyline, const QRectF& area) : area_(area.adjusted(-8, -8, 8, 8))
    {
        for (std::size_t i = 1; i < polyline.size(); ++i) {
            QPointF a = polyline[i - 1], b = polyline[i];
            double t0 = 0, t1 = 1;
            if (!cadimage::SegmentInside(a, b, area_, t0, t1))
                continue;
            const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
            segments_.push_back({a, b});
            const QRectF box = QRectF(from, to).normalized();
            for (int cy = Cell(box.top() - area_.top()); cy <= Cell(box.bottom() - area_.top()); ++cy)
                for (int cx = Cell(box.left() - area_.left()); cx <= Cell(box.right() - area_.left()); ++cx)
                    cells_[Key(cx, cy)].push_back(segments_.size() - 1);
        }
    }
    double operator()(QPointF p) const
    {
        double best = kCell;
        const int cx = Cell(p.x() - area_.left()), cy = Cell(p.y() - area_.top());
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (const auto it = cells_.find(Key(cx + dx, cy + dy)); it != cells_.end())
                    for (const std::size_t s : it->second)
                        best = std::min(best, DistanceToSegment(p, segments_[s].first, segments_[s].second));
        return best;
    }

private:
    static constexpr double kCell = 8;
    static int Cell(double v) { return static_cast<int>(std::floor(v / kCell)); }
    static long long Key(int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(y); }
    QRectF area_;
    std::vector<std::pair<QPointF, QPointF>> segments_;
    std::map<long long, std::vector<std::size_t>> cells_;
};

} // namespace

TEST(CurveView, ChordsKeepWithinTheToleranceWhereverTheCurveStartsAndTheViewLies)
{
    const QRectF screen(0, 0, 1600, 1000);
    const double degree = kPi / 180;
    // Fitted, a curve of 1000 units is about 450 pixels; zoomed in 10^5 times more, the view lies
    // on the curve's edge at an angle of its own, 40 degrees past where the curve starts.
    for (const double start : {30.0, 77.0}) {
        const double a = start * degree;
        const QPointF axis(1000 * std::cos(a), 1000 * std::sin(a));
        const struct {
            const char* what;
            RawEntity curve;
            double sweepSign;
        } curves[] = {
            {"an arc", Arc({0, 0}, 1000, a, 300 * degree), 1},
            {"an arc turning clockwise", Arc({0, 0}, 1000, a, -300 * degree), -1},
            {"an ellipse of ratio 0.001", Ellipse({0, 0}, axis, 0.001), 1},
            {"an ellipse of ratio 0.3", Ellipse({0, 0}, axis, 0.3), 1},
        };
        for (const auto& c : curves) {
            for (const double zoom : {1.0, 1e5}) {
                SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(start) + " degrees, zoom " + std::to_string(zoom));
                const double scale = 0.45 * zoom;
                const Conic conic = ConicOf(c.curve);
                const QPointF on = conic.At(c.curve.curve == RawEntity::Curve::Arc ? a + c.sweepSign * 40 * degree : 40 * degree);
                const QTransform toDevice = zoom == 1 ? QTransform::fromScale(scale, scale) * QTransform::fromTranslate(800, 500)
                                                      : QTransform::fromScale(scale, scale) *
                                                            QTransform::fromTranslate(800 - on.x() * scale, 500 - on.y() * scale);
                const CurveView view{toDevice, screen, kTolerance};
                const std::vector<QPointF> pts = cadimage::ViewCurvePoints(c.curve, view, 2000000);
                ASSERT_GE(pts.size(), 2u);
                EXPECT_LE(pts.size(), zoom == 1 ? 600u : 1500u);
                EXPECT_LE(WorstStray(c.curve, pts, view, c.sweepSign), kTolerance * 1.01);
            }
        }
    }
}

TEST(CurveView, ASplineKeepsWithinTheToleranceWhereverTheViewLiesOnIt)
{
    // A cubic and a degree-7 wave of 40 control points, 10 units apart, 30 units high.
    for (const int degree : {3, 7}) {
        RawEntity spline;
        spline.curve = RawEntity::Curve::Spline;
        for (int i = 0; i < 40; ++i)
            spline.pts.emplace_back(i * 10.0, (i % 3) * 15.0 - (i % 2) * 7.0);
        std::vector<double> knots;
        for (int i = 0; i < 40 + degree + 1; ++i)
            knots.push_back(i <= degree ? 0.0 : i >= 40 ? 40.0 - degree : i - static_cast<double>(degree));
        spline.values = {static_cast<double>(degree)};
        spline.values.insert(spline.values.end(), 40, 1.0);
        spline.values.insert(spline.values.end(), knots.begin(), knots.end());
        const double end = 40.0 - degree;
        // Fitted (4 pixels a unit), and zoomed in 10^5 times about the points at 30 and 77
        // hundredths of the way along.
        for (const double zoom : {1.0, 1e5}) {
            for (const double along : {0.30, 0.77}) {
                SCOPED_TRACE("degree " + std::to_string(degree) + ", zoom " + std::to_string(zoom) + ", at " +
                             std::to_string(along));
                const double scale = 4 * zoom;
                const double u0 = along * end;
                const QPointF at = SplineAt(degree, spline.pts.Vector(), knots, u0);
                const QTransform toDevice =
                    zoom == 1 ? QTransform::fromScale(scale, scale) * QTransform::fromTranslate(20, 500)
                              : QTransform::fromScale(scale, scale) * QTransform::fromTranslate(800 - at.x() * scale, 500 - at.y() * scale);
                const QRectF screen(0, 0, 1600, 1000);
                const CurveView view{toDevice, screen, kTolerance, false, 1.0};
                const std::vector<QPointF> pts = cadimage::ViewCurvePoints(spline, view, 2000000);
                ASSERT_GE(pts.size(), 2u);
                std::vector<QPointF> device;
                for (const QPointF& p : pts)
                    device.push_back(toDevice.map(p));
                const NearestSegment nearest(device, screen);
                // The curve where it shows, at steps of a twentieth of a pixel or less.
                const double from = zoom == 1 ? 0 : std::max(0.0, u0 - 0.002), to = zoom == 1 ? end : std::min(end, u0 + 0.002);
                const int steps = 400000;
                double worst = 0;
                int shown = 0;
                for (int k = 0; k <= steps; ++k) {
                    const QPointF p = toDevice.map(SplineAt(degree, spline.pts.Vector(), knots, from + (to - from) * k / steps));
                    if (!screen.contains(p))
                        continue;
                    ++shown;
                    worst = std::max(worst, nearest(p));
                }
                EXPECT_GT(shown, 1000);
                EXPECT_LE(worst, kTolerance * 1.01);
                EXPECT_LE(pts.size(), zoom == 1 ? 2000u : 200u);
            }
        }
    }
}

TEST(CurveView, ASplineShownWholeCostsAboutTheSquareRootOfTheZoom)
{
    // A cubic wave of 40 control points, 10 units apart, a unit high.
    RawEntity spline;
    spline.curve = RawEntity::Curve::Spline;
    for (int i = 0; i < 40; ++i)
        spline.pts.emplace_back(i * 10.0, (i % 2) ? 1.0 : -1.0);
    spline.values = {3};
    spline.values.insert(spline.values.end(), 40, 1.0);
    const std::vector<double> knots = [] {
        std::vector<double> k;
        for (int i = 0; i < 44; ++i)
            k.push_back(i < 4 ? 0.0 : i >= 40 ? 37.0 : i - 3.0);
        return k;
    }();
    spline.values.insert(spline.values.end(), knots.begin(), knots.end());
    std::size_t atFit = 0;
    for (const double zoom : {1.0, 100.0}) {
        SCOPED_TRACE(zoom);
        // Fitted, the wave is 390 units on 1560 pixels; all of it shows, at either zoom.
        const QRectF everywhere(-1e9, -1e9, 2e9, 2e9);
        const CurveView view{QTransform::fromScale(4 * zoom, 4 * zoom) * QTransform::fromTranslate(20, 500), everywhere,
                             kTolerance, false, 1.0};
        const std::vector<QPointF> pts = cadimage::ViewCurvePoints(spline, view, 2000000);
        ASSERT_GE(pts.size(), 2u);
        std::vector<QPointF> device;
        for (const QPointF& p : pts)
            device.push_back(view.toDevice.map(p));
        const NearestSegment nearest(device, QRectF(0, -1e5, 2e5, 2e5));
        double worst = 0;
        for (int k = 0; k <= 400000; ++k)
            worst = std::max(worst, nearest(view.toDevice.map(SplineAt(3, spline.pts.Vector(), knots, 37.0 * k / 400000))));
        EXPECT_LE(worst, kTolerance * 1.01);
        if (zoom == 1.0)
            atFit = pts.size();
        else
            EXPECT_LE(pts.size(), atFit * 15);   // about the square root of the zoom
    }
    // Fitted, about ten chords a span, not the sixteen a control point of a fixed sampling.
    EXPECT_LE(atFit, 40u * 10);
}

TEST(CurveView, ASplineOfSpansUnderAPixelCostsAPointASpanAndKeepsWithinThePixel)
{
    // A cubic zig-zag of 400 control points, 10 units apart and 30 units high, seen at 0.03 and 0.2
    // pixels a unit: each span a fraction of a pixel, or a few pixels sampled no finer than a
    // step a pixel.
    RawEntity spline;
    spline.curve = RawEntity::Curve::Spline;
    for (int i = 0; i < 400; ++i)
        spline.pts.emplace_back(i * 10.0, (i % 2) * 30.0);
    spline.values = {3};
    spline.values.insert(spline.values.end(), 400, 1.0);
    std::vector<double> knots;
    for (int i = 0; i < 404; ++i)
        knots.push_back(i < 4 ? 0.0 : i >= 400 ? 397.0 : i - 3.0);
    spline.values.insert(spline.values.end(), knots.begin(), knots.end());
    for (const double scale : {0.03, 0.2}) {
        SCOPED_TRACE(scale);
        const CurveView view{QTransform::fromScale(scale, scale) * QTransform::fromTranslate(20, 500),
                             QRectF(0, 0, 1600, 1000), kTolerance, false, 1.0};
        const std::vector<QPointF> pts = cadimage::ViewCurvePoints(spline, view, 2000000);
        ASSERT_GE(pts.size(), 2u);
        std::vector<QPointF> device;
        for (const QPointF& p : pts)
            device.push_back(view.toDevice.map(p));
        const NearestSegment nearest(device, QRectF(0, 0, 1600, 1000));
        double worst = 0;
        for (int k = 0; k <= 200000; ++k)
            worst = std::max(worst, nearest(view.toDevice.map(SplineAt(3, spline.pts.Vector(), knots, 397.0 * k / 200000))));
        EXPECT_LE(worst, 1.0);
        // Spans under a pixel: a point each.
        if (scale < 0.1) {
            EXPECT_LE(pts.size(), 398u);
        }
    }
}
