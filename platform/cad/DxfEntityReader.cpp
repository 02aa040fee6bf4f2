/*
 * Turns each record dxflib reports into a raw entity and appends it to the list being read: the
 * drawing's own, the current block's through BlockReader::Target, or paper space's. Begin takes
 * the attributes shared by every kind from the source interface, and Add charges the work and
 * memory against the section's budget, growing the target list through ResizeEntityList.
 * Polylines, splines, leaders and hatches gather their items in member vectors until the next such
 * record or FinishPending builds them in AddPending. StartRecord and WatchPair keep in record_ the
 * group codes dxflib reads but does not report, and the polyline code reads them back through
 * VertexWidths. Dimension texts wait in standIns_ until PlaceDimensionTexts decides whether they
 * replace their inserts.
 */
#include "platform/cad/DxfEntityReader.h"

#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"
#include "platform/base/LargeBuffers.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace cadimage {

bool ResizeEntityList(std::vector<RawEntity>& list, std::size_t capacity, DrawingBudget& budget)
{
    // The room never drops below what the list holds, so a request of 0 trims the list to exactly
    // its size.
    capacity = std::max(capacity, list.size());
    if (capacity == list.capacity())
        return true;
    // The new room is charged before it is allocated; when the charge is refused the list is left
    // as it was.
    if (!budget.ChargeMemory(HeapBytes(capacity * sizeof(RawEntity))))
        return false;
    // Measured before the swap, because afterwards `list` names the new buffer.
    const std::size_t before = BufferBytes(list);
    {
        // The old buffer ends up in `moved` and is freed at the end of this scope, before its
        // bytes are given back below.
        std::vector<RawEntity> moved;
        moved.reserve(capacity);
        platform::AdviseLargePages(moved.data(), capacity * sizeof(RawEntity));
        std::move(list.begin(), list.end(), std::back_inserter(moved));
        list.swap(moved);
    }
    budget.ReleaseMemory(before);
    return true;
}

RawEntity EntityReader::Begin(RawEntity::Kind kind)
{
    RawEntity e;
    e.kind = kind;
    const DL_Attributes a = source_.getAttributes();
    // A negative index from Interned becomes layer 0, unlike the linetype below, which keeps
    // whatever Interned returns.
    e.attr.layer = std::max(0, reading_.Interned(a.getLayer(), &Model::LayerIndex));
    const int color = a.getColor();
    // Colour numbers outside 0..256 become 256, so both -7 and 300 are stored as 256.
    e.attr.color = static_cast<std::int16_t>(color >= 0 && color <= 256 ? color : 256);
    e.attr.color24 = TrueColour(a.getColor24());
    e.attr.linetype = reading_.Interned(a.getLinetype(), &Model::LinetypeIndex);
    const double ltscale = a.getLinetypeScale();
    // A scale that is not finite, not positive or not below 1e30 becomes 1; the bound keeps the
    // cast to float finite.
    e.attr.ltscale = Finite(ltscale) && ltscale > 0 && ltscale < 1e30 ? static_cast<float>(ltscale) : 1.0f;
    // Overwritten by every Begin and read by InPaperSpace, so the Add for a record must follow its
    // own Begin with no other Begin in between.
    paperSpace_ = a.isInPaperSpace();
    // An object coordinate system seen from below mirrors x; other tilted systems are drawn
    // as seen from above.
    if (const DL_Extrusion* x = source_.getExtrusion(); x && x->getDirection()[2] < 0)
        e.flipped = true;
    return e;
}

// The points of an entity are work done; what is kept is held. Its list's room is held as a whole
// (see ResizeEntityList).
bool EntityReader::Add(RawEntity e, bool paperSpace)
{
    // Work is counted in items: points, values, path elements and text bytes. A line with two
    // points and no values costs 2.
    std::size_t made = e.pts.size() + e.values.size() + (e.path ? static_cast<std::size_t>(e.path->elementCount()) : 0);
    if (e.text)
        made += e.text->bytes.size();
    // Work refused drops only this entity; the reading goes on.
    if (!reading_.Work(made))
        return false;
    std::vector<RawEntity>& target = paperSpace ? reading_.model().paperEntities : blocks_.Target();
    // The entity's own slot is paid for with the list's room, so only what it owns beyond that
    // slot is charged here.
    if (!reading_.budget().ChargeMemory(Footprint(e) - sizeof(RawEntity)) ||
        (target.size() == target.capacity() &&
         !ResizeEntityList(target, std::max<std::size_t>(4, 2 * target.capacity()), reading_.budget()))) {
        // A refused memory charge stops the whole reading, not just this entity.
        reading_.StopReading();
        return false;
    }
    target.push_back(std::move(e));
    return true;
}

bool EntityReader::StartRecord(std::string_view type)
{
    using Type = RecordGroups::Type;
    // Only the pairs of a watched record change what it holds.
    if (record_.type != Type::Other) {
        // The previous watched record's width list is given back and its buffer freed before
        // record_ is reset. A record of type Other needs no reset, because each watched record is
        // cleared when the next one starts.
        reading_.budget().ReleaseMemory(record_.heldBytes);
        std::vector<Widths>().swap(record_.vertexWidths);
        record_ = RecordGroups();
    }
    // SOLID and TRACE share the corner watch, which is why AddSolid and AddTrace both end in
    // AddQuad.
    if (type == "SOLID" || type == "TRACE")
        record_.type = Type::Solid;
    else if (type == "POLYLINE")
        record_.type = Type::Polyline;
    else if (type == "VERTEX")
        record_.type = Type::Vertex;
    else if (type == "LWPOLYLINE")
        record_.type = Type::LwPolyline;
    // True for the five names that map to the four watched types.
    return record_.type != Type::Other;
}

void EntityReader::WatchPair(int code, std::string_view value)
{
    using Type = RecordGroups::Type;
    switch (record_.type) {
    case Type::Other:
        return;
    case Type::Solid:
        // Only whether codes 13 and 23 appear is noted; their values come from the data dxflib
        // reports.
        record_.x4 = record_.x4 || code == 13;
        record_.y4 = record_.y4 || code == 23;
        return;
    case Type::Polyline:
    case Type::Vertex:
        // A POLYLINE's widths become the default for its vertices; a VERTEX's override that
        // default. Negative widths are taken by their size.
        if (code == 40) {
            record_.widths.start = std::fabs(CheckedReal(value));
            record_.startGiven = true;
        } else if (code == 41) {
            record_.widths.end = std::fabs(CheckedReal(value));
            record_.endGiven = true;
        }
        return;
    case Type::LwPolyline:
        // The vertex a width belongs to is counted as dxflib counts the vertices it reports.
        if (code == 90) {
            record_.count = CheckedInteger(value);
            record_.vertex = -1;
        } else if (code == 10 && record_.vertex < record_.count - 1) {
            ++record_.vertex;
        } else if (code == 43) {
            record_.constantWidth = std::fabs(CheckedReal(value));
        } else if (code == 40 || code == 41) {
            SetLwWidth(code == 40, std::fabs(CheckedReal(value)));
        }
        return;
    }
}

// A width of the light polyline's vertex being read; the list of them grows only as far as the
// widths given, its memory charged.
void EntityReader::SetLwWidth(bool start, double width)
{
    // Widths seen before the first code 10, or with a count of 0, are dropped.
    const long vertex = record_.vertex;
    if (vertex < 0 || vertex >= record_.count)
        return;
    std::vector<Widths>& widths = record_.vertexWidths;
    const auto at = static_cast<std::size_t>(vertex);
    // The list grows only to the vertex given. A first width at vertex 5 makes six entries, and
    // the five before it are zero.
    if (at >= widths.size()) {
        if (at >= widths.capacity()) {
            // The room doubles, but always reaches at + 1. With capacity 0 and at 5 it becomes 6;
            // at 6 after that it becomes 12.
            const std::size_t grown = std::max<std::size_t>(at + 1, 2 * widths.capacity());
            const std::size_t bytes = HeapBytes(grown * sizeof(Widths));
            // When the charge is refused this width is dropped, and the widths kept so far stay.
            if (!reading_.Charge(bytes))
                return;
            widths.reserve(grown);
            // heldBytes always covers the whole current buffer, so the old charge is released only
            // after the new one has been taken.
            reading_.budget().ReleaseMemory(record_.heldBytes);
            record_.heldBytes = bytes;
        }
        widths.resize(at + 1);
    }
    (start ? widths[at].start : widths[at].end) = width;
}

EntityReader::Widths EntityReader::VertexWidths(std::size_t index) const
{
    using Type = RecordGroups::Type;
    // A VERTEX record uses each width it gave itself, and otherwise the one its POLYLINE gave.
    if (record_.type == Type::Vertex)
        return {record_.startGiven ? record_.widths.start : polylineWidths_.start,
                record_.endGiven ? record_.widths.end : polylineWidths_.end};
    if (record_.type != Type::LwPolyline)
        return {};
    // A width given for the vertex, else the one for all.
    const Widths given = index < record_.vertexWidths.size() ? record_.vertexWidths[index] : Widths();
    // A zero counts as not given. Vertex widths {0, 2} with a constant width of 1 give {1, 2}.
    return {given.start != 0 ? given.start : record_.constantWidth, given.end != 0 ? given.end : record_.constantWidth};
}

void EntityReader::AddPoint(const DL_PointData& d)
{
    RawEntity e = Begin(RawEntity::Kind::Point);
    e.pts = {QPointF(d.x, d.y)};
    // The drawing's point count rises only for points that are kept.
    if (Add(std::move(e)))
        ++reading_.model().points;
}

void EntityReader::AddLine(const DL_LineData& reported)
{
    // The ends are taken from what the feed returns for the reported data, not from the report
    // itself.
    const DL_LineData d = reading_.feed().Line(reported);
    RawEntity e = Begin(RawEntity::Kind::Path);
    e.pts = {QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)};
    Add(std::move(e));
}

void EntityReader::AddArc(const DL_ArcData& d)
{
    // Degrees become radians here. The sweep runs counterclockwise from a1 to a2.
    const double a1 = d.angle1 * kPi / 180;
    const double a2 = d.angle2 * kPi / 180;
    AddArc(QPointF(d.cx, d.cy), d.radius, a1, CounterClockwiseSweep(a1, a2), false);
}

void EntityReader::AddCircle(const DL_CircleData& d) { AddArc(QPointF(d.cx, d.cy), d.radius, 0, 2 * kPi, true); }

void EntityReader::AddArc(QPointF centre, double radius, double start, double sweep, bool circle)
{
    RawEntity e = Begin(RawEntity::Kind::Path);
    e.curve = RawEntity::Curve::Arc;
    e.closed = circle;
    e.pts = {centre};
    // The values are the radius, the start wrapped by fmod, and the sweep. fmod keeps the sign: 7
    // becomes about 0.717, and -7 becomes about -0.717.
    e.values = {radius, std::fmod(start, 2 * kPi), sweep};
    Add(std::move(e));
}

void EntityReader::AddEllipse(const DL_EllipseData& d)
{
    RawEntity e = Begin(RawEntity::Kind::Path);
    e.curve = RawEntity::Curve::Ellipse;
    // The second point and the three values are kept exactly as reported: the ratio and the two
    // parameters.
    e.pts = {QPointF(d.cx, d.cy), QPointF(d.mx, d.my)};
    e.values = {d.ratio, d.angle1, d.angle2};
    Add(std::move(e));
}

void EntityReader::AddPolyline(const DL_PolylineData& d)
{
    // Every record of many items shares the gathering vectors, so the one before must be finished
    // first.
    FinishPending();
    pending_ = Pending::Polyline;
    pendingEntity_ = Begin(RawEntity::Kind::Path);
    // Captured now because the entity is added later, after other records' Begin calls may have
    // changed paperSpace_.
    pendingPaper_ = InPaperSpace();
    pendingEntity_.closed = (d.flags & 1) != 0;
    // With flag 16 or 64 the vertices are still gathered, but AddPending adds nothing for them.
    skipPolyline_ = (d.flags & (16 | 64)) != 0;
    vertices_.clear();
    vertexWidths_.clear();
    // The widths are taken from record_ only when it holds a POLYLINE record; otherwise they are
    // zero.
    polylineWidths_ = record_.type == RecordGroups::Type::Polyline ? record_.widths : Widths();
    pendingLight_ = record_.type == RecordGroups::Type::LwPolyline;
}

void EntityReader::AddVertex(const DL_VertexData& d)
{
    // A vertex is dropped when no polyline is pending, when kMaxEntityCount vertices are already
    // held, or when its charge is refused.
    if (pending_ != Pending::Polyline || vertices_.size() >= static_cast<std::size_t>(kMaxEntityCount) ||
        !reading_.Item(sizeof(vertices_[0])))
        return;
    // A VERTEX's widths are kept from the first that has any, those before it taken as none; a light
    // polyline's stay in its record's until it is whole.
    const Widths widths = record_.type == RecordGroups::Type::Vertex ? VertexWidths(vertices_.size()) : Widths();
    // With widths only on the third vertex, vertexWidths_ is padded to two zero entries and the
    // third is pushed. Hold charges for the three entries added (2 + 1 - 0). If Hold is refused,
    // the widths are lost but the vertex is still kept.
    if ((widths != Widths() || !vertexWidths_.empty()) &&
        reading_.Hold((vertices_.size() + 1 - vertexWidths_.size()) * sizeof(Widths))) {
        vertexWidths_.resize(vertices_.size());
        vertexWidths_.push_back(widths);
    }
    vertices_.push_back({QPointF(d.x, d.y), d.bulge});
}

void EntityReader::AddSpline(const DL_SplineData& d)
{
    FinishPending();
    pending_ = Pending::Spline;
    pendingEntity_ = Begin(RawEntity::Kind::Path);
    pendingPaper_ = InPaperSpace();
    // A spline is never closed here, whatever its flags say.
    pendingEntity_.closed = false;
    splineDegree_ = static_cast<int>(d.degree);
    // The tangents are used only when the spline has no control points and is built from its fit
    // points.
    fitStartTangent_ = QPointF(d.tangentStartX, d.tangentStartY);
    fitEndTangent_ = QPointF(d.tangentEndX, d.tangentEndY);
    cps_.clear();
    weights_.clear();
    knots_.clear();
    fits_.clear();
}

void EntityReader::AddControlPoint(const DL_ControlPointData& d)
{
    if (!reading_.Item(sizeof(QPointF) + sizeof(double)))
        return;
    cps_.emplace_back(d.x, d.y);
    // A weight that is not finite or not positive becomes 1. This push, paired with the one above,
    // keeps weights_ as long as cps_.
    weights_.push_back(Finite(d.w) && d.w > 0 ? d.w : 1.0);
}

void EntityReader::AddFitPoint(const DL_FitPointData& d)
{
    // Dropped when its charge is refused, like a knot below.
    if (reading_.Item(sizeof(QPointF)))
        fits_.emplace_back(d.x, d.y);
}

void EntityReader::AddKnot(const DL_KnotData& d)
{
    if (reading_.Item(sizeof(double)))
        knots_.push_back(d.k);
}

void EntityReader::AddLeader(const DL_LeaderData& d)
{
    FinishPending();
    pending_ = Pending::Leader;
    pendingEntity_ = Begin(RawEntity::Kind::Path);
    pendingPaper_ = InPaperSpace();
    // Only a flag of exactly 1 draws an arrow.
    leaderArrow_ = d.arrowHeadFlag == 1;
    vertices_.clear();
}

void EntityReader::AddLeaderVertex(const DL_LeaderVertexData& d)
{
    if (reading_.Item(sizeof(vertices_[0])))
        vertices_.push_back({QPointF(d.x, d.y), 0});
}

void EntityReader::AddHatch(const DL_HatchData& d)
{
    FinishPending();
    pending_ = Pending::Hatch;
    pendingEntity_ = Begin(RawEntity::Kind::Hatch);
    pendingPaper_ = InPaperSpace();
    // The pattern name is compared in upper case, so "solid" also fills.
    pendingEntity_.solid = d.solid || Upper(d.pattern) == "SOLID";
    pendingEntity_.hatchScale = Finite(d.scale) && d.scale > 0 && d.scale < 1e30 ? static_cast<float>(d.scale) : 1.0f;
    // The angle is wrapped by fmod with its sign kept: 400 becomes 40, and -400 becomes -40.
    pendingEntity_.hatchAngle = Finite(d.angle) ? static_cast<float>(std::fmod(d.angle, 360.0)) : 0.0f;
    loops_.clear();
}

void EntityReader::AddHatchLoop()
{
    if (reading_.Item(sizeof(loops_[0])))
        loops_.emplace_back();
}

// Each loop and each point of it is charged as it is added: a hatch of many loops is refused while
// it grows, not once it is whole.
void EntityReader::AddHatchEdge(const DL_HatchEdgeData& d)
{
    // Edges are ignored once the budget is exceeded. An edge that comes before any loop gets a
    // loop of its own.
    if (reading_.budget().Exceeded() || (loops_.empty() && !reading_.Item(sizeof(loops_[0]))))
        return;
    if (loops_.empty())
        loops_.emplace_back();
    std::vector<QPointF>& loop = loops_.back();
    std::size_t before = loop.size();
    // The points the edge added so far: work done and memory held.
    auto added = [&] {
        const std::size_t n = loop.size() - before;
        before = loop.size();
        return reading_.Work(n) && reading_.Hold(n * sizeof(QPointF));
    };
    switch (d.type) {
    case 0: {
        // A polyline boundary: x, y and an optional bulge per vertex.
        std::vector<std::pair<QPointF, double>> vs;
        // The temporary vertex list is charged as held while it lives and released after the loop.
        if (!reading_.Work(d.vertices.size()) || !reading_.Hold(d.vertices.size() * sizeof(vs[0])))
            return;
        for (const auto& v : d.vertices)
            if (v.size() >= 2)
                vs.push_back({QPointF(v[0], v[1]), v.size() >= 3 ? v[2] : 0.0});
        for (std::size_t i = 0; i < vs.size() && added(); ++i) {
            // The first point is pushed once. Each segment then comes from AppendBulge, and the
            // last vertex closes back to the first only when there are more than two. Three
            // vertices give 0-1, 1-2 and 2-0; two give only 0-1.
            if (i == 0)
                loop.push_back(vs[0].first);
            if (i + 1 < vs.size())
                AppendBulge(loop, vs[i].first, vs[i + 1].first, vs[i].second);
            else if (vs.size() > 2)
                AppendBulge(loop, vs[i].first, vs[0].first, vs[i].second);
        }
        reading_.Release(d.vertices.size() * sizeof(vs[0]));
        break;
    }
    case 1:
        loop.emplace_back(d.x1, d.y1);
        loop.emplace_back(d.x2, d.y2);
        break;
    case 2: {
        // Clockwise arc edges give their angles mirrored.
        const double a1 = d.angle1;
        const double sweep = CounterClockwiseSweep(a1, d.angle2);
        // A clockwise edge negates both its start and its sweep.
        if (d.ccw)
            AppendArc(loop, QPointF(d.cx, d.cy), d.radius, a1, sweep, false);
        else
            AppendArc(loop, QPointF(d.cx, d.cy), d.radius, -a1, -sweep, false);
        break;
    }
    case 3: {
        // For a clockwise edge the points are made over the negated, swapped range and then
        // reversed, so they run from -angle1 toward -angle2.
        auto pts = d.ccw ? EllipsePoints(QPointF(d.cx, d.cy), QPointF(d.mx, d.my), d.ratio, d.angle1, d.angle2)
                         : EllipsePoints(QPointF(d.cx, d.cy), QPointF(d.mx, d.my), d.ratio, -d.angle2, -d.angle1);
        if (!d.ccw)
            std::reverse(pts.begin(), pts.end());
        loop.insert(loop.end(), pts.begin(), pts.end());
        break;
    }
    case 4: {
        std::vector<QPointF> cps;
        for (const auto& v : d.controlPoints)
            if (v.size() >= 2)
                cps.emplace_back(v[0], v[1]);
        // The knots and the evaluation are charged as work before it is done. When that is refused
        // the edge adds no points.
        if (!reading_.Work(d.knots.size() + SplineWork(static_cast<int>(d.degree), cps.size())))
            return;
        auto pts = SplinePoints(static_cast<int>(d.degree), cps, d.weights, d.knots);
        loop.insert(loop.end(), pts.begin(), pts.end());
        break;
    }
    // Edge types other than 0 to 4 add nothing.
    default:
        break;
    }
    // Charges the points added by edge types 1 to 4, and any left uncharged by type 0.
    added();
}

void EntityReader::AddQuad(const double* x, const double* y)
{
    RawEntity e = Begin(RawEntity::Kind::Fill);
    // The corners of a solid go 1, 2, 4, 3 round its outline; a solid of three corners gives no
    // fourth, which is then its third.
    const double x4 = record_.x4 ? x[3] : x[2], y4 = record_.y4 ? y[3] : y[2];
    e.pts = {QPointF(x[0], y[0]), QPointF(x[1], y[1]), QPointF(x4, y4), QPointF(x[2], y[2])};
    e.closed = true;
    Add(std::move(e));
}

void EntityReader::Add3dFace(const DL_3dFaceData& d)
{
    RawEntity e = Begin(RawEntity::Kind::Path);
    // All four corners are kept, and the face is drawn as a closed outline, not a fill.
    for (int k = 0; k < 4; ++k)
        e.pts.emplace_back(d.x[k], d.y[k]);
    e.closed = true;
    Add(std::move(e));
}

void EntityReader::AddText(const DL_TextData& d, bool attribute)
{
    RawEntity e = Begin(RawEntity::Kind::Text);
    auto text = std::make_unique<RawText>();
    RawText& t = *text;
    t.bytes = reading_.Whole(d.text);
    t.style = reading_.Whole(d.style);
    t.p1 = QPointF(d.ipx, d.ipy);
    // The second point is kept only when both parts are finite, and for an attribute not when it
    // is (0, 0).
    t.hasP2 = Finite(d.apx) && Finite(d.apy) && !(attribute && d.apx == 0 && d.apy == 0);
    if (t.hasP2)
        t.p2 = QPointF(d.apx, d.apy);
    t.height = d.height;
    t.widthFactor = Finite(d.xScaleFactor) && d.xScaleFactor > 0 ? d.xScaleFactor : 1.0;
    t.angle = Finite(d.angle) ? d.angle : 0;
    // Out-of-range justifications are clamped, so an hJust of 7 becomes 5.
    t.hJust = std::clamp(d.hJustification, 0, 5);
    t.vJust = std::clamp(d.vJustification, 0, 3);
    t.genFlags = d.textGenerationFlags;
    e.text = std::move(text);
    Add(std::move(e));
}

// The chunks of a long text come before its last part; they are held until it is added.
void EntityReader::AddMTextChunk(const std::string& text)
{
    const std::string& chunk = reading_.Whole(text);
    // Work is one plus one per 16 bytes, so a chunk of 100 bytes costs 7.
    if (!reading_.Work(1 + chunk.size() / 16))
        return;
    const std::size_t need = mtextChunks_.size() + chunk.size();
    if (need > mtextChunks_.capacity()) {
        const std::size_t before = BufferBytes(mtextChunks_);
        // The room doubles but reaches at least what is needed; the charge adds one byte for the
        // terminating null.
        const std::size_t grown = std::max(need, 2 * mtextChunks_.capacity());
        // When the charge is refused this chunk is dropped, and the chunks gathered so far stay.
        if (!reading_.Charge(HeapBytes(grown + 1)))
            return;
        mtextChunks_.reserve(grown);
        // Released after the reserve has moved the text into the new buffer.
        reading_.budget().ReleaseMemory(before);
    }
    mtextChunks_ += chunk;
}

void EntityReader::DropMTextChunks()
{
    reading_.budget().ReleaseMemory(BufferBytes(mtextChunks_));
    // Swapping with an empty string frees the buffer, which clear alone would keep.
    std::string().swap(mtextChunks_);
}

void EntityReader::AddMText(const DL_MTextData& d)
{
    RawEntity e = Begin(RawEntity::Kind::Text);
    auto text = std::make_unique<RawText>();
    RawText& t = *text;
    t.mtext = true;
    // The chunks come first and the reported part last; the chunks are given back once they have
    // been copied in.
    t.bytes = mtextChunks_ + reading_.Whole(d.text);
    DropMTextChunks();
    t.style = reading_.Whole(d.style);
    t.p1 = QPointF(d.ipx, d.ipy);
    // A height that is not positive becomes 2.5, and out-of-range attachments are clamped, so 0
    // becomes 1.
    t.height = d.height > 0 ? d.height : 2.5;
    t.attach = std::clamp(d.attachmentPoint, 1, 9);
    t.lineSpacing = d.lineSpacingFactor > 0 && d.lineSpacingFactor < 10 ? d.lineSpacingFactor : 1.0;
    t.refWidth = Finite(d.width) && d.width > 0 ? d.width : 0;
    // The reader hands the rotation over in the file's degrees: it converts only for files that
    // name its own old version in a comment, and comments are not passed to it.
    if (std::fabs(d.dirx) > 1e-12 || std::fabs(d.diry) > 1e-12)
        t.angle = std::atan2(d.diry, d.dirx);
    else
        t.angle = Finite(d.angle) ? d.angle * kPi / 180 : 0;
    e.text = std::move(text);
    Add(std::move(e));
}

void EntityReader::AddInsert(const DL_InsertData& d)
{
    RawEntity e = Begin(RawEntity::Kind::Insert);
    auto insert = std::make_unique<RawInsert>();
    insert->block = reading_.Interned(d.name, &Model::BlockIndex);
    // When the block name gives no index, nothing is added.
    if (insert->block < 0)
        return;
    InsertPlacement& at = insert->placement;
    at.at = QPointF(d.ipx, d.ipy);
    at.angleDegrees = d.angle;
    // A zero scale becomes 1; a negative one is kept as it is.
    at.scaleX = d.sx == 0 ? 1 : d.sx;
    at.scaleY = d.sy == 0 ? 1 : d.sy;
    at.columns = std::max(1, d.cols);
    at.rows = std::max(1, d.rows);
    at.columnSpacing = d.colSp;
    at.rowSpacing = d.rowSp;
    e.insert = std::move(insert);
    Add(std::move(e));
}

void EntityReader::AddDimension(const DL_DimensionData& d)
{
    // Every dimension reported moves the count on, so the n-th dimension takes the n-th scanned
    // block name. A missing name means the dimension has no block.
    const std::size_t index = dimIndex_++;
    const std::vector<std::string>& names = reading_.scanned().dimensionBlocks;
    const std::string name = index < names.size() ? Upper(names[index]) : std::string();
    // Without its block only a text written into the dimension can be shown.
    const std::string& written = reading_.Whole(d.text);
    std::optional<RawEntity> text;
    // A written text is kept only when it is non-empty and has no "<>".
    if (!written.empty() && written.find("<>") == std::string::npos) {
        RawEntity e = Begin(RawEntity::Kind::Text);
        auto t = std::make_unique<RawText>();
        t->bytes = written;
        t->mtext = true;
        t->p1 = QPointF(d.mpx, d.mpy);
        // The text is 2.5 times dimscale high and attached at 5, and its angle is converted from
        // degrees to radians.
        t->height = 2.5 * reading_.model().dimscale;
        t->attach = 5;
        t->angle = d.angle * kPi / 180;
        e.text = std::move(t);
        text = std::move(e);
    }
    const std::int32_t block = name.empty() ? -1 : reading_.InternedName(name, &Model::BlockIndex);
    if (block < 0) {
        if (text)
            Add(std::move(*text));
        return;
    }
    // The dimension's picture is its anonymous block, already in drawing coordinates. The block
    // may be defined later in the file: whether the text stands in for it is known once the file
    // is read.
    RawEntity e = Begin(RawEntity::Kind::Insert);
    auto insert = std::make_unique<RawInsert>();
    insert->block = block;
    e.insert = std::move(insert);
    // Cleared because the block's geometry is already in drawing coordinates.
    e.flipped = false;
    if (!Add(std::move(e)) || !text)
        return;
    // Charges the text's footprint and the StandIn slot. When that is refused the insert stays,
    // with nothing to stand in for it.
    if (!reading_.Charge(Footprint(*text) + sizeof(StandIn)))
        return;
    const bool paper = InPaperSpace();
    const std::int32_t list = paper ? kPaperSpaceList : blocks_.Current();
    // Add has just pushed the insert, so its place is the last entry of that list. paperSpace_ has
    // not changed since Begin, so `paper` picks the same list Add used.
    const std::size_t at = (paper ? reading_.model().paperEntities : blocks_.Target()).size() - 1;
    standIns_.push_back({list, at, block, std::move(*text)});
}

void EntityReader::ForgetStandIns(std::int32_t block)
{
    // Matched by s.list, the block whose entities hold the insert, not by s.block, the block the
    // insert draws.
    std::erase_if(standIns_, [&](const StandIn& s) {
        if (s.list != block)
            return false;
        reading_.budget().ReleaseMemory(Footprint(s.text) + sizeof(StandIn));
        return true;
    });
}

void EntityReader::PlaceDimensionTexts()
{
    Model& m = reading_.model();
    for (StandIn& standIn : standIns_) {
        // A list of 0 or more is a block, kPaperSpaceList is paper space, and any other value is
        // the drawing's own entities.
        std::vector<RawEntity>& list = standIn.list >= 0 ? m.blocks[static_cast<std::size_t>(standIn.list)].entities
                                       : standIn.list == kPaperSpaceList ? m.paperEntities
                                                                         : m.entities;
        // The block is defined, so the text is not needed and its charge is given back. The slot's
        // charge goes below, together with all the others.
        if (m.blocks[static_cast<std::size_t>(standIn.block)].defined) {
            reading_.budget().ReleaseMemory(Footprint(standIn.text));
            continue;
        }
        // The insert is replaced in place. Its footprint is released, and the text keeps the
        // charge it already carries.
        RawEntity& slot = list[standIn.at];
        reading_.budget().ReleaseMemory(Footprint(slot));
        slot = std::move(standIn.text);
    }
    reading_.budget().ReleaseMemory(standIns_.size() * sizeof(StandIn));
    std::vector<StandIn>().swap(standIns_);
}

void EntityReader::FinishPending()
{
    const Pending p = pending_;
    // Cleared before the entity is built, so a skipped or refused entity never stays pending.
    pending_ = Pending::None;
    // Once the budget is exceeded, the gathered items are dropped without being built.
    if (p != Pending::None && !reading_.budget().Exceeded())
        AddPending(p);
    vertices_.clear();
    vertexWidths_.clear();
    cps_.clear();
    weights_.clear();
    knots_.clear();
    fits_.clear();
    loops_.clear();
    // Everything held for the gathered items is released at once.
    reading_.Release(reading_.Held());
}

void EntityReader::AddPending(Pending p)
{
    switch (p) {
    case Pending::None:
        return;
    case Pending::Polyline: {
        if (skipPolyline_ || vertices_.empty())
            return;
        // The vertices are kept as read, with their bulges when any segment has one.
        RawEntity e = std::move(pendingEntity_);
        e.pts.reserve(vertices_.size());
        bool bulged = false;
        for (const auto& [at, bulge] : vertices_) {
            e.pts.push_back(at);
            bulged = bulged || (bulge != 0 && Finite(bulge));
        }
        // Widths follow the bulges: one for all segments when they share it, else two a vertex.
        // A light polyline is whole while its record is reported: its widths are still its record's.
        const bool light = pendingLight_ && record_.type == RecordGroups::Type::LwPolyline;
        const auto widthsOf = [&](std::size_t i) {
            return light ? VertexWidths(i) : (i < vertexWidths_.size() ? vertexWidths_[i] : Widths());
        };
        const Widths first = widthsOf(0);
        bool wide = false, oneWidth = true;
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            const Widths w = widthsOf(i);
            wide = wide || w.start > 0 || w.end > 0;
            // One width is used only when every vertex's start and end equal the first start. All
            // {2, 2} store a single 2; one {2, 3} anywhere stores two values per vertex.
            oneWidth = oneWidth && w.start == first.start && w.end == first.start;
        }
        // The values hold the bulges first, one per vertex, then the widths. Three bulged vertices
        // with varying widths give 3 + 6 = 9 values.
        e.values.reserve((bulged ? vertices_.size() : 0) + (wide ? (oneWidth ? 1 : 2 * vertices_.size()) : 0));
        if (bulged) {
            e.curve = RawEntity::Curve::Bulges;
            for (const auto& v : vertices_)
                e.values.push_back(Finite(v.second) ? v.second : 0.0);
        }
        if (wide) {
            e.wide = true;
            if (oneWidth) {
                e.values.push_back(first.start);
            } else {
                for (std::size_t i = 0; i < vertices_.size(); ++i) {
                    const Widths w = widthsOf(i);
                    e.values.push_back(w.start);
                    e.values.push_back(w.end);
                }
            }
        }
        Add(std::move(e), pendingPaper_);
        return;
    }
    case Pending::Spline: {
        RawEntity e = std::move(pendingEntity_);
        if (!cps_.empty()) {
            // Kept by its control points; the knots it is drawn with are checked when drawn.
            e.curve = RawEntity::Curve::Spline;
            e.pts = cps_;
            e.values.reserve(1 + weights_.size() + knots_.size());
            // The values are laid out as the degree, then one weight per control point, then the
            // knots. Four control points and eight knots give 1 + 4 + 8 = 13 values.
            e.values.push_back(splineDegree_);
            e.values.insert(e.values.end(), weights_.begin(), weights_.end());
            e.values.insert(e.values.end(), knots_.begin(), knots_.end());
        } else {
            e.pts = FitPointSpline(fits_, fitStartTangent_, fitEndTangent_);
        }
        // A spline with fewer than two points is not added.
        if (e.pts.size() >= 2)
            Add(std::move(e), pendingPaper_);
        return;
    }
    case Pending::Leader: {
        RawEntity e = std::move(pendingEntity_);
        for (const auto& v : vertices_)
            e.pts.push_back(v.first);
        if (e.pts.size() < 2)
            return;
        if (leaderArrow_) {
            // A closed filled arrow at the first vertex, as long as the dimension arrows.
            const QPointF tip = e.pts[0], next = e.pts[1];
            const double len = std::hypot(next.x() - tip.x(), next.y() - tip.y());
            const Model& m = reading_.model();
            const double size = m.dimasz * m.dimscale;
            if (len > 0 && size > 0) {
                const QPointF dir = (next - tip) / len;
                const QPointF normal(-dir.y(), dir.x());
                const QPointF back = tip + dir * size;
                RawEntity arrow;
                arrow.attr = e.attr;
                arrow.flipped = e.flipped;
                arrow.kind = RawEntity::Kind::Fill;
                arrow.pts = {tip, back + normal * (size / 6), back - normal * (size / 6)};
                arrow.closed = true;
                // The arrow is added before the leader line it belongs to.
                Add(std::move(arrow), pendingPaper_);
            }
        }
        Add(std::move(e), pendingPaper_);
        return;
    }
    case Pending::Hatch: {
        RawEntity e = std::move(pendingEntity_);
        // Its loops of three points or more, as a path: each loop's points and one to close it.
        std::size_t elements = 0;
        for (std::vector<QPointF>& loop : loops_) {
            // Points that are not finite are removed before the loops are counted.
            std::erase_if(loop, [](const QPointF& q) { return !Finite(q); });
            // Loops of fewer than three points are skipped. Loops of 4 and 5 points make 5 + 6 =
            // 11 elements.
            if (loop.size() >= 3)
                elements += loop.size() + 1;
        }
        if (elements == 0 || elements > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return;
        // The path is held beside the loops it is made from until the hatch is added.
        const std::size_t pathBytes = HeapBytes(sizeof(QPainterPath)) + PathBytes(elements);
        if (!reading_.Hold(pathBytes))
            return;
        auto path = std::make_unique<QPainterPath>();
        // Odd-even filling leaves nested loops as holes.
        path->setFillRule(Qt::OddEvenFill);
        path->reserve(static_cast<int>(elements));
        for (const auto& loop : loops_) {
            if (loop.size() < 3)
                continue;
            path->addPolygon(QPolygonF(QList<QPointF>(loop.begin(), loop.end())));
            path->closeSubpath();
        }
        e.path = std::move(path);
        // The hold ends here; Add then charges the path as part of the entity's footprint.
        reading_.Release(pathBytes);
        Add(std::move(e), pendingPaper_);
        return;
    }
    }
}

} // namespace cadimage
