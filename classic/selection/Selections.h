#pragma once
// The selection entry points of Norvo's engine. Each clears the global candidate list, appends the
// candidates of its fan kind in catalogue order and returns their number; its caller copies them
// at once. Each takes its catalogue explicitly or, in the plain form, the process-wide one.
//
// A duty flow or pressure of 0 or less (after conversion) selects nothing. Every candidate starts
// from a zero-filled record, and one whose values are not all finite numbers is never offered: the
// original's floating-point exceptions skipped such a model the same way.
#include "classic/catalogue/ParaData.h"
#include "classic/selection/ResultRecord.h"

#include <array>
#include <string>

namespace classic {

// Belt-driven centrifugal fans (result kind 0).
struct BeltSelectionRequest {
    std::string category;      // only series of this category name; empty: every series
    std::string fanUse;        // only series whose property map holds this key
    std::string seriesList;    // ';' list of series codes; empty: no restriction
    std::string subTypeList;   // ';' list of sub-type names; empty: no restriction
    double flow = 0;
    int flowUnit = 0;
    double pressure = 0;
    int pressureUnit = 0;
    int pressureKind = 0;      // 1 static, otherwise total
    int unused = 0;
    int outlineIndex = 0;      // which of the model's four outline sizes the record carries
    double density = 1.2;
    double margin = -1;        // -1: the series' safety rows; otherwise the factor 1 + margin / 100
    double* outFlow = nullptr; // receives the duty flow in m3/h
    int categoryCode = -1;     // -1: any
    double pressureAddition = 0;  // Pa, added after conversion
};
int SelectBeltFans(CParaData& catalogue, const BeltSelectionRequest& request);
int SelectBeltFans(const BeltSelectionRequest& request);

// Direct-driven fans (result kind 1).
struct DirectSelectionRequest {
    std::string category;
    std::string fanUse;
    std::string seriesList;
    double flow = 0;
    int flowUnit = 0;
    const double* pressure = nullptr;  // read, not changed
    int pressureUnit = 0;
    int pressureKind = 0;      // 0 total, otherwise static
    int frequencyIndex = 0;    // non-zero: the variants of 60 Hz, otherwise of 50 Hz
    int outlineIndex = 0;
    double tolerance = 0.2;    // largest relative pressure deviation, a fraction
    double density = 1.2;
    int categoryCode = -1;
    double pressureAddition = 0;
};
int SelectDirectFans(CParaData& catalogue, const DirectSelectionRequest& request);
int SelectDirectFans(const DirectSelectionRequest& request);

// Pipe fans (result kind 3).
struct PipeSelectionRequest {
    std::string category;
    std::string fanUse;
    std::string seriesList;
    double flow = 0;
    int flowUnit = 0;
    double pressure = 0;
    int pressureUnit = 0;
    int pressureKind = 0;      // 0 total, otherwise static
    int frequencyIndex = 0;    // not used
    double density = 1.2;
    double lowerTolerance = 0;  // Pa
    double upperTolerance = 0;  // Pa
};
int SelectPipeFans(CParaData& catalogue, const PipeSelectionRequest& request);
int SelectPipeFans(const PipeSelectionRequest& request);

// Axial fans (result kind 2).
struct AxialSelectionRequest {
    std::string category;
    std::string fanUse;
    std::string seriesList;
    double flow = 0;
    int flowUnit = 0;
    double pressure = 0;
    int pressureUnit = 0;
    int pressureKind = 0;      // 1 matches on the static-pressure curve, otherwise on the total
    double density = 1.2;      // not used: axial curves are taken at their catalogue density
    double* outFlow = nullptr; // receives the duty flow in m3/h
    std::array<bool, 4> poles = {true, true, true, true};  // 2, 4, 6 and 8 poles allowed
    int frequencyIndex = 0;    // non-zero: 60 Hz, every curve moved by the fan laws with 1.2
    double margin = 0;
    bool useMargin = false;
    int motorGroup = 0;
    double lowerTolerance = 0;
    double upperTolerance = 0;
    int outlineType = 3;       // 0 to 2 fixes the outline index; 3 settles it by power
};
int SelectAxialFans(CParaData& catalogue, const AxialSelectionRequest& request);
int SelectAxialFans(const AxialSelectionRequest& request);

// Recomputes an axial candidate at another flow on its curve (clamped to the curve's range): its
// pressures, power, noise, motor and outline. False when its texts no longer find the fan, or when
// no motor of the list is large enough (the pressures, power and noise are then already updated).
bool RecalcAxialResult(CParaData& catalogue, CResultRecord& record, double flow, double margin, bool useMargin,
                       int poleClass, int motorGroup, int frequencyIndex);
bool RecalcAxialResult(CResultRecord& record, double flow, double margin, bool useMargin, int poleClass,
                       int motorGroup, int frequencyIndex);

// The flow window along the system parabola p' = p (Q' / Q)^2 within which the pressure stays
// within the tolerances (Pa) below and above the duty: Ql steps down from Q by whole m3/h (not
// below 2) until the pressure leaves the lower tolerance, Qh up until it leaves the upper one.
// Q and p must be above 0.
struct FlowWindow {
    double low = 0, high = 0;
};
FlowWindow DutyFlowWindow(double flow, double pressure, double lowerTolerance, double upperTolerance);
FlowWindow DutyFlowWindowLiteral(double flow, double pressure, double lowerTolerance, double upperTolerance);

// The point searches of the pipe and axial selections, skipping where the curve is provably far
// from the parabola; the literal forms test every point.
double FindPipePoint(const double* c, double x0, int n, double start, double end, double dutyFlow,
                     double targetPressure);
double FindPipePointLiteral(const double* c, double x0, int n, double start, double end, double dutyFlow,
                            double targetPressure);
// The operating flow of a pipe fan: from the curve's lowest flow + 1 in steps of 0.1 while the
// flow before is below the highest, the first flow where the curve is within 1 Pa of the parabola
// through (Q, target); -1 when there is none.
double FindPipeOperatingFlow(const double* c, double x0, int n, double minFlow, double maxFlow, double dutyFlow,
                             double targetPressure);
double FindPipeOperatingFlowLiteral(const double* c, double x0, int n, double minFlow, double maxFlow,
                                    double dutyFlow, double targetPressure);
double FindAxialPoint(const double* c, double x0, int n, double start, double end, double dutyFlow,
                      double dutyPressure, double factor);
double FindAxialPointLiteral(const double* c, double x0, int n, double start, double end, double dutyFlow,
                             double dutyPressure, double factor);

// The axial octave-band noise at operating flow B and total pressure pt, bracketed by the given flow;
// the 60 Hz factor d takes the catalogue values back by the fan laws.
struct OctaveBands;
bool OctaveNoiseAxial(const CFanAgio_Axial& angle, double impellerDiameter, double totalPressure, double flow,
                      OctaveBands& out, double bracketFlow, int frequencyIndex, double noiseCorrection);

} // namespace classic
