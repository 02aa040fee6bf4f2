#pragma once
// The two searches of the fixed-curve engines taken point by point, as the original walked them:
// the yardstick of the shipped searches (same results, same faults on the same inputs) and the
// baseline of their benchmark.
#include "selection/FanKindCommon.h"

#include <cmath>

inline double ClosestOnTenthGridPointByPoint(const FanCurve& curve, double lower, double upper, double dutyFlow,
                                             double pressure, bool quiet)
{
    double best = 1e8;
    double answer = -1;
    double q = lower;
    do {
        double pc;
        if (quiet)
            pc = curve.At(q);
        else if (!curve.Eval(q, pc))
            return -1;
        const double r = q / dutyFlow;
        const double d = std::fabs(r * r * pressure - pc);
        if (d < best) {
            best = d;
            answer = q;
        }
        const double next = q + 0.1;
        if (next == q)
            break;
        q = next;
    } while (q < upper && best > 1.0);
    return best < 1.0 ? answer : -1;
}

inline double RefindOperatingFlowPointByPoint(const FanCurve& pressureCurve, double minFlow, double maxFlow,
                                              double windowFlow, double dutyFlow, double systemPressure, bool quiet)
{
    if (minFlow == windowFlow)
        return windowFlow;
    for (double q = minFlow + 1;;) {
        double y;
        if (quiet)
            y = pressureCurve.At(q);
        else if (!pressureCurve.Eval(q, y))
            return -1;
        const double r = q / dutyFlow;
        if (std::fabs(systemPressure * (r * r) - y) < 1)
            return q;
        const double next = q + 0.1;
        if (!(q < maxFlow) || next == q)
            return -1;
        q = next;
    }
}

// Both walks point by point, for an engine run to compare with.
inline FixedCurveSearches PointByPointSearches()
{
    FixedCurveSearches searches;
    searches.closest = &ClosestOnTenthGridPointByPoint;
    searches.refind = &RefindOperatingFlowPointByPoint;
    return searches;
}
