#pragma once
// Norvo's axial fan chart: pressure over flow for one axial fan, the curves of its blade angle and
// the two neighbouring angles (every angle of its pole variant when there is no duty), each
// labelled with its angle, the duty point, the operating point with guide lines and the system
// curve through it. The last layout is kept for repaints and read-outs under the mouse.
#include "classic/catalogue/ParaData.h"
#include "output/charts/Canvas.h"
#include "output/charts/LinearChart.h"

#include <optional>
#include <string>
#include <vector>

namespace classic {

class CAxialDrawBuf : public LinearChartLayout {
public:
    CAxialDrawBuf() = default;
    CAxialDrawBuf(const CAxialDrawBuf&) = delete;
    CAxialDrawBuf& operator=(const CAxialDrawBuf&) = delete;

    int pressureKind = 0; // 0 total, 1 static
    double speedFactor = 1;
    CFanSeries_Axial* series = nullptr;
    CFanPole_Axial* pole = nullptr;
    CFanAgio_Axial* angle = nullptr;              // the selected blade angle, when one was named
    CFanAgio_Axial* smallerAngle = nullptr;       // its nearest neighbours in the pole variant
    CFanAgio_Axial* largerAngle = nullptr;
    std::vector<const CFanAgio_Axial*> drawList;  // not owned
};

// The process-wide layout of the last axial chart.
CAxialDrawBuf& AxialDrawBuf();

// The angles drawn: every angle of the pole variant without a duty (flow -1) or without a
// selected angle, else the nearest smaller, the selected and the nearest larger angle.
std::vector<const CFanAgio_Axial*> AxialDrawList(const CFanPole_Axial& pole, const CFanAgio_Axial* selected,
                                                 double dutyFlow);

// Draws the chart on the canvas. With reload the fan is looked up and the layout recomputed
// (false when the fan is not found: nothing drawn, layout as before); without it the stored layout
// is painted again. extra1 to extra3 are not read. speedFactor non-zero draws the catalogue data
// at 1.2 times the speed.
bool DrawAxialFanCurve(const std::string& seriesCode, const std::string& impellerKey, const std::string& bladeCountKey,
                       const std::string& poleKey, const std::optional<std::string>& angleText, ChartCanvas& canvas,
                       int width, int height, double dutyFlow, double dutyPressure, int pressureKind, double extra1,
                       double extra2, double extra3, double opFlow, double opTotalPressure, double opStaticPressure,
                       const std::string& caption, bool reload, int speedFactor, CParaData& catalogue = TheParaData());

// Flow and pressure at a pixel of the last chart; -1 and -1 left of the plot or below it.
void AxialCurvePointAt(int x, int y, double& flow, double& pressure);

} // namespace classic

// The axial chart saved as a bitmap file, for other programs: false (no file) when the fan is not
// found. Texts are zero-terminated; angleText may be null.
extern "C" __attribute__((visibility("default"))) bool AxialDrawToFile(
    const char* seriesCode, const char* impellerKey, const char* bladeCountKey, const char* poleKey,
    const char* angleText, int& width, int& height, double& dutyFlow, double& dutyPressure, int pressureKind,
    double& extra1, double& extra2, double& extra3, double& opFlow, double& opTotalPressure,
    double& opStaticPressure, const char* caption, const char* fileName, int speedFactor);
