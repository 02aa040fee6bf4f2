#pragma once
// Number helpers shared by the charts: whole numbers taken the way the charts take them, never
// from a non-finite value and never beyond what a pixel coordinate or a 32-bit field can hold.
#include <cmath>
#include <cstdint>

namespace charts {

// Cut toward zero into a 32-bit value; NaN gives 0, values beyond the range the nearest end.
inline int TruncInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// A pixel coordinate with its fraction; NaN gives 0, far-off points are pulled in to a distance the
// painter handles.
inline double ClampPx(double v)
{
    constexpr double limit = 1000000.0;
    if (std::isnan(v))
        return 0;
    if (v > limit)
        return limit;
    if (v < -limit)
        return -limit;
    return v;
}

// A pixel coordinate cut toward zero, within the range of ClampPx.
inline int TruncPx(double v)
{
    return static_cast<int>(ClampPx(v));
}

// The nearest whole pixel (ties to even, as the original's rounding of a float did).
inline int RoundPx(double v)
{
    return TruncPx(std::nearbyint(std::isnan(v) ? 0.0 : v));
}

// Integer division of the original (toward zero) with a zero divisor giving 0.
inline int IntDiv(int a, int b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace charts
