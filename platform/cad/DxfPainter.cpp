#include "platform/cad/DxfPainter.h"

#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfGeometry.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace cadimage {

namespace {

// Room around the visible area into which long shapes are cut: a cut edge and its antialiased
// fringe lie outside what shows.
constexpr double kMargin = 2;
// Above this glyph height (pixels) a text line is filled from its glyph outlines, each cut to the
// view, instead of handing the painter glyphs thousands of pixels tall.
constexpr double kLargeGlyphPixels = 1024;
// Pattern lines of one hatch, at most, on each side of its middle.
constexpr int kMaxHatchLines = 4000;
// Points of a polyline closer than this (pixels) to the last one kept draw nothing of their own.
constexpr double kSamePoint = 0.125;
// A recorded picture is drawn for replay this many times larger than it was recorded.
constexpr double kPictureReplayScale = 16;
// Where nothing bounds the painter (a picture records whatever it is given), shapes are still cut
// to a square this large, so the painter never gets coordinates far beyond any device.
constexpr double kUnbounded = 1e7;

bool Finite(const QRectF& r) { return cadimage::Finite(r.topLeft()) && cadimage::Finite(r.bottomRight()); }

// Closed-rectangle overlap; QRectF::intersects leaves out boxes of no width, which lines have.
bool Meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool Holds(const QRectF& r, QPointF p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

bool Holds(const QRectF& outer, const QRectF& inner)
{
    return outer.left() <= inner.left() && inner.right() <= outer.right() && outer.top() <= inner.top() &&
           inner.bottom() <= outer.bottom();
}

// What lies of the segment a-b inside r; false when nothing does.
bool CutSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0, t1 = 1;
    if (!SegmentInside(a, b, r, t0, t1))
        return false;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const QPointF from = a;
    if (t1 < 1)
        b = from + QPointF(dx * t1, dy * t1);
    if (t0 > 0)
        a = from + QPointF(dx * t0, dy * t0);
    return true;
}

// The polygon cut to r (Sutherland-Hodgman). Where the polygon leaves r its outline runs along
// r's edge; filled, it covers exactly the polygon's points inside r, by either fill rule.
QPolygonF CutPolygon(const QPolygonF& polygon, const QRectF& r)
{
    QPolygonF in = polygon, out;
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
            const double t = (bound - pv) / (qv - pv);
            const QPointF at = p + (q - p) * t;
            return vertical ? QPointF(bound, at.y()) : QPointF(at.x(), bound);
        };
        out.clear();
        const qsizetype n = in.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& cur = in[i];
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

// Whether a point lies inside the polygons by the fill rule.
bool Inside(const QList<QPolygonF>& polygons, QPointF p, Qt::FillRule rule)
{
    int winding = 0, crossings = 0;
    for (const QPolygonF& poly : polygons)
        for (qsizetype i = 0, n = poly.size(); i < n; ++i) {
            const QPointF& a = poly[i];
            const QPointF& b = poly[(i + 1) % n];
            if ((a.y() <= p.y()) == (b.y() <= p.y()))
                continue;
            const double x = a.x() + (p.y() - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
            if (x > p.x()) {
                ++crossings;
                winding += b.y() > a.y() ? 1 : -1;
            }
        }
    return rule == Qt::WindingFill ? winding != 0 : (crossings % 2) != 0;
}

// A 64-bit digest of what a shape hands the painter: its kind, colour and points to 1/64 pixel.
class Digest {
public:
    void Add(std::uint64_t v)
    {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ = (h_ ^ (h_ >> 31)) * 0xBF58476D1CE4E5B9ull;
    }
    // Coordinates handed over lie within the view, so their 64ths fit.
    void Add(double v) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v * 64))); }
    // Any number, by its bits.
    void AddExactly(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
    void Add(const QPointF& p)
    {
        Add(p.x());
        Add(p.y());
    }
    void Add(const QColor& c) { Add(static_cast<std::uint64_t>(c.rgba())); }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 0x84222325CBF29CE4ull;
};

// The painter's coordinates that reach its device, within its clip.
QRectF VisibleArea(QPainter& painter)
{
    const QRectF unbounded(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded);
    QRectF area = unbounded;
    const QPaintDevice* device = painter.device();
    if (device && device->devType() != QInternal::Picture) {
        // In pixels of the device, which for a picture of a high pixel ratio are more than the
        // painter's own: what shows lies within either way.
        const QSizeF size(device->width(), device->height());
        bool invertible = false;
        const QTransform back = painter.combinedTransform().inverted(&invertible);
        if (!invertible)
            return {};
        if (size.width() > 0 && size.height() > 0)
            area = back.mapRect(QRectF(QPointF(0, 0), size));
    }
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area & unbounded;
}

// Whether a cosmetic point at whole coordinates lights exactly the device pixel there: a raster
// device of one pixel to a unit, moved by whole pixels if at all.
bool PointsArePixels(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = painter.device();
    if (!engine || !device || engine->type() != QPaintEngine::Raster || device->devicePixelRatio() != 1)
        return false;
    const QTransform t = painter.combinedTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

} // namespace

namespace {

// Shapes and dots that wait at most before they are painted.
constexpr std::size_t kWaitingShapes = 200000;
// Shapes waiting past which room for kWaitingShapes of them, and points waiting past which room
// for kRoomForPoints, is taken at once.
constexpr std::size_t kManyWaiting = 16384;
constexpr std::size_t kRoomForPoints = std::size_t{1} << 22;
// Points of a line or polygon, at most, that are looked at as it is handed over to see whether
// it is a dot.
constexpr std::size_t kShortShape = 8;
// What an entry of the order is: its top two bits.
constexpr std::uint32_t kEntryKind = 0xC0000000u;
constexpr std::uint32_t kStrokeEntry = 0x40000000u;
constexpr std::uint32_t kFillEntry = 0x80000000u;
constexpr std::uint32_t kDotEntry = 0xC0000000u;

// A digest of all a primitive paints with: equal digests paint the same pixels the same way.
std::uint64_t DigestOf(const Primitive& p)
{
    Digest d;
    d.Add(static_cast<std::uint64_t>(p.type));
    d.Add(p.color);
    d.Add(static_cast<std::uint64_t>(p.closed));
    for (const QPointF& q : p.points) {
        d.AddExactly(q.x());
        d.AddExactly(q.y());
    }
    d.Add(static_cast<std::uint64_t>(p.path.fillRule()));
    for (int i = 0, n = p.path.elementCount(); i < n; ++i) {
        const QPainterPath::Element e = p.path.elementAt(i);
        d.Add(static_cast<std::uint64_t>(e.type));
        d.AddExactly(e.x);
        d.AddExactly(e.y);
    }
    d.AddExactly(p.hatchSpacing);
    d.AddExactly(p.hatchAngle);
    d.AddExactly(p.hatchOrigin.x());
    d.AddExactly(p.hatchOrigin.y());
    if (p.type == Primitive::Type::Text) {
        d.Add(static_cast<std::uint64_t>(qHash(p.text)));
        d.Add(static_cast<std::uint64_t>(qHash(p.font ? p.font->toString() : QString())));
        for (const double v : {p.textToDrawing.m11(), p.textToDrawing.m12(), p.textToDrawing.m21(),
                               p.textToDrawing.m22(), p.textToDrawing.dx(), p.textToDrawing.dy()})
            d.AddExactly(v);
    }
    return d.Value();
}

// A line or a polygon paints with nothing but its colour and points: their digest stands for all
// of it.
std::uint64_t PointsDigest(const QPointF* points, std::size_t count, const QColor& color, Primitive::Type type)
{
    Digest d;
    d.Add(static_cast<std::uint64_t>(type));
    d.Add(color);
    for (std::size_t i = 0; i < count; ++i) {
        d.AddExactly(points[i].x());
        d.AddExactly(points[i].y());
    }
    return d.Value();
}

} // namespace

// A map of 64-bit keys to 32-bit values, open-addressed, whose memory is kept from one use to
// the next: a node per key (std::unordered_map) costs an allocation each, and a paint may set a
// key for every shape and every dot.
class FlatMap {
public:
    // Forgets every key, with room for `count` keys without growing.
    void Reset(std::size_t count = 0)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        if (size > slots_.size()) {
            slots_.assign(size, Slot{});
        } else {
            for (const std::uint32_t i : used_)
                slots_[i].used = false;
        }
        used_.clear();
    }
    // Makes room for `count` keys in all, keeping those set.
    void Reserve(std::size_t count)
    {
        while (slots_.size() < 2 * count)
            Grow();
    }
    void Set(std::uint64_t key, std::uint32_t value) { Find(key).value = value; }
    // The value set last for `key`, which was set.
    std::uint32_t Get(std::uint64_t key) { return Find(key).value; }
    bool Empty() const { return used_.empty(); }
    // Calls f(key, value) for each key set.
    template <typename F>
    void ForEach(F f) const
    {
        for (const std::uint32_t i : used_)
            f(slots_[i].key, slots_[i].value);
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
        bool used = false;
    };
    Slot& Find(std::uint64_t key)
    {
        if (2 * (used_.size() + 1) > slots_.size())
            Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = (key ^ (key >> 29) ^ (key >> 47)) * 0x9E3779B97F4A7C15ull >> 20 & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.used) {
                slot = Slot{key, 0, true};
                used_.push_back(static_cast<std::uint32_t>(i));
                return slot;
            }
            if (slot.key == key)
                return slot;
        }
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        std::vector<std::uint32_t> was;
        was.swap(used_);
        slots_.assign(std::max<std::size_t>(16, 2 * old.size()), Slot{});
        for (const std::uint32_t i : was)
            Find(old[i].key).value = old[i].value;
    }
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> used_;   // slots in use, in the order they were taken
};

class PrimitivePainter::Impl {
public:
    Impl(QPainter& painter, const QTransform& toDevice)
        : painter_(painter), dev_(toDevice), area_(VisibleArea(painter)),
          view_(area_.adjusted(-kMargin, -kMargin, kMargin, kMargin)), base_(painter.transform()),
          scale_(std::sqrt(std::fabs(toDevice.determinant()))),
          pixel_(painter.device() && painter.device()->devType() == QInternal::Picture ? 1.0 / kPictureReplayScale : 1.0),
          pointsArePixels_(pixel_ == 1.0 && PointsArePixels(painter)), affine_(toDevice.isAffine())
    {
    }

    void Paint(const Primitive& p)
    {
        if (area_.isEmpty())
            return;
        switch (p.type) {
        case Primitive::Type::Stroke: Stroke(p.points.data(), p.points.size(), p.color); break;
        case Primitive::Type::Fill: Fill(p.path, p.color); break;
        case Primitive::Type::Hatch: Hatch(p); break;
        case Primitive::Type::Text: Text(p); break;
        }
    }

    // Something smaller than a pixel, at device point `at`: that pixel, in the colour of the last
    // dot on it. Dots wait until a larger shape comes, which may cover them.
    void Dot(QPointF at, const QColor& color)
    {
        if (!area_.contains(at))
            return;
        const double px = std::floor(at.x() / pixel_), py = std::floor(at.y() / pixel_);
        const auto column = static_cast<std::uint64_t>(static_cast<std::int64_t>(px));
        const auto row = static_cast<std::uint64_t>(static_cast<std::int64_t>(py));
        const std::uint64_t pixel = (column << 32) ^ (row & 0xFFFFFFFFull);
        if (pointsArePixels_)
            PixelDot(pixel, QPointF(px, py), color.rgba());
        else
            dots_.Set(pixel, color.rgba());
        last_ = 0;
    }

    // Paints the dots that wait.
    void FlushDots()
    {
        if (pointsArePixels_) {
            PaintPixelDots();
            ++dotRound_;   // what was met before may be painted over now
            return;
        }
        if (dots_.Empty())
            return;
        byColor_.clear();
        dots_.ForEach([&](std::uint64_t pixel, QRgb rgba) {
            const double x = static_cast<double>(static_cast<std::int32_t>(pixel >> 32)) * pixel_;
            const double y = static_cast<double>(static_cast<std::int32_t>(pixel & 0xFFFFFFFFull)) * pixel_;
            byColor_[rgba].append(QRectF(x, y, pixel_, pixel_));
        });
        dots_.Reset();
        // A dot is a square of the smallest detail, which a recorded picture or a printer scales
        // with everything else.
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        for (auto& [rgba, rects] : byColor_) {
            if (rects.isEmpty())
                continue;
            painter_.setBrush(QColor::fromRgba(rgba));
            painter_.drawRects(rects);
            rects.clear();
        }
        painter_.restore();
    }

    // An opaque area over all of the view: no edge of it crosses the view and the view lies inside.
    bool Covers(const Primitive& p) const
    {
        if (p.type != Primitive::Type::Fill || p.color.alpha() != 255)
            return false;
        const QRectF need = area_.adjusted(-1, -1, 1, 1);
        if (!Holds(AreaBox(p.path), need))
            return false;
        const QList<QPolygonF> polygons = p.path.toSubpathPolygons(dev_);
        for (const QPolygonF& poly : polygons)
            for (qsizetype i = 0, n = poly.size(); i < n; ++i) {
                QPointF a = poly[i], b = poly[(i + 1) % n];
                if (CutSegment(a, b, need))
                    return false;
            }
        return Inside(polygons, need.center(), p.path.fillRule());
    }

    const QRectF& Area() const { return area_; }
    double Pixel() const { return pixel_; }

    // The pixels of the view a primitive's box covers (a line's its length), in the smallest
    // detail drawn.
    double Cover(const Primitive& p) const
    {
        QRectF box;
        switch (p.type) {
        case Primitive::Type::Stroke:
            return LineCover(p.points.data(), p.points.size());
        case Primitive::Type::Fill:
        case Primitive::Type::Hatch:
            box = AreaBox(p.path);
            break;
        case Primitive::Type::Text:
            box = (p.textToDrawing * dev_).mapRect(p.textBox);
            break;
        }
        box &= area_;
        return Finite(box) ? box.width() * box.height() / (pixel_ * pixel_) : 0;
    }

    // A line's length in the view, in the smallest detail drawn, from the box of its first steps.
    double LineCover(const QPointF* points, std::size_t count) const
    {
        QRectF box;
        for (std::size_t i = 1; i < count && i < 64; ++i)
            box |= dev_.mapRect(QRectF(points[i - 1], points[i]).normalized());
        return std::min(box.width() + box.height(), 2 * (area_.width() + area_.height())) / pixel_;
    }

    // A point in drawing coordinates in the painter's, as dev_.map gives it, without a call for
    // each point of a shape.
    QPointF ToDevice(QPointF p) const
    {
        if (!affine_)
            return dev_.map(p);
        return QPointF(dev_.m11() * p.x() + dev_.m21() * p.y() + dev_.dx(), dev_.m12() * p.x() + dev_.m22() * p.y() + dev_.dy());
    }

    // Whether the points, in drawing coordinates, lie within a box under a pixel; `centre` is its middle.
    bool UnderAPixel(const QPointF* points, std::size_t count, QPointF& centre) const
    {
        if (count == 0)
            return false;
        double minx = 0, miny = 0, maxx = 0, maxy = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF d = ToDevice(points[i]);
            if (!cadimage::Finite(d))
                return false;
            minx = i == 0 ? d.x() : std::min(minx, d.x());
            maxx = i == 0 ? d.x() : std::max(maxx, d.x());
            miny = i == 0 ? d.y() : std::min(miny, d.y());
            maxy = i == 0 ? d.y() : std::max(maxy, d.y());
        }
        if (!(maxx - minx < pixel_ && maxy - miny < pixel_))
            return false;
        centre = QRectF(QPointF(minx, miny), QPointF(maxx, maxy)).center();
        return true;
    }

    // The pixels of the view the box of a polygon covers, in the smallest detail drawn.
    double PolygonCover(const QPointF* points, std::size_t count) const
    {
        if (count == 0)
            return 0;
        double minx = points[0].x(), maxx = minx, miny = points[0].y(), maxy = miny;
        for (std::size_t i = 1; i < count; ++i) {
            minx = std::min(minx, points[i].x());
            maxx = std::max(maxx, points[i].x());
            miny = std::min(miny, points[i].y());
            maxy = std::max(maxy, points[i].y());
        }
        QRectF box = dev_.mapRect(QRectF(QPointF(minx, miny), QPointF(maxx, maxy)));
        box &= area_;
        return Finite(box) ? box.width() * box.height() / (pixel_ * pixel_) : 0;
    }

    void ReserveDots(std::size_t count)
    {
        if (!pointsArePixels_)
            dots_.Reserve(count);
    }

    void FillView(const QColor& color)
    {
        FlushDots();
        last_ = 0;
        painter_.fillRect(view_, color);
    }

private:
    QRectF AreaBox(const QPainterPath& path) const
    {
        const QRectF box = dev_.mapRect(path.boundingRect());
        return Finite(box) ? box : QRectF();
    }

    // An area's outline in the painter's coordinates, cut to the view where it reaches past it.
    QList<QPolygonF> Outline(const QPainterPath& path, const QTransform& toDevice, const QRectF& box) const
    {
        QList<QPolygonF> polygons = path.toSubpathPolygons(toDevice);
        if (Holds(view_, box))
            return polygons;
        QList<QPolygonF> cut;
        for (const QPolygonF& poly : polygons) {
            QPolygonF inside = CutPolygon(poly, view_);
            if (inside.size() >= 3)
                cut.append(std::move(inside));
        }
        return cut;
    }

    static QPainterPath PathOf(const QList<QPolygonF>& polygons, Qt::FillRule rule)
    {
        QPainterPath path;
        path.setFillRule(rule);
        for (const QPolygonF& poly : polygons) {
            path.addPolygon(poly);
            path.closeSubpath();
        }
        return path;
    }

    // The pens lines and areas are drawn with, cosmetic: a line's with round ends and joins, an
    // area's outline with the default ones.
    enum class PenKind { Other, Line, Outline };
    // Sets the painter's pen, unless it is already that pen: a run of shapes of one colour sets
    // it once. Pens and brushes set between save and restore leave what this knows true.
    void UsePen(PenKind kind, const QColor& color)
    {
        if (pen_ == kind && penColor_ == color.rgba())
            return;
        QPen pen(color, 0);
        if (kind == PenKind::Line) {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        painter_.setPen(pen);
        pen_ = kind;
        penColor_ = color.rgba();
    }
    // Sets the painter's brush to the colour unless it is already. Only areas fill: lines, points
    // and glyphs take no brush, so it stays set after an area.
    void UseBrush(const QColor& color)
    {
        if (brushSet_ && brushColor_ == color.rgba())
            return;
        painter_.setBrush(color);
        brushSet_ = true;
        brushColor_ = color.rgba();
    }

    // A dot on a raster device: a point at the pixel's corner, which lights that pixel alone, at a
    // fraction of a rectangle's cost. Points wait in the order given, so the last on a pixel shows;
    // one met again on its pixel, in its colour, since the last flush is left out, so that many
    // shapes on one pixel cost about one point. Entities' colours are opaque: painting a pixel
    // again in its colour changes nothing.
    void PixelDot(std::uint64_t pixel, QPointF corner, QRgb rgba)
    {
        if (metDots_.empty())
            metDots_.resize(std::size_t{1} << kMetDotBits);
        MetDot& met = metDots_[(pixel * 0x9E3779B97F4A7C15ull) >> (64 - kMetDotBits)];
        if (met.round == dotRound_ && met.pixel == pixel && met.rgba == rgba)
            return;
        met = {pixel, rgba, dotRound_};
        if (!pixelDots_.empty() && (pixelDotColor_ != rgba || pixelDots_.size() >= kPixelDotRun))
            PaintPixelDots();
        pixelDotColor_ = rgba;
        pixelDots_.push_back(corner);
    }

    void PaintPixelDots()
    {
        if (pixelDots_.empty())
            return;
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(QPen(QColor::fromRgba(pixelDotColor_), 0));
        painter_.drawPoints(pixelDots_.data(), static_cast<int>(pixelDots_.size()));
        painter_.setRenderHint(QPainter::Antialiasing, true);
        pen_ = PenKind::Other;
        pixelDots_.clear();
    }

    // Whether a shape whose box (in the painter's coordinates) is `box` needs nothing more than
    // this gives it: nothing beside the view, a dot under a pixel.
    bool DoneAsDot(const QRectF& box, const QColor& color)
    {
        if (!Meets(box, view_))
            return true;
        if (box.width() < pixel_ && box.height() < pixel_) {
            Dot(box.center(), color);
            return true;
        }
        return false;
    }

    // True unless the shape is the one painted just before: painting it again changes nothing.
    bool Fresh(std::uint64_t digest)
    {
        FlushDots();
        if (digest == last_)
            return false;
        last_ = digest;
        return true;
    }

    void Stroke(const QPointF* points, std::size_t count, const QColor& color)
    {
        points_.clear();
        double minx = 0, miny = 0, maxx = 0, maxy = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF d = ToDevice(points[i]);
            if (!cadimage::Finite(d))
                continue;
            if (points_.empty()) {
                minx = maxx = d.x();
                miny = maxy = d.y();
            } else {
                minx = std::min(minx, d.x());
                maxx = std::max(maxx, d.x());
                miny = std::min(miny, d.y());
                maxy = std::max(maxy, d.y());
            }
            points_.push_back(d);
        }
        if (points_.empty())
            return;
        const QRectF box(QPointF(minx, miny), QPointF(maxx, maxy));
        if (DoneAsDot(box, color))
            return;
        const std::uint64_t digest = CutRuns(color);
        if (runEnds_.empty() || !Fresh(digest))
            return;
        UsePen(PenKind::Line, color);
        std::size_t from = 0;
        for (const std::size_t to : runEnds_) {
            if (to - from == 1)
                painter_.drawPoint(runPoints_[from]);
            else
                painter_.drawPolyline(runPoints_.data() + from, static_cast<int>(to - from));
            from = to;
        }
    }

    // The polyline in points_ as the runs of it inside the view, its sub-pixel steps merged: their
    // points one after another in runPoints_, each run ending where runEnds_ gives. Returns the
    // digest of the runs in `color`, taken as they are made.
    std::uint64_t CutRuns(const QColor& color)
    {
        runPoints_.clear();
        runEnds_.clear();
        Digest d;
        d.Add(std::uint64_t{1});
        d.Add(color);
        std::size_t start = 0;  // where the open run starts in runPoints_
        bool pending = false;   // the last point was merged into the one before it
        QPointF last;
        const auto open = [&] { return runPoints_.size() > start; };
        const auto put = [&](const QPointF& q) {
            runPoints_.push_back(q);
            d.Add(q);
        };
        const auto end = [&] {
            if (pending)
                put(last);
            pending = false;
            if (open()) {
                d.Add(static_cast<std::uint64_t>(runPoints_.size() - start));
                runEnds_.push_back(runPoints_.size());
                start = runPoints_.size();
            }
        };
        const auto add = [&](const QPointF& q) {
            if (open() && std::fabs(q.x() - runPoints_.back().x()) < kSamePoint &&
                std::fabs(q.y() - runPoints_.back().y()) < kSamePoint) {
                pending = true;
                last = q;
                return;
            }
            put(q);
            pending = false;
        };
        bool bInside = Holds(view_, points_[0]);
        for (std::size_t i = 1; i < points_.size(); ++i) {
            QPointF a = points_[i - 1], b = points_[i];
            const bool aInside = bInside;
            bInside = Holds(view_, b);
            if (!(aInside && bInside) && !CutSegment(a, b, view_)) {
                end();
                continue;
            }
            if (!aInside)
                end();
            if (!open())
                put(a);
            add(b);
            if (!bInside)
                end();
        }
        end();
        return d.Value();
    }

    // The outline of an area as far as it can be seen, in device pixels; empty when nothing of it
    // is left to paint (outside the view, or under a pixel and painted as a dot).
    QList<QPolygonF> VisibleOutline(const QPainterPath& path, const QColor& color, QRectF& box)
    {
        box = AreaBox(path);
        if (box.isNull() || DoneAsDot(box, color))
            return {};
        return Outline(path, dev_, box);
    }

    static void AddOutline(Digest& d, const QList<QPolygonF>& polygons)
    {
        for (const QPolygonF& poly : polygons) {
            d.Add(static_cast<std::uint64_t>(poly.size()));
            for (const QPointF& q : poly)
                d.Add(q);
        }
    }

    void Fill(const QPainterPath& path, const QColor& color)
    {
        QRectF box;
        const QList<QPolygonF> polygons = VisibleOutline(path, color, box);
        if (polygons.isEmpty())
            return;
        Digest d;
        d.Add(std::uint64_t{2});
        d.Add(color);
        d.Add(static_cast<std::uint64_t>(path.fillRule()));
        AddOutline(d, polygons);
        if (!Fresh(d.Value()))
            return;
        UsePen(PenKind::Outline, color);
        UseBrush(color);
        if (polygons.size() == 1)
            painter_.drawPolygon(polygons.front(), path.fillRule());
        else
            painter_.drawPath(PathOf(polygons, path.fillRule()));
    }

    // The polygon through the points, closed and filled as Fill fills the path of it, from its
    // points in a list kept from one to the next instead of through a path of its own.
    void Polygon(const QPointF* points, std::size_t count, const QColor& color)
    {
        QPolygonF& polygon = polygon_;
        polygon.resize(static_cast<qsizetype>(count));
        double minx = 0, miny = 0, maxx = 0, maxy = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF d = ToDevice(points[i]);
            if (!cadimage::Finite(d))
                return;
            minx = i == 0 ? d.x() : std::min(minx, d.x());
            maxx = i == 0 ? d.x() : std::max(maxx, d.x());
            miny = i == 0 ? d.y() : std::min(miny, d.y());
            maxy = i == 0 ? d.y() : std::max(maxy, d.y());
            polygon[static_cast<qsizetype>(i)] = d;
        }
        if (count == 0)
            return;
        // Closed as a path closes it: back to its start unless it ends there.
        if (count > 1 && polygon.back() != polygon.front())
            polygon.append(polygon.front());
        const QRectF box(QPointF(minx, miny), QPointF(maxx, maxy));
        if (DoneAsDot(box, color))
            return;
        if (!Holds(view_, box)) {
            polygon = CutPolygon(polygon, view_);
            if (polygon.size() < 3)
                return;
        }
        Digest d;
        d.Add(std::uint64_t{2});
        d.Add(color);
        d.Add(static_cast<std::uint64_t>(Qt::WindingFill));
        d.Add(static_cast<std::uint64_t>(polygon.size()));
        for (const QPointF& q : polygon)
            d.Add(q);
        if (!Fresh(d.Value()))
            return;
        UsePen(PenKind::Outline, color);
        UseBrush(color);
        painter_.drawPolygon(polygon, Qt::WindingFill);
    }

    void Hatch(const Primitive& p)
    {
        QRectF box;
        const QList<QPolygonF> polygons = VisibleOutline(p.path, p.color, box);
        if (polygons.isEmpty())
            return;
        const double spacing = p.hatchSpacing * scale_;
        Digest d;
        d.Add(std::uint64_t{3});
        d.Add(p.color);
        d.AddExactly(spacing);
        d.AddExactly(p.hatchAngle);
        d.Add(dev_.map(p.hatchOrigin));
        AddOutline(d, polygons);
        if (!Fresh(d.Value()))
            return;
        const QRectF visible = box & view_;
        painter_.save();
        painter_.setClipPath(PathOf(polygons, p.path.fillRule()), Qt::IntersectClip);
        if (!(spacing >= 2.0)) {
            QColor c = p.color;
            c.setAlphaF(0.35f);
            painter_.fillRect(visible, c);
        } else {
            PatternLines(p, dev_.map(p.hatchOrigin), visible, spacing);
        }
        painter_.restore();
    }

    // The lines of a hatch pattern through its middle `c`, `spacing` apart, where they cross `visible`.
    void PatternLines(const Primitive& p, QPointF c, const QRectF& visible, double spacing)
    {
        if (!std::isfinite(spacing) || !std::isfinite(p.hatchAngle))
            return;
        painter_.setPen(QPen(p.color, 0));
        const double a = -p.hatchAngle * kPi / 180;  // device y points down
        const QPointF dir(std::cos(a), std::sin(a)), normal(-dir.y(), dir.x());
        double lo = 0, hi = 0;
        bool first = true;
        for (const QPointF& corner : {visible.topLeft(), visible.topRight(), visible.bottomLeft(), visible.bottomRight()}) {
            const QPointF v = corner - c;
            const double t = v.x() * normal.x() + v.y() * normal.y();
            lo = first ? t : std::min(lo, t);
            hi = first ? t : std::max(hi, t);
            first = false;
        }
        const double from = std::max(std::ceil(lo / spacing), -static_cast<double>(kMaxHatchLines));
        const double to = std::min(std::floor(hi / spacing), static_cast<double>(kMaxHatchLines));
        const double half = std::hypot(visible.width(), visible.height()) / 2 + spacing;
        const QPointF mid = visible.center();
        for (double i = from; i <= to; ++i) {
            QPointF at = c + normal * (i * spacing);
            const QPointF v = mid - at;
            at += dir * (v.x() * dir.x() + v.y() * dir.y());
            painter_.drawLine(at - dir * half, at + dir * half);
        }
    }

    void Text(const Primitive& p)
    {
        const QTransform toDevice = p.textToDrawing * dev_;
        const double glyph = std::sqrt(std::fabs(toDevice.determinant())) * kMeasurePixels;
        if (!(glyph >= 1.0) || !std::isfinite(glyph))
            return;  // smaller than a pixel: nothing to read
        // Glyph ink reaches past the advance box (j, f, a root sign): the box is widened by its height.
        const double ink = p.textBox.height();
        const QRectF box = toDevice.mapRect(p.textBox.adjusted(-ink, -ink, ink, ink));
        if (!Finite(box) || !Meets(box, view_))
            return;
        FlushDots();
        last_ = 0;
        if (glyph > kLargeGlyphPixels) {
            LargeText(p, toDevice);
            return;
        }
        painter_.setTransform(toDevice * base_);
        painter_.setFont(p.font.value_or(QFont()));
        painter_.setPen(p.color);
        pen_ = PenKind::Other;
        painter_.drawText(QPointF(0, 0), p.text);
        painter_.setTransform(base_);
    }

    // A text line with glyphs larger than the view: the outlines of the glyphs that show, cut to it.
    void LargeText(const Primitive& p, const QTransform& toDevice)
    {
        const QFont font = p.font.value_or(QFont());
        const QFontMetricsF metrics(font);
        double x = 0;
        for (qsizetype i = 0; i < p.text.size();) {
            const qsizetype n = p.text[i].isHighSurrogate() && i + 1 < p.text.size() ? 2 : 1;
            const QString glyph = p.text.mid(i, n);
            i += n;
            const double advance = metrics.horizontalAdvance(glyph);
            const QRectF cell = metrics.boundingRect(glyph).translated(x, 0) |
                                QRectF(x, -metrics.ascent(), advance, metrics.ascent() + metrics.descent());
            const QRectF box = toDevice.mapRect(cell);
            if (Finite(box) && Meets(box, view_)) {
                QPainterPath outline;
                outline.addText(QPointF(x, 0), font, glyph);
                const QList<QPolygonF> polygons = Outline(outline, toDevice, box);
                if (!polygons.isEmpty())
                    painter_.fillPath(PathOf(polygons, Qt::WindingFill), p.color);
            }
            x += advance;
        }
    }

    QPainter& painter_;
    const QTransform dev_;
    const QRectF area_;   // what shows, in the painter's coordinates
    const QRectF view_;   // what shows and the margin around it, which shapes are cut to
    const QTransform base_;
    const double scale_;  // drawing units to pixels
    const double pixel_;  // the smallest detail drawn: a pixel, less on a picture replayed larger
    const bool pointsArePixels_;   // a cosmetic point at a whole coordinate lights one device pixel
    const bool affine_;            // dev_ has no perspective
    std::uint64_t last_ = 0;                             // digest of the shape painted last
    PenKind pen_ = PenKind::Other;                       // the painter's pen, as UsePen set it
    QRgb penColor_ = 0;
    bool brushSet_ = false;                              // the painter's brush, as UseBrush set it
    QRgb brushColor_ = 0;
    FlatMap dots_;                                        // pixels waiting for a dot, and its colour
    std::unordered_map<QRgb, QList<QRectF>> byColor_;   // for FlushDots: its dots by colour
    // Raster devices: the dots waiting as points of one colour, and the last dot met on each of a
    // few thousand slots of pixels, in the round of flushes it was met in.
    static constexpr int kMetDotBits = 12;
    static constexpr std::size_t kPixelDotRun = 4096;
    struct MetDot {
        std::uint64_t pixel = 0;
        QRgb rgba = 0;
        std::uint32_t round = 0;
    };
    std::vector<MetDot> metDots_;
    std::uint32_t dotRound_ = 1;
    std::vector<QPointF> pixelDots_;
    QRgb pixelDotColor_ = 0;
    std::vector<QPointF> points_;
    std::vector<QPointF> runPoints_;   // the runs of the line being painted, one after another
    std::vector<std::size_t> runEnds_;
    QPolygonF polygon_;   // the polygon being painted

public:
    void PaintStroke(const QPointF* points, std::size_t count, const QColor& color)
    {
        if (!area_.isEmpty())
            Stroke(points, count, color);
    }
    void PaintFill(const QPainterPath& path, const QColor& color)
    {
        if (!area_.isEmpty())
            Fill(path, color);
    }
    void PaintPolygon(const QPointF* points, std::size_t count, const QColor& color)
    {
        if (!area_.isEmpty())
            Polygon(points, count, color);
    }
    FlatMap lastOf;   // for Flush: where each digest is met last among the shapes waiting
    std::vector<std::uint64_t> metOnce, metAgain;   // for Flush: bits of the digests met once, and again
};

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

PrimitivePainter::PrimitivePainter(QPainter& painter, const QTransform& toDevice) : painter_(painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    impl_ = std::make_unique<Impl>(painter, toDevice);
}

PrimitivePainter::~PrimitivePainter()
{
    Flush();
    impl_->FlushDots();
    impl_.reset();
    painter_.restore();
}

bool PrimitivePainter::Admit(std::size_t points, double cover)
{
    const QRectF area = impl_->Area();
    const double pixels = area.width() * area.height() / (impl_->Pixel() * impl_->Pixel());
    points_ += static_cast<double>(points);
    cover_ += cover;
    if (points_ > kFreePaintPoints + kPaintPointsPerPixel * pixels || cover_ > kPaintCoverPerPixel * pixels)
        full_ = true;
    return !full_;
}

void PrimitivePainter::PaintLine(const QPointF* points, std::size_t count, const QColor& color)
{
    QueuePoints(points, count, color, false, nullptr);
}

void PrimitivePainter::PaintArea(const QPointF* points, std::size_t count, const QColor& color)
{
    QueuePoints(points, count, color, true, nullptr);
}

void PrimitivePainter::QueuePoints(const QPointF* points, std::size_t count, const QColor& color, bool area,
                                   const Primitive* whole)
{
    if (full_ || !Admit(count, area ? impl_->PolygonCover(points, count) : impl_->LineCover(points, count)))
        return;
    if (record_ && whole) {
        record_->push_back(*whole);
    } else if (record_) {
        record_->push_back(area ? AreaPrimitive(points, count, color) : LinePrimitive(points, count, color));
    }
    // A short line or polygon under a pixel is a dot whatever comes after it: it waits as one.
    QPointF dot;
    if (count <= kShortShape && impl_->UnderAPixel(points, count, dot)) {
        Dot(dot, color);
        return;
    }
    MakeRoom(count);
    digests_.push_back(PointsDigest(points, count, color, area ? Primitive::Type::Fill : Primitive::Type::Stroke));
    // Lines and polygons, most of a drawing, wait in a few bytes each rather than as whole primitives.
    order_.push_back(kStrokeEntry | static_cast<std::uint32_t>(strokes_.size()));
    strokes_.push_back({strokePoints_.size(), static_cast<std::uint32_t>(count), color.rgba(), area});
    strokePoints_.insert(strokePoints_.end(), points, points + count);
    if (order_.size() >= kWaitingShapes)
        Flush();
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
    if (need > strokePoints_.capacity() && need > kManyWaiting)
        strokePoints_.reserve(std::max(need, kRoomForPoints));
}

void PrimitivePainter::Paint(Primitive&& p)
{
    if (full_)
        return;
    if (p.type == Primitive::Type::Stroke) {
        QueuePoints(p.points.data(), p.points.size(), p.color, false, &p);
        return;
    }
    if (!Admit(p.points.size() + static_cast<std::size_t>(p.path.elementCount()) + static_cast<std::size_t>(p.text.size()),
               impl_->Cover(p)))
        return;
    if (record_)
        record_->push_back(p);
    digests_.push_back(DigestOf(p));
    // Areas wait in a few bytes each rather than as whole primitives.
    switch (p.type) {
    case Primitive::Type::Fill:
        order_.push_back(kFillEntry | static_cast<std::uint32_t>(fills_.size()));
        fills_.push_back({p.color, std::move(p.path)});
        break;
    default:
        order_.push_back(static_cast<std::uint32_t>(shapes_.size()));
        shapes_.push_back(std::move(p));
        break;
    }
    if (order_.size() >= kWaitingShapes)
        Flush();
}

void PrimitivePainter::Dot(QPointF at, const QColor& color)
{
    // With no shape waiting before it, a dot goes where a flush would put it now.
    if (digests_.empty()) {
        impl_->Dot(at, color);
        return;
    }
    order_.push_back(kDotEntry | static_cast<std::uint32_t>(dots_.size()));
    dots_.emplace_back(at, color);
    if (order_.size() >= kWaitingShapes)
        Flush();
}

void PrimitivePainter::Flush()
{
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
    std::vector<std::uint64_t>& once = impl_->metOnce;
    std::vector<std::uint64_t>& again = impl_->metAgain;
    once.assign(bits / 64, 0);
    again.assign(bits / 64, 0);
    for (const std::uint64_t digest : digests_) {
        const std::uint64_t b = bit(digest), mask = std::uint64_t{1} << (b & 63);
        if (once[b / 64] & mask)
            again[b / 64] |= mask;
        once[b / 64] |= mask;
    }
    const auto mayRepeat = [&](std::uint64_t digest) {
        const std::uint64_t b = bit(digest);
        return (again[b / 64] >> (b & 63) & 1) != 0;
    };
    FlatMap& last = impl_->lastOf;
    last.Reset();
    for (std::uint32_t i = 0; i < digests_.size(); ++i)
        if (mayRepeat(digests_[i]))
            last.Set(digests_[i], i);
    // Lines and dots, most of what waits, may each leave a dot: room for them at once rather
    // than step by step.
    impl_->ReserveDots(strokes_.size() + dots_.size());
    std::uint32_t shape = 0;
    for (const std::uint32_t entry : order_) {
        const std::uint32_t kind = entry & kEntryKind, index = entry & ~kEntryKind;
        if (kind == kDotEntry) {
            const auto& [at, color] = dots_[index];
            impl_->Dot(at, color);
            continue;
        }
        const std::uint32_t at = shape++;
        if (mayRepeat(digests_[at]) && last.Get(digests_[at]) != at)
            continue;
        if (kind == kStrokeEntry) {
            const WaitingStroke& w = strokes_[index];
            if (w.area)
                impl_->PaintPolygon(strokePoints_.data() + w.first, w.count, QColor::fromRgba(w.rgba));
            else
                impl_->PaintStroke(strokePoints_.data() + w.first, w.count, QColor::fromRgba(w.rgba));
        } else if (kind == kFillEntry) {
            impl_->PaintFill(fills_[index].path, fills_[index].color);
        } else {
            impl_->Paint(shapes_[index]);
        }
    }
    shapes_.clear();
    strokes_.clear();
    strokePoints_.clear();
    fills_.clear();
    digests_.clear();
    dots_.clear();
    order_.clear();
}
bool PrimitivePainter::Covers(const Primitive& p) const { return impl_->Covers(p); }

void PrimitivePainter::CoverView(const QColor& color)
{
    Flush();
    impl_->FillView(color);
}
QRectF PrimitivePainter::Area() const { return impl_->Area(); }
double PrimitivePainter::Pixel() const { return impl_->Pixel(); }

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
