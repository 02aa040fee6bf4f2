#pragma once
// The operating-point search taken point by point, as the original scanned: the yardstick of the
// shipped search (same results on the same inputs) and the baseline of its benchmark.
#include "selection/Cal_kernel.h"

#include <cmath>

inline double FindRatedFlowOnCurvePointByPoint(double dutyFlow, double dutyPressure, double density,
                                              double lowestFlow, double highestFlow, const double* c, int n,
                                              double x0)
{
    const double k = 1.2 / density * dutyPressure;
    if (!std::isfinite(k) || k == 0)
        return -1;
    double q = 100;
    for (int passes = 0;;) {
        const double previous = q;
        double y;
        if (!EvalCurve(q, y, x0, c, n))
            return -1;
        const double ratio = y / k;
        if (!std::isfinite(ratio))
            return -1;
        if (ratio < 0)
            break;
        q = dutyFlow * std::sqrt(ratio);
        if (!std::isfinite(q))
            return -1;
        if (std::fabs(q - previous) < 0.01)
            return previous;
        if (++passes >= 300000 || q >= 300000)
            break;
    }

    if (dutyFlow == 0 || !std::isfinite(dutyFlow) || !std::isfinite(lowestFlow) || !std::isfinite(highestFlow))
        return -1;
    q = lowestFlow;
    for (;;) {
        double y;
        if (!EvalCurve(q, y, x0, c, n))
            return -1;
        const double system = GuardedPower(q / dutyFlow, 2) * k;
        if (!std::isfinite(system))
            return -1;
        if (q > highestFlow)
            return -1;
        const double next = q + 0.1;
        if (next == q)
            return -1;
        q = next;
        if (std::fabs(std::trunc(y - system)) <= 1)
            return q;
    }
}

// The curve sum term by term, each partial sum tested as it is formed, with each power taken by
// IntPower: the yardstick of EvalCurve. False when a partial sum is not finite; y is then the
// last finite one.
inline bool EvalCurveTermByTerm(double x, double& y, double x0, const double* c, int n)
{
    double sum = 0.0;
    y = 0.0;
    for (int i = 0; i < n; ++i) {
        sum += c[i] * IntPower(x - x0, i);
        if (!std::isfinite(sum))
            return false;
        y = sum;
    }
    return true;
}

// Lowers the curve and places a duty so that the gap P(Q) - K (Q/Qd)^2 reaches gap at the flow
// qt with a slope of 0 there: the system parabola touches the curve from above (gap < 0) or cuts
// it twice close together (gap > 0). Qd is qt and the pressure K = P'(qt) qt / 2 at 1.2 kg/m3, so
// qt must be a flow where the curve rises. A gap below -2 is a curve that passes that close below
// the parabola without meeting the scan's test: the scan then walks the whole range. False when
// the curve does not rise at qt.
inline bool TouchingDuty(double* c, int n, double x0, double qt, double gap, double& dutyFlow, double& dutyPressure)
{
    double slope = 0;
    for (int i = n - 1; i >= 1; --i)
        slope = slope * (qt - x0) + i * c[i];
    if (!(slope > 0))
        return false;
    dutyFlow = qt;
    dutyPressure = slope * qt / 2;
    c[0] += gap - (CurveSum(qt, x0, c, n) - dutyPressure);
    return true;
}
