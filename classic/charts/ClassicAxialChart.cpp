/*
 * Draws one axial fan's pressure–flow curves, one per blade angle of a pole, using a single
 * process-wide layout buffer. With reload set, DrawAxialFanCurve looks the fan up, stores the
 * series, pole and angle, chooses which angles to draw and lays out the axes through Recompute.
 * Without reload it repaints from the layout already stored. Paint draws the frame, the maximum
 * power, the ticks and the curves, then the duty point, the operating point and the system curve
 * in turn. AxialCurvePointAt maps a pixel back to flow and pressure from the same buffer, and
 * AxialDrawToFile renders the chart into a BMP file.
 */
#include "classic/charts/ClassicAxialChart.h"

#include "classic/charts/ClassicAxisSteps.h"
#include "classic/charts/ClassicLinearChart.h"
#include "classic/selection/ClassicKernel.h"
#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace classic {

namespace {

// This bounds the segments per curve, so the loop ends even when flowPerPixel is zero or tiny.
constexpr int kMaxCurveSteps = 1000000;

int Trunc(double v)
{
    return charts::TruncInt(v);
}

struct Neighbours {
    CFanAgio_Axial* smaller = nullptr;
    CFanAgio_Axial* larger = nullptr;
};

// The search keeps the closest angle strictly below and the closest strictly above the selected
// one. Example: with angles 20, 22.5, 25 and 30 and 25 selected, it gives 22.5 and 30. A null
// selection gives neither.
Neighbours FindNeighbours(const CFanPole_Axial& pole, const CFanAgio_Axial* selected)
{
    Neighbours n;
    if (!selected)
        return n;
    double below = -1e13, above = 1e13;
    pole.Angles.ForEach([&](CFanAgio_Axial* a) {
        if (a->BladeAngle < selected->BladeAngle && a->BladeAngle > below) {
            below = a->BladeAngle;
            n.smaller = a;
        }
        if (a->BladeAngle > selected->BladeAngle && a->BladeAngle < above) {
            above = a->BladeAngle;
            n.larger = a;
        }
    });
    return n;
}

// Kind 1 evaluates the static-pressure curve; any other kind evaluates the total-pressure curve.
double KindPressure(const CFanAgio_Axial& a, int kind, double flow)
{
    double y = 0;
    EvalCurve(flow, y, a.A_Averge, a.Curve(kind == 1 ? CFanAgio_Axial::StaticPressure : CFanAgio_Axial::TotalPressure),
              a.CoefficientCount);
    return y;
}

void Recompute(CAxialDrawBuf& s, ChartCanvas& canvas, int width, int height, double dutyPressure,
               const std::string& title)
{
    // k scales flow by k, pressure by k² and power (in Paint) by k³.
    const double k = s.speedFactor;
    s.MeasurePlot(canvas, width, height);
    int flowMax = 0, flowMin = 1316134912;
    for (const CFanAgio_Axial* a : s.drawList) {
        flowMax = std::max(flowMax, Trunc(a->MaxFlow));
        flowMin = std::min(flowMin, Trunc(a->MinFlow));
    }
    // Example: the largest MaxFlow is 1000 and k is 1.2, giving 1200 and then 1320. The smallest
    // MinFlow is 400, giving 480 and then 432.
    flowMax = Trunc(Trunc(flowMax * k) * 1.1);
    flowMin = Trunc(Trunc(flowMin * k) * 0.9);
    const auto& limits = s.pole->ChartPressures;
    // The pressure range is widened to include the duty pressure. It uses limits 2 and 4 for
    // static pressure and limits 1 and 3 for total pressure.
    const double lower = std::min(dutyPressure, s.pressureKind == 1 ? limits[2] : limits[1]);
    const double upper = std::max(dutyPressure, s.pressureKind == 1 ? limits[4] : limits[3]);
    SetUpLinearAxes(s, flowMax, flowMin, Trunc(k * k * upper * 1.1), Trunc(k * k * lower * 0.9), NiceAxisStepAxial);
    PlaceTitle(s, canvas, title);
}

void PaintCurves(CAxialDrawBuf& s, ChartCanvas& canvas)
{
    const double k = s.speedFactor;
    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    canvas.font.color = Qt::black;
    s.pole->Angles.ForEach([&](CFanAgio_Axial* a) {
        // Angles are walked in the pole's order, and only those chosen for drawing are painted.
        if (std::find(s.drawList.begin(), s.drawList.end(), a) == s.drawList.end())
            return;
        double flow = a->MinFlow;
        const double pressure = KindPressure(*a, s.pressureKind, flow) * k * k;
        const int x = s.X(flow * k), y = s.Y(pressure);
        // The angle as the catalogue and the candidate texts name it: 22.5 stays 22.5.
        const std::string label = AngleText(a->BladeAngle) + "°";
        // The label is centred above the curve's start point at MinFlow.
        canvas.TextOut(x - canvas.TextWidth(label) / 2, y - canvas.TextHeight(label), label);
        canvas.MoveTo(s.Place(flow * k, pressure));
        // The curve advances one pixel's worth of flow per segment and stops before reaching
        // MaxFlow.
        for (int i = 0; i < kMaxCurveSteps; ++i) {
            flow += s.flowPerPixel;
            if (!(flow < a->MaxFlow))
                break;
            canvas.LineTo(s.Place(flow * k, KindPressure(*a, s.pressureKind, flow) * k * k));
        }
    });
}

void Paint(CAxialDrawBuf& s, ChartCanvas& canvas, double dutyFlow, double dutyPressure, double opFlow,
           double opTotal, double opStatic)
{
    CurveFaultNoticeScope oneNotice;
    PaintLinearFrame(canvas, s);
    if (s.angle) {
        const double k = s.speedFactor;
        const std::string power = platform::Sprintf("Max Power:%f", k * k * k * s.angle->MaxPower);
        canvas.TextOut(s.sheetWidth - 4 - canvas.TextWidth(power), s.plotTop - s.textHeight, power);
    }
    PaintFlowTicks(canvas, s, "0.00", " K");
    PaintPressureTicks(canvas, s, s.plotTop - canvas.TextHeight("Pres"));
    if (!s.usable)
        return;
    PaintCurves(s, canvas);
    // A flow of -1 means no duty point; an operating flow of -1 likewise skips the operating point
    // and the system curve.
    if (dutyFlow == -1)
        return;
    canvas.pen = {Qt::red, 1, PenStyle::Solid};
    DrawMarkCircles(canvas, s.X(dutyFlow), s.Y(dutyPressure), 0);
    if (opFlow == -1)
        return;
    const double opPressure = s.pressureKind == 1 ? opStatic : opTotal;
    PaintOperatingPoint(canvas, s, s.X(opFlow), s.Y(opPressure));
    PaintSystemCurve(canvas, s, opFlow, opPressure, s.flowAxisMin - 10, true, false);
}

// Example: "K", "500", "6", "4" with the angle "25" give "K-500/6-4(25)"; without an angle they
// give "K-500/6-4".
std::string DefaultTitle(const std::string& code, const std::string& impeller, const std::string& blades,
                         const std::string& poles, const std::optional<std::string>& angle)
{
    if (angle)
        return code + "-" + impeller + "/" + blades + "-" + poles + "(" + *angle + ")";
    return code + "-" + impeller + "/" + blades + "-" + poles;
}

} // namespace

CAxialDrawBuf& AxialDrawBuf()
{
    // A single buffer keeps the last layout between calls, so repaints and AxialCurvePointAt use
    // what the last reload computed.
    static CAxialDrawBuf buf;
    return buf;
}

std::vector<const CFanAgio_Axial*> AxialDrawList(const CFanPole_Axial& pole, const CFanAgio_Axial* selected,
                                                 double dutyFlow)
{
    std::vector<const CFanAgio_Axial*> list;
    // With no duty point or no selected angle, every angle is drawn. Otherwise only the selected
    // angle and its nearest neighbours are drawn, in ascending angle order.
    if (dutyFlow == -1 || !selected) {
        pole.Angles.ForEach([&](CFanAgio_Axial* a) { list.push_back(a); });
        return list;
    }
    const Neighbours n = FindNeighbours(pole, selected);
    if (n.smaller)
        list.push_back(n.smaller);
    list.push_back(selected);
    if (n.larger)
        list.push_back(n.larger);
    return list;
}

bool DrawAxialFanCurve(const std::string& seriesCode, const std::string& impellerKey, const std::string& bladeCountKey,
                       const std::string& poleKey, const std::optional<std::string>& angleText, ChartCanvas& canvas,
                       int width, int height, double dutyFlow, double dutyPressure, int pressureKind, double, double,
                       double, double opFlow, double opTotalPressure, double opStaticPressure,
                       const std::string& caption, bool reload, int speedFactor, CParaData& catalogue)
{
    CAxialDrawBuf& s = AxialDrawBuf();
    // Without reload, the size, duty pressure and caption given here are ignored, and the stored
    // layout is painted as it is.
    if (reload) {
        CFanSeries_Axial* series = nullptr;
        CFanPole_Axial* pole = nullptr;
        CFanAgio_Axial* angle = nullptr;
        if (!catalogue.FindAxialFan(seriesCode, impellerKey, bladeCountKey, poleKey, angleText, &series, &pole,
                                    nullptr, nullptr, &angle) ||
            !pole)
            return false;
        s.pressureKind = pressureKind;
        // Any nonzero speedFactor selects 1.2, whatever its value.
        s.speedFactor = speedFactor != 0 ? 1.2 : 1.0;
        s.series = series;
        s.pole = pole;
        s.angle = angle;
        const Neighbours n = FindNeighbours(*pole, angle);
        s.smallerAngle = n.smaller;
        s.largerAngle = n.larger;
        s.drawList = AxialDrawList(*pole, angle, dutyFlow);
        Recompute(s, canvas, width, height, dutyPressure,
                  caption.empty() ? DefaultTitle(seriesCode, impellerKey, bladeCountKey, poleKey, angleText) : caption);
    }
    if (!s.pole)
        return true; // nothing was ever laid out: nothing to paint
    Paint(s, canvas, dutyFlow, dutyPressure, opFlow, opTotalPressure, opStaticPressure);
    return true;
}

void AxialCurvePointAt(int x, int y, double& flow, double& pressure)
{
    const CAxialDrawBuf& s = AxialDrawBuf();
    // Points left of the plot or below its bottom give -1 for both values.
    if (x >= s.plotLeft && y <= s.plotBottom) {
        flow = (x - 40) * s.flowPerPixel + s.flowAxisMin;
        pressure = (s.plotBottom - y) * s.pressurePerPixel + s.pressureAxisMin;
    } else {
        flow = -1;
        pressure = -1;
    }
}

} // namespace classic

bool AxialDrawToFile(const char* seriesCode, const char* impellerKey, const char* bladeCountKey, const char* poleKey,
                     const char* angleText, int& width, int& height, double& dutyFlow, double& dutyPressure,
                     int pressureKind, double& extra1, double& extra2, double& extra3, double& opFlow,
                     double& opTotalPressure, double& opStaticPressure, const char* caption, const char* fileName,
                     int speedFactor)
{
    // Null C strings become empty texts; only a null angle stays absent.
    auto text = [](const char* p) { return std::string(p ? p : ""); };
    if (width <= 0 || height <= 0 || !fileName)
        return false;
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(&bitmap);
        ChartCanvas canvas(painter, &bitmap);
        std::optional<std::string> angle;
        if (angleText)
            angle = angleText;
        drawn = classic::DrawAxialFanCurve(text(seriesCode), text(impellerKey), text(bladeCountKey), text(poleKey),
                                           angle, canvas, width, height, dutyFlow, dutyPressure, pressureKind, extra1,
                                           extra2, extra3, opFlow, opTotalPressure, opStaticPressure, text(caption),
                                           true, speedFactor);
    }
    // The file is written only when the chart was drawn.
    return drawn && bitmap.save(QString::fromUtf8(fileName), "BMP");
}
