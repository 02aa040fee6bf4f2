/*
 * Cuts segments and polygons to a rectangle and tests points against polygons. CutSegment takes
 * the parameter range of a-b inside r from SegmentInside and moves the ends to it. CutPolygon
 * clips against r's four edges in turn, each pass feeding the next. InsidePolygons casts a ray
 * rightward from the point, counting crossings and signed windings.
 */
#include "platform/cad/DxfClip.h"

#include "platform/cad/DxfGeometry.h"

#include <utility>

namespace cadimage {

bool CutSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0, t1 = 1;
    if (!SegmentInside(a, b, r, t0, t1))
        return false;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Both ends are placed from the original a, so moving a second cannot shift b.
    const QPointF from = a;
    if (t1 < 1)
        b = from + QPointF(dx * t1, dy * t1);
    if (t0 > 0)
        a = from + QPointF(dx * t0, dy * t0);
    return true;
}

QPolygonF CutPolygon(const QPolygonF& polygon, const QRectF& r)
{
    QPolygonF in = polygon, out;
    // A polygon emptied by one edge stays empty; later edges are skipped.
    for (int edge = 0; edge < 4 && !in.isEmpty(); ++edge) {
        const auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        const auto crossing = [&](const QPointF& p, const QPointF& q) {
            const double bound = edge == 0 ? r.left() : edge == 1 ? r.right() : edge == 2 ? r.top() : r.bottom();
            const bool vertical = edge < 2;
            const double pv = vertical ? p.x() : p.y(), qv = vertical ? q.x() : q.y();
            // Only called when p and q lie on opposite sides, one strictly outside, so pv never
            // equals qv.
            const double t = (bound - pv) / (qv - pv);
            const QPointF at = p + (q - p) * t;
            return vertical ? QPointF(bound, at.y()) : QPointF(at.x(), bound);
        };
        out.clear();
        const qsizetype n = in.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& cur = in[i];
            // For i = 0 the previous point is the last one, so the closing edge is clipped too.
            const QPointF& prev = in[(i + n - 1) % n];
            const bool curIn = inside(cur), prevIn = inside(prev);
            if (curIn != prevIn)
                out.append(crossing(prev, cur));
            if (curIn)
                out.append(cur);
        }
        std::swap(in, out);
    }
    return in;
}

bool InsidePolygons(const QList<QPolygonF>& polygons, QPointF p, Qt::FillRule rule)
{
    int winding = 0, crossings = 0;
    for (const QPolygonF& poly : polygons)
        for (qsizetype i = 0, n = poly.size(); i < n; ++i) {
            const QPointF& a = poly[i];
            const QPointF& b = poly[(i + 1) % n];
            // Half-open test: horizontal edges are skipped, and a vertex on the ray's height
            // counts once.
            if ((a.y() <= p.y()) == (b.y() <= p.y()))
                continue;
            const double x = a.x() + (p.y() - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
            if (x > p.x()) {
                ++crossings;
                winding += b.y() > a.y() ? 1 : -1;
            }
        }
    // Two nested squares turning the same way: a point in both has winding 2 (inside) but 2
    // crossings (outside by odd-even).
    return rule == Qt::WindingFill ? winding != 0 : (crossings % 2) != 0;
}

} // namespace cadimage
