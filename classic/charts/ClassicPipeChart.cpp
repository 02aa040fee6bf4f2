/*
 * Draws the pipe fan chart into a canvas, using one process-wide layout object that keeps the
 * looked-up series, model, variant and axis layout between calls. With reload, DrawPipeFanChart
 * finds the fan in the catalogue and stores its pointers, and Recompute measures the plot, sets
 * the axes and places the title. Paint then draws the frame and ticks, each variant's curve, the
 * marked points and the operating point. Without reload the stored layout is painted again, so
 * nothing is drawn until one reload has succeeded, because until then the stored model is null.
 */
#include "classic/charts/ClassicPipeChart.h"

#include "classic/charts/ClassicAxisSteps.h"
#include "classic/charts/ClassicLinearChart.h"
#include "classic/selection/ClassicKernel.h"
#include "output/charts/ChartNumbers.h"

#include <algorithm>

namespace classic {

namespace {

// Caps the steps of one curve: with a flowPerPixel of 0 the flow would never reach MaxFlow and the
// loop would not end.
constexpr int kMaxCurveSteps = 1000000;

// Evaluates the variant's static-pressure curve at flow, around its A_Averge and with its
// coefficient count; the value comes back through y.
double VariantPressure(const CVoltage_Pipe& v, double flow)
{
    double y = 0;
    EvalCurve(flow, y, v.A_Averge, v.Curves.Curve(CVariantCurves::StaticPressure), v.CoefficientCount);
    return y;
}

void Recompute(CPipeDrawBuf& s, ChartCanvas& canvas, int width, int height, double point1Pressure,
               const std::string& title)
{
    s.MeasurePlot(canvas, width, height);
    const CFanModel_Pipe& m = *s.model;
    // The pressure axis is stretched to hold the first point: with ChartPressureEnd 500 and
    // point1Pressure 620, 620 is passed as the maximum. All four ends are made whole before the
    // step rule widens them.
    SetUpLinearAxes(s, charts::TruncInt(m.ChartFlowEnd), charts::TruncInt(m.ChartFlowStart),
                    charts::TruncInt(std::max(point1Pressure, m.ChartPressureEnd)),
                    charts::TruncInt(std::min(point1Pressure, m.ChartPressureStart)), NiceAxisStepPipe);
    PlaceTitle(s, canvas, title);
}

void PaintCurve(const CPipeDrawBuf& s, ChartCanvas& canvas, const CVoltage_Pipe& v)
{
    double flow = v.MinFlow;
    const double pressure = VariantPressure(v, flow);
    const int x = s.X(flow), y = s.Y(pressure);
    const int labelWidth = canvas.TextWidth(v.Voltage);
    // The label ends at the curve's start unless that would cross the plot's left edge: with x 60,
    // label width 40 and plotLeft 50, 20 < 50, so the label starts at 52.
    const int labelX = x - labelWidth < s.plotLeft ? s.plotLeft + 2 : x - labelWidth;
    canvas.TextOut(labelX, y - 2 - canvas.TextHeight(v.Voltage), v.Voltage);
    canvas.MoveTo(s.Place(flow, pressure));
    // Each step adds one pixel's worth of flow. The loop stops at the first flow not below
    // MaxFlow, so no point at or past MaxFlow is drawn.
    for (int i = 0; i < kMaxCurveSteps; ++i) {
        flow += s.flowPerPixel;
        if (!(flow < v.MaxFlow))
            break;
        canvas.LineTo(s.Place(flow, VariantPressure(v, flow)));
    }
}

void Paint(CPipeDrawBuf& s, ChartCanvas& canvas, double p1Flow, double p1Pressure, double p2Flow, double p2Pressure,
           double opFlow, double opPressure)
{
    CurveFaultNoticeScope oneNotice;
    PaintLinearFrame(canvas, s);
    PaintFlowTicks(canvas, s, "0.0", "k");
    PaintPressureTicks(canvas, s, s.plotTop);
    // Without a usable step only the frame and the ticks are drawn.
    if (!s.usable)
        return;
    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    canvas.font.color = Qt::black;
    s.model->Voltages.ForEach([&](CVoltage_Pipe* v) {
        // With onlySelected only the variant whose pointer matches the stored one is drawn.
        if (!s.onlySelected || v == s.variant)
            PaintCurve(s, canvas, *v);
    });
    // The second point and the operating point are shown only with the first.
    if (p1Flow == -1)
        return;
    canvas.pen = {Qt::red, 1, PenStyle::Solid};
    DrawMarkCircles(canvas, s.X(p1Flow), s.Y(p1Pressure), 1);
    if (p2Flow != -1) {
        canvas.pen = {DesktopBackgroundColour, 1, PenStyle::Solid};
        DrawMarkCircles(canvas, s.X(p2Flow), s.Y(p2Pressure), 1);
    }
    if (opFlow == -1)
        return;
    const int x = s.X(opFlow), y = s.Y(opPressure);
    canvas.pen = {Qt::blue, 1, PenStyle::Dot};
    canvas.MoveTo(s.plotLeft, y);
    canvas.LineTo(x, y);
    canvas.LineTo(x, s.plotBottom);
    canvas.pen.style = PenStyle::Solid;
    DrawMarkCircles(canvas, x, y, 1);
    // Sampling starts 100 flow units below the axis minimum, plus one pixel's flow, so the curve
    // is computed from left of the plot; points outside the plot only break the line.
    PaintSystemCurve(canvas, s, opFlow, opPressure, s.flowAxisMin - 100 + s.flowPerPixel, false, true);
}

} // namespace

// Function-local static, so every call shares one layout built on first use; the deleted copy
// operations keep callers on this one object.
CPipeDrawBuf& PipeDrawBuf()
{
    static CPipeDrawBuf buf;
    return buf;
}

bool DrawPipeFanChart(const std::string& seriesCode, const std::string& modelName, const std::string& voltageText,
                      const std::optional<std::string>& caption, ChartCanvas& canvas, int width, int height,
                      double point1Flow, double point1Pressure, double point2Flow, double point2Pressure,
                      double opFlow, double opPressure, bool reload, bool onlySelected, CParaData& catalogue)
{
    CPipeDrawBuf& s = PipeDrawBuf();
    if (reload) {
        CFanSeries_Pipe* series = nullptr;
        CFanModel_Pipe* model = nullptr;
        CVoltage_Pipe* variant = nullptr;
        // A failed lookup returns before anything stored changes, so a later call without reload
        // still paints the previous fan.
        if (!catalogue.FindPipeFan(seriesCode, modelName, voltageText, &series, &model, &variant) || !model)
            return false;
        s.series = series;
        s.model = model;
        s.variant = variant;
        s.onlySelected = onlySelected;
        Recompute(s, canvas, width, height, point1Pressure,
                  caption && !caption->empty() ? *caption : seriesCode + "-" + modelName);
    }
    if (!s.model)
        return true;
    Paint(s, canvas, point1Flow, point1Pressure, point2Flow, point2Pressure, opFlow, opPressure);
    return true;
}

} // namespace classic
