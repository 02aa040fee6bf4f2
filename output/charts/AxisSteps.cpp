/*
 * Chooses a linear axis's tick step from a fixed descending table: the first entry that divides
 * the span more than four times. The top becomes one step more than the whole steps that fit in
 * the span. The bottom is lowered to a table multiple close enough that the widened range still
 * covers both limits.
 */
#include "output/charts/AxisSteps.h"

#include "output/charts/ChartNumbers.h"

#include <cmath>
#include <span>

namespace {

constexpr double kSingleSteps[] = {1000000, 500000, 100000, 50000, 10000, 5000, 2000, 1000, 500, 200,
                                   100, 50, 20, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001, 0.0005,
                                   0.0001, 0.00005, 0.00001, 0.000005, 0.000001, 0.0000005, 0.0000001};
constexpr double kAxialSteps[] = {1000000, 500000, 100000, 50000, 10000, 5000, 1000, 500, 200, 100,
                                  50, 20, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001, 0.0005,
                                  0.0001, 0.00005, 0.00001, 0.000005, 0.000001, 0.0000005, 0.0000001};

// Example: maximum 1234 and minimum 56 give span 1178, step 200 (5.89 divisions), top 1200 and
// slack 22. The bottom walk stops at 40, a multiple of 10, so the axis becomes 40 to 1240.
int StepOverTable(std::span<const double> table, int& maximum, int& minimum)
{
    const double d = static_cast<double>(maximum) - static_cast<double>(minimum);
    double t = 0;
    for (double v : table)
        if (d / v > 4) {
            t = v;
            break;
        }
    if (t == 0)
        return 0;
    const double top = (std::trunc(d / t) + 1) * t;
    const double slack = top - d;
    double lower = minimum;
    for (double u : table) {
        lower = (std::trunc(minimum / u) - 1) * u;
        if (minimum - lower <= slack)
            break;
    }
    // A bottom below zero sets the minimum to zero.
    minimum = lower < 0 ? 0 : charts::TruncInt(lower);
    maximum = charts::TruncInt(lower + top);
    return charts::TruncInt(t);
}

} // namespace

int NiceAxisStep(int& maximum, int& minimum)
{
    return StepOverTable(kSingleSteps, maximum, minimum);
}

int AxialNiceAxisStep(int& maximum, int& minimum)
{
    return StepOverTable(kAxialSteps, maximum, minimum);
}
