#include "platform/cad/DxfViewMaker.h"

#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfCurveView.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfLineChains.h"
#include "platform/cad/DxfPoints.h"
#include "platform/cad/DxfShapeDigest.h"
#include "platform/cad/DxfWidePath.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace cadimage {

namespace {

// How far (in pixels) a curve's chords may stray from it.
constexpr double kCurveTolerance = 0.25;
// Points of one entity's outline, at most, in one view: past that a paint is full anyway.
constexpr std::size_t kMaxPathPoints = 2000000;
// A linetype whose pattern repeats in fewer pixels than this is drawn as a continuous line.
constexpr double kShortestPattern = 2;

// A cell at most this many pixels across, of a block of more than one entity, is drawn from a
// picture made once for its size, colours and place within a pixel (to a quarter of a pixel).
constexpr double kSmallCellPixels = 8;
constexpr std::size_t kFewestEntitiesForPicture = 2;
constexpr double kPicturePlaces = 4;
// Pixels around the cell's box in its picture, for the shading of its edges.
constexpr double kPictureMargin = 2;
// Pictures of small cells one view keeps at most.
constexpr std::size_t kMostPictures = 4096;
// A larger cell is drawn from a picture where its block holds this many points or more for each
// pixel of its box: drawn line by line it would paint each of those pixels many times over. Its
// picture is cut to what the view shows, and the pictures of one view together hold this many
// pixels at most.
constexpr double kDensePointsPerPixel = 1;
constexpr double kMostPicturePixels = 1 << 22;
// How far (pixels) the lines of array cells drawn as one line may stray from one another across it.
constexpr double kChainStray = 1.0 / 16;
// Cells of a chain from which on they are drawn as one line over them all.
constexpr long long kFewestCellsInChain = 8;

const QTransform kFlipX(-1, 0, 0, 1, 0, 0);

double Scale(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }

// The layer an entity is drawn on: an entity on layer 0 in a block takes its insert's.
std::int32_t LayerOf(const RawEntity& e, std::int32_t insertLayer, bool inBlock)
{
    return inBlock && e.attr.layer == 0 ? insertLayer : e.attr.layer;
}

// An entity's colour: its true colour whenever it gives one, whatever its colour number says;
// else its colour number, by block (0) its insert's colour, by layer (256) its layer's, true colour
// included.
DrawColour ResolveColor(const RawAttr& a, const Layer& layer, const DrawColour& blockColor)
{
    DrawColour c;
    if (a.color == 0)
        c = blockColor;
    else if (a.color == 256 || a.color < 0 || a.color > 256)
        c = {layer.color, layer.color24};
    else
        c = {a.color, -1};
    if (a.color24 >= 0)
        c.rgb = a.color24;
    return c;
}

std::int32_t ResolveLinetype(const RawAttr& a, const Layer& layer, std::int32_t blockLinetype)
{
    if (a.linetype == kLinetypeByLayer)
        return layer.linetype;
    if (a.linetype == kLinetypeByBlock)
        return blockLinetype;
    return a.linetype;
}

// The convex region of (column, row) where a*column + b*row <= k for each half-plane, cut from
// the array's rectangle of cells.
struct HalfPlane {
    double a, b, k;
};

std::vector<QPointF> CutCells(double columns, double rows, const HalfPlane (&planes)[4])
{
    std::vector<QPointF> in{{0, 0}, {columns - 1, 0}, {columns - 1, rows - 1}, {0, rows - 1}}, out;
    for (const HalfPlane& h : planes) {
        out.clear();
        const auto value = [&](const QPointF& p) { return h.a * p.x() + h.b * p.y() - h.k; };
        for (std::size_t i = 0; i < in.size(); ++i) {
            const QPointF& cur = in[i];
            const QPointF& prev = in[(i + in.size() - 1) % in.size()];
            const double vc = value(cur), vp = value(prev);
            if ((vc <= 0) != (vp <= 0))
                out.push_back(prev + (cur - prev) * (vp / (vp - vc)));
            if (vc <= 0)
                out.push_back(cur);
        }
        std::swap(in, out);
        if (in.empty())
            break;
    }
    return in;
}

// Whether cells `step` pixels apart, `count` of them, lie along one row or one column of pixels.
bool AlongPixels(QPointF step, long long count)
{
    const double most = 1e-6 / static_cast<double>(std::max<long long>(count, 1));
    return std::fabs(step.x()) <= most || std::fabs(step.y()) <= most;
}

// Cells a stride apart, `step` pixels from one to the next: a cell's dot stands for those up to
// the next dot, at most a pixel further (`dots`); a larger cell for those up to the next cell a
// pixel away or more.
long long Stride(double step, double pixel, long long count, bool dots)
{
    if (!(step > 0))
        return std::max<long long>(count, 1);
    const double cells = dots ? std::floor(pixel / step) : std::ceil(pixel / step);
    return cells >= static_cast<double>(count) ? std::max<long long>(count, 1) : std::max<long long>(1, static_cast<long long>(cells));
}

Primitive FillOf(const RawEntity& e, const QTransform& xf, const QColor& color)
{
    std::vector<QPointF> polygon;
    polygon.reserve(e.pts.size());
    for (const QPointF& q : e.pts)
        polygon.push_back(xf.map(q));
    return AreaPrimitive(polygon.data(), polygon.size(), color);
}

Primitive HatchOf(const RawEntity& e, const QTransform& xf, const QColor& color)
{
    Primitive p;
    p.type = e.solid ? Primitive::Type::Fill : Primitive::Type::Hatch;
    p.color = color;
    p.path = xf.map(*e.path);
    p.path.setFillRule(Qt::OddEvenFill);
    // Pattern hatches are drawn as the common 45-degree line pattern at their scale, its lines
    // through the hatch's origin wherever the hatch is placed.
    const double scale = Scale(xf);
    p.hatchSpacing = 3.175 * e.hatchScale * (scale > 0 ? scale : 1);
    p.hatchAngle = 45 + e.hatchAngle + std::atan2(xf.m12(), xf.m11()) * 180 / kPi;
    p.hatchOrigin = xf.map(QPointF(0, 0));
    return p;
}

} // namespace

void ViewMaker::Make()
{
    const QRectF area = out_.Area();
    if (area.isEmpty())
        return;
    bool invertible = false;
    const QTransform back = dev_.inverted(&invertible);
    if (!invertible)
        return;
    const double pixel = out_.Pixel();
    mostVisits_ = static_cast<double>(kFreePaintVisits) + kPaintVisitsPerPixel * area.width() * area.height() / (pixel * pixel);
    view_ = ViewBounds(area, pixel);
    // Points are measured as where they lie when their figures follow the view: the view reaches
    // as far as half a figure beyond itself for them.
    if (PointsFollowTheView(m_) && m_.points > 0) {
        const double reach = -m_.pdsize / 100 * area.height() / 2;
        view_ = view_.adjusted(-reach, -reach, reach, reach);
    }
    hits_.resize(kMaxBlockDepth + 1);
    std::vector<std::uint32_t>& hits = topHits_;
    index_.Query(-1, MapBox(back, view_), hits);
    // What lies under an opaque area covering the whole view never shows.
    std::size_t first = 0;
    const QRectF viewArea = MapBox(back, area);
    for (std::size_t i = hits.size(); i-- > 0;) {
        const RawEntity& e = m_.entities[hits[i]];
        const bool fill = e.kind == RawEntity::Kind::Fill, solidHatch = e.kind == RawEntity::Kind::Hatch && e.solid && e.path;
        // Only an area whose box holds the view can cover it.
        if ((!fill && !solidHatch) || !BoxHolds(index_.Box(e), viewArea))
            continue;
        const Layer& layer = m_.layers[static_cast<std::size_t>(e.attr.layer)];
        const QColor color = ResolveColor(e.attr, layer, DrawColour()).Shown();
        const QTransform xf = e.flipped ? kFlipX : QTransform();
        if (out_.Covers(e.kind == RawEntity::Kind::Fill ? FillOf(e, xf, color) : HatchOf(e, xf, color))) {
            out_.CoverView(color);
            first = i + 1;
            break;
        }
    }
    const Context top;
    for (std::size_t i = first; i < hits.size(); ++i) {
        // A paint asked to stop makes no more of the view.
        if (out_.Stopped())
            return;
        const RawEntity& e = m_.entities[hits[i]];
        if (!simplified_) {
            if (Visit()) {
                Emit(e, top);
                if (Going())
                    continue;
            }
            if (out_.Stopped())
                return;
            // The entity the bound was met in may be drawn in part: its box shows where it lies.
            simplified_ = true;
        }
        EmitBox(e);
    }
}

void ViewMaker::EmitBox(const RawEntity& e)
{
    const Layer& layer = m_.layers[static_cast<std::size_t>(e.attr.layer)];
    if (!layer.visible)
        return;
    const QRectF box = MapBox(dev_, index_.Box(e));
    if (box.isNull() || !Finite(box.topLeft()) || !Finite(box.bottomRight()) || !BoxesMeet(box, view_))
        return;
    const DrawColour own = ResolveColor(e.attr, layer, DrawColour());
    QColor color = own.Shown();
    if (e.kind == RawEntity::Kind::Insert && e.insert && e.insert->block >= 0) {
        Context child;
        child.layer = e.attr.layer;
        child.color = own;
        child.inBlock = true;
        color = BlockColor(e.insert->block, child, 0);
    }
    if (UnderAPixel(box, out_.Pixel())) {
        out_.Dot(box.center(), color);
        return;
    }
    const QTransform back = dev_.inverted();
    const QPointF outline[] = {back.map(box.topLeft()), back.map(box.topRight()), back.map(box.bottomRight()),
                               back.map(box.bottomLeft()), back.map(box.topLeft())};
    out_.PaintLine(outline, 5, color);
}

void ViewMaker::Emit(const RawEntity& e, const Context& ctx)
{
    const std::int32_t layerIndex = LayerOf(e, ctx.layer, ctx.inBlock);
    const Layer& layer = m_.layers[static_cast<std::size_t>(layerIndex)];
    if (!layer.visible)
        return;
    const DrawColour own = ResolveColor(e.attr, layer, ctx.color);
    const QColor color = own.Shown();
    const QTransform xf = e.flipped ? kFlipX * ctx.xf : ctx.xf;
    switch (e.kind) {
    case RawEntity::Kind::Path:
        EmitPath(e, xf, color, ResolveLinetype(e.attr, layer, ctx.linetype));
        break;
    case RawEntity::Kind::Fill:
        EmitArea(e, xf, color);
        break;
    case RawEntity::Kind::Hatch:
        if (e.path)
            out_.Paint(HatchOf(e, xf, color));
        break;
    case RawEntity::Kind::Text: {
        if (!e.text)
            break;
        const QRectF box = MapBox(ctx.xf * dev_, index_.Box(e));
        if (box.isNull() || !BoxesMeet(box, view_))
            break;
        // A text under a pixel still inks where it lies, as any other entity that small.
        if (UnderAPixel(box, out_.Pixel()))
            out_.Dot(box.center(), color);
        else
            text_.Show(*e.text, xf, dev_, view_, out_.Pixel(), {color, DrawColour{layer.color, layer.color24}.Shown(), ctx.color.Shown()},
                       out_);
        break;
    }
    case RawEntity::Kind::Insert:
        EmitInsert(e, ctx.xf, layerIndex, own, ctx);
        break;
    case RawEntity::Kind::Point:
        EmitPoint(e, xf, color);
        break;
    }
}

void ViewMaker::EmitPoint(const RawEntity& e, const QTransform& xf, const QColor& color)
{
    if (e.pts.empty() || !PointsShow(m_.pdmode))
        return;
    const QPointF at = xf.map(e.pts[0]);
    const QPointF onView = dev_.map(at);
    const double pixel = out_.Pixel();
    // A figure that follows the view is made in the painter's coordinates, any other in the entity's.
    const bool followsView = PointsFollowTheView(m_);
    const double size = followsView ? -m_.pdsize / 100 * out_.Area().height() : m_.pointSize;
    const QTransform toDrawing = followsView ? dev_.inverted() : xf;
    const QTransform toView = followsView ? QTransform() : xf * dev_;
    const double across = size * Stretch(toView);
    if (!PointsHaveFigures(m_.pdmode) || !(across >= pixel) || !std::isfinite(across)) {
        out_.Dot(onView, color);
        return;
    }
    const QPointF centre = followsView ? onView : e.pts[0];
    const int chords = static_cast<int>(std::clamp(std::ceil(kPi / std::acos(std::max(0.0, 1 - 2 * kCurveTolerance * pixel / across))), 8.0, 720.0));
    const PointFigure figure = PointFigureOf(m_.pdmode, centre, size, chords);
    if (figure.dot)
        out_.Dot(onView, color);
    for (const QLineF& line : figure.lines) {
        const QPointF ends[] = {toDrawing.map(line.p1()), toDrawing.map(line.p2())};
        out_.PaintLine(ends, 2, color);
    }
    for (const std::vector<QPointF>& outline : figure.outlines) {
        linePoints_.resize(outline.size());
        std::transform(outline.begin(), outline.end(), linePoints_.begin(), [&](const QPointF& q) { return toDrawing.map(q); });
        out_.PaintLine(linePoints_.data(), linePoints_.size(), color);
    }
    pointsMade_ += 4;
}

namespace {

// Rows of pixels the areas of wide polylines may span in one paint, over all of them: far more than
// a drawing of walls fills at any view, far less than a band zig-zagging across the view a hundred
// thousand times would; past it, segments are drawn as their lines.
constexpr double kWideAreaRows = 2000000;
// Areas of one wide polyline handed over between paints of what waits: a polyline of many segments
// learns that the paint is full after as many, not after the painter's whole queue.
constexpr int kWideAreasBetweenPaints = 4096;

// Hands the painter a wide polyline's areas and lines, placed by the entity's transform.
class WidePathPainter : public WidePathSink {
public:
    WidePathPainter(PrimitivePainter& out, const QTransform& xf, const QColor& color, std::function<bool()> going,
                    double& rows)
        : out_(out), xf_(xf), color_(color), going_(std::move(going)), rows_(rows)
    {
    }
    bool TakeArea(double rows) override
    {
        if (rows_ + rows > kWideAreaRows)
            return false;
        rows_ += rows;
        return true;
    }
    void Area(const QPointF* points, std::size_t count, bool mayCover) override
    {
        // An area over all the view shows hides what came before it: the view is filled instead.
        if (mayCover && !out_.Recording() && out_.Covers(AreaPrimitive(Placed(points, count), count, color_))) {
            out_.CoverView(color_);
            return;
        }
        out_.PaintArea(Placed(points, count), count, color_);
        if (++areas_ % kWideAreasBetweenPaints == 0)
            out_.Flush();
    }
    void Line(const std::vector<QPointF>& points) override
    {
        out_.PaintLine(Placed(points.data(), points.size()), points.size(), color_);
    }
    bool Going() const override { return going_(); }

private:
    const QPointF* Placed(const QPointF* points, std::size_t count)
    {
        if (xf_.isIdentity())
            return points;
        placed_.resize(count);
        std::transform(points, points + count, placed_.begin(), [&](const QPointF& q) { return xf_.map(q); });
        return placed_.data();
    }

    PrimitivePainter& out_;
    const QTransform& xf_;
    const QColor color_;
    std::function<bool()> going_;
    std::vector<QPointF> placed_;
    long long areas_ = 0;
    double& rows_;   // the rows of this paint's wide areas so far
};

} // namespace

void ViewMaker::EmitPath(const RawEntity& e, const QTransform& xf, const QColor& color, std::int32_t linetype)
{
    // A polyline whose widths show is drawn as their areas; thinner than a pixel, as a line.
    if (e.wide && WidestOf(e) * Stretch(xf * dev_) >= kWideAreaPixels * out_.Pixel()) {
        WidePathPainter painter(out_, xf, color, [this] { return Going(); }, wideAreaRows_);
        pointsMade_ += static_cast<long long>(
            MakeWidePath(e, {xf * dev_, view_, kCurveTolerance * out_.Pixel(), false, out_.Pixel()}, painter));
        return;
    }
    const std::vector<double>* dashes = DashesShown(e, xf, linetype);
    const double scale = m_.ltscale * e.attr.ltscale;   // pattern units -> entity units
    const bool dashed = dashes != nullptr;
    // A polyline's points are its own: they are copied into a list kept from line to line.
    std::vector<QPointF>& pts = linePoints_;
    if (e.curve == RawEntity::Curve::Polyline) {
        pts.assign(e.pts.begin(), e.pts.end());
    } else {
        // Dashes keep in step with the length along the whole curve, so a dashed curve is
        // flattened evenly, as if all of it showed.
        pts = ViewCurvePoints(e, {xf * dev_, view_, kCurveTolerance * out_.Pixel(), dashed, out_.Pixel()}, kMaxPathPoints);
    }
    pointsMade_ += static_cast<long long>(pts.size());
    if (pts.empty())
        return;
    if (e.closed && pts.size() > 2 && e.curve != RawEntity::Curve::Arc)
        pts.push_back(pts.front());
    if (dashed) {
        Dashes(pts, xf, color, *dashes, scale * Scale(xf * dev_));
        return;
    }
    if (!xf.isIdentity())
        for (QPointF& q : pts)
            q = xf.map(q);
    out_.PaintLine(pts.data(), pts.size(), color);
}

const std::vector<double>* ViewMaker::DashesShown(const RawEntity& e, const QTransform& xf, std::int32_t linetype) const
{
    if (linetype < 0 || static_cast<std::size_t>(linetype) >= m_.linetypes.size() ||
        m_.linetypes[static_cast<std::size_t>(linetype)].dashes.size() < 2)
        return nullptr;
    const std::vector<double>& dashes = m_.linetypes[static_cast<std::size_t>(linetype)].dashes;
    double pattern = 0;
    for (double v : dashes)
        pattern += std::fabs(v);
    const double pixels = Scale(xf * dev_) / out_.Pixel();   // pixels a unit of the entity
    const double shown = pattern * m_.ltscale * e.attr.ltscale * pixels;
    return shown >= kShortestPattern && std::isfinite(shown) ? &dashes : nullptr;
}

void ViewMaker::EmitArea(const RawEntity& e, const QTransform& xf, const QColor& color)
{
    if (xf.isIdentity()) {
        out_.PaintArea(e.pts.data(), e.pts.size(), color);
        return;
    }
    linePoints_.resize(e.pts.size());
    std::transform(e.pts.begin(), e.pts.end(), linePoints_.begin(), [&](const QPointF& q) { return xf.map(q); });
    out_.PaintArea(linePoints_.data(), linePoints_.size(), color);
}

// The dashes of a line where the view shows them, in step with the pattern from the line's start.
// `scale` turns pattern lengths into the painter's units.
void ViewMaker::Dashes(const std::vector<QPointF>& pts, const QTransform& xf, const QColor& color,
                       const std::vector<double>& dashes, double scale)
{
    const QTransform toDevice = xf * dev_;
    const QTransform back = dev_.inverted();
    double pattern = 0;
    for (double v : dashes)
        pattern += std::fabs(v) * scale;
    double along = 0;   // where the segment starts along the line, in pixels
    QPointF a = toDevice.map(pts[0]);
    Primitive piece;
    piece.color = color;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const QPointF b = toDevice.map(pts[i]);
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double t0 = 0, t1 = 0;
        if (length > 0 && std::isfinite(length) && SegmentInside(a, b, view_, t0, t1)) {
            // Walk the pattern from the element the visible part starts in.
            double at = along + t0 * length;
            const double end = along + t1 * length;
            double phase = std::fmod(at, pattern);
            std::size_t element = 0;
            double left = std::fabs(dashes[0]) * scale;
            while (phase >= left && left < pattern) {
                phase -= left;
                element = (element + 1) % dashes.size();
                left = std::fabs(dashes[element]) * scale;
            }
            left -= phase;
            const QPointF dir = (b - a) / length;
            while (at < end && Visit()) {
                const double step = std::min(left, end - at);
                if (dashes[element] > 0 && step > 0) {
                    piece.points = {back.map(a + dir * (at - along)), back.map(a + dir * (at + step - along))};
                    out_.Paint(piece);
                } else if (dashes[element] == 0) {
                    out_.Dot(a + dir * (at - along), color);
                }
                at += step;
                left -= step;
                if (left <= 1e-9) {
                    element = (element + 1) % dashes.size();
                    left = std::fabs(dashes[element]) * scale;
                }
            }
        }
        along += std::isfinite(length) ? length : 0;
        a = b;
    }
}

QColor ViewMaker::BlockColor(std::int32_t block, const Context& ctx, int depth) const
{
    for (const RawEntity& e : m_.blocks[static_cast<std::size_t>(block)].entities) {
        const Layer& layer = m_.layers[static_cast<std::size_t>(LayerOf(e, ctx.layer, true))];
        if (!layer.visible)
            continue;
        const DrawColour own = ResolveColor(e.attr, layer, ctx.color);
        if (e.kind == RawEntity::Kind::Insert && e.insert && e.insert->block >= 0 && depth < 4) {
            Context inner = ctx;
            inner.color = own;
            return BlockColor(e.insert->block, inner, depth + 1);
        }
        return own.Shown();
    }
    return ctx.color.Shown();
}

void ViewMaker::EmitInsert(const RawEntity& e, const QTransform& parent, std::int32_t layer, const DrawColour& colour,
                           const Context& ctx)
{
    if (!e.insert || ctx.depth >= kMaxBlockDepth)
        return;
    const std::int32_t b = e.insert->block;
    if (b < 0 || !m_.blocks[static_cast<std::size_t>(b)].defined)
        return;
    // A block that inserts itself, directly or through others, is drawn once: the repeat is left out.
    if (std::find(stack_.begin(), stack_.end(), b) != stack_.end())
        return;
    const QRectF blockBox = index_.BlockBox(b);
    if (blockBox.isNull())
        return;
    const QRectF whole = MapBox(parent * dev_, index_.Box(e));
    if (!Finite(whole.topLeft()) || !Finite(whole.bottomRight()) || !BoxesMeet(whole, view_))
        return;
    const QTransform xf = e.flipped ? kFlipX * parent : parent;
    Context child;
    child.layer = layer;
    child.color = colour;
    child.linetype = ResolveLinetype(e.attr, m_.layers[static_cast<std::size_t>(layer)], ctx.linetype);
    child.depth = ctx.depth + 1;
    child.inBlock = true;
    const double pixel = out_.Pixel();
    if (UnderAPixel(whole, pixel)) {
        out_.Dot(whole.center(), BlockColor(b, child, 0));
        return;
    }
    const Block& block = m_.blocks[static_cast<std::size_t>(b)];
    const QTransform fromBase = QTransform::fromTranslate(-block.base.x(), -block.base.y());
    const InsertPlacement& at = e.insert->placement;
    const QTransform first = fromBase * at.Cell(0, 0) * xf * dev_;
    const QRectF cellBox = MapBox(first, blockBox);
    // Each cell lies where the first does, moved by whole steps along its columns and rows.
    const QPointF origin = first.map(QPointF(0, 0));
    const QPointF u = (fromBase * at.Cell(1, 0) * xf * dev_).map(QPointF(0, 0)) - origin;
    const QPointF v = (fromBase * at.Cell(0, 1) * xf * dev_).map(QPointF(0, 0)) - origin;
    const HalfPlane planes[4] = {
        {u.x(), v.x(), view_.right() - cellBox.left()},
        {-u.x(), -v.x(), cellBox.right() - view_.left()},
        {u.y(), v.y(), view_.bottom() - cellBox.top()},
        {-u.y(), -v.y(), cellBox.bottom() - view_.top()},
    };
    const std::vector<QPointF> seen = CutCells(at.columns, at.rows, planes);
    if (seen.empty())
        return;
    double rowLow = seen[0].y(), rowHigh = rowLow;
    for (const QPointF& p : seen) {
        rowLow = std::min(rowLow, p.y());
        rowHigh = std::max(rowHigh, p.y());
    }
    const auto firstRow = std::max<long long>(0, static_cast<long long>(std::ceil(rowLow - 1e-9)));
    const auto lastRow = std::min<long long>(at.rows - 1, static_cast<long long>(std::floor(rowHigh + 1e-9)));
    const double uLength = std::hypot(u.x(), u.y()), vLength = std::hypot(v.x(), v.y());
    const bool dots = UnderAPixel(cellBox, pixel);
    // A dot for every cell a stride apart lights every pixel those between them light only where
    // the cells of a row (or a column) lie along one row or column of pixels; elsewhere each
    // cell's dot is lit.
    const long long columnStride = dots && !AlongPixels(u, at.columns) ? 1 : Stride(uLength, pixel, at.columns, dots);
    const long long rowStride = dots && !AlongPixels(v, at.rows) ? 1 : Stride(vLength, pixel, at.rows, dots);
    const QColor dotColor = dots ? BlockColor(b, child, 0) : QColor();
    const QPointF firstDot = cellBox.center();
    // The columns of a row the view shows.
    const auto columnsOf = [&](long long row) {
        double low = 0, high = at.columns - 1.0;
        for (const HalfPlane& h : planes) {
            const double k = h.k - h.b * static_cast<double>(row);
            if (h.a > 0)
                high = std::min(high, k / h.a);
            else if (h.a < 0)
                low = std::max(low, k / h.a);
            else if (k < 0)
                high = -1;
        }
        return std::pair(static_cast<long long>(std::ceil(low - 1e-9)),
                         static_cast<long long>(std::floor(std::min(high + 1e-9, at.columns - 1.0))));
    };
    const auto shownCells = [&] {
        long long cells = 0;
        for (long long row = firstRow; row <= lastRow; ++row) {
            const auto [firstColumn, lastColumn] = columnsOf(row);
            cells += std::max(0LL, lastColumn - firstColumn + 1);
        }
        return cells;
    };
    if (!dots && EmitLineChains(b, fromBase * at.Cell(0, 0) * xf, fromBase * at.Cell(1, 0) * xf,
                                fromBase * at.Cell(0, 1) * xf, at, child, shownCells))
        return;
    stack_.push_back(b);
    // Strides are counted back from the last cell: of cells on one pixel, the last one is drawn;
    // the first is drawn too, for the pixels before the next one.
    const long long rowsFrom = lastRow - (lastRow - firstRow) / rowStride * rowStride;
    for (long long row = firstRow; row <= lastRow && Going(); row = row < rowsFrom ? rowsFrom : row + rowStride) {
        const auto [firstColumn, lastColumn] = columnsOf(row);
        if (firstColumn > lastColumn)
            continue;
        const long long columnsFrom = lastColumn - (lastColumn - firstColumn) / columnStride * columnStride;
        for (long long column = firstColumn; column <= lastColumn && Visit();
             column = column < columnsFrom ? columnsFrom : column + columnStride) {
            if (dots) {
                out_.Dot(firstDot + u * static_cast<double>(column) + v * static_cast<double>(row), dotColor);
                continue;
            }
            child.xf = fromBase * at.Cell(static_cast<int>(column), static_cast<int>(row)) * xf;
            if (!EmitCellPicture(b, child.xf, blockBox, child))
                EmitCell(b, child.xf, child);
        }
    }
    stack_.pop_back();
}

struct ViewMaker::ChainedLine {
    QPointF from, to;
    LineChains chains;
};

bool ViewMaker::EmitLineChains(std::int32_t block, const QTransform& first, const QTransform& nextColumn,
                               const QTransform& nextRow, const InsertPlacement& at, const Context& child,
                               const std::function<long long()>& shownCells)
{
    // The steps to the next column and row, in the drawing and on the view.
    const QPointF origin = first.map(QPointF(0, 0));
    const QPointF u = nextColumn.map(QPointF(0, 0)) - origin, v = nextRow.map(QPointF(0, 0)) - origin;
    const QPointF uOnView = dev_.map(origin + u) - dev_.map(origin), vOnView = dev_.map(origin + v) - dev_.map(origin);
    const double pixel = out_.Pixel();
    // Each line of the block is drawn chain by chain, one line after the other, rather than cell by
    // cell: the order in which the cells' lines overlap changes, which shows only where they differ
    // in colour. Every line that shows must chain, and all of them in one colour.
    std::vector<ChainedLine> lines;
    std::optional<QColor> color;
    long long chainCount = 0;
    for (const RawEntity& e : m_.blocks[static_cast<std::size_t>(block)].entities) {
        if (e.kind != RawEntity::Kind::Path || e.curve != RawEntity::Curve::Polyline || e.pts.size() != 2 || e.wide)
            return false;
        const Layer& layer = m_.layers[static_cast<std::size_t>(LayerOf(e, child.layer, true))];
        if (!layer.visible)
            continue;
        const QTransform xf = e.flipped ? kFlipX * first : first;
        if (DashesShown(e, xf, ResolveLinetype(e.attr, layer, child.linetype)))
            return false;
        const QColor shown = ResolveColor(e.attr, layer, child.color).Shown();
        if (color && shown != *color)
            return false;
        color = shown;
        const QPointF from = xf.map(e.pts[0]), to = xf.map(e.pts[1]);
        const std::optional<LineChains> chains =
            LineChains::Find(dev_.map(from), dev_.map(to), uOnView, vOnView, at.columns, at.rows, kChainStray * pixel);
        if (!chains)
            return false;
        chainCount += chains->Count();
        lines.push_back({from, to, *chains});
    }
    // Chains are worth it where they are fewer than the lines of the cells that show.
    if (lines.empty() || chainCount >= shownCells() * static_cast<long long>(lines.size()))
        return false;
    for (const ChainedLine& line : lines)
        if (!EmitChains(line, u, v, *color))
            break;
    return true;
}

bool ViewMaker::EmitChains(const ChainedLine& line, QPointF u, QPointF v, const QColor& color)
{
    const LineChains& chains = line.chains;
    const QPointF step = u * static_cast<double>(chains.Columns()) + v * static_cast<double>(chains.Rows());
    // How far a chain's line reaches past its cell's from one cell to the next, on the view.
    const QPointF onView = dev_.map(line.to) - dev_.map(line.from);
    const double length = std::hypot(onView.x(), onView.y());
    const double further = std::fabs(QPointF::dotProduct(dev_.map(step) - dev_.map(QPointF(0, 0)), onView)) / length;
    bool going = true;
    chains.ForEach([&](long long column, long long row, long long steps) {
        const QPointF cell = u * static_cast<double>(column) + v * static_cast<double>(row);
        // A short chain is its cells' lines, each shading its pixels in part as it would alone.
        if (steps + 1 < kFewestCellsInChain) {
            for (long long k = 0; k <= steps; ++k) {
                if (!(going = Visit()))
                    return false;
                const QPointF at = cell + step * static_cast<double>(k);
                const QPointF ends[] = {line.from + at, line.to + at};
                out_.PaintLine(ends, 2, color);
            }
            pointsMade_ += 2 * (steps + 1);
            return true;
        }
        if (!(going = Visit()))
            return false;
        const QPointF last = cell + step * static_cast<double>(steps);
        const QPointF ends[] = {line.from + (chains.Backward() ? last : cell), line.to + (chains.Backward() ? cell : last)};
        // Its cells' lines cover the chain's line this many times over, on average.
        const double times = static_cast<double>(steps + 1) * length / (length + static_cast<double>(steps) * further);
        out_.PaintLine(ends, 2, color, times);
        pointsMade_ += 2;
        return true;
    });
    return going;
}

void ViewMaker::EmitCell(std::int32_t block, const QTransform& cell, const Context& child)
{
    bool invertible = false;
    const QTransform back = (cell * dev_).inverted(&invertible);
    if (!invertible)
        return;
    // One list of hits for each depth of blocks, kept from cell to cell; made for every depth
    // before the first cell, so that none moves while a deeper one is filled.
    std::vector<std::uint32_t>& hits = hits_[static_cast<std::size_t>(child.depth)];
    // Where the index gives the whole block anyway, the view is not taken into the block's terms.
    index_.Query(block, index_.Searches(block) ? MapBox(back, view_) : QRectF(), hits);
    const std::vector<RawEntity>& entities = m_.blocks[static_cast<std::size_t>(block)].entities;
    const QTransform toDevice = cell * dev_;
    const double pixel = out_.Pixel();
    for (const std::uint32_t i : hits) {
        if (!Visit())
            return;
        // Each entity by its one box: beside the view it is left out, under a pixel it is a dot.
        const QRectF box = MapBox(toDevice, index_.EntityBox(block, i));
        if (box.isNull() || !BoxesMeet(box, view_))
            continue;
        // A point whose figure follows the view is measured as its point alone.
        const bool followsView = entities[i].kind == RawEntity::Kind::Point && PointsFollowTheView(m_);
        if (UnderAPixel(box, pixel) && !followsView)
            EmitDot(entities[i], box.center(), child);
        else
            Emit(entities[i], child);
    }
}

double ViewMaker::BlockPoints(std::int32_t block)
{
    const auto [known, made] = blockPoints_.try_emplace(block, 0.0);
    if (made)
        for (const RawEntity& e : m_.blocks[static_cast<std::size_t>(block)].entities)
            known->second += static_cast<double>(e.pts.size());
    return known->second;
}

bool ViewMaker::EmitCellPicture(std::int32_t block, const QTransform& cell, const QRectF& blockBox, const Context& child)
{
    if (!out_.ReusesPictures())
        return false;
    const QTransform toDevice = cell * dev_;
    const QRectF box = MapBox(toDevice, blockBox);
    if (!Finite(box.topLeft()) || !Finite(box.bottomRight()))
        return false;
    const bool small = box.width() <= kSmallCellPixels && box.height() <= kSmallCellPixels;
    if (small ? m_.blocks[static_cast<std::size_t>(block)].entities.size() < kFewestEntitiesForPicture
              : BlockPoints(block) < kDensePointsPerPixel * std::max(box.width(), 1.0) * std::max(box.height(), 1.0))
        return false;
    // A larger cell's picture holds only what of it shows.
    const QRectF shown = small ? box : box & out_.Area().adjusted(-kPictureMargin, -kPictureMargin, kPictureMargin, kPictureMargin);
    if (!small && shown.isEmpty())
        return false;
    const double left = std::floor(shown.left()) - kPictureMargin, top = std::floor(shown.top()) - kPictureMargin;
    const int width = static_cast<int>(std::ceil(shown.right()) + kPictureMargin - left);
    const int height = static_cast<int>(std::ceil(shown.bottom()) + kPictureMargin - top);
    ShapeDigest d;
    d.Add(static_cast<std::uint64_t>(block));
    for (const double v : {toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(),
                           std::round((box.left() - left) * kPicturePlaces), std::round((box.top() - top) * kPicturePlaces)})
        d.Add(v);
    d.Add(static_cast<std::uint64_t>(width));
    d.Add(static_cast<std::uint64_t>(height));
    d.Add(static_cast<std::uint64_t>(child.layer));
    d.Add(static_cast<std::uint64_t>(child.color.aci));
    d.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(child.color.rgb)));
    d.Add(static_cast<std::uint64_t>(child.linetype));
    // A cell met for the first time is drawn as itself: only one met again is worth a picture.
    auto [picture, made] = pictures_.try_emplace(d.Value());
    if (made && pictures_.size() > kMostPictures)
        pictures_.erase(picture);
    if (made)
        return false;
    if (picture->second.isNull()) {
        const double pixels = static_cast<double>(width) * height;
        if (picturePixels_ + pixels > kMostPicturePixels)
            return false;
        picturePixels_ += pixels;
        // Drawn where this cell lies, moved by whole pixels to the picture's corner.
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            const QTransform toPicture = dev_ * QTransform::fromTranslate(-left, -top);
            PrimitivePainter inner(painter, toPicture);
            // Lists of its own: this view's are in use.
            Buffers lists;
            ViewMaker maker(m_, index_, text_, inner, toPicture, lists);
            maker.MakeCell(block, cell, child, stack_);
            inner.Flush();
            visits_ += maker.visits_;
            pointsMade_ += maker.pointsMade_;
        }
        picture->second = std::move(image);
    }
    out_.PaintImage(picture->second, QPointF(left, top), BlockColor(block, child, 0));
    return true;
}

void ViewMaker::MakeCell(std::int32_t block, const QTransform& cell, const Context& child,
                         const std::vector<std::int32_t>& stack)
{
    const QRectF area = out_.Area();
    if (area.isEmpty())
        return;
    mostVisits_ = static_cast<double>(kFreePaintVisits);
    view_ = ViewBounds(area, out_.Pixel());
    hits_.resize(kMaxBlockDepth + 1);
    stack_ = stack;
    EmitCell(block, cell, child);
}

void ViewMaker::EmitDot(const RawEntity& e, QPointF at, const Context& ctx)
{
    const std::int32_t layerIndex = LayerOf(e, ctx.layer, ctx.inBlock);
    const Layer& layer = m_.layers[static_cast<std::size_t>(layerIndex)];
    if (!layer.visible)
        return;
    const DrawColour own = ResolveColor(e.attr, layer, ctx.color);
    if (e.kind != RawEntity::Kind::Insert || !e.insert || e.insert->block < 0) {
        out_.Dot(at, own.Shown());
        return;
    }
    Context inner;
    inner.layer = layerIndex;
    inner.color = own;
    inner.inBlock = true;
    out_.Dot(at, BlockColor(e.insert->block, inner, 0));
}

std::vector<std::string> ViewMaker::Texts(const Model& model, std::size_t maxLines)
{
    std::vector<std::string> out;
    std::vector<std::int32_t> stack;
    long long visits = 0;
    const auto walk = [&](const auto& self, const std::vector<RawEntity>& entities, std::int32_t insertLayer,
                          bool inBlock) -> void {
        for (const RawEntity& e : entities) {
            if (out.size() >= maxLines || ++visits > kFreePaintVisits)
                return;
            const Layer& layer = model.layers[static_cast<std::size_t>(LayerOf(e, insertLayer, inBlock))];
            if (!layer.visible)
                continue;
            if (e.kind == RawEntity::Kind::Text && e.text) {
                TextLayout::AppendLines(*e.text, out, maxLines);
            } else if (e.kind == RawEntity::Kind::Insert && e.insert && e.insert->block >= 0) {
                const std::int32_t b = e.insert->block;
                if (!model.blocks[static_cast<std::size_t>(b)].defined ||
                    std::find(stack.begin(), stack.end(), b) != stack.end() ||
                    static_cast<int>(stack.size()) >= kMaxBlockDepth)
                    continue;
                stack.push_back(b);
                const long long cells = static_cast<long long>(e.insert->placement.columns) * e.insert->placement.rows;
                for (long long c = 0; c < cells && out.size() < maxLines && ++visits <= kFreePaintVisits; ++c)
                    self(self, model.blocks[static_cast<std::size_t>(b)].entities, LayerOf(e, insertLayer, inBlock), true);
                stack.pop_back();
            }
        }
    };
    walk(walk, model.entities, 0, false);
    return out;
}

} // namespace cadimage
