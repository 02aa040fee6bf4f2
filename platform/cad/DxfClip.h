#pragma once
// Shapes cut to a rectangle before a painter gets them, so that a shape far larger than the view
// costs what shows of it.
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace cadimage {

// What lies of the segment a-b inside r: a and b moved onto r's edges; false when nothing does.
bool CutSegment(QPointF& a, QPointF& b, const QRectF& r);

// The polygon cut to r (Sutherland-Hodgman). Where the polygon leaves r its outline runs along
// r's edge; filled, it covers exactly the polygon's points inside r, by either fill rule.
QPolygonF CutPolygon(const QPolygonF& polygon, const QRectF& r);

// Whether a point lies inside the polygons by the fill rule.
bool InsidePolygons(const QList<QPolygonF>& polygons, QPointF p, Qt::FillRule rule);

} // namespace cadimage
