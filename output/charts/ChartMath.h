#pragma once
// Curve evaluation as the charts need it: a point whose polynomial is not finite is no point (NaN),
// and the chart lifts its pen there instead of failing the whole drawing.
#include "selection/Cal_kernel.h"

#include <limits>

namespace charts {

inline double CurveValue(double x, double x0, const double* c, int n)
{
    try {
        return EvalCurveQuiet(x, x0, c, n);
    } catch (const CurveFault&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace charts
