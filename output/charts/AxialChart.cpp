/*
 * Draws an axial fan's pressure-flow chart from its blade-angle curves. Recompute fills the global
 * AxialDrawBuf: it picks the curves, measures the plot, builds the title, and derives the flow and
 * pressure axes, scaled by a frequency factor (1.2 when hz60 is nonzero) and by density over 1.2.
 * DrawAxialChart and AxialCurvePointAt only read AxialDrawBuf, so Recompute must run first, and
 * again after the curves, size or duty change. The drawing plots the picked curves, the duty,
 * operating and reference marks, and a parabola through the reference point. AxialCurvePointAt
 * maps a plot position back to a flow and pressure on the chosen curve.
 */
#include "output/charts/AxialChart.h"

#include "output/charts/AxisSteps.h"
#include "output/charts/ChartMath.h"
#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>

CAxialDrawBuf AxialDrawBuf;

namespace {

using charts::TruncInt;
using charts::TruncPx;

const QColor kCurveColour(18, 158, 56);

} // namespace

// Kind 1 evaluates the static coefficients and any other kind the total ones, at flow q with the
// curve's offset.
double AxialAngleCurve::Pressure(int pressureKind, double q) const
{
    // A fault shows the curve message (once per drawing) and the drawing goes on with the sum reached.
    const std::vector<double>& c = pressureKind == 1 ? statik : total;
    double y = 0;
    EvalCurve(q, y, offset, c.data(), static_cast<int>(c.size()));
    return y;
}

std::vector<AxialAngleCurve> PickBladeAngleCurves(const std::vector<AxialAngleCurve>& angles, int chosen,
                                                  double dutyFlow)
{
    // Without a duty every curve is drawn. Otherwise only the chosen curve and its nearest lower
    // and upper angles are kept, in that order: angles 20, 25, 30 and 35 with 30 chosen give 25,
    // 30, 35.
    if (dutyFlow == -1)
        return angles;
    std::vector<AxialAngleCurve> picked;
    if (chosen < 0 || chosen >= static_cast<int>(angles.size()))
        return picked;
    const double mine = angles[chosen].angle;
    int lower = -1, upper = -1;
    // The sentinels lie beyond any angle, so the first nearer angle replaces them. Angles equal to
    // the chosen one are skipped, and a tie keeps the earlier curve.
    double lowerAngle = -10000000000000.0, upperAngle = 10000000000000.0;
    for (int i = 0; i < static_cast<int>(angles.size()); ++i) {
        if (i == chosen)
            continue;
        const double a = angles[i].angle;
        if (a < mine && a > lowerAngle) {
            lowerAngle = a;
            lower = i;
        }
        if (a > mine && a < upperAngle) {
            upperAngle = a;
            upper = i;
        }
    }
    if (lower >= 0)
        picked.push_back(angles[lower]);
    picked.push_back(angles[chosen]);
    if (upper >= 0)
        picked.push_back(angles[upper]);
    return picked;
}

void CAxialDrawBuf::Recompute(const std::vector<AxialAngleCurve>& angles, int chosen, ChartCanvas& canvas,
                              int width, int height, double dutyFlow, double dutyPressure, int pressureKind_,
                              const std::string& title_, const std::string keys[5], double density_, int hz60)
{
    *this = CAxialDrawBuf{};
    // Flow scales by f, pressure by f squared and power by f cubed, both here and in the drawing.
    const double f = hz60 != 0 ? 1.2 : 1.0;
    frequencyFactor = f;
    if (chosen >= 0 && chosen < static_cast<int>(angles.size()))
        chosenAngle = angles[chosen];
    curves = PickBladeAngleCurves(angles, chosen, dutyFlow);

    pressureKind = pressureKind_;
    MeasurePlot(canvas, width, height);
    density = density_;

    // Without a given title, the keys are joined: "A", "B", "C", "D" and "" give "A-B/C-D", and a
    // fifth key "E" adds "(E)".
    if (!title_.empty())
        title = title_;
    else if (!keys[4].empty())
        title = keys[0] + "-" + keys[1] + "/" + keys[2] + "-" + keys[3] + "(" + keys[4] + ")";
    else
        title = keys[0] + "-" + keys[1] + "/" + keys[2] + "-" + keys[3];
    titleX = (sheetWidth - canvas.TextWidth(title)) / 2;
    titleY = textHeight / 2 - 9;

    // The axes stay as reset when PlotIsEmpty reports so, when no angle is chosen, or when density
    // is not finite.
    if (PlotIsEmpty() || !chosenAngle || !std::isfinite(density))
        return;

    flowAxisMax = 0;
    flowAxisMin = 1316134912;
    for (const AxialAngleCurve& c : curves) {
        flowAxisMax = std::max(flowAxisMax, TruncInt(c.maxFlow));
        flowAxisMin = std::min(flowAxisMin, TruncInt(c.minFlow));
    }
    // A maximum flow of 10000 and a minimum of 4000 at f = 1.2 become 12000 and 4800, then 13200
    // and 4320 after the margins.
    flowAxisMax = TruncInt(flowAxisMax * f);
    flowAxisMin = TruncInt(flowAxisMin * f);
    flowAxisMax = TruncInt(flowAxisMax * 1.1);
    flowAxisMin = TruncInt(flowAxisMin * 0.9);
    flowStep = AxialNiceAxisStep(flowAxisMax, flowAxisMin);
    // A non-positive step stops here, before ticks, and FinishAxes is not run.
    if (flowStep <= 0)
        return;
    firstFlowTick = FirstTick(flowAxisMin, flowStep);

    const AxialAngleCurve& c = *chosenAngle;
    const double scale = density / 1.2;
    const double kindMin = (pressureKind == 1 ? c.minPressureStatic : c.minPressureTotal) * scale;
    const double kindMax = (pressureKind == 1 ? c.maxPressureStatic : c.maxPressureTotal) * scale;
    // The pressure axis covers both the duty pressure and the chosen curve's range at this
    // density: a curve maximum of 800 with a duty of 900 at f = 1 gives a top of 990.
    const double low = std::min(dutyPressure, kindMin);
    const double high = std::max(dutyPressure, kindMax);
    pressureAxisMin = TruncInt(f * f * low * 0.9);
    pressureAxisMax = TruncInt(f * f * high * 1.1);
    pressureStep = AxialNiceAxisStep(pressureAxisMax, pressureAxisMin);
    if (pressureStep <= 0)
        return;
    firstPressureTick = FirstTick(pressureAxisMin, pressureStep);

    // Reached only when both steps are positive.
    FinishAxes();
}

void DrawAxialChart(ChartCanvas& canvas, const AxialMarks& marks)
{
    const CAxialDrawBuf& s = AxialDrawBuf;
    const double f = s.frequencyFactor;
    const CurveFaultNoticeScope oneNoticePerDrawing;
    DrawChartBackground(canvas, s);

    if (s.chosenAngle) {
        // The 50 Hz maximum power scaled by f cubed: 10 at f = 1.2 shows 17.28.
        const std::string power = platform::Sprintf("Max Power:%.2f", s.chosenAngle->maxPower * f * f * f);
        canvas.TextOut(s.sheetWidth - canvas.TextWidth(power) - 4, s.plotTop - s.textHeight, power);
    }

    canvas.font.color = Qt::black;
    DrawChartAxes(canvas, s);
    // Both exits lower the font size by one.
    if (!s.usable) {
        canvas.font.size -= 1;
        return;
    }
    DrawFlowTicks(canvas, s, "0.00", " K");
    const std::string pressureCaption = s.pressureKind == 1 ? "Ps(pa)" : "Pt(pa)";
    canvas.TextOut(2, s.plotTop - canvas.TextHeight(pressureCaption), pressureCaption);
    DrawPressureTicks(canvas, s);

    // Each blade angle's curve; the flow advances one chart pixel's flow per step over the 50 Hz flow.
    canvas.pen.color = kCurveColour;
    canvas.font.color = kCurveColour;
    canvas.pen.width = 2;
    const double scale = s.density / 1.2;
    // The loop ends after at most this many steps, even when flowPerPixel is zero or tiny.
    const int bound = 4 * s.plotWidth + 16;
    for (const AxialAngleCurve& c : s.curves) {
        double q = c.minFlow;
        auto drawnPressure = [&](double flow) { return f * f * c.Pressure(s.pressureKind, flow) * scale; };
        double p = drawnPressure(q);
        // The angle label is centred above the curve's first point.
        const int x = s.X(q * f), y = s.Y(p);
        const std::string label = c.angleText + "°";
        const QSize size = canvas.TextExtent(label);
        canvas.TextOut(x - size.width() / 2, y - size.height(), label);
        canvas.MoveTo(s.Place(q * f, p));
        // A non-finite pressure lifts the pen, so the next finite point moves rather than draws
        // and leaves a gap.
        bool penDown = std::isfinite(p);
        for (int i = 0; q < c.maxFlow && i < bound; ++i) {
            // q stays a 50 Hz flow for the curve; it is drawn at q * f.
            q += s.flowPerPixel;
            p = drawnPressure(q);
            if (!std::isfinite(p)) {
                penDown = false;
                continue;
            }
            if (penDown)
                canvas.LineTo(s.Place(q * f, p));
            else
                canvas.MoveTo(s.Place(q * f, p));
            penDown = true;
        }
    }

    canvas.pen.width = 1;
    // Marks are drawn only with a duty, and their values are placed as given, without the
    // frequency factor.
    if (marks.dutyFlow != -1) {
        canvas.brush = {Qt::white, BrushStyle::Solid};
        canvas.pen.color = Qt::red;
        DrawMarkCircles(canvas, s.X(marks.dutyFlow), s.Y(marks.dutyPressure), 0);
        if (marks.operatingFlow != -1) {
            canvas.pen.color = Qt::black;
            DrawMarkCircles(canvas, s.X(marks.operatingFlow),
                            s.Y(s.pressureKind == 1 ? marks.operatingStatic : marks.operatingTotal), 0);
        }
        const double referencePressure = s.pressureKind == 1 ? marks.referenceStatic : marks.referenceTotal;
        // Dotted guides run from the left axis to the reference point and down to the bottom axis.
        if (marks.referenceFlow != -1) {
            const int x = s.X(marks.referenceFlow), y = s.Y(referencePressure);
            canvas.pen.color = Qt::blue;
            canvas.pen.style = PenStyle::Dot;
            canvas.MoveTo(s.plotLeft, y);
            canvas.LineTo(x, y);
            canvas.LineTo(x, s.plotBottom);
            canvas.pen.style = PenStyle::Solid;
            DrawMarkCircles(canvas, x, y, 0);
        }
        // Draws p = (q / qr)² · pr through the reference point; with qr = 1000 and pr = 400, q =
        // 500 gives 100. A zero qr is excluded because it would divide by zero.
        if (marks.referenceFlow != -1 && marks.referenceFlow != 0 && std::isfinite(marks.referenceFlow) &&
            std::isfinite(referencePressure)) {
            canvas.pen.color = kCurveColour;
            canvas.pen.width = 2;
            double q = s.flowAxisMin - 10;
            for (int i = 0; q < s.flowAxisMax && i < bound; ++i) {
                const double ratio = q / marks.referenceFlow;
                const double p = ratio * ratio * referencePressure;
                const int x = s.X(q), y = s.Y(p);
                // Points outside the plot move the pen instead of drawing, so the parabola is
                // clipped to the plot.
                if (s.plotLeft <= x && x <= s.plotRight && s.plotTop <= y && y <= s.plotBottom)
                    canvas.LineTo(s.Place(q, p));
                else
                    canvas.MoveTo(s.Place(q, p));
                q += s.flowPerPixel;
            }
            canvas.pen.width = 1;
        }
    }
    canvas.font.size -= 1;
}

void AxialCurvePointAt(int x, int y, double& flow, double& pressure, int pressureKind, int hz60, double density)
{
    const CAxialDrawBuf& s = AxialDrawBuf;
    // A flow and pressure of -1 mean there is no point on the curve there.
    flow = -1;
    pressure = -1;
    if (!s.usable || !s.chosenAngle || x < s.plotLeft || y > s.plotBottom)
        return;
    const double f = hz60 != 0 ? 1.2 : 1.0;
    // The pixel becomes a chart flow: plotLeft 50, x 150, flowPerPixel 10 and an axis minimum of
    // 4000 give 5000. At f = 1.2 that is a 50 Hz flow of about 4166.7, checked against the curve's
    // range.
    const double chartFlow = (x - s.plotLeft) * s.flowPerPixel + s.flowAxisMin;
    const double q = chartFlow / f;
    if (q > s.chosenAngle->maxFlow || q < s.chosenAngle->minFlow)
        return;
    // Uses the density and hz60 passed in, not the buffer's, and returns the chart flow rather
    // than the 50 Hz one.
    const double p = f * f * s.chosenAngle->Pressure(pressureKind, q) * density / 1.2;
    if (!std::isfinite(p))
        return;
    flow = chartFlow;
    pressure = p;
}
