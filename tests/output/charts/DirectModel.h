#pragma once
// The direct-driven fan the single-chart tests draw.
#include "output/charts/SingleChart.h"

// p(Q) = 1200 - 0.00004 Q^2 over 1000..5000 m3/h: 1160 Pa at the low end, 200 Pa at the high end.
inline SingleCurveModel DirectModel()
{
    SingleCurveModel m;
    m.kind = SingleFanKind::Direct;
    m.coefficients = {1200, 0, -0.00004, 0};
    m.maxFlow = 5000;
    m.minFlow = 1000;
    m.maxPressure = 1200;
    m.minPressure = 200;
    return m;
}
