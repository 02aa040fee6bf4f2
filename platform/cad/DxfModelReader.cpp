#include "platform/cad/DxfModelReader.h"

#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <sstream>

namespace cadimage {

namespace {

class Reader : public DL_CreationAdapter {
public:
    Reader(Model& model, std::vector<std::string> dimBlocks, DrawingBudget& budget, std::istream& stream)
        : m_(model), dimBlocks_(std::move(dimBlocks)), budget_(budget), stream_(stream)
    {
    }

    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        if (key == "$ACADVER")
            m_.acadVer = value;
        else if (key == "$DWGCODEPAGE")
            m_.codePage = Upper(value);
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
        mtextChunks_.clear();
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
        l.linetype = Upper(a.getLinetype());
        if (l.linetype == "BYLAYER" || l.linetype == "BYBLOCK" || l.linetype.empty())
            l.linetype = "CONTINUOUS";
        m_.layers[Upper(d.name)] = l;
    }
    void addLinetypeDash(double length) override
    {
        if (pendingDashes_.size() < 64)
            pendingDashes_.push_back(length);
    }
    void addLinetype(const DL_LinetypeData& d) override { m_.linetypes[Upper(d.name)] = pendingDashes_; }
    void addTextStyle(const DL_StyleData& d) override
    {
        Style s;
        s.font = d.primaryFontFile;
        s.bigFont = d.bigFontFile;
        s.fixedHeight = Finite(d.fixedTextHeight) ? d.fixedTextHeight : 0;
        s.widthFactor = Finite(d.widthFactor) && d.widthFactor > 0 ? d.widthFactor : 1;
        m_.styles[Upper(d.name)] = s;
    }

    void addBlock(const DL_BlockData& d) override
    {
        current_ = &m_.blocks[Upper(d.name)];
        current_->entities.clear();
        current_->base = QPointF(d.bpx, d.bpy);
        inBlock_ = true;
    }
    void endBlock() override
    {
        current_ = nullptr;
        inBlock_ = false;
    }

    void addLine(const DL_LineData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        e.pts = {QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)};
        Add(std::move(e));
    }
    void addArc(const DL_ArcData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        const double a1 = d.angle1 * kPi / 180;
        const double a2 = d.angle2 * kPi / 180;
        AppendArc(e.pts, QPointF(d.cx, d.cy), d.radius, a1, CounterClockwiseSweep(a1, a2), false);
        Add(std::move(e));
    }
    void addCircle(const DL_CircleData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        AppendArc(e.pts, QPointF(d.cx, d.cy), d.radius, 0, 2 * kPi, false);
        e.closed = true;
        Add(std::move(e));
    }
    void addEllipse(const DL_EllipseData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Path);
        e.pts = EllipsePoints(QPointF(d.cx, d.cy), QPointF(d.mx, d.my), d.ratio, d.angle1, d.angle2);
        Add(std::move(e));
    }

    void addPolyline(const DL_PolylineData& d) override
    {
        FinishPending();
        pending_ = Pending::Polyline;
        pendingEntity_ = Begin(RawEntity::Kind::Path);
        pendingEntity_.closed = (d.flags & 1) != 0;
        skipPolyline_ = (d.flags & (16 | 64)) != 0;
        vertices_.clear();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (pending_ == Pending::Polyline && vertices_.size() < static_cast<std::size_t>(kMaxEntityCount))
            vertices_.push_back({QPointF(d.x, d.y), d.bulge});
    }

    void addSpline(const DL_SplineData& d) override
    {
        FinishPending();
        pending_ = Pending::Spline;
        pendingEntity_ = Begin(RawEntity::Kind::Path);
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
        cps_.emplace_back(d.x, d.y);
        weights_.push_back(Finite(d.w) && d.w > 0 ? d.w : 1.0);
    }
    void addFitPoint(const DL_FitPointData& d) override { fits_.emplace_back(d.x, d.y); }
    void addKnot(const DL_KnotData& d) override { knots_.push_back(d.k); }

    void addLeader(const DL_LeaderData& d) override
    {
        FinishPending();
        pending_ = Pending::Leader;
        pendingEntity_ = Begin(RawEntity::Kind::Path);
        leaderArrow_ = d.arrowHeadFlag == 1;
        vertices_.clear();
    }
    void addLeaderVertex(const DL_LeaderVertexData& d) override { vertices_.push_back({QPointF(d.x, d.y), 0}); }

    void addHatch(const DL_HatchData& d) override
    {
        FinishPending();
        pending_ = Pending::Hatch;
        pendingEntity_ = Begin(RawEntity::Kind::Hatch);
        pendingEntity_.solid = d.solid || Upper(d.pattern) == "SOLID";
        pendingEntity_.hatchScale = Finite(d.scale) && d.scale > 0 ? d.scale : 1.0;
        pendingEntity_.hatchAngle = Finite(d.angle) ? d.angle : 0;
        loops_.clear();
    }
    void addHatchLoop(const DL_HatchLoopData&) override { loops_.emplace_back(); }
    void addHatchEdge(const DL_HatchEdgeData& d) override
    {
        if (loops_.empty())
            loops_.emplace_back();
        std::vector<QPointF>& loop = loops_.back();
        if (!PointsFit(loop))
            return;
        switch (d.type) {
        case 0: {
            // A polyline boundary: x, y and an optional bulge per vertex.
            std::vector<std::pair<QPointF, double>> vs;
            for (const auto& v : d.vertices)
                if (v.size() >= 2)
                    vs.push_back({QPointF(v[0], v[1]), v.size() >= 3 ? v[2] : 0.0});
            for (std::size_t i = 0; i < vs.size() && PointsFit(loop); ++i) {
                if (i == 0)
                    loop.push_back(vs[0].first);
                if (i + 1 < vs.size())
                    AppendBulge(loop, vs[i].first, vs[i + 1].first, vs[i].second);
                else if (vs.size() > 2)
                    AppendBulge(loop, vs[i].first, vs[0].first, vs[i].second);
            }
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
            auto pts = SplinePoints(static_cast<int>(d.degree), cps, d.weights, d.knots);
            loop.insert(loop.end(), pts.begin(), pts.end());
            break;
        }
        default:
            break;
        }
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
    void addMTextChunk(const std::string& text) override
    {
        if (mtextChunks_.size() < 64 * 1024)
            mtextChunks_ += text;
    }
    void addMText(const DL_MTextData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Text);
        auto text = std::make_shared<RawText>();
        RawText& t = *text;
        t.mtext = true;
        t.bytes = mtextChunks_ + d.text;
        mtextChunks_.clear();
        t.style = d.style;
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
        auto insert = std::make_shared<RawInsert>();
        insert->block = Upper(d.name);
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
        const std::string name = index < dimBlocks_.size() ? Upper(dimBlocks_[index]) : std::string();
        if (!name.empty() && m_.blocks.count(name)) {
            // The dimension's picture is its anonymous block, already in drawing coordinates.
            RawEntity e = Begin(RawEntity::Kind::Insert);
            auto insert = std::make_shared<RawInsert>();
            insert->block = name;
            e.insert = std::move(insert);
            e.flipped = false;
            Add(std::move(e));
            return;
        }
        // Without its block only a text written into the dimension can be shown.
        if (d.text.empty() || d.text.find("<>") != std::string::npos)
            return;
        RawEntity e = Begin(RawEntity::Kind::Text);
        auto text = std::make_shared<RawText>();
        text->bytes = d.text;
        text->mtext = true;
        text->p1 = QPointF(d.mpx, d.mpy);
        text->height = 2.5 * m_.dimscale;
        text->attach = 5;
        text->angle = d.angle * kPi / 180;
        e.text = std::move(text);
        Add(std::move(e));
    }
    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData&) override { AddDimension(d); }
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData&) override { AddDimension(d); }
    void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData&) override { AddDimension(d); }
    void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData&) override { AddDimension(d); }
    void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData&) override { AddDimension(d); }
    void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData&) override { AddDimension(d); }
    void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData&) override { AddDimension(d); }

    void Finish() { FinishPending(); }

private:
    enum class Pending { None, Polyline, Spline, Leader, Hatch };

    RawEntity Begin(RawEntity::Kind kind)
    {
        RawEntity e;
        e.kind = kind;
        const DL_Attributes a = getAttributes();
        e.attr.layer = Upper(a.getLayer());
        e.attr.color = a.getColor();
        e.attr.color24 = a.getColor24();
        e.attr.linetype = Upper(a.getLinetype());
        e.attr.ltscale = Finite(a.getLinetypeScale()) && a.getLinetypeScale() > 0 ? a.getLinetypeScale() : 1.0;
        paperSpace_ = a.isInPaperSpace();
        // An object coordinate system seen from below mirrors x; other tilted systems are drawn
        // as seen from above.
        if (const DL_Extrusion* x = getExtrusion(); x && x->getDirection()[2] < 0)
            e.flipped = true;
        return e;
    }

    void Add(RawEntity e)
    {
        if (!inBlock_ && paperSpace_)
            return;
        std::vector<RawEntity>& target = current_ ? current_->entities : m_.entities;
        if (!budget_.ChargeMemory(Footprint(e))) {
            StopReading();
            return;
        }
        target.push_back(std::move(e));
    }

    // Bulges and curved edges turn a vertex into up to hundreds of points: the memory bound is
    // checked while an entity grows, not only once it is whole.
    bool PointsFit(const std::vector<QPointF>& pts)
    {
        if (budget_.MemoryFits(pts.size() * sizeof(QPointF)))
            return true;
        budget_.FailMemory();
        StopReading();
        return false;
    }

    // The reader reads on to the end of its stream; once the drawing cannot open, the rest of the
    // file is not worth its time.
    void StopReading() { stream_.setstate(std::ios::eofbit); }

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
        auto text = std::make_shared<RawText>();
        RawText& t = *text;
        t.bytes = d.text;
        t.style = d.style;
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

    void FinishPending()
    {
        const Pending p = pending_;
        pending_ = Pending::None;
        switch (p) {
        case Pending::None:
            return;
        case Pending::Polyline: {
            if (skipPolyline_ || vertices_.empty())
                return;
            RawEntity e = std::move(pendingEntity_);
            e.pts.push_back(vertices_[0].first);
            for (std::size_t i = 0; i + 1 < vertices_.size() && PointsFit(e.pts); ++i)
                AppendBulge(e.pts, vertices_[i].first, vertices_[i + 1].first, vertices_[i].second);
            if (e.closed && vertices_.size() > 1)
                AppendBulge(e.pts, vertices_.back().first, vertices_[0].first, vertices_.back().second);
            Add(std::move(e));
            return;
        }
        case Pending::Spline: {
            RawEntity e = std::move(pendingEntity_);
            if (!cps_.empty())
                e.pts = SplinePoints(splineDegree_, cps_, weights_, knots_);
            else
                e.pts = FitPointSpline(fits_, fitStartTangent_, fitEndTangent_);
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
                    RawEntity arrow = e;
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
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (const auto& loop : loops_) {
                std::vector<QPointF> pts;
                for (const QPointF& q : loop)
                    if (Finite(q))
                        pts.push_back(q);
                if (pts.size() < 3)
                    continue;
                path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
                path.closeSubpath();
            }
            if (path.isEmpty())
                return;
            e.path = path;
            Add(std::move(e));
            return;
        }
        }
    }

    Model& m_;
    std::vector<std::string> dimBlocks_;
    DrawingBudget& budget_;
    std::istream& stream_;
    std::size_t dimIndex_ = 0;
    Block* current_ = nullptr;
    bool inBlock_ = false;
    bool paperSpace_ = false;
    std::vector<double> pendingDashes_;
    std::string mtextChunks_;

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

// dxflib's reader, made in zeroed memory. Its constructor leaves unset the version of dxflib that
// wrote the file, which only a comment naming it sets (and comments never reach the reader), yet
// MTEXT rotations are read by it: left as it was, whatever the memory held decided whether a
// rotation is taken in degrees. Zero is no version, and the file's degrees stand.
class ZeroedDxfReader {
public:
    ZeroedDxfReader() : dxf_(new (storage_.data()) DL_Dxf) {}
    ~ZeroedDxfReader() { dxf_->~DL_Dxf(); }
    ZeroedDxfReader(const ZeroedDxfReader&) = delete;
    ZeroedDxfReader& operator=(const ZeroedDxfReader&) = delete;
    DL_Dxf& operator*() { return *dxf_; }

private:
    alignas(DL_Dxf) std::array<unsigned char, sizeof(DL_Dxf)> storage_{};
    DL_Dxf* dxf_;
};

} // namespace

bool ReadModel(ScannedDxf& scanned, Model& model, DrawingBudget& budget, platform::UserText& error)
{
    std::stringstream stream(std::move(scanned.pairs));
    Reader reader(model, scanned.dimensionBlocks, budget, stream);
    ZeroedDxfReader dxf;
    if (!(*dxf).in(stream, &reader)) {
        error = platform::UserText("DXF 读取器无法读取文件，文件已损坏。");
        return false;
    }
    reader.Finish();
    if (budget.Exceeded()) {
        error = budget.Reason();
        return false;
    }
    return true;
}

} // namespace cadimage
