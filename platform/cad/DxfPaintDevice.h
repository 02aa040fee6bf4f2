#pragma once
// The device side of a paint: hands lines, areas, hatches, text lines and dots to a QPainter, each
// as large as it shows. What lies beside the view is left out and what reaches far past it is cut
// to it (DxfViewBox.h decides both, as for the rest of a view); a shape under a pixel lights that
// pixel, in the colour of the last dot on it, painted before the next larger shape; a shape that
// repeats the one painted just before it is not painted again. Straight lines of one colour, one
// after another, wait to be painted together as the pixels they cover (DxfLineSheaf.h); on a
// raster device the polylines of their colour wait with them, and many lines that cover their box
// over and over are drawn by hand, all at once (DxfHairlines.h).
//
// What reaches the painter is counted: coordinates, characters and dots handed over, and the pixels
// they cover. Past what one paint may do the paint is full: each later shape is shown as its box
// (a dot, or the outline of the box), in the order given, so that a view of a drawing built to pile
// shapes on it still shows where everything lies.
#include "platform/cad/DxfFlatMap.h"
#include "platform/cad/DxfHairlines.h"
#include "platform/cad/DxfLineSheaf.h"
#include "platform/cad/DxfPrimitive.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;

namespace cadimage {

// What one paint hands the painter at most: coordinates, characters and dots, a fixed number and
// some for each pixel of the view; and pixels covered, counted for each shape, as many times as
// the view's pixels.
inline constexpr double kFreePaintPoints = 1000000;
inline constexpr double kPaintPointsPerPixel = 2;
inline constexpr double kPaintCoverPerPixel = 256;

class PaintDevice {
public:
    // The lists a paint fills and empties as it goes. A caller that keeps them from one paint to the
    // next spares each later paint the fresh memory, and the page faults, of lists as large as the
    // paint before.
    struct Buffers {
        FlatMap dots;                  // pixels waiting for a dot, and the colour of the last
        std::unordered_map<QRgb, std::vector<std::uint64_t>> dotsByColor;   // for FlushDots
        std::vector<QRectF> dotRects;
        std::vector<QPointF> dotPoints;
        std::vector<QLineF> boxLines;  // outlines of a full paint's shapes, waiting
        LineSheaf sheaf;               // straight lines waiting to be painted together
        std::vector<QLineF> sheafLines;   // for FlushSheaf
        std::vector<QPointF> sheafRunPoints;   // polylines waiting with the straight lines
        std::vector<std::size_t> sheafRunEnds;
        std::vector<LineSheaf::Shape> sheafShapes;   // lines merged, waiting before polylines
        std::vector<std::pair<std::size_t, std::size_t>> sheafGroups;   // for FlushSheaf
        std::vector<bool> sheafAdmitted;       // for FlushSheaf
        Hairlines hairlines;           // for FlushSheaf
        std::vector<QPointF> shape;    // the line being handed over, in the painter's coordinates
        std::vector<QPointF> runPoints;   // the runs of the line being painted, one after another
        std::vector<std::size_t> runEnds;
        QPolygonF polygon;             // the polygon being painted
    };

    // `toDevice` maps drawing coordinates to the painter's coordinates; `buffers` are the lists the
    // paint fills, which nothing else uses while it lasts.
    PaintDevice(QPainter& painter, const QTransform& toDevice, Buffers& buffers);
    PaintDevice(const PaintDevice&) = delete;
    PaintDevice& operator=(const PaintDevice&) = delete;

    // What shows, in the painter's coordinates; empty when nothing does.
    const QRectF& Area() const { return area_; }
    // The size of the smallest detail drawn, in the painter's coordinates: a pixel, less on a
    // picture that is replayed larger.
    double Pixel() const { return pixel_; }

    void Paint(const Primitive& p);
    // A line through the points, in drawing coordinates; a straight one drawn `times` over (lines
    // along one another handed over as one).
    void Line(const QPointF* points, std::size_t count, const QColor& color, double times = 1);
    // The opaque area inside the polygon through the points, in drawing coordinates (closed,
    // winding fill).
    void Polygon(const QPointF* points, std::size_t count, const QColor& color);
    // A dot for something under a pixel at `at`, in the painter's coordinates: it waits, so that
    // many dots on one pixel cost one, until a larger shape comes.
    void Dot(QPointF at, const QColor& color);
    // A picture drawn beforehand, its top left corner at `at` (the painter's coordinates, whole
    // pixels where OnPixelGrid), over what came before; past what one paint may do, its box
    // in `color`.
    void Image(const QImage& image, QPointF at, const QColor& color);
    // Whether the painter's coordinates are the pixels of a device that paints in pixels, a whole
    // coordinate one pixel's corner: a picture drawn for a place lands on the same pixels when
    // drawn whole pixels away.
    bool OnPixelGrid() const { return onPixelGrid_; }
    // Paints the dots, and the outlines of a full paint, that wait.
    void FlushWaiting();
    // Makes room for `count` dots to wait.
    void ReserveDots(std::size_t count) { dots_.Reserve(count); }

    // Whether `p` is an opaque area covering all that shows.
    bool Covers(const Primitive& p) const;
    // Paints all that shows in `color`.
    void FillView(const QColor& color);

    // Whether the points, in drawing coordinates, lie within a box under a pixel; `centre` is the
    // box's middle, in the painter's coordinates.
    bool UnderAPixel(const QPointF* points, std::size_t count, QPointF& centre) const;

    // Whether the paint has had what one paint may do: what comes later is shown as its box.
    bool Full() const { return full_; }
    // The points a paint may still hand over, and the pixels it may still cover.
    double PointsLeft() const { return full_ ? 0 : mostPoints_ - points_; }
    double CoverLeft() const { return full_ ? 0 : mostCover_ - cover_; }
    // The pixels of the view an area inside the points (drawing coordinates), or a text line, a fill
    // or a hatch, covers at most, as the paint counts them: what a shape waiting to be painted may
    // take of what is left.
    double AreaCover(const QPointF* points, std::size_t count) const;
    double ShapeCover(const Primitive& p) const;

private:
    // The pens lines and areas are drawn with, cosmetic: a line's with round ends and joins, an
    // area's outline with the default ones.
    enum class PenKind { Other, Line, Outline };

    QPointF ToDevice(QPointF p) const;
    bool ToDevicePoints(const QPointF* points, std::size_t count, QRectF& box);
    bool Admit(double points, double cover);
    double Cover(const QRectF& box) const;
    void ShowAsBox(const QRectF& box, const QColor& color);
    void FlushBoxes();
    void FlushDots();
    void Gather(QPointF a, QPointF b, const QColor& color, std::uint64_t digest, double times);
    void FlushSheaf();
    bool GatherRuns(const QColor& color, std::uint64_t digest);
    bool SheafWaits() const { return !sheaf_.Empty() || !sheafRunEnds_.empty() || !sheafShapes_.empty(); }
    void CloseSheafGroup();
    void LineAfterRuns();
    void DrawSheafShapes(std::size_t from, std::size_t to, const QColor& color);
    void PaintSheafRuns(std::size_t from, std::size_t to);
    bool DrawsHairlinesByHand(const QColor& color) const;
    bool Fresh(std::uint64_t digest);
    void UsePen(PenKind kind, const QColor& color);
    void UseBrush(const QColor& color);
    std::uint64_t CutRuns(const QColor& color, double& length);
    QRectF AreaBox(const QPainterPath& path) const;
    QList<QPolygonF> Outline(const QPainterPath& path, const QTransform& toDevice, const QRectF& box) const;
    void Fill(const QPainterPath& path, const QColor& color);
    void Hatch(const Primitive& p);
    void PatternLines(const Primitive& p, QPointF origin, const QRectF& visible, double spacing);
    void Text(const Primitive& p);
    void LargeText(const Primitive& p, const QTransform& toDevice);

    QPainter& painter_;
    const QTransform dev_;
    const QRectF area_;     // what shows, in the painter's coordinates
    const QRectF bounds_;   // what shows and the view's margin around it, which shapes are cut to
    const QTransform base_;
    const double scale_;    // drawing units to the painter's
    const double pixel_;
    const bool pointsArePixels_;   // a cosmetic point at a whole coordinate lights one device pixel
    const bool onPixelGrid_;
    const bool affine_;            // dev_ has no perspective
    const double mostPoints_;      // what one paint may hand over
    const double mostCover_;
    double points_ = 0;            // handed over so far
    double cover_ = 0;
    bool full_ = false;
    std::uint64_t last_ = 0;       // digest of the shape painted last; 0 after a dot
    PenKind pen_ = PenKind::Other; // the painter's pen, as UsePen set it
    QRgb penColor_ = 0;
    bool brushSet_ = false;        // the painter's brush, as UseBrush set it
    QRgb brushColor_ = 0;
    // The lists of Buffers.
    FlatMap& dots_;
    std::unordered_map<QRgb, std::vector<std::uint64_t>>& dotsByColor_;
    std::vector<QRectF>& dotRects_;
    std::vector<QPointF>& dotPoints_;
    std::vector<QLineF>& boxLines_;    // in boxColor_
    QRgb boxColor_ = 0;
    LineSheaf& sheaf_;                 // straight lines waiting, in sheafColor_, before anything else
    QRgb sheafColor_ = 0;
    std::vector<QLineF>& sheafLines_;
    // Polylines waiting with the straight lines, in sheafColor_, to be drawn by hand with them where
    // that is worth it: their points one after another, each ending where sheafRunEnds_ gives.
    std::vector<QPointF>& sheafRunPoints_;
    std::vector<std::size_t>& sheafRunEnds_;
    // What waits comes in groups, each lines and then polylines, painted in that order where the
    // painter paints them: the lines of the groups before the open one merged into sheafShapes_ (the
    // open one's wait in sheaf_), each group's end in sheafShapes_ and in sheafRunEnds_.
    std::vector<LineSheaf::Shape>& sheafShapes_;
    std::vector<std::pair<std::size_t, std::size_t>>& sheafGroups_;
    std::vector<bool>& sheafAdmitted_;
    bool flushingSheaf_ = false;       // a box shown while the sheaf is drawn finds nothing waiting
    Hairlines& hairlines_;
    std::vector<QPointF>& shape_;
    std::vector<QPointF>& runPoints_;
    std::vector<std::size_t>& runEnds_;
    QPolygonF& polygon_;
};

} // namespace cadimage
