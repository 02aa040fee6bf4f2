#include "platform/cad/DxfViewBox.h"

#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfWidePath.h"

#include <algorithm>
#include <cmath>

namespace cadimage {

namespace {

// Whether the parameter t lies on the sweep from `from` over `span` (radians, span >= 0).
bool OnSweep(double t, double from, double span)
{
    const double turn = 2 * kPi;
    double d = std::fmod(t - from, turn);
    if (d < 0)
        d += turn;
    return d <= span;
}

// The box of the curve centre + u cos t + v sin t for t from `from` over `span` (radians, span >=
// 0): its ends and the parameters where x or y turn. A full turn is the whole conic.
QRectF ConicBox(QPointF centre, QPointF u, QPointF v, double from, double span)
{
    const auto at = [&](double t) { return centre + u * std::cos(t) + v * std::sin(t); };
    std::vector<QPointF> pts;
    const bool whole = !(span < 2 * kPi);
    if (!whole) {
        pts.push_back(at(from));
        pts.push_back(at(from + span));
    }
    // x turns where -u.x sin t + v.x cos t = 0, y likewise: twice a turn each.
    for (const double t0 : {std::atan2(v.x(), u.x()), std::atan2(v.y(), u.y())})
        for (const double t : {t0, t0 + kPi})
            if (whole || OnSweep(t, from, span))
                pts.push_back(at(t));
    return PointsBox(pts);
}

// The box of a polyline with bulges: its vertices and the arcs of its bulged segments.
QRectF BulgesBox(const RawEntity& e)
{
    QRectF box = PointsBox(e.pts);
    const std::size_t n = e.pts.size();
    for (std::size_t i = 0; i < n && (i + 1 < n || e.closed); ++i) {
        QPointF c;
        double r = 0, start = 0, sweep = 0;
        if (!BulgeArc(e.pts[i], e.pts[(i + 1) % n], e.values[i], c, r, start, sweep))
            continue;
        const double from = sweep >= 0 ? start : start + sweep;
        box = UniteBoxes(box, ConicBox(c, QPointF(r, 0), QPointF(0, r), from, std::fabs(sweep)));
    }
    return box;
}

} // namespace

QRectF UniteBoxes(const QRectF& a, const QRectF& b)
{
    const auto finite = [](const QRectF& r) { return Finite(r.topLeft()) && Finite(r.bottomRight()); };
    if (!finite(a))
        return a;
    if (!finite(b))
        return b;
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

QRectF MapBox(const QTransform& xf, const QRectF& box)
{
    if (box.isNull())
        return {};
    if (xf.isAffine()) {
        // The middle moves as a point; the half sizes reach as far as the linear part takes them.
        const QPointF c = box.center();
        const double hw = box.width() / 2, hh = box.height() / 2;
        const QPointF middle(xf.m11() * c.x() + xf.m21() * c.y() + xf.dx(), xf.m12() * c.x() + xf.m22() * c.y() + xf.dy());
        const double rx = std::fabs(xf.m11()) * hw + std::fabs(xf.m21()) * hh;
        const double ry = std::fabs(xf.m12()) * hw + std::fabs(xf.m22()) * hh;
        QRectF r(QPointF(middle.x() - rx, middle.y() - ry), QPointF(middle.x() + rx, middle.y() + ry));
        if (r.isNull())
            r.setWidth(1e-300);
        return r;
    }
    const QPointF corners[] = {xf.map(box.topLeft()), xf.map(box.topRight()), xf.map(box.bottomLeft()),
                               xf.map(box.bottomRight())};
    return PointsBox(corners, 4);
}

bool BoxesMeet(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool BoxHolds(const QRectF& outer, const QRectF& inner)
{
    return outer.left() <= inner.left() && inner.right() <= outer.right() && outer.top() <= inner.top() &&
           inner.bottom() <= outer.bottom();
}

QRectF ViewBounds(const QRectF& area, double pixel)
{
    const double margin = kViewMarginPixels * pixel;
    return area.adjusted(-margin, -margin, margin, margin);
}

QRectF PointsBox(const QPointF* points, std::size_t count)
{
    if (count == 0)
        return {};
    PointBounds bounds;
    for (std::size_t i = 0; i < count; ++i) {
        // A point that is not finite makes the box so: whoever measures by it can tell.
        if (!Finite(points[i]))
            return QRectF(points[i], points[i]);
        bounds.Add(points[i]);
    }
    QRectF r = bounds.Box();
    if (r.isNull())
        r.setWidth(1e-300);
    return r;
}

QRectF InkBox(const QRectF& lineBox)
{
    if (lineBox.isNull())
        return {};
    const double margin = InkMargin(lineBox.height());
    return lineBox.adjusted(-margin, -margin, margin, margin);
}

double GlyphSize(const QTransform& fontToDevice)
{
    return std::sqrt(std::fabs(fontToDevice.determinant())) * kMeasurePixels;
}

QRectF PathBox(const RawEntity& e)
{
    // A polyline's widths reach half of them beside its course.
    const auto widened = [&e](const QRectF& box) {
        const double half = WidestOf(e) / 2;
        return half > 0 && !box.isNull() ? box.adjusted(-half, -half, half, half) : box;
    };
    switch (e.curve) {
    case RawEntity::Curve::Polyline:
        return widened(PointsBox(e.pts));
    case RawEntity::Curve::Spline:
        // A spline lies within its control points' hull (its weights are taken as positive).
        return PointsBox(e.pts);
    case RawEntity::Curve::Bulges:
        return widened(BulgesBox(e));
    case RawEntity::Curve::Arc: {
        const double r = e.values[0], start = e.values[1], sweep = e.values[2];
        const double from = sweep >= 0 ? start : start + sweep;
        return ConicBox(e.pts[0], QPointF(r, 0), QPointF(0, r), from, e.closed ? 2 * kPi : std::fabs(sweep));
    }
    case RawEntity::Curve::Ellipse: {
        const QPointF major = e.pts[1];
        const QPointF minor(-major.y() * e.values[0], major.x() * e.values[0]);
        return ConicBox(e.pts[0], major, minor, e.values[1], CounterClockwiseSweep(e.values[1], e.values[2]));
    }
    }
    return {};
}

} // namespace cadimage
