#pragma once
// The performance chart of one belt-driven, direct-driven, pipe or roof fan candidate: the model's
// total-pressure characteristic over flow on linear axes, with the duty, operating and reference
// points and the reference point's system curve. One process-wide state keeps the last chart
// computed, from which repaints and the pixel read-out work.
#include "output/charts/Canvas.h"
#include "output/charts/LinearChart.h"

#include <optional>
#include <string>
#include <vector>

// The kinds of fan the chart serves (the candidate's fan kind).
enum class SingleFanKind { Belt = 0, Direct = 1, Pipe = 3, Roof = 4 };

// What a recompute reads of the model's catalogue record.
struct SingleCurveModel {
    SingleFanKind kind = SingleFanKind::Direct;
    std::vector<double> coefficients; // the total-pressure polynomial
    double offset = 0;                // "A_Averge"
    double speed = -1;                // chart speed; -1: not speed-scaled
    double catalogueSpeed = -1;       // "NormalSped"; -1: not speed-scaled
    double maxFlow = 0, minFlow = 0;  // "MaxFlow", "MinFlow"
    double maxPressure = 0, minPressure = 0; // "MaxTPres", "MinTPres" (not read for belt-driven fans)
    std::string curveLabel;           // the pipe fan's "Voltage"; empty otherwise
};

// The three marks of a chart; a flow of -1 is not drawn.
struct ChartMarks {
    double dutyFlow = -1, dutyPressure = -1;
    double operatingFlow = -1, operatingPressure = -1;
    double referenceFlow = -1, referencePressure = -1;
};

class CSingleDrawBuf : public LinearChartLayout {
public:
    int curveMaxFlow = 0, curveMinFlow = 0; // the model's flow range as drawn (at the chart's speed)
    std::string curveLabel;
    std::vector<double> coefficients; // a copy of the record's polynomial
    double offset = 0;
    int coefficientCount = 0;
    double speed = -1;
    double density = 1.2;
    double catalogueSpeed = -1;
    // The display units the pages pass along with a belt-driven fan's chart (the chart itself is in
    // m3/h and Pa).
    int displayFlowUnit = 0, displayPressureUnit = 0;

    double FlowAtCatalogueSpeed(double q) const;
    double FlowAtSpeed(double q) const;
    double CurvePressure(double q0) const;
    double DrawnPressure(double q) const { return CurvePressure(FlowAtCatalogueSpeed(q)); }

    // Recomputes the whole state for a model on the caller's canvas (its current font measures).
    // `dutyPressure` widens the pressure axis of direct-driven, pipe and roof fans.
    void Recompute(const SingleCurveModel& model, ChartCanvas& canvas, int width, int height,
                   double density, const std::optional<std::string>& title, const std::string& key1,
                   const std::string& key2, double dutyPressure);
};

extern CSingleDrawBuf SingleDrawBuf;

// Draws the chart of the state with the given marks (every call, recomputed or not).
void DrawSingleChart(ChartCanvas& canvas, const ChartMarks& marks);

// Flow and characteristic pressure at pixel column x of the last chart computed; both -1 left of the
// plot, below it, or outside the model's flow range.
void SingleCurvePointAt(int x, int y, double& flow, double& pressure);

// The drawing operations of the four kinds; false (nothing drawn, state unchanged) when the catalogue
// has no record for the keys.
bool DrawBeltFanCurve(const std::string& series, const std::string& subType, const std::string& model,
                      const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                      double speed, double density, double dutyFlow, double dutyPressure,
                      double operatingFlow, double operatingPressure, double referenceFlow,
                      double referencePressure, int displayFlowUnit, int displayPressureUnit,
                      bool recompute);
bool DrawDirectFanCurve(const std::string& series, const std::string& model, const std::string& motor,
                        const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                        double density, double dutyFlow, double dutyPressure, double operatingFlow,
                        double operatingPressure, double referenceFlow, double referencePressure,
                        int frequency, bool recompute);
bool DrawPipeFanCurve(const std::string& series, const std::string& model, const std::string& voltage,
                      const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                      double density, double dutyFlow, double dutyPressure, double operatingFlow,
                      double operatingPressure, double referenceFlow, double referencePressure,
                      int frequency, bool recompute);
bool DrawRoofFanCurve(const std::string& series, const std::string& model, const std::string& pole,
                      const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                      double density, double dutyFlow, double dutyPressure, double operatingFlow,
                      double operatingPressure, double referenceFlow, double referencePressure,
                      bool recompute);
