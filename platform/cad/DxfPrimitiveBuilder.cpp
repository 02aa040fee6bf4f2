/*
 * Walks the model's entities depth-first, resolving each one's layer, colour and linetype against
 * a Context inherited from the enclosing insert, and collects drawable primitives in out_. Inserts
 * recurse into their block's entities once per array cell under a composed transform. The shared
 * budget is charged for entities, work, memory, depth and cells, and a point mapped outside the
 * drawing range refuses the drawing through the same budget. Build hands over primitives only when
 * the budget was never exceeded.
 */
#include "platform/cad/DxfPrimitiveBuilder.h"

#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace cadimage {

bool PrimitiveBuilder::Build(std::vector<Primitive>& out, platform::UserText& error)
{
    // Cleared first so primitives from an earlier call never mix into this one.
    out_.clear();
    Emit(m_.entities, Context{});
    // Partial output is dropped: a drawing that passed a bound yields no primitives, only the
    // reason.
    if (budget_.Exceeded()) {
        error = budget_.Reason();
        out_.clear();
        return false;
    }
    out = std::move(out_);
    return true;
}

const Layer* PrimitiveBuilder::FindLayer(const std::string& name) const
{
    auto it = m_.layers.find(name);
    return it == m_.layers.end() ? nullptr : &it->second;
}

int PrimitiveBuilder::ResolveColor(const RawAttr& a, const Layer* layer, const Context& ctx) const
{
    // Colour 0 is BYBLOCK: it takes the colour of the insert that placed the entity, or 7 at top
    // level from the default Context.
    if (a.color == 0)
        return ctx.color;
    // 256 (BYLAYER) and any out-of-range code take the layer's colour; e.g. -5 on a layer of
    // colour 3 gives 3, and an unknown layer gives 7.
    if (a.color == 256 || a.color < 0 || a.color > 256)
        return layer ? layer->color : 7;
    return a.color;
}

QColor PrimitiveBuilder::ToColor(const RawAttr& a, int aci) const
{
    // A true colour wins only when the entity sets its own index; e.g. 0x336699 gives RGB 51, 102,
    // 153.
    if (a.color24 >= 0 && a.color != 0 && a.color != 256)
        return QColor((a.color24 >> 16) & 0xFF, (a.color24 >> 8) & 0xFF, a.color24 & 0xFF);
    return AciColor(aci);
}

std::string PrimitiveBuilder::ResolveLinetype(const RawAttr& a, const Layer* layer, const Context& ctx) const
{
    // An empty linetype counts as BYLAYER, and an unknown layer falls back to CONTINUOUS.
    if (a.linetype == "BYLAYER" || a.linetype.empty())
        return layer ? layer->linetype : "CONTINUOUS";
    if (a.linetype == "BYBLOCK")
        return ctx.linetype;
    return a.linetype;
}

bool PrimitiveBuilder::Full() const { return budget_.Exceeded(); }

void PrimitiveBuilder::Push(Primitive p)
{
    // The primitive is kept only when the budget accepts its memory footprint.
    if (budget_.ChargeMemory(Footprint(p)))
        out_.push_back(std::move(p));
}

// A point placed past the range a drawing may reach (an insert scaled by 1e308, coordinates near
// the largest double) makes the drawing one that cannot be measured or painted: it is refused.
bool PrimitiveBuilder::Place(const QPointF& p)
{
    if (WithinDrawingRange(p.x(), p.y()))
        return true;
    budget_.Refuse(BeyondDrawingRange());
    return false;
}

void PrimitiveBuilder::Emit(const std::vector<RawEntity>& entities, const Context& ctx)
{
    for (const RawEntity& e : entities) {
        if (!budget_.VisitEntity())
            return;
        // Entities on layer 0 inside a block take the insert's layer, so their visibility and
        // BYLAYER values follow where the block is placed.
        const std::string layerName = (ctx.inBlock && e.attr.layer == "0") ? ctx.layer : e.attr.layer;
        const Layer* layer = FindLayer(layerName);
        // A layer missing from the model does not hide anything; its entities are drawn with the
        // fallback values.
        if (layer && !layer->visible)
            continue;
        const int aci = ResolveColor(e.attr, layer, ctx);
        const QColor color = ToColor(e.attr, aci);
        // The mirror negates x in the entity's own coordinates; in Qt's product the left factor
        // applies first, so the mirror precedes the inherited transform.
        const QTransform xf = e.flipped ? QTransform(-1, 0, 0, 1, 0, 0) * ctx.xf : ctx.xf;
        switch (e.kind) {
        case RawEntity::Kind::Path:
            EmitPath(e, xf, color, ResolveLinetype(e.attr, layer, ctx));
            break;
        case RawEntity::Kind::Fill:
            EmitFill(e, xf, color);
            break;
        case RawEntity::Kind::Hatch:
            EmitHatch(e, xf, color);
            break;
        case RawEntity::Kind::Text:
            if (e.text) {
                // Text is charged one unit plus one per line before it is laid out.
                if (!budget_.ChargeWork(1 + text_.LineCount(*e.text)))
                    return;
                for (Primitive& p : text_.Lay(*e.text, xf, color))
                    Push(std::move(p));
            }
            break;
        case RawEntity::Kind::Insert:
            EmitInsert(e, xf, layerName, layer, aci, ctx);
            break;
        }
    }
}

void PrimitiveBuilder::EmitFill(const RawEntity& e, const QTransform& xf, const QColor& color)
{
    // Work is charged per point before any mapping happens.
    if (!budget_.ChargeWork(e.pts.size()))
        return;
    std::vector<QPointF> pts;
    for (const QPointF& q : e.pts) {
        pts.push_back(xf.map(q));
        // A failed Place has already refused the drawing, so the partial polygon is abandoned.
        if (!Place(pts.back()))
            return;
    }
    Primitive p;
    p.type = Primitive::Type::Fill;
    p.color = color;
    p.path.setFillRule(Qt::WindingFill);
    p.path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
    p.path.closeSubpath();
    Push(std::move(p));
}

void PrimitiveBuilder::EmitHatch(const RawEntity& e, const QTransform& xf, const QColor& color)
{
    if (!budget_.ChargeWork(static_cast<std::size_t>(e.path.elementCount())))
        return;
    Primitive p;
    p.type = e.solid ? Primitive::Type::Fill : Primitive::Type::Hatch;
    p.color = color;
    p.path = xf.map(e.path);
    p.path.setFillRule(Qt::OddEvenFill);
    // Pattern hatches are drawn as the common 45-degree line pattern at their scale.
    const double scale = std::sqrt(std::fabs(xf.determinant()));
    // Spacing grows with the transform's linear scale; e.g. hatch scale 2 under a uniform 10x
    // insert gives 3.175 * 2 * 10 = 63.5. A degenerate transform keeps factor 1.
    p.hatchSpacing = 3.175 * e.hatchScale * (scale > 0 ? scale : 1);
    // The transform's rotation is added; e.g. a 90-degree insert with hatch angle 0 gives 45 + 0 +
    // 90 = 135.
    p.hatchAngle = 45 + e.hatchAngle + std::atan2(xf.m12(), xf.m11()) * 180 / kPi;
    Push(std::move(p));
}

void PrimitiveBuilder::EmitInsert(const RawEntity& e, const QTransform& xf, const std::string& layerName,
                                  const Layer* layer, int aci, const Context& ctx)
{
    // A block that inserts itself, directly or through others, is drawn once: the repeat is left out.
    if (!e.insert)
        return;
    const std::string& name = e.insert->block;
    auto it = m_.blocks.find(name);
    // Names on ctx.stack are the enclosing inserts; e.g. A inserts B inserts A, and the inner A is
    // skipped.
    if (it == m_.blocks.end() || std::find(ctx.stack.begin(), ctx.stack.end(), name) != ctx.stack.end())
        return;
    if (!budget_.EnterBlock(ctx.depth + 1))
        return;
    Context child;
    child.layer = layerName;
    // This resolved colour becomes the BYBLOCK colour for the block's entities.
    child.color = aci;
    child.linetype = ResolveLinetype(e.attr, layer, ctx);
    child.depth = ctx.depth + 1;
    child.inBlock = true;
    // Copied rather than shared, so sibling inserts never see each other's names.
    child.stack = ctx.stack;
    child.stack.push_back(name);
    const Block& block = it->second;
    const QTransform fromBase = QTransform::fromTranslate(-block.base.x(), -block.base.y());
    const InsertPlacement& at = e.insert->placement;
    for (int row = 0; row < at.rows; ++row)
        for (int column = 0; column < at.columns; ++column) {
            if (!budget_.ExpandCell())
                return;
            // The block's base point moves to the origin first, then the cell offset applies, then
            // the insert's transform.
            child.xf = fromBase * at.Cell(column, row) * xf;
            Emit(block.entities, child);
        }
}

void PrimitiveBuilder::EmitPath(const RawEntity& e, const QTransform& xf, const QColor& color, const std::string& linetype)
{
    // Every point is mapped again for every cell its block is drawn in.
    if (!budget_.ChargeWork(e.pts.size()))
        return;
    std::vector<QPointF> pts;
    pts.reserve(e.pts.size() + 1);
    for (const QPointF& q : e.pts) {
        pts.push_back(xf.map(q));
        if (!Place(pts.back()))
            return;
    }
    if (pts.empty())
        return;
    // Only a path of three or more points is closed back to its start; a closed two-point path
    // stays open.
    if (e.closed && pts.size() > 2)
        pts.push_back(pts.front());
    const std::vector<double>* dashes = nullptr;
    // A linetype with fewer than two entries draws solid.
    if (auto it = m_.linetypes.find(linetype); it != m_.linetypes.end() && it->second.size() >= 2)
        dashes = &it->second;
    double patternLength = 0;
    if (dashes)
        for (double v : *dashes)
            patternLength += std::fabs(v);
    // Combines the global ltscale, the entity's ltscale and the transform's linear scale.
    const double scale = m_.ltscale * e.attr.ltscale * std::sqrt(std::fabs(xf.determinant()));
    double total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        total += std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
    // Solid when there is no usable pattern or it would repeat over 20000 times; e.g. pattern 0.5,
    // -0.25 at scale 1 along 20000 units repeats 26667 times.
    if (!dashes || patternLength * scale <= 0 || total / (patternLength * scale) > 20000) {
        Primitive p;
        p.color = color;
        p.points = std::move(pts);
        Push(std::move(p));
        return;
    }
    // Walk the pattern along the line: dashes are drawn, gaps skipped, zero lengths are dots. Each
    // step is charged, a gap's as a dash's: a pattern of gaps alone draws nothing yet walks.
    std::size_t element = 0;
    double left = std::fabs((*dashes)[0]) * scale;
    std::vector<QPointF> piece;
    // Non-negative entries draw (a dash, or a dot at zero); negative entries are gaps.
    auto drawing = [&] { return (*dashes)[element] >= 0; };
    auto flush = [&] {
        if (!piece.empty()) {
            Primitive p;
            p.color = color;
            p.points = std::move(piece);
            Push(std::move(p));
        }
        piece.clear();
    };
    auto advance = [&] {
        flush();
        // The pattern wraps, so it repeats along the whole line and continues across vertices.
        element = (element + 1) % dashes->size();
        left = std::fabs((*dashes)[element]) * scale;
    };
    for (std::size_t i = 1; i < pts.size() && !Full(); ++i) {
        QPointF a = pts[i - 1];
        const QPointF b = pts[i];
        double segment = std::hypot(b.x() - a.x(), b.y() - a.y());
        int guard = 0;
        // Besides the budget, the guard caps the steps per segment at a million.
        while (segment > 0 && guard++ < 1000000 && budget_.ChargeWork(1)) {
            if (left <= 0) {
                // A zero dash leaves the single point a, which advance flushes as a one-point
                // primitive.
                if (drawing() && (*dashes)[element] == 0)
                    piece = {a};
                advance();
                continue;
            }
            if (drawing() && piece.empty())
                piece.push_back(a);
            // Takes the shorter of the element's remainder and the segment's; e.g. left 0.5 on a
            // segment of 1.2 ends the element 5/12 of the way along, with 0.7 remaining.
            const double step = std::min(left, segment);
            const QPointF next = a + (b - a) * (step / segment);
            if (drawing())
                piece.push_back(next);
            left -= step;
            segment -= step;
            a = next;
            // The tolerance stops floating residue from leaving a near-zero remainder that would
            // cost an extra step.
            if (left <= 1e-12)
                advance();
        }
    }
    // Emits a dash still open when the line ends.
    flush();
}

} // namespace cadimage
