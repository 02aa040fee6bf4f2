#include "platform/cad/DxfPainter.h"

#include "platform/cad/DxfShapeDigest.h"
#include "platform/base/LargeBuffers.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace cadimage {

namespace {

// Shapes and dots that wait at most before they are painted, and the points of the shapes waiting
// past which they are painted.
constexpr std::size_t kWaitingShapes = 200000;
constexpr std::size_t kWaitingPoints = std::size_t{1} << 20;
// Shapes waiting past which room for kWaitingShapes of them, and points waiting past which room
// for kRoomForPoints, is taken at once; more points than that double the room.
constexpr std::size_t kManyWaiting = 16384;
constexpr std::size_t kRoomForPoints = std::size_t{1} << 18;
// Points of a line or polygon, at most, that are looked at as it is handed over to see whether
// it is a dot.
constexpr std::size_t kShortShape = 8;
// Shapes handed to the device between two looks at whether the paint was asked to stop.
constexpr std::uint32_t kShapesBetweenStopChecks = 1024;
// Words of the table of digests met since the queue was last painted.
constexpr std::size_t kSeenWords = 1024;
// What an entry of the order is: its top two bits.
constexpr std::uint32_t kEntryKind = 0xC0000000u;
constexpr std::uint32_t kStrokeEntry = 0x40000000u;
constexpr std::uint32_t kDotEntry = 0xC0000000u;

// A line or a polygon paints with nothing but its kind, colour and points.
std::uint64_t PointsDigest(const QPointF* points, std::size_t count, const QColor& color, Primitive::Type type)
{
    ShapeDigest d;
    d.Add(static_cast<std::uint64_t>(type));
    d.Add(color);
    for (std::size_t i = 0; i < count; ++i)
        d.Add(points[i]);
    return d.Value();
}

// A digest of all a primitive paints with: equal digests paint the same pixels the same way.
std::uint64_t DigestOf(const Primitive& p)
{
    if (p.type == Primitive::Type::Stroke)
        return PointsDigest(p.points.data(), p.points.size(), p.color, p.type);
    ShapeDigest d;
    d.Add(static_cast<std::uint64_t>(p.type));
    d.Add(p.color);
    d.Add(static_cast<std::uint64_t>(p.path.fillRule()));
    for (int i = 0, n = p.path.elementCount(); i < n; ++i) {
        const QPainterPath::Element e = p.path.elementAt(i);
        d.Add(static_cast<std::uint64_t>(e.type));
        d.Add(QPointF(e.x, e.y));
    }
    d.Add(p.hatchSpacing);
    d.Add(p.hatchAngle);
    d.Add(p.hatchOrigin);
    if (p.type == Primitive::Type::Text) {
        // The text layout digests a line's face and characters once for every place it is drawn.
        if (p.textKey != 0) {
            d.Add(p.textKey);
        } else {
            d.Add(static_cast<std::uint64_t>(qHash(p.text)));
            d.Add(static_cast<std::uint64_t>(p.font ? qHash(*p.font) : 0));
        }
        for (const double v : {p.textToDrawing.m11(), p.textToDrawing.m12(), p.textToDrawing.m21(),
                               p.textToDrawing.m22(), p.textToDrawing.dx(), p.textToDrawing.dy()})
            d.Add(v);
    }
    return d.Value();
}

} // namespace

Primitive LinePrimitive(const QPointF* points, std::size_t count, const QColor& color)
{
    Primitive p;
    p.color = color;
    p.points.assign(points, points + count);
    return p;
}

Primitive AreaPrimitive(const QPointF* points, std::size_t count, const QColor& color)
{
    Primitive p;
    p.type = Primitive::Type::Fill;
    p.color = color;
    p.path.setFillRule(Qt::WindingFill);
    p.path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    p.path.closeSubpath();
    return p;
}

PrimitivePainter::PrimitivePainter(QPainter& painter, const QTransform& toDevice)
    : PrimitivePainter(painter, toDevice, std::make_unique<Buffers>(), nullptr)
{
}

PrimitivePainter::PrimitivePainter(QPainter& painter, const QTransform& toDevice, Buffers& buffers)
    : PrimitivePainter(painter, toDevice, nullptr, &buffers)
{
}

PrimitivePainter::PrimitivePainter(QPainter& painter, const QTransform& toDevice, std::unique_ptr<Buffers> own,
                                   Buffers* kept)
    : own_(std::move(own)), buffers_(own_ ? *own_ : *kept), painter_(painter),
      device_(painter, toDevice, buffers_.device), strokes_(buffers_.strokes), strokePoints_(buffers_.strokePoints),
      shapes_(buffers_.shapes), digests_(buffers_.digests), dots_(buffers_.dots), order_(buffers_.order),
      lastOf_(buffers_.lastOf), metOnce_(buffers_.metOnce), metAgain_(buffers_.metAgain)
{
    buffers_.seen.resize(kSeenWords);
    // What a paint cut short left waiting is not this paint's.
    Clear();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
}

PrimitivePainter::~PrimitivePainter()
{
    Flush();
    device_.FlushWaiting();
    painter_.restore();
}

void PrimitivePainter::PaintLine(const QPointF* points, std::size_t count, const QColor& color, double times)
{
    QueuePoints(points, count, color, false, nullptr, times);
}

void PrimitivePainter::PaintArea(const QPointF* points, std::size_t count, const QColor& color)
{
    QueuePoints(points, count, color, true, nullptr);
}

void PrimitivePainter::QueuePoints(const QPointF* points, std::size_t count, const QColor& color, bool area,
                                   const Primitive* whole, double times)
{
    if (record_ && whole)
        record_->push_back(*whole);
    else if (record_)
        record_->push_back(area ? AreaPrimitive(points, count, color) : LinePrimitive(points, count, color));
    // A short line or polygon under a pixel is a dot whatever comes after it: it waits as one.
    QPointF dot;
    if (count <= kShortShape && device_.UnderAPixel(points, count, dot)) {
        Dot(dot, color);
        return;
    }
    // Once the paint is full each shape is shown as its box, which nothing after it can spare.
    if (device_.Full()) {
        Flush();
        if (area)
            device_.Polygon(points, count, color);
        else
            device_.Line(points, count, color, times);
        return;
    }
    MakeRoom(count);
    const std::uint64_t digest = PointsDigest(points, count, color, area ? Primitive::Type::Fill : Primitive::Type::Stroke);
    digests_.push_back(digest);
    if (FirstInQueue(digest)) {
        waitingPoints_ += static_cast<double>(count);
        if (area)
            waitingCover_ += device_.AreaCover(points, count);
    }
    // Lines and polygons, most of a drawing, wait in a few bytes each rather than as whole primitives.
    order_.push_back(kStrokeEntry | static_cast<std::uint32_t>(strokes_.size()));
    strokes_.push_back({strokePoints_.size(), static_cast<std::uint32_t>(count), color.rgba(), area, static_cast<float>(times)});
    strokePoints_.insert(strokePoints_.end(), points, points + count);
    FlushWhenMany();
}

void PrimitivePainter::MakeRoom(std::size_t points)
{
    // Once the shapes waiting are many, room for a full window of them is taken at once: its pages
    // are only backed as they are written, and the lists no longer move and copy as they fill.
    if (order_.size() == kManyWaiting) {
        order_.reserve(kWaitingShapes);
        digests_.reserve(kWaitingShapes);
        strokes_.reserve(kWaitingShapes);
    }
    const std::size_t need = strokePoints_.size() + points;
    if (need > strokePoints_.capacity() && need > kManyWaiting) {
        strokePoints_.reserve(std::max({need, kRoomForPoints, 2 * strokePoints_.capacity()}));
        platform::AdviseLargePages(strokePoints_.data() + strokePoints_.size(),
                                   (strokePoints_.capacity() - strokePoints_.size()) * sizeof(QPointF));
    }
}

void PrimitivePainter::Paint(Primitive&& p)
{
    if (p.type == Primitive::Type::Stroke) {
        QueuePoints(p.points.data(), p.points.size(), p.color, false, &p);
        return;
    }
    if (record_)
        record_->push_back(p);
    if (device_.Full()) {
        Flush();
        device_.Paint(p);
        return;
    }
    const std::uint64_t digest = DigestOf(p);
    digests_.push_back(digest);
    if (FirstInQueue(digest)) {
        waitingPoints_ += static_cast<double>(p.type == Primitive::Type::Text ? p.text.size() : p.path.elementCount());
        waitingCover_ += device_.ShapeCover(p);
    }
    order_.push_back(static_cast<std::uint32_t>(shapes_.size()));
    shapes_.push_back(std::move(p));
    FlushWhenMany();
}

void PrimitivePainter::Dot(QPointF at, const QColor& color)
{
    // With no shape waiting before it, a dot goes where a flush would put it now.
    if (digests_.empty()) {
        device_.Dot(at, color);
        return;
    }
    order_.push_back(kDotEntry | static_cast<std::uint32_t>(dots_.size()));
    dots_.emplace_back(at, color);
    FlushWhenMany();
}

void PrimitivePainter::PaintImage(const QImage& image, QPointF at, const QColor& color)
{
    Flush();
    device_.Image(image, at, color);
}

bool PrimitivePainter::FirstInQueue(std::uint64_t digest)
{
    const std::uint64_t bit = (digest * 0x9E3779B97F4A7C15ull) >> 48;
    const auto word = static_cast<std::uint32_t>(bit / 64);
    const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    std::uint64_t& w = buffers_.seen[word];
    if (w & mask)
        return false;
    if (w == 0)
        buffers_.seenWords.push_back(word);
    w |= mask;
    return true;
}

void PrimitivePainter::FlushWhenMany()
{
    // What waits is painted before it passes what the paint may still take: past that each shape
    // is only its box, and the view is made no further.
    if (order_.size() >= kWaitingShapes || strokePoints_.size() >= kWaitingPoints ||
        waitingPoints_ > device_.PointsLeft() || waitingCover_ > device_.CoverLeft())
        Flush();
}

void PrimitivePainter::Flush()
{
    if (order_.empty())
        return;
    // Where each shape that may be met again is met last. Most digests are met once: a table of
    // bits, some sixteen for each shape, finds the few that may repeat, so that only they go into
    // the map and its memory stays small.
    std::size_t bits = std::size_t{1} << 12;
    int shift = 64 - 12;
    while (bits < 16 * digests_.size() && shift > 64 - 26) {
        bits *= 2;
        --shift;
    }
    const auto bit = [shift](std::uint64_t digest) { return (digest * 0x9E3779B97F4A7C15ull) >> shift; };
    metOnce_.assign(bits / 64, 0);
    metAgain_.assign(bits / 64, 0);
    for (const std::uint64_t digest : digests_) {
        const std::uint64_t b = bit(digest), mask = std::uint64_t{1} << (b & 63);
        if (metOnce_[b / 64] & mask)
            metAgain_[b / 64] |= mask;
        metOnce_[b / 64] |= mask;
    }
    const auto mayRepeat = [&](std::uint64_t digest) {
        const std::uint64_t b = bit(digest);
        return (metAgain_[b / 64] >> (b & 63) & 1) != 0;
    };
    lastOf_.Reset();
    for (std::uint32_t i = 0; i < digests_.size(); ++i)
        if (mayRepeat(digests_[i]))
            lastOf_.Set(digests_[i], i);
    // Lines and dots, most of what waits, may each leave a dot: room for them at once rather
    // than step by step.
    device_.ReserveDots(strokes_.size() + dots_.size());
    std::uint32_t shape = 0, handed = 0;
    for (const std::uint32_t entry : order_) {
        // A paint asked to stop paints no more of what waits.
        if (++handed % kShapesBetweenStopChecks == 0 && Stopped())
            break;
        const std::uint32_t kind = entry & kEntryKind, index = entry & ~kEntryKind;
        if (kind == kDotEntry) {
            const auto& [at, color] = dots_[index];
            device_.Dot(at, color);
            continue;
        }
        const std::uint32_t at = shape++;
        if (mayRepeat(digests_[at]) && lastOf_.Get(digests_[at]) != at)
            continue;
        if (kind == kStrokeEntry) {
            const WaitingStroke& w = strokes_[index];
            const QPointF* points = strokePoints_.data() + w.first;
            if (w.area)
                device_.Polygon(points, w.count, QColor::fromRgba(w.rgba));
            else
                device_.Line(points, w.count, QColor::fromRgba(w.rgba), w.times);
        } else {
            device_.Paint(shapes_[index]);
        }
    }
    Clear();
}

void PrimitivePainter::Clear()
{
    for (const std::uint32_t word : buffers_.seenWords)
        buffers_.seen[word] = 0;
    buffers_.seenWords.clear();
    waitingPoints_ = 0;
    waitingCover_ = 0;
    shapes_.clear();
    strokes_.clear();
    strokePoints_.clear();
    digests_.clear();
    dots_.clear();
    order_.clear();
}

void PrimitivePainter::CoverView(const QColor& color)
{
    Flush();
    device_.FillView(color);
}

void PaintPrimitives(QPainter& painter, const std::vector<Primitive>& primitives, const QTransform& toDevice)
{
    PrimitivePainter out(painter, toDevice);
    // What lies under an opaque area covering the whole view never shows.
    std::size_t first = 0;
    for (std::size_t i = primitives.size(); i-- > 0;)
        if (out.Covers(primitives[i])) {
            out.CoverView(primitives[i].color);
            first = i + 1;
            break;
        }
    for (std::size_t i = first; i < primitives.size(); ++i)
        out.Paint(primitives[i]);
}

} // namespace cadimage
