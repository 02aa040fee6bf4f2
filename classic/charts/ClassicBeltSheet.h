#pragma once
// Norvo's characteristic sheet of a belt-driven fan model: total pressure over flow on logarithmic
// axes with the model's pressure curve at every speed of its speed list, lines of equal efficiency,
// power and noise, side scales of outlet velocity, dynamic pressure and impeller tip speed, and the
// duty point. The sheet is rendered into a cached bitmap on a reload call; every call copies that
// bitmap onto the caller's canvas and draws the duty marks over it. Drawn for a recording (a chart
// made for print) the sheet is recorded instead.
#include "classic/catalogue/ParaData.h"
#include "output/charts/Canvas.h"

#include <QImage>
#include <QPicture>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

namespace classic {

// A flow and a pressure (m3/h, Pa).
struct SheetPoint {
    double flow = 0, pressure = 0;
};

// A point of equal efficiency: its flow and pressure at the rated speed and its level (%).
struct LevelPoint {
    double flow = 0, pressure = 0, level = 0;
};

// A tick of a scale: its value and its label (empty for a tick without one).
struct ScaleMark {
    double value = 0;
    std::string label;
};

class CBeltDriveDraw {
public:
    CBeltDriveDraw() = default;
    CBeltDriveDraw(const CBeltDriveDraw&) = delete;
    CBeltDriveDraw& operator=(const CBeltDriveDraw&) = delete;

    int textHeight = 0;
    int sheetWidth = 417, sheetHeight = 465;
    CFanSeries* series = nullptr;
    CFanSubType* subType = nullptr;
    CFanModel* model = nullptr;
    double qmax = 0, qmin = 0, pmax = 0, pmin = 0;
    double xRatio = 0, yRatio = 0;
    double affinitySlope = 0, affinityAngle = 0, affinityDegrees = 0;
    double firstSampleX = 0, firstSampleY = 0;    // pixels of the first reference sample
    double lastLevelLowX = 0, lastLevelLowY = 0;  // the last level point at the lowest speed
    int firstEfficiencyTopX = 0;
    int lastTipLabelled = 0;
    int tipLabelTop = 0; // top of the last tip-speed label written
    double previousSpeed = 0;
    int previousY = -1;
    double impellerDiameter = 0;
    double dutyFlow = 0, dutyPressure = 0;
    bool dutyValid = false;
    int left = 0, top = 0, right = 0, bottom = 0;  // the plot
    double rightMargin = 0, leftMargin = 0, bottomMargin = 0, topMargin = 0;
    double plotBottom = 0;
    std::string caption;
    QImage sheet;
    QPicture sheetDrawing;      // the sheet when it was drawn for a recording
    bool sheetRecorded = false; // the cached sheet is sheetDrawing, not the pixels of `sheet`

    // The working data of the last redraw (sized to the data).
    std::vector<double> keptLevels;
    std::vector<LevelPoint> levelPoints;
    std::vector<SheetPoint> reference;
    std::vector<double> powerLevels, noiseLevels;
    double peakEfficiency = 0, peakFlow = 0;  // peak in %
    bool axesUsable = false;                  // false: frame and captions only

    bool Twin() const { return subType && subType->DoubleInlet; }
    double RatedSpeed() const;
    double LowSpeed() const;
    double TopSpeed() const;
    double Curve(int k, double q) const;  // NaN where the sum fails

    // Flow and pressure to pixels in place; a negative value leaves both as they are.
    void SheetTransform(double& flow, double& pressure);
    // An affinity line's top end beyond the right edge moves back onto it: false; else true.
    bool ClipToRightEdge(double& x, double& y) const;
    // The top end of the affinity line through a pixel point, clipped to the right edge.
    QPoint AffinityTop(double x, double y);
    void SetSheetScale();
    void LayOut(ChartCanvas& canvas, int width, int height);
    void Render(ChartCanvas& canvas);
    void DrawDutyOverlay(ChartCanvas& canvas);
    QPoint DutyAffinityEnd(double x, double y) const;

    // The data preparation of a redraw, each step on its own for the tests.
    void FindPeakEfficiency();
    void FindLevelPoints();
    void SampleReference();
    void SetAxisRanges();
    void SetAffinityDirection();

    // The line families, in drawing order, and the frame, scales and captions.
    void DrawTopSpeedShading(ChartCanvas& canvas);
    void DrawPowerLines(ChartCanvas& canvas);
    void DrawNoiseLines(ChartCanvas& canvas);
    void DrawEfficiencyLines(ChartCanvas& canvas);
    void DrawSpeedCurves(ChartCanvas& canvas);
    void DrawTipSpeedTicks(ChartCanvas& canvas, int y, double speed);
    void DrawCaptions(ChartCanvas& canvas);
    void DrawSideScales(ChartCanvas& canvas);
    void DrawFrame(ChartCanvas& canvas);
    void DrawFlowScale(ChartCanvas& canvas);
    void DrawPressureScale(ChartCanvas& canvas);
    // The ticks of the pressure scale between the axis ends.
    std::vector<ScaleMark> PressureMarks() const;
    // Widens the left margin, two text heights at least, to hold the widest pressure label, and
    // scales the sheet to the narrower plot.
    void FitLeftMargin(ChartCanvas& canvas);
    // Widens the right margin, six text heights at least, to hold the widest caption of the bands
    // under the plot.
    void FitRightMargin(ChartCanvas& canvas);
    // x of the tip-speed axis in the right margin.
    int TipSpeedAxisX() const;

    double GuardedLog10(double x);
    double GuardedLn(double x);
    void ResetLogNotice() { logFaultShown_ = false; }

private:
    bool logFaultShown_ = false;
    double levelSearchStart_ = 0;
};

// The process-wide sheet.
CBeltDriveDraw& BeltDriveDraw();

// Stores the duty and caption; with reload looks the model up (false, nothing drawn, when it is not
// found) and renders the sheet anew at width x height; then draws the cached sheet and the duty
// marks on the canvas.
bool DrawBeltFanSheet(ChartCanvas& canvas, const std::string& seriesCode, const std::string& subTypeName,
                      const std::string& modelName, double dutyFlow, double dutyPressure, int& width, int& height,
                      bool reload, const std::string& caption, CParaData& catalogue = TheParaData());

// Whole values of a scale kept by the sheet's digit rules.
bool FlowTickKept(double q);
bool PressureTickKept(double p);

} // namespace classic
