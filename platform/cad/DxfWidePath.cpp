#include "platform/cad/DxfWidePath.h"

#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfViewBox.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cadimage {

namespace {

// Vertices closer than this (pixels) to the last one kept draw nothing of their own.
constexpr double kSameVertexPixels = 0.125;
// Segments narrower than this (pixels) are drawn as lines: a line's pixel shows them as wide as
// they are, and costs a fraction of an area's.
constexpr double kThinPixels = kWideAreaPixels;
// Corners between segments narrower than this (pixels) are left as the segments leave them: the
// notch is under a pixel.
constexpr double kCornerPixels = 3;
// A corner is filled to where its edges meet unless that lies further than this many half widths
// from the vertex (a turn of nearly half a circle); then it is cut straight across.
constexpr double kMitreLimit = 10;

double Cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }
double Length(QPointF v) { return std::hypot(v.x(), v.y()); }
// The normal on the left of a direction.
QPointF Left(QPointF direction) { return QPointF(-direction.y(), direction.x()); }

double Bulge(const RawEntity& e, std::size_t i)
{
    return e.curve == RawEntity::Curve::Bulges && i < e.values.size() ? e.values[i] : 0.0;
}

// Twice the signed area of a polygon (positive counter-clockwise where y points up).
double TwiceArea(const QPolygonF& p)
{
    double a = 0;
    for (qsizetype i = 0, n = p.size(); i < n; ++i)
        a += Cross(p[i], p[(i + 1) % n]);
    return a;
}

// A segment as drawn: from one kept vertex to the next, its half widths at either end.
struct Segment {
    QPointF from, to;
    double bulge = 0;
    double startHalf = 0, endHalf = 0;
    bool joinsBefore = false, joinsAfter = false;   // another segment meets it at its start, its end
};

// Where a wide segment ends or starts, for the corner it makes with its neighbour.
struct Edge {
    QPointF at;
    QPointF direction;   // of travel, unit
    double half = 0;
};

class WidePathMaker {
public:
    WidePathMaker(const CurveView& view, WidePathSink& sink)
        : view_(view), sink_(sink), stretch_(Stretch(view.toDevice)), overlap_(stretch_ > 0 ? view.pixel / stretch_ : 0)
    {
    }

    void Add(const Segment& s)
    {
        if (!Going())
            return;
        if (Length(s.to - s.from) == 0 || !Finite(s.from) || !Finite(s.to))
            return;
        const bool first = !started_;
        started_ = true;
        if (2 * std::max(s.startHalf, s.endHalf) * stretch_ < kThinPixels * view_.pixel) {
            AddThin(s);
            return;
        }
        Edge start, end;
        Band(s, start, end);
        // The rows of pixels its area spans where the view shows it.
        const QRectF box = MapBox(view_.toDevice, PointsBox(polygon_.constData(), static_cast<std::size_t>(polygon_.size())));
        const QRectF shown = box & view_.area;
        if (!sink_.TakeArea(shown.isValid() ? shown.height() / view_.pixel : 0)) {
            AddThin(s);
            return;
        }
        EndThin();
        AddArea(polygon_);
        if (previous_)
            Corner(*previous_, start);
        if (first)
            first_ = start;
        previous_ = end;
    }

    // A closed polyline's last corner, where it meets its first segment.
    void Close()
    {
        if (previous_ && first_ && Going())
            Corner(*previous_, *first_);
    }

    void Finish() { EndThin(); }

    std::size_t PointsMade() const { return points_; }

private:
    bool Going() const { return sink_.Going(); }

    // A segment thinner than a pixel continues the line of those before it.
    void AddThin(const Segment& s)
    {
        previous_.reset();
        const std::size_t before = thin_.size();
        if (thin_.empty())
            thin_.push_back(s.from);
        QPointF c;
        double r = 0, a = 0, sweep = 0;
        if (BulgeArc(s.from, s.to, s.bulge, c, r, a, sweep)) {
            ViewArcAngles(c, r, a, sweep, view_.pixel, view_, arcPoints_, angles_);
            thin_.insert(thin_.end(), arcPoints_.begin() + 1, arcPoints_.end() - 1);
        }
        thin_.push_back(s.to);
        points_ += thin_.size() - before;
    }
    void EndThin()
    {
        if (thin_.size() >= 2)
            sink_.Line(thin_);
        thin_.clear();
    }

    // The filled band of a segment, into polygon_: its left edge forward, its right edge back.
    void Band(const Segment& s, Edge& start, Edge& end)
    {
        QPolygonF& band = polygon_;
        band.clear();
        QPointF c;
        double r = 0, a = 0, sweep = 0;
        if (!BulgeArc(s.from, s.to, s.bulge, c, r, a, sweep)) {
            const QPointF d = (s.to - s.from) / Length(s.to - s.from);
            const QPointF n = Left(d);
            // Where another segment meets it, it reaches a pixel into that one's area.
            const QPointF from = s.joinsBefore ? s.from - d * overlap_ : s.from;
            const QPointF to = s.joinsAfter ? s.to + d * overlap_ : s.to;
            band << from + n * s.startHalf << to + n * s.endHalf << to - n * s.endHalf << from - n * s.startHalf;
            start = {s.from, d, s.startHalf};
            end = {s.to, d, s.endHalf};
        } else {
            // Across the arc, the side towards its centre reaches the centre at most. Only what
            // may show of it is flattened finely.
            ViewArcAngles(c, r, a, sweep, std::max(s.startHalf, s.endHalf) * stretch_, view_, arcPoints_, angles_);
            const double turn = sweep > 0 ? 1 : -1;
            std::vector<QPointF>& right = right_;
            right.clear();
            for (const double t : angles_) {
                const QPointF u(std::cos(t), std::sin(t));
                const double half = s.startHalf + (s.endHalf - s.startHalf) * (t - a) / sweep;
                const double inner = r - std::min(half, r), outer = r + half;
                // Turning left, the centre is on the left.
                band << c + u * (turn > 0 ? inner : outer);
                right.push_back(c + u * (turn > 0 ? outer : inner));
            }
            for (auto it = right.rbegin(); it != right.rend(); ++it)
                band << *it;
            const auto tangent = [&](double t) { return QPointF(-std::sin(t), std::cos(t)) * turn; };
            start = {s.from, tangent(a), s.startHalf};
            end = {s.to, tangent(a + sweep), s.endHalf};
        }
    }

    // The outer corner where a wide segment ending at `in` meets the next starting at `out`.
    void Corner(const Edge& in, const Edge& out)
    {
        const double turn = Cross(in.direction, out.direction);
        if (in.half <= 0 || out.half <= 0 || std::fabs(turn) < 1e-12 ||
            2 * std::max(in.half, out.half) * stretch_ < kCornerPixels * view_.pixel)
            return;
        // Turning left, the outer corner is on the right.
        const double side = turn > 0 ? -1 : 1;
        const QPointF v = out.at;
        const QPointF from = v + Left(in.direction) * (side * in.half);
        const QPointF to = v + Left(out.direction) * (side * out.half);
        QPolygonF& corner = polygon_;
        corner.clear();
        corner << v << from;
        // Where the two outer edges meet.
        const double along = Cross(to - from, out.direction) / turn;
        const QPointF tip = from + in.direction * along;
        if (along >= 0 && Finite(tip) && Length(tip - v) <= kMitreLimit * std::max(in.half, out.half))
            corner << tip;
        corner << to;
        AddArea(corner);
    }

    // An area, unless the view does not show it.
    void AddArea(const QPolygonF& polygon)
    {
        const double area = TwiceArea(polygon);
        if (!(area != 0) || !std::isfinite(area))
            return;
        points_ += static_cast<std::size_t>(polygon.size());
        const QRectF box = MapBox(view_.toDevice, PointsBox(polygon.constData(), static_cast<std::size_t>(polygon.size())));
        if (box.isNull() || !BoxesMeet(box, view_.area))
            return;
        sink_.Area(polygon.constData(), static_cast<std::size_t>(polygon.size()), box.contains(view_.area));
    }

    const CurveView& view_;
    WidePathSink& sink_;
    const double stretch_;   // the most a unit of the entity grows into the painter's units
    const double overlap_;   // a pixel, in the entity's units
    QPolygonF polygon_;
    std::vector<QPointF> right_;
    std::vector<QPointF> arcPoints_;
    std::vector<double> angles_;
    std::vector<QPointF> thin_;
    std::optional<Edge> previous_;   // the end of the segment before, when it was wide
    std::optional<Edge> first_;      // the start of the first segment, when it was wide
    bool started_ = false;
    std::size_t points_ = 0;
};

} // namespace

SegmentWidths WidthsOf(const RawEntity& e, std::size_t i)
{
    if (!e.wide)
        return {};
    const std::size_t first = e.curve == RawEntity::Curve::Bulges ? e.pts.size() : 0;
    if (e.values.size() == first + 1)
        return {e.values[first], e.values[first]};
    const std::size_t at = first + 2 * i;
    return at + 1 < e.values.size() ? SegmentWidths{e.values[at], e.values[at + 1]} : SegmentWidths{};
}

double WidestOf(const RawEntity& e)
{
    if (!e.wide)
        return 0;
    const std::size_t first = e.curve == RawEntity::Curve::Bulges ? e.pts.size() : 0;
    double widest = 0;
    for (std::size_t i = first; i < e.values.size(); ++i)
        widest = std::max(widest, e.values[i]);
    return widest;
}

std::size_t MakeWidePath(const RawEntity& e, const CurveView& view, WidePathSink& sink)
{
    const std::size_t n = e.pts.size();
    if (n < 2)
        return 0;
    WidePathMaker maker(view, sink);
    const std::size_t segments = e.closed ? n : n - 1;
    const auto device = [&](std::size_t i) { return view.toDevice.map(e.pts[i % n]); };
    const auto add = [&](std::size_t from, std::size_t to, double bulge) {
        Segment s;
        s.joinsBefore = from > 0 || e.closed;
        s.joinsAfter = to < segments || e.closed;
        s.from = e.pts[from % n];
        s.to = e.pts[to % n];
        s.bulge = bulge;
        s.startHalf = WidthsOf(e, from).start / 2;
        s.endHalf = WidthsOf(e, to - 1).end / 2;
        maker.Add(s);
    };
    // Segments within a fraction of a pixel are gathered into one straight segment from the first
    // one's start, taken once they reach that far; an arc of any size is drawn as one.
    std::optional<std::size_t> run;
    QPointF runStart;
    QPointF at = device(0);
    for (std::size_t i = 0; i < segments && sink.Going(); ++i) {
        const QPointF next = device(i + 1);
        const double bulge = Bulge(e, i);
        const bool tiny = Length(next - at) * (1 + std::fabs(bulge)) < kSameVertexPixels;
        if (tiny) {
            if (!run) {
                run = i;
                runStart = at;
            }
            if (Length(next - runStart) >= kSameVertexPixels) {
                add(*run, i + 1, 0);
                run.reset();
            }
        } else {
            if (run)
                add(*run, i, 0);
            run.reset();
            add(i, i + 1, bulge);
        }
        at = next;
    }
    if (run)
        add(*run, segments, 0);
    if (e.closed)
        maker.Close();
    maker.Finish();
    return maker.PointsMade();
}

} // namespace cadimage
