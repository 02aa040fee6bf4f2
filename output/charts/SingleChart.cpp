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

const QColor kGridColour(191, 191, 191);
const QColor kCurveColour(18, 158, 56);

int FirstTick(int minimum, int step)
{
    int q = minimum / step;
    if (minimum % step > 0)
        ++q;
    return TruncInt(static_cast<double>(q) * step);
}

void OrderLimits(int& maximum, int& minimum)
{
    if (maximum < minimum)
        std::swap(maximum, minimum);
}

int ClampSum(long long v)
{
    return TruncInt(static_cast<double>(v));
}

} // namespace

double CSingleDrawBuf::FlowAtCatalogueSpeed(double q) const
{
    return speed == -1 ? q : q * catalogueSpeed / speed;
}

double CSingleDrawBuf::FlowAtSpeed(double q) const
{
    return speed == -1 ? q : q * speed / catalogueSpeed;
}

double CSingleDrawBuf::CurvePressure(double q0) const
{
    double p = charts::CurveValue(q0, offset, coefficients.data(), coefficientCount);
    if (speed != -1)
        p *= IntPower(speed / catalogueSpeed, 2);
    return p * density / 1.2;
}

void CSingleDrawBuf::Recompute(const SingleCurveModel& model, ChartCanvas& canvas, int width, int height,
                               double density_, const std::optional<std::string>& title_,
                               const std::string& key1, const std::string& key2, double dutyPressure)
{
    *this = CSingleDrawBuf{};
    coefficients = model.coefficients;
    coefficientCount = static_cast<int>(coefficients.size());
    offset = model.offset;
    speed = model.speed;
    catalogueSpeed = model.catalogueSpeed;
    density = density_;
    curveLabel = model.curveLabel;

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

    title = title_ ? *title_ : key1 + "-" + key2;
    titleX = (sheetWidth - canvas.TextWidth(title)) / 2;
    titleY = textHeight / 2;

    if (plotWidth <= 0 || plotHeight <= 0)
        return;
    const bool belt = model.kind == SingleFanKind::Belt;
    if (speed != -1 && !(speed > 0 && catalogueSpeed > 0 && std::isfinite(speed) && std::isfinite(catalogueSpeed)))
        return;
    if (!std::isfinite(density) || !std::isfinite(model.maxFlow) || !std::isfinite(model.minFlow))
        return;

    // Flow axis: a tenth of the curve's span beyond each end, then widened to the ticks.
    if (belt) {
        curveMaxFlow = TruncInt(FlowAtSpeed(model.maxFlow));
        curveMinFlow = TruncInt(FlowAtSpeed(model.minFlow));
        const int margin = ClampSum((static_cast<long long>(curveMaxFlow) - curveMinFlow) / 10);
        flowAxisMax = ClampSum(static_cast<long long>(curveMaxFlow) + margin);
        flowAxisMin = ClampSum(static_cast<long long>(curveMinFlow) - margin);
        OrderLimits(flowAxisMax, flowAxisMin);
    } else {
        curveMaxFlow = TruncInt(model.maxFlow);
        curveMinFlow = TruncInt(model.minFlow);
        const int margin = ClampSum((static_cast<long long>(curveMaxFlow) - curveMinFlow) / 10);
        flowAxisMax = TruncInt(model.maxFlow + margin);
        flowAxisMin = TruncInt(model.minFlow - margin);
    }
    flowStep = NiceAxisStep(flowAxisMax, flowAxisMin);
    if (flowStep <= 0)
        return;
    flowRange = static_cast<double>(flowAxisMax) - flowAxisMin;
    flowPerPixel = flowRange / plotWidth;
    firstFlowTick = FirstTick(flowAxisMin, flowStep);

    if (belt) {
        // The limits go straight into the curve, then the drawn curve is scanned column by column.
        pressureAxisMax = TruncInt(CurvePressure(flowAxisMax));
        pressureAxisMin = TruncInt(CurvePressure(flowAxisMin));
        double highest = 0;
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
        if (pressureAxisMax > highest)
            pressureAxisMax = TruncInt(highest + 100);
        OrderLimits(pressureAxisMax, pressureAxisMin);
    } else {
        const double scale = density / 1.2;
        if (model.kind == SingleFanKind::Direct) {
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
    pressureRange = static_cast<double>(pressureAxisMax) - pressureAxisMin;
    pressurePerPixel = pressureRange / plotHeight;
    pixelsPerFlow = plotWidth / flowRange;
    pixelsPerPressure = plotHeight / pressureRange;
    usable = true;
}

namespace {

struct Mapper {
    const CSingleDrawBuf& s;
    int X(double q) const { return TruncPx((q - s.flowAxisMin) * s.pixelsPerFlow + s.plotLeft); }
    int Y(double p) const { return TruncPx(s.plotBottom - (p - s.pressureAxisMin) * s.pixelsPerPressure); }
};

void Circles(ChartCanvas& canvas, int x, int y, int smallest)
{
    for (int r = 3; r >= smallest; --r)
        canvas.Ellipse(x - r, y - r, x + r, y + r);
}

} // namespace

void DrawSingleChart(ChartCanvas& canvas, const ChartMarks& marks)
{
    const CSingleDrawBuf& s = SingleDrawBuf;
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
    canvas.pen.color = Qt::black;
    canvas.MoveTo(s.plotLeft, s.plotTop);
    canvas.LineTo(s.plotLeft, s.plotBottom);
    canvas.LineTo(s.plotRight, s.plotBottom);
    if (!s.usable) {
        canvas.font.size -= 1;
        return;
    }
    const Mapper map{s};

    for (double v = s.firstFlowTick; v < s.flowAxisMax; v += s.flowStep) {
        const int px = map.X(v);
        canvas.MoveTo(px, s.plotBottom);
        canvas.LineTo(px, s.plotBottom + 10);
        const std::string label = v >= 1000 ? FormatValueUnit("0.0", v * 0.001, "k")
                                            : platform::IntToStr(static_cast<long long>(v));
        canvas.TextOut(px - canvas.TextWidth(label) / 2, s.plotBottom + 10, label);
    }

    canvas.TextOut(2, s.plotTop, "Pt (pa)");
    for (double v = s.firstPressureTick; v < s.pressureAxisMax; v += s.pressureStep) {
        const int py = map.Y(v);
        canvas.MoveTo(s.plotLeft, py);
        canvas.LineTo(s.plotLeft - 10, py);
        const std::string label = platform::IntToStr(static_cast<long long>(v));
        canvas.TextOut(s.plotLeft - canvas.TextWidth(label) - 10, py - s.textHeight / 2, label);
    }
    const std::string flowCaption = "V (m3/h)";
    canvas.TextOut(s.plotRight - canvas.TextWidth(flowCaption) - 4, s.sheetHeight - s.textHeight, flowCaption);

    // The characteristic, one step per pixel column; a point that cannot be computed lifts the pen.
    canvas.pen.color = kCurveColour;
    canvas.pen.width = 2;
    {
        double q = s.curveMinFlow;
        double p = s.DrawnPressure(q);
        int x = map.X(q), y = map.Y(p);
        if (!s.curveLabel.empty()) {
            canvas.font.color = kCurveColour;
            const QSize size = canvas.TextExtent(s.curveLabel);
            int lx = x - size.width();
            if (lx < s.plotLeft)
                lx = s.plotLeft + 2;
            canvas.TextOut(lx, y - size.height() - 2, s.curveLabel);
        }
        bool penDown = std::isfinite(p);
        canvas.MoveTo(x, y);
        const int bound = 4 * s.plotWidth + 16;
        for (int i = 0; s.curveMaxFlow > q && i < bound; ++i) {
            q += s.flowPerPixel;
            p = s.DrawnPressure(q);
            if (!std::isfinite(p)) {
                penDown = false;
                continue;
            }
            if (penDown)
                canvas.LineTo(map.X(q), map.Y(p));
            else
                canvas.MoveTo(map.X(q), map.Y(p));
            penDown = true;
        }
    }

    if (marks.dutyFlow != -1) {
        canvas.brush = {Qt::white, BrushStyle::Solid};
        canvas.pen.color = Qt::red;
        Circles(canvas, map.X(marks.dutyFlow), map.Y(marks.dutyPressure), 1);
        if (marks.operatingFlow != -1) {
            canvas.pen.color = Qt::black;
            Circles(canvas, map.X(marks.operatingFlow), map.Y(marks.operatingPressure), 1);
        }
        if (marks.referenceFlow != -1) {
            const int x = map.X(marks.referenceFlow), y = map.Y(marks.referencePressure);
            canvas.pen.color = Qt::blue;
            canvas.pen.width = 1;
            Circles(canvas, x, y, 1);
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
            double q = s.flowAxisMin - s.flowPerPixel;
            const int bound = 4 * s.plotWidth + 16;
            for (int i = 0; q < s.flowAxisMax && i < bound; ++i) {
                q += s.flowPerPixel;
                const double p = (q / marks.referenceFlow) * (q / marks.referenceFlow) * marks.referencePressure;
                if (p >= s.pressureAxisMax)
                    break;
                const int x = map.X(q), y = map.Y(p);
                if (s.plotLeft < x && x < s.plotRight && s.plotTop < y && y < s.plotBottom)
                    canvas.LineTo(x, y);
                else
                    canvas.MoveTo(x, y);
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
