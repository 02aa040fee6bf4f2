/*
 * Flattens drawing curves into point lists. Arcs and ellipses are sampled by angle with the count
 * from ArcSegments, bulged polyline segments become arcs through BulgeArc, B-splines are evaluated
 * with de Boor's algorithm after SplineKnots keeps or replaces their knots, and fit-point curves
 * are interpolating cubic splines built from SplineMoments and SplineValue. SegmentInside clips a
 * segment to a rectangle. No state is shared; each function works only on its arguments.
 */
#include "platform/cad/DxfGeometry.h"

#include <algorithm>
#include <cmath>

namespace cadimage {

int ArcSegments(double sweep)
{
    // 180 segments to a full turn, 2 degrees each: a quarter turn gives 45, a sliver 2, and more
    // than four turns stops at 720.
    const int n = static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kPi) * 180.0));
    return std::clamp(n, 2, 720);
}

void AppendArc(std::vector<QPointF>& pts, QPointF c, double r, double a1, double sweep, bool skipFirst)
{
    // The remainder keeps the start within one turn, with its sign, so a large start angle costs
    // the sampled angles no precision.
    a1 = std::fmod(a1, 2 * kPi);
    const int n = ArcSegments(sweep);
    for (int i = skipFirst ? 1 : 0; i <= n; ++i) {
        const double a = a1 + sweep * i / n;
        pts.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
}

bool BulgeArc(QPointF p1, QPointF p2, double bulge, QPointF& centre, double& radius, double& start, double& sweep)
{
    const QPointF d = p2 - p1;
    const double chord = std::hypot(d.x(), d.y());
    if (std::fabs(bulge) < 1e-9 || chord <= 0 || !Finite(bulge))
        return false;
    // For p1 (0,0), p2 (2,0) and bulge 1: sweep π, mid (1,0), left (0,1), h = 1 / tan(π/2), about
    // 0, so centre (1,0), radius 1, start π, and the arc passes (1,-1). Bulges above 1 make the
    // tan negative and put the centre to the right.
    sweep = 4 * std::atan(bulge);
    const QPointF mid = (p1 + p2) / 2;
    const QPointF left(-d.y() / chord, d.x() / chord);
    const double h = (chord / 2) / std::tan(sweep / 2);
    centre = mid + left * h;
    radius = std::hypot(p1.x() - centre.x(), p1.y() - centre.y());
    start = std::atan2(p1.y() - centre.y(), p1.x() - centre.x());
    return true;
}

void AppendBulge(std::vector<QPointF>& pts, QPointF p1, QPointF p2, double bulge)
{
    QPointF c;
    double r = 0, a1 = 0, theta = 0;
    if (!BulgeArc(p1, p2, bulge, c, r, a1, theta)) {
        pts.push_back(p2);
        return;
    }
    AppendArc(pts, c, r, a1, theta, true);
    // The last sampled point is replaced by p2 exactly, so rounding in cos and sin leaves no gap
    // before the next segment.
    pts.back() = p2;
}

bool SegmentInside(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return false;
    t0 = 0;
    t1 = 1;
    // p is the segment's pull across one edge and q how far a lies inside it: p = 0 runs parallel,
    // inside only when q >= 0; p < 0 enters, raising t0; p > 0 leaves, lowering t1; false once
    // they cross.
    const auto side = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    // For a (-1,5), b (11,5) and the rectangle from (0,0) to (10,10): the left edge gives t0 =
    // 1/12, the right t1 = 11/12, and both horizontal edges pass with p = 0.
    return side(-dx, a.x() - r.left()) && side(dx, r.right() - a.x()) && side(-dy, a.y() - r.top()) &&
           side(dy, r.bottom() - a.y());
}

double CounterClockwiseSweep(double a1, double a2)
{
    constexpr double turn = 2 * kPi;
    constexpr double tolerance = 1e-9;
    // fmod keeps the sign of a2 - a1, so a negative remainder is moved up a turn: from 3π/2 to π/2
    // gives -π, then π.
    double sweep = std::fmod(a2 - a1, turn);
    if (!Finite(sweep))
        return turn;
    if (sweep < 0)
        sweep += turn;
    // Non-finite angles, and sweeps within 1e-9 of zero or a full turn, draw the whole ellipse or
    // circle.
    return sweep <= tolerance || sweep >= turn - tolerance ? turn : sweep;
}

std::vector<QPointF> EllipsePoints(QPointF c, QPointF major, double ratio, double t1, double t2)
{
    std::vector<QPointF> pts;
    const double sweep = CounterClockwiseSweep(t1, t2);
    t1 = std::fmod(t1, 2 * kPi);
    // The major axis turned a quarter counter-clockwise and scaled: major (2,0) with ratio 0.5
    // gives minor (0,1), so t = π/2 lands at c + (0,1).
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    const int n = ArcSegments(sweep);
    for (int i = 0; i <= n; ++i) {
        const double t = t1 + sweep * i / n;
        pts.push_back(c + major * std::cos(t) + minor * std::sin(t));
    }
    return pts;
}

namespace {

int SplineSamples(int controlPoints) { return std::clamp(controlPoints, 2, 250) * 16; }

} // namespace

std::size_t SplineWork(int degree, std::size_t controlPoints)
{
    // Degree 3 with 10 control points: 16 × 10 = 160 samples, so (160 + 1) × 4 = 644 steps.
    const int n = static_cast<int>(std::min<std::size_t>(controlPoints, 1000000));
    return static_cast<std::size_t>(SplineSamples(n) + 1) * static_cast<std::size_t>(std::clamp(degree, 1, 10) + 1);
}

std::vector<double> SplineKnots(int degree, std::size_t controlPoints, std::vector<double> knots)
{
    const auto n = static_cast<std::size_t>(controlPoints);
    const auto d = static_cast<std::size_t>(std::max(degree, 0));
    // Given knots are kept only when there are n + d + 1 of them, n exceeds d, all are finite and
    // none falls.
    bool ok = knots.size() == n + d + 1 && n > d;
    for (std::size_t i = 0; ok && i < knots.size(); ++i)
        ok = Finite(knots[i]) && (i == 0 || knots[i] >= knots[i - 1]);
    if (ok && knots[n] > knots[d])
        return knots;
    knots.clear();
    for (std::size_t i = 0; i < n + d + 1; ++i)
        knots.push_back(i <= d ? 0.0 : (i >= n ? double(n - d) : double(i - d)));
    return knots;
}

std::vector<QPointF> SplinePoints(int degree, const std::vector<QPointF>& cps, std::vector<double> weights,
                                  std::vector<double> knots, int samples)
{
    const int n = static_cast<int>(cps.size());
    // A bad degree, or too few points for it, leaves the control polygon as the polyline.
    if (degree < 1 || degree > 10 || n < degree + 1)
        return cps;
    if (static_cast<int>(weights.size()) != n)
        weights.assign(static_cast<std::size_t>(n), 1.0);
    knots = SplineKnots(degree, cps.size(), std::move(knots));
    const double u0 = knots[static_cast<std::size_t>(degree)];
    const double u1 = knots[static_cast<std::size_t>(n)];
    if (samples <= 0)
        samples = SplineSamples(n);
    std::vector<QPointF> out;
    std::vector<double> dx(static_cast<std::size_t>(degree + 1)), dy(dx.size()), dw(dx.size());
    int k = degree;  // the span of u; samples only move forward, so the search does too
    for (int s = 0; s <= samples; ++s) {
        // The last sample is u1 itself so rounding never stops short; the span search cannot pass
        // n - 1, so u1 is evaluated in the last span.
        const double u = s == samples ? u1 : u0 + (u1 - u0) * s / samples;
        while (k < n - 1 && u >= knots[static_cast<std::size_t>(k + 1)])
            ++k;
        // The degree + 1 control points of span k in homogeneous form (x·w, y·w, w), so the blend
        // stays rational.
        for (int j = 0; j <= degree; ++j) {
            const auto idx = static_cast<std::size_t>(k - degree + j);
            dw[static_cast<std::size_t>(j)] = weights[idx];
            dx[static_cast<std::size_t>(j)] = cps[idx].x() * weights[idx];
            dy[static_cast<std::size_t>(j)] = cps[idx].y() * weights[idx];
        }
        // Each round blends neighbours by u's place between two knots; a zero-length interval from
        // repeated knots takes a = 0 rather than divide by zero.
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const double kl = knots[static_cast<std::size_t>(k - degree + j)];
                const double kr = knots[static_cast<std::size_t>(k + 1 + j - r)];
                const double a = kr > kl ? (u - kl) / (kr - kl) : 0.0;
                const auto J = static_cast<std::size_t>(j);
                dx[J] = (1 - a) * dx[J - 1] + a * dx[J];
                dy[J] = (1 - a) * dy[J - 1] + a * dy[J];
                dw[J] = (1 - a) * dw[J - 1] + a * dw[J];
            }
        const auto D = static_cast<std::size_t>(degree);
        // A sample whose weight comes to zero is left out, so the result may hold fewer than
        // samples + 1 points.
        if (dw[D] != 0)
            out.emplace_back(dx[D] / dw[D], dy[D] / dw[D]);
    }
    return out;
}

namespace {

// Second derivatives of the cubic spline through values y at parameters t (one coordinate): free
// ends have none; a given end slope fixes its end.
std::vector<double> SplineMoments(const std::vector<double>& t, const std::vector<double>& y,
                                  const double* startSlope, const double* endSlope)
{
    const std::size_t n = t.size() - 1;  // segments, at least 1
    // The tridiagonal system a[i] M[i-1] + b[i] M[i] + c[i] M[i+1] = r[i], solved by elimination.
    std::vector<double> a(n + 1, 0.0), b(n + 1, 1.0), c(n + 1, 0.0), r(n + 1, 0.0);
    auto h = [&](std::size_t i) { return t[i + 1] - t[i]; };
    auto slope = [&](std::size_t i) { return (y[i + 1] - y[i]) / h(i); };
    for (std::size_t i = 1; i < n; ++i) {
        a[i] = h(i - 1);
        b[i] = 2 * (h(i - 1) + h(i));
        c[i] = h(i);
        r[i] = 6 * (slope(i) - slope(i - 1));
    }
    // Without a slope, row 0 keeps M0 = 0, a free end; with one it becomes 2h0·M0 + h0·M1 =
    // 6(slope0 - s).
    if (startSlope) {
        b[0] = 2 * h(0);
        c[0] = h(0);
        r[0] = 6 * (slope(0) - *startSlope);
    }
    if (endSlope) {
        a[n] = h(n - 1);
        b[n] = 2 * h(n - 1);
        r[n] = 6 * (*endSlope - slope(n - 1));
    }
    // Forward elimination without pivoting; row 0's a is never read.
    for (std::size_t i = 1; i <= n; ++i) {
        const double f = a[i] / b[i - 1];
        b[i] -= f * c[i - 1];
        r[i] -= f * r[i - 1];
    }
    std::vector<double> m(n + 1, 0.0);
    m[n] = r[n] / b[n];
    for (std::size_t i = n; i-- > 0;)
        m[i] = (r[i] - c[i] * m[i + 1]) / b[i];
    return m;
}

// At t = t0, p = h and q = 0, and the terms reduce to y0; at t1 likewise to y1.
double SplineValue(double t, double t0, double t1, double y0, double y1, double m0, double m1)
{
    const double h = t1 - t0, p = t1 - t, q = t - t0;
    return m0 * p * p * p / (6 * h) + m1 * q * q * q / (6 * h) + (y0 / h - m0 * h / 6) * p + (y1 / h - m1 * h / 6) * q;
}

} // namespace

std::vector<QPointF> FitPointSpline(const std::vector<QPointF>& fits, QPointF startTangent, QPointF endTangent)
{
    std::vector<QPointF> pts;
    // A repeat of the previous point would make a zero chord and divide by zero in the slopes.
    for (const QPointF& p : fits)
        if (Finite(p) && (pts.empty() || p != pts.back()))
            pts.push_back(p);
    if (pts.size() < 3 && (startTangent.isNull() || endTangent.isNull()))
        return pts;
    if (pts.size() < 2)
        return pts;
    std::vector<double> t{0.0}, x{pts[0].x()}, y{pts[0].y()};
    for (std::size_t i = 1; i < pts.size(); ++i) {
        // The parameter is the running chord length: (0,0), (3,4), (3,10) give t = 0, 5, 11.
        t.push_back(t.back() + std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y()));
        x.push_back(pts[i].x());
        y.push_back(pts[i].y());
    }
    // Over chord lengths the curve runs at about unit speed, so a tangent's direction is its slope.
    auto unit = [](QPointF v, double& dx, double& dy) {
        const double len = std::hypot(v.x(), v.y());
        if (!(len > 0) || !Finite(len))
            return false;
        dx = v.x() / len;
        dy = v.y() / len;
        return true;
    };
    double sx = 0, sy = 0, ex = 0, ey = 0;
    const bool hasStart = unit(startTangent, sx, sy), hasEnd = unit(endTangent, ex, ey);
    const std::vector<double> mx = SplineMoments(t, x, hasStart ? &sx : nullptr, hasEnd ? &ex : nullptr);
    const std::vector<double> my = SplineMoments(t, y, hasStart ? &sy : nullptr, hasEnd ? &ey : nullptr);
    const std::size_t segments = pts.size() - 1;
    // Up to 16 steps per segment, fewer so the whole stays near 8000 points: 1000 segments take 8,
    // and beyond 8000 segments only the fit points remain.
    const int perSegment = static_cast<int>(std::clamp<std::size_t>(8000 / segments, 1, 16));
    std::vector<QPointF> out{pts[0]};
    out.reserve(segments * static_cast<std::size_t>(perSegment) + 1);
    for (std::size_t i = 0; i < segments; ++i) {
        for (int k = 1; k < perSegment; ++k) {
            const double u = t[i] + (t[i + 1] - t[i]) * k / perSegment;
            out.emplace_back(SplineValue(u, t[i], t[i + 1], x[i], x[i + 1], mx[i], mx[i + 1]),
                             SplineValue(u, t[i], t[i + 1], y[i], y[i + 1], my[i], my[i + 1]));
        }
        out.push_back(pts[i + 1]);
    }
    return out;
}

} // namespace cadimage
