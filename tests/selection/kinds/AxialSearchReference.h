#pragma once
// The axial operating-flow search taken point by point, as the original walked it: the yardstick
// of the shipped search (same results on the same inputs) and the baseline of its benchmark.
#include "selection/Cal_kernel.h"

#include <cmath>

inline double FindAxialOperatingFlowPointByPoint(const double* c, double x0, int n, double lower, double upper,
                                                 double dutyFlow, double dutyPressure, double k)
{
    if (!(lower < upper))
        return -1;
    double best = 1e8;
    double answer = -1;
    double q = lower;
    do {
        double y;
        if (!EvalCurve(q / k, y, x0, c, n))
            return -1;
        const double pc = y * (k * k);
        const double r = q / dutyFlow;
        const double d = std::fabs(r * r * dutyPressure - pc);
        if (d <= best) {
            best = d;
            answer = q;
        }
        const double next = q + 1;
        if (next == q)
            break;
        q = next;
    } while (q < upper && best > 0.01);
    return best < 1.0 ? answer : -1;
}
