#include "platform/cad/DxfLineChains.h"

#include <cmath>
#include <limits>
#include <vector>

namespace cadimage {

namespace {

// Continued-fraction terms looked at, at most: far more than the steps of any array need.
constexpr int kMostTerms = 64;

struct Step {
    long long columns, rows;
};

} // namespace

std::optional<LineChains> LineChains::Find(QPointF from, QPointF to, QPointF u, QPointF v, long long columns, long long rows,
                                           double stray)
{
    const QPointF line = to - from;
    const double length = std::hypot(line.x(), line.y());
    if (!(length > 0) || !std::isfinite(length) || columns < 1 || rows < 1 || !(stray >= 0))
        return std::nullopt;
    const QPointF d = line / length;
    const auto across = [&](QPointF w) { return w.x() * d.y() - w.y() * d.x(); };
    const auto along = [&](QPointF w) { return QPointF::dotProduct(w, d); };
    // Steps whose cells' lines may lie along one another: one column, one row, and the steps of
    // whole columns and rows whose ratio comes ever closer to the one that runs along the line
    // (the convergents of its continued fraction).
    std::vector<Step> steps{{1, 0}, {0, 1}};
    const double acrossU = across(u), acrossV = across(v);
    if (acrossU != 0 && std::isfinite(acrossV / acrossU)) {
        // a * acrossU + b * acrossV = 0 where a / b = -acrossV / acrossU.
        double x = acrossV / acrossU;
        long long h = 1, hBefore = 0, k = 0, kBefore = 1;
        for (int term = 0; term < kMostTerms; ++term) {
            // A term as large as the array's sides makes the next step leave the array.
            const double whole = std::floor(x);
            if (!(std::fabs(whole) < static_cast<double>(columns + rows)))
                break;
            const auto a = static_cast<long long>(whole);
            const long long hNext = a * h + hBefore, kNext = a * k + kBefore;
            hBefore = h, h = hNext, kBefore = k, k = kNext;
            if (k >= rows || std::llabs(h) >= columns)
                break;
            steps.push_back({-h, k});
            const double rest = x - whole;
            if (!(rest > 1e-12))
                break;
            x = 1 / rest;
        }
    }
    std::optional<LineChains> best;
    for (Step s : steps) {
        if (s.rows < 0 || (s.rows == 0 && s.columns < 0))
            s = {-s.columns, -s.rows};
        if (s.columns == 0 && s.rows == 0)
            continue;
        // The most steps a chain takes within the array: none, and no chain is worth it.
        long long most = std::numeric_limits<long long>::max();
        if (s.rows > 0)
            most = std::min(most, (rows - 1) / s.rows);
        if (s.columns != 0)
            most = std::min(most, (columns - 1) / std::llabs(s.columns));
        if (most < 1)
            continue;
        const QPointF w = u * static_cast<double>(s.columns) + v * static_cast<double>(s.rows);
        // Its lines keep within `stray` of one another, and each reaches the next.
        if (!(std::fabs(across(w)) * static_cast<double>(most) <= stray) || !(std::fabs(along(w)) <= length))
            continue;
        const LineChains chains(s.columns, s.rows, columns, rows, along(w) < 0);
        if (chains.Count() < columns * rows && (!best || chains.Count() < best->Count()))
            best = chains;
    }
    return best;
}

long long LineChains::Count() const
{
    const long long firstRows = std::min(stepRows_, arrayRows_);
    return firstRows * arrayColumns_ + (arrayRows_ - firstRows) * std::min(std::llabs(stepColumns_), arrayColumns_);
}

long long LineChains::StepsFrom(long long column, long long row) const
{
    long long steps = std::numeric_limits<long long>::max();
    if (stepRows_ > 0)
        steps = std::min(steps, (arrayRows_ - 1 - row) / stepRows_);
    if (stepColumns_ > 0)
        steps = std::min(steps, (arrayColumns_ - 1 - column) / stepColumns_);
    else if (stepColumns_ < 0)
        steps = std::min(steps, column / -stepColumns_);
    return steps;
}

} // namespace cadimage
