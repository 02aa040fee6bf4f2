#pragma once
// The performance chart of an axial fan candidate: the pressure curve of its blade angle with the
// neighbouring lower and higher angles of the same model (every angle when there is no duty), each
// labelled with its angle, scaled to the air density and, on a 60 Hz supply, by the fan laws.
#include "output/charts/Canvas.h"
#include "output/charts/LinearChart.h"

#include <optional>
#include <string>
#include <vector>

class CMyRecord;

// What the chart reads of one blade-angle record of the model.
struct AxialAngleCurve {
    const CMyRecord* record = nullptr; // the catalogue record it was read from, when there is one
    std::string angleText;             // "Agio" as text, for the label
    double angle = 0;                  // "Agio"
    double minFlow = 0, maxFlow = 0;   // at 50 Hz
    double offset = 0;                 // "A_Averge"
    std::vector<double> total;         // "TPRS_FLOW_A", 6 coefficients
    std::vector<double> statik;        // "SPRS_FLOW_A", 6 coefficients
    double minPressureTotal = 0, minPressureStatic = 0; // "MinPres1_P", "MinPres2_P"
    double maxPressureTotal = 0, maxPressureStatic = 0; // "MaxPres1_P", "MaxPres2_P"
    double maxPower = 0;               // "MaxPower"

    double Pressure(int pressureKind, double q) const; // the polynomial of the kind, at 1.2 kg/m3
};

class CAxialDrawBuf : public LinearChartLayout {
public:
    int pressureKind = 0; // 0 total, 1 static
    double density = 1.2;
    std::optional<AxialAngleCurve> chosenAngle;
    std::vector<AxialAngleCurve> curves; // in drawing order
    double frequencyFactor = 1.0;        // 1.2 for a 60 Hz chart

    // Recomputes the state. `angles` are every blade angle of the model in catalogue order, `chosen`
    // the index of the candidate's angle among them.
    void Recompute(const std::vector<AxialAngleCurve>& angles, int chosen, ChartCanvas& canvas, int width,
                   int height, double dutyFlow, double dutyPressure, int pressureKind, const std::string& title,
                   const std::string keys[5], double density, int hz60);
};

extern CAxialDrawBuf AxialDrawBuf;

// Laid-out pixels per pixel of a data sheet's box for the chart (output::ChartPrintSize). The box
// beside the outline drawing is narrow for the chart's texts: at less, on sheets of the sample's
// models, flow labels of thousands ("10 K", "11 K") stand closer than a space, the angle labels of
// neighbouring curves meet, and the title, centred by its width at the canvas's 8 points but written
// at 12, reaches the maximum power at the top right. Its 9-point labels print at about 6 points,
// the title at about 8.
constexpr double AxialChartPrintScale = 1.45;

// The curves drawn: every angle without a duty (flow -1), else the nearest lower angle, the chosen
// one and the nearest higher one, in that order.
std::vector<AxialAngleCurve> PickBladeAngleCurves(const std::vector<AxialAngleCurve>& angles, int chosen,
                                                  double dutyFlow);

struct AxialMarks {
    double dutyFlow = -1, dutyPressure = -1;
    double operatingFlow = -1, operatingTotal = -1, operatingStatic = -1;
    double referenceFlow = -1, referenceTotal = -1, referenceStatic = -1;
};

void DrawAxialChart(ChartCanvas& canvas, const AxialMarks& marks);

// The flow at pixel column x of the last chart and the chosen angle's pressure there; -1 and -1
// left of the plot, below it or outside the chosen angle's flow range.
void AxialCurvePointAt(int x, int y, double& flow, double& pressure, int pressureKind, int hz60, double density);

// The drawing operation over the catalogue's axial performance table; false (nothing drawn, state
// unchanged) when it has no record for the keys.
bool DrawAxialFanCurve(const std::string& series, const std::string& diameter, const std::string& bladeCount,
                       const std::string& poles, const std::string& bladeAngle, ChartCanvas& canvas, int width,
                       int height, double dutyFlow, double dutyPressure, int pressureKind, double operatingFlow,
                       double operatingTotal, double operatingStatic, double referenceFlow, double referenceTotal,
                       double referenceStatic, const std::string& title, bool recompute, double density, int hz60);
