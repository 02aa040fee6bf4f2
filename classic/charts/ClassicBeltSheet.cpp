/*
 * Renders a belt-driven fan's characteristic sheet through one process-wide CBeltDriveDraw and
 * overlays the duty point on it. DrawBeltFanSheet stores the duty and caption. On reload it looks
 * the model up and calls LayOut, which sets the margins and renders the sheet into a cached
 * bitmap, or into a picture when the canvas is recording. Render first prepares the data in a
 * fixed order: peak efficiency, then level points, the reference curve, axis ranges, scale and
 * affinity direction, because each step reads the fields the one before it filled. Every call ends
 * in DrawDutyOverlay, which copies the cached sheet and marks the duty.
 */
#include "classic/charts/ClassicBeltSheet.h"

#include "classic/selection/ClassicKernel.h"
#include "output/charts/ChartMath.h"
#include "output/charts/ChartNumbers.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace classic {

namespace {

const QColor kDutyColour(187, 30, 34);

// Searches over flows stop after this many steps whatever their bounds.
constexpr int kMaxSteps = 10000000;

// The flow of one level: from `start` while below `end`, accepting a flow where the efficiency is
// within the tolerance of the level and the pressure positive; each pass that finds nothing widens
// the tolerance tenfold and shortens the step by 1 (at least 1) while the tolerance is below 1.
bool SearchLevelFlow(const CBeltDriveDraw& s, double level, double start, double end, double tolerance, double& found)
{
    // The step shrinks by 1 on each widened pass, so a flow missed between coarse samples can
    // still be hit when the tolerance is looser.
    double step = 10;
    // The budget is shared by all passes, so the total number of curve evaluations is capped, not
    // each pass.
    int budget = kMaxSteps;
    while (tolerance < 1) {
        for (double q = start; q < end && budget > 0; q += step, --budget) {
            const double eta = s.Curve(CFanModel::TotalEfficiency, q);
            // Levels are percentages and the efficiency curve is a fraction: level 75 is compared
            // against 0.75.
            if (std::abs(eta - level * 0.01) < tolerance && s.Curve(CFanModel::TotalPressure, q) > 0) {
                found = q;
                return true;
            }
        }
        tolerance *= 10;
        step = std::max(1.0, step - 1);
    }
    return false;
}

} // namespace

// A function-local static, built on first call, so every draw and read-out works on the same
// sheet.
CBeltDriveDraw& BeltDriveDraw()
{
    static CBeltDriveDraw sheet;
    return sheet;
}

double CBeltDriveDraw::RatedSpeed() const
{
    // Without a model this is 0; Render checks for a rated speed above 0 before anything divides
    // by it.
    return model ? model->RatedSpeed() : 0;
}

double CBeltDriveDraw::LowSpeed() const
{
    // The first speed-line entry is taken as the lowest speed and the last as the top; an empty
    // list falls back to the rated speed, making the speed ratio 1.
    return model && !model->SameSpeedLines.empty() ? model->SameSpeedLines.front() : RatedSpeed();
}

double CBeltDriveDraw::TopSpeed() const
{
    return model && !model->SameSpeedLines.empty() ? model->SameSpeedLines.back() : RatedSpeed();
}

double CBeltDriveDraw::Curve(int k, double q) const
{
    // The flow-by-power curve has its own offset; the model must be set before any call.
    const double x0 = k == CFanModel::FlowByPower ? model->Curve5Offset : model->CurveOffset;
    return charts::CurveValue(q, x0, model->Curve(k), model->CoefficientCount);
}

double CBeltDriveDraw::GuardedLog10(double x)
{
    // A non-positive or non-finite argument yields 0 and shows its message once, until
    // ResetLogNotice clears the flag.
    if (x > 0 && std::isfinite(x))
        return std::log10(x);
    if (!logFaultShown_)
        platform::ShowMessage(platform::Sprintf("Log10 函数发生错误 数据:%f", x));
    logFaultShown_ = true;
    return 0;
}

double CBeltDriveDraw::GuardedLn(double x)
{
    if (x > 0 && std::isfinite(x))
        return std::log(x);
    if (!logFaultShown_)
        platform::ShowMessage(platform::Sprintf("Log 发生错误 %f", x));
    logFaultShown_ = true;
    return 0;
}

void CBeltDriveDraw::SheetTransform(double& flow, double& pressure)
{
    // A negative value is left as it is; so is one that is no number or infinite (a line family
    // whose formula failed at a flow), which its caller then leaves out of the line.
    if (!(flow >= 0) || !(pressure >= 0) || !std::isfinite(flow) || !std::isfinite(pressure))
        return;
    // Each axis is logarithmic with base xRatio or yRatio: with qmin 100 and xRatio 1.01, a flow
    // of 200 lands log10(2)/log10(1.01), about 69.7 px, right of the left margin. A ratio whose
    // log is 0 puts the point at the margin or the bottom.
    const double lx = GuardedLog10(xRatio), ly = GuardedLn(yRatio);
    const double x = (lx != 0 ? GuardedLog10(flow / qmin) / lx : 0) + leftMargin;
    const double y = plotBottom - (ly != 0 ? GuardedLn(pressure / pmin) / ly : 0);
    flow = x;
    pressure = y;
}

bool CBeltDriveDraw::ClipToRightEdge(double& x, double& y) const
{
    if (x <= right)
        return true;
    // The y is measured from the plot top by the tangent of the affinity angle times how far x
    // overshot the right edge.
    y = std::trunc(std::tan(affinityAngle) * (x - right)) + top;
    x = right;
    return false;
}

QPoint CBeltDriveDraw::AffinityTop(double x, double y)
{
    double tx = x, ty = top;
    // The line through the point, counted upwards from plotBottom, is solved for the height of the
    // plot top. A zero or non-finite slope keeps the line vertical at x.
    if (affinitySlope != 0 && std::isfinite(affinitySlope))
        tx = left + std::trunc((plotBottom - top - ((plotBottom - y) - (x - left) * affinitySlope)) / affinitySlope);
    ClipToRightEdge(tx, ty);
    return {charts::TruncPx(tx), charts::TruncPx(ty)};
}

QPoint CBeltDriveDraw::DutyAffinityEnd(double x, double y) const
{
    // Past the right edge, this end moves from the duty point itself along the affinity angle, not
    // from the plot top as in ClipToRightEdge.
    if (!(affinitySlope != 0) || !std::isfinite(affinitySlope))
        return {charts::TruncPx(x), top};
    const double xTop =
        left + std::trunc((plotBottom - top - (plotBottom - y - (x - left) * affinitySlope)) / affinitySlope);
    if (xTop > right)
        return {right, charts::TruncPx(y - std::tan(affinityAngle) * (right - x))};
    return {charts::TruncPx(xTop), top};
}

void CBeltDriveDraw::SetSheetScale()
{
    // Each ratio is the growth factor per pixel: qmax/qmin of 100 over a 200 px plot gives about
    // 1.0233, so qmax sits exactly at the right edge.
    xRatio = GuardedPower(qmax / qmin, 1.0 / (sheetWidth - rightMargin - leftMargin));
    yRatio = GuardedPower(pmax / pmin, 1.0 / (sheetHeight - topMargin - bottomMargin));
}

void CBeltDriveDraw::FindPeakEfficiency()
{
    // With no test points the scan does not run and peakEfficiency becomes -1000000, so
    // FindLevelPoints drops every level above that.
    double qlo = 200000, qhi = 0;
    model->TestPoints.ForEach([&](CTestPointData* p) {
        qlo = std::min(qlo, p->Flow());
        qhi = std::max(qhi, p->Flow());
    });
    double best = -10000;
    peakFlow = qlo;
    int budget = kMaxSteps;
    for (double q = qlo; q < qhi && budget > 0; q += 5, --budget) {
        const double eta = Curve(CFanModel::TotalEfficiency, q);
        if (eta > best) {
            best = eta;
            peakFlow = q;
        }
    }
    // The efficiency curve is a fraction; the peak is kept in percent, like the levels.
    peakEfficiency = best * 100;
    // The search for level points starts 200 below the lowest test flow.
    levelSearchStart_ = qlo - 200;
}

void CBeltDriveDraw::FindLevelPoints()
{
    keptLevels.clear();
    // A level above the peak cannot be met anywhere on the curve.
    for (double level : model->EfficiencyLevels)
        if (level <= peakEfficiency)
            keptLevels.push_back(level);
    levelPoints.clear();
    const int count = static_cast<int>(keptLevels.size());
    if (count == 0)
        return;
    // The apex is the first highest kept level; levels up to it lie left of the peak flow and the
    // rest lie right of it.
    int apex = 0;
    for (int i = 1; i < count; ++i)
        if (keptLevels[static_cast<std::size_t>(i)] > keptLevels[static_cast<std::size_t>(apex)])
            apex = i;
    // The outermost levels start with a tighter tolerance than the inner ones.
    auto tolerance = [&](int i) { return i == 0 || i == count - 1 ? 1e-9 : 1e-6; };
    std::vector<double> flows(static_cast<std::size_t>(count), 0);
    std::vector<bool> found(static_cast<std::size_t>(count), false);
    // Rising levels are searched from below the lowest test flow up to the peak flow, so each
    // takes the first matching flow on the rising side.
    for (int i = 0; i <= apex; ++i) {
        double q = 0;
        found[static_cast<std::size_t>(i)] =
            SearchLevelFlow(*this, keptLevels[static_cast<std::size_t>(i)], levelSearchStart_, peakFlow, tolerance(i), q);
        flows[static_cast<std::size_t>(i)] = q;
    }
    double outer = 200000;
    // Falling levels are searched outermost first, each bounded above by the flow found for the
    // level outside it, so the flows stay ordered.
    for (int i = count - 1; i > apex; --i) {
        double q = 0;
        found[static_cast<std::size_t>(i)] =
            SearchLevelFlow(*this, keptLevels[static_cast<std::size_t>(i)], peakFlow, outer, tolerance(i), q);
        flows[static_cast<std::size_t>(i)] = q;
        if (found[static_cast<std::size_t>(i)])
            outer = q;
    }
    // Unfound levels are dropped from both lists so that keptLevels and levelPoints stay
    // index-aligned.
    std::vector<double> levels;
    for (int i = 0; i < count; ++i) {
        if (!found[static_cast<std::size_t>(i)])
            continue;
        const double q = flows[static_cast<std::size_t>(i)];
        levelPoints.push_back({q, Curve(CFanModel::TotalPressure, q), keptLevels[static_cast<std::size_t>(i)]});
        levels.push_back(keptLevels[static_cast<std::size_t>(i)]);
    }
    keptLevels = levels;
}

void CBeltDriveDraw::SampleReference()
{
    reference.clear();
    if (levelPoints.empty())
        return;
    const double first = levelPoints.front().flow, last = levelPoints.back().flow;
    int budget = kMaxSteps;
    // Samples are taken every 5 and the last flow is appended: first 1000 and last 1012 give 1000,
    // 1005, 1010 and 1012.
    for (double q = first; q < last && budget > 0; q += 5, --budget)
        reference.push_back({q, Curve(CFanModel::TotalPressure, q)});
    reference.push_back({last, Curve(CFanModel::TotalPressure, last)});
}

void CBeltDriveDraw::SetAxisRanges()
{
    const double nr = RatedSpeed();
    const double top = TopSpeed() / nr, low = LowSpeed() / nr;
    // Flow scales with the speed ratio and pressure with its square, so the ranges cover the top
    // and low speed curves plus margins. qmin and pmin are held at 1 or more for the logarithms.
    qmax = top * reference.back().flow + 1000;
    qmin = std::max(1.0, low * reference.front().flow - 100);
    pmax = 0;
    pmin = 10000;
    // Only every 30th sample is read for the pressure range.
    for (std::size_t i = 0; i < reference.size(); i += 30) {
        pmax = std::max(pmax, top * top * reference[i].pressure);
        pmin = std::min(pmin, low * low * reference[i].pressure);
    }
    pmax += 1000;
    pmin = std::max(1.0, pmin - 10);
}

void CBeltDriveDraw::SetAffinityDirection()
{
    const LevelPoint& p = levelPoints.front();
    const double r = LowSpeed() / RatedSpeed();
    // The level point's image at the lowest speed: with r of 0.5, (2000, 400) becomes (1000, 100).
    double x1 = p.flow, y1 = p.pressure, x2 = p.flow * r, y2 = p.pressure * r * r;
    SheetTransform(x1, y1);
    SheetTransform(x2, y2);
    // From the point to its image at the lowest speed, y counted upwards from the plot bottom.
    const double dx = (x2 - left) - (x1 - left);
    const double dy = (plotBottom - y2) - (plotBottom - y1);
    affinitySlope = dx != 0 ? dy / dx : 0;
    affinityAngle = std::atan2(dy, dx);
    affinityDegrees = affinityAngle * 180 / M_PI + 180;
}

void CBeltDriveDraw::LayOut(ChartCanvas& canvas, int width, int height)
{
    textHeight = canvas.TextHeight("X");
    sheetWidth = width;
    sheetHeight = height;
    rightMargin = 6.0 * textHeight;
    leftMargin = 2.0 * textHeight;
    bottomMargin = 8.0 * textHeight;
    // A double-inlet model gets a taller top margin.
    topMargin = (Twin() ? 6.0 : 4.0) * textHeight;
    plotBottom = height - bottomMargin;
    FitRightMargin(canvas);
    left = charts::TruncInt(leftMargin);
    top = charts::TruncInt(topMargin);
    right = charts::TruncInt(width - rightMargin);
    bottom = charts::TruncInt(height - bottomMargin);
    // Both caches are cleared; only the one matching the canvas mode is filled below.
    sheet = QImage();
    sheetDrawing = QPicture();
    sheetRecorded = canvas.Recording();
    // A chart recorded for print records its sheet too, so the lines stay lines.
    if (sheetRecorded) {
        QPainter painter(&sheetDrawing);
        Render(*canvas.CanvasFor(painter, nullptr));
        return;
    }
    // The sheet has the resolution of the picture it is drawn on.
    sheet = output::NewPicture(std::max(1, width), std::max(1, height), canvas.Painter().device()->devicePixelRatio());
    QPainter painter(&sheet);
    std::unique_ptr<ChartCanvas> sheetCanvas = canvas.CanvasFor(painter, &sheet);
    Render(*sheetCanvas);
}

void CBeltDriveDraw::Render(ChartCanvas& canvas)
{
    CurveFaultNoticeScope oneNotice;
    impellerDiameter = model->ImpellerDiameter();
    canvas.brush = {Qt::white, BrushStyle::Solid};
    canvas.FillRect(0, 0, sheetWidth, sheetHeight);
    FindPeakEfficiency();
    FindLevelPoints();
    SampleReference();
    axesUsable = !reference.empty() && RatedSpeed() > 0 && right > left && bottom > top;
    if (axesUsable) {
        SetAxisRanges();
        SetSheetScale();
        // Ratios above 1 keep both logarithm bases positive and non-zero in SheetTransform.
        axesUsable = qmax > qmin && pmax > pmin && std::isfinite(xRatio) && std::isfinite(yRatio) && xRatio > 1 &&
                     yRatio > 1;
    }
    if (axesUsable) {
        FitLeftMargin(canvas);
        SetAffinityDirection();
        canvas.brush.style = BrushStyle::Clear;
        DrawTopSpeedShading(canvas);
        DrawPowerLines(canvas);
        DrawNoiseLines(canvas);
        DrawEfficiencyLines(canvas);
        DrawSpeedCurves(canvas);
    }
    // A double-inlet sheet never shows the duty.
    if (Twin())
        dutyValid = false;
    canvas.font.color = Qt::black;
    DrawCaptions(canvas);
    if (axesUsable)
        DrawSideScales(canvas);
    DrawFrame(canvas);
    if (axesUsable) {
        DrawFlowScale(canvas);
        DrawPressureScale(canvas);
    }
}

void CBeltDriveDraw::DrawDutyOverlay(ChartCanvas& canvas)
{
    // The cached sheet is laid down first, so the duty marks are drawn over it.
    if (sheetRecorded)
        canvas.Painter().drawPicture(0, 0, sheetDrawing);
    else
        canvas.Draw(0, 0, sheet);
    if (!dutyValid || !axesUsable)
        return;
    canvas.pen = {kDutyColour, 1, PenStyle::Dash};
    // The duty marks are a guide to the left edge, a drop to the sheet bottom and an affinity line
    // to the top or right edge.
    double x = dutyFlow, y = dutyPressure;
    SheetTransform(x, y);
    const int px = charts::TruncPx(x), py = charts::TruncPx(y);
    canvas.brush = {kDutyColour, BrushStyle::DiagonalCross};
    canvas.Ellipse(px - 3, py - 3, px + 3, py + 3);
    canvas.MoveTo(left, py);
    canvas.LineTo(px, py);
    canvas.LineTo(px, sheetHeight);
    const QPoint end = DutyAffinityEnd(x, y);
    canvas.MoveTo(px, py);
    canvas.LineTo(end.x(), end.y());
    canvas.pen.style = PenStyle::Solid;
    canvas.brush.style = BrushStyle::Clear;
}

bool DrawBeltFanSheet(ChartCanvas& canvas, const std::string& seriesCode, const std::string& subTypeName,
                      const std::string& modelName, double dutyFlow, double dutyPressure, int& width, int& height,
                      bool reload, const std::string& caption, CParaData& catalogue)
{
    CBeltDriveDraw& s = BeltDriveDraw();
    s.ResetLogNotice();
    // The duty is shown only when both its values are positive.
    s.dutyValid = dutyFlow > 0 && dutyPressure > 0;
    s.dutyFlow = dutyFlow;
    s.dutyPressure = dutyPressure;
    s.caption = caption;
    // Without reload the cached sheet, including the caption drawn into it, stays as last
    // rendered; only the duty marks change.
    if (reload) {
        CFanSeries* series = nullptr;
        CFanSubType* sub = nullptr;
        CFanModel* model = nullptr;
        // On a failed lookup the previous sheet and model stay, though the duty and caption fields
        // have already been replaced.
        if (!catalogue.FindBeltFan(seriesCode, subTypeName, modelName, &series, &sub, &model) || !model)
            return false;
        s.series = series;
        s.subType = sub;
        s.model = model;
        s.LayOut(canvas, width, height);
    }
    // Checked again here because non-reload calls skip Render and dutyValid was just set anew
    // above.
    if (s.Twin())
        s.dutyValid = false;
    s.DrawDutyOverlay(canvas);
    return true;
}

} // namespace classic
