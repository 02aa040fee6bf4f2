// Norvo's charts of every model of a classic catalogue: the curve pictures (in each pressure unit)
// and the characteristic sheet of each belt-driven model, the curve pictures of each direct-driven
// motor variant, the chart of each pipe model and of each axial pole variant (with a duty at its
// middle angle and without).
#include "tools/chartshots/ClassicShots.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/ParaData.h"
#include "classic/charts/ClassicAxialChart.h"
#include "classic/charts/ClassicBeltSheet.h"
#include "classic/charts/ClassicPipeChart.h"
#include "classic/charts/ClassicSinglePictures.h"
#include "classic/selection/ClassicKernel.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

namespace chartshots {

namespace {

using namespace classic;

// Pixel sizes of the belt and direct curve pictures, the belt characteristic sheets, and the pipe
// and axial charts.
constexpr int kPictureWidth = 417, kPictureHeight = 465;
constexpr int kSheetWidth = 600, kSheetHeight = 640;
constexpr int kChartWidth = 560, kChartHeight = 420;

// Replaces '/', ' ' and '*' with '_' so model names can serve as file names; for example "AX
// 630/6" becomes "AX_630_6".
std::string Safe(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == ' ' || c == '*')
            c = '_';
    return name;
}

// The painter lives in an inner scope, so it is destroyed, and painting ends, before the image is
// saved. Returns false with a message when draw reports nothing drawn, and false without one when
// the save fails.
bool Shoot(const std::string& file, int w, int h, const std::function<bool(ChartCanvas&)>& draw)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(&image);
        ChartCanvas canvas(painter, &image);
        drawn = draw(canvas);
    }
    if (!drawn) {
        std::fprintf(stderr, "%s: not drawn\n", file.c_str());
        return false;
    }
    return image.save(QString::fromUtf8(file.c_str()), "PNG");
}

// The curve pictures are saved in every pressure unit: "" for Pa, "-mmH2O" and so on for the others.
std::string UnitSuffix(int pressureUnit)
{
    return pressureUnit == 0 ? "" : "-" + std::string(PressureUnitNames[static_cast<std::size_t>(pressureUnit)]);
}

// Gives the point 45% of the way from a to b rather than the exact middle; for example,
// Middle(3000, 15000) = 3000 + 12000 × 0.45 = 8400.
double Middle(double a, double b)
{
    return a + (b - a) * 0.45;
}

} // namespace

// Nothing is inserted between programFolder and the file name, so programFolder must end with a
// separator. total is only incremented, so it can add up over several calls, while the return
// value counts only this call's failures.
int RenderClassicCatalogue(const std::string& programFolder, const std::string& folder, int& total)
{
    CParaData& data = TheParaData();
    data.OpenAll(programFolder + "Kestrane.par");
    int failed = 0;
    // An exception from one chart is printed and counted as a failure, so the remaining models are
    // still drawn.
    auto shot = [&](const std::string& name, int w, int h, const std::function<bool(ChartCanvas&)>& draw) {
        ++total;
        try {
            failed += Shoot(folder + "/" + Safe(name) + ".png", w, h, draw) ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
            ++failed;
        }
    };

    data.GetFanSeries().ForEach([&](CFanSeries* series) {
        series->SubTypes.ForEach([&](CFanSubType* sub) {
            sub->Models.ForEach([&](CFanModel* m) {
                const std::string key = "belt-" + series->Code + "-" + sub->Name + "-" + m->ModelName;
                // The duty flow sits 45% into the model's range, and the speed is 10% above rated,
                // so k = 1.1. Flow is scaled by k and pressure by k², and the curve pictures get
                // the flow doubled for double-inlet subtypes. For example, flows 3000..15000 give
                // q = 8400 and a curve flow of 9240, or 18480 for a double inlet.
                const double q = Middle(m->MinFlow(), m->MaxFlow());
                const double speed = m->RatedSpeed() * 1.1;
                const double k = speed / m->RatedSpeed();
                const double flow = q * k * (sub->DoubleInlet ? 2 : 1);
                // Units 0 to 3; unit 0 has no file suffix.
                for (int unit = 0; unit < 4; ++unit)
                    shot(key + "-curves" + UnitSuffix(unit), kPictureWidth, kPictureHeight, [&](ChartCanvas& c) {
                        return RenderBeltSingleCurves(c, series->Code, sub->Name, m->ModelName, speed, flow, 1.2,
                                                      kPictureWidth, kPictureHeight, 0, unit, true, m->ModelName);
                    });
                double p = 0;
                // p starts at zero and is filled from the model's total-pressure curve at q,
                // before the k² scaling.
                EvalCurve(q, p, m->CurveOffset, m->Curve(CFanModel::TotalPressure), m->CoefficientCount);
                shot(key + "-sheet", kSheetWidth, kSheetHeight, [&](ChartCanvas& c) {
                    int w = kSheetWidth, h = kSheetHeight;
                    return DrawBeltFanSheet(c, series->Code, sub->Name, m->ModelName, q * k, p * k * k, w, h, true,
                                            series->Code + " " + m->ModelName);
                });
            });
        });
    });
    data.GetDirectSeries().ForEach([&](CFanSeries_Direct* series) {
        series->Models.ForEach([&](CFanModel_Direct* m) {
            // Each motor variant is drawn at the 45% point of its own flow range.
            m->Motors.ForEach([&](CMotor_Direct* v) {
                for (int unit = 0; unit < 4; ++unit)
                    shot("direct-" + series->Code + "-" + m->ModelName + "-" + v->MotorName + UnitSuffix(unit),
                         kPictureWidth, kPictureHeight, [&](ChartCanvas& c) {
                             return RenderDirectSingleCurves(c, series->Code, m->ModelName, v->MotorName,
                                                             Middle(v->MinFlow, v->MaxFlow), kPictureWidth,
                                                             kPictureHeight, 0, unit, true, m->ModelName);
                         });
            });
        });
    });
    data.GetPipeSeries().ForEach([&](CFanSeries_Pipe* series) {
        series->Models.ForEach([&](CFanModel_Pipe* m) {
            // Only the first voltage variant of a pipe model is charted, and a model without one
            // is skipped.
            CVoltage_Pipe* v = m->Voltages.Get(0);
            if (!v)
                return;
            const double q = Middle(v->MinFlow, v->MaxFlow);
            double p = 0;
            EvalCurve(q, p, v->A_Averge, v->Curves.Curve(1), v->CoefficientCount);
            shot("pipe-" + series->Code + "-" + m->ModelName, kChartWidth, kChartHeight, [&](ChartCanvas& c) {
                return DrawPipeFanChart(series->Code, m->ModelName, v->Voltage, std::nullopt, c, kChartWidth,
                                        kChartHeight, q, p * 1.1, q * 0.8, p * 0.9, q, p, true, false);
            });
        });
    });
    data.GetAxialSeries().ForEach([&](CFanSeries_Axial* series) {
        series->Impellers.ForEach([&](CFanImpeller_Axial* imp) {
            imp->Blades.ForEach([&](CFanLamina_Axial* lamina) {
                lamina->Poles.ForEach([&](CFanPole_Axial* pole) {
                    // The middle angle is index count / 2, so five angles use the third one. A
                    // pole whose Get returns null is skipped.
                    const int count = pole->Angles.Count();
                    CFanAgio_Axial* a = pole->Angles.Get(count / 2);
                    if (!a)
                        return;
                    const std::string keys[4] = {series->Code, std::to_string(imp->Diameter),
                                                 std::to_string(lamina->BladeCount), std::to_string(pole->Poles)};
                    const std::string name = "axial-" + keys[0] + "-" + keys[1] + "-" + keys[2] + "-" + keys[3];
                    const double q = Middle(a->MinFlow, a->MaxFlow);
                    double p = 0;
                    EvalCurve(q, p, a->A_Averge, a->Curve(0), a->CoefficientCount);
                    // Each pole gets two charts: "-duty" with the duty point at (q, p), and "-all"
                    // with -1 in place of the duty values.
                    shot(name + "-duty", kChartWidth, kChartHeight, [&](ChartCanvas& c) {
                        return DrawAxialFanCurve(keys[0], keys[1], keys[2], keys[3], AngleText(a->BladeAngle), c,
                                                 kChartWidth, kChartHeight, q, p, 0, 0, 0, 0, q, p, p * 0.8, "",
                                                 true, 0);
                    });
                    shot(name + "-all", kChartWidth, kChartHeight, [&](ChartCanvas& c) {
                        return DrawAxialFanCurve(keys[0], keys[1], keys[2], keys[3], AngleText(a->BladeAngle), c,
                                                 kChartWidth, kChartHeight, -1, -1, 1, 0, 0, 0, -1, -1, -1, "", true,
                                                 1);
                    });
                });
            });
        });
    });
    return failed;
}

} // namespace chartshots
