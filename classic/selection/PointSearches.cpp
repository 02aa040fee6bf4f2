// The scans of the pipe and axial selections and their duty window, each in the skipping form the
// engine uses and the point-by-point form it is checked against.
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/ParabolaScan.h"
#include "classic/selection/Selections.h"

#include <algorithm>
#include <cmath>

namespace classic {

namespace {

constexpr double PipeStep = 0.1;
constexpr double AxialStep = 1.0;
// A fast search only skips where it can prove the gap; the point-by-point bound of the window
// search is far beyond any flow a fan moves.
constexpr double WindowStepLimit = 1e9;

// |p - p (x / Q)^2|, as the window loops compute it.
double WindowGap(double flow, double pressure, double x)
{
    const double r = x / flow;
    return std::fabs(pressure - pressure * (r * r));
}

// The first whole step s >= 1 for which the predicate holds, given that it holds from some step on
// and an estimate of that step; the exact predicate decides around the estimate.
template <typename Holds>
double FirstStep(double estimate, double lastStep, Holds holds)
{
    double s = std::clamp(std::floor(estimate), 1.0, lastStep);
    if (!holds(s)) {
        // Up: double the stride until it holds, then halve back to the first.
        double stride = 1;
        while (s + stride < lastStep && !holds(s + stride))
            s += stride, stride *= 2;
        double hi = std::min(s + stride, lastStep);
        double lo = s;  // does not hold
        while (hi - lo > 1) {
            const double mid = std::floor((lo + hi) / 2);
            (holds(mid) ? hi : lo) = mid;
        }
        return hi;
    }
    // Down: the earlier steps while they hold.
    double stride = 1;
    while (s - stride >= 1 && holds(s - stride))
        s -= stride, stride *= 2;
    double lo = std::max(s - stride, 0.0);  // does not hold (or before the first step)
    double hi = s;
    while (hi - lo > 1) {
        const double mid = std::floor((lo + hi) / 2);
        (holds(mid) ? hi : lo) = mid;
    }
    return hi;
}

// |c (Q / Qd)^2 - curve(Q)|; false when the curve sum is not a number (the variant fails).
bool PipeGap(const double* c, double x0, int n, double q, double dutyFlow, double target, double& gap)
{
    const double curve = CurveSum(q, x0, c, n);
    const double r = q / dutyFlow;
    gap = std::fabs(target * (r * r) - curve);
    return std::isfinite(gap);
}

bool AxialGap(const double* c, double x0, int n, double q, double dutyFlow, double dutyPressure, double d,
              double& gap)
{
    const double curve = d * d * CurveSum(q / d, x0, c, n);
    const double r = q / dutyFlow;
    gap = std::fabs(curve - dutyPressure * (r * r));
    return std::isfinite(gap);
}

// Skips from q along a grid while the gap provably stays above the threshold; the gap is taken in
// the curve's own flow u = q / scale with its threshold divided by scale^2. Returns false when the
// grid cannot advance.
bool SkipFar(ParabolaGap& gap, double& q, double step, double scale, double limit, double threshold,
             bool& skipped, double* lastPassed = nullptr)
{
    skipped = false;
    if (!gap.Usable() || q < JumpLowest || q >= SkipHighest || !(q < limit))
        return true;
    const double h = gap.SafeLength(q / scale, (limit - q) / scale + 1, threshold / (scale * scale)) * scale;
    if (!(h > 0))
        return true;
    skipped = true;
    return JumpPast(q, step, std::min({q + 0.999 * h, limit, SkipHighest}), lastPassed);
}

double PipePointSearch(const double* c, double x0, int n, double start, double end, double dutyFlow, double target,
                       bool literal)
{
    ParabolaGap gap(c, literal ? 0 : n, x0, target, dutyFlow);
    for (double q = start; q < end;) {
        bool skipped;
        if (!SkipFar(gap, q, PipeStep, 1, end, 1, skipped))
            return -1;
        if (skipped)
            continue;
        double diff;
        if (!PipeGap(c, x0, n, q, dutyFlow, target, diff))
            return -1;
        // The smallest difference so far is 1 Pa or less only once a point is: that point decides.
        if (diff <= 1)
            return diff < 1 ? q : -1;
        const double next = q + PipeStep;
        if (!(next > q))
            return -1;
        q = next;
    }
    return -1;
}

double PipeOperatingSearch(const double* c, double x0, int n, double minFlow, double maxFlow, double dutyFlow,
                           double target, bool literal)
{
    ParabolaGap gap(c, literal ? 0 : n, x0, target, dutyFlow);
    double q = minFlow + 1;
    for (;;) {
        bool skipped;
        double lastPassed = q;
        if (!SkipFar(gap, q, PipeStep, 1, maxFlow, 1, skipped, &lastPassed))
            return -1;
        // The plain loop tests a point only while the one before it was below the highest flow.
        if (skipped) {
            if (!(lastPassed < maxFlow))
                return -1;
            continue;
        }
        double diff;
        if (!PipeGap(c, x0, n, q, dutyFlow, target, diff))
            return -1;
        if (diff < 1)
            return q;
        if (!(q < maxFlow))
            return -1;
        const double next = q + PipeStep;
        if (!(next > q))
            return -1;
        q = next;
    }
}

double AxialPointSearch(const double* c, double x0, int n, double start, double end, double dutyFlow,
                        double dutyPressure, double d, bool literal)
{
    if (!(start < end))
        return -1;
    // Only a point closer than 1 Pa can be the answer, and every point that close is tested, so
    // skipping farther points changes nothing: of equal differences the later point wins.
    // In the curve's own flow u = q / d the gap is d^2 (P(u) - pd (u / Qd)^2).
    ParabolaGap gap(c, literal ? 0 : n, x0, dutyPressure, dutyFlow);
    double best = 1e300, bestFlow = -1;
    for (double q = start; q < end;) {
        bool skipped;
        if (!SkipFar(gap, q, AxialStep, d, end, 1, skipped))
            break;
        if (skipped)
            continue;
        double diff;
        if (!AxialGap(c, x0, n, q, dutyFlow, dutyPressure, d, diff))
            return -1;
        if (diff <= best) {
            best = diff;
            bestFlow = q;
        }
        if (best <= 0.01)
            break;
        const double next = q + AxialStep;
        if (!(next > q))
            break;
        q = next;
    }
    return best < 1 ? bestFlow : -1;
}

} // namespace

FlowWindow DutyFlowWindowLiteral(double flow, double pressure, double lowerTolerance, double upperTolerance)
{
    FlowWindow w;
    w.low = flow;
    if (lowerTolerance > 0)
        for (double s = 1; w.low > 2; s += 1) {
            w.low = flow - s;
            if (WindowGap(flow, pressure, w.low) > lowerTolerance)
                break;
        }
    for (double s = 1;; s += 1) {
        w.high = flow + s;
        if (WindowGap(flow, pressure, w.high) > upperTolerance || s >= WindowStepLimit)
            break;
    }
    return w;
}

FlowWindow DutyFlowWindow(double flow, double pressure, double lowerTolerance, double upperTolerance)
{
    if (LiteralSearches())
        return DutyFlowWindowLiteral(flow, pressure, lowerTolerance, upperTolerance);
    FlowWindow w;
    w.low = flow;
    if (lowerTolerance > 0 && flow > 2) {
        // Steps run while the flow before is above 2: the last is the first step to reach 2 or less.
        const double lastStep = std::max(1.0, std::ceil(flow - 2));
        const auto holds = [&](double s) { return flow - s <= 2 || WindowGap(flow, pressure, flow - s) > lowerTolerance; };
        const double ratio = 1 - lowerTolerance / pressure;
        const double estimate = ratio > 0 ? flow * (1 - std::sqrt(ratio)) : lastStep;
        w.low = flow - FirstStep(estimate, lastStep, holds);
    }
    const auto holds = [&](double s) {
        return s >= WindowStepLimit || WindowGap(flow, pressure, flow + s) > upperTolerance;
    };
    const double ratio = 1 + std::max(upperTolerance, 0.0) / pressure;
    w.high = flow + FirstStep(std::min(flow * (std::sqrt(ratio) - 1), WindowStepLimit), WindowStepLimit, holds);
    return w;
}

double FindPipePoint(const double* c, double x0, int n, double start, double end, double dutyFlow,
                     double targetPressure)
{
    return PipePointSearch(c, x0, n, start, end, dutyFlow, targetPressure, LiteralSearches());
}

double FindPipePointLiteral(const double* c, double x0, int n, double start, double end, double dutyFlow,
                            double targetPressure)
{
    return PipePointSearch(c, x0, n, start, end, dutyFlow, targetPressure, true);
}

double FindPipeOperatingFlow(const double* c, double x0, int n, double minFlow, double maxFlow, double dutyFlow,
                             double targetPressure)
{
    return PipeOperatingSearch(c, x0, n, minFlow, maxFlow, dutyFlow, targetPressure, LiteralSearches());
}

double FindPipeOperatingFlowLiteral(const double* c, double x0, int n, double minFlow, double maxFlow,
                                    double dutyFlow, double targetPressure)
{
    return PipeOperatingSearch(c, x0, n, minFlow, maxFlow, dutyFlow, targetPressure, true);
}

double FindAxialPoint(const double* c, double x0, int n, double start, double end, double dutyFlow,
                      double dutyPressure, double factor)
{
    return AxialPointSearch(c, x0, n, start, end, dutyFlow, dutyPressure, factor, LiteralSearches());
}

double FindAxialPointLiteral(const double* c, double x0, int n, double start, double end, double dutyFlow,
                             double dutyPressure, double factor)
{
    return AxialPointSearch(c, x0, n, start, end, dutyFlow, dutyPressure, factor, true);
}

} // namespace classic
