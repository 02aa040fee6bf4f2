#include "platform/cad/DxfCurveView.h"

#include "platform/cad/DxfViewBox.h"
#include "platform/cad/DxfGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace cadimage {

namespace {

constexpr double kQuarterTurn = kPi / 2;
// A curve is sampled evenly when that takes no more chords than this, or when all of it shows.
constexpr int kEvenChords = 512;
// Halvings of a piece of curve, at most: far below any tolerance from any curve that fits a double.
constexpr int kMaxHalvings = 48;

// centre + u cos t + v sin t: a circle (u, v at right angles and of one length) or an ellipse.
struct Conic {
    QPointF centre, u, v;
    QPointF At(double t) const { return centre + u * std::cos(t) + v * std::sin(t); }
};

class Flattener {
public:
    // `angles`, when given, takes each point's parameter as it is made; `reach` (the painter's units)
    // is how far either side of the curve what is drawn of it reaches, a band's half width.
    Flattener(const CurveView& view, std::vector<QPointF>& out, std::size_t maxPoints,
              std::vector<double>* angles = nullptr, double reach = 0)
        : view_(view), out_(out), maxPoints_(maxPoints), angles_(angles), reach_(reach)
    {
    }

    // The points of `c` from parameter t0 over `sweep` (radians, negative turns clockwise), the
    // first left out when `skipFirst`. `radius` is the conic's largest radius in the painter's units.
    void Add(const Conic& c, double t0, double sweep, double radius, bool skipFirst)
    {
        const double tolerance = view_.tolerance;
        if (!std::isfinite(sweep))
            return;
        if (!(radius > tolerance) || !std::isfinite(radius)) {
            // Smaller than the tolerance (or unmeasurable): a point on it stands for all of it.
            Put(c.At(t0 + sweep / 2), t0 + sweep / 2);
            return;
        }
        const double step = 2 * std::acos(1 - tolerance / radius);
        const double chords = std::ceil(std::fabs(sweep) / step);
        const QPointF middle = view_.toDevice.map(c.centre);
        const QRectF whole(middle.x() - radius - reach_, middle.y() - radius - reach_, 2 * (radius + reach_),
                           2 * (radius + reach_));
        if (chords <= kEvenChords || view_.even || view_.area.contains(whole)) {
            const int n = static_cast<int>(std::clamp(chords, 1.0, static_cast<double>(kMaxCurveChords)));
            for (int i = skipFirst ? 1 : 0; i <= n; ++i)
                Put(c.At(t0 + sweep * i / n), t0 + sweep * i / n);
            return;
        }
        // Pieces of at most a quarter turn, each halved while it strays more than the tolerance
        // and may show.
        const int pieces = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / kQuarterTurn), 1.0, 64.0));
        QPointF from = c.At(t0);
        if (!skipFirst)
            Put(from, t0);
        for (int i = 1; i <= pieces; ++i) {
            const double t = t0 + sweep * i / pieces;
            const QPointF to = c.At(t);
            Piece(c, t0 + sweep * (i - 1) / pieces, from, t, to, radius, 0);
            from = to;
        }
    }

private:
    // Appends the end of the piece of `c` from t0 (at p0) to t1 (at p1), and before it the points
    // its chord needs to keep within the tolerance where it may show.
    void Piece(const Conic& c, double t0, QPointF p0, double t1, QPointF p1, double radius, int halvings)
    {
        // Over a parameter step h the curve strays from its chord by at most radius (1 - cos(h/2)),
        // so the piece lies in its chord's box widened by that.
        const double strays = radius * (1 - std::cos((t1 - t0) / 2));
        const QRectF box = QRectF(view_.toDevice.map(p0), view_.toDevice.map(p1)).normalized()
                               .adjusted(-strays - reach_, -strays - reach_, strays + reach_, strays + reach_);
        if (strays <= view_.tolerance || halvings >= kMaxHalvings || out_.size() >= maxPoints_ ||
            !BoxesMeet(box, view_.area)) {
            Put(p1, t1);
            return;
        }
        const double tm = (t0 + t1) / 2;
        const QPointF pm = c.At(tm);
        Piece(c, t0, p0, tm, pm, radius, halvings + 1);
        Piece(c, tm, pm, t1, p1, radius, halvings + 1);
    }

    void Put(QPointF p, double t)
    {
        out_.push_back(p);
        if (angles_)
            angles_->push_back(t);
    }

    const CurveView& view_;
    std::vector<QPointF>& out_;
    const std::size_t maxPoints_;
    std::vector<double>* const angles_;
    const double reach_;
};

Conic Circle(QPointF centre, double r) { return {centre, QPointF(r, 0), QPointF(0, r)}; }

double Length(QPointF v) { return std::hypot(v.x(), v.y()); }

// A B-spline of a path entity: its degree, control points, weights (positive: weights that are not
// would take the curve out of its control points' hull, by which the drawing's index measures it,
// so such a spline is taken as if they were 1) and knots (SplineKnots). Each span of its parameter
// is a polynomial piece (rational when its weights differ), worked in homogeneous coordinates
// (x w, y w, w), that lies within the hull of the control points it weighs, and is turned into its
// Bezier piece when it must be looked at closer.
class BSpline {
public:
    static constexpr int kMaxDegree = 10;
    // Left as it is made: pieces are made and halved by the thousand, and a piece of a low degree
    // uses only the first of its points.
    struct Point {
        double x, y, w;
    };
    using Piece = std::array<Point, kMaxDegree + 1>;

    explicit BSpline(const RawEntity& e)
        : cps_(e.pts), degree_(static_cast<int>(e.values[0])), weights_(e.values.begin() + 1, e.values.begin() + 1 + static_cast<std::ptrdiff_t>(cps_.size()))
    {
        const std::size_t n = cps_.size();
        if (!std::all_of(weights_.begin(), weights_.end(), [](double w) { return w > 0 && std::isfinite(w); }))
            weights_.assign(n, 1.0);
        knots_ = SplineKnots(degree_, n, std::vector<double>(e.values.begin() + 1 + static_cast<std::ptrdiff_t>(n), e.values.end()));
        polynomial_ = std::all_of(weights_.begin(), weights_.end(), [](double w) { return w == 1; });
    }

    // Whether it can be worked as spans: a degree from 1 to kMaxDegree, enough control points.
    // Whether its weights are all one: each span a polynomial piece.
    bool Polynomial() const { return polynomial_; }
    bool Valid() const
    {
        return degree_ >= 1 && degree_ <= kMaxDegree && cps_.size() >= static_cast<std::size_t>(degree_) + 1;
    }
    int Degree() const { return degree_; }
    const PointList& ControlPoints() const { return cps_; }
    const std::vector<double>& Weights() const { return weights_; }
    const std::vector<double>& Knots() const { return knots_; }

    // Calls f(k) for each span k that is not empty, from knot k to k + 1, in order.
    template <typename F>
    void ForEachSpan(F f) const
    {
        for (std::size_t k = static_cast<std::size_t>(degree_); k < cps_.size(); ++k)
            if (knots_[k + 1] > knots_[k] && !f(k))
                return;
    }

    // The control points span k weighs.
    void Hull(std::size_t k, Piece& out) const
    {
        const auto d = static_cast<std::size_t>(degree_);
        for (std::size_t j = 0; j <= d; ++j)
            out[j] = Weighted(k - d + j);
    }
    // The curve's points where span k starts and ends.
    Point Start(std::size_t k) const { return Blossom(k, knots_[k], knots_[k], 0); }
    Point End(std::size_t k) const { return Blossom(k, knots_[k + 1], knots_[k + 1], 0); }
    // Span k as a Bezier piece: the blossoms at (a^(d-j), b^j) of its ends a, b.
    void Bezier(std::size_t k, Piece& out) const
    {
        for (std::size_t j = 0; j <= static_cast<std::size_t>(degree_); ++j)
            out[j] = Blossom(k, knots_[k], knots_[k + 1], static_cast<int>(j));
    }
    // A Bezier piece of this degree halved (de Casteljau).
    void Halve(const Piece& p, Piece& left, Piece& right) const
    {
        // Worked in `right`: each level overwrites all but the last point of the level before,
        // which is the right half's point of that level.
        const auto d = static_cast<std::size_t>(degree_);
        std::copy(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d) + 1, right.begin());
        left[0] = p[0];
        for (std::size_t r = 1; r <= d; ++r) {
            for (std::size_t j = 0; j + r <= d; ++j)
                right[j] = Lerp(right[j], right[j + 1], 0.5);
            left[r] = right[0];
        }
    }
    static QPointF Project(const Point& p) { return QPointF(p.x / p.w, p.y / p.w); }
    // The point of a Bezier piece of this degree at parameter t (de Casteljau).
    Point At(const Piece& p, double t) const
    {
        const auto d = static_cast<std::size_t>(degree_);
        Piece work;
        std::copy(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d) + 1, work.begin());
        for (std::size_t r = 1; r <= d; ++r)
            for (std::size_t j = 0; j + r <= d; ++j)
                work[j] = Lerp(work[j], work[j + 1], t);
        return work[0];
    }

private:
    static Point Lerp(const Point& p, const Point& q, double t)
    {
        return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.w + (q.w - p.w) * t};
    }
    Point Weighted(std::size_t i) const
    {
        const double w = weights_[i];
        return {cps_[i].x() * w, cps_[i].y() * w, w};
    }
    // The blossom of span k at (a, ..., a, b, ..., b), `bs` of them b: de Boor's triangle with the
    // parameter of each level given.
    Point Blossom(std::size_t k, double a, double b, int bs) const
    {
        const auto d = static_cast<std::size_t>(degree_);
        Piece p;
        Hull(k, p);
        for (std::size_t r = 1; r <= d; ++r) {
            const double t = static_cast<int>(r) <= bs ? b : a;
            for (std::size_t j = d; j >= r; --j) {
                const double left = knots_[k - d + j], right = knots_[k + 1 + j - r];
                const double alpha = right > left ? (t - left) / (right - left) : 0.0;
                p[j] = Lerp(p[j - 1], p[j], alpha);
            }
        }
        return p[d];
    }

    const PointList& cps_;
    int degree_;
    std::vector<double> weights_;
    std::vector<double> knots_;
    bool polynomial_ = true;
};

// A B-spline flattened for the view: a span whose control points' box is beside the view takes
// one chord, which stays beside it too; a span that may show becomes its Bezier piece, halved while
// the piece's control points stray from its chord by more than the tolerance and their box meets
// the view. A piece's control polygon holds it, and halving brings it onto the curve.
class SplineFlattener {
public:
    SplineFlattener(const BSpline& spline, const CurveView& view, std::vector<QPointF>& out, std::size_t maxPoints)
        : spline_(spline), view_(view), out_(out), maxPoints_(maxPoints), m11_(view.toDevice.m11()),
          m12_(view.toDevice.m12()), m21_(view.toDevice.m21()), m22_(view.toDevice.m22()), dx_(view.toDevice.dx()),
          dy_(view.toDevice.dy()), affine_(view.toDevice.isAffine())
    {
    }

    void Flatten()
    {
        bool first = true;
        spline_.ForEachSpan([&](std::size_t k) {
            if (first)
                out_.push_back(BSpline::Project(spline_.Start(k)));
            first = false;
            BSpline::Piece hull;
            spline_.Hull(k, hull);
            // A span beside the view, or one whose control points lie within a pixel, is one chord.
            if (!InView(hull) || UnderAPixel()) {
                out_.push_back(BSpline::Project(spline_.End(k)));
            } else {
                BSpline::Piece bezier;
                spline_.Bezier(k, bezier);
                Piece(bezier, 0);
            }
            return out_.size() < maxPoints_;
        });
    }

private:
    // The control points in the painter's coordinates (into device_), and whether their box meets
    // the view (and can be measured): the curve they hold may show.
    bool InView(const BSpline::Piece& p)
    {
        const auto d = static_cast<std::size_t>(spline_.Degree());
        PointBounds bounds;
        bool finite = true;
        for (std::size_t j = 0; j <= d; ++j) {
            const double x = p[j].x / p[j].w, y = p[j].y / p[j].w;
            const QPointF q = affine_ ? QPointF(m11_ * x + m21_ * y + dx_, m12_ * x + m22_ * y + dy_)
                                      : view_.toDevice.map(QPointF(x, y));
            device_[j] = q;
            finite = finite && Finite(q);
            bounds.Add(q);
        }
        deviceBox_ = bounds.Box();
        const QRectF& area = view_.area;
        return finite && bounds.Left() <= area.right() && area.left() <= bounds.Right() &&
               bounds.Top() <= area.bottom() && area.top() <= bounds.Bottom();
    }

    // Whether the control points last looked at lie within a pixel: so does the piece they hold.
    bool UnderAPixel() const { return view_.pixel > 0 && cadimage::UnderAPixel(deviceBox_, view_.pixel); }

    // Whether the Bezier piece in device_ keeps within the tolerance of its chord: its control
    // points do, and the curve is a weighted mean of them.
    bool Flat() const
    {
        const auto d = static_cast<std::size_t>(spline_.Degree());
        const QPointF a = device_[0], ab = device_[d] - a;
        const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
        const double tolerance2 = view_.tolerance * view_.tolerance;
        for (std::size_t j = 1; j < d; ++j) {
            const QPointF ap = device_[j] - a;
            const double t = length2 > 0 ? std::clamp((ap.x() * ab.x() + ap.y() * ab.y()) / length2, 0.0, 1.0) : 0.0;
            const double ex = ap.x() - ab.x() * t, ey = ap.y() - ab.y() * t;
            if (ex * ex + ey * ey > tolerance2)
                return false;
        }
        return true;
    }

    // A Bezier piece appended without its first point, halved while it shows.
    void Piece(const BSpline::Piece& p, int halvings)
    {
        const auto d = static_cast<std::size_t>(spline_.Degree());
        if (halvings >= kMaxHalvings || out_.size() >= maxPoints_ || !InView(p) || UnderAPixel() || Flat()) {
            out_.push_back(BSpline::Project(p[d]));
            return;
        }
        // A polynomial piece that shows whole is sampled at even steps, as many as keep its chords
        // within the tolerance: for a piece of degree d, d(d-1)/8 times the largest second
        // difference of its control points over the square of the steps (Wang's bound).
        if (spline_.Polynomial() && BoxHolds(view_.area, deviceBox_)) {
            double bend = 0, polygon = 0;
            for (std::size_t j = 0; j + 2 <= d; ++j) {
                const QPointF second = device_[j] - 2 * device_[j + 1] + device_[j + 2];
                bend = std::max(bend, second.x() * second.x() + second.y() * second.y());
            }
            bend = std::sqrt(bend);
            // Lengths of points the view holds, finite and far from overflowing: no need of hypot.
            for (std::size_t j = 0; j < d; ++j) {
                const QPointF side = device_[j + 1] - device_[j];
                polygon += std::sqrt(side.x() * side.x() + side.y() * side.y());
            }
            double steps = std::ceil(std::sqrt(static_cast<double>(d * (d - 1)) / 8 * bend / view_.tolerance));
            // Steps shorter than a pixel would put points within a pixel of each other: the curve,
            // no longer than its control polygon, takes at most a step a pixel.
            if (view_.pixel > 0)
                steps = std::min(steps, std::ceil(polygon / view_.pixel));
            const int n = static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMaxCurveChords)));
            for (int i = 1; i < n; ++i)
                out_.push_back(BSpline::Project(spline_.At(p, static_cast<double>(i) / n)));
            out_.push_back(BSpline::Project(p[d]));
            return;
        }
        BSpline::Piece left, right;
        spline_.Halve(p, left, right);
        Piece(left, halvings + 1);
        Piece(right, halvings + 1);
    }

    const BSpline& spline_;
    const CurveView& view_;
    std::vector<QPointF>& out_;
    const std::size_t maxPoints_;
    const double m11_, m12_, m21_, m22_, dx_, dy_;   // the view's transform, as a painter's, affine
    const bool affine_;
    std::array<QPointF, BSpline::kMaxDegree + 1> device_;   // the piece looked at last, and its box
    QRectF deviceBox_;
};

// The box of a B-spline's curve to within `tolerance`: the curve's points where its spans start
// and end, widened by the pieces whose control points reach past them, halved until they no longer
// do by more than the tolerance.
class SplineBox {
public:
    // `fraction`: how closely the box follows the curve, as a part of the box of the points the
    // curve passes through between its pieces (of its control points where those are one point).
    SplineBox(const BSpline& spline, double fraction, const QRectF& hull)
        : spline_(spline), fraction_(fraction), hull_(hull)
    {
    }

    QRectF Measure()
    {
        std::vector<std::size_t> spans;
        spline_.ForEachSpan([&](std::size_t k) {
            if (spans.empty())
                Add(BSpline::Project(spline_.Start(k)));
            Add(BSpline::Project(spline_.End(k)));
            spans.push_back(k);
            return true;
        });
        const double size = std::max(bounds_.Right() - bounds_.Left(), bounds_.Bottom() - bounds_.Top());
        tolerance_ = fraction_ * (size > 0 && std::isfinite(size) ? size : std::max(hull_.width(), hull_.height()));
        for (const std::size_t k : spans) {
            BSpline::Piece piece;
            spline_.Hull(k, piece);
            if (Within(piece, 0))
                continue;
            spline_.Bezier(k, piece);
            Refine(piece, 0);
        }
        if (spans.empty())
            return {};
        // A point that cannot be placed makes the box as unplaceable, as PointsBox does.
        if (unplaced_)
            return QRectF(*unplaced_, *unplaced_);
        QRectF box = bounds_.Box();
        if (box.isNull())
            box.setWidth(1e-300);
        return box;
    }

private:
    void Add(QPointF p)
    {
        if (!Finite(p))
            unplaced_ = p;
        bounds_.Add(p);
    }
    // Whether the piece's control points lie within the box so far widened by `margin`, or cannot
    // be placed: in either case there is nothing to widen the box by.
    bool Within(const BSpline::Piece& p, double margin) const
    {
        for (std::size_t j = 0; j <= static_cast<std::size_t>(spline_.Degree()); ++j) {
            const QPointF q = BSpline::Project(p[j]);
            if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
                return true;
            if (q.x() < bounds_.Left() - margin || q.x() > bounds_.Right() + margin || q.y() < bounds_.Top() - margin ||
                q.y() > bounds_.Bottom() + margin)
                return false;
        }
        return true;
    }
    void AddPiece(const BSpline::Piece& p)
    {
        for (std::size_t j = 0; j <= static_cast<std::size_t>(spline_.Degree()); ++j)
            Add(BSpline::Project(p[j]));
    }
    void Refine(const BSpline::Piece& p, int halvings)
    {
        if (Within(p, 0))
            return;
        // Near where the curve turns, its pieces' control points close in on it four times as
        // fast as the pieces shrink: once they reach past the box by no more than the tolerance,
        // they stand for the curve.
        if (halvings >= kMaxHalvings || Within(p, tolerance_)) {
            AddPiece(p);
            return;
        }
        BSpline::Piece left, right;
        spline_.Halve(p, left, right);
        Add(BSpline::Project(left[static_cast<std::size_t>(spline_.Degree())]));
        Refine(left, halvings + 1);
        Refine(right, halvings + 1);
    }

    const BSpline& spline_;
    const double fraction_;
    const QRectF hull_;
    double tolerance_ = 0;
    PointBounds bounds_;   // what the box holds so far
    std::optional<QPointF> unplaced_;
};

// Samples of a B-spline at even steps for a view in which a length along it must not depend on
// what shows (a dashed spline): a cubic (or any degree) over a span strays from the chords of n
// even steps by at most d(d-1)/8 times the largest second difference of its control points over
// n², taken in the painter's units; the weights' spread allows for a rational one.
int EvenSplineSamples(int degree, const std::vector<QPointF>& cps, const std::vector<double>& weights, const CurveView& view)
{
    const std::size_t n = cps.size();
    if (degree < 2 || n < static_cast<std::size_t>(degree) + 1)
        return 0;
    const QTransform linear(view.toDevice.m11(), view.toDevice.m12(), view.toDevice.m21(), view.toDevice.m22(), 0, 0);
    double bend = 0;
    for (std::size_t i = 1; i + 1 < n; ++i)
        bend = std::max(bend, Length(linear.map(cps[i - 1] - 2 * cps[i] + cps[i + 1])));
    const auto [low, high] = std::minmax_element(weights.begin(), weights.end());
    const double spread = *high / *low;
    const double perSpan = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * bend * spread / view.tolerance));
    const double spans = static_cast<double>(n) - degree;
    const double samples = perSpan * spans;
    if (!std::isfinite(samples))
        return kMaxCurveChords;
    return static_cast<int>(std::clamp(samples, std::max(2.0, spans), static_cast<double>(kMaxCurveChords)));
}

} // namespace

double Stretch(const QTransform& t)
{
    // The largest singular value of the linear part.
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

void ViewArcAngles(QPointF centre, double radius, double start, double sweep, double reach, const CurveView& view,
                   std::vector<QPointF>& points, std::vector<double>& angles)
{
    points.clear();
    angles.clear();
    Flattener flatten(view, points, kMaxCurveChords, &angles, reach);
    // Chords follow the band's outer edge.
    flatten.Add(Circle(centre, radius), start, sweep, Stretch(view.toDevice) * radius + reach, false);
    if (angles.size() < 2) {
        points = {Circle(centre, radius).At(start), Circle(centre, radius).At(start + sweep)};
        angles = {start, start + sweep};
    }
}

std::vector<QPointF> ViewCurvePoints(const RawEntity& e, const CurveView& view, std::size_t maxPoints)
{
    std::vector<QPointF> pts;
    Flattener flatten(view, pts, maxPoints);
    const double stretch = Stretch(view.toDevice);
    switch (e.curve) {
    case RawEntity::Curve::Polyline:
        return e.pts.Vector();
    case RawEntity::Curve::Bulges: {
        pts.push_back(e.pts[0]);
        const std::size_t n = e.pts.size();
        const auto segment = [&](QPointF p1, QPointF p2, double bulge) {
            QPointF c;
            double r = 0, start = 0, sweep = 0;
            if (BulgeArc(p1, p2, bulge, c, r, start, sweep)) {
                flatten.Add(Circle(c, r), start, sweep, stretch * r, true);
                pts.back() = p2;
            } else {
                pts.push_back(p2);
            }
        };
        for (std::size_t i = 0; i + 1 < n && pts.size() < maxPoints; ++i)
            segment(e.pts[i], e.pts[i + 1], e.values[i]);
        if (e.closed && n > 1 && pts.size() < maxPoints)
            segment(e.pts[n - 1], e.pts[0], e.values[n - 1]);
        return pts;
    }
    case RawEntity::Curve::Arc:
        flatten.Add(Circle(e.pts[0], e.values[0]), e.values[1], e.values[2], stretch * std::fabs(e.values[0]), false);
        return pts;
    case RawEntity::Curve::Ellipse: {
        const QPointF major = e.pts[1];
        const double ratio = e.values[0];
        const QPointF minor(-major.y() * ratio, major.x() * ratio);
        const double sweep = CounterClockwiseSweep(e.values[1], e.values[2]);
        const double radius = stretch * std::max(Length(major), Length(minor));
        flatten.Add({e.pts[0], major, minor}, std::fmod(e.values[1], 2 * kPi), sweep, radius, false);
        return pts;
    }
    case RawEntity::Curve::Spline: {
        const BSpline spline(e);
        if (!spline.Valid())
            return e.pts.Vector();
        if (view.even) {
            const std::vector<QPointF> cps = spline.ControlPoints().Vector();
            const int samples = EvenSplineSamples(spline.Degree(), cps, spline.Weights(), view);
            return SplinePoints(spline.Degree(), cps, spline.Weights(), spline.Knots(), samples);
        }
        SplineFlattener(spline, view, pts, maxPoints).Flatten();
        return pts;
    }
    }
    return {};
}

} // namespace cadimage

namespace cadimage {

QRectF SplineCurveBox(const RawEntity& e)
{
    const BSpline spline(e);
    const QRectF hull = PointsBox(e.pts);
    if (!spline.Valid())
        return hull;
    // The control points hold the curve: only where they reach past the points the curve passes
    // through is it followed, to a ten-thousandth of its size: a tenth of a pixel of a view that
    // fits the drawing, which holds the curve.
    return SplineBox(spline, 1e-4, hull).Measure();
}

} // namespace cadimage
