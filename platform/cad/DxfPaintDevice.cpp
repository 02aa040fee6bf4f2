#include "platform/cad/DxfPaintDevice.h"

#include "platform/cad/DxfClip.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfShapeDigest.h"
#include "platform/cad/DxfViewBox.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace cadimage {

namespace {

// Above this glyph height (pixels) a text line is filled from its glyph outlines, each cut to the
// view, instead of handing the painter glyphs thousands of pixels tall.
constexpr double kLargeGlyphPixels = 1024;
// Pattern lines of one hatch, at most, on each side of its middle.
constexpr int kMaxHatchLines = 4000;
// A pattern whose lines lie closer than this (pixels) is shown as a tint of its colour.
constexpr double kClosestPatternLines = 2;
// Straight lines that wait at most to be painted together.
constexpr std::size_t kSheafLines = 65536;
// Points of the polylines that wait at most with them.
constexpr std::size_t kSheafRunPoints = 262144;
// Points of a polyline closer than this (pixels) to the last one kept draw nothing of their own.
constexpr double kSamePoint = 0.125;
// A recorded picture is drawn for replay this many times larger than it was recorded.
constexpr double kPictureReplayScale = 16;
// Where nothing bounds the painter (a picture records whatever it is given), shapes are still cut
// to a square this large, so the painter never gets coordinates far beyond any device.
constexpr double kUnbounded = 1e7;

bool Finite(const QRectF& r) { return cadimage::Finite(r.topLeft()) && cadimage::Finite(r.bottomRight()); }

bool Holds(const QRectF& r, QPointF p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

// The device's pixel ratio as the painter scales by it: a printer's is one, and a ratio under one
// scales nothing.
double PixelRatio(const QPaintDevice& device)
{
    return device.devType() == QInternal::Printer ? 1.0 : std::max(1.0, device.devicePixelRatio());
}

// The device's size in the painter's logical pixels, before its pixel ratio: a widget gives its size
// so, an image or a pixmap gives its device pixels.
QSizeF LogicalSize(const QPaintDevice& device)
{
    const QSizeF size(device.width(), device.height());
    return device.devType() == QInternal::Widget ? size : size / PixelRatio(device);
}

// The painter's transform into the device's logical pixels: its world and window transforms,
// without the scale of the device's pixel ratio that combinedTransform() ends with.
QTransform LogicalTransform(QPainter& painter, const QPaintDevice& device)
{
    const double ratio = PixelRatio(device);
    return painter.combinedTransform() * QTransform::fromScale(1 / ratio, 1 / ratio);
}

// The painter's coordinates that reach its device, within its clip.
QRectF VisibleArea(QPainter& painter)
{
    const QRectF unbounded(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded);
    QRectF area = unbounded;
    const QPaintDevice* device = painter.device();
    if (device && device->devType() != QInternal::Picture) {
        const QSizeF size = LogicalSize(*device);
        bool invertible = false;
        const QTransform back = LogicalTransform(painter, *device).inverted(&invertible);
        if (!invertible)
            return {};
        if (size.width() > 0 && size.height() > 0)
            area = back.mapRect(QRectF(QPointF(0, 0), size));
    }
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area & unbounded;
}

// A pixel's column and row as one number, ordered by rows, then by columns within a row: the pixel
// right of another is the number after it.
std::uint64_t RowFirst(std::int32_t column, std::int32_t row)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row) ^ 0x80000000u) << 32) |
           (static_cast<std::uint32_t>(column) ^ 0x80000000u);
}
double Column(std::uint64_t rowFirst) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(rowFirst) ^ 0x80000000u); }
double Row(std::uint64_t rowFirst) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(rowFirst >> 32) ^ 0x80000000u); }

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

// Whether the painter's coordinates are the pixels of a device that paints in pixels (a picture
// on the screen, or a device of its own such as one that counts), whole coordinates their corners:
// what is drawn for one place lands on the same pixels drawn whole pixels away.
bool PaintsOnPixelGrid(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = painter.device();
    if (!engine || !device || device->devicePixelRatio() != 1 ||
        (engine->type() != QPaintEngine::Raster && engine->type() < QPaintEngine::User))
        return false;
    const QTransform t = painter.combinedTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

double SmallestDetail(QPainter& painter)
{
    return painter.device() && painter.device()->devType() == QInternal::Picture ? 1.0 / kPictureReplayScale : 1.0;
}

QPainterPath PathOf(const QList<QPolygonF>& polygons, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (const QPolygonF& poly : polygons) {
        path.addPolygon(poly);
        path.closeSubpath();
    }
    return path;
}

void AddOutline(ShapeDigest& d, const QList<QPolygonF>& polygons)
{
    for (const QPolygonF& poly : polygons) {
        d.Add(static_cast<std::uint64_t>(poly.size()));
        for (const QPointF& q : poly)
            d.Add(q);
    }
}

} // namespace

PaintDevice::PaintDevice(QPainter& painter, const QTransform& toDevice, Buffers& buffers)
    : painter_(painter), dev_(toDevice), area_(VisibleArea(painter)), bounds_(ViewBounds(area_, SmallestDetail(painter))),
      base_(painter.transform()), scale_(std::sqrt(std::fabs(toDevice.determinant()))), pixel_(SmallestDetail(painter)),
      pointsArePixels_(pixel_ == 1.0 && PointsArePixels(painter)), onPixelGrid_(pixel_ == 1.0 && PaintsOnPixelGrid(painter)),
      affine_(toDevice.isAffine()),
      mostPoints_(kFreePaintPoints + kPaintPointsPerPixel * area_.width() * area_.height() / (pixel_ * pixel_)),
      mostCover_(kPaintCoverPerPixel * area_.width() * area_.height() / (pixel_ * pixel_)), dots_(buffers.dots),
      dotsByColor_(buffers.dotsByColor), dotRects_(buffers.dotRects), dotPoints_(buffers.dotPoints), boxLines_(buffers.boxLines), sheaf_(buffers.sheaf),
      sheafLines_(buffers.sheafLines), sheafRunPoints_(buffers.sheafRunPoints), sheafRunEnds_(buffers.sheafRunEnds),
      sheafShapes_(buffers.sheafShapes), sheafGroups_(buffers.sheafGroups), sheafAdmitted_(buffers.sheafAdmitted), hairlines_(buffers.hairlines), shape_(buffers.shape), runPoints_(buffers.runPoints), runEnds_(buffers.runEnds),
      polygon_(buffers.polygon)
{
    // What a paint cut short left waiting is not this paint's.
    dots_.Reset();
    boxLines_.clear();
    sheaf_.Clear();
    sheafRunPoints_.clear();
    sheafRunEnds_.clear();
    sheafShapes_.clear();
    sheafGroups_.clear();
}

QPointF PaintDevice::ToDevice(QPointF p) const
{
    if (!affine_)
        return dev_.map(p);
    return QPointF(dev_.m11() * p.x() + dev_.m21() * p.y() + dev_.dx(), dev_.m12() * p.x() + dev_.m22() * p.y() + dev_.dy());
}

// The points in the painter's coordinates into shape_, those that cannot be placed left out, and
// their box; false when none is left.
bool PaintDevice::ToDevicePoints(const QPointF* points, std::size_t count, QRectF& box)
{
    shape_.clear();
    PointBounds bounds;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF d = ToDevice(points[i]);
        if (!cadimage::Finite(d))
            continue;
        bounds.Add(d);
        shape_.push_back(d);
    }
    box = bounds.Box();
    return !shape_.empty();
}

bool PaintDevice::UnderAPixel(const QPointF* points, std::size_t count, QPointF& centre) const
{
    if (count == 0)
        return false;
    PointBounds bounds;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF d = ToDevice(points[i]);
        if (!cadimage::Finite(d))
            return false;
        bounds.Add(d);
    }
    const QRectF box = bounds.Box();
    if (!cadimage::UnderAPixel(box, pixel_))
        return false;
    centre = box.center();
    return true;
}

// Counts what a shape hands the painter; false once past what one paint may do, from then on.
bool PaintDevice::Admit(double points, double cover)
{
    if (full_)
        return false;
    points_ += points;
    cover_ += cover;
    full_ = points_ > mostPoints_ || cover_ > mostCover_;
    return !full_;
}

// The pixels of the view a box covers, in the smallest detail drawn.
double PaintDevice::Cover(const QRectF& box) const
{
    const QRectF seen = box & area_;
    return Finite(seen) ? seen.width() * seen.height() / (pixel_ * pixel_) : 0;
}

double PaintDevice::AreaCover(const QPointF* points, std::size_t count) const
{
    if (count == 0)
        return 0;
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF d = ToDevice(points[i]);
        minx = i == 0 ? d.x() : std::min(minx, d.x());
        maxx = i == 0 ? d.x() : std::max(maxx, d.x());
        miny = i == 0 ? d.y() : std::min(miny, d.y());
        maxy = i == 0 ? d.y() : std::max(maxy, d.y());
    }
    return Cover(QRectF(QPointF(minx, miny), QPointF(maxx, maxy)));
}

double PaintDevice::ShapeCover(const Primitive& p) const
{
    switch (p.type) {
    case Primitive::Type::Text: return Cover((p.textToDrawing * dev_).mapRect(p.textBox));
    case Primitive::Type::Fill:
    case Primitive::Type::Hatch: return Cover(AreaBox(p.path));
    case Primitive::Type::Stroke: break;
    }
    return 0;
}

// A shape left out of a full paint, shown where it lies: a dot under a pixel, else its box's
// outline. Outlines wait, one colour at a time, and are drawn together; one that repeats the shape
// shown just before it (boxes of shapes larger than the view are all the view) is not drawn again.
void PaintDevice::ShowAsBox(const QRectF& box, const QColor& color)
{
    if (!Finite(box) || !BoxesMeet(box, bounds_))
        return;
    if (cadimage::UnderAPixel(box, pixel_)) {
        Dot(box.center(), color);
        return;
    }
    FlushSheaf();
    FlushDots();
    // Cut to the view by hand: QRectF's own cut leaves nothing of a box without height or width,
    // which a straight line's is.
    const QRectF r(QPointF(std::max(box.left(), bounds_.left()), std::max(box.top(), bounds_.top())),
                   QPointF(std::min(box.right(), bounds_.right()), std::min(box.bottom(), bounds_.bottom())));
    ShapeDigest d;
    d.Add(std::uint64_t{4});
    d.Add(color);
    d.Add(r.topLeft());
    d.Add(r.bottomRight());
    if (d.Value() == last_)
        return;
    last_ = d.Value();
    if (!boxLines_.empty() && boxColor_ != color.rgba())
        FlushBoxes();
    boxColor_ = color.rgba();
    boxLines_.emplace_back(r.topLeft(), r.topRight());
    boxLines_.emplace_back(r.topRight(), r.bottomRight());
    boxLines_.emplace_back(r.bottomRight(), r.bottomLeft());
    boxLines_.emplace_back(r.bottomLeft(), r.topLeft());
}

void PaintDevice::FlushBoxes()
{
    if (boxLines_.empty())
        return;
    FlushSheaf();
    UsePen(PenKind::Outline, QColor::fromRgba(boxColor_));
    painter_.drawLines(boxLines_.data(), static_cast<int>(boxLines_.size()));
    boxLines_.clear();
}

void PaintDevice::FlushWaiting()
{
    FlushSheaf();
    FlushBoxes();
    FlushDots();
}

void PaintDevice::Paint(const Primitive& p)
{
    if (area_.isEmpty())
        return;
    switch (p.type) {
    case Primitive::Type::Stroke: Line(p.points.data(), p.points.size(), p.color); break;
    case Primitive::Type::Fill: Fill(p.path, p.color); break;
    case Primitive::Type::Hatch: Hatch(p); break;
    case Primitive::Type::Text: Text(p); break;
    }
}

void PaintDevice::Dot(QPointF at, const QColor& color)
{
    if (!Holds(area_, at))
        return;
    // A dot lies above the outlines that wait.
    FlushBoxes();
    const double px = std::floor(at.x() / pixel_), py = std::floor(at.y() / pixel_);
    const auto column = static_cast<std::uint64_t>(static_cast<std::int64_t>(px));
    const auto row = static_cast<std::uint64_t>(static_cast<std::int64_t>(py));
    dots_.Set((column << 32) ^ (row & 0xFFFFFFFFull), color.rgba());
    last_ = 0;
}

void PaintDevice::FlushDots()
{
    if (dots_.Empty())
        return;
    FlushSheaf();
    Admit(static_cast<double>(dots_.Size()), static_cast<double>(dots_.Size()));
    for (auto& [rgba, pixels] : dotsByColor_)
        pixels.clear();
    // Dots come in runs of one colour: the list of the last colour is found without a look-up.
    QRgb lastColor = 0;
    std::vector<std::uint64_t>* last = nullptr;
    dots_.ForEach([&](std::uint64_t pixel, QRgb rgba) {
        if (!last || rgba != lastColor) {
            last = &dotsByColor_[rgba];
            lastColor = rgba;
        }
        last->push_back(RowFirst(static_cast<std::int32_t>(pixel >> 32), static_cast<std::int32_t>(pixel & 0xFFFFFFFFull)));
    });
    dots_.Reset();
    // A run of dots side by side in a row is one rectangle of the pixels it covers. Where each dot
    // would be a rectangle of its own (a recorded picture, a printer) they are sorted into runs;
    // on pixels a point costs less than the sorting, and runs are taken as they come.
    const bool pointsArePixels = pointsArePixels_;
    painter_.setRenderHint(QPainter::Antialiasing, pointsArePixels);
    for (auto& [rgba, pixels] : dotsByColor_) {
        if (pixels.empty())
            continue;
        if (!pointsArePixels)
            std::sort(pixels.begin(), pixels.end());
        dotRects_.clear();
        dotPoints_.clear();
        for (std::size_t i = 0; i < pixels.size();) {
            std::size_t end = i + 1;
            while (end < pixels.size() && pixels[end] == pixels[end - 1] + 1)
                ++end;
            const QPointF corner(Column(pixels[i]) * pixel_, Row(pixels[i]) * pixel_);
            if (end - i == 1 && pointsArePixels)
                dotPoints_.push_back(corner);
            else
                dotRects_.emplace_back(corner, QSizeF(pixel_ * static_cast<double>(end - i), pixel_));
            i = end;
        }
        const QColor color = QColor::fromRgba(rgba);
        if (!dotPoints_.empty()) {
            // A point at a pixel's corner lights that pixel alone, at a fraction of a square's cost.
            // The raster engine lights the same pixel whatever the cosmetic pen's ends and the
            // antialiasing: the lines' pen draws them.
            UsePen(PenKind::Line, color);
            painter_.drawPoints(dotPoints_.data(), static_cast<int>(dotPoints_.size()));
        }
        if (!dotRects_.empty()) {
            // On pixels, an antialiased rectangle on whole pixels covers them whole; elsewhere a
            // square of the smallest detail, which a recorded picture or a printer scales with
            // everything else, is drawn without antialiasing.
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(color);
            pen_ = PenKind::Other;
            brushSet_ = false;
            painter_.drawRects(dotRects_.data(), static_cast<int>(dotRects_.size()));
        }
    }
    painter_.setRenderHint(QPainter::Antialiasing, true);
}

void PaintDevice::Image(const QImage& image, QPointF at, const QColor& color)
{
    const QRectF box(at, QSizeF(image.size()));
    if (area_.isEmpty() || !BoxesMeet(box, bounds_))
        return;
    if (!Admit(4, Cover(box))) {
        ShowAsBox(box, color);
        return;
    }
    FlushWaiting();
    last_ = 0;
    painter_.drawImage(at, image);
}

bool PaintDevice::Covers(const Primitive& p) const
{
    if (p.type != Primitive::Type::Fill || p.color.alpha() != 255)
        return false;
    const QRectF need = area_.adjusted(-1, -1, 1, 1);
    if (!BoxHolds(AreaBox(p.path), need))
        return false;
    const QList<QPolygonF> polygons = p.path.toSubpathPolygons(dev_);
    for (const QPolygonF& poly : polygons)
        for (qsizetype i = 0, n = poly.size(); i < n; ++i) {
            QPointF a = poly[i], b = poly[(i + 1) % n];
            if (CutSegment(a, b, need))
                return false;
        }
    return InsidePolygons(polygons, need.center(), p.path.fillRule());
}

void PaintDevice::FillView(const QColor& color)
{
    FlushWaiting();
    last_ = 0;
    painter_.fillRect(bounds_, color);
}

// True unless the shape is the one painted just before: painting it again changes nothing.
bool PaintDevice::Fresh(std::uint64_t digest)
{
    FlushWaiting();
    if (digest == last_)
        return false;
    last_ = digest;
    return true;
}

// Sets the painter's pen, unless it is already that pen: a run of shapes of one colour sets it
// once. Pens and brushes set between save and restore leave what this knows true.
void PaintDevice::UsePen(PenKind kind, const QColor& color)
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

// Sets the painter's brush to the colour unless it is already. Only areas fill: lines and glyphs
// take no brush, so it stays set after an area.
void PaintDevice::UseBrush(const QColor& color)
{
    if (brushSet_ && brushColor_ == color.rgba())
        return;
    painter_.setBrush(color);
    brushSet_ = true;
    brushColor_ = color.rgba();
}

void PaintDevice::Line(const QPointF* points, std::size_t count, const QColor& color, double times)
{
    QRectF box;
    if (area_.isEmpty() || !ToDevicePoints(points, count, box) || !BoxesMeet(box, bounds_))
        return;
    if (cadimage::UnderAPixel(box, pixel_)) {
        Dot(box.center(), color);
        return;
    }
    double length = 0;
    const std::uint64_t digest = CutRuns(color, length);
    if (runEnds_.empty())
        return;
    if (runPoints_.size() == 2 && !full_) {
        Gather(runPoints_[0], runPoints_[1], color, digest, times);
        return;
    }
    if (!Admit(static_cast<double>(runPoints_.size()), length / pixel_)) {
        ShowAsBox(box, color);
        return;
    }
    if (GatherRuns(color, digest))
        return;
    if (!Fresh(digest))
        return;
    UsePen(PenKind::Line, color);
    // Every run holds two points at least: its start and where it goes (CutRuns).
    std::size_t from = 0;
    for (const std::size_t to : runEnds_) {
        painter_.drawPolyline(runPoints_.data() + from, static_cast<int>(to - from));
        from = to;
    }
}

// A straight line joins the lines waiting to be painted together: after what waits before it,
// unless that is only lines of its colour.
void PaintDevice::Gather(QPointF a, QPointF b, const QColor& color, std::uint64_t digest, double times)
{
    if (digest == last_)
        return;
    if (!dots_.Empty() || !boxLines_.empty() || (SheafWaits() && sheafColor_ != color.rgba()))
        FlushWaiting();
    LineAfterRuns();
    last_ = digest;
    sheafColor_ = color.rgba();
    sheaf_.Add(a, b, times);
    if (sheaf_.Size() + sheafShapes_.size() >= kSheafLines)
        FlushSheaf();
}

// The runs of a polyline (CutRuns) wait with the straight lines of their colour where the painter's
// line pen may be drawn by hand, as a straight line waits (Gather); false where they are to be
// painted now.
bool PaintDevice::GatherRuns(const QColor& color, std::uint64_t digest)
{
    if (!DrawsHairlinesByHand(color))
        return false;
    if (digest == last_)
        return true;
    if (!dots_.Empty() || !boxLines_.empty() || (SheafWaits() && sheafColor_ != color.rgba()))
        FlushWaiting();
    last_ = digest;
    sheafColor_ = color.rgba();
    const std::size_t base = sheafRunPoints_.size();
    sheafRunPoints_.insert(sheafRunPoints_.end(), runPoints_.begin(), runPoints_.end());
    for (const std::size_t end : runEnds_)
        sheafRunEnds_.push_back(base + end);
    if (sheafRunPoints_.size() >= kSheafRunPoints)
        FlushSheaf();
    return true;
}

// A straight line after polylines waiting lies above them where the painter paints them: the
// group they end is closed.
void PaintDevice::LineAfterRuns()
{
    const std::size_t runsBefore = sheafGroups_.empty() ? 0 : sheafGroups_.back().second;
    if (sheafRunEnds_.size() > runsBefore)
        CloseSheafGroup();
}

// The open group of what waits ends: its lines merge into the shapes they paint.
void PaintDevice::CloseSheafGroup()
{
    if (!sheaf_.Empty()) {
        std::vector<LineSheaf::Shape> shapes = sheaf_.Merge(pixel_);
        sheafShapes_.insert(sheafShapes_.end(), std::make_move_iterator(shapes.begin()), std::make_move_iterator(shapes.end()));
    }
    const std::pair<std::size_t, std::size_t> end(sheafShapes_.size(), sheafRunEnds_.size());
    if (sheafGroups_.empty() || sheafGroups_.back() != end)
        sheafGroups_.push_back(end);
}

// Paints the lines that wait as the shapes they merge into, each counted as what it covers, and
// the polylines that wait with them: by hand together where that is worth it, else group by group.
void PaintDevice::FlushSheaf()
{
    if (flushingSheaf_ || !SheafWaits())
        return;
    flushingSheaf_ = true;
    CloseSheafGroup();
    const QColor color = QColor::fromRgba(sheafColor_);
    sheafAdmitted_.clear();
    sheafLines_.clear();
    for (const LineSheaf::Shape& s : sheafShapes_) {
        sheafAdmitted_.push_back(Admit(s.points, s.pixels));
        if (sheafAdmitted_.back() && !s.area)
            sheafLines_.push_back(s.line);
    }
    bool byHand = false;
    const Hairlines::Runs runs{sheafRunPoints_.data(), sheafRunEnds_.data(), sheafRunEnds_.size()};
    const QSize device = painter_.device() ? QSize(painter_.device()->width(), painter_.device()->height()) : QSize();
    if (DrawsHairlinesByHand(color) && (!sheafLines_.empty() || runs.count > 0))
        byHand = Hairlines::Worth(sheafLines_.data(), sheafLines_.size(), runs, device);
    if (byHand) {
        DrawSheafShapes(0, sheafShapes_.size(), color);
        const QTransform t = painter_.combinedTransform();
        hairlines_.Draw(painter_, sheafLines_.data(), sheafLines_.size(), runs, color.rgba(),
                        QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy())), device);
    } else {
        std::pair<std::size_t, std::size_t> from(0, 0);
        for (const auto& to : sheafGroups_) {
            DrawSheafShapes(from.first, to.first, color);
            if (!sheafLines_.empty()) {
                UsePen(PenKind::Line, color);
                painter_.drawLines(sheafLines_.data(), static_cast<int>(sheafLines_.size()));
            }
            PaintSheafRuns(from.second, to.second);
            from = to;
        }
    }
    sheafShapes_.clear();
    sheafGroups_.clear();
    sheafRunPoints_.clear();
    sheafRunEnds_.clear();
    flushingSheaf_ = false;
}

// The merged shapes from `from` to `to` that are not lines, each as its box past what one paint
// may do; the lines among them, where they are to be painted, into sheafLines_.
void PaintDevice::DrawSheafShapes(std::size_t from, std::size_t to, const QColor& color)
{
    sheafLines_.clear();
    for (std::size_t i = from; i < to; ++i) {
        const LineSheaf::Shape& s = sheafShapes_[i];
        if (!sheafAdmitted_[i])
            ShowAsBox(s.box, color);
        else if (s.area)
            painter_.fillPath(s.path, color);
        else
            sheafLines_.push_back(s.line);
    }
}

// The polylines waiting from the `from`-th to the `to`-th, through the painter.
void PaintDevice::PaintSheafRuns(std::size_t from, std::size_t to)
{
    if (from == to)
        return;
    UsePen(PenKind::Line, QColor::fromRgba(sheafColor_));
    std::size_t start = from == 0 ? 0 : sheafRunEnds_[from - 1];
    for (std::size_t i = from; i < to; ++i) {
        painter_.drawPolyline(sheafRunPoints_.data() + start, static_cast<int>(sheafRunEnds_[i] - start));
        start = sheafRunEnds_[i];
    }
}

// Whether lines of the colour may be drawn by hand as the painter's line pen draws them: on the
// raster engine's pixels, antialiased, laid plainly over what is there.
bool PaintDevice::DrawsHairlinesByHand(const QColor& color) const
{
    return pointsArePixels_ && color.alpha() == 255 && painter_.testRenderHint(QPainter::Antialiasing) &&
           painter_.compositionMode() == QPainter::CompositionMode_SourceOver && painter_.opacity() == 1;
}

// The polyline in shape_ as the runs of it inside the view's bounds, its sub-pixel steps merged:
// their points one after another in runPoints_, each run ending where runEnds_ gives. Returns the
// digest of the runs in `color`, taken as they are made, and their length in `length`.
std::uint64_t PaintDevice::CutRuns(const QColor& color, double& length)
{
    runPoints_.clear();
    runEnds_.clear();
    length = 0;
    ShapeDigest d;
    d.Add(std::uint64_t{1});
    d.Add(color);
    std::size_t start = 0;  // where the open run starts in runPoints_
    bool pending = false;   // the last point was merged into the one before it
    QPointF last;
    const auto open = [&] { return runPoints_.size() > start; };
    const auto put = [&](const QPointF& q) {
        if (open())
            length += std::fabs(q.x() - runPoints_.back().x()) + std::fabs(q.y() - runPoints_.back().y());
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
    bool bInside = Holds(bounds_, shape_[0]);
    for (std::size_t i = 1; i < shape_.size(); ++i) {
        QPointF a = shape_[i - 1], b = shape_[i];
        const bool aInside = bInside;
        bInside = Holds(bounds_, b);
        if (!(aInside && bInside) && !CutSegment(a, b, bounds_)) {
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

QRectF PaintDevice::AreaBox(const QPainterPath& path) const
{
    const QRectF box = dev_.mapRect(path.boundingRect());
    return Finite(box) ? box : QRectF();
}

// An area's outline in the painter's coordinates, cut to the view's bounds where it reaches past them.
QList<QPolygonF> PaintDevice::Outline(const QPainterPath& path, const QTransform& toDevice, const QRectF& box) const
{
    QList<QPolygonF> polygons = path.toSubpathPolygons(toDevice);
    if (BoxHolds(bounds_, box))
        return polygons;
    QList<QPolygonF> cut;
    for (const QPolygonF& poly : polygons) {
        QPolygonF inside = CutPolygon(poly, bounds_);
        if (inside.size() >= 3)
            cut.append(std::move(inside));
    }
    return cut;
}

void PaintDevice::Fill(const QPainterPath& path, const QColor& color)
{
    const QRectF box = AreaBox(path);
    if (box.isNull() || !BoxesMeet(box, bounds_))
        return;
    if (cadimage::UnderAPixel(box, pixel_)) {
        Dot(box.center(), color);
        return;
    }
    const QList<QPolygonF> polygons = Outline(path, dev_, box);
    if (polygons.isEmpty())
        return;
    double points = 0;
    for (const QPolygonF& poly : polygons)
        points += static_cast<double>(poly.size());
    if (!Admit(points, Cover(box))) {
        ShowAsBox(box, color);
        return;
    }
    ShapeDigest d;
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

// The polygon through the points, closed and filled as Fill fills the path of it, from its points
// in a list kept from one to the next instead of through a path of its own.
void PaintDevice::Polygon(const QPointF* points, std::size_t count, const QColor& color)
{
    if (area_.isEmpty() || count == 0)
        return;
    QPolygonF& polygon = polygon_;
    polygon.resize(static_cast<qsizetype>(count));
    PointBounds bounds;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF d = ToDevice(points[i]);
        if (!cadimage::Finite(d))
            return;
        bounds.Add(d);
        polygon[static_cast<qsizetype>(i)] = d;
    }
    // Closed as a path closes it: back to its start unless it ends there.
    if (count > 1 && polygon.back() != polygon.front())
        polygon.append(polygon.front());
    const QRectF box = bounds.Box();
    if (!BoxesMeet(box, bounds_))
        return;
    if (cadimage::UnderAPixel(box, pixel_)) {
        Dot(box.center(), color);
        return;
    }
    // An area reaching past the view covers what it covers of the view: its cut outline's box.
    QRectF shown = box;
    if (!BoxHolds(bounds_, box)) {
        polygon = CutPolygon(polygon, bounds_);
        if (polygon.size() < 3)
            return;
        shown = PointsBox(polygon.constData(), static_cast<std::size_t>(polygon.size()));
    }
    if (!Admit(static_cast<double>(polygon.size()), Cover(shown))) {
        ShowAsBox(box, color);
        return;
    }
    ShapeDigest d;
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

void PaintDevice::Hatch(const Primitive& p)
{
    const QRectF box = AreaBox(p.path);
    if (box.isNull() || !BoxesMeet(box, bounds_))
        return;
    if (cadimage::UnderAPixel(box, pixel_)) {
        Dot(box.center(), p.color);
        return;
    }
    const QList<QPolygonF> polygons = Outline(p.path, dev_, box);
    if (polygons.isEmpty())
        return;
    const double spacing = p.hatchSpacing * scale_;
    const QRectF visible = box & bounds_;
    const double lines = spacing >= kClosestPatternLines ? std::hypot(visible.width(), visible.height()) / spacing : 1;
    double points = 2 * std::min(lines, 2.0 * kMaxHatchLines);
    for (const QPolygonF& poly : polygons)
        points += static_cast<double>(poly.size());
    if (!Admit(points, Cover(box))) {
        ShowAsBox(box, p.color);
        return;
    }
    ShapeDigest d;
    d.Add(std::uint64_t{3});
    d.Add(p.color);
    d.Add(spacing);
    d.Add(p.hatchAngle);
    d.Add(dev_.map(p.hatchOrigin));
    AddOutline(d, polygons);
    if (!Fresh(d.Value()))
        return;
    painter_.save();
    painter_.setClipPath(PathOf(polygons, p.path.fillRule()), Qt::IntersectClip);
    if (!(spacing >= kClosestPatternLines)) {
        QColor c = p.color;
        c.setAlphaF(0.35f);
        painter_.fillRect(visible, c);
    } else {
        PatternLines(p, dev_.map(p.hatchOrigin), visible, spacing);
    }
    painter_.restore();
}

// The lines of a hatch pattern through `origin`, `spacing` apart, where they cross `visible`.
void PaintDevice::PatternLines(const Primitive& p, QPointF origin, const QRectF& visible, double spacing)
{
    if (!std::isfinite(spacing) || !std::isfinite(p.hatchAngle))
        return;
    painter_.setPen(QPen(p.color, 0));
    const double a = -p.hatchAngle * kPi / 180;  // device y points down
    const QPointF dir(std::cos(a), std::sin(a)), normal(-dir.y(), dir.x());
    double lo = 0, hi = 0;
    bool first = true;
    for (const QPointF& corner : {visible.topLeft(), visible.topRight(), visible.bottomLeft(), visible.bottomRight()}) {
        const QPointF v = corner - origin;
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
        QPointF at = origin + normal * (i * spacing);
        const QPointF v = mid - at;
        at += dir * (v.x() * dir.x() + v.y() * dir.y());
        // Only what crosses the view reaches the raster engine.
        QPointF from = at - dir * half, to = at + dir * half;
        if (CutSegment(from, to, visible))
            painter_.drawLine(from, to);
    }
}

void PaintDevice::Text(const Primitive& p)
{
    const QTransform toDevice = p.textToDrawing * dev_;
    const double glyph = GlyphSize(toDevice);
    if (!std::isfinite(glyph))
        return;
    if (!GlyphsReadable(glyph, pixel_)) {
        // Glyphs smaller than a pixel have nothing to read: the line inks as the stroke through
        // its middle, a dot when it is under a pixel, as the text layout hands such lines over.
        const double middle = p.textBox.center().y();
        const QPointF ends[] = {p.textToDrawing.map(QPointF(p.textBox.left(), middle)),
                                p.textToDrawing.map(QPointF(p.textBox.right(), middle))};
        Line(ends, 2, p.color);
        return;
    }
    const QRectF box = toDevice.mapRect(InkBox(p.textBox));
    if (!Finite(box) || !BoxesMeet(box, bounds_))
        return;
    if (!Admit(static_cast<double>(p.text.size()), Cover(box))) {
        ShowAsBox(toDevice.mapRect(p.textBox), p.color);
        return;
    }
    FlushWaiting();
    last_ = 0;
    if (glyph > kLargeGlyphPixels) {
        LargeText(p, toDevice);
        return;
    }
    painter_.setTransform(toDevice * base_);
    painter_.setPen(p.color);
    pen_ = PenKind::Other;
    if (!p.glyphs.isEmpty()) {
        // Shaped once by the text layout: the painter only places the glyphs.
        for (const QGlyphRun& run : p.glyphs)
            painter_.drawGlyphRun(QPointF(0, 0), run);
    } else {
        painter_.setFont(p.font.value_or(QFont()));
        painter_.drawText(QPointF(0, 0), p.text);
    }
    painter_.setTransform(base_);
}

// A text line with glyphs larger than the view: the outlines of the glyphs that show, cut to it.
void PaintDevice::LargeText(const Primitive& p, const QTransform& toDevice)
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
        if (Finite(box) && BoxesMeet(box, bounds_)) {
            QPainterPath outline;
            outline.addText(QPointF(x, 0), font, glyph);
            const QList<QPolygonF> polygons = Outline(outline, toDevice, box);
            if (!polygons.isEmpty())
                painter_.fillPath(PathOf(polygons, Qt::WindingFill), p.color);
        }
        x += advance;
    }
}

} // namespace cadimage
