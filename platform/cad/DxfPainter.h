#pragma once
// Paints primitives on a QPainter so that a paint costs what can be seen, not what the drawing
// holds: primitives outside the painter's device (and clip) are left out, those smaller than a
// pixel become at most one pixel (the last colour given to it, painted before the next larger
// shape), lines, areas and texts far larger than the view are cut to it before the painter gets
// them, and of shapes identical to one another only the last is painted, which paints all their
// pixels over what came between. On a recorded picture the pixel is that of the picture replayed
// larger.
#include "platform/cad/DxfPrimitive.h"

#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace cadimage {

// What one paint does at most: coordinates and characters handed to the painter, a fixed number
// and some for each pixel of the view; and pixels covered, counted for each shape, as many times
// as the view's pixels. Only a drawing built to pile shapes on the view comes near; what it hands
// over past that is left out.
inline constexpr double kFreePaintPoints = 1000000;
inline constexpr double kPaintPointsPerPixel = 2;
inline constexpr double kPaintCoverPerPixel = 256;

// Paints one primitive after another, in the order given: a later one lies above an earlier one.
class PrimitivePainter {
public:
    // `toDevice` maps drawing coordinates to the painter's coordinates.
    PrimitivePainter(QPainter& painter, const QTransform& toDevice);
    ~PrimitivePainter();
    PrimitivePainter(const PrimitivePainter&) = delete;
    PrimitivePainter& operator=(const PrimitivePainter&) = delete;

    void Paint(const Primitive& p) { Paint(Primitive(p)); }
    void Paint(Primitive&& p);
    // A line through `count` points, in drawing coordinates: as Paint of a line, without a primitive.
    void PaintLine(const QPointF* points, std::size_t count, const QColor& color);
    // An opaque area inside the polygon through `count` points, in drawing coordinates (closed,
    // winding fill): as Paint of a fill, without a primitive.
    void PaintArea(const QPointF* points, std::size_t count, const QColor& color);
    // A dot at `at` (the painter's coordinates) for something under a pixel.
    void Dot(QPointF at, const QColor& color);
    // Whether `p` is an opaque area covering all that shows.
    bool Covers(const Primitive& p) const;
    // Paints all that shows in `color`, over everything handed over before.
    void CoverView(const QColor& color);
    // What shows, in the painter's coordinates; empty when nothing does.
    QRectF Area() const;
    // The size of the smallest detail drawn, in the painter's coordinates.
    double Pixel() const;
    // Keeps a copy of every primitive handed over from now on in `record` (null: none).
    void Record(std::vector<Primitive>* record) { record_ = record; }
    // Paints what waits: the shapes handed over, each unless an identical one follows.
    void Flush();
    // Whether the paint has had what one paint may do (kMaxPaintPoints, kMaxPaintCover): what is
    // handed over after that is left out.
    bool Full() const { return full_; }

private:
    // Makes room for a shape of `points` points to wait.
    void MakeRoom(std::size_t points);
    // Counts a shape's coordinates and cover against what one paint may do; false once past it.
    bool Admit(std::size_t points, double cover);
    // Queues a line, or the area inside it; `whole`, when given, is the primitive it comes from,
    // recorded as it is.
    void QueuePoints(const QPointF* points, std::size_t count, const QColor& color, bool area, const Primitive* whole);
    class Impl;
    QPainter& painter_;
    std::vector<Primitive>* record_ = nullptr;
    struct WaitingStroke {
        std::size_t first;      // in strokePoints_
        std::uint32_t count;
        QRgb rgba;
        bool area;              // the area inside the points rather than the line through them
    };
    struct WaitingFill {
        QColor color;
        QPainterPath path;
    };
    // Shapes and dots in the order given, painted when enough wait or at the end: lines and
    // polygons by their points, areas by their paths, and other primitives whole.
    std::vector<WaitingStroke> strokes_;
    std::vector<QPointF> strokePoints_;
    std::vector<WaitingFill> fills_;
    std::vector<Primitive> shapes_;
    std::vector<std::uint64_t> digests_;   // of each shape, in the order given
    std::vector<std::pair<QPointF, QColor>> dots_;
    std::vector<std::uint32_t> order_;   // each shape's or dot's kind and place
    double points_ = 0;                   // coordinates and characters handed over
    double cover_ = 0;                    // pixels they cover, each counted in the view
    bool full_ = false;
    std::unique_ptr<Impl> impl_;
};

// The primitives of a line through `count` points and of the opaque area inside them (closed,
// winding fill), as PaintLine and PaintArea paint them.
Primitive LinePrimitive(const QPointF* points, std::size_t count, const QColor& color);
Primitive AreaPrimitive(const QPointF* points, std::size_t count, const QColor& color);

// Paints all of `primitives`, leaving out what lies under the last one that covers the view.
void PaintPrimitives(QPainter& painter, const std::vector<Primitive>& primitives, const QTransform& toDevice);

} // namespace cadimage
