// The operating point on a rated curve. The scan phase steps Q by 0.1 over the model's whole flow
// range; done point by point that is up to a few hundred thousand curve evaluations per model and
// duty. This version reaches the same grid points and tests the same ones that can meet the test,
// but skips stretches where a bound on the polynomial shows the test cannot hold.
#include "selection/Cal_kernel.h"

#include <algorithm>
#include <array>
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

// Outside these the grid is left to single steps: from 0.5 up, adding 0.1 never meets a rounding
// tie, and up to the upper limit the spacing of doubles stays far below the step.
constexpr double JumpLowest = 0.5;
constexpr double SkipHighest = 1e12;
// Far more than the rounding error of the evaluation (a few n * 2^-53 of the absolute sum).
constexpr double RelativeMargin = 1e-12;
constexpr double OverflowGuard = 1e300;
constexpr int SkipMaxCoefficients = 64;

// Grid points: the scan's flows are q0, q0 + 0.1, (q0 + 0.1) + 0.1, ... with each sum rounded.
// Inside one binade [2^e, 2^(e+1)) with q >= 0.5 every sum adds the same increment (0.1 rounded to
// the binade's spacing; no ties occur there), so q + j * step is exact and equals the j-th sum as
// long as no sum reaches the binade's end. Moves q to the first grid point above limit.
void JumpPast(double& q, double limit)
{
    while (q <= limit) {
        const double next = q + ScanStep;
        int e;
        std::frexp(q, &e);
        const double binadeEnd = std::ldexp(1.0, e);
        const double step = next - q;  // exact: next and q are within a factor of two
        const double room = std::floor((binadeEnd - q) / step) - 3;
        if (room < 2) {
            q = next;
            continue;
        }
        double j = std::floor((limit - q) / step) + 1;
        j = std::clamp(j, 1.0, room);
        while (j > 1 && q + (j - 1) * step > limit)
            j -= 1;
        while (j < room && q + j * step <= limit)
            j += 1;
        q = q + j * step;
    }
}

// The polynomial g(Q) = P(Q - x0) - k (Q / Qd)^2 around one flow in Taylor form, with what is
// needed to bound |g| over a stretch [qa, qa + h].
class DifferenceBound {
public:
    DifferenceBound(const double* c, int n, double x0, double dutyFlow, double k)
        : c_(c), n_(n), x0_(x0), k_(k), dutyFlow_(dutyFlow), terms_(static_cast<std::size_t>(std::max(n, 3)))
    {
        for (int i = 0; i < n; ++i)
            absC_[static_cast<std::size_t>(i)] = std::fabs(c[i]);
    }

    // The longest stretch from qa (capped at maxLength) over which |g| stays above 2 with room
    // for every rounding error of the scan's own evaluation; 0 when there is none worth taking.
    double SafeLength(double qa, double maxLength)
    {
        const double a = qa - x0_;
        // Taylor coefficients of P at a by repeated synthetic division.
        std::fill(taylor_.begin(), taylor_.begin() + static_cast<std::ptrdiff_t>(terms_), 0.0);
        std::copy(c_, c_ + n_, taylor_.begin());
        for (int j = 0; j < n_; ++j)
            for (int i = n_ - 2; i >= j; --i)
                taylor_[static_cast<std::size_t>(i)] += a * taylor_[static_cast<std::size_t>(i) + 1];
        const double r = qa / dutyFlow_;
        const double curvature = k_ / (dutyFlow_ * dutyFlow_);
        taylor_[0] -= k_ * r * r;
        taylor_[1] -= 2 * k_ * r / dutyFlow_;
        taylor_[2] -= curvature;

        const double g0 = std::fabs(taylor_[0]);
        const double slope = std::fabs(taylor_[1]);
        const double slack = g0 - 2 - RelativeMargin * Scale(a, qa, 0);
        if (!(slack > 0))
            return 0;
        double h = slope > 0 ? std::min(maxLength, 0.9 * slack / slope) : maxLength;
        for (int tries = 0; tries < 64 && h >= ScanStep; ++tries, h *= 0.5) {
            const double scale = Scale(a, qa, h);
            if (!(scale < OverflowGuard))
                continue;
            if (!(IntPower(std::fabs(a) + h + 1, n_) < OverflowGuard))
                continue;
            double tail = 0;
            for (std::size_t j = terms_ - 1; j >= 1; --j)
                tail = (tail + std::fabs(taylor_[j])) * h;
            if (g0 - tail - RelativeMargin * scale > 2)
                return h;
        }
        return 0;
    }

private:
    // Size of the terms the scan adds up anywhere in [qa, qa + h] (plus one), the yardstick of
    // its rounding errors.
    double Scale(double a, double qa, double h) const
    {
        const double reach = std::fabs(a) + h + 1;
        double sum = 0;
        for (int i = n_ - 1; i >= 0; --i)
            sum = sum * reach + absC_[static_cast<std::size_t>(i)];
        const double r = (std::fabs(qa) + h) / std::fabs(dutyFlow_);
        return sum + k_ * r * r + 1;
    }

    const double* c_;
    int n_;
    double x0_;
    double k_;
    double dutyFlow_;
    // Room for the longest curve the skip takes, so no search allocates.
    std::size_t terms_;
    std::array<double, SkipMaxCoefficients> taylor_{};
    std::array<double, SkipMaxCoefficients> absC_{};
};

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
    const bool canSkip = n >= 1 && n <= SkipMaxCoefficients && std::isfinite(x0) && CoefficientsFinite(c, n);
    DifferenceBound bound(c, canSkip ? n : 0, x0, dutyFlow, k);
    double q = lowestFlow;
    for (;;) {
        if (canSkip && q >= JumpLowest && q <= highestFlow && q < SkipHighest) {
            const double h = bound.SafeLength(q, highestFlow - q + 1);
            if (h > 0) {
                // Rounding of qa + h must not reach past the proven stretch.
                JumpPast(q, std::min({q + 0.999 * h, highestFlow, SkipHighest}));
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
