#pragma once
// Axis rules of Norvo's charts: a unit per division for the banded curve pictures, one tick step
// for the whole axis of the axial and pipe charts (each over its own table of 1-2-5 values), and
// the flow ticks under the curve pictures.
#include <vector>

namespace classic {

// Widens max and min to `count` scale marks (count - 1 divisions) of a nice unit, always strictly
// above the plain step. A start that would be negative becomes 0 while max keeps the unclamped
// start plus the whole length. A span that is no number or not above 0, or fewer than two marks,
// leaves both as they are.
void NiceAxisRange(double& max, double& min, int count);

// Whole-axis tick steps: max and min widened in place, the chosen table value cut to a whole
// number returned (0 when no entry fits or the entry is below 1: such an axis has no ticks).
int NiceAxisStepAxial(double& max, double& min);
int NiceAxisStepPipe(double& max, double& min);

// The flow ticks between min and max: k * step for k = 1, 2, ... up to max, above min only.
// outMax and outMin receive max and min unchanged.
void FlowAxisTicks(double max, double min, double& outMax, double& outMin, std::vector<double>& ticks);
// The step FlowAxisTicks uses (never 0 for a positive span; 0 when the span is not above 0).
double FlowTickStep(double span);

} // namespace classic
