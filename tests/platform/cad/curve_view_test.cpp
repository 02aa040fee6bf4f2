// Curves are flattened for the view they are painted in: wherever a curve shows, its chords keep
// within the tolerance of it, however far the view is zoomed in, while a curve small in the view
// costs a few chords, and what lies beyond the view costs about nothing.
#include "platform/cad/DxfCurveView.h"
#include "platform/cad/DxfGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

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
        if (pts.size() > 1)
            EXPECT_LE(WorstStray(c.curve, pts, view, c.sweepSign), kTolerance * 1.01);
    }
}

TEST(CurveView, ASplineKeepsWithinTheToleranceAndGrowsSlowerThanTheZoom)
{
    // A cubic wave of 40 control points, 10 units apart, a unit high.
    RawEntity spline;
    spline.curve = RawEntity::Curve::Spline;
    for (int i = 0; i < 40; ++i)
        spline.pts.emplace_back(i * 10.0, (i % 2) ? 1.0 : -1.0);
    spline.values = {3};
    spline.values.insert(spline.values.end(), 40, 1.0);
    for (int i = 0; i < 44; ++i)
        spline.values.push_back(i < 4 ? 0.0 : i >= 40 ? 37.0 : i - 3.0);
    std::size_t atFit = 0;
    for (const double zoom : {1.0, 100.0}) {
        SCOPED_TRACE(zoom);
        // Fitted, the wave is 390 units on 1560 pixels.
        const CurveView view{QTransform::fromScale(4 * zoom, 4 * zoom) * QTransform::fromTranslate(20, 500),
                             QRectF(-1e9, -1e9, 2e9, 2e9), kTolerance};
        const std::vector<QPointF> pts = cadimage::ViewCurvePoints(spline, view, 2000000);
        ASSERT_GE(pts.size(), 2u);
        // The same curve sampled 64 times as finely: each chord against the curve between its ends.
        const std::vector<QPointF> fine = cadimage::SplinePoints(3, spline.pts, std::vector<double>(40, 1.0),
                                                                 std::vector<double>(spline.values.begin() + 41, spline.values.end()),
                                                                 static_cast<int>(pts.size() - 1) * 64);
        ASSERT_EQ(fine.size(), (pts.size() - 1) * 64 + 1);
        double worst = 0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            for (std::size_t k = (i - 1) * 64; k <= i * 64; ++k)
                worst = std::max(worst, DistanceToSegment(view.toDevice.map(fine[k]), view.toDevice.map(pts[i - 1]),
                                                          view.toDevice.map(pts[i])));
        EXPECT_LE(worst, kTolerance * 1.01);
        if (zoom == 1.0)
            atFit = pts.size();
        else
            EXPECT_LE(pts.size(), atFit * 15);   // about the square root of the zoom
    }
    // Fitted, about ten chords a span, not the sixteen a control point of a fixed sampling.
    EXPECT_LE(atFit, 40u * 10);
}
