#pragma once
// Paints primitives on a QPainter in the order given, so that a paint costs what can be seen, not
// what the drawing holds. Shapes wait in a queue: a short shape under a pixel becomes a dot as it
// is handed over, and of shapes identical to one another only the last is painted, which paints
// all their pixels over what came between. The queue hands the rest to the device side
// (DxfPaintDevice.h), which leaves out what lies beside the view, cuts what reaches past it and
// counts what reaches the painter. On a recorded picture the pixel is that of the picture replayed
// larger.
#include "platform/cad/DxfPaintDevice.h"
#include "platform/cad/DxfPrimitive.h"

#include <QRectF>
#include <QTransform>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace cadimage {

// Paints one primitive after another, in the order given: a later one lies above an earlier one.
class PrimitivePainter {
public:
    struct WaitingStroke {
        std::size_t first;      // in Buffers::strokePoints
        std::uint32_t count;
        QRgb rgba;
        bool area;              // the area inside the points rather than the line through them
        float times;            // a straight line drawn that many times over (PaintDevice::Line)
    };
    // The queue and the lists of the device side, which a caller may keep from one paint to the
    // next (PaintDevice::Buffers).
    struct Buffers {
        PaintDevice::Buffers device;
        std::vector<WaitingStroke> strokes;
        std::vector<QPointF> strokePoints;
        std::vector<Primitive> shapes;
        std::vector<std::uint64_t> digests;
        std::vector<std::pair<QPointF, QColor>> dots;
        std::vector<std::uint32_t> order;
        FlatMap lastOf;
        std::vector<std::uint64_t> metOnce, metAgain;
        std::vector<std::uint64_t> seen;         // bits of the digests met since the last paint of the queue
        std::vector<std::uint32_t> seenWords;    // the words of `seen` set
    };

    // `toDevice` maps drawing coordinates to the painter's coordinates. The first paints with lists
    // of its own, the second with `buffers`, which nothing else uses while it lasts.
    PrimitivePainter(QPainter& painter, const QTransform& toDevice);
    PrimitivePainter(QPainter& painter, const QTransform& toDevice, Buffers& buffers);
    ~PrimitivePainter();
    PrimitivePainter(const PrimitivePainter&) = delete;
    PrimitivePainter& operator=(const PrimitivePainter&) = delete;

    void Paint(const Primitive& p) { Paint(Primitive(p)); }
    void Paint(Primitive&& p);
    // A line through `count` points, in drawing coordinates: as Paint of a line, without a primitive.
    // A straight line may stand for lines along one another, drawn `times` over on average.
    void PaintLine(const QPointF* points, std::size_t count, const QColor& color, double times = 1);
    // An opaque area inside the polygon through `count` points, in drawing coordinates (closed,
    // winding fill): as Paint of a fill, without a primitive.
    void PaintArea(const QPointF* points, std::size_t count, const QColor& color);
    // A dot at `at` (the painter's coordinates) for something under a pixel.
    void Dot(QPointF at, const QColor& color);
    // A picture drawn beforehand (premultiplied, clear where nothing is drawn), its top left
    // corner at `at` (the painter's coordinates), over everything handed over before; `color`
    // shows its box past what one paint may do.
    void PaintImage(const QImage& image, QPointF at, const QColor& color);
    // Whether a picture drawn for one place may stand for the same shapes whole pixels away:
    // the painter's coordinates are the device's pixels, and nothing is recorded.
    bool ReusesPictures() const { return device_.OnPixelGrid() && !record_; }
    // Whether `p` is an opaque area covering all that shows.
    bool Covers(const Primitive& p) const { return device_.Covers(p); }
    // Paints all that shows in `color`, over everything handed over before.
    void CoverView(const QColor& color);
    // What shows, in the painter's coordinates; empty when nothing does.
    QRectF Area() const { return device_.Area(); }
    // The size of the smallest detail drawn, in the painter's coordinates.
    double Pixel() const { return device_.Pixel(); }
    // Keeps a copy of every primitive handed over from now on in `record` (null: none).
    void Record(std::vector<Primitive>* record) { record_ = record; }
    // Whether primitives handed over are recorded: CoverView is not.
    bool Recording() const { return record_ != nullptr; }
    // Paints what waits: the shapes handed over, each unless an identical one follows.
    void Flush();
    // Whether the paint has had what one paint may do: what is handed over after that is shown
    // as its box (DxfPaintDevice.h); or whether it was asked to stop.
    bool Full() const { return device_.Full() || Stopped(); }
    // Once `*stop` is set (null: never) the paint is asked to stop: nothing waiting is painted
    // any more, and a view maker makes no more of the view.
    void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
    bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

private:
    // Makes room for a shape of `points` points to wait.
    void MakeRoom(std::size_t points);
    // Queues a line, or the area inside it; `whole`, when given, is the primitive it comes from,
    // recorded as it is.
    void QueuePoints(const QPointF* points, std::size_t count, const QColor& color, bool area, const Primitive* whole,
                     double times = 1);
    // Whether the digest is met for the first time since the queue was last painted (a shape met again
    // takes nothing more of the paint: only the last of equal shapes is painted).
    bool FirstInQueue(std::uint64_t digest);
    void FlushWhenMany();

    PrimitivePainter(QPainter& painter, const QTransform& toDevice, std::unique_ptr<Buffers> own, Buffers* kept);
    // Empties the queue.
    void Clear();

    std::unique_ptr<Buffers> own_;   // without buffers kept by the caller
    Buffers& buffers_;
    QPainter& painter_;
    PaintDevice device_;
    std::vector<Primitive>* record_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    // Shapes and dots in the order given, painted when enough wait or at the end: lines and
    // polygons by their points, other primitives whole (the lists of Buffers).
    std::vector<WaitingStroke>& strokes_;
    std::vector<QPointF>& strokePoints_;
    std::vector<Primitive>& shapes_;
    std::vector<std::uint64_t>& digests_;   // of each shape, in the order given
    std::vector<std::pair<QPointF, QColor>>& dots_;
    std::vector<std::uint32_t>& order_;     // each shape's or dot's kind and place
    FlatMap& lastOf_;                       // for Flush: where each digest is met last
    std::vector<std::uint64_t>& metOnce_;   // for Flush: bits of the digests met once, and again
    std::vector<std::uint64_t>& metAgain_;
    // What the shapes waiting may take of the paint, as they are queued: points handed over and pixels
    // covered, at most. Once it passes what the paint may still take the queue is painted, so that
    // a paint knows it is full when it is, not a window of shapes later.
    double waitingPoints_ = 0;
    double waitingCover_ = 0;
};

// The primitives of a line through `count` points and of the opaque area inside them (closed,
// winding fill), as PaintLine and PaintArea paint them.
Primitive LinePrimitive(const QPointF* points, std::size_t count, const QColor& color);
Primitive AreaPrimitive(const QPointF* points, std::size_t count, const QColor& color);

// Paints all of `primitives`, leaving out what lies under the last one that covers the view.
void PaintPrimitives(QPainter& painter, const std::vector<Primitive>& primitives, const QTransform& toDevice);

} // namespace cadimage
