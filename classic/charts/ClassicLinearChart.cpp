/*
 * Lays out and paints the plain linear flow–pressure chart. SetUpLinearAxes fills the layout's
 * ranges, steps and first ticks and decides whether the layout is usable, and PlaceTitle centres
 * the title; both must run before painting. PaintLinearFrame clears the sheet to white and draws
 * the 10-pixel grid, the title and the axes. The tick, operating-point and system-curve painters
 * then draw over it, and each one skips its scaled content when the layout is not usable.
 */
#include "classic/charts/ClassicLinearChart.h"

#include "classic/selection/ClassicKernel.h"
#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"

#include <cmath>

namespace classic {

namespace {

// The smallest multiple of a positive step not below the minimum.
int FirstMultiple(int minimum, int step)
{
    return step > 0 ? FirstTick(minimum, step) : minimum;
}

// A loop over a pixel's flow never runs longer than this many steps.
constexpr int kMaxCurveSteps = 1000000;

} // namespace

// The same rule gives both steps. The layout is usable only when both steps are positive, the plot
// has area, and the pixel scales that FinishAxes derives are finite with positive ranges. Every
// painter below checks this flag before it uses those scales.
void SetUpLinearAxes(LinearChartLayout& s, int flowMax, int flowMin, int pressureMax, int pressureMin,
                     AxisStepRule rule)
{
    s.flowAxisMax = flowMax;
    s.flowAxisMin = flowMin;
    s.pressureAxisMax = pressureMax;
    s.pressureAxisMin = pressureMin;
    double fMax = flowMax, fMin = flowMin, pMax = pressureMax, pMin = pressureMin;
    s.flowStep = rule(fMax, fMin);
    s.pressureStep = rule(pMax, pMin);
    s.firstFlowTick = FirstMultiple(flowMin, s.flowStep);
    s.firstPressureTick = FirstMultiple(pressureMin, s.pressureStep);
    s.FinishAxes();
    s.usable = s.flowStep > 0 && s.pressureStep > 0 && !s.PlotIsEmpty() && std::isfinite(s.pixelsPerFlow) &&
               std::isfinite(s.pixelsPerPressure) && s.flowRange > 0 && s.pressureRange > 0;
}

void PlaceTitle(LinearChartLayout& s, ChartCanvas& canvas, const std::string& title)
{
    s.title = title;
    // Integer division centres the title: on a 400-pixel sheet a 100-pixel title starts at x 150.
    s.titleX = (s.sheetWidth - canvas.TextWidth(title)) / 2;
    s.titleY = s.textHeight / 2;
}

void PaintLinearFrame(ChartCanvas& canvas, const LinearChartLayout& s)
{
    canvas.brush = {Qt::white, BrushStyle::Solid};
    canvas.FillRect(0, 0, s.sheetWidth, s.sheetHeight);
    canvas.pen = {ClassicGridColour, 1, PenStyle::Solid};
    for (int x = s.plotLeft; x < s.plotRight; x += 10) {
        canvas.MoveTo(x, s.plotTop);
        canvas.LineTo(x, s.plotBottom);
    }
    for (int y = s.plotTop; y < s.plotBottom; y += 10) {
        canvas.MoveTo(s.plotLeft, y);
        canvas.LineTo(s.plotRight, y);
    }
    canvas.pen.color = Qt::black;
    canvas.font.color = Qt::black;
    canvas.TextOut(s.titleX, s.titleY, s.title);
    DrawChartAxes(canvas, s);
}

std::string TickText(double v)
{
    return platform::IntToStr(static_cast<long long>(v));
}

void PaintFlowTicks(ChartCanvas& canvas, const LinearChartLayout& s, const char* pattern, const char* unit)
{
    if (s.usable)
        DrawFlowTicks(canvas, s, pattern, unit);
}

void PaintPressureTicks(ChartCanvas& canvas, const LinearChartLayout& s, int presY)
{
    canvas.TextOut(2, presY, "Pres");
    if (s.usable)
        for (double v = s.firstPressureTick; v < s.pressureAxisMax; v += s.pressureStep) {
            const int y = s.Y(v);
            canvas.MoveTo(s.plotLeft, y);
            canvas.LineTo(s.plotLeft - 10, y);
            const std::string label = TickText(v);
            canvas.TextOut(s.plotLeft - 10 - canvas.TextWidth(label), y - s.textHeight / 2, label);
        }
    const std::string flow = "Flow";
    canvas.TextOut(s.plotRight - 4 - canvas.TextWidth(flow), s.sheetHeight - s.textHeight, flow);
}

void PaintOperatingPoint(ChartCanvas& canvas, const LinearChartLayout& s, int x, int y)
{
    // Dotted guide lines run from the pressure axis across to the point and then down to the flow
    // axis. The solid style is restored before the circles are drawn.
    canvas.pen = {Qt::blue, 1, PenStyle::Dot};
    canvas.MoveTo(s.plotLeft, y);
    canvas.LineTo(x, y);
    canvas.LineTo(x, s.plotBottom);
    canvas.pen.style = PenStyle::Solid;
    DrawMarkCircles(canvas, x, y, 0);
}

// The curve is p = opPressure·(flow/opFlow)², so it passes through the operating point: with an
// operating point of (1000, 500), a flow of 2000 gives 2000. A zero opFlow returns early because
// it would divide by zero.
void PaintSystemCurve(ChartCanvas& canvas, const LinearChartLayout& s, double opFlow, double opPressure,
                      double startFlow, bool edgesInside, bool stopAtTop)
{
    if (!s.usable || !(s.flowPerPixel > 0) || opFlow == 0)
        return;
    canvas.pen = {DesktopBackgroundColour, 1, PenStyle::Solid};
    bool drawing = false;
    double flow = startFlow;
    // The loop steps one pixel's worth of flow at a time, from startFlow to the axis maximum, and
    // stops after kMaxCurveSteps steps.
    for (int i = 0; i < kMaxCurveSteps && flow < s.flowAxisMax; ++i, flow += s.flowPerPixel) {
        const double pressure = (flow / opFlow) * (flow / opFlow) * opPressure;
        // The curve ends where its rising branch leaves the top; the start left of 0 lies on the
        // falling branch, which would otherwise end a steep curve before it begins.
        if (stopAtTop && flow >= 0 && !(pressure < s.pressureAxisMax))
            break;
        const int x = s.X(flow), y = s.Y(pressure);
        // edgesInside decides whether points lying on the frame itself count as inside. A point
        // outside the plot breaks the line, and the next inside point starts a new piece with
        // MoveTo.
        const bool inside = edgesInside
                                ? x >= s.plotLeft && x <= s.plotRight && y >= s.plotTop && y <= s.plotBottom
                                : x > s.plotLeft && x < s.plotRight && y > s.plotTop && y < s.plotBottom;
        if (!inside) {
            drawing = false;
            continue;
        }
        if (drawing)
            canvas.LineTo(s.Place(flow, pressure));
        else
            canvas.MoveTo(s.Place(flow, pressure));
        drawing = true;
    }
}

} // namespace classic
