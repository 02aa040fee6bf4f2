// chartshots OUTDIR                    renders the charts of the synthetic fan models
// chartshots OUTDIR --catalogue DIR    renders a chart of every fan model in DIR's catalogue
// chartshots OUTDIR --classic DIR      renders Norvo's charts of every model in DIR's classic catalogue
//
// Each chart is drawn through the same drawing operation the selection item uses, on a white
// picture of a data sheet's picture size, and saved as OUTDIR/<name>.png.
#include "common/catalogue/DataMgr.h"

#include "output/charts/AxialChart.h"
#include "output/charts/BeltSheet.h"
#include "output/charts/SingleChart.h"
#include "selection/Cal_kernel.h"
#include "tools/chartshots/ClassicShots.h"
#include "tools/chartshots/SyntheticModels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using chartshots::ChartShot;

namespace {

constexpr int kWidth = 560, kHeight = 420;       // curve pictures
constexpr int kSheetWidth = 520, kSheetHeight = 600; // belt-driven fan sheets

bool Render(const ChartShot& s, const std::string& folder)
{
    const bool sheet = s.kind == 5;
    const int w = sheet ? kSheetWidth : kWidth, h = sheet ? kSheetHeight : kHeight;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(&image);
        ChartCanvas canvas(painter, &image);
        const std::optional<std::string> title = s.title.empty() ? std::nullopt : std::optional(s.title);
        switch (s.kind) {
        case 0:
            drawn = DrawBeltFanCurve(s.keys[0], s.keys[1], s.keys[2], title, canvas, w, h, s.speed, 1.2, s.dutyFlow,
                                     s.dutyPressure, s.operatingFlow, s.operatingPressure, s.operatingFlow,
                                     s.operatingPressure, 0, 0, true);
            break;
        case 5:
            drawn = DrawBeltFanSheet(canvas, s.keys[0], s.keys[1], s.keys[2], s.dutyFlow, s.dutyPressure, w, h, true,
                                     1.2, s.title) == 1;
            break;
        case 1:
            drawn = DrawDirectFanCurve(s.keys[0], s.keys[1], s.keys[2], title, canvas, w, h, 1.2, s.dutyFlow,
                                       s.dutyPressure, s.operatingFlow, s.operatingPressure, s.operatingFlow,
                                       s.operatingPressure, s.frequency, true);
            break;
        case 3:
            drawn = DrawPipeFanCurve(s.keys[0], s.keys[1], s.keys[2], title, canvas, w, h, 1.2, s.dutyFlow,
                                     s.dutyPressure, s.operatingFlow, s.operatingPressure, s.operatingFlow,
                                     s.operatingPressure, s.frequency, true);
            break;
        case 4:
            drawn = DrawRoofFanCurve(s.keys[0], s.keys[1], s.keys[2], title, canvas, w, h, 1.2, s.dutyFlow,
                                     s.dutyPressure, s.operatingFlow, s.operatingPressure, s.operatingFlow,
                                     s.operatingPressure, true);
            break;
        case 2:
            drawn = DrawAxialFanCurve(s.keys[0], s.keys[1], s.keys[2], s.keys[3], s.keys[4], canvas, w, h,
                                      s.dutyFlow, s.dutyPressure, s.pressureKind, s.operatingFlow,
                                      s.operatingPressure, s.operatingStatic, s.operatingFlow, s.operatingPressure,
                                      s.operatingStatic, s.title, true, 1.2, s.frequency == 60 ? 1 : 0);
            break;
        }
    }
    const std::string path = folder + "/" + s.name + ".png";
    if (!drawn) {
        std::fprintf(stderr, "%s: no catalogue record\n", s.name.c_str());
        return false;
    }
    if (!image.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

std::string Safe(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ' ' || c == ':')
            c = '_';
    return name;
}

// Keys joined into a file name; an empty key (a row without a named motor) is left out. Every key
// of the table's index is in the name, so rows that differ in one key get pictures of their own.
std::string Joined(std::initializer_list<std::string> keys)
{
    std::string name;
    for (const std::string& k : keys)
        if (!k.empty())
            name += (name.empty() ? "" : "-") + k;
    return name;
}

// The pressure of a record's curve field at a flow.
double CurveAt(const CMyRecord& r, const char* field, double flow)
{
    const CMyValue c = r.GetValuePtr(field);
    std::vector<double> coefficients;
    for (int i = 0; i < c.Count(); ++i)
        coefficients.push_back(c.NumberAt(i));
    return EvalCurveQuiet(flow, r.GetFloat("A_Averge"), coefficients.data(), static_cast<int>(coefficients.size()));
}

// A chart of every model of the loaded catalogue, with the duty on the curve in the middle of the
// model's flows. A model whose record lacks a field a shot needs is reported and left out.
std::vector<ChartShot> CatalogueShots()
{
    std::vector<ChartShot> shots;
    auto each = [](int slot, auto&& f) {
        const CMyTable& table = TheDataMgr().Table(slot);
        for (int i = 0; i < table.RecordCount(); ++i) {
            try {
                f(*table.RecordAt(i));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "slot %d record %d left out: %s\n", slot, i, e.what());
            }
        }
    };
    auto middle = [](const CMyRecord& r, ChartShot& s, const char* curve, double speedRatio = 1) {
        const double q = (r.GetFloat("MinFlow") + r.GetFloat("MaxFlow")) / 2;
        s.dutyFlow = s.operatingFlow = q * speedRatio;
        s.dutyPressure = s.operatingPressure = CurveAt(r, curve, q) * speedRatio * speedRatio;
    };
    each(catalogue::SlotBeltModels, [&](const CMyRecord& r) {
        ChartShot s{"belt-" + Safe(r.KeyText("Series") + "-" + r.KeyText("ModelName") + "-" + r.KeyText("SubType")), 0,
                    {r.KeyText("Series"), r.KeyText("SubType"), r.KeyText("ModelName")}, r.KeyText("ModelName")};
        s.speed = r.GetFloat("NormalSped");
        middle(r, s, "TPRS_FLOW");
        shots.push_back(s);
        ChartShot sheet = s;
        sheet.kind = 5;
        sheet.name = "sheet-" + s.name.substr(5);
        shots.push_back(sheet);
    });
    each(catalogue::SlotDirectModels, [&](const CMyRecord& r) {
        ChartShot s{"direct-" + Safe(Joined({r.KeyText("Series"), r.KeyText("ModelName"), r.KeyText("MotorName"),
                                              r.KeyText("Frequency")})),
                    1,
                    {r.KeyText("Series"), r.KeyText("ModelName"), r.KeyText("MotorName"), r.KeyText("Frequency")}, ""};
        s.frequency = std::atoi(r.KeyText("Frequency").c_str());
        middle(r, s, "TPRS_FLOW_D");
        shots.push_back(s);
    });
    each(catalogue::SlotPipeModels, [&](const CMyRecord& r) {
        ChartShot s{"pipe-" + Safe(Joined({r.KeyText("Series"), r.KeyText("ModelName"), r.KeyText("Voltage"),
                                            r.KeyText("Frequency")})),
                    3,
                    {r.KeyText("Series"), r.KeyText("ModelName"), r.KeyText("Voltage"), r.KeyText("Frequency")}, ""};
        s.frequency = std::atoi(r.KeyText("Frequency").c_str());
        middle(r, s, "TPRS_FLOW_P");
        shots.push_back(s);
    });
    each(catalogue::SlotRoofModels, [&](const CMyRecord& r) {
        ChartShot s{"roof-" + Safe(r.KeyText("Series") + "-" + r.KeyText("ModelName") + "-" + r.KeyText("Pole")), 4,
                    {r.KeyText("Series"), r.KeyText("ModelName"), r.KeyText("Pole")}, ""};
        middle(r, s, "TPRS_FLOW_R");
        shots.push_back(s);
    });
    each(catalogue::SlotAxialPerformance, [&](const CMyRecord& r) {
        const std::string k[5] = {r.KeyText("Series"), r.KeyText("Diameter"), r.KeyText("LaminaCount"),
                                  r.KeyText("tPole"), r.KeyText("Agio")};
        ChartShot s{"axial-" + Safe(k[0] + "-" + k[1] + "-" + k[2] + "-" + k[3] + "-" + k[4]), 2,
                    {k[0], k[1], k[2], k[3], k[4]}, ""};
        middle(r, s, "TPRS_FLOW_A");
        s.operatingStatic = CurveAt(r, "SPRS_FLOW_A", s.operatingFlow);
        shots.push_back(s);
        // The same duty given as a static pressure: static curves and limits.
        ChartShot statik = s;
        statik.name += "-static";
        statik.pressureKind = 1;
        statik.dutyPressure = s.operatingStatic;
        shots.push_back(statik);
    });
    return shots;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && !(argc == 4 && (std::string(argv[2]) == "--catalogue" || std::string(argv[2]) == "--classic"))) {
        std::fprintf(stderr, "usage: chartshots OUTDIR [--catalogue PROGRAMFOLDER | --classic PROGRAMFOLDER]\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (argc == 4 && std::string(argv[2]) == "--classic") {
        std::string dir = argv[3];
        if (!dir.empty() && dir.back() != '/')
            dir += '/';
        int total = 0;
        const int failed = chartshots::RenderClassicCatalogue(dir, folder, total);
        std::printf("%d charts, %d failed\n", total, failed);
        return failed == 0 ? 0 : 1;
    }
    std::vector<ChartShot> shots;
    if (argc == 4) {
        std::string dir = argv[3];
        if (!dir.empty() && dir.back() != '/')
            dir += '/';
        if (!TheDataMgr().Load(dir))
            std::fprintf(stderr, "the catalogue of %s did not load completely\n", dir.c_str());
        shots = CatalogueShots();
    } else {
        chartshots::LoadSyntheticModels();
        shots = chartshots::SyntheticShots();
    }
    int failed = 0;
    for (const ChartShot& s : shots) {
        try {
            failed += Render(s, folder) ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", s.name.c_str(), e.what());
            ++failed;
        }
    }
    std::printf("%zu charts, %d failed\n", shots.size(), failed);
    return failed == 0 ? 0 : 1;
}
