/*
 * Draws a belt-drive fan's selection sheet on logarithmic flow and pressure axes. RenderSheet
 * sizes the margins from text and renders DrawChart into a cached picture or image, which
 * DrawCached then copies onto a canvas. DrawChart resets its state, finds the flows of the listed
 * efficiencies, and builds a reference pressure curve and the axes from them. It takes the fan-law
 * direction from the first efficiency point, then draws the zone beyond the last speed, the power,
 * noise, efficiency and speed lines, captions, frame, ticks and duty point. Each step reads
 * members that earlier steps filled, so DrawChart's order must be kept.
 */
#include "output/charts/BeltSheet.h"

#include "output/charts/ChartMath.h"
#include "output/charts/ChartNumbers.h"
#include "output/charts/MyAgg.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

CBeltDriveDraw BeltDriveDraw;

namespace {

using charts::TruncPx;

const int kPowerColour = CMyAgg::Colour(18, 158, 56);
const int kNoiseColour = CMyAgg::Colour(83, 79, 82);
const int kEfficiencyColour = CMyAgg::Colour(91, 91, 98);
const int kZoneColour = CMyAgg::Colour(210, 231, 208);
const int kBlack = 0;

// Reads red from the lowest byte of the int colour, green from the next byte and blue from the
// third.
QColor ToQColor(int colour)
{
    return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

constexpr double kPowerTable[] = {0.001, 0.0015, 0.002, 0.003, 0.004, 0.006, 0.008, 0.01, 0.015, 0.02,
                                  0.03,  0.04,   0.06,  0.08,  0.1,   0.15,  0.2,   0.3,  0.4,   0.6,
                                  0.8,   1,      1.5,   2,     3,     4,     6,     8,    10,    15,
                                  20,    30,     40,    60,    70,    80,    90};

// Walks over flows are bounded: catalogue spans need far fewer steps, damaged data ends here.
constexpr long kMaxWalkSteps = 2000000;
// The reference curve holds one point per 5 m3/h between the outermost efficiency points.
constexpr std::size_t kMaxReferencePoints = 2000000;

} // namespace

// A non-positive or NaN argument shows a message and yields 0 instead of a logarithm; SafeLn below
// does the same.
double SafeLog10(double x)
{
    if (!(x > 0)) {
        platform::ShowMessage(platform::Sprintf("Wrong Fun:Log10 ; Data:%f", x));
        return 0;
    }
    return std::log10(x);
}

double SafeLn(double x)
{
    if (!(x > 0)) {
        platform::ShowMessage(platform::Sprintf("Wrong Fun:Log ; Data:%f", x));
        return 0;
    }
    return std::log(x);
}

// Returns the index of the first value that lies strictly within the tolerance of the given one,
// or -1 when none does.
int FindTableIndex(const double* values, int count, double value, double tolerance)
{
    for (int i = 0; i < count; ++i)
        if (std::fabs(values[i] - value) < tolerance)
            return i;
    return -1;
}

CBeltDriveDraw::CBeltDriveDraw() = default;

// The four model curves share one offset and differ only in their coefficient arrays; callers that
// draw pressures scale the result by densityRatio themselves.
double CBeltDriveDraw::Tprs(double q) const
{
    return charts::CurveValue(q, model.offset, model.pressure.data(), static_cast<int>(model.pressure.size()));
}
double CBeltDriveDraw::Teff(double q) const
{
    return charts::CurveValue(q, model.offset, model.efficiency.data(), static_cast<int>(model.efficiency.size()));
}
double CBeltDriveDraw::Ipow(double q) const
{
    return charts::CurveValue(q, model.offset, model.power.data(), static_cast<int>(model.power.size()));
}
double CBeltDriveDraw::Sdba(double q) const
{
    return charts::CurveValue(q, model.offset, model.noise.data(), static_cast<int>(model.noise.size()));
}

// A duty counts only when both flow and pressure are above zero. densityRatio relates the density
// to 1.2, so a density of 1.0 gives about 0.833, and it scales the pressure and power values
// drawn.
void CBeltDriveDraw::SetDuty(double flow, double pressure, double density_, const std::string& title_)
{
    dutyFlow = flow;
    dutyPressure = pressure;
    hasDuty = flow > 0 && pressure > 0;
    title = title_;
    density = density_;
    densityRatio = density_ / 1.2;
}

// Each step is the ratio of values per pixel. With flowMin 100, flowMax 10000 and a 400-pixel
// plot, flowStep is 100 to the power 1/400, so each pixel multiplies the flow by about 1.0116.
void CBeltDriveDraw::ComputeScaleSteps()
{
    flowStep = GuardedPower(flowMax / flowMin, 1.0 / (sheetWidth - rightMargin - leftMargin));
    pressureStep = GuardedPower(pressureMax / pressureMin, 1.0 / (sheetHeight - topMargin - bottomMargin));
}

// flowMin maps to xOrigin and flowMax to the plot's right edge; likewise pressureMin maps to
// yOrigin, with pixel y growing downward. In the example above, flow 1000 lands 200 pixels right
// of the origin. A negative input returns both values unchanged, still data rather than pixels.
void CBeltDriveDraw::ToPixel(double& flow, double& pressure) const
{
    if (flow < 0 || pressure < 0)
        return;
    const double x = xOrigin + SafeLog10(flow / flowMin) / SafeLog10(flowStep);
    const double y = yOrigin - SafeLn(pressure / pressureMin) / SafeLn(pressureStep);
    flow = x;
    pressure = y;
}

// True only when both values could take a logarithm and the resulting pixels are finite; on false
// the values are not to be drawn.
bool CBeltDriveDraw::MapPoint(double& flow, double& pressure) const
{
    // Values a logarithm cannot take, which the original drew as raw numbers or reported point by
    // point, are left out of the line instead.
    if (!(flow > 0) || !(pressure > 0) || !std::isfinite(flow) || !std::isfinite(pressure))
        return false;
    ToPixel(flow, pressure);
    return std::isfinite(flow) && std::isfinite(pressure);
}

// A point beyond the right edge is moved onto the edge, dropping from the plot's top along the
// fan-law angle by the overshoot; false reports that move.
bool CBeltDriveDraw::ClipAtRightEdge(int& x, int& y) const
{
    if (x <= plotRight)
        return true;
    y = plotTop + TruncPx(std::tan(slopeAngle) * (x - plotRight));
    x = plotRight;
    return false;
}

// Follows the fan-law line through a pixel point up to the top margin. b is the line's intercept
// in origin-based coordinates with y upward, and the meeting point is clipped to the right edge.
QPoint CBeltDriveDraw::TopPoint(double x, double y, bool* inside) const
{
    const double b = (yOrigin - y) - (x - xOrigin) * slope;
    int tx = TruncPx(std::trunc((yOrigin - topMargin - b) / slope) + xOrigin);
    int ty = TruncPx(topMargin);
    const bool notClipped = ClipAtRightEdge(tx, ty);
    if (inside)
        *inside = notClipped;
    return {tx, ty};
}

// Unlike TopPoint, a line that would leave past the right margin ends on the right margin line, at
// the height the fan-law angle gives from the point itself.
QPoint CBeltDriveDraw::SystemLineTop(double x, double y) const
{
    const double b = (yOrigin - y) - (x - xOrigin) * slope;
    const double d = std::trunc((yOrigin - topMargin - b) / slope);
    const double e = d + xOrigin;
    const int right = TruncPx(sheetWidth - rightMargin);
    if (right >= e)
        return {TruncPx(e), TruncPx(topMargin)};
    return {right, TruncPx(y - std::tan(slopeAngle) * (right - x))};
}

void CBeltDriveDraw::RenderSheet(ChartCanvas& canvas, int width, int height)
{
    textHeight = canvas.TextHeight("X");
    rightMargin = canvas.TextWidth("V*1k(m3/h)");
    leftMargin = canvas.TextWidth("999999");
    sheetWidth = width;
    sheetHeight = height;
    // Each margin fits the text it carries: the right one the flow unit, the left one six digits,
    // the bottom one six text heights, and the top one four text heights, or six for a double fan.
    bottomMargin = 6.0 * textHeight;
    topMargin = (doubleFan ? 6.0 : 4.0) * textHeight;
    xOrigin = leftMargin;
    yOrigin = sheetHeight - bottomMargin;
    plotLeft = TruncPx(leftMargin);
    plotTop = TruncPx(topMargin);
    plotRight = TruncPx(sheetWidth - rightMargin);
    plotBottom = TruncPx(sheetHeight - bottomMargin);

    // The cached sheet is dropped before the size check, so a zero-sized call leaves nothing of an
    // earlier sheet to draw.
    sheet = QImage();
    sheetDrawing = QPicture();
    sheetRecorded = false;
    if (width <= 0 || height <= 0)
        return;
    // Each sheet is drawn on a canvas made like the caller's, with no brush fill and an 8-point
    // black Arial font.
    auto draw = [this](QPainter& painter, QImage* pixels, ChartCanvas& like) {
        std::unique_ptr<ChartCanvas> sheetCanvas = like.CanvasFor(painter, pixels);
        sheetCanvas->brush.style = BrushStyle::Clear;
        sheetCanvas->font = CanvasFont{"Arial", 8, Qt::black};
        DrawChart(*sheetCanvas);
    };
    // A chart recorded for print records its sheet too, so the lines stay lines.
    if (canvas.Recording()) {
        QPainter painter(&sheetDrawing);
        painter.fillRect(QRect(0, 0, width, height), Qt::white);
        draw(painter, nullptr, canvas);
        sheetRecorded = true;
        return;
    }
    // The sheet has the resolution of the picture it is drawn on.
    sheet = output::NewPicture(width, height, canvas.Painter().device()->devicePixelRatio());
    // When the image cannot be made nothing is drawn, and DrawCached is left with the null image.
    if (sheet.isNull())
        return;
    QPainter painter(&sheet);
    draw(painter, &sheet, canvas);
}

// Replays the recorded picture when the last render was recorded; otherwise draws the image at the
// canvas's top left.
void CBeltDriveDraw::DrawCached(ChartCanvas& canvas)
{
    if (sheetRecorded)
        canvas.Painter().drawPicture(0, 0, sheetDrawing);
    else
        canvas.Draw(0, 0, sheet);
}

// Teff is compared as a fraction while the listed efficiencies are percentages, hence the factors
// of 100. Listed values above the scanned peak are dropped. The largest kept value splits the rest
// into a rising side and a falling side, and each value is searched for on its side of the peak
// flow. The result is false when no listed efficiency was found at any flow.
bool CBeltDriveDraw::FindEfficiencies()
{
    const double ratio = densityRatio;
    // The efficiency peak, scanned in steps of 5 m3/h over the characteristic's range.
    peakEfficiency = -10000;
    peakFlow = model.areaMin;
    long steps = 0;
    // The scan keeps the first flow of the highest efficiency, starting from areaMin with -10000
    // as the floor.
    for (double q = model.areaMin; q < model.areaMax && steps < kMaxWalkSteps; q += 5, ++steps) {
        const double e = Teff(q);
        if (e > peakEfficiency) {
            peakEfficiency = e;
            peakFlow = q;
        }
    }
    std::vector<double> kept;
    for (double e : model.efficiencies)
        if (e <= peakEfficiency * 100)
            kept.push_back(e);
    // The first of several equal largest values is the split; when no kept value is positive, the
    // split is index 0.
    int peakPos = 0;
    double best = 0;
    for (int i = 0; i < static_cast<int>(kept.size()); ++i)
        if (kept[i] > best) {
            best = kept[i];
            peakPos = i;
        }

    // A flow where the efficiency equals the target: passes with a tolerance growing tenfold and a
    // step shrinking by 1 m3/h while the tolerance stays below 1.
    auto search = [&](double from, double to, double target, double tolerance) -> std::optional<double> {
        // Example starting from 1e-6: passes at tolerances 1e-6 to 0.1 use steps of 10, 9, 8, 7, 6
        // and 5 m3/h, six passes in all. Starting from 1e-9 there are nine passes, down to step 2.
        // The lowest matching flow with a positive pressure wins.
        double step = 10;
        while (tolerance < 1) {
            long n = 0;
            for (double q = from; q < to && n < kMaxWalkSteps; q += step, ++n)
                if (std::fabs(Teff(q) - target / 100) < tolerance && Tprs(q) * ratio > 0)
                    return q;
            tolerance *= 10;
            step = std::max(1.0, step - 1);
        }
        return std::nullopt;
    };

    std::vector<std::optional<double>> found(kept.size());
    const int last = static_cast<int>(kept.size()) - 1;
    // The outermost efficiency on each side starts at the tighter tolerance of 1e-9. Rising-side
    // values are searched from 10 % below areaMin up to the peak flow.
    for (int i = 0; i <= peakPos && i <= last; ++i)
        found[i] = search(0.9 * model.areaMin, peakFlow, kept[i], i == 0 ? 1e-9 : 1e-6);
    double upper = 1.1 * model.areaMax;
    // Falling-side values are searched from the outermost inward, and each found flow becomes the
    // upper bound of the next search, so no entry is found beyond the flow found for the entry
    // after it.
    for (int i = last; i > peakPos; --i) {
        found[i] = search(peakFlow, upper, kept[i], i == last ? 1e-9 : 1e-6);
        if (found[i])
            upper = *found[i];
    }
    // Points keep the list order, skip entries that were not found, and each carries its
    // density-scaled pressure.
    efficiencyPoints.clear();
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (found[i])
            efficiencyPoints.push_back({*found[i], Tprs(*found[i]) * ratio, kept[i]});
    return !efficiencyPoints.empty();
}

// The reference curve runs every 5 m3/h from the first efficiency point's flow to the last one's,
// ending exactly on the last. The axis limits come from its images at the first and last listed
// speeds, with margins of 1000 and 100 on flow and 1000 and 10 on pressure; neither minimum goes
// below 1.
bool CBeltDriveDraw::BuildAxes()
{
    const double ratio = densityRatio;
    referenceCurve.clear();
    const double first = efficiencyPoints.front().flow, last = efficiencyPoints.back().flow;
    for (double q = first; q < last && referenceCurve.size() < kMaxReferencePoints; q += 5)
        referenceCurve.push_back({q, Tprs(q) * ratio});
    referenceCurve.push_back({last, Tprs(last) * ratio});

    const double nRef = model.normalSpeed, nFirst = model.speeds.front(), nLast = model.speeds.back();
    // Example: rated speed 1000, speeds 800 to 1200 and reference flows 2000 to 8000 give flowMax
    // 1.2 · 8000 + 1000 = 10600 and flowMin 0.8 · 2000 − 100 = 1500.
    flowMax = nLast / nRef * referenceCurve.back().flow + 1000;
    flowMin = std::max(1.0, nFirst / nRef * referenceCurve.front().flow - 100);
    double low = 10000, high = 0;
    const double rFirst = (nFirst / nRef) * (nFirst / nRef), rLast = (nLast / nRef) * (nLast / nRef);
    // Every 30th entry only: a characteristic that falls steeply past the last of them runs below
    // the flow axis at its lowest speed, where the line work is clipped to the plot.
    for (std::size_t j = 0; j < referenceCurve.size(); j += 30) {
        low = std::min(low, rFirst * referenceCurve[j].pressure);
        high = std::max(high, rLast * referenceCurve[j].pressure);
    }
    pressureMin = std::max(1.0, low - 10);
    pressureMax = high + 1000;
    ComputeScaleSteps();
    // Axes whose ratio per pixel is not above 1 cannot be mapped.
    return std::isfinite(flowMax) && std::isfinite(flowMin) && std::isfinite(pressureMax) &&
           std::isfinite(pressureMin) && std::isfinite(flowStep) && std::isfinite(pressureStep) && flowStep > 1 &&
           pressureStep > 1;
}

// The zone is a polygon: the top of the fan-law line from the first image, the reference curve's
// images at the last listed speed, the top of the line from the last image, and the plot's
// top-right corner.
void CBeltDriveDraw::DrawZoneBeyondMaxSpeed(CMyAgg& agg)
{
    const double r = model.speeds.back() / model.normalSpeed;
    std::vector<std::pair<double, double>> images;
    QPoint firstTop, lastTop;
    for (const FlowPressure& e : referenceCurve) {
        double x = r * e.flow, y = r * r * e.pressure;
        if (x < 0 || y < 0 || !MapPoint(x, y))
            continue;
        const QPoint top = TopPoint(x, y);
        if (images.empty())
            firstTop = top;
        lastTop = top;
        images.emplace_back(x, y);
    }
    if (images.empty())
        return;
    agg.PolyMoveTo(firstTop.x(), firstTop.y());
    for (const auto& [x, y] : images)
        agg.PolyLineTo(x, y);
    agg.PolyLineTo(lastTop.x(), lastTop.y());
    agg.PolyLineTo(plotRight, plotTop);
    agg.DrawPath(kZoneColour, -1);
}

// Power lines keep the table values whose value divided by densityRatio lies in [minPowerLine,
// maxPowerLine), plus maxPowerLine itself. Each line walks the reference curve every 10 m3/h. By
// the fan law, power grows with the cube of the speed ratio, so the cube root gives the ratio r at
// which the point's Ipow reaches the line's value; the point's image at r·q and r²·pressure is
// then drawn.
void CBeltDriveDraw::DrawPowerLines(ChartCanvas& canvas, CMyAgg& agg)
{
    const double ratio = densityRatio;
    powerValues.clear();
    for (double v : kPowerTable)
        if (model.minPowerLine <= v / ratio && v / ratio < model.maxPowerLine)
            powerValues.push_back(v);
    powerValues.push_back(model.maxPowerLine);

    const double nRef = model.normalSpeed, nFirst = model.speeds.front();
    const FlowPressure start = referenceCurve.front();
    const double e0 = efficiencyPoints.front().efficiency;
    const double lastFlow = referenceCurve.back().flow;
    canvas.font.color = ToQColor(kPowerColour);
    std::vector<QPointF> zonePoints, zoneTops;
    for (double p : powerValues) {
        zonePoints.clear();
        zoneTops.clear();
        // startRatio is derived from the first reference point and its efficiency. Images at flows
        // not past startFlow are left out, and a start speed above maxSpeed puts the label above
        // the line's first point instead of to its left.
        const double startRatio =
            GuardedPower((start.flow / 3600) * (start.flow / 3600) * (1000 * p / ratio) * e0 * 0.01 / start.pressure *
                             ratio,
                         1.0 / 3) *
            3600 / start.flow;
        const double startFlow = startRatio * start.flow;
        const bool labelAbove = startRatio * nRef > model.maxSpeed;
        bool first = true, penDown = false;
        int previousX = 0;
        bool havePrevious = false;
        long n = 0;
        for (double q = start.flow; q < lastFlow && n < kMaxWalkSteps; q += 10, ++n) {
            const double r = GuardedPower((1000 * p / ratio) / Ipow(q), 1.0 / 3);
            const double qs = r * q;
            const double speed = r * nRef;
            // A ratio that gives a speed outside the range from the first listed speed to maxSpeed
            // lifts the pen, so the line breaks there.
            if (!(speed >= nFirst && speed <= model.maxSpeed)) {
                penDown = false;
                continue;
            }
            if (qs > startFlow) {
                double x = qs, y = r * r * Tprs(q) * ratio;
                // A point on the same pixel column as the previous one is skipped.
                if (MapPoint(x, y) && (!havePrevious || TruncPx(x) != previousX)) {
                    previousX = TruncPx(x);
                    havePrevious = true;
                    // Each drawn point and the top of its fan-law line are collected. The lists
                    // restart for each power, so the zone drawn below follows the last value's
                    // line.
                    if (slopeUsable) {
                        const QPoint top = TopPoint(x, y);
                        if (top.x() > 0 && top.y() > 0 && x > 0 && y > 0) {
                            zonePoints.emplace_back(x, y);
                            zoneTops.emplace_back(top);
                        }
                    }
                    if (first) {
                        const std::string label = FormatValueUnit("0.00", p, "");
                        const QSize size = canvas.TextExtent(label);
                        if (labelAbove)
                            canvas.TextOut(TruncPx(x - size.width()), TruncPx(y - size.height()), label);
                        else
                            canvas.TextOut(TruncPx(x - size.width() - canvas.TextWidth("--")),
                                           TruncPx(y - size.height() / 2.0), label);
                        agg.MoveTo(x, y);
                        first = false;
                    } else if (!penDown) {
                        agg.MoveTo(x, y);
                    } else {
                        agg.LineTo(x, y);
                    }
                }
            }
            penDown = true;
        }
    }
    agg.DrawPath(kPowerColour, -1);
    // The zone beyond the last line drawn, the highest power.
    if (!zonePoints.empty()) {
        agg.PolyMoveTo(zoneTops.front().x(), zoneTops.front().y());
        for (const QPointF& pt : zonePoints)
            agg.PolyLineTo(pt.x(), pt.y());
        agg.PolyLineTo(zoneTops.back().x(), zoneTops.back().y());
        agg.DrawPath(kZoneColour, -1);
    }
}

// Noise levels run every 5 from minNoiseLine to maxNoiseLine, at most 100 of them; 70 to 85 gives
// 70, 75, 80 and 85. For each reference flow q, the formula yields the fifth power of the flow
// whose image reaches the level, and the image pressure follows from the squared ratio qs/q.
void CBeltDriveDraw::DrawNoiseLines(ChartCanvas& canvas, CMyAgg& agg)
{
    const double ratio = densityRatio;
    noiseValues.clear();
    for (double level = model.minNoiseLine; level <= model.maxNoiseLine && noiseValues.size() < 100; level += 5)
        noiseValues.push_back(level);
    canvas.pen.color = ToQColor(kNoiseColour);
    canvas.font.color = ToQColor(kNoiseColour);
    const double nRef = model.normalSpeed, nFirst = model.speeds.front();
    const double lastFlow = referenceCurve.back().flow;
    for (double level : noiseValues) {
        bool penDown = false, any = false;
        double lastX = 0, lastY = 0;
        long n = 0;
        for (double q = referenceCurve.front().flow + 10; q < lastFlow && n < kMaxWalkSteps; q += 5, ++n) {
            const double tp = Tprs(q);
            const double x4 = 60 * IntPower(q, 4) * GuardedPower(10, (level + 19.8 - Sdba(q)) * 0.1) / (tp * tp);
            const double qs = GuardedPower(x4, 0.2);
            const double ps = (qs / q) * (qs / q) * tp;
            const double speed = qs / q * nRef;
            // Images outside the speed range, or ones that cannot be mapped, lift the pen. The
            // level's label goes at the last drawn point only when that point lies inside the
            // plot.
            if (!(speed >= nFirst && speed <= model.maxSpeed)) {
                penDown = false;
                continue;
            }
            double x = qs, y = ps * ratio;
            if (!MapPoint(x, y)) {
                penDown = false;
                continue;
            }
            if (penDown)
                agg.LineTo(x, y);
            else
                agg.MoveTo(x, y);
            penDown = true;
            any = true;
            lastX = x;
            lastY = y;
        }
        if (any && lastX >= plotLeft && lastX < plotRight && lastY >= plotTop && lastY < plotBottom)
            canvas.TextOut(TruncPx(lastX), TruncPx(lastY), platform::FloatToStr(level));
    }
    agg.DrawPath(kNoiseColour, -1);
}

// Each efficiency point and its image at the first listed speed fix a straight fan-law line in
// pixels. The line is drawn from where it meets the top margin, clipped to the right edge, down to
// the image. Slope s and intercept c are taken in origin-based coordinates with y upward.
void CBeltDriveDraw::DrawEfficiencyLines(ChartCanvas& canvas, CMyAgg& agg)
{
    canvas.font.color = ToQColor(kEfficiencyColour);
    const double r = model.speeds.front() / model.normalSpeed;
    const int t = textHeight;
    for (std::size_t k = 0; k < efficiencyPoints.size(); ++k) {
        const EfficiencyPoint& pt = efficiencyPoints[k];
        double xp = pt.flow, yp = pt.pressure, xi = r * pt.flow, yi = r * r * pt.pressure;
        if (!MapPoint(xp, yp) || !MapPoint(xi, yi))
            continue;
        const double Xp = xp - xOrigin, Yp = yOrigin - yp, Xi = xi - xOrigin, Yi = yOrigin - yi;
        const double s = (Yi - Yp) / (Xi - Xp);
        const double c = Yp - s * Xp;
        const double xTop = (yOrigin - topMargin - c) / s;
        if (!std::isfinite(xTop) || !std::isfinite(s))
            continue; // the point and its image coincide: the line has no direction
        int tx = TruncPx(xOrigin + xTop), ty = TruncPx(topMargin);
        const bool notClipped = ClipAtRightEdge(tx, ty);
        agg.MoveTo(tx, ty);
        agg.LineTo(Xi + xOrigin, yOrigin - Yi);
        // The first line's top x and the last point's image are kept in members, with flags
        // recording that they were set.
        if (k == 0) {
            firstEfficiencyTop = TruncPx(xOrigin + xTop);
            firstEfficiencyTopSet_ = true;
        }
        if (k + 1 == efficiencyPoints.size()) {
            lastEfficiencyImageX = Xi + xOrigin;
            lastEfficiencyImageY = yOrigin - Yi;
            lastEfficiencyImageSet_ = true;
        }
        const std::string label = platform::FormatFloat("0", pt.efficiency);
        // A clipped line's label moves into the right margin beside the clipped end.
        if (notClipped)
            canvas.TextOut(TruncPx(xOrigin + xTop), TruncPx(topMargin - t), label);
        else
            canvas.TextOut(plotRight + 2, TruncPx(ty - 1.3 * t), label);
    }
    agg.DrawPath(kEfficiencyColour, -1);
}

// Each listed speed draws, in black, the reference curve's image at the ratio speed/normalSpeed,
// skipping points on the previous pixel column. A thin leader then runs out to the speed's label
// in the right margin.
void CBeltDriveDraw::DrawSpeedLines(ChartCanvas& canvas, CMyAgg& agg)
{
    canvas.font.color = Qt::black;
    const int t = textHeight;
    for (double speed : model.speeds) {
        const double r = speed / model.normalSpeed;
        bool any = false;
        int previousX = 0;
        double lastX = 0, lastY = 0;
        for (const FlowPressure& e : referenceCurve) {
            double x = r * e.flow, y = r * r * e.pressure;
            if (!MapPoint(x, y))
                continue;
            if ((any && TruncPx(x) == previousX) || !(x > 0 && y > 0))
                continue;
            if (!any)
                agg.MoveTo(x, y);
            else
                agg.LineTo(x, y);
            any = true;
            previousX = TruncPx(x);
            lastX = x;
            lastY = y;
        }
        if (!any)
            continue;
        agg.DrawPath(kBlack, -1);
        // The leader reaches out of the plot to its label in the right margin, but never above or
        // below the plot.
        const int leaderX = TruncPx(sheetWidth - rightMargin + 5);
        agg.ClipBox(plotLeft, plotTop, sheetWidth - 1, plotBottom);
        agg.MoveTo(lastX, lastY);
        agg.LineTo(leaderX, lastY);
        agg.DrawPath(kBlack, 0.3);
        agg.ClipBox(plotLeft, plotTop, plotRight, plotBottom);
        // The label is held within the plot's height: with text height 12, a line ending 3 pixels
        // above plotBottom gets its label centred at plotBottom − 6.
        double labelY = lastY;
        if (lastY + t / 2 > plotBottom)
            labelY = plotBottom - t / 2;
        else if (lastY - t / 2 < plotTop)
            labelY = plotTop + t / 2;
        canvas.TextOut(leaderX, TruncPx(labelY - t / 2), platform::FormatFloat("0", speed));
    }
}

// Four lines cross the whole sheet: the flow axis, the pressure axis, the top margin line and the
// right margin line.
void CBeltDriveDraw::DrawFrame(ChartCanvas& canvas)
{
    canvas.pen = CanvasPen{};
    const int x0 = TruncPx(xOrigin), y0 = TruncPx(yOrigin), top = TruncPx(topMargin);
    const int right = TruncPx(sheetWidth - rightMargin);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(sheetWidth, y0);
    canvas.MoveTo(x0, sheetHeight);
    canvas.LineTo(x0, 0);
    canvas.MoveTo(0, top);
    canvas.LineTo(sheetWidth, top);
    canvas.MoveTo(right, top);
    canvas.LineTo(right, sheetHeight);
}

// Flow candidates start at the first multiple of 100 above flowMin, so flowMin 1500 gives 1600.
// Every candidate below 1000 is labelled, then only thousands below 10000 and only ten-thousands
// above that. Labels show thousands with one decimal. A label is drawn only past limit, which
// starts at the origin and grows by each drawn label's width plus 10, and only when the label fits
// between the plot's edges.
void CBeltDriveDraw::DrawTicks(ChartCanvas& canvas)
{
    const int t = textHeight;
    const int y0 = TruncPx(yOrigin);
    // Flow ticks every 100 m3/h; labels thin out by decade and never crowd each other.
    double limit = std::trunc(xOrigin);
    long n = 0;
    for (long long c = (static_cast<long long>(std::trunc(flowMin)) / 100 + 1) * 100; c < flowMax && n < kMaxWalkSteps;
         c += 100, ++n) {
        const bool labelled = c < 1000 || (c < 10000 && c % 1000 == 0) || (c >= 10000 && c % 10000 == 0);
        if (!labelled)
            continue;
        double x = static_cast<double>(c), y = 1;
        if (!MapPoint(x, y) || !(x > limit))
            continue;
        const std::string label = FormatValueTemplate(c * 0.001, "", 1);
        const int w = canvas.TextWidth(label);
        if (plotLeft < x - w / 2.0 && x + w / 2.0 < plotRight) {
            canvas.MoveTo(TruncPx(x), y0);
            canvas.LineTo(TruncPx(x), y0 + 5);
            canvas.TextOut(TruncPx(x - w / 2.0), y0 + 6, label);
            limit += w + 10;
        }
    }
    // Pressure ticks every 10 Pa, thinned the same way.
    double yLimit = std::trunc(yOrigin);
    n = 0;
    const int left = TruncPx(leftMargin);
    // Pressure ticks run upward on screen. Every one below 100 is labelled, then only hundreds,
    // thousands and ten-thousands. Each drawn label sets yLimit a text height above its own top,
    // so the next label sits at least half a text height above it.
    for (long long c = (static_cast<long long>(std::trunc(pressureMin)) / 10 + 1) * 10;
         c < pressureMax && n < kMaxWalkSteps; c += 10, ++n) {
        const bool labelled = c < 100 || (c < 1000 && c % 100 == 0) || (c < 10000 && c % 1000 == 0) ||
                              (c >= 10000 && c % 10000 == 0);
        if (!labelled)
            continue;
        double x = flowMin, y = static_cast<double>(c);
        if (!MapPoint(x, y))
            continue;
        if (!(y < yLimit && plotTop < y - t / 2))
            continue;
        const std::string label = FormatValueTemplate(static_cast<double>(c), "", 1);
        canvas.MoveTo(left - 5, TruncPx(y));
        canvas.LineTo(left, TruncPx(y));
        canvas.TextOut(left - 6 - canvas.TextWidth(label), TruncPx(y - t / 2), label);
        yLimit = std::trunc(y - t / 2 - t);
    }
}

// The duty's pixel position replaces dutyFlow and dutyPressure. The duty gets a small circle, a
// line from the pressure axis, a line down to the sheet's bottom and, with a usable slope, a
// system line up to the top margin or the right margin.
void CBeltDriveDraw::DrawDuty(ChartCanvas& canvas)
{
    if (!hasDuty)
        return;
    canvas.pen.color = ToQColor(kPowerColour);
    canvas.pen.width = 2;
    double x = dutyFlow, y = dutyPressure;
    ToPixel(x, y);
    dutyFlow = x;
    dutyPressure = y;
    const int px = TruncPx(x), py = TruncPx(y);
    canvas.Ellipse(px - 1, py - 1, px + 1, py + 1);
    canvas.MoveTo(TruncPx(leftMargin), py);
    canvas.LineTo(px, py);
    canvas.LineTo(px, sheetHeight);
    if (slopeUsable) {
        canvas.MoveTo(px, py);
        const QPoint top = SystemLineTop(x, y);
        canvas.LineTo(top.x(), top.y());
    }
    canvas.pen.width = 1;
}

// Every derived member is cleared first, so a sheet that stops early keeps nothing from a previous
// model. Drawing needs an image or a recording canvas for the line renderer, and a plot of
// positive size.
void CBeltDriveDraw::DrawChart(ChartCanvas& canvas)
{
    axesUsable = false;
    slopeUsable = false;
    firstEfficiencyTopSet_ = false;
    lastEfficiencyImageSet_ = false;
    referenceCurve.clear();
    efficiencyPoints.clear();
    powerValues.clear();
    noiseValues.clear();
    if ((!canvas.Image() && !canvas.Recording()) || plotRight <= plotLeft || plotBottom <= plotTop)
        return; // no room for a chart: the sheet stays white

    // A model without speeds, without an efficiency point found or without a usable speed ratio has
    // no defined sheet: it gets its frame and title.
    if (model.speeds.empty() || !(model.normalSpeed > 0) || !FindEfficiencies() || !BuildAxes()) {
        canvas.font.color = Qt::black;
        DrawTitle(canvas);
        DrawFrame(canvas);
        return;
    }
    axesUsable = true;
    // The line renderer works on the image when there is one; otherwise it works on the recording
    // painter.
    std::unique_ptr<CMyAgg> aggOwner = canvas.Image() ? std::make_unique<CMyAgg>(*canvas.Image())
                                                      : std::make_unique<CMyAgg>(canvas.Painter());
    CMyAgg& agg = *aggOwner;
    // Line work and zones stay inside the plot frame: a curve that leaves the axes' range is cut
    // at the frame instead of running across the scales and the margins.
    agg.ClipBox(plotLeft, plotTop, plotRight, plotBottom);

    // The fan-law direction: the first efficiency point and its image at the lowest listed speed.
    {
        // The slope is rise over run in pixels, with rise positive when the image lies lower on
        // screen; captionAngle is that angle in degrees, turned by 180.
        const double r = model.speeds.front() / model.normalSpeed;
        double xp = efficiencyPoints.front().flow, yp = efficiencyPoints.front().pressure;
        double xi = r * xp, yi = r * r * yp;
        MapPoint(xp, yp);
        MapPoint(xi, yi);
        firstReferenceX = xp;
        firstReferenceY = yp;
        const double run = xi - xp, rise = yp - yi;
        slope = rise / run;
        slopeAngle = std::atan2(rise, run);
        captionAngle = slopeAngle * 180 / M_PI + 180;
        // The lowest listed speed equal to the rated one leaves no direction: the lines that follow
        // it are left out.
        slopeUsable = std::isfinite(slope) && slope != 0;
    }

    // The zone is filled first so that the lines are drawn over it.
    if (slopeUsable)
        DrawZoneBeyondMaxSpeed(agg);
    DrawPowerLines(canvas, agg);
    DrawNoiseLines(canvas, agg);
    DrawEfficiencyLines(canvas, agg);
    DrawSpeedLines(canvas, agg);
    // A double-fan sheet clears hasDuty, so DrawDuty draws no duty point on it.
    if (doubleFan)
        hasDuty = false;
    canvas.font.color = Qt::black;
    DrawCaptionsAndScales(canvas);
    DrawFrame(canvas);
    DrawTicks(canvas);
    DrawDuty(canvas);
}
