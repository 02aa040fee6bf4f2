// The operating point on a rated curve. The scan phase steps Q by 0.1 over the model's whole flow
// range; done point by point that is up to a few hundred thousand curve evaluations per model and
// duty. This version reaches the same grid points and tests the same ones that can meet the test,
// but skips stretches where a bound on the polynomial shows the test cannot hold.
#include "selection/Cal_kernel.h"
#include "selection/CurveGapBound.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ScanStep = 0.1;
constexpr int FixedPointPassLimit = 300000;
constexpr double FixedPointFlowLimit = 300000;

enum class FixedPointOutcome { Settled, Scan, Failed };

// The fixed-point iteration Q <- Qd * sqrt(curve(Q) / K) from Q = 100.
//
// Near a steep part of a curve the iteration can fall into a cycle (two flows taking turns) that
// neither settles nor leaves, and would run to the pass limit and then scan. Each flow depends on
// the previous one alone, so once a flow comes back exactly the passes only repeat: that ends in
// the scan at once (cycle found by Brent's method: the flow is compared with one remembered at
// powers of two).
FixedPointOutcome FixedPoint(double dutyFlow, double k, const double* c, int n, double x0, double& result)
{
    double q = 100;
    double remembered = q;
    int stretch = 1, sinceRemembered = 0;
    for (int passes = 0;;) {
        const double previous = q;
        double y = CurveSum(q, x0, c, n);
        if (!std::isfinite(y)) {
            EvalCurve(q, y, x0, c, n);  // for its message
            return FixedPointOutcome::Failed;
        }
        const double ratio = y / k;
        if (!std::isfinite(ratio))
            return FixedPointOutcome::Failed;
        if (ratio < 0)
            return FixedPointOutcome::Scan;
        q = dutyFlow * std::sqrt(ratio);
        if (!std::isfinite(q))
            return FixedPointOutcome::Failed;
        if (std::fabs(q - previous) < 0.01) {
            result = previous;
            return FixedPointOutcome::Settled;
        }
        if (++passes >= FixedPointPassLimit || q >= FixedPointFlowLimit)
            return FixedPointOutcome::Scan;
        if (q == remembered)
            return FixedPointOutcome::Scan;
        if (++sinceRemembered == stretch) {
            remembered = q;
            stretch *= 2;
            sinceRemembered = 0;
        }
    }
}

enum class StepOutcome { Next, Found, Failed };

// One point of the scan, exactly as the point-by-point scan takes it: evaluate, leave past the
// highest flow, step, test the values of the point just left.
StepOutcome ScanPoint(double& q, double dutyFlow, double k, double highestFlow, const double* c, int n, double x0)
{
    double y;
    if (!EvalCurve(q, y, x0, c, n))
        return StepOutcome::Failed;
    const double system = GuardedPower(q / dutyFlow, 2) * k;
    if (!std::isfinite(system) || q > highestFlow)
        return StepOutcome::Failed;
    const double next = q + ScanStep;
    if (next == q)
        return StepOutcome::Failed;  // the flow no longer grows: the scan would never end
    q = next;
    return std::fabs(std::trunc(y - system)) <= 1 ? StepOutcome::Found : StepOutcome::Next;
}

} // namespace

double FindRatedFlowOnCurve(double dutyFlow, double dutyPressure, double density, double lowestFlow,
                            double highestFlow, const double* c, int n, double x0)
{
    // The system parabola through the duty, taken to the rated density.
    const double k = 1.2 / density * dutyPressure;
    if (!std::isfinite(k) || k == 0)
        return -1;
    double result;
    switch (FixedPoint(dutyFlow, k, c, n, x0, result)) {
    case FixedPointOutcome::Settled:
        return result;
    case FixedPointOutcome::Failed:
        return -1;
    case FixedPointOutcome::Scan:
        break;
    }

    if (dutyFlow == 0 || !std::isfinite(dutyFlow) || !std::isfinite(lowestFlow) || !std::isfinite(highestFlow))
        return -1;
    // The test holds where the difference, cut to a whole number, is at most 1: below 2 Pa.
    const CurveGapBound bound(c, n, x0, 1.0, dutyFlow, k, 2.0);
    double q = lowestFlow;
    for (;;) {
        if (bound.Usable() && q >= TenthGridJumpLowest && q <= highestFlow && q < TenthGridSkipHighest) {
            const double h = bound.SafeLength(q, highestFlow - q + 1, ScanStep);
            if (h > 0) {
                // Rounding of qa + h must not reach past the proven stretch.
                JumpPastOnTenthGrid(q, std::min({q + 0.999 * h, highestFlow, TenthGridSkipHighest}));
                continue;
            }
        }
        switch (ScanPoint(q, dutyFlow, k, highestFlow, c, n, x0)) {
        case StepOutcome::Next:
            break;
        case StepOutcome::Found:
            return q;
        case StepOutcome::Failed:
            return -1;
        }
    }
}
