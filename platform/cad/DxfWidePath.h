#pragma once
// Polylines drawn with their widths (RawEntity::wide): each segment a filled area from its start
// width to its end width (a bulged one the band of its arc), and where two wide segments meet the
// outer corner between them filled up to where their edges meet, so that a wall of constant width
// turns its corners as one. A view makes the areas only of the segments it shows; segments that
// fall within a fraction of a pixel of one another are taken as one, and segments narrower than two
// pixels are drawn as lines.
#include "platform/cad/DxfCurveView.h"
#include "platform/cad/DxfModel.h"

#include <QPointF>

#include <cstddef>
#include <vector>

namespace cadimage {

// A polyline none of whose segments is at least this wide (pixels) is drawn as its line.
inline constexpr double kWideAreaPixels = 2;

// The widths of a wide polyline's segment, from its start vertex to the next.
struct SegmentWidths {
    double start = 0, end = 0;
};

// The widths of segment `i` of a wide polyline (0 for any other entity).
SegmentWidths WidthsOf(const RawEntity& e, std::size_t i);
// The largest width of any of its segments.
double WidestOf(const RawEntity& e);

// Receives what a wide polyline draws, in the entity's coordinates.
class WidePathSink {
public:
    // A filled area of a segment or a corner (winding fill). Areas that meet overlap by a pixel, so
    // that their antialiased edges leave no seam between them. `mayCover`: its box holds all the view
    // shows, so that it may hide all that came before.
    virtual void Area(const QPointF* points, std::size_t count, bool mayCover) = 0;
    // A run of segments thinner than a pixel, as a line through the points.
    virtual void Line(const std::vector<QPointF>& points) = 0;
    // Whether an area `rows` pixels high may still be made: a painter fills an area a row of pixels
    // at a time, and a view filled many times over by areas costs its rows; past what one paint
    // may fill, segments are drawn as their lines.
    virtual bool TakeArea(double rows) = 0;
    // Whether the paint goes on: once it stops, nothing more is made.
    virtual bool Going() const = 0;

protected:
    ~WidePathSink() = default;
};

// Makes the view's picture of the wide polyline `e` (`view` as for its curves, DxfCurveView.h).
// Returns the points made, for the work of the paint.
std::size_t MakeWidePath(const RawEntity& e, const CurveView& view, WidePathSink& sink);

} // namespace cadimage
