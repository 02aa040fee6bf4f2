#pragma once
// What the engine's scans share. Each scan walks a grid of flows (q, q + step, (q + step) + step,
// ..., every sum rounded as the plain loop forms it) looking for a point where a catalogue curve
// P meets a system parabola K (Q / Qd)^2 within a small gap. Done point by point that is up to a
// few hundred thousand curve evaluations per model. The scans here reach the same grid points and
// test exactly those that could meet their test; they skip stretches over which a bound on the
// polynomial P(Q) - K (Q / Qd)^2 proves the gap stays too wide.
#include <array>
#include <cstddef>

namespace classic {

// The gap g(u) = P(u) - K (u / Qd)^2 of a curve of n coefficients in (u - x0), with what is needed
// to bound |g| over a stretch of u.
class ParabolaGap {
public:
    static constexpr int MaxCoefficients = 64;

    ParabolaGap(const double* c, int n, double x0, double k, double dutyFlow);

    // False when the bound cannot be used (coefficients or parameters not finite, too many terms):
    // the scan then tests every point.
    bool Usable() const { return usable_; }
    // The longest stretch from u (capped at maxLength) over which |g| stays above threshold with
    // room for every rounding error of the scan's own evaluation; 0 when there is none worth taking.
    double SafeLength(double u, double maxLength, double threshold);

private:
    double Scale(double a, double u, double h) const;

    const double* c_;
    int n_;
    double x0_, k_, dutyFlow_;
    bool usable_;
    std::size_t terms_;
    std::array<double, MaxCoefficients> taylor_{};
    std::array<double, MaxCoefficients> absC_{};
};

// Grid points below this are taken one by one (adding a step there can meet a rounding tie).
inline constexpr double JumpLowest = 0.5;
// Skipping stops beyond this flow (the spacing of doubles grows too coarse for the bound's margin).
inline constexpr double SkipHighest = 1e12;

// Moves q along the grid of its step to the first grid point above limit, in jumps that land on
// the very points the repeated additions reach. Returns the last grid point passed (q itself when
// it was already above limit). False when the grid stops growing (the plain loop would never end).
bool JumpPast(double& q, double step, double limit, double* lastPassed = nullptr);

} // namespace classic
