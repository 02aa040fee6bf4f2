/*
 * Lays out and draws what linear fan charts share. A LinearChartLayout is measured by MeasurePlot,
 * given its axis limits and steps by the chart, then finished by FinishAxes, after which Place, X
 * and Y turn flow and pressure into pixels. The drawing helpers run in order on one canvas.
 * FlowLabelStride walks the same ticks in the same font as DrawFlowTicks, so the labels it
 * measures are the ones that get drawn.
 */
#include "output/charts/LinearChart.h"

#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor kGridColour(191, 191, 191);

} // namespace

QPointF LinearChartLayout::Place(double flow, double pressure) const
{
    // Pressure grows upwards from plotBottom. Example: flow 1500 on an axis starting at 1000, at
    // 0.1 pixels per flow with plotLeft 40, gives x 90.
    return {(flow - flowAxisMin) * pixelsPerFlow + plotLeft,
            plotBottom - (pressure - pressureAxisMin) * pixelsPerPressure};
}

int LinearChartLayout::X(double flow) const
{
    return charts::TruncPx(Place(flow, pressureAxisMin).x());
}

int LinearChartLayout::Y(double pressure) const
{
    return charts::TruncPx(Place(flowAxisMin, pressure).y());
}

void LinearChartLayout::MeasurePlot(ChartCanvas& canvas, int width, int height)
{
    textHeight = canvas.TextHeight("X");
    charWidth = canvas.TextWidth("W");
    plotLeft = 40;
    plotTop = 2 * textHeight;
    plotRight = width - 2 * charWidth;
    plotBottom = height - 40;
    plotWidth = plotRight - plotLeft;
    plotHeight = plotBottom - plotTop;
    sheetWidth = width;
    sheetHeight = height;
}

void LinearChartLayout::FinishAxes()
{
    flowRange = static_cast<double>(flowAxisMax) - flowAxisMin;
    pressureRange = static_cast<double>(pressureAxisMax) - pressureAxisMin;
    // An axis from 600 to 5400 over 480 pixels gives 10 flow per pixel and 0.1 pixel per flow.
    flowPerPixel = flowRange / plotWidth;
    pressurePerPixel = pressureRange / plotHeight;
    pixelsPerFlow = plotWidth / flowRange;
    pixelsPerPressure = plotHeight / pressureRange;
    usable = true;
}

int FirstTick(int minimum, int step)
{
    // Division cuts toward zero, so only a positive remainder needs the next multiple: 250 by 100
    // gives 300, while -250 gives -200.
    int q = minimum / step;
    if (minimum % step > 0)
        ++q;
    return charts::TruncInt(static_cast<double>(q) * step);
}

void DrawChartBackground(ChartCanvas& canvas, const LinearChartLayout& s)
{
    canvas.font.size = 8;
    canvas.font.name = "Arial";
    canvas.brush = {Qt::white, BrushStyle::Solid};
    canvas.FillRect(0, 0, s.sheetWidth, s.sheetHeight);
    canvas.pen.color = kGridColour;
    for (int x = s.plotLeft; x < s.plotRight; x += 10) {
        canvas.MoveTo(x, s.plotTop);
        canvas.LineTo(x, s.plotBottom);
    }
    for (int y = s.plotTop; y < s.plotBottom; y += 10) {
        canvas.MoveTo(s.plotLeft, y);
        canvas.LineTo(s.plotRight, y);
    }
    canvas.font.color = Qt::black;
    canvas.font.size += 4;
    // The brush is still solid white, so the title's box is painted over the grid.
    canvas.TextOut(s.titleX, s.titleY, s.title);
    // Leaves size 9 for the tick labels and captions.
    canvas.font.size -= 3;
}

void DrawChartAxes(ChartCanvas& canvas, const LinearChartLayout& s)
{
    canvas.pen.color = Qt::black;
    canvas.MoveTo(s.plotLeft, s.plotTop);
    canvas.LineTo(s.plotLeft, s.plotBottom);
    canvas.LineTo(s.plotRight, s.plotBottom);
}

std::string FlowTickLabel(double flow, const char* pattern, const char* unit)
{
    return flow >= 1000 ? FormatValueUnit(pattern, flow * 0.001, unit)
                        : platform::IntToStr(static_cast<long long>(flow));
}

namespace {

// The ticks' steps from flow 0, for the label stride.
long long StepsFromZero(const LinearChartLayout& s, double flow)
{
    // Ticks are multiples of the step, so llround only removes rounding error: 300 at step 100 is
    // 3.
    return std::llround(flow / s.flowStep);
}

// Where a flow label is written: centred on its tick.
int FlowLabelLeft(const LinearChartLayout& s, double flow, int labelWidth)
{
    return s.X(flow) - labelWidth / 2;
}

} // namespace

int FlowLabelStride(ChartCanvas& canvas, const LinearChartLayout& s, const char* pattern, const char* unit)
{
    struct Placed {
        long long steps;
        int left, right;
    };
    std::vector<Placed> labels;
    for (double v = s.firstFlowTick; v < s.flowAxisMax; v += s.flowStep) {
        const int width = canvas.TextWidth(FlowTickLabel(v, pattern, unit));
        const int left = FlowLabelLeft(s, v, width);
        labels.push_back({StepsFromZero(s, v), left, left + width});
    }
    // Labels kept by a stride must stand at least one space apart in the current font.
    const int space = canvas.TextWidth(" ");
    const auto standApart = [&](long long stride) {
        const Placed* previous = nullptr;
        for (const Placed& label : labels) {
            if (label.steps % stride != 0)
                continue;
            if (previous && label.left - previous->right < space)
                return false;
            previous = &label;
        }
        return true;
    };
    const long long count = static_cast<long long>(labels.size());
    // Strides run 1, 2, 5, 10, 20, 50 and on until one reaches the tick count, so the loop ends.
    // Example: 12 ticks that crowd at strides 1 and 2 but clear at 5 give 5; no ticks give 0.
    for (long long decade = 1;; decade *= 10)
        for (long long stride : {decade, 2 * decade, 5 * decade}) {
            // Fewer strides than ticks always label one tick at least.
            if (stride < count && standApart(stride))
                return static_cast<int>(stride);
            // From here on one label at most: the round one when the axis has it, else the first.
            if (stride >= count) {
                const bool roundOne =
                    std::any_of(labels.begin(), labels.end(), [&](const Placed& l) { return l.steps % stride == 0; });
                return roundOne ? static_cast<int>(stride) : 0;
            }
        }
}

void DrawFlowTicks(ChartCanvas& canvas, const LinearChartLayout& s, const char* pattern, const char* unit)
{
    const int stride = FlowLabelStride(canvas, s, pattern, unit);
    for (double v = s.firstFlowTick; v < s.flowAxisMax; v += s.flowStep) {
        const int px = s.X(v);
        canvas.MoveTo(px, s.plotBottom);
        canvas.LineTo(px, s.plotBottom + 10);
        // A stride of 0 labels only the first tick; every tick still gets its 10-pixel mark.
        if (stride > 0 ? StepsFromZero(s, v) % stride != 0 : v != s.firstFlowTick)
            continue;
        const std::string label = FlowTickLabel(v, pattern, unit);
        canvas.TextOut(FlowLabelLeft(s, v, canvas.TextWidth(label)), s.plotBottom + 10, label);
    }
}

void DrawPressureTicks(ChartCanvas& canvas, const LinearChartLayout& s)
{
    for (double v = s.firstPressureTick; v < s.pressureAxisMax; v += s.pressureStep) {
        const int py = s.Y(v);
        canvas.MoveTo(s.plotLeft, py);
        canvas.LineTo(s.plotLeft - 10, py);
        const std::string label = platform::IntToStr(static_cast<long long>(v));
        // Right-aligned 10 pixels left of the axis and centred on the tick by half a text height.
        canvas.TextOut(s.plotLeft - canvas.TextWidth(label) - 10, py - s.textHeight / 2, label);
    }
    const std::string caption = "V (m3/h)";
    canvas.TextOut(s.plotRight - canvas.TextWidth(caption) - 4, s.sheetHeight - s.textHeight, caption);
}

void DrawMarkCircles(ChartCanvas& canvas, int x, int y, int smallest)
{
    // Largest first, so the brush of each smaller circle paints over the last; a smallest above 3
    // draws nothing.
    for (int r = 3; r >= smallest; --r)
        canvas.Ellipse(x - r, y - r, x + r, y + r);
}
