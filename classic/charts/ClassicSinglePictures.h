#pragma once
// Norvo's curve pictures of one selected fan: the plot divided into 16 equal rows grouped into
// bands over one flow axis, each band one quantity with its own scale, labelled alternately right
// and left. A belt-driven fan shows pressures, shaft power and efficiency at its speed and the
// duty's density; a direct-driven fan pressures, current, noise and speed at catalogue conditions.
// Each picture is saved as a bitmap file.
#include "classic/catalogue/ParaData.h"
#include "output/charts/Canvas.h"

#include <QColor>
#include <QRect>
#include <array>
#include <string>
#include <vector>

namespace classic {

// One band: left, top, right and bottom edges.
struct BandEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The state of one picture maker; the next picture overwrites it.
struct SinglePictureState {
    double PictureWidth = 417, PictureHeight = 465;
    int CharWidth = 0, CharHeight = 0;
    int PlotLeft = 0, PlotWidth = 0;
    int PlotTop = 0, PlotHeight = 0, Row = 0;
    std::array<BandEdges, 4> BandRect{};
    double FlowScale = 0, FlowScaleInverse = 0;
    int DutyX = 0, DutyIndex = 0;
};

SinglePictureState& BeltPictureState();
SinglePictureState& DirectPictureState();

// The label of a flow tick: a general number, in thousands followed by "k" from 1000 on.
std::string FlowTickLabel(double tick);

// Pen colours of the curves and colours of the scale labels, by colour index 0 to 4.
QColor SingleCurveColour(int index);
QColor SingleLabelColour(int index);

// Draws one quantity in one band: ys over xs (model flows), the band's scale from yMin to yMax,
// and unless noDutyMark a circle of radius 3 at the duty's x on the point at DutyIndex. yScale
// receives the pixels per unit (0, with nothing drawn, when the range is not above 0).
void DrawBandCurve(ChartCanvas& canvas, const SinglePictureState& state, const std::vector<double>& xs,
                   const std::vector<double>& ys, int count, double yMin, double yMax, const BandEdges& band,
                   int colour, double xMin, bool noDutyMark, double& yScale);
// Labels every `step` pixels from the band bottom up, with the rotated caption beside them. A step
// of 0 or less draws no labels. A label shows its line's value in the number format, with further
// decimals where the format's would name a value off its line.
void DrawBandScale(ChartCanvas& canvas, const SinglePictureState& state, int step, bool onLeft, double min,
                   double max, const BandEdges& band, int colour, const std::string& caption,
                   const std::string& numberFormat, bool showCaption);

// Both draw onto the given canvas of width x height (the picture files are made by the entry points
// below); false when the fan is not in the catalogue, with nothing drawn.
bool RenderBeltSingleCurves(ChartCanvas& canvas, const std::string& seriesCode, const std::string& subTypeName,
                            const std::string& modelName, double fanSpeed, double dutyFlow, double density,
                            int width, int height, int flowUnit, int pressureUnit, bool showCaptions,
                            const std::string& title, CParaData& catalogue = TheParaData());
bool RenderDirectSingleCurves(ChartCanvas& canvas, const std::string& seriesCode, const std::string& modelName,
                              const std::string& motorName, double dutyFlow, int width, int height, int flowUnit,
                              int pressureUnit, bool showCaptions, const std::string& title,
                              CParaData& catalogue = TheParaData());

// The pictures written to fileName as BMP; no file when the fan is not found. A failed save raises
// platform::Exception.
void DrawBeltSingleCurves(const std::string& seriesCode, const std::string& subTypeName, const std::string& modelName,
                          const std::string& fileName, double fanSpeed, double dutyFlow, double density, int width,
                          int height, int flowUnit, int pressureUnit, bool showCaptions, const std::string& title,
                          CParaData& catalogue = TheParaData());
void DrawDirectSingleCurves(const std::string& seriesCode, const std::string& modelName, const std::string& motorName,
                            const std::string& fileName, double dutyFlow, int width, int height, int flowUnit,
                            int pressureUnit, bool showCaptions, const std::string& title,
                            CParaData& catalogue = TheParaData());

} // namespace classic
