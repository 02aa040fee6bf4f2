#pragma once
// What the single-fan and the axial fan charts share: linear flow and pressure axes in a plot
// rectangle measured on the caller's canvas, the grid, the title, the ticks and the marks.
#include "output/charts/Canvas.h"

#include <string>

struct LinearChartLayout {
    int flowStep = 0, pressureStep = 0;
    int firstFlowTick = 0, firstPressureTick = 0;
    int textHeight = 0, charWidth = 0; // "X" and "W" on the canvas at the last recompute
    double flowRange = 0, pressureRange = 0;
    int flowAxisMax = 0, flowAxisMin = 0;
    int pressureAxisMax = 0, pressureAxisMin = 0;
    double flowPerPixel = 0, pressurePerPixel = 0;
    double pixelsPerFlow = 0, pixelsPerPressure = 0;
    int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    int plotWidth = 0, plotHeight = 0;
    int sheetWidth = 0, sheetHeight = 0;
    std::string title;
    int titleX = 0, titleY = 0;
    // False when the last recompute left no usable axes (a picture too small for the margins, an
    // axis without a step, numbers that are not finite): the chart is then a frame only.
    bool usable = false;

    int X(double flow) const;
    int Y(double pressure) const;
    // Where a flow and pressure fall before X and Y cut them to whole pixels, for the curves.
    QPointF Place(double flow, double pressure) const;
    bool PlotIsEmpty() const { return plotWidth <= 0 || plotHeight <= 0; }

    // Text metrics and the plot rectangle: 40 pixels left and below, 2 text heights above, 2
    // character widths right.
    void MeasurePlot(ChartCanvas& canvas, int width, int height);
    // Ranges and pixel scales once both axes have their steps; sets `usable`.
    void FinishAxes();
};

// The smallest multiple of the step not below the minimum.
int FirstTick(int minimum, int step);

// White sheet, grey grid every 10 pixels, title in size 12; leaves the canvas font at size 9.
void DrawChartBackground(ChartCanvas& canvas, const LinearChartLayout& layout);
// The black pressure and flow axes.
void DrawChartAxes(ChartCanvas& canvas, const LinearChartLayout& layout);
// The label of a flow tick: the whole number below 1000, from 1000 on the thousands by the pattern
// followed by the unit.
std::string FlowTickLabel(double flow, const char* pattern, const char* unit);
// Every how many flow ticks carry a label, as an axis steps its labels by their width: the first of
// 1, 2, 5, 10, 20, 50, ... ticks at which each label, measured on the canvas, stands at least a
// space clear of the next. The labelled ticks are those whose count of steps from flow 0 is a
// multiple of it, so the labels keep round values; 0 when no round tick is left for the one label
// the axis has room for, which then goes to the first tick.
int FlowLabelStride(ChartCanvas& canvas, const LinearChartLayout& layout, const char* pattern, const char* unit);
// Flow ticks at every step, labelled (see FlowTickLabel) at every FlowLabelStride-th of them.
void DrawFlowTicks(ChartCanvas& canvas, const LinearChartLayout& layout, const char* pattern, const char* unit);
// Pressure ticks and the flow caption "V (m3/h)".
void DrawPressureTicks(ChartCanvas& canvas, const LinearChartLayout& layout);
// Concentric circles of radius 3 down to `smallest` in the canvas pen and brush.
void DrawMarkCircles(ChartCanvas& canvas, int x, int y, int smallest);
