#pragma once
// What the skipping searches along a 0.1 m3/h flow grid share: a bound on the gap between a fan
// curve and a system parabola, and the jump along the grid.
//
// The searches step q, q + 0.1, (q + 0.1) + 0.1, ... and test each point against the system
// parabola; only points close to it can ever meet their test. Where the bound proves the gap stays
// above the test's threshold over a stretch (with room for every rounding error of the search's own
// evaluation, and no evaluation there able to overflow), the search jumps to the first grid point
// past the stretch and evaluates every other point exactly as the point-by-point search does.
#include <array>

// The gap g(q) = k^2 P(q / k - x0) - p (q / Q)^2, with P the curve polynomial sum c[i] t^i, the
// fan laws' speed ratio k (1 for a curve taken as it stands) and the system parabola through the
// duty (Q, p).
class CurveGapBound {
public:
    static constexpr int MaxTerms = 64;

    // Unusable (every stretch 0) unless the coefficients, x0, k, Q, p and the threshold are
    // finite, 1 <= n <= MaxTerms, k > 0 and Q is not 0.
    CurveGapBound(const double* c, int n, double x0, double k, double dutyFlow, double pressure, double threshold);

    bool Usable() const { return usable_; }

    // The longest stretch [qa, qa + h], h at most maxLength, over which |g| > threshold is proven;
    // 0 when there is none of at least minLength.
    double SafeLength(double qa, double maxLength, double minLength) const;

private:
    // The size of the terms the search adds up anywhere in [qa, qa + h], plus one: the yardstick
    // of its rounding errors. Below the overflow guard no evaluation there can overflow.
    double Scale(double a, double qa, double h) const;

    std::array<double, MaxTerms> c_{};
    std::array<double, MaxTerms> absC_{};
    int n_ = 0;
    double x0_ = 0, k_ = 1, dutyFlow_ = 1, pressure_ = 0, threshold_ = 0;
    bool usable_ = false;
};

// The 0.1 m3/h grid: from TenthGridJumpLowest up adding 0.1 never meets a rounding tie, and below
// TenthGridSkipHighest the spacing of doubles stays far below the step. The searches take single
// steps outside.
inline constexpr double TenthGridStep = 0.1;
inline constexpr double TenthGridJumpLowest = 0.5;
inline constexpr double TenthGridSkipHighest = 1e12;

// Moves q (at least TenthGridJumpLowest) along the grid q <- q + 0.1, each sum rounded, to its
// first point above limit, in a few additions instead of one per point.
void JumpPastOnTenthGrid(double& q, double limit);
