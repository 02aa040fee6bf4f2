#pragma once
// Curves of a drawing turned into polylines: arcs, bulged polyline segments, ellipses and
// B-splines, in drawing coordinates.
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <cstddef>
#include <vector>

namespace cadimage {

inline constexpr double kPi = 3.14159265358979323846;

inline bool Finite(double v) { return std::isfinite(v); }
inline bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Segments for a sweep (radians): fine enough for a screen view of an outline.
int ArcSegments(double sweep);

// Points of the arc about c with radius r from angle a1 over `sweep` (radians, negative turns
// clockwise); the first point is left out when `skipFirst`.
void AppendArc(std::vector<QPointF>& pts, QPointF c, double r, double a1, double sweep, bool skipFirst);

// The arc of a polyline segment from p1 to p2 with a bulge: false for a straight segment.
bool BulgeArc(QPointF p1, QPointF p2, double bulge, QPointF& centre, double& radius, double& start, double& sweep);

// One polyline segment with a bulge (tan of a quarter of the included angle; positive turns left).
void AppendBulge(std::vector<QPointF>& pts, QPointF p1, QPointF p2, double bulge);

// What lies of the segment a-b inside r (Liang-Barsky), as the parameters t0 <= t1 along it (0 at
// a, 1 at b); false when nothing does.
bool SegmentInside(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1);

// The sweep from angle a1 counter-clockwise to a2 (radians), in (0, 2π]: equal angles, and angles a
// whole number of turns apart, give the full turn. Found with a remainder, so any finite angles
// take the same time.
double CounterClockwiseSweep(double a1, double a2);

// The ellipse about c with the major axis `major` and the minor/major ratio, from parameter t1
// to t2 (radians, counter-clockwise).
std::vector<QPointF> EllipsePoints(QPointF c, QPointF major, double ratio, double t1, double t2);

// The knots of a B-spline of this degree and count of control points: those given when they fit
// (as many as the control points and the degree and one more, finite, none falling, the curve's
// range not empty), else clamped uniform ones.
std::vector<double> SplineKnots(int degree, std::size_t controlPoints, std::vector<double> knots);

// A B-spline (rational when weights differ) sampled into a polyline at `samples` even steps of its
// parameter (0: as finely as a screen view of the whole curve needs). Knots that do not fit the
// control points are replaced by clamped uniform ones.
std::vector<QPointF> SplinePoints(int degree, const std::vector<QPointF>& cps, std::vector<double> weights,
                                  std::vector<double> knots, int samples = 0);
// The steps SplinePoints takes for a curve of this degree and count of control points: each
// sample weighs degree + 1 of them.
std::size_t SplineWork(int degree, std::size_t controlPoints);

// The smooth curve through fit points: a cubic spline over the chord lengths between them, its
// ends following the given tangents (directions; a zero vector leaves an end free), sampled into
// a polyline that passes through every fit point.
std::vector<QPointF> FitPointSpline(const std::vector<QPointF>& fits, QPointF startTangent, QPointF endTangent);

} // namespace cadimage
