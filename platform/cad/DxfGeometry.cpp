#include "platform/cad/DxfGeometry.h"

#include <algorithm>
#include <cmath>

namespace cadimage {

bool Finite(double v) { return std::isfinite(v); }
bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

int ArcSegments(double sweep)
{
    const int n = static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kPi) * 180.0));
    return std::clamp(n, 2, 720);
}

void AppendArc(std::vector<QPointF>& pts, QPointF c, double r, double a1, double sweep, bool skipFirst)
{
    const int n = ArcSegments(sweep);
    for (int i = skipFirst ? 1 : 0; i <= n; ++i) {
        const double a = a1 + sweep * i / n;
        pts.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
}

void AppendBulge(std::vector<QPointF>& pts, QPointF p1, QPointF p2, double bulge)
{
    const QPointF d = p2 - p1;
    const double chord = std::hypot(d.x(), d.y());
    if (std::fabs(bulge) < 1e-9 || chord <= 0 || !Finite(bulge)) {
        pts.push_back(p2);
        return;
    }
    const double theta = 4 * std::atan(bulge);
    const QPointF mid = (p1 + p2) / 2;
    const QPointF left(-d.y() / chord, d.x() / chord);
    const double h = (chord / 2) / std::tan(theta / 2);
    const QPointF c = mid + left * h;
    const double r = std::hypot(p1.x() - c.x(), p1.y() - c.y());
    const double a1 = std::atan2(p1.y() - c.y(), p1.x() - c.x());
    AppendArc(pts, c, r, a1, theta, true);
    pts.back() = p2;
}

std::vector<QPointF> EllipsePoints(QPointF c, QPointF major, double ratio, double t1, double t2)
{
    std::vector<QPointF> pts;
    while (t2 <= t1)
        t2 += 2 * kPi;
    if (t2 - t1 > 2 * kPi + 1e-9)
        t2 = t1 + 2 * kPi;
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    const int n = ArcSegments(t2 - t1);
    for (int i = 0; i <= n; ++i) {
        const double t = t1 + (t2 - t1) * i / n;
        pts.push_back(c + major * std::cos(t) + minor * std::sin(t));
    }
    return pts;
}

std::vector<QPointF> SplinePoints(int degree, const std::vector<QPointF>& cps, std::vector<double> weights,
                                  std::vector<double> knots)
{
    const int n = static_cast<int>(cps.size());
    if (degree < 1 || degree > 10 || n < degree + 1)
        return cps;
    if (static_cast<int>(weights.size()) != n)
        weights.assign(static_cast<std::size_t>(n), 1.0);
    bool knotsOk = static_cast<int>(knots.size()) == n + degree + 1;
    for (std::size_t i = 1; knotsOk && i < knots.size(); ++i)
        knotsOk = knots[i] >= knots[i - 1];
    if (knotsOk)
        knotsOk = knots[static_cast<std::size_t>(n)] > knots[static_cast<std::size_t>(degree)];
    if (!knotsOk) {
        knots.clear();
        for (int i = 0; i < n + degree + 1; ++i)
            knots.push_back(i <= degree ? 0.0 : (i >= n ? double(n - degree) : double(i - degree)));
    }
    const double u0 = knots[static_cast<std::size_t>(degree)];
    const double u1 = knots[static_cast<std::size_t>(n)];
    const int samples = std::clamp(n * 16, 32, 4000);
    std::vector<QPointF> out;
    std::vector<double> dx(static_cast<std::size_t>(degree + 1)), dy(dx.size()), dw(dx.size());
    for (int s = 0; s <= samples; ++s) {
        const double u = s == samples ? u1 : u0 + (u1 - u0) * s / samples;
        int k = degree;
        while (k < n - 1 && u >= knots[static_cast<std::size_t>(k + 1)])
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const auto idx = static_cast<std::size_t>(k - degree + j);
            dw[static_cast<std::size_t>(j)] = weights[idx];
            dx[static_cast<std::size_t>(j)] = cps[idx].x() * weights[idx];
            dy[static_cast<std::size_t>(j)] = cps[idx].y() * weights[idx];
        }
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
        if (dw[D] != 0)
            out.emplace_back(dx[D] / dw[D], dy[D] / dw[D]);
    }
    return out;
}

} // namespace cadimage
