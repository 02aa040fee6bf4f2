#include "platform/cad/DxfModelReader.h"

#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfPairFeed.h"
#include "platform/base/LargeBuffers.h"

#include <dl_creationadapter.h>

#include <QPolygonF>

#include <algorithm>
#include <iterator>
#include <limits>
#include <cmath>
#include <optional>

namespace cadimage {

namespace {

// Bytes of a node of the style table, besides its name's and its font names' own.
constexpr std::size_t kStyleNodeBytes = 2 * sizeof(void*) + 3 * sizeof(std::string) + sizeof(Style) + 16;

// Gives `list` room for `capacity` entities (at least as many as it holds), the new room charged
// before it is taken and the old given back.
bool ResizeEntityList(std::vector<RawEntity>& list, std::size_t capacity, DrawingBudget& budget)
{
    capacity = std::max(capacity, list.size());
    if (capacity == list.capacity())
        return true;
    if (!budget.ChargeMemory(HeapBytes(capacity * sizeof(RawEntity))))
        return false;
    const std::size_t before = BufferBytes(list);
    {
        std::vector<RawEntity> moved;
        moved.reserve(capacity);
        platform::AdviseLargePages(moved.data(), capacity * sizeof(RawEntity));
        std::move(list.begin(), list.end(), std::back_inserter(moved));
        list.swap(moved);
    }
    budget.ReleaseMemory(before);
    return true;
}

class Reader : public DL_CreationAdapter {
public:
    Reader(Model& model, const ScannedDxf& scanned, DrawingBudget& budget, DxfPairFeed& feed)
        : m_(model), scanned_(scanned), budget_(budget), feed_(feed)
    {
    }

    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        if (key == "$ACADVER")
            m_.acadVer = Whole(value);
        else if (key == "$DWGCODEPAGE")
            m_.codePage = Upper(Whole(value));
    }
    void setVariableInt(const std::string& key, int value, int) override
    {
        if (key == "$INSUNITS")
            m_.insUnits = value;
    }
    void setVariableDouble(const std::string& key, double value, int) override
    {
        if (!Finite(value) || value <= 0)
            return;
        if (key == "$LTSCALE")
            m_.ltscale = value;
        else if (key == "$DIMASZ")
            m_.dimasz = value;
        else if (key == "$DIMSCALE")
            m_.dimscale = value;
    }

    void endSection() override
    {
        // Linetype dashes and text chunks come before the record they belong to is reported, which
        // happens when the next record starts; whatever is left then belongs to nothing.
        pendingDashes_.clear();
        DropMTextChunks();
    }

    void addLayer(const DL_LayerData& d) override
    {
        const DL_Attributes a = getAttributes();
        // A negative colour switches the layer off; the colour is its magnitude. Values past the
        // colour table (the smallest integer among them, whose magnitude has no int) draw as 7.
        const int raw = a.getColor();
        Layer l;
        l.visible = raw >= 0 && (d.flags & 1) == 0 && !d.off;
        l.color = raw >= 1 && raw <= 255 ? raw : (raw <= -1 && raw >= -255 ? -raw : 7);
        const std::int32_t linetype = Interned(a.getLinetype(), &Model::LinetypeIndex);
        l.linetype = linetype < 0 ? kLinetypeContinuous : linetype;
        const std::int32_t index = Interned(d.name, &Model::LayerIndex);
        if (index >= 0)
            m_.layers[static_cast<std::size_t>(index)] = l;
    }
    void addLinetypeDash(double length) override
    {
        if (Work(1) && pendingDashes_.size() < 64)
            pendingDashes_.push_back(length);
    }
    void addLinetype(const DL_LinetypeData& d) override
    {
        const std::int32_t index = Interned(d.name, &Model::LinetypeIndex);
        if (index < 0)
            return;
        std::vector<double>& dashes = m_.linetypes[static_cast<std::size_t>(index)].dashes;
        if (!budget_.ChargeMemory(HeapBytes(pendingDashes_.size() * sizeof(double)))) {
            StopReading();
            return;
        }
        budget_.ReleaseMemory(BufferBytes(dashes));
        dashes.assign(pendingDashes_.begin(), pendingDashes_.end());
        dashes.shrink_to_fit();
    }
    void addTextStyle(const DL_StyleData& d) override
    {
        Style s;
        s.font = Whole(d.primaryFontFile);
        s.bigFont = Whole(d.bigFontFile);
        s.fixedHeight = Finite(d.fixedTextHeight) ? d.fixedTextHeight : 0;
        s.widthFactor = Finite(d.widthFactor) && d.widthFactor > 0 ? d.widthFactor : 1;
        std::string name = Upper(Whole(d.name));
        // A style named again replaces the one before; a new one is a node of the table.
        const std::size_t bytes = BufferBytes(s.font) + BufferBytes(s.bigFont) +
                                  (m_.styles.count(name) ? 0 : HeapBytes(kStyleNodeBytes) + BufferBytes(name));
        if (!Work(1 + name.size() / 16) || !budget_.ChargeMemory(bytes)) {
            StopReading();
            return;
        }
        Style& kept = m_.styles[std::move(name)];
        budget_.ReleaseMemory(BufferBytes(kept.font) + BufferBytes(kept.bigFont));
        kept = std::move(s);
    }

    void addBlock(const DL_BlockData& d) override
    {
        const std::int32_t index = Interned(d.name, &Model::BlockIndex);
        inBlock_ = true;
        if (index < 0)
            return;
        // Held by index: a later insert of a block not yet defined grows the block table.
        current_ = index;
        // A block defined again replaces what it held, and what stood in for its dimensions.
        std::vector<RawEntity>& entities = m_.blocks[static_cast<std::size_t>(index)].entities;
        for (const RawEntity& e : entities)
            budget_.ReleaseMemory(Footprint(e) - sizeof(RawEntity));
        entities.clear();
        std::erase_if(standIns_, [&](const StandIn& s) {
            if (s.list != index)
                return false;
            budget_.ReleaseMemory(Footprint(s.text) + sizeof(StandIn));
            return true;
        });
        m_.blocks[static_cast<std::size_t>(index)].base = QPointF(d.bpx, d.bpy);
        m_.blocks[static_cast<std::size_t>(index)].defined = true;
    }
    void endBlock() override
    {
        current_ = -1;
        inBlock_ = false;
    }

    void addLine(const DL_LineData& reported) override
    {
        const DL_LineData d = feed_.Line(reported);
        RawEntity e = Begin(RawEntity::Kind::Path);
        e.pts = {QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)};
        Add(std::move(e));
    }
    void addArc(const DL_ArcData& d) override
    {
        const double a1 = d.angle1 * kPi / 180;
        const double a2 = d.angle2 * kPi / 180;
        AddArc(QPointF(d.cx, d.cy), d.radius, a1, CounterClockwiseSweep(a1, a2), false);
    }
    void addCircle(const DL_CircleData& d) override
    {
        AddArc(QPointF(d.cx, d.cy), d.radius, 0, 2 * kPi, true);
    }
    void addEllipse(const DL_EllipseData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        e.curve = RawEntity::Curve::Ellipse;
        e.pts = {QPointF(d.cx, d.cy), QPointF(d.mx, d.my)};
        e.values = {d.ratio, d.angle1, d.angle2};
        Add(std::move(e));
    }

    void addPolyline(const DL_PolylineData& d) override
    {
        FinishPending();
        pending_ = Pending::Polyline;
        pendingEntity_ = Begin(RawEntity::Kind::Path);
        pendingDropped_ = Dropped();
        pendingEntity_.closed = (d.flags & 1) != 0;
        skipPolyline_ = (d.flags & (16 | 64)) != 0;
        vertices_.clear();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (pending_ == Pending::Polyline && vertices_.size() < static_cast<std::size_t>(kMaxEntityCount) &&
            Item(sizeof(vertices_[0])))
            vertices_.push_back({QPointF(d.x, d.y), d.bulge});
    }

    void addSpline(const DL_SplineData& d) override
    {
        FinishPending();
        pending_ = Pending::Spline;
        pendingEntity_ = Begin(RawEntity::Kind::Path);
        pendingDropped_ = Dropped();
        pendingEntity_.closed = false;
        splineDegree_ = static_cast<int>(d.degree);
        fitStartTangent_ = QPointF(d.tangentStartX, d.tangentStartY);
        fitEndTangent_ = QPointF(d.tangentEndX, d.tangentEndY);
        cps_.clear();
        weights_.clear();
        knots_.clear();
        fits_.clear();
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (!Item(sizeof(QPointF) + sizeof(double)))
            return;
        cps_.emplace_back(d.x, d.y);
        weights_.push_back(Finite(d.w) && d.w > 0 ? d.w : 1.0);
    }
    void addFitPoint(const DL_FitPointData& d) override
    {
        if (Item(sizeof(QPointF)))
            fits_.emplace_back(d.x, d.y);
    }
    void addKnot(const DL_KnotData& d) override
    {
        if (Item(sizeof(double)))
            knots_.push_back(d.k);
    }

    void addLeader(const DL_LeaderData& d) override
    {
        FinishPending();
        pending_ = Pending::Leader;
        pendingEntity_ = Begin(RawEntity::Kind::Path);
        pendingDropped_ = Dropped();
        leaderArrow_ = d.arrowHeadFlag == 1;
        vertices_.clear();
    }
    void addLeaderVertex(const DL_LeaderVertexData& d) override
    {
        if (Item(sizeof(vertices_[0])))
            vertices_.push_back({QPointF(d.x, d.y), 0});
    }

    void addHatch(const DL_HatchData& d) override
    {
        FinishPending();
        pending_ = Pending::Hatch;
        pendingEntity_ = Begin(RawEntity::Kind::Hatch);
        pendingDropped_ = Dropped();
        pendingEntity_.solid = d.solid || Upper(d.pattern) == "SOLID";
        pendingEntity_.hatchScale = Finite(d.scale) && d.scale > 0 && d.scale < 1e30 ? static_cast<float>(d.scale) : 1.0f;
        pendingEntity_.hatchAngle = Finite(d.angle) ? static_cast<float>(std::fmod(d.angle, 360.0)) : 0.0f;
        loops_.clear();
    }
    void addHatchLoop(const DL_HatchLoopData&) override
    {
        if (Item(sizeof(loops_[0])))
            loops_.emplace_back();
    }
    // Each loop and each point of it is charged as it is added: a hatch of many loops is refused
    // while it grows, not once it is whole.
    void addHatchEdge(const DL_HatchEdgeData& d) override
    {
        if (budget_.Exceeded() || (loops_.empty() && !Item(sizeof(loops_[0]))))
            return;
        if (loops_.empty())
            loops_.emplace_back();
        std::vector<QPointF>& loop = loops_.back();
        std::size_t before = loop.size();
        // The points the edge added so far: work done and memory held.
        auto added = [&] {
            const std::size_t n = loop.size() - before;
            before = loop.size();
            return Work(n) && Hold(n * sizeof(QPointF));
        };
        switch (d.type) {
        case 0: {
            // A polyline boundary: x, y and an optional bulge per vertex.
            std::vector<std::pair<QPointF, double>> vs;
            if (!Work(d.vertices.size()) || !Hold(d.vertices.size() * sizeof(vs[0])))
                return;
            for (const auto& v : d.vertices)
                if (v.size() >= 2)
                    vs.push_back({QPointF(v[0], v[1]), v.size() >= 3 ? v[2] : 0.0});
            for (std::size_t i = 0; i < vs.size() && added(); ++i) {
                if (i == 0)
                    loop.push_back(vs[0].first);
                if (i + 1 < vs.size())
                    AppendBulge(loop, vs[i].first, vs[i + 1].first, vs[i].second);
                else if (vs.size() > 2)
                    AppendBulge(loop, vs[i].first, vs[0].first, vs[i].second);
            }
            Release(d.vertices.size() * sizeof(vs[0]));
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
            if (d.ccw)
                AppendArc(loop, QPointF(d.cx, d.cy), d.radius, a1, sweep, false);
            else
                AppendArc(loop, QPointF(d.cx, d.cy), d.radius, -a1, -sweep, false);
            break;
        }
        case 3: {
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
            if (!Work(d.knots.size() + SplineWork(static_cast<int>(d.degree), cps.size())))
                return;
            auto pts = SplinePoints(static_cast<int>(d.degree), cps, d.weights, d.knots);
            loop.insert(loop.end(), pts.begin(), pts.end());
            break;
        }
        default:
            break;
        }
        added();
    }

    void endEntity() override { FinishPending(); }
    void endSequence() override { FinishPending(); }

    void addSolid(const DL_SolidData& d) override { AddQuad(d.x, d.y, true); }
    void addTrace(const DL_TraceData& d) override { AddQuad(d.x, d.y, true); }
    void add3dFace(const DL_3dFaceData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        for (int k = 0; k < 4; ++k)
            e.pts.emplace_back(d.x[k], d.y[k]);
        e.closed = true;
        Add(std::move(e));
    }

    void addText(const DL_TextData& d) override { AddText(d, false); }
    void addAttribute(const DL_AttributeData& d) override { AddText(d, true); }
    // The chunks of a long text come before its last part; they are held until it is added.
    void addMTextChunk(const std::string& text) override
    {
        const std::string& chunk = Whole(text);
        if (!Work(1 + chunk.size() / 16))
            return;
        const std::size_t need = mtextChunks_.size() + chunk.size();
        if (need > mtextChunks_.capacity()) {
            const std::size_t before = BufferBytes(mtextChunks_);
            const std::size_t grown = std::max(need, 2 * mtextChunks_.capacity());
            if (!budget_.ChargeMemory(HeapBytes(grown + 1))) {
                StopReading();
                return;
            }
            mtextChunks_.reserve(grown);
            budget_.ReleaseMemory(before);
        }
        mtextChunks_ += chunk;
    }
    void addMText(const DL_MTextData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Text);
        auto text = std::make_unique<RawText>();
        RawText& t = *text;
        t.mtext = true;
        t.bytes = mtextChunks_ + Whole(d.text);
        DropMTextChunks();
        t.style = Whole(d.style);
        t.p1 = QPointF(d.ipx, d.ipy);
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

    void addInsert(const DL_InsertData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Insert);
        auto insert = std::make_unique<RawInsert>();
        insert->block = Interned(d.name, &Model::BlockIndex);
        if (insert->block < 0)
            return;
        InsertPlacement& at = insert->placement;
        at.at = QPointF(d.ipx, d.ipy);
        at.angleDegrees = d.angle;
        at.scaleX = d.sx == 0 ? 1 : d.sx;
        at.scaleY = d.sy == 0 ? 1 : d.sy;
        at.columns = std::max(1, d.cols);
        at.rows = std::max(1, d.rows);
        at.columnSpacing = d.colSp;
        at.rowSpacing = d.rowSp;
        e.insert = std::move(insert);
        Add(std::move(e));
    }

    void AddDimension(const DL_DimensionData& d)
    {
        const std::size_t index = dimIndex_++;
        const std::string name =
            index < scanned_.dimensionBlocks.size() ? Upper(scanned_.dimensionBlocks[index]) : std::string();
        // Without its block only a text written into the dimension can be shown.
        const std::string& written = Whole(d.text);
        std::optional<RawEntity> text;
        if (!written.empty() && written.find("<>") == std::string::npos) {
            RawEntity e = Begin(RawEntity::Kind::Text);
            auto t = std::make_unique<RawText>();
            t->bytes = written;
            t->mtext = true;
            t->p1 = QPointF(d.mpx, d.mpy);
            t->height = 2.5 * m_.dimscale;
            t->attach = 5;
            t->angle = d.angle * kPi / 180;
            e.text = std::move(t);
            text = std::move(e);
        }
        const std::int32_t block = name.empty() ? -1 : InternedName(name, &Model::BlockIndex);
        if (block < 0) {
            if (text)
                Add(std::move(*text));
            return;
        }
        // The dimension's picture is its anonymous block, already in drawing coordinates. The
        // block may be defined later in the file: whether the text stands in for it is known once
        // the file is read.
        RawEntity e = Begin(RawEntity::Kind::Insert);
        auto insert = std::make_unique<RawInsert>();
        insert->block = block;
        e.insert = std::move(insert);
        e.flipped = false;
        if (!Add(std::move(e)) || !text)
            return;
        if (!budget_.ChargeMemory(Footprint(*text) + sizeof(StandIn))) {
            StopReading();
            return;
        }
        standIns_.push_back({current_, Target().size() - 1, block, std::move(*text)});
    }

    // Puts the texts of dimensions whose block the file never defined where their inserts are.
    void PlaceDimensionTexts()
    {
        for (StandIn& standIn : standIns_) {
            std::vector<RawEntity>& list =
                standIn.list >= 0 ? m_.blocks[static_cast<std::size_t>(standIn.list)].entities : m_.entities;
            if (m_.blocks[static_cast<std::size_t>(standIn.block)].defined) {
                budget_.ReleaseMemory(Footprint(standIn.text));
                continue;
            }
            RawEntity& slot = list[standIn.at];
            budget_.ReleaseMemory(Footprint(slot));
            slot = std::move(standIn.text);
        }
        budget_.ReleaseMemory(standIns_.size() * sizeof(StandIn));
        std::vector<StandIn>().swap(standIns_);
    }

    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData&) override { AddDimension(d); }
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData&) override { AddDimension(d); }
    void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData&) override { AddDimension(d); }
    void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData&) override { AddDimension(d); }
    void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData&) override { AddDimension(d); }
    void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData&) override { AddDimension(d); }
    void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData&) override { AddDimension(d); }

    void Finish()
    {
        FinishPending();
        PlaceDimensionTexts();
    }

private:
    enum class Pending { None, Polyline, Spline, Leader, Hatch };
    // A dimension's text, which stands in for its insert if its block is never defined.
    struct StandIn {
        std::int32_t list;     // the block whose entities hold the insert, -1 the drawing's own
        std::size_t at;        // the insert's place in them
        std::int32_t block;
        RawEntity text;
    };

    RawEntity Begin(RawEntity::Kind kind)
    {
        RawEntity e;
        e.kind = kind;
        const DL_Attributes a = getAttributes();
        e.attr.layer = std::max(0, Interned(a.getLayer(), &Model::LayerIndex));
        const int color = a.getColor();
        e.attr.color = static_cast<std::int16_t>(color >= 0 && color <= 256 ? color : 256);
        e.attr.color24 = a.getColor24();
        e.attr.linetype = Interned(a.getLinetype(), &Model::LinetypeIndex);
        const double ltscale = a.getLinetypeScale();
        e.attr.ltscale = Finite(ltscale) && ltscale > 0 && ltscale < 1e30 ? static_cast<float>(ltscale) : 1.0f;
        paperSpace_ = a.isInPaperSpace();
        // An object coordinate system seen from below mirrors x; other tilted systems are drawn
        // as seen from above.
        if (const DL_Extrusion* x = getExtrusion(); x && x->getDirection()[2] < 0)
            e.flipped = true;
        return e;
    }

    // A table name as an index: its bytes are work done, and a new name is held once.
    std::int32_t Interned(const std::string& value, std::int32_t (Model::*index)(const std::string&))
    {
        return InternedName(Whole(value), index);
    }
    std::int32_t InternedName(const std::string& name, std::int32_t (Model::*index)(const std::string&))
    {
        if (!Work(name.size() / 16 + 1))
            return -1;
        const std::size_t tables = m_.layers.size() + m_.blocks.size() + m_.linetypes.size();
        const std::int32_t i = (m_.*index)(Upper(name));
        if (m_.layers.size() + m_.blocks.size() + m_.linetypes.size() != tables &&
            !budget_.ChargeMemory(2 * name.size() + 96)) {
            StopReading();
            return -1;
        }
        return i;
    }

    void AddArc(QPointF centre, double radius, double start, double sweep, bool circle)
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        e.curve = RawEntity::Curve::Arc;
        e.closed = circle;
        e.pts = {centre};
        e.values = {radius, std::fmod(start, 2 * kPi), sweep};
        Add(std::move(e));
    }

    void DropMTextChunks()
    {
        budget_.ReleaseMemory(BufferBytes(mtextChunks_));
        std::string().swap(mtextChunks_);
    }

    // The entities of the block being read, or the drawing's own.
    std::vector<RawEntity>& Target()
    {
        return current_ >= 0 ? m_.blocks[static_cast<std::size_t>(current_)].entities : m_.entities;
    }

    // The points of an entity are work done whether it is kept or not; what is kept is held. Its
    // list's room is held as a whole (see ResizeEntityList). False when it is not kept.
    bool Add(RawEntity e)
    {
        std::size_t made = e.pts.size() + e.values.size() + (e.path ? static_cast<std::size_t>(e.path->elementCount()) : 0);
        if (e.text)
            made += e.text->bytes.size();
        if (!Work(made) || Dropped())
            return false;
        std::vector<RawEntity>& target = Target();
        if (!budget_.ChargeMemory(Footprint(e) - sizeof(RawEntity)) ||
            (target.size() == target.capacity() &&
             !ResizeEntityList(target, std::max<std::size_t>(4, 2 * target.capacity()), budget_))) {
            StopReading();
            return false;
        }
        target.push_back(std::move(e));
        return true;
    }

    // Entities of paper space are not drawn; their items are read and charged all the same.
    bool Dropped() const { return !inBlock_ && paperSpace_; }

    bool Work(std::size_t steps)
    {
        if (budget_.ChargeWork(steps))
            return true;
        StopReading();
        return false;
    }
    // Memory held while an entity is read, given back once it is added (see Release).
    bool Hold(std::size_t bytes)
    {
        if (!budget_.ChargeMemory(bytes)) {
            StopReading();
            return false;
        }
        held_ += bytes;
        return true;
    }
    void Release(std::size_t bytes)
    {
        bytes = std::min(bytes, held_);
        budget_.ReleaseMemory(bytes);
        held_ -= bytes;
    }
    // One item of an entity read (a vertex, a knot, a control point), kept until the entity is whole.
    bool Item(std::size_t bytes) { return !budget_.Exceeded() && Work(1) && Hold(bytes); }

    // A model's string as the file gave it, however long (see DxfScan.h).
    const std::string& Whole(const std::string& value) const { return WholeValue(scanned_, value); }

    // Once the drawing cannot open, the rest of the file is not worth reading.
    void StopReading() { feed_.Stop(); }

    void AddQuad(const double* x, const double* y, bool fill)
    {
        RawEntity e = Begin(fill ? RawEntity::Kind::Fill : RawEntity::Kind::Path);
        // The corners of a solid go 1, 2, 4, 3 round its outline.
        e.pts = {QPointF(x[0], y[0]), QPointF(x[1], y[1]), QPointF(x[3], y[3]), QPointF(x[2], y[2])};
        e.closed = true;
        Add(std::move(e));
    }

    void AddText(const DL_TextData& d, bool attribute)
    {
        RawEntity e = Begin(RawEntity::Kind::Text);
        auto text = std::make_unique<RawText>();
        RawText& t = *text;
        t.bytes = Whole(d.text);
        t.style = Whole(d.style);
        t.p1 = QPointF(d.ipx, d.ipy);
        t.hasP2 = Finite(d.apx) && Finite(d.apy) && !(attribute && d.apx == 0 && d.apy == 0);
        if (t.hasP2)
            t.p2 = QPointF(d.apx, d.apy);
        t.height = d.height;
        t.widthFactor = Finite(d.xScaleFactor) && d.xScaleFactor > 0 ? d.xScaleFactor : 1.0;
        t.angle = Finite(d.angle) ? d.angle : 0;
        t.hJust = std::clamp(d.hJustification, 0, 5);
        t.vJust = std::clamp(d.vJustification, 0, 3);
        t.genFlags = d.textGenerationFlags;
        e.text = std::move(text);
        Add(std::move(e));
    }

    // The entity read last, made whole; the items it was read from are given back.
    void FinishPending()
    {
        const Pending p = pending_;
        pending_ = Pending::None;
        if (p != Pending::None && !budget_.Exceeded() && !pendingDropped_)
            AddPending(p);
        vertices_.clear();
        cps_.clear();
        weights_.clear();
        knots_.clear();
        fits_.clear();
        loops_.clear();
        Release(held_);
    }

    void AddPending(Pending p)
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
            if (bulged) {
                e.curve = RawEntity::Curve::Bulges;
                e.values.reserve(vertices_.size());
                for (const auto& v : vertices_)
                    e.values.push_back(Finite(v.second) ? v.second : 0.0);
            }
            Add(std::move(e));
            return;
        }
        case Pending::Spline: {
            RawEntity e = std::move(pendingEntity_);
            if (!cps_.empty()) {
                // Kept by its control points; the knots it is drawn with are checked when drawn.
                e.curve = RawEntity::Curve::Spline;
                e.pts = cps_;
                e.values.reserve(1 + weights_.size() + knots_.size());
                e.values.push_back(splineDegree_);
                e.values.insert(e.values.end(), weights_.begin(), weights_.end());
                e.values.insert(e.values.end(), knots_.begin(), knots_.end());
                if (e.pts.size() >= 2)
                    Add(std::move(e));
                return;
            } else {
                e.pts = FitPointSpline(fits_, fitStartTangent_, fitEndTangent_);
            }
            if (e.pts.size() >= 2)
                Add(std::move(e));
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
                const double size = m_.dimasz * m_.dimscale;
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
                    Add(std::move(arrow));
                }
            }
            Add(std::move(e));
            return;
        }
        case Pending::Hatch: {
            RawEntity e = std::move(pendingEntity_);
            // Its loops of three points or more, as a path: each loop's points and one to close it.
            std::size_t elements = 0;
            for (std::vector<QPointF>& loop : loops_) {
                std::erase_if(loop, [](const QPointF& q) { return !Finite(q); });
                if (loop.size() >= 3)
                    elements += loop.size() + 1;
            }
            if (elements == 0 || elements > static_cast<std::size_t>(std::numeric_limits<int>::max()))
                return;
            // The path is held beside the loops it is made from until the hatch is added.
            const std::size_t pathBytes = HeapBytes(sizeof(QPainterPath)) + PathBytes(elements);
            if (!Hold(pathBytes))
                return;
            auto path = std::make_unique<QPainterPath>();
            path->setFillRule(Qt::OddEvenFill);
            path->reserve(static_cast<int>(elements));
            for (const auto& loop : loops_) {
                if (loop.size() < 3)
                    continue;
                path->addPolygon(QPolygonF(QList<QPointF>(loop.begin(), loop.end())));
                path->closeSubpath();
            }
            e.path = std::move(path);
            Release(pathBytes);
            Add(std::move(e));
            return;
        }
        }
    }

    Model& m_;
    const ScannedDxf& scanned_;
    DrawingBudget& budget_;
    DxfPairFeed& feed_;
    std::size_t held_ = 0;
    bool pendingDropped_ = false;
    std::size_t dimIndex_ = 0;
    std::int32_t current_ = -1;   // the block being read, -1 outside blocks
    bool inBlock_ = false;
    bool paperSpace_ = false;
    std::vector<double> pendingDashes_;
    std::string mtextChunks_;
    std::vector<StandIn> standIns_;

    Pending pending_ = Pending::None;
    RawEntity pendingEntity_;
    bool skipPolyline_ = false;
    std::vector<std::pair<QPointF, double>> vertices_;
    int splineDegree_ = 3;
    QPointF fitStartTangent_, fitEndTangent_;
    std::vector<QPointF> cps_, fits_;
    std::vector<double> weights_, knots_;
    bool leaderArrow_ = false;
    std::vector<std::vector<QPointF>> loops_;
};

} // namespace

bool ReadModel(ScannedDxf& scanned, Model& model, DrawingBudget& budget, platform::UserText& error)
{
    // The drawing's own list is made as large as its shapes at once where that fits: grown by
    // doubling, a list of many small shapes is moved and its memory touched anew at every step,
    // which costs more than reading them.
    const std::size_t expected = scanned.modelShapeRecords;
    if (expected > 0 && budget.MemoryFits(HeapBytes(expected * sizeof(RawEntity))))
        ResizeEntityList(model.entities, expected, budget);
    DxfPairFeed feed;
    Reader reader(model, scanned, budget, feed);
    const bool read = feed.Feed(scanned.pairs, reader);
    std::string().swap(scanned.pairs);
    if (!read) {
        error = platform::UserText("DXF 读取器无法读取文件，文件已损坏。");
        return false;
    }
    reader.Finish();
    // The lists of entities keep no more room than they fill.
    bool fitted = ResizeEntityList(model.entities, 0, budget);
    for (std::size_t b = 0; b < model.blocks.size() && fitted; ++b)
        fitted = ResizeEntityList(model.blocks[b].entities, 0, budget);
    if (budget.Exceeded()) {
        error = budget.Reason();
        return false;
    }
    return true;
}

} // namespace cadimage
