/*
 * Builds and draws the single-fan chart from one shared layout, SingleDrawBuf. Recompute runs
 * first: it resets the buffer, copies the curve and its speeds, measures the plot on the caller's
 * canvas and sets the axis limits and steps. It marks the layout usable only if every step
 * succeeds. DrawSingleChart paints from that buffer, and SingleCurvePointAt turns a pixel back
 * into a point of the drawn curve; both read whatever the last Recompute left.
 */
#include "output/charts/SingleChart.h"

#include "output/charts/AxisSteps.h"
#include "output/charts/ChartMath.h"
#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>

CSingleDrawBuf SingleDrawBuf;

namespace {

using charts::TruncInt;
using charts::TruncPx;

const QColor kCurveColour(18, 158, 56);

void OrderLimits(int& maximum, int& minimum)
{
    if (maximum < minimum)
        std::swap(maximum, minimum);
}

// Sums are formed in long long, then pinned into int range by TruncInt.
int ClampSum(long long v)
{
    return TruncInt(static_cast<double>(v));
}

} // namespace

double CSingleDrawBuf::FlowAtCatalogueSpeed(double q) const
{
    // Speed -1 leaves flow as it is; otherwise flow goes with speed: 500 at speed 1450 is 1000 at
    // a catalogue speed of 2900.
    return speed == -1 ? q : q * catalogueSpeed / speed;
}

double CSingleDrawBuf::FlowAtSpeed(double q) const
{
    return speed == -1 ? q : q * speed / catalogueSpeed;
}

double CSingleDrawBuf::CurvePressure(double q0) const
{
    double p = charts::CurveValue(q0, offset, coefficients.data(), coefficientCount);
    // Pressure goes with the square of the speed ratio and with density against 1.2: a ratio of
    // 0.5 takes 400 to 100.
    if (speed != -1)
        p *= IntPower(speed / catalogueSpeed, 2);
    return p * density / 1.2;
}

void CSingleDrawBuf::Recompute(const SingleCurveModel& model, ChartCanvas& canvas, int width, int height,
                               double density_, const std::optional<std::string>& title_,
                               const std::string& key1, const std::string& key2, double dutyPressure)
{
    *this = CSingleDrawBuf{};
    // The reset leaves usable false, so each early return below leaves a titled frame only.
    coefficients = model.coefficients;
    coefficientCount = static_cast<int>(coefficients.size());
    offset = model.offset;
    speed = model.speed;
    catalogueSpeed = model.catalogueSpeed;
    density = density_;
    curveLabel = model.curveLabel;

    MeasurePlot(canvas, width, height);

    title = title_ ? *title_ : key1 + "-" + key2;
    titleX = (sheetWidth - canvas.TextWidth(title)) / 2;
    titleY = textHeight / 2;

    if (PlotIsEmpty())
        return;
    const bool belt = model.kind == SingleFanKind::Belt;
    // Unless speed is -1, both speeds must be positive and finite for the ratios above.
    if (speed != -1 && !(speed > 0 && catalogueSpeed > 0 && std::isfinite(speed) && std::isfinite(catalogueSpeed)))
        return;
    if (!std::isfinite(density) || !std::isfinite(model.maxFlow) || !std::isfinite(model.minFlow))
        return;

    // Flow axis: a tenth of the curve's span beyond each end, then widened to the ticks.
    if (belt) {
        curveMaxFlow = TruncInt(FlowAtSpeed(model.maxFlow));
        curveMinFlow = TruncInt(FlowAtSpeed(model.minFlow));
        // A tenth of the span on each side: a curve from 1000 to 5000 gets an axis from 600 to
        // 5400.
        const int margin = ClampSum((static_cast<long long>(curveMaxFlow) - curveMinFlow) / 10);
        flowAxisMax = ClampSum(static_cast<long long>(curveMaxFlow) + margin);
        flowAxisMin = ClampSum(static_cast<long long>(curveMinFlow) - margin);
        OrderLimits(flowAxisMax, flowAxisMin);
    } else {
        curveMaxFlow = TruncInt(model.maxFlow);
        curveMinFlow = TruncInt(model.minFlow);
        const int margin = ClampSum((static_cast<long long>(curveMaxFlow) - curveMinFlow) / 10);
        // Here the margin goes onto the model's unrounded flows before they are cut.
        flowAxisMax = TruncInt(model.maxFlow + margin);
        flowAxisMin = TruncInt(model.minFlow - margin);
    }
    flowStep = NiceAxisStep(flowAxisMax, flowAxisMin);
    if (flowStep <= 0)
        return;
    flowRange = static_cast<double>(flowAxisMax) - flowAxisMin;
    // Set now because the belt scan below steps by it before FinishAxes sets it again.
    flowPerPixel = flowRange / plotWidth;
    firstFlowTick = FirstTick(flowAxisMin, flowStep);

    if (belt) {
        // The limits go straight into the curve, then the drawn curve is scanned column by column.
        pressureAxisMax = TruncInt(CurvePressure(flowAxisMax));
        pressureAxisMin = TruncInt(CurvePressure(flowAxisMin));
        double highest = 0;
        // Each step is cut to a whole flow: from 600 at 7.3 flow per pixel, the scan visits 607,
        // 614 and on.
        const double advance = std::max(1.0, flowPerPixel);
        for (double q = flowAxisMin; q <= flowAxisMax; q = std::trunc(q + advance)) {
            const double p = DrawnPressure(q);
            if (!std::isfinite(p))
                continue;
            if (p > pressureAxisMax)
                pressureAxisMax = TruncInt(p);
            if (p < pressureAxisMin)
                pressureAxisMin = TruncInt(p);
            highest = std::max(highest, p);
        }
        // A top above every scanned pressure becomes 100 above the highest; highest starts at 0,
        // so it is never below 0.
        if (pressureAxisMax > highest)
            pressureAxisMax = TruncInt(highest + 100);
        OrderLimits(pressureAxisMax, pressureAxisMin);
    } else {
        const double scale = density / 1.2;
        if (model.kind == SingleFanKind::Direct) {
            // Direct drive gets a tenth more headroom above and a tenth less below: 800 at density
            // 1.2 gives 880.
            pressureAxisMax = TruncInt(model.maxPressure * scale * 1.1);
            pressureAxisMin = TruncInt(model.minPressure * scale * 0.9);
        } else {
            pressureAxisMax = TruncInt(model.maxPressure * scale);
            pressureAxisMin = TruncInt(model.minPressure * scale);
        }
        if (std::isfinite(dutyPressure)) {
            if (dutyPressure < pressureAxisMin)
                pressureAxisMin = TruncInt(dutyPressure);
            if (dutyPressure > pressureAxisMax)
                pressureAxisMax = TruncInt(dutyPressure);
        }
    }
    pressureStep = NiceAxisStep(pressureAxisMax, pressureAxisMin);
    if (pressureStep <= 0)
        return;
    firstPressureTick = FirstTick(pressureAxisMin, pressureStep);
    FinishAxes();
}

void DrawSingleChart(ChartCanvas& canvas, const ChartMarks& marks)
{
    const CSingleDrawBuf& s = SingleDrawBuf;
    DrawChartBackground(canvas, s);
    DrawChartAxes(canvas, s);
    if (!s.usable) {
        // The background left size 9; both paths end at 8.
        canvas.font.size -= 1;
        return;
    }
    DrawFlowTicks(canvas, s, "0.0", "k");
    canvas.TextOut(2, s.plotTop, "Pt (pa)");
    DrawPressureTicks(canvas, s);

    // The characteristic, one step per pixel column; a point that cannot be computed lifts the pen.
    canvas.pen.color = kCurveColour;
    canvas.pen.width = 2;
    {
        double q = s.curveMinFlow;
        double p = s.DrawnPressure(q);
        int x = s.X(q), y = s.Y(p);
        if (!s.curveLabel.empty()) {
            canvas.font.color = kCurveColour;
            const QSize size = canvas.TextExtent(s.curveLabel);
            // The label ends where the curve starts, 2 pixels above it, or starts 2 pixels inside
            // the plot if it would cross the axis.
            int lx = x - size.width();
            if (lx < s.plotLeft)
                lx = s.plotLeft + 2;
            canvas.TextOut(lx, y - size.height() - 2, s.curveLabel);
        }
        bool penDown = std::isfinite(p);
        canvas.MoveTo(s.Place(q, p));
        const int bound = 4 * s.plotWidth + 16;
        // The test comes before the step, so the last point may pass curveMaxFlow by up to one
        // column.
        for (int i = 0; s.curveMaxFlow > q && i < bound; ++i) {
            q += s.flowPerPixel;
            p = s.DrawnPressure(q);
            if (!std::isfinite(p)) {
                penDown = false;
                continue;
            }
            if (penDown)
                canvas.LineTo(s.Place(q, p));
            else
                canvas.MoveTo(s.Place(q, p));
            penDown = true;
        }
    }

    // -1 marks an absent point; the other marks need a duty point, and the duty and operating
    // circles keep the 2-pixel pen.
    if (marks.dutyFlow != -1) {
        canvas.brush = {Qt::white, BrushStyle::Solid};
        canvas.pen.color = Qt::red;
        DrawMarkCircles(canvas, s.X(marks.dutyFlow), s.Y(marks.dutyPressure), 1);
        if (marks.operatingFlow != -1) {
            canvas.pen.color = Qt::black;
            DrawMarkCircles(canvas, s.X(marks.operatingFlow), s.Y(marks.operatingPressure), 1);
        }
        if (marks.referenceFlow != -1) {
            const int x = s.X(marks.referenceFlow), y = s.Y(marks.referencePressure);
            canvas.pen.color = Qt::blue;
            canvas.pen.width = 1;
            DrawMarkCircles(canvas, x, y, 1);
            canvas.pen.style = PenStyle::Dot;
            canvas.MoveTo(s.plotLeft, y);
            canvas.LineTo(x, y);
            canvas.LineTo(x, s.plotBottom);
            canvas.pen.style = PenStyle::Solid;
        }
        // The system curve through the reference point, ending where it leaves the top of the plot.
        if (marks.referenceFlow != -1 && marks.referenceFlow != 0 && std::isfinite(marks.referenceFlow) &&
            std::isfinite(marks.referencePressure)) {
            canvas.pen.color = kCurveColour;
            canvas.pen.width = 2;
            // One step before the axis start, so the first point lands on flowAxisMin.
            double q = s.flowAxisMin - s.flowPerPixel;
            const int bound = 4 * s.plotWidth + 16;
            for (int i = 0; q < s.flowAxisMax && i < bound; ++i) {
                q += s.flowPerPixel;
                // The parabola through the origin and the reference point: at half the reference
                // flow, a quarter of its pressure.
                const double p = (q / marks.referenceFlow) * (q / marks.referenceFlow) * marks.referencePressure;
                if (p >= s.pressureAxisMax)
                    break;
                const int x = s.X(q), y = s.Y(p);
                // Only points strictly inside the plot are joined, so the first one, at the axis
                // start, is moved to and the curve never joins the reference guides.
                if (s.plotLeft < x && x < s.plotRight && s.plotTop < y && y < s.plotBottom)
                    canvas.LineTo(s.Place(q, p));
                else
                    canvas.MoveTo(s.Place(q, p));
            }
        }
        canvas.pen.width = 1;
    }
    canvas.pen.width = 1;
    canvas.font.size -= 1;
}

void SingleCurvePointAt(int x, int y, double& flow, double& pressure)
{
    const CSingleDrawBuf& s = SingleDrawBuf;
    // -1 for both means no point: an unusable layout, a pixel left of or below the plot, a flow
    // off the curve, or a pressure that cannot be computed.
    flow = -1;
    pressure = -1;
    if (!s.usable || x < s.plotLeft || y > s.plotBottom)
        return;
    const double q = (x - s.plotLeft) * s.flowPerPixel + s.flowAxisMin;
    if (q > s.curveMaxFlow || q < s.curveMinFlow)
        return;
    const double p = s.DrawnPressure(q);
    if (!std::isfinite(p))
        return;
    flow = q;
    pressure = p;
}
