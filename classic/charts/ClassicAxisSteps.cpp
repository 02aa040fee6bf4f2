#include "classic/charts/ClassicAxisSteps.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace classic {

namespace {

constexpr double kRangeTable[] = {1000000, 500000, 100000, 50000, 10000, 5000, 1000, 500, 100,
                                  50, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001, 0.0005,
                                  0.0001, 0.00005, 0.00001, 0.000005, 0.000001, 0.0000005,
                                  0.0000001}; // the last is used only when no other fits

constexpr double kAxialTable[] = {1000000, 500000, 100000, 50000, 10000, 5000, 1000, 500, 200, 100,
                                  50, 20, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001, 0.0005,
                                  0.0001, 0.00005, 0.00001, 0.000005, 0.000001, 0.0000005, 0.0000001};

constexpr double kPipeTable[] = {1000000, 500000, 100000, 50000, 10000, 5000, 2000, 1000, 500, 200,
                                 100, 50, 20, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001, 0.0005,
                                 0.0001, 0.00005, 0.00001, 0.000005, 0.000001, 0.0000005, 0.0000001, 0};

constexpr int kLargestWholeStep = 2147483647;

int WholeStep(double t)
{
    if (!(t >= 1))
        return 0;
    return t >= kLargestWholeStep ? kLargestWholeStep : static_cast<int>(t);
}

// The axis start for a length c over span: from entry `from` towards finer ones while the start
// leaves more room below min than the length leaves over the span. An entry of 0 ends the search
// (it has no multiples to start from).
double StartBelow(std::span<const double> table, std::size_t from, double min, double room)
{
    double d = min;
    for (std::size_t i = from; i < table.size() && table[i] > 0; ++i) {
        d = (std::trunc(min / table[i]) - 1) * table[i];
        if (!(min - d > room))
            break;
    }
    return d;
}

int StepOverTable(std::span<const double> table, double excludedRatio, double& max, double& min)
{
    const double span = max - min;
    if (!std::isfinite(span) || !std::isfinite(min) || span <= 0)
        return 0;
    double t = 0;
    bool found = false;
    for (double v : table) {
        const double ratio = span / v;
        if (ratio > 4 && ratio != excludedRatio) {
            t = v;
            found = true;
            break;
        }
    }
    if (!found || t <= 0)
        return 0;
    const double length = (std::trunc(span / t) + 1) * t;
    const double d = StartBelow(table, 0, min, length - span);
    min = d < 0 ? 0 : d;
    max = d + length;
    return WholeStep(t);
}

} // namespace

void NiceAxisRange(double& max, double& min, int count)
{
    const double span = max - min;
    const int n = count - 1;
    if (n < 1 || !std::isfinite(span) || !std::isfinite(min) || span <= 0)
        return;
    const double step = span / n;
    const std::span<const double> table(kRangeTable);
    std::size_t at = table.size() - 1; // the entry after the 1-5 sequence when none fits
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const double r = step / table[i];
        if (r > 1 && r < 10) {
            at = i;
            break;
        }
    }
    const double unit = (std::trunc(step / table[at]) + 1) * table[at];
    const double excess = n * unit - span;
    const double d = StartBelow(table, at, min, excess);
    min = d < 0 ? 0 : d;
    max = d + n * unit;
}

int NiceAxisStepAxial(double& max, double& min)
{
    return StepOverTable(kAxialTable, 8, max, min);
}

int NiceAxisStepPipe(double& max, double& min)
{
    return StepOverTable(kPipeTable, 6, max, min);
}

double FlowTickStep(double span)
{
    if (!std::isfinite(span) || span <= 0)
        return 0;
    double d = 1e7;
    // Each division brings span / d up tenfold; 400 of them reach past the smallest double.
    for (int i = 0; i < 400 && span / d < 1; ++i)
        d /= 10;
    if (span / d < 5)
        d /= 10;
    int e = 0;
    while (e < 100 && span / ((e + 1) * d) > 5)
        ++e;
    // span / d of exactly 5 would give a step of 0: the natural step is then d itself.
    return e == 0 ? d : e * d;
}

void FlowAxisTicks(double max, double min, double& outMax, double& outMin, std::vector<double>& ticks)
{
    outMax = max;
    outMin = min;
    ticks.clear();
    const double step = FlowTickStep(max - min);
    if (step <= 0 || !std::isfinite(max))
        return;
    // Ticks below min are not used, so counting starts just under it.
    const double first = std::max(1.0, std::floor(min / step));
    for (double k = first; k * step <= max && ticks.size() < 100000; ++k)
        if (k * step > min)
            ticks.push_back(k * step);
}

} // namespace classic
