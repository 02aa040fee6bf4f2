#pragma once
// Curves turned into polylines for one view: arcs, circles, bulged polyline segments, ellipses and
// B-splines, with chords that stray from the curve by at most a tolerance of the view's pixels.
// Where a curve reaches far past the view (a view zoomed in on a large circle, a spline winding
// across the drawing), only what can show is flattened that finely: the rest takes as few chords
// as keep out of the view, so a curve costs what the view shows of it, not how far it is zoomed.
#include "platform/cad/DxfModel.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <vector>

namespace cadimage {

struct CurveView {
    QTransform toDevice;   // the entity's coordinates -> the painter's
    QRectF area;           // what shows (with any margin), in the painter's coordinates
    double tolerance = 0;  // how far a chord may stray from its curve, in the painter's units
    // Flattened evenly along the whole curve, as if all of it showed, so that a length along the
    // flattened curve does not depend on what shows (dashes keep in step as the view pans).
    bool even = false;
    // The smallest detail drawn, in the painter's units: a spline piece under it is one chord, and
    // a piece sampled at even steps takes no more steps than its control polygon has of it. None
    // when 0.
    double pixel = 0;
};

// Chords of one curve, at most, however large it is in the view.
inline constexpr int kMaxCurveChords = 16384;

// A path entity's outline in its own coordinates, flattened for `view`; sampling stops once about
// `maxPoints` points are made. A curve smaller than the tolerance is one point on it.
std::vector<QPointF> ViewCurvePoints(const RawEntity& e, const CurveView& view, std::size_t maxPoints);

// An arc of `radius` about `centre` from the angle `start` over `sweep` (the entity's coordinates;
// radians, negative turns clockwise) flattened for `view` as ViewCurvePoints flattens arcs: finely
// where a band `reach` wide either side of it (the painter's units) may show, with as few chords as
// keep out of the view elsewhere. `points` gets the points, its ends included, and `angles` the
// angle of each.
void ViewArcAngles(QPointF centre, double radius, double start, double sweep, double reach, const CurveView& view,
                   std::vector<QPointF>& points, std::vector<double>& angles);

// The box of a spline entity's curve, in its own coordinates, to within a millionth of its size:
// what the curve draws, tighter than the box of its control points, which holds it.
QRectF SplineCurveBox(const RawEntity& e);

// The largest factor by which the transform lengthens a distance.
double Stretch(const QTransform& t);

} // namespace cadimage
