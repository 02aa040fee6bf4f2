#include "selection/CurveGapBound.h"

#include "selection/Cal_kernel.h"

#include <algorithm>
#include <cmath>

namespace {

// Far above every rounding error of a search's own evaluation (a few n * 2^-53 of the size of the
// terms) and of this bound's arithmetic.
constexpr double RelativeMargin = 1e-9;
constexpr double OverflowGuard = 1e300;
constexpr int HalvingLimit = 64;

// The least value of g0 + g1 s + g2 s^2 over 0 <= s <= h.
double QuadraticMinimum(double g0, double g1, double g2, double h)
{
    double least = std::min(g0, g0 + (g1 + g2 * h) * h);
    if (g2 > 0) {
        const double vertex = -g1 / (2 * g2);
        if (vertex > 0 && vertex < h)
            least = std::min(least, g0 - g1 * g1 / (4 * g2));
    }
    return least;
}

// The first s > 0 where slack + g1 s + g2 s^2 reaches 0, or infinity when it never does: where a
// stretch's proof is worth trying first.
double QuadraticReach(double slack, double g1, double g2)
{
    const double disc = g1 * g1 - 4 * g2 * slack;
    if (g2 > 0 && (g1 >= 0 || disc < 0))
        return HUGE_VAL;
    if (g2 == 0)
        return g1 < 0 ? slack / -g1 : HUGE_VAL;
    const double root = std::sqrt(std::max(disc, 0.0));
    // The root that is positive, in the form without cancellation.
    return g1 < 0 ? 2 * slack / (root - g1) : (g1 + root) / (-2 * g2);
}

} // namespace

CurveGapBound::CurveGapBound(const double* c, int n, double x0, double k, double dutyFlow, double pressure,
                             double threshold)
{
    usable_ = n >= 1 && n <= MaxTerms && CoefficientsFinite(c, n) && std::isfinite(x0) && std::isfinite(k) && k > 0 &&
              std::isfinite(dutyFlow) && dutyFlow != 0 && std::isfinite(pressure) && std::isfinite(threshold);
    if (!usable_)
        return;
    for (int i = 0; i < n; ++i) {
        c_[static_cast<std::size_t>(i)] = c[i];
        absC_[static_cast<std::size_t>(i)] = std::fabs(c[i]);
    }
    n_ = n;
    x0_ = x0;
    k_ = k;
    dutyFlow_ = dutyFlow;
    pressure_ = pressure;
    threshold_ = threshold;
}

double CurveGapBound::Scale(double a, double qa, double h) const
{
    const double reach = std::fabs(a) + h / k_ + 1;
    double sum = 0;
    for (int i = n_ - 1; i >= 0; --i)
        sum = sum * reach + absC_[static_cast<std::size_t>(i)];
    const double r = (std::fabs(qa) + h) / dutyFlow_;
    return k_ * k_ * sum + std::fabs(pressure_) * r * r + 1;
}

double CurveGapBound::SafeLength(double qa, double maxLength, double minLength) const
{
    if (!usable_ || !std::isfinite(qa) || !(maxLength >= minLength) || !(minLength > 0))
        return 0;
    // Taylor coefficients of P at a by repeated synthetic division, then of g in s = q - qa: the
    // curve's term j scales by k^(2 - j).
    const double a = qa / k_ - x0_;
    std::array<double, MaxTerms> g = c_;
    for (int j = 0; j < n_; ++j)
        for (int i = n_ - 2; i >= j; --i)
            g[static_cast<std::size_t>(i)] += a * g[static_cast<std::size_t>(i) + 1];
    const int terms = std::max(n_, 3);
    double scaleK = k_ * k_;
    for (int j = 0; j < terms; ++j) {
        g[static_cast<std::size_t>(j)] *= scaleK;
        scaleK /= k_;
    }
    const double q2 = dutyFlow_ * dutyFlow_;
    g[0] -= pressure_ * qa * qa / q2;
    g[1] -= 2 * pressure_ * qa / q2;
    g[2] -= pressure_ / q2;
    // A gap below the parabola is proven the same way on -g.
    if (g[0] < 0)
        for (int j = 0; j < terms; ++j)
            g[static_cast<std::size_t>(j)] = -g[static_cast<std::size_t>(j)];

    const double slack = g[0] - threshold_ - RelativeMargin * Scale(a, qa, 0);
    if (!(slack > 0))
        return 0;
    // The quadratic part is taken exactly, so a curve that runs close beside the parabola without
    // meeting it is passed in long stretches; each higher term by its least value.
    const auto proven = [&](double h) {
        const double scale = Scale(a, qa, h);
        if (!(scale < OverflowGuard) || !(IntPower(std::fabs(a) + h / k_ + 1, n_ - 1) < OverflowGuard))
            return false;
        // Over 0 <= s <= h a higher term G_j s^j is never below min(0, G_j h^j).
        double tail = 0, power = h * h * h;
        for (int j = 3; j < terms; ++j, power *= h)
            tail += std::min(0.0, g[static_cast<std::size_t>(j)] * power);
        return QuadraticMinimum(g[0], g[1], g[2], h) + tail - RelativeMargin * scale > threshold_;
    };
    // Nearly the whole reach of the quadratic part first, so a walk towards a crossing closes in
    // fast; then a tenth short of it; then halves.
    const double reach = QuadraticReach(slack, g[1], g[2]);
    double h = std::min(maxLength, 0.99 * reach);
    if (h >= minLength && proven(h))
        return h;
    h = h > 0.9 * reach ? 0.9 * reach : 0.5 * h;
    for (int tries = 0; tries < HalvingLimit && h >= minLength; ++tries, h *= 0.5)
        if (proven(h))
            return h;
    return 0;
}

// Inside one binade [2^e, 2^(e+1)) with q >= 0.5 every sum adds the same increment (0.1 rounded to
// the binade's spacing; no ties occur there), so q + j * step is exact and equals the j-th sum as
// long as no sum reaches the binade's end; the steps into the next binade are taken singly.
void JumpPastOnTenthGrid(double& q, double limit)
{
    while (q <= limit) {
        const double next = q + TenthGridStep;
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
