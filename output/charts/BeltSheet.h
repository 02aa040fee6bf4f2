#pragma once
// The characteristic sheet of a belt-driven centrifugal fan model: total pressure over flow on
// logarithmic axes with iso-speed, iso-efficiency, iso-power and iso-noise lines derived by the fan
// laws from the model's reference characteristic, shaded zones beyond the highest speed and the
// highest drawn power, the duty point with its system line, and under the chart the dynamic-pressure
// and outlet-velocity scales. The sheet is rendered into a cached 32-bit bitmap (smooth lines and
// zones by AGG, texts and thin lines through the bitmap's canvas) and copied onto the caller's canvas.
// Drawn for a recording (a chart made for print) the sheet is recorded instead, line work included.
#include "output/charts/Canvas.h"

#include <QImage>
#include <QPicture>
#include <QPoint>
#include <QSize>
#include <string>
#include <vector>

class CMyRecord;
class ChartCanvas;
class CMyAgg;

// What the sheet reads of the model's record (and of its series' record).
struct BeltSheetModel {
    const CMyRecord* record = nullptr;
    double normalSpeed = 0;       // "NormalSped", speed of the reference characteristic
    double maxSpeed = 0;          // "MaxSped"
    std::vector<double> pressure; // "TPRS_FLOW", 6 coefficients, total pressure (Pa) at NormalSped, 1.2 kg/m3
    std::vector<double> efficiency; // "TEFF_FLOW", a fraction
    std::vector<double> power;    // "IPOW_FLOW"
    std::vector<double> noise;    // "SDBA_FLOW", specific sound level
    double offset = 0;            // "A_Averge"
    double areaMin = 0, areaMax = 0; // "AreaMin", "AreaMax"
    std::vector<double> speeds;   // "SameSpedLineData1..20" up to the first 0, lowest first
    std::vector<double> efficiencies; // "SameEffLineData1..20" up to the first 0, in percent
    double minPowerLine = 0, maxPowerLine = 0; // "MinInPow_Pic", "MaxInPow_Pic", kW
    double minNoiseLine = 0, maxNoiseLine = 0; // "MindBA_Pic", "MaxdBA_Pic", dB(A)
    double outletArea = 0;        // "OutwindArea", mm2
    bool doubleFan = false;       // "DoubleFan" is "是"
    int noiseIsSoundPower = 0;    // the series' "NoiseType" is "声功率级"
};

struct FlowPressure {
    double flow = 0, pressure = 0;
};

struct EfficiencyPoint {
    double flow = 0, pressure = 0, efficiency = 0; // efficiency in percent
};

// The logarithms of the sheet's pixel mapping: a non-positive or undefined argument shows
// "Wrong Fun:Log10 ; Data:%f" / "Wrong Fun:Log ; Data:%f" and counts as 0.
double SafeLog10(double x);
double SafeLn(double x);
// Index of the first value within `tolerance` of `value`, -1 when none.
int FindTableIndex(const double* values, int count, double value, double tolerance);

class CBeltDriveDraw {
public:
    CBeltDriveDraw();

    int textHeight = 0;
    int sheetWidth = 417, sheetHeight = 465;
    BeltSheetModel model;
    int noiseIsSoundPower = 0;
    bool doubleFan = false;
    double flowMax = 0, flowMin = 0;
    double pressureMax = 0, pressureMin = 0;
    double flowStep = 0, pressureStep = 0;
    double slope = 0, slopeAngle = 0, captionAngle = 0;
    double firstReferenceX = 0, lastEfficiencyImageX = 0;
    double firstReferenceY = 0, lastEfficiencyImageY = 0;
    int firstEfficiencyTop = 0;
    double dutyFlow = 0, dutyPressure = 0;
    bool hasDuty = false;
    double density = 1.2, densityRatio = 1.0;
    int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0; // the chart area
    double rightMargin = 0, leftMargin = 0, bottomMargin = 0, topMargin = 0;
    double xOrigin = 0, yOrigin = 0;
    std::string title;
    QImage sheet;
    QPicture sheetDrawing;      // the sheet when it was drawn for a recording
    bool sheetRecorded = false; // the cached sheet is sheetDrawing, not the pixels of `sheet`

    // The working results of the last rendering, kept for repaints of the captions and for tests.
    std::vector<FlowPressure> referenceCurve;
    std::vector<EfficiencyPoint> efficiencyPoints;
    std::vector<double> powerValues, noiseValues;
    double peakEfficiency = 0, peakFlow = 0;
    bool axesUsable = false;  // false: the sheet holds its frame and title only
    bool slopeUsable = false; // false: lines that follow the fan-law direction are left out

    // Stores the duty, title and density of a call (every call, rebuilt or not).
    void SetDuty(double flow, double pressure, double density, const std::string& title);
    void RenderSheet(ChartCanvas& canvas, int width, int height);
    void DrawChart(ChartCanvas& canvas);
    void DrawCaptionsAndScales(ChartCanvas& canvas);
    void DrawCached(ChartCanvas& canvas);
    void ComputeScaleSteps();
    void ToPixel(double& flow, double& pressure) const;
    bool ClipAtRightEdge(int& x, int& y) const;
    QPoint SystemLineTop(double x, double y) const;

private:
    double Tprs(double q) const;
    double Teff(double q) const;
    double Ipow(double q) const;
    double Sdba(double q) const;
    // Maps a point to pixels; false (point unusable) for values the logarithms cannot take.
    bool MapPoint(double& flow, double& pressure) const;
    QPoint TopPoint(double x, double y, bool* inside = nullptr) const;
    bool FindEfficiencies();
    bool BuildAxes();
    void DrawZoneBeyondMaxSpeed(CMyAgg& agg);
    void DrawPowerLines(ChartCanvas& canvas, CMyAgg& agg);
    void DrawNoiseLines(ChartCanvas& canvas, CMyAgg& agg);
    void DrawEfficiencyLines(ChartCanvas& canvas, CMyAgg& agg);
    void DrawSpeedLines(ChartCanvas& canvas, CMyAgg& agg);
    void DrawTitle(ChartCanvas& canvas);
    void DrawFrame(ChartCanvas& canvas);
    void DrawTicks(ChartCanvas& canvas);
    void DrawDuty(ChartCanvas& canvas);
    bool firstEfficiencyTopSet_ = false;
    bool lastEfficiencyImageSet_ = false;
};

extern CBeltDriveDraw BeltDriveDraw;

// Stores the duty, title and density; with `redraw` finds the series and the model in the catalogue
// and renders the sheet anew; then copies the cached sheet onto the canvas. 1, or 0 (nothing drawn
// or copied) when the series or the model is not found.
int DrawBeltFanSheet(ChartCanvas& canvas, const std::string& series, const std::string& subType,
                     const std::string& modelName, double dutyFlow, double dutyPressure, int width, int height,
                     bool redraw, double density, const std::string& title);

// Laid-out pixels per pixel of a data sheet's box for the sheet (output::ChartPrintSize): at less,
// power labels of neighbouring lines, speed labels of neighbouring curves and the lowest power label
// beside its pressure label come closer than a space on sheets of the sample's models. Its 8-point
// labels print at about 6.7 points.
constexpr double BeltSheetPrintScale = 1.2;
