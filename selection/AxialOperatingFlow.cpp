// The operating flow of an axial performance row. The walk steps 1 m3/h across the duty window of
// every row, which on a large series at a large duty is tens of millions of curve evaluations.
// Only flows within 1 Pa of the system curve can ever become the answer, so this walk skips
// stretches where a bound on the polynomial proves the difference stays above that, and evaluates
// every other grid point exactly as the point-by-point walk does.
#include "selection/Axialfanselect.h"
#include "selection/Cal_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double GridStep = 1.0;
constexpr int MaxTerms = 8;
// Between these the grid q, q + 1, ... is exact inside each binade (its spacing is a power of two
// of at most 1/4096), so q + m can stand for m single steps; outside, the walk takes single steps.
constexpr double SkipLowest = 1.0;
constexpr double SkipHighest = 1099511627776.0;  // 2^40
// Far above every rounding error of the walk's own evaluation (a few n * 2^-52 of the size of the
// terms) and of this bound's arithmetic.
constexpr double RelativeMargin = 1e-9;
constexpr double OverflowGuard = 1e300;

// The difference g(q) = k^2 P(q / k - x0) - p (q / Q)^2 around a flow qa in Taylor form
// sum G_j (q - qa)^j, with what is needed to bound |g| over a stretch [qa, qa + h].
class AxialDifferenceBound {
public:
    AxialDifferenceBound(const double* c, int n, double x0, double dutyFlow, double dutyPressure, double k)
        : n_(n), x0_(x0), dutyFlow_(dutyFlow), pressure_(dutyPressure), k_(k)
    {
        for (int i = 0; i < n; ++i) {
            c_[static_cast<std::size_t>(i)] = c[i];
            absC_[static_cast<std::size_t>(i)] = std::fabs(c[i]);
        }
    }

    // The longest stretch from qa (at most maxLength) over which |g| stays above 1 with room for
    // every rounding error; 0 when there is none of at least one grid step.
    double SafeLength(double qa, double maxLength) const
    {
        const double a = qa / k_ - x0_;
        std::array<double, MaxTerms> t{};
        std::copy(c_.begin(), c_.begin() + n_, t.begin());
        for (int j = 0; j < n_; ++j)
            for (int i = n_ - 2; i >= j; --i)
                t[static_cast<std::size_t>(i)] += a * t[static_cast<std::size_t>(i) + 1];
        // Taylor coefficients in the flow: the curve term scales by k^(2 - j).
        std::array<double, MaxTerms> g{};
        double scaleK = k_ * k_;
        for (int j = 0; j < std::max(n_, 3); ++j) {
            g[static_cast<std::size_t>(j)] = j < n_ ? t[static_cast<std::size_t>(j)] * scaleK : 0.0;
            scaleK /= k_;
        }
        const double q2 = dutyFlow_ * dutyFlow_;
        g[0] -= pressure_ * qa * qa / q2;
        g[1] -= 2 * pressure_ * qa / q2;
        g[2] -= pressure_ / q2;
        const int terms = std::max(n_, 3);

        const double g0 = std::fabs(g[0]);
        const double slope = std::fabs(g[1]);
        const double slack = g0 - 1 - RelativeMargin * Scale(qa, 0);
        if (!(slack > 0))
            return 0;
        double h = slope > 0 ? std::min(maxLength, 0.9 * slack / slope) : maxLength;
        for (int tries = 0; tries < 64 && h >= GridStep; ++tries, h *= 0.5) {
            const double scale = Scale(qa, h);
            if (!(scale < OverflowGuard))
                continue;
            double tail = 0;
            for (int j = terms - 1; j >= 1; --j)
                tail = (tail + std::fabs(g[static_cast<std::size_t>(j)])) * h;
            if (g0 - tail - RelativeMargin * scale > 1)
                return h;
        }
        return 0;
    }

private:
    // The size of the terms the walk adds up anywhere in [qa, qa + h], plus one: the yardstick of
    // its rounding errors. Below the overflow guard no evaluation there can overflow.
    double Scale(double qa, double h) const
    {
        const double reach = (qa + h) / k_ + std::fabs(x0_) + 1;
        double sum = 0;
        for (int i = n_ - 1; i >= 0; --i)
            sum = sum * reach + absC_[static_cast<std::size_t>(i)];
        const double r = (qa + h) / dutyFlow_;
        return k_ * k_ * sum + std::fabs(pressure_) * r * r + 1;
    }

    std::array<double, MaxTerms> c_{};
    std::array<double, MaxTerms> absC_{};
    int n_;
    double x0_, dutyFlow_, pressure_, k_;
};

// Moves q along the grid q <- q + 1 to its first point above limit. Inside the binade
// [2^(e-1), 2^e) of q every q + m (m whole) below 2^e is exact, so m steps are one addition; the
// step that crosses into the next binade is taken singly, rounded as the walk rounds it.
void JumpPast(double& q, double limit)
{
    while (q <= limit) {
        int e;
        std::frexp(q, &e);
        const double binadeEnd = std::ldexp(1.0, e);
        const double room = std::ceil(binadeEnd - q) - 1;  // binadeEnd - q is exact
        if (room < 1) {
            q = q + GridStep;
            continue;
        }
        double m = std::clamp(std::floor(limit - q) + 1, 1.0, room);
        while (m > 1 && q + (m - 1) > limit)
            m -= 1;
        q = q + m;
    }
}

} // namespace

double FindAxialOperatingFlow(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                              double dutyPressure, double k)
{
    if (!(lower < upper))
        return -1;
    const bool canSkip = n >= 1 && n <= MaxTerms && CoefficientsFinite(c, n) && std::isfinite(x0) && std::isfinite(k) &&
                         k > 0 && std::isfinite(dutyFlow) && dutyFlow > 0 && std::isfinite(dutyPressure) &&
                         std::isfinite(upper);
    const AxialDifferenceBound bound(c, canSkip ? n : 0, x0, dutyFlow, dutyPressure, canSkip ? k : 1);
    const double k2 = k * k;
    double best = 1e8;
    double answer = -1;
    double q = lower;
    for (;;) {
        if (canSkip && q >= SkipLowest && q < SkipHighest) {
            const double h = bound.SafeLength(q, upper - q + GridStep);
            if (h >= GridStep) {
                // 0.999 h: the rounding of q + h must not reach past the proven stretch.
                JumpPast(q, std::min(q + 0.999 * h, SkipHighest));
                if (!(q < upper))
                    break;
                continue;
            }
        }
        double y;
        if (!EvalCurve(q / k, y, x0, c, n))
            return -1;
        const double pc = y * k2;
        const double r = q / dutyFlow;
        const double d = std::fabs(r * r * dutyPressure - pc);
        if (d <= best) {
            best = d;
            answer = q;
        }
        const double next = q + GridStep;
        if (next == q)
            break;  // the flow no longer grows: the window would never be left
        q = next;
        if (!(q < upper && best > 0.01))
            break;
    }
    return best < 1.0 ? answer : -1;
}
