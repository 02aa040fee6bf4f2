#include "platform/cad/DxfCurveView.h"

#include "platform/cad/DxfDrawingIndex.h"
#include "platform/cad/DxfGeometry.h"

#include <algorithm>
#include <cmath>

namespace cadimage {

namespace {

constexpr double kQuarterTurn = kPi / 2;
// A curve is sampled evenly when that takes no more chords than this, or when all of it shows.
constexpr int kEvenChords = 512;
// Halvings of a piece of curve, at most: far below any tolerance from any curve that fits a double.
constexpr int kMaxHalvings = 48;

// centre + u cos t + v sin t: a circle (u, v at right angles and of one length) or an ellipse.
struct Conic {
    QPointF centre, u, v;
    QPointF At(double t) const { return centre + u * std::cos(t) + v * std::sin(t); }
};

class Flattener {
public:
    Flattener(const CurveView& view, std::vector<QPointF>& out, std::size_t maxPoints)
        : view_(view), out_(out), maxPoints_(maxPoints)
    {
    }

    // The points of `c` from parameter t0 over `sweep` (radians, negative turns clockwise), the
    // first left out when `skipFirst`. `radius` is the conic's largest radius in the painter's units.
    void Add(const Conic& c, double t0, double sweep, double radius, bool skipFirst)
    {
        const double tolerance = view_.tolerance;
        if (!std::isfinite(sweep))
            return;
        if (!(radius > tolerance) || !std::isfinite(radius)) {
            // Smaller than the tolerance (or unmeasurable): a point on it stands for all of it.
            out_.push_back(c.At(t0 + sweep / 2));
            return;
        }
        const double step = 2 * std::acos(1 - tolerance / radius);
        const double chords = std::ceil(std::fabs(sweep) / step);
        const QPointF middle = view_.toDevice.map(c.centre);
        const QRectF whole(middle.x() - radius, middle.y() - radius, 2 * radius, 2 * radius);
        if (chords <= kEvenChords || view_.area.contains(whole)) {
            const int n = static_cast<int>(std::clamp(chords, 1.0, static_cast<double>(kMaxCurveChords)));
            for (int i = skipFirst ? 1 : 0; i <= n; ++i)
                out_.push_back(c.At(t0 + sweep * i / n));
            return;
        }
        // Pieces of at most a quarter turn, each halved while it strays more than the tolerance
        // and may show.
        const int pieces = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / kQuarterTurn), 1.0, 64.0));
        QPointF from = c.At(t0);
        if (!skipFirst)
            out_.push_back(from);
        for (int i = 1; i <= pieces; ++i) {
            const double t = t0 + sweep * i / pieces;
            const QPointF to = c.At(t);
            Piece(c, t0 + sweep * (i - 1) / pieces, from, t, to, radius, 0);
            from = to;
        }
    }

private:
    // Appends the end of the piece of `c` from t0 (at p0) to t1 (at p1), and before it the points
    // its chord needs to keep within the tolerance where it may show.
    void Piece(const Conic& c, double t0, QPointF p0, double t1, QPointF p1, double radius, int halvings)
    {
        // Over a parameter step h the curve strays from its chord by at most radius (1 - cos(h/2)),
        // so the piece lies in its chord's box widened by that.
        const double strays = radius * (1 - std::cos((t1 - t0) / 2));
        const QRectF box = QRectF(view_.toDevice.map(p0), view_.toDevice.map(p1)).normalized()
                               .adjusted(-strays, -strays, strays, strays);
        if (strays <= view_.tolerance || halvings >= kMaxHalvings || out_.size() >= maxPoints_ ||
            !BoxesMeet(box, view_.area)) {
            out_.push_back(p1);
            return;
        }
        const double tm = (t0 + t1) / 2;
        const QPointF pm = c.At(tm);
        Piece(c, t0, p0, tm, pm, radius, halvings + 1);
        Piece(c, tm, pm, t1, p1, radius, halvings + 1);
    }

    const CurveView& view_;
    std::vector<QPointF>& out_;
    const std::size_t maxPoints_;
};

Conic Circle(QPointF centre, double r) { return {centre, QPointF(r, 0), QPointF(0, r)}; }

double Length(QPointF v) { return std::hypot(v.x(), v.y()); }

// Samples of a B-spline for the view: a cubic (or any degree) over a span strays from the chords
// of n even steps by at most d(d-1)/8 times the largest second difference of its control points
// over n², taken in the painter's units. A rational spline is allowed for by its weights' spread.
// Degree 1 keeps the sampling that meets its control points.
int SplineSamples(int degree, const std::vector<QPointF>& cps, const std::vector<double>& weights, const CurveView& view)
{
    const std::size_t n = cps.size();
    if (degree < 2 || n < static_cast<std::size_t>(degree) + 1)
        return 0;
    const QTransform linear(view.toDevice.m11(), view.toDevice.m12(), view.toDevice.m21(), view.toDevice.m22(), 0, 0);
    double bend = 0;
    for (std::size_t i = 1; i + 1 < n; ++i)
        bend = std::max(bend, Length(linear.map(cps[i - 1] - 2 * cps[i] + cps[i + 1])));
    double lightest = 1, heaviest = 1;
    if (weights.size() == n && !weights.empty()) {
        const auto [low, high] = std::minmax_element(weights.begin(), weights.end());
        if (*low > 0) {
            lightest = *low;
            heaviest = *high;
        }
    }
    const double spread = heaviest / lightest;
    const double perSpan = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * bend * spread / view.tolerance));
    const double spans = static_cast<double>(n) - degree;
    const double samples = perSpan * spans;
    if (!std::isfinite(samples))
        return kMaxCurveChords;
    return static_cast<int>(std::clamp(samples, std::max(2.0, spans), static_cast<double>(kMaxCurveChords)));
}

} // namespace

double Stretch(const QTransform& t)
{
    // The largest singular value of the linear part.
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

std::vector<QPointF> ViewCurvePoints(const RawEntity& e, const CurveView& view, std::size_t maxPoints)
{
    std::vector<QPointF> pts;
    Flattener flatten(view, pts, maxPoints);
    const double stretch = Stretch(view.toDevice);
    switch (e.curve) {
    case RawEntity::Curve::Polyline:
        return e.pts;
    case RawEntity::Curve::Bulges: {
        pts.push_back(e.pts[0]);
        const std::size_t n = e.pts.size();
        const auto segment = [&](QPointF p1, QPointF p2, double bulge) {
            QPointF c;
            double r = 0, start = 0, sweep = 0;
            if (BulgeArc(p1, p2, bulge, c, r, start, sweep)) {
                flatten.Add(Circle(c, r), start, sweep, stretch * r, true);
                pts.back() = p2;
            } else {
                pts.push_back(p2);
            }
        };
        for (std::size_t i = 0; i + 1 < n && pts.size() < maxPoints; ++i)
            segment(e.pts[i], e.pts[i + 1], e.values[i]);
        if (e.closed && n > 1 && pts.size() < maxPoints)
            segment(e.pts[n - 1], e.pts[0], e.values[n - 1]);
        return pts;
    }
    case RawEntity::Curve::Arc:
        flatten.Add(Circle(e.pts[0], e.values[0]), e.values[1], e.values[2], stretch * std::fabs(e.values[0]), false);
        return pts;
    case RawEntity::Curve::Ellipse: {
        const QPointF major = e.pts[1];
        const double ratio = e.values[0];
        const QPointF minor(-major.y() * ratio, major.x() * ratio);
        const double sweep = CounterClockwiseSweep(e.values[1], e.values[2]);
        const double radius = stretch * std::max(Length(major), Length(minor));
        flatten.Add({e.pts[0], major, minor}, std::fmod(e.values[1], 2 * kPi), sweep, radius, false);
        return pts;
    }
    case RawEntity::Curve::Spline: {
        const std::size_t n = e.pts.size();
        const int degree = static_cast<int>(e.values[0]);
        std::vector<double> weights(e.values.begin() + 1, e.values.begin() + 1 + static_cast<std::ptrdiff_t>(n));
        std::vector<double> knots(e.values.begin() + 1 + static_cast<std::ptrdiff_t>(n), e.values.end());
        const int samples = SplineSamples(degree, e.pts, weights, view);
        return SplinePoints(degree, e.pts, std::move(weights), std::move(knots), samples);
    }
    }
    return {};
}

} // namespace cadimage
