#include "platform/cad/DxfDrawing.h"

#include "platform/base/Encoding.h"
#include "platform/base/FontMap.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/base/SettingsStore.h"
#include "platform/cad/CADImageApi.h"
#include "platform/cad/DxfScan.h"

#include <dl_codes.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace cadimage {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMeasurePixels = 100;          // the font size texts are measured and drawn at
constexpr int kMaxBlockDepth = 16;
constexpr std::size_t kMaxPrimitives = 2000000;
constexpr int kMaxArrayCells = 10000;

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool Finite(double v) { return std::isfinite(v); }
bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Segments of a full turn when arcs become polylines: fine enough for a screen view of an outline.
int ArcSegments(double sweep)
{
    const int n = static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kPi) * 180.0));
    return std::clamp(n, 2, 720);
}

void AppendArc(std::vector<QPointF>& pts, QPointF c, double r, double a1, double sweep, bool skipFirst)
{
    const int n = ArcSegments(sweep);
    for (int i = skipFirst ? 1 : 0; i <= n; ++i) {
        const double a = a1 + sweep * i / n;
        pts.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
}

// One polyline segment with a bulge (tan of a quarter of the included angle; positive turns left).
void AppendBulge(std::vector<QPointF>& pts, QPointF p1, QPointF p2, double bulge)
{
    const QPointF d = p2 - p1;
    const double chord = std::hypot(d.x(), d.y());
    if (std::fabs(bulge) < 1e-9 || chord <= 0 || !Finite(bulge)) {
        pts.push_back(p2);
        return;
    }
    const double theta = 4 * std::atan(bulge);
    const QPointF mid = (p1 + p2) / 2;
    const QPointF left(-d.y() / chord, d.x() / chord);
    const double h = (chord / 2) / std::tan(theta / 2);
    const QPointF c = mid + left * h;
    const double r = std::hypot(p1.x() - c.x(), p1.y() - c.y());
    const double a1 = std::atan2(p1.y() - c.y(), p1.x() - c.x());
    AppendArc(pts, c, r, a1, theta, true);
    pts.back() = p2;
}

std::vector<QPointF> EllipsePoints(QPointF c, QPointF major, double ratio, double t1, double t2)
{
    std::vector<QPointF> pts;
    while (t2 <= t1)
        t2 += 2 * kPi;
    if (t2 - t1 > 2 * kPi + 1e-9)
        t2 = t1 + 2 * kPi;
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    const int n = ArcSegments(t2 - t1);
    for (int i = 0; i <= n; ++i) {
        const double t = t1 + (t2 - t1) * i / n;
        pts.push_back(c + major * std::cos(t) + minor * std::sin(t));
    }
    return pts;
}

// A B-spline (rational when weights differ) sampled into a polyline. Knots that do not fit the
// control points are replaced by clamped uniform ones.
std::vector<QPointF> SplinePoints(int degree, const std::vector<QPointF>& cps, std::vector<double> weights,
                                  std::vector<double> knots)
{
    const int n = static_cast<int>(cps.size());
    if (degree < 1 || degree > 10 || n < degree + 1)
        return cps;
    if (static_cast<int>(weights.size()) != n)
        weights.assign(static_cast<std::size_t>(n), 1.0);
    bool knotsOk = static_cast<int>(knots.size()) == n + degree + 1;
    for (std::size_t i = 1; knotsOk && i < knots.size(); ++i)
        knotsOk = knots[i] >= knots[i - 1];
    if (knotsOk)
        knotsOk = knots[static_cast<std::size_t>(n)] > knots[static_cast<std::size_t>(degree)];
    if (!knotsOk) {
        knots.clear();
        for (int i = 0; i < n + degree + 1; ++i)
            knots.push_back(i <= degree ? 0.0 : (i >= n ? double(n - degree) : double(i - degree)));
    }
    const double u0 = knots[static_cast<std::size_t>(degree)];
    const double u1 = knots[static_cast<std::size_t>(n)];
    const int samples = std::clamp(n * 16, 32, 4000);
    std::vector<QPointF> out;
    std::vector<double> dx(static_cast<std::size_t>(degree + 1)), dy(dx.size()), dw(dx.size());
    for (int s = 0; s <= samples; ++s) {
        const double u = s == samples ? u1 : u0 + (u1 - u0) * s / samples;
        int k = degree;
        while (k < n - 1 && u >= knots[static_cast<std::size_t>(k + 1)])
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const auto idx = static_cast<std::size_t>(k - degree + j);
            dw[static_cast<std::size_t>(j)] = weights[idx];
            dx[static_cast<std::size_t>(j)] = cps[idx].x() * weights[idx];
            dy[static_cast<std::size_t>(j)] = cps[idx].y() * weights[idx];
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const double kl = knots[static_cast<std::size_t>(k - degree + j)];
                const double kr = knots[static_cast<std::size_t>(k + 1 + j - r)];
                const double a = kr > kl ? (u - kl) / (kr - kl) : 0.0;
                const auto J = static_cast<std::size_t>(j);
                dx[J] = (1 - a) * dx[J - 1] + a * dx[J];
                dy[J] = (1 - a) * dy[J - 1] + a * dy[J];
                dw[J] = (1 - a) * dw[J - 1] + a * dw[J];
            }
        const auto D = static_cast<std::size_t>(degree);
        if (dw[D] != 0)
            out.emplace_back(dx[D] / dw[D], dy[D] / dw[D]);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// What the reader collects before blocks are expanded.

struct RawAttr {
    std::string layer = "0";
    int color = 256;
    int color24 = -1;
    std::string linetype = "BYLAYER";
    double ltscale = 1.0;
};

struct RawText {
    std::string bytes;
    std::string style;
    bool mtext = false;
    QPointF p1, p2;
    bool hasP2 = false;
    double height = 2.5;
    double widthFactor = 1.0;
    double angle = 0;       // radians
    int hJust = 0, vJust = 0, genFlags = 0;
    int attach = 1;
    double lineSpacing = 1.0;
    double refWidth = 0;    // MTEXT: the width its paragraphs wrap at, 0 for none
};

struct RawEntity {
    enum class Kind { Path, Fill, Text, Insert, Hatch };
    Kind kind = Kind::Path;
    RawAttr attr;
    std::vector<QPointF> pts;
    bool closed = false;
    RawText text;
    QTransform mirror;        // the entity's own coordinate system (a flipped extrusion)
    std::string block;        // Insert
    std::vector<QTransform> cells;
    QPainterPath path;        // Hatch
    bool solid = true;
    double hatchScale = 1, hatchAngle = 0;
};

struct Block {
    std::vector<RawEntity> entities;
};

struct Layer {
    int color = 7;
    bool visible = true;
    std::string linetype = "CONTINUOUS";
};

struct Style {
    std::string font;
    std::string bigFont;
    double fixedHeight = 0;
    double widthFactor = 1;
};

struct Model {
    std::map<std::string, Block> blocks;
    std::vector<RawEntity> entities;
    std::map<std::string, Layer> layers;
    std::map<std::string, std::vector<double>> linetypes;
    std::map<std::string, Style> styles;
    std::string acadVer;
    std::string codePage;
    int insUnits = 0;
    double ltscale = 1.0;
    double dimasz = 2.5;
    double dimscale = 1.0;
};

class Reader : public DL_CreationAdapter {
public:
    Reader(Model& model, std::vector<std::string> dimBlocks) : m_(model), dimBlocks_(std::move(dimBlocks)) {}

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
        Layer l;
        l.color = a.getColor() == 0 ? 7 : a.getColor();
        l.visible = l.color >= 0 && (d.flags & 1) == 0 && !d.off;
        l.color = std::abs(l.color);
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
        inBlock_ = true;
        base_ = QPointF(d.bpx, d.bpy);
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
        double a2 = d.angle2 * kPi / 180;
        while (a2 <= a1)
            a2 += 2 * kPi;
        if (a2 - a1 > 2 * kPi)
            a2 = a1 + 2 * kPi;
        AppendArc(e.pts, QPointF(d.cx, d.cy), d.radius, a1, a2 - a1, false);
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
        switch (d.type) {
        case 0: {
            // A polyline boundary: x, y and an optional bulge per vertex.
            std::vector<std::pair<QPointF, double>> vs;
            for (const auto& v : d.vertices)
                if (v.size() >= 2)
                    vs.push_back({QPointF(v[0], v[1]), v.size() >= 3 ? v[2] : 0.0});
            for (std::size_t i = 0; i < vs.size(); ++i) {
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
            double a1 = d.angle1, a2 = d.angle2;
            double sweep = a2 - a1;
            while (sweep <= 0)
                sweep += 2 * kPi;
            if (sweep > 2 * kPi)
                sweep = 2 * kPi;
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
        RawText& t = e.text;
        t.mtext = true;
        t.bytes = mtextChunks_ + d.text;
        mtextChunks_.clear();
        t.style = d.style;
        t.p1 = QPointF(d.ipx, d.ipy);
        t.height = d.height > 0 ? d.height : 2.5;
        t.attach = std::clamp(d.attachmentPoint, 1, 9);
        t.lineSpacing = d.lineSpacingFactor > 0 && d.lineSpacingFactor < 10 ? d.lineSpacingFactor : 1.0;
        t.refWidth = Finite(d.width) && d.width > 0 ? d.width : 0;
        if (std::fabs(d.dirx) > 1e-12 || std::fabs(d.diry) > 1e-12)
            t.angle = std::atan2(d.diry, d.dirx);
        else
            t.angle = d.angle;
        Add(std::move(e));
    }

    void addInsert(const DL_InsertData& d) override
    {
        RawEntity e = Begin(RawEntity::Kind::Insert);
        e.block = Upper(d.name);
        const int cols = std::max(1, d.cols), rows = std::max(1, d.rows);
        if (static_cast<long>(cols) * rows > kMaxArrayCells)
            return;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                QTransform t;
                t.translate(d.ipx, d.ipy);
                t.rotate(d.angle);
                t.translate(c * d.colSp, r * d.rowSp);
                t.scale(d.sx == 0 ? 1 : d.sx, d.sy == 0 ? 1 : d.sy);
                e.cells.push_back(t);
            }
        Add(std::move(e));
    }

    void AddDimension(const DL_DimensionData& d)
    {
        const std::size_t index = dimIndex_++;
        const std::string name = index < dimBlocks_.size() ? Upper(dimBlocks_[index]) : std::string();
        if (!name.empty() && m_.blocks.count(name)) {
            // The dimension's picture is its anonymous block, already in drawing coordinates.
            RawEntity e = Begin(RawEntity::Kind::Insert);
            e.block = name;
            e.cells.push_back(QTransform());
            e.mirror = QTransform();
            Add(std::move(e));
            return;
        }
        // Without its block only a text written into the dimension can be shown.
        if (d.text.empty() || d.text.find("<>") != std::string::npos)
            return;
        RawEntity e = Begin(RawEntity::Kind::Text);
        e.text.bytes = d.text;
        e.text.mtext = true;
        e.text.p1 = QPointF(d.mpx, d.mpy);
        e.text.height = 2.5 * m_.dimscale;
        e.text.attach = 5;
        e.text.angle = d.angle * kPi / 180;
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
            e.mirror = QTransform(-1, 0, 0, 1, 0, 0);
        return e;
    }

    void Add(RawEntity e)
    {
        if (!inBlock_ && paperSpace_)
            return;
        std::vector<RawEntity>& target = current_ ? current_->entities : m_.entities;
        if (target.size() >= kMaxPrimitives)
            return;
        if (inBlock_ && (base_.x() != 0 || base_.y() != 0)) {
            // Block contents are placed relative to the block's base point.
            const QTransform shift = QTransform::fromTranslate(-base_.x(), -base_.y());
            e.mirror = e.mirror * shift;
        }
        target.push_back(std::move(e));
    }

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
        RawText& t = e.text;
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
            for (std::size_t i = 0; i + 1 < vertices_.size(); ++i)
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
                e.pts = fits_;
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
    std::size_t dimIndex_ = 0;
    Block* current_ = nullptr;
    bool inBlock_ = false;
    bool paperSpace_ = false;
    QPointF base_;
    std::vector<double> pendingDashes_;
    std::string mtextChunks_;

    Pending pending_ = Pending::None;
    RawEntity pendingEntity_;
    bool skipPolyline_ = false;
    std::vector<std::pair<QPointF, double>> vertices_;
    int splineDegree_ = 3;
    std::vector<QPointF> cps_, fits_;
    std::vector<double> weights_, knots_;
    bool leaderArrow_ = false;
    std::vector<std::vector<QPointF>> loops_;
};

bool HaveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Finds the TrueType face for a text style: a font file named by the style and found in the
// configured folders is loaded; SHX fonts, which are not drawn here, and faces that cannot be found
// are drawn with a face that shows Chinese.
class FontResolver {
public:
    explicit FontResolver(const LibrarySettings& s) : settings_(s) {}

    QFont ForStyle(const Style* style)
    {
        std::string file = style ? style->font : std::string();
        const std::string key = Lower(file);
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        QFont f(QString::fromStdString(Family(file)));
        f.setPixelSize(kMeasurePixels);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        cache_[key] = f;
        return f;
    }

private:
    static bool IsTrueType(const std::string& lowerName)
    {
        for (const char* ext : {".ttf", ".ttc", ".otf"})
            if (lowerName.size() > 4 && lowerName.compare(lowerName.size() - 4, 4, ext) == 0)
                return true;
        return false;
    }

    std::string Substitute() const { return platform::MapFontFamily("宋体"); }

    std::string LoadFromFolders(const std::string& file)
    {
        std::vector<std::string> folders = settings_.searchPaths;
        folders.push_back(settings_.defaultPath);
        for (const std::string& folder : folders) {
            if (folder.empty())
                continue;
            const std::string path = platform::ResolveCaseInsensitive(platform::IncludeTrailingSlash(folder) + file);
            if (!platform::FileExists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty())
                return families.front().toStdString();
        }
        return {};
    }

    std::string Family(const std::string& file)
    {
        std::string name = platform::ExtractFileName(file);
        std::string lower = Lower(name);
        if (lower.empty() || (!IsTrueType(lower) && !settings_.useShxFonts))
            return DefaultFamily();
        if (!IsTrueType(lower))
            return Substitute();
        if (std::string loaded = LoadFromFolders(name); !loaded.empty())
            return loaded;
        static const std::map<std::string, std::string> known = {
            {"simsun.ttc", "宋体"}, {"simsun.ttf", "宋体"}, {"simhei.ttf", "黑体"}, {"msyh.ttc", "微软雅黑"},
            {"msyh.ttf", "微软雅黑"}, {"arial.ttf", "Arial"}, {"times.ttf", "Times New Roman"},
            {"cour.ttf", "Courier New"}, {"tahoma.ttf", "Tahoma"}};
        if (auto it = known.find(lower); it != known.end())
            return platform::MapFontFamily(it->second);
        return DefaultFamily();
    }

    std::string DefaultFamily()
    {
        const std::string lower = Lower(platform::ExtractFileName(settings_.defaultFont));
        if (IsTrueType(lower))
            if (std::string loaded = LoadFromFolders(platform::ExtractFileName(settings_.defaultFont)); !loaded.empty())
                return loaded;
        return Substitute();
    }

    const LibrarySettings& settings_;
    std::map<std::string, QFont> cache_;
};

struct TextMetrics {
    double capHeight = 70;   // at kMeasurePixels
    double descent = 20;
    double ascent = 90;
};

} // namespace

// ---------------------------------------------------------------------------------------------

class DrawingBuilder {
public:
    DrawingBuilder(const Model& m, const LibrarySettings& s, Drawing& d) : m_(m), fonts_(s), d_(d) {}

    void Build()
    {
        Context top;
        Emit(m_.entities, top);
        double minx = 0, miny = 0, maxx = 0, maxy = 0;
        bool any = false;
        auto take = [&](QPointF p) {
            if (!Finite(p))
                return;
            if (!any) {
                minx = maxx = p.x();
                miny = maxy = p.y();
                any = true;
                return;
            }
            minx = std::min(minx, p.x());
            maxx = std::max(maxx, p.x());
            miny = std::min(miny, p.y());
            maxy = std::max(maxy, p.y());
        };
        for (const Primitive& p : d_.primitives_) {
            switch (p.type) {
            case Primitive::Type::Stroke:
                for (const QPointF& q : p.points)
                    take(q);
                break;
            case Primitive::Type::Fill:
            case Primitive::Type::Hatch: {
                const QRectF r = p.path.boundingRect();
                take(r.topLeft());
                take(r.bottomRight());
                break;
            }
            case Primitive::Type::Text: {
                const QFontMetricsF* fm = nullptr;
                QRectF box(0, -80, 60.0 * p.text.size(), 100);
                std::unique_ptr<QFontMetricsF> holder;
                if (HaveGui()) {
                    holder = std::make_unique<QFontMetricsF>(p.font);
                    fm = holder.get();
                    box = QRectF(0, -fm->ascent(), fm->horizontalAdvance(p.text), fm->ascent() + fm->descent());
                }
                const QPolygonF poly = p.textToDrawing.map(QPolygonF(box));
                for (const QPointF& q : poly)
                    take(q);
                break;
            }
            }
        }
        d_.extents_ = any ? QRectF(QPointF(minx, miny), QPointF(maxx, maxy)) : QRectF();
    }

private:
    struct Context {
        QTransform xf;
        std::string layer = "0";
        int color = 7;
        std::string linetype = "CONTINUOUS";
        int depth = 0;
        bool inBlock = false;
        std::vector<std::string> stack;
    };

    const Layer* FindLayer(const std::string& name) const
    {
        auto it = m_.layers.find(name);
        return it == m_.layers.end() ? nullptr : &it->second;
    }

    int ResolveColor(const RawAttr& a, const Layer* layer, const Context& ctx) const
    {
        if (a.color == 0)
            return ctx.color;
        if (a.color == 256 || a.color < 0 || a.color > 256)
            return layer ? layer->color : 7;
        return a.color;
    }

    QColor ToColor(const RawAttr& a, int aci) const
    {
        if (a.color24 >= 0 && a.color != 0 && a.color != 256)
            return QColor((a.color24 >> 16) & 0xFF, (a.color24 >> 8) & 0xFF, a.color24 & 0xFF);
        return AciColor(aci);
    }

    std::string ResolveLinetype(const RawAttr& a, const Layer* layer, const Context& ctx) const
    {
        if (a.linetype == "BYLAYER" || a.linetype.empty())
            return layer ? layer->linetype : "CONTINUOUS";
        if (a.linetype == "BYBLOCK")
            return ctx.linetype;
        return a.linetype;
    }

    bool Full() const { return d_.primitives_.size() >= kMaxPrimitives; }

    void Emit(const std::vector<RawEntity>& entities, const Context& ctx)
    {
        for (const RawEntity& e : entities) {
            if (Full())
                return;
            const std::string layerName = (ctx.inBlock && e.attr.layer == "0") ? ctx.layer : e.attr.layer;
            const Layer* layer = FindLayer(layerName);
            if (layer && !layer->visible)
                continue;
            const int aci = ResolveColor(e.attr, layer, ctx);
            const QColor color = ToColor(e.attr, aci);
            const QTransform xf = e.mirror * ctx.xf;
            switch (e.kind) {
            case RawEntity::Kind::Path:
                EmitPath(e, xf, color, ResolveLinetype(e.attr, layer, ctx));
                break;
            case RawEntity::Kind::Fill: {
                std::vector<QPointF> pts;
                for (const QPointF& q : e.pts)
                    pts.push_back(xf.map(q));
                Primitive p;
                p.type = Primitive::Type::Fill;
                p.color = color;
                p.path.setFillRule(Qt::WindingFill);
                p.path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
                p.path.closeSubpath();
                Push(std::move(p));
                break;
            }
            case RawEntity::Kind::Hatch: {
                Primitive p;
                p.type = e.solid ? Primitive::Type::Fill : Primitive::Type::Hatch;
                p.color = color;
                p.path = xf.map(e.path);
                p.path.setFillRule(Qt::OddEvenFill);
                // Pattern hatches are drawn as the common 45-degree line pattern at their scale.
                const double scale = std::sqrt(std::fabs(xf.determinant()));
                p.hatchSpacing = 3.175 * e.hatchScale * (scale > 0 ? scale : 1);
                p.hatchAngle = 45 + e.hatchAngle + std::atan2(xf.m12(), xf.m11()) * 180 / kPi;
                Push(std::move(p));
                break;
            }
            case RawEntity::Kind::Text:
                EmitText(e, xf, color);
                break;
            case RawEntity::Kind::Insert: {
                auto it = m_.blocks.find(e.block);
                if (it == m_.blocks.end() || ctx.depth >= kMaxBlockDepth ||
                    std::find(ctx.stack.begin(), ctx.stack.end(), e.block) != ctx.stack.end())
                    break;
                Context child;
                child.layer = layerName;
                child.color = aci;
                child.linetype = ResolveLinetype(e.attr, layer, ctx);
                child.depth = ctx.depth + 1;
                child.inBlock = true;
                child.stack = ctx.stack;
                child.stack.push_back(e.block);
                for (const QTransform& cell : e.cells) {
                    child.xf = cell * xf;
                    Emit(it->second.entities, child);
                }
                break;
            }
            }
        }
    }

    void Push(Primitive p)
    {
        if (!Full())
            d_.primitives_.push_back(std::move(p));
    }

    void EmitPath(const RawEntity& e, const QTransform& xf, const QColor& color, const std::string& linetype)
    {
        std::vector<QPointF> pts;
        pts.reserve(e.pts.size() + 1);
        for (const QPointF& q : e.pts) {
            const QPointF w = xf.map(q);
            if (Finite(w))
                pts.push_back(w);
        }
        if (pts.empty())
            return;
        if (e.closed && pts.size() > 2)
            pts.push_back(pts.front());
        const std::vector<double>* dashes = nullptr;
        if (auto it = m_.linetypes.find(linetype); it != m_.linetypes.end() && it->second.size() >= 2)
            dashes = &it->second;
        double patternLength = 0;
        if (dashes)
            for (double v : *dashes)
                patternLength += std::fabs(v);
        const double scale = m_.ltscale * e.attr.ltscale * std::sqrt(std::fabs(xf.determinant()));
        double total = 0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            total += std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
        if (!dashes || patternLength * scale <= 0 || total / (patternLength * scale) > 20000) {
            Primitive p;
            p.color = color;
            p.points = std::move(pts);
            Push(std::move(p));
            return;
        }
        // Walk the pattern along the line: dashes are drawn, gaps skipped, zero lengths are dots.
        std::size_t element = 0;
        double left = std::fabs((*dashes)[0]) * scale;
        std::vector<QPointF> piece;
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
            element = (element + 1) % dashes->size();
            left = std::fabs((*dashes)[element]) * scale;
        };
        for (std::size_t i = 1; i < pts.size() && !Full(); ++i) {
            QPointF a = pts[i - 1];
            const QPointF b = pts[i];
            double segment = std::hypot(b.x() - a.x(), b.y() - a.y());
            int guard = 0;
            while (segment > 0 && guard++ < 1000000) {
                if (left <= 0) {
                    if (drawing() && (*dashes)[element] == 0)
                        piece = {a};
                    advance();
                    continue;
                }
                if (drawing() && piece.empty())
                    piece.push_back(a);
                const double step = std::min(left, segment);
                const QPointF next = a + (b - a) * (step / segment);
                if (drawing())
                    piece.push_back(next);
                left -= step;
                segment -= step;
                a = next;
                if (left <= 1e-12)
                    advance();
            }
        }
        flush();
    }

    TextMetrics Metrics(const QFont& font)
    {
        TextMetrics m;
        if (!HaveGui())
            return m;
        QFontMetricsF fm(font);
        m.ascent = fm.ascent();
        m.descent = fm.descent();
        m.capHeight = fm.capHeight() > 0 ? fm.capHeight() : fm.ascent() * 0.7;
        return m;
    }

    double Advance(const QFont& font, const QString& s)
    {
        if (!HaveGui())
            return 60.0 * s.size();
        return QFontMetricsF(font).horizontalAdvance(s);
    }

    // A paragraph broken into lines no wider than `width` (font pixels): after a blank, or beside
    // a Chinese character; a word longer than the width stays whole.
    QStringList Wrap(const QString& paragraph, double width, const QFont& font)
    {
        if (!(width > 0) || Advance(font, paragraph) <= width)
            return {paragraph};
        auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
        QStringList out;
        QString line;
        qsizetype lastBreak = -1;  // position in `line` after which it may break
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            const QChar c = paragraph[i];
            if (wide(c) && !line.isEmpty())
                lastBreak = line.size();
            line += c;
            if (Advance(font, line) > width && line.size() > 1) {
                const qsizetype cut = lastBreak > 0 ? lastBreak : line.size() - 1;
                out += line.left(cut).trimmed();
                line = line.mid(cut).trimmed();
                lastBreak = -1;
            }
            if (c == ' ' || wide(c))
                lastBreak = line.size();
        }
        if (!line.isEmpty())
            out += line;
        return out;
    }

    QString Decode(const std::string& bytes) const
    {
        const bool unicodeFile = m_.acadVer >= "AC1021";
        if (unicodeFile)
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (m_.codePage == "ANSI_936" || m_.codePage.empty()) {
            if (m_.codePage.empty()) {
                const QString asUtf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
                if (!asUtf8.contains(QChar::ReplacementCharacter))
                    return asUtf8;
            }
            return QString::fromStdString(platform::Cp936ToUtf8(bytes));
        }
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    const Style* FindStyle(const std::string& name) const
    {
        auto it = m_.styles.find(Upper(name));
        if (it == m_.styles.end())
            it = m_.styles.find("STANDARD");
        return it == m_.styles.end() ? nullptr : &it->second;
    }

    void PushText(const QString& line, const QFont& font, const QColor& color, const QTransform& toDrawing)
    {
        if (line.isEmpty())
            return;
        Primitive p;
        p.type = Primitive::Type::Text;
        p.color = color;
        p.text = line;
        p.font = font;
        p.textToDrawing = toDrawing;
        Push(std::move(p));
    }

    void EmitText(const RawEntity& e, const QTransform& xf, const QColor& color)
    {
        const RawText& t = e.text;
        const Style* style = FindStyle(t.style);
        const QFont font = fonts_.ForStyle(style);
        const TextMetrics tm = Metrics(font);
        double height = t.height > 0 ? t.height : (style && style->fixedHeight > 0 ? style->fixedHeight : 2.5);
        if (!Finite(height) || height <= 0)
            return;
        QString text = Decode(t.bytes);
        if (t.mtext) {
            const double wf = style ? style->widthFactor : 1.0;
            const double s = height / tm.capHeight;
            QStringList lines;
            for (const QString& paragraph : ConvertMTextCodes(text).split(QChar('\n')))
                lines += Wrap(paragraph, t.refWidth / (s * wf), font);
            const double spacing = 5.0 / 3.0 * height * t.lineSpacing;
            const int n = static_cast<int>(lines.size());
            const double total = height + (n - 1) * spacing;
            const int row = (t.attach - 1) / 3, col = (t.attach - 1) % 3;
            const double first = row == 0 ? -height : (row == 1 ? -height + total / 2 : (n - 1) * spacing);
            for (int i = 0; i < n; ++i) {
                const QString& line = lines[i];
                const double w = Advance(font, line) * s * wf;
                const double dx = col == 0 ? 0 : (col == 1 ? -w / 2 : -w);
                QTransform local;
                local.translate(t.p1.x(), t.p1.y());
                local.rotateRadians(t.angle);
                local.translate(dx, first - i * spacing);
                PushText(line, font, color, QTransform::fromScale(s * wf, -s) * local * xf);
            }
            return;
        }
        text = ConvertTextCodes(text);
        double wf = t.widthFactor;
        double s = height / tm.capHeight;
        double w = Advance(font, text) * s * wf;
        QPointF anchor = (t.hJust == 0 && t.vJust == 0) || !t.hasP2 ? t.p1 : t.p2;
        double angle = t.angle;
        double dx = 0, dy = 0;
        if ((t.hJust == 3 || t.hJust == 5) && t.hasP2 && w > 0) {
            const QPointF d = t.p2 - t.p1;
            const double len = std::hypot(d.x(), d.y());
            if (len > 0) {
                anchor = t.p1;
                angle = std::atan2(d.y(), d.x());
                if (t.hJust == 5) {
                    wf *= len / w;
                } else {
                    s *= len / w;
                    height *= len / w;
                }
                w = len;
            }
        } else {
            if (t.hJust == 1 || t.hJust == 4)
                dx = -w / 2;
            else if (t.hJust == 2)
                dx = -w;
        }
        if (t.hJust == 4)
            dy = -height / 2;
        else if (t.vJust == 1)
            dy = tm.descent * s;
        else if (t.vJust == 2)
            dy = -height / 2;
        else if (t.vJust == 3)
            dy = -height;
        QTransform local;
        local.translate(anchor.x(), anchor.y());
        local.rotateRadians(angle);
        local.scale((t.genFlags & 2) ? -1 : 1, (t.genFlags & 4) ? -1 : 1);
        local.translate(dx, dy);
        PushText(text, font, color, QTransform::fromScale(s * wf, -s) * local * xf);
    }

    const Model& m_;
    FontResolver fonts_;
    Drawing& d_;
};

// ---------------------------------------------------------------------------------------------

LibrarySettings ReadLibrarySettings()
{
    LibrarySettings s;
    auto key = platform::SettingsKey::Open("\\Software\\SoftGold\\CS_Plugins", false);
    if (!key)
        return s;
    auto flag = [&](const char* name, bool& out) {
        if (auto v = key->ReadString(name))
            out = *v != "0";
    };
    flag("UseSHXFonts", s.useShxFonts);
    flag("SearchAutoCADPaths", s.searchAutoCadPaths);
    if (auto v = key->ReadString("SearchPaths")) {
        std::string part;
        for (char c : *v + ";") {
            if (c == ';') {
                if (!part.empty())
                    s.searchPaths.push_back(platform::DesignPath(part));
                part.clear();
            } else {
                part += c;
            }
        }
    }
    if (auto v = key->ReadString("DefaultPath"))
        s.defaultPath = platform::DesignPath(*v);
    if (auto v = key->ReadString("DefaultFont"); v && !v->empty())
        s.defaultFont = *v;
    return s;
}

std::unique_ptr<Drawing> Drawing::Load(const std::string& path, const LibrarySettings& settings, std::string& error)
{
    std::string bytes;
    if (!platform::FileExists(path) || !platform::ReadWholeFile(path, bytes)) {
        error = "cannot read the file";
        return nullptr;
    }
    if (bytes.size() > kMaxDrawingFileBytes) {
        error = "the file is too large";
        return nullptr;
    }
    switch (DetectFileKind(bytes)) {
    case FileKind::Dwg:
        error = "DWG files cannot be read";
        return nullptr;
    case FileKind::BinaryDxf:
        error = "binary DXF files cannot be read";
        return nullptr;
    case FileKind::Unknown:
        error = "not a drawing file";
        return nullptr;
    case FileKind::AsciiDxf:
        break;
    }
    ScannedDxf scanned;
    if (!ScanAsciiDxf(bytes, scanned, error))
        return nullptr;
    bytes.clear();

    Model model;
    Reader reader(model, scanned.dimensionBlocks);
    std::istringstream stream(scanned.pairs);
    scanned.pairs.clear();
    DL_Dxf dxf;
    if (!dxf.in(stream, &reader)) {
        error = "the file cannot be read";
        return nullptr;
    }
    reader.Finish();

    auto drawing = std::unique_ptr<Drawing>(new Drawing);
    switch (model.insUnits) {
    case 1: case 2: case 3: case 8: case 9: case 10:
        drawing->units_ = kCadUnitInches;
        break;
    default:
        drawing->units_ = kCadUnitMillimetres;
        break;
    }
    DrawingBuilder(model, settings, *drawing).Build();
    return drawing;
}

std::vector<std::string> Drawing::Texts() const
{
    std::vector<std::string> out;
    for (const Primitive& p : primitives_)
        if (p.type == Primitive::Type::Text)
            out.push_back(p.text.toStdString());
    return out;
}

void Drawing::Draw(QPainter& painter, const QRectF& target) const
{
    if (primitives_.empty() || target.width() <= 0 || target.height() <= 0)
        return;
    const double ew = extents_.width(), eh = extents_.height();
    double s = 1;
    if (ew > 0 && eh > 0)
        s = std::min(target.width() / ew, target.height() / eh);
    else if (ew > 0)
        s = target.width() / ew;
    else if (eh > 0)
        s = target.height() / eh;
    if (!Finite(s) || s <= 0)
        return;
    const double ox = target.left() + (target.width() - ew * s) / 2 - extents_.left() * s;
    const double oy = target.top() + (target.height() - eh * s) / 2 + extents_.bottom() * s;
    const QTransform dev(s, 0, 0, -s, ox, oy);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const QTransform base = painter.transform();
    for (const Primitive& p : primitives_) {
        switch (p.type) {
        case Primitive::Type::Stroke: {
            QPen pen(p.color, 0);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            if (p.points.size() == 1) {
                painter.drawPoint(dev.map(p.points[0]));
                break;
            }
            QPolygonF poly;
            poly.reserve(static_cast<qsizetype>(p.points.size()));
            for (const QPointF& q : p.points)
                poly.append(dev.map(q));
            painter.drawPolyline(poly);
            break;
        }
        case Primitive::Type::Fill:
            painter.setPen(QPen(p.color, 0));
            painter.setBrush(p.color);
            painter.drawPath(dev.map(p.path));
            painter.setBrush(Qt::NoBrush);
            break;
        case Primitive::Type::Hatch: {
            const QPainterPath area = dev.map(p.path);
            const double spacing = p.hatchSpacing * s;
            painter.save();
            painter.setClipPath(area, Qt::IntersectClip);
            const QRectF box = area.boundingRect();
            if (spacing < 2.0) {
                QColor c = p.color;
                c.setAlphaF(0.35f);
                painter.fillRect(box, c);
            } else {
                painter.setPen(QPen(p.color, 0));
                const QPointF c = box.center();
                const double r = std::hypot(box.width(), box.height()) / 2 + spacing;
                const double a = -p.hatchAngle * kPi / 180;  // device y points down
                const QPointF dir(std::cos(a), std::sin(a)), normal(-dir.y(), dir.x());
                const int count = std::min(4000, static_cast<int>(r / spacing));
                for (int i = -count; i <= count; ++i) {
                    const QPointF mid = c + normal * (i * spacing);
                    painter.drawLine(mid - dir * r, mid + dir * r);
                }
            }
            painter.restore();
            break;
        }
        case Primitive::Type::Text: {
            const QTransform toDevice = p.textToDrawing * dev;
            if (std::sqrt(std::fabs(toDevice.determinant())) * kMeasurePixels < 1.0)
                break;  // smaller than a pixel: nothing to read
            painter.setTransform(toDevice * base);
            painter.setFont(p.font);
            painter.setPen(p.color);
            painter.drawText(QPointF(0, 0), p.text);
            painter.setTransform(base);
            break;
        }
        }
    }
    painter.restore();
}

QString ConvertTextCodes(const QString& in)
{
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == '%' && i + 2 < in.size() && in[i + 1] == '%') {
            const QChar k = in[i + 2].toLower();
            if (k == 'c') { out += QChar(0x2300); i += 2; continue; }
            if (k == 'd') { out += QChar(0x00B0); i += 2; continue; }
            if (k == 'p') { out += QChar(0x00B1); i += 2; continue; }
            if (k == '%') { out += '%'; i += 2; continue; }
            if (k == 'u' || k == 'o' || k == 'k') { i += 2; continue; }
            if (k.isDigit()) {
                qsizetype j = i + 2;
                int code = 0;
                while (j < in.size() && j < i + 5 && in[j].isDigit())
                    code = code * 10 + in[j++].digitValue();
                if (code > 0 && code < 256)
                    out += QChar(code);
                i = j - 1;
                continue;
            }
        }
        if (c == '\\' && i + 6 < in.size() + 0 && in.mid(i, 3).toUpper() == "\\U+") {
            bool ok = false;
            const uint code = in.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                i += 6;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString ConvertMTextCodes(const QString& in)
{
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == '{' || c == '}')
            continue;
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const QChar k = in[i + 1];
        switch (k.unicode()) {
        case 'P': out += '\n'; ++i; break;
        case '~': out += ' '; ++i; break;
        case '\\': case '{': case '}': out += k; ++i; break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N': ++i; break;
        case 'U': case 'u': {
            bool ok = false;
            const uint code = i + 6 < in.size() && in[i + 2] == '+' ? in.mid(i + 3, 4).toUInt(&ok, 16) : 0;
            if (ok) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                i += 6;
            } else {
                out += c;
            }
            break;
        }
        case 'S': {
            // A stacked fraction "\Sa^b;" or "\Sa/b;" or "\Sa#b;" reads "a/b".
            const qsizetype end = in.indexOf(';', i + 2);
            if (end < 0) { i = in.size(); break; }
            QString stack = in.mid(i + 2, end - i - 2);
            stack.replace('^', '/').replace('#', '/');
            out += stack.trimmed();
            i = end;
            break;
        }
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
        case 'T': case 't': case 'W': case 'w': case 'p': {
            // Switches with an argument run to the next semicolon.
            const qsizetype end = in.indexOf(';', i + 2);
            i = end < 0 ? in.size() : end;
            break;
        }
        default:
            out += c;
            break;
        }
    }
    return ConvertTextCodes(out);
}

QColor AciColor(int index)
{
    if (index == 7 || index <= 0 || index >= 256)
        return QColor(0, 0, 0);
    const double* rgb = dxfColors[index];
    return QColor::fromRgbF(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]));
}

} // namespace cadimage
