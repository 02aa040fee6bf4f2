#pragma once
// What Norvo's axial and pipe charts share: linear flow and pressure axes with one whole tick step
// each, a light grid, the title, tick scales, the marked points, guide lines and the system curve
// through the operating point. The layout fields are those of the chart layer's linear layout.
#include "output/charts/Canvas.h"
#include "output/charts/LinearChart.h"

#include <QColor>
#include <string>

namespace classic {

// The system colour the original took from the desktop background; a fixed colour here.
inline const QColor DesktopBackgroundColour(58, 110, 165);
inline const QColor ClassicGridColour(239, 239, 239);

// A tick-step rule: widens max and min, returns the whole step (0: no usable step).
using AxisStepRule = int (*)(double& max, double& min);

// Axis ends as given (only the rule's step is kept), first ticks, spans and pixel scales.
// `usable` is false when a step is 0 or the plot has no room: the chart is then a frame only.
void SetUpLinearAxes(LinearChartLayout& layout, int flowMax, int flowMin, int pressureMax, int pressureMin,
                     AxisStepRule rule);
// Title at the top centre, half a text height down.
void PlaceTitle(LinearChartLayout& layout, ChartCanvas& canvas, const std::string& title);

// White chart, grid every 10 pixels, black pen, the title, the left and bottom axes.
void PaintLinearFrame(ChartCanvas& canvas, const LinearChartLayout& layout);
// The chart layer's flow ticks (DrawFlowTicks), nothing without a usable layout.
void PaintFlowTicks(ChartCanvas& canvas, const LinearChartLayout& layout, const char* pattern, const char* unit);
// "Pres" at (2, presY), pressure ticks left of the plot, "Flow" under the plot's right end.
void PaintPressureTicks(ChartCanvas& canvas, const LinearChartLayout& layout, int presY);

// Blue dotted guides from the plot's left edge to the point and down to the plot bottom, then blue
// circles of radius 3 down to 0.
void PaintOperatingPoint(ChartCanvas& canvas, const LinearChartLayout& layout, int x, int y);
// The system curve pressure = (flow / opFlow)^2 * opPressure from startFlow in steps of one pixel's
// flow while below the flow maximum (and, with stopAtTop, from flow 0 on while the pressure is below
// the pressure maximum),
// in the desktop colour; the line runs only between points inside the plot (edges counted inside
// when edgesInside) and starts anew after a point outside.
void PaintSystemCurve(ChartCanvas& canvas, const LinearChartLayout& layout, double opFlow, double opPressure,
                      double startFlow, bool edgesInside, bool stopAtTop);

// Whole-number text of a tick value.
std::string TickText(double v);

} // namespace classic
