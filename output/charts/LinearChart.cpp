#include "output/charts/LinearChart.h"

#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"

namespace {

const QColor kGridColour(191, 191, 191);

} // namespace

QPointF LinearChartLayout::Place(double flow, double pressure) const
{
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
    flowPerPixel = flowRange / plotWidth;
    pressurePerPixel = pressureRange / plotHeight;
    pixelsPerFlow = plotWidth / flowRange;
    pixelsPerPressure = plotHeight / pressureRange;
    usable = true;
}

int FirstTick(int minimum, int step)
{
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
    canvas.TextOut(s.titleX, s.titleY, s.title);
    canvas.font.size -= 3;
}

void DrawChartAxes(ChartCanvas& canvas, const LinearChartLayout& s)
{
    canvas.pen.color = Qt::black;
    canvas.MoveTo(s.plotLeft, s.plotTop);
    canvas.LineTo(s.plotLeft, s.plotBottom);
    canvas.LineTo(s.plotRight, s.plotBottom);
}

void DrawFlowTicks(ChartCanvas& canvas, const LinearChartLayout& s, const char* pattern, const char* unit)
{
    for (double v = s.firstFlowTick; v < s.flowAxisMax; v += s.flowStep) {
        const int px = s.X(v);
        canvas.MoveTo(px, s.plotBottom);
        canvas.LineTo(px, s.plotBottom + 10);
        const std::string label =
            v >= 1000 ? FormatValueUnit(pattern, v * 0.001, unit) : platform::IntToStr(static_cast<long long>(v));
        canvas.TextOut(px - canvas.TextWidth(label) / 2, s.plotBottom + 10, label);
    }
}

void DrawPressureTicks(ChartCanvas& canvas, const LinearChartLayout& s)
{
    for (double v = s.firstPressureTick; v < s.pressureAxisMax; v += s.pressureStep) {
        const int py = s.Y(v);
        canvas.MoveTo(s.plotLeft, py);
        canvas.LineTo(s.plotLeft - 10, py);
        const std::string label = platform::IntToStr(static_cast<long long>(v));
        canvas.TextOut(s.plotLeft - canvas.TextWidth(label) - 10, py - s.textHeight / 2, label);
    }
    const std::string caption = "V (m3/h)";
    canvas.TextOut(s.plotRight - canvas.TextWidth(caption) - 4, s.sheetHeight - s.textHeight, caption);
}

void DrawMarkCircles(ChartCanvas& canvas, int x, int y, int smallest)
{
    for (int r = 3; r >= smallest; --r)
        canvas.Ellipse(x - r, y - r, x + r, y + r);
}
