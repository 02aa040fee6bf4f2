#pragma once
// How a view decides what it shows of a drawing and at what size, in one place for the index that
// finds entities, the view maker that places them and the painter that hands them to the device:
// every entity has one box, its ink included, and a box in the painter's coordinates shows when it
// meets the view widened by one margin, and is a dot when it is under a pixel.
#include "platform/cad/DxfModel.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <limits>
#include <vector>

namespace cadimage {

// Room around what shows (pixels) within which a shape still counts as seen: its antialiased
// fringe, and the cut edge of a shape far larger than the view.
inline constexpr double kViewMarginPixels = 2;

// The bounding box of `box` mapped by `xf`; null for a null box.
QRectF MapBox(const QTransform& xf, const QRectF& box);

// Closed-rectangle overlap: boxes of no width (a vertical line) meet what they cross.
bool BoxesMeet(const QRectF& a, const QRectF& b);

// The box holding both. A box that is not finite (a curve whose numbers overflow) stays so: the
// extents that take it are out of any range, and the drawing is refused as such.
QRectF UniteBoxes(const QRectF& a, const QRectF& b);

// Whether `outer` holds all of `inner`, edges included.
bool BoxHolds(const QRectF& outer, const QRectF& inner);

// What a view of `area` (the painter's coordinates) looks at, whose smallest detail is `pixel`:
// the area widened by the margin.
QRectF ViewBounds(const QRectF& area, double pixel);

// Whether a shape whose box (the painter's coordinates) is `box` is smaller than a pixel in both
// directions: it is drawn as one dot, the pixel its middle lies in.
inline bool UnderAPixel(const QRectF& box, double pixel) { return box.width() < pixel && box.height() < pixel; }

// The box of points taken one at a time, for a loop that makes or places points as it measures
// them: the least and greatest of their coordinates. Whoever adds a point decides what one that is
// not finite means (PointsBox: a box that is not finite either).
class PointBounds {
public:
    void Add(QPointF p)
    {
        left_ = std::min(left_, p.x());
        right_ = std::max(right_, p.x());
        top_ = std::min(top_, p.y());
        bottom_ = std::max(bottom_, p.y());
    }
    // Whether no point was added.
    bool Empty() const { return !(left_ <= right_); }
    double Left() const { return left_; }
    double Right() const { return right_; }
    double Top() const { return top_; }
    double Bottom() const { return bottom_; }
    // The box of the points: of one point a box of no size, which is null; null when none was added.
    QRectF Box() const { return Empty() ? QRectF() : QRectF(QPointF(left_, top_), QPointF(right_, bottom_)); }

private:
    double left_ = std::numeric_limits<double>::infinity(), right_ = -std::numeric_limits<double>::infinity();
    double top_ = std::numeric_limits<double>::infinity(), bottom_ = -std::numeric_limits<double>::infinity();
};

// The box of the points; a single point gives a box of no size that is not null, a point that is
// not finite a box that is not finite.
QRectF PointsBox(const QPointF* points, std::size_t count);
inline QRectF PointsBox(const std::vector<QPointF>& points) { return PointsBox(points.data(), points.size()); }
inline QRectF PointsBox(const PointList& points) { return PointsBox(points.data(), points.size()); }

// How far past a text line's box, from ascent to descent along its advance, its glyphs may ink (the
// descender of a "j", the hook of an "f", a root sign): less than the line's height on any side.
inline double InkMargin(double lineHeight) { return lineHeight; }

// The box the glyphs of a text line may ink, given the line's box: widened by the ink margin.
QRectF InkBox(const QRectF& lineBox);

// The size of a text's glyphs in the painter's coordinates, placed by `fontToDevice` (font pixels,
// at the size texts are measured at, to the painter's coordinates).
double GlyphSize(const QTransform& fontToDevice);

// Whether glyphs of `glyph` size have anything to read where the smallest detail is `pixel`: a line
// of smaller ones inks as the stroke through its middle, a dot when under a pixel.
inline bool GlyphsReadable(double glyph, double pixel) { return glyph >= pixel; }

// The box of what a path entity draws, in its own coordinates: its vertices, arcs, ellipse or the
// control points of its spline (which hold the curve). Null for an entity that draws nothing.
QRectF PathBox(const RawEntity& e);

} // namespace cadimage
