#include "classic/selection/ParabolaScan.h"

#include "selection/Cal_kernel.h"

#include <algorithm>
#include <cmath>

namespace classic {

namespace {

// Far more than the rounding error of an evaluation (a few n x 2^-53 of the sum of the terms).
constexpr double RelativeMargin = 1e-12;
constexpr double OverflowGuard = 1e300;

} // namespace

ParabolaGap::ParabolaGap(const double* c, int n, double x0, double k, double dutyFlow)
    : c_(c), n_(n), x0_(x0), k_(k), dutyFlow_(dutyFlow),
      usable_(n >= 1 && n <= MaxCoefficients && std::isfinite(x0) && std::isfinite(k) && std::isfinite(dutyFlow) &&
              dutyFlow != 0 && CoefficientsFinite(c, n)),
      terms_(static_cast<std::size_t>(std::max(n, 3)))
{
    if (!usable_)
        return;
    for (int i = 0; i < n; ++i)
        absC_[static_cast<std::size_t>(i)] = std::fabs(c[i]);
}

double ParabolaGap::Scale(double a, double u, double h) const
{
    const double reach = std::fabs(a) + h + 1;
    double sum = 0;
    for (int i = n_ - 1; i >= 0; --i)
        sum = sum * reach + absC_[static_cast<std::size_t>(i)];
    const double r = (std::fabs(u) + h) / std::fabs(dutyFlow_);
    return sum + std::fabs(k_) * r * r + 1;
}

double ParabolaGap::SafeLength(double u, double maxLength, double threshold)
{
    if (!usable_ || !(maxLength > 0))
        return 0;
    const double a = u - x0_;
    // Taylor coefficients of P around u by repeated synthetic division, less the parabola's.
    std::fill(taylor_.begin(), taylor_.begin() + static_cast<std::ptrdiff_t>(terms_), 0.0);
    std::copy(c_, c_ + n_, taylor_.begin());
    for (int j = 0; j < n_; ++j)
        for (int i = n_ - 2; i >= j; --i)
            taylor_[static_cast<std::size_t>(i)] += a * taylor_[static_cast<std::size_t>(i) + 1];
    const double r = u / dutyFlow_;
    taylor_[0] -= k_ * r * r;
    taylor_[1] -= 2 * k_ * r / dutyFlow_;
    taylor_[2] -= k_ / (dutyFlow_ * dutyFlow_);

    const double g0 = std::fabs(taylor_[0]);
    const double slope = std::fabs(taylor_[1]);
    const double slack = g0 - threshold - RelativeMargin * Scale(a, u, 0);
    if (!(slack > 0))
        return 0;
    double h = slope > 0 ? std::min(maxLength, 0.9 * slack / slope) : maxLength;
    for (int tries = 0; tries < 64 && h > 0; ++tries, h *= 0.5) {
        const double scale = Scale(a, u, h);
        if (!(scale < OverflowGuard))
            continue;
        if (!(IntPower(std::fabs(a) + h + 1, n_) < OverflowGuard))
            continue;
        double tail = 0;
        for (std::size_t j = terms_ - 1; j >= 1; --j)
            tail = (tail + std::fabs(taylor_[j])) * h;
        if (g0 - tail - RelativeMargin * scale > threshold)
            return h;
    }
    return 0;
}

bool JumpPast(double& q, double step, double limit, double* lastPassed)
{
    double last = q;
    while (q <= limit) {
        const double next = q + step;
        if (!(next > q))
            return false;
        if (q < JumpLowest) {
            last = q;
            q = next;
            continue;
        }
        // Inside one binade [2^e, 2^(e+1)) every sum adds the same increment (the step rounded to
        // the binade's spacing), so q + j x increment is exact and equals the j-th sum as long as
        // no sum reaches the binade's end.
        int e;
        std::frexp(q, &e);
        const double binadeEnd = std::ldexp(1.0, e);
        const double increment = next - q;  // exact: next and q are within a factor of two
        const double room = std::floor((binadeEnd - q) / increment) - 3;
        if (room < 2) {
            last = q;
            q = next;
            continue;
        }
        double j = std::floor((limit - q) / increment) + 1;
        j = std::clamp(j, 1.0, room);
        while (j > 1 && q + (j - 1) * increment > limit)
            j -= 1;
        while (j < room && q + j * increment <= limit)
            j += 1;
        last = q + (j - 1) * increment;
        q = q + j * increment;
    }
    if (lastPassed)
        *lastPassed = last;
    return true;
}

} // namespace classic
