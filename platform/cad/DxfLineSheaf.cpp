#include "platform/cad/DxfLineSheaf.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace cadimage {

namespace {

// How far (pixels) a line may stray from the direction it is merged in, over its length.
constexpr double kStray = 0.125;
// Lines whose middles lie closer than this (pixels) across their direction merge: their pens,
// a pixel wide, overlap so that what lies between them is inked through.
constexpr double kJoin = 0.5;
// Lines that all lie within this (pixels) across their direction are one line.
constexpr double kThin = 0.125;
// How far (pixels) a pen shades beside a line and past its ends.
constexpr double kReach = 1;
// How many times over lines cover what they cover, on average, from which on they ink it through:
// lines covering it fewer times are painted as they are, each shading its pixels in part.
constexpr double kCrowd = 8;
// Rows across the direction in which a merged area's outline is traced (pixels).
constexpr double kRow = 0.25;
// The longest edge (pixels) an area's outline hands the painter. The raster engine walks each
// edge over all its rows once for every band of rows it renders, so a long area of a few long
// edges costs it the square of its length; the same outline in shorter steps costs its length.
constexpr double kLongestEdge = 32;

// Adds the polygon to the path as a closed outline, its long edges in steps along themselves.
void AddOutline(QPainterPath& path, const QPolygonF& polygon, double pixel)
{
    QPolygonF stepped;
    stepped.reserve(polygon.size());
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF from = polygon[i], to = polygon[(i + 1) % polygon.size()];
        stepped << from;
        const double steps = std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / (kLongestEdge * pixel));
        for (double k = 1; k < steps; ++k)
            stepped << from + (to - from) * (k / steps);
    }
    path.addPolygon(stepped);
    path.closeSubpath();
}

} // namespace

// A line in the terms of the direction it is merged in: from `from` to `to` along it, at
// `across` (its middle) give or take `spread`.
struct LineSheaf::Along {
    std::size_t line;
    double from, to, across, spread;
};

std::vector<LineSheaf::Shape> LineSheaf::Merge(double pixel)
{
    std::vector<Shape> out;
    // Each line's direction, turned to point right (or down): lines of one direction side by side.
    struct Directed {
        double angle;
        double length;
        std::size_t line;
    };
    std::vector<Directed> directed;
    directed.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        QPointF d = lines_[i].p2() - lines_[i].p1();
        if (d.x() < 0 || (d.x() == 0 && d.y() < 0))
            d = -d;
        const double length = std::hypot(d.x(), d.y());
        if (!(length > 0) || !std::isfinite(length)) {
            Shape s;
            s.line = lines_[i];
            s.box = QRectF(s.line.p1(), s.line.p2()).normalized().adjusted(-pixel, -pixel, pixel, pixel);
            s.points = 2;
            s.pixels = 1;
            out.push_back(s);
            continue;
        }
        directed.push_back({std::atan2(d.y(), d.x()), length, i});
    }
    std::sort(directed.begin(), directed.end(), [](const Directed& a, const Directed& b) { return a.angle < b.angle; });
    std::vector<Along> group;
    for (std::size_t first = 0; first < directed.size();) {
        // Lines that keep within kStray of the first one's direction over their length.
        const double angle = directed[first].angle;
        const QPointF direction(std::cos(angle), std::sin(angle)), normal(-direction.y(), direction.x());
        group.clear();
        std::size_t next = first;
        for (; next < directed.size(); ++next) {
            if ((directed[next].angle - angle) * directed[next].length > kStray * pixel)
                break;
            const QLineF& l = lines_[directed[next].line];
            const double u1 = QPointF::dotProduct(l.p1(), direction), u2 = QPointF::dotProduct(l.p2(), direction);
            const double v1 = QPointF::dotProduct(l.p1(), normal), v2 = QPointF::dotProduct(l.p2(), normal);
            group.push_back({directed[next].line, std::min(u1, u2), std::max(u1, u2), (v1 + v2) / 2, std::fabs(v1 - v2) / 2});
        }
        MergeDirection(group, direction, pixel, out);
        first = next;
    }
    Clear();
    return out;
}

// Lines of one direction, in bands of lines each close enough to the next to merge.
void LineSheaf::MergeDirection(std::vector<Along>& group, QPointF direction, double pixel, std::vector<Shape>& out) const
{
    std::sort(group.begin(), group.end(), [](const Along& a, const Along& b) { return a.across < b.across; });
    std::vector<Along> band;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (!band.empty() && group[i].across - band.back().across > kJoin * pixel) {
            MergeBand(band, direction, pixel, out);
            band.clear();
        }
        band.push_back(group[i]);
    }
    if (!band.empty())
        MergeBand(band, direction, pixel, out);
}

void LineSheaf::MergeBand(const std::vector<Along>& band, QPointF direction, double pixel, std::vector<Shape>& out) const
{
    const QPointF normal(-direction.y(), direction.x());
    const auto at = [&](double u, double v) { return direction * u + normal * v; };
    const auto lineShape = [&](const QLineF& line) {
        Shape s;
        s.line = line;
        s.box = QRectF(line.p1(), line.p2()).normalized().adjusted(-pixel, -pixel, pixel, pixel);
        s.points = 2;
        s.pixels = (line.length() + pixel) / pixel;
        out.push_back(s);
    };
    double low = band.front().across, high = low, spread = 0, start = band.front().from, end = band.front().to, length = 0;
    for (const Along& a : band) {
        low = std::min(low, a.across - a.spread);
        high = std::max(high, a.across + a.spread);
        spread = std::max(spread, a.spread);
        start = std::min(start, a.from);
        end = std::max(end, a.to);
        length += (a.to - a.from) * times_[a.line];
    }
    const double reach = kReach * pixel;
    const bool thin = high - low <= kThin * pixel;
    // Side by side, yet covering the box they lie in fewer times over than inks it through (their
    // pens a pixel wide): each as it is.
    if (!thin && length * pixel < kCrowd * (end - start + 2 * reach) * (high - low + 2 * reach)) {
        for (const Along& a : band)
            lineShape(lines_[a.line]);
        return;
    }
    if (thin) {
        // Along one another: a stretch that few lines cover is those lines; where many lie over
        // one another, their shading is inked through, a pixel either side of them.
        std::vector<Along> runs = band;
        std::sort(runs.begin(), runs.end(), [](const Along& a, const Along& b) { return a.from < b.from; });
        for (std::size_t i = 0; i < runs.size();) {
            double to = runs[i].to;
            double covered = (runs[i].to - runs[i].from) * times_[runs[i].line];
            std::size_t j = i + 1;
            for (; j < runs.size() && runs[j].from <= to; ++j) {
                to = std::max(to, runs[j].to);
                covered += (runs[j].to - runs[j].from) * times_[runs[j].line];
            }
            if (covered < kCrowd * (to - runs[i].from + 2 * reach)) {
                for (std::size_t k = i; k < j; ++k)
                    lineShape(lines_[runs[k].line]);
            } else {
                const double from = runs[i].from - reach, until = to + reach;
                const QPolygonF outline({at(from, low - reach), at(until, low - reach), at(until, high + reach),
                                         at(from, high + reach)});
                Shape s;
                s.area = true;
                AddOutline(s.path, outline, pixel);
                s.box = outline.boundingRect();
                s.points = static_cast<double>(s.path.elementCount());
                s.pixels = (until - from) * (high - low + 2 * reach) / (pixel * pixel);
                out.push_back(std::move(s));
            }
            i = j;
        }
        return;
    }
    // Side by side: the area their pens cover, traced in rows across the direction. An
    // antialiased line shades the pixels within a pixel of it, its ends included: where lines
    // crowd, those are inked through. Each line inks the rows whose middles lie that near.
    const double row = kRow * pixel, half = reach;
    struct Stretch {
        long long row;
        double from, to;
    };
    // Lines on the same rows (many lie along one another) have their stretches joined once for all
    // those rows: what each row joins of them comes to the same.
    std::vector<Stretch> stretches, joined;
    const auto rowsOf = [&](const Along& a) {
        return std::pair(static_cast<long long>(std::ceil((a.across - a.spread - half) / row - 0.5)),
                         static_cast<long long>(std::floor((a.across + a.spread + half) / row - 0.5)));
    };
    for (std::size_t i = 0; i < band.size();) {
        const auto [firstRow, lastRow] = rowsOf(band[i]);
        joined.clear();
        for (; i < band.size() && rowsOf(band[i]) == std::pair(firstRow, lastRow); ++i)
            joined.push_back({0, band[i].from - half, band[i].to + half});
        std::sort(joined.begin(), joined.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
        std::size_t kept = 0;
        for (std::size_t k = 1; k < joined.size(); ++k) {
            if (joined[k].from <= joined[kept].to)
                joined[kept].to = std::max(joined[kept].to, joined[k].to);
            else
                joined[++kept] = joined[k];
        }
        joined.resize(kept + 1);
        for (long long r = firstRow; r <= lastRow; ++r)
            for (const Stretch& j : joined)
                stretches.push_back({r, j.from, j.to});
    }
    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) {
        return a.row != b.row ? a.row < b.row : a.from < b.from;
    });
    // The stretches of each row joined where they meet; rows one above another whose stretches
    // continue each other one to one make one outline.
    struct Run {
        double from, to;
    };
    struct Outline {
        long long firstRow;
        std::vector<Run> rows;
    };
    std::vector<Outline> done, open, next;
    std::vector<Run> runs;
    std::vector<int> meets, met;
    std::vector<std::size_t> taker;
    std::vector<bool> goesOn;
    Shape s;
    s.area = true;
    s.path.setFillRule(Qt::WindingFill);
    const auto close = [&](Outline& o) {
        QPolygonF polygon;
        const long long rows = static_cast<long long>(o.rows.size());
        for (long long k = 0; k < rows; ++k) {
            const double u = o.rows[static_cast<std::size_t>(k)].from;
            if (k == 0 || u != o.rows[static_cast<std::size_t>(k - 1)].from)
                polygon << at(u, static_cast<double>(o.firstRow + k) * row);
            if (k + 1 == rows || u != o.rows[static_cast<std::size_t>(k + 1)].from)
                polygon << at(u, static_cast<double>(o.firstRow + k + 1) * row);
        }
        for (long long k = rows; k-- > 0;) {
            const double u = o.rows[static_cast<std::size_t>(k)].to;
            if (k + 1 == rows || u != o.rows[static_cast<std::size_t>(k + 1)].to)
                polygon << at(u, static_cast<double>(o.firstRow + k + 1) * row);
            if (k == 0 || u != o.rows[static_cast<std::size_t>(k - 1)].to)
                polygon << at(u, static_cast<double>(o.firstRow + k) * row);
        }
        for (const Run& r : o.rows)
            s.pixels += (r.to - r.from) * row / (pixel * pixel);
        const int before = s.path.elementCount();
        AddOutline(s.path, polygon, pixel);
        s.points += static_cast<double>(s.path.elementCount() - before);
        s.box = s.box.isNull() ? polygon.boundingRect() : s.box | polygon.boundingRect();
    };
    long long lastRow = 0;
    for (std::size_t i = 0; i < stretches.size();) {
        const long long r = stretches[i].row;
        runs.clear();
        for (; i < stretches.size() && stretches[i].row == r; ++i) {
            if (!runs.empty() && stretches[i].from <= runs.back().to)
                runs.back().to = std::max(runs.back().to, stretches[i].to);
            else
                runs.push_back({stretches[i].from, stretches[i].to});
        }
        // An open outline goes on into this row when its last run meets exactly one run here and
        // that run meets no other open outline. Both lists are in order and their runs apart: one
        // pass over them finds what meets what.
        next.clear();
        meets.assign(runs.size(), 0);
        taker.assign(runs.size(), 0);
        met.assign(open.size(), 0);
        if (r == lastRow + 1) {
            for (std::size_t o = 0, k = 0; o < open.size() && k < runs.size();) {
                const Run& last = open[o].rows.back();
                if (runs[k].from <= last.to && last.from <= runs[k].to) {
                    ++meets[k];
                    taker[k] = o;
                    ++met[o];
                }
                if (last.to < runs[k].to)
                    ++o;
                else
                    ++k;
            }
        }
        goesOn.assign(open.size(), false);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (meets[k] == 1 && met[taker[k]] == 1) {
                Outline& o = open[taker[k]];
                goesOn[taker[k]] = true;
                o.rows.push_back(runs[k]);
                next.push_back(std::move(o));
                continue;
            }
            next.push_back({r, {runs[k]}});
        }
        for (std::size_t o = 0; o < open.size(); ++o)
            if (!goesOn[o])
                close(open[o]);
        std::swap(open, next);
        lastRow = r;
    }
    for (Outline& o : open)
        close(o);
    out.push_back(std::move(s));
}

} // namespace cadimage
