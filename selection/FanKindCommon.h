#pragma once
// What the fixed-speed fan engines (direct-driven, pipe, roof and axial fans) share: the flow
// window of a duty along its system parabola, the series row that offers a series for a use, the
// supply check, curve coefficients read from a catalogue row, and the tail and model name every
// candidate gets.
#include "selection/Calresultunit.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CMyRecord;

// The flows around the duty flow Q where the system pressure P (q/Q)^2 stays within the pressure
// tolerances: lo steps down from Q by 1 m3/h until the difference exceeds the lower tolerance or
// a tried flow is 2 m3/h or less (lo = Q for a tolerance of 0 or less, or a duty of 2 m3/h or
// less); hi steps up until the difference exceeds the upper tolerance. Both searches start near
// their end by the parabola's closed form and step from there, so neither depends on the size of
// the duty. False for a duty that is not a positive finite flow and pressure, or tolerances that
// are not finite: nothing can be selected for it.
struct DutyFlowWindow {
    double lo = 0;
    double hi = 0;
};
bool FindDutyFlowWindow(double dutyFlow, double dutyPressure, double lowerTolerance, double upperTolerance,
                        DutyFlowWindow& window);

struct FanCurve;

// The flow on the grid lower, lower + 0.1, ... below upper where the curve comes closest to the
// system pressure (flow / dutyFlow)^2 * pressure, stopping once within 1 Pa; -1 when the closest
// stays 1 Pa or more away. The first point is always tried; of equal differences the lowest flow
// wins. Quiet: CurveFault on a fault; otherwise the curve-fault message and -1.
//
// Stretches of the grid where a bound on the polynomial proves the curve stays more than 1 Pa away
// are jumped; every other point is evaluated as the point-by-point walk evaluates it, so the
// result, and any fault, is the same.
double ClosestOnTenthGrid(const FanCurve& curve, double lower, double upper, double dutyFlow, double pressure,
                          bool quiet);

// The operating flow found again from the bottom of the curve: when minFlow equals the flow of
// the window search exactly it stands; otherwise q = minFlow + 1, + 1.1, ... (steps of 0.1) and
// the first q where the curve and the system pressure P (q/Q)^2 differ by less than 1 Pa; -1 once
// a tried q has reached maxFlow. Quiet: CurveFault on a fault; otherwise the curve-fault message
// and -1. Skips as ClosestOnTenthGrid does, with the same result.
double RefindOperatingFlow(const FanCurve& pressureCurve, double minFlow, double maxFlow, double windowFlow,
                           double dutyFlow, double systemPressure, bool quiet);

// The two searches an engine of fixed curves runs per row; benchmarks and tests put the
// point-by-point walks in their place.
struct FixedCurveSearches {
    using Closest = double (*)(const FanCurve& curve, double lower, double upper, double dutyFlow, double pressure,
                               bool quiet);
    using Refind = double (*)(const FanCurve& pressureCurve, double minFlow, double maxFlow, double windowFlow,
                              double dutyFlow, double systemPressure, bool quiet);
    Closest closest = &ClosestOnTenthGrid;
    Refind refind = &RefindOperatingFlow;
};

// The duty of a direct-driven, pipe or roof selection as the engines work on it: in m3/h and Pa,
// the extra pressure included, with its flow window and the series' noise correction.
struct FixedFanDuty {
    std::string_view code, series, nameTemplate;
    double flow = 0, pressure = 0, density = 1.2, disvoice = 0, safetyValue = -1;
    bool staticDuty = false, range = false;
    int singlePhaseHz = 50, threePhaseHz = 50, minSpeed = 0, maxSpeed = -1;
    DutyFlowWindow window;
    FixedCurveSearches searches;
};
FixedFanDuty MakeFixedFanDuty(std::string_view code, std::string_view series, std::string_view nameTemplate,
                              double density, bool range, int minSpeed, int maxSpeed);
// The duty flow must lie in the row's ["MinFlow", "MaxFlow"]; then the row's search window is the
// duty window inside that range, each end cut to a whole m3/h. False when the duty flow is outside.
bool RowSearchWindow(const CMyRecord& row, const FixedFanDuty& duty, double& lo, double& hi);
// The same for a row's range read beforehand.
bool RowSearchWindow(double minFlow, double maxFlow, const FixedFanDuty& duty, double& lo, double& hi);
// Fills the duty from an engine's arguments (code, series, template and the scalars set by the
// caller beforehand are kept); false when nothing can be selected: no positive duty, or a series
// that is not offered for the use.
bool PrepareFixedFanDuty(FixedFanDuty& duty, std::string_view useCode, double flow, int flowUnit, double pressure,
                         int pressureUnit, int pressureKind, int singlePhaseFlag, int threePhaseFlag,
                         double extraPressure, double lowerTolerance, double upperTolerance);

// The category-series row of (selection code, series) when its "usage" lists the use code, else null.
const CMyRecord* FindOfferedSeries(std::string_view code, std::string_view series, std::string_view useCode);
// The first category-series row found through the "series" index, or null.
const CMyRecord* FindSeriesByName(std::string_view series);

// Supply frequency in Hz from a frequency flag: 0 is 50 Hz, anything else 60 Hz.
inline int SupplyFrequency(int flag) { return flag != 0 ? 60 : 50; }
// A 220 V row must run at the single-phase frequency, a 380 V row at the three-phase one; any
// other voltage passes.
bool SupplyMatches(int volt, int frequency, int singlePhaseHz, int threePhaseHz);

// The first n coefficients of a curve field around its centre x0. A field with fewer elements is
// refused like a missing field (a box, then platform::Exception): the row could not be evaluated.
struct FanCurve {
    std::array<double, 8> c{};
    int n = 0;
    double x0 = 0;

    // The polynomial at q, without a message; raises CurveFault when the sum is not finite.
    double At(double q) const;
    // The polynomial at q with the curve-fault message; false when the sum is not finite.
    bool Eval(double q, double& y) const;
};
FanCurve ReadFanCurve(const CMyRecord& row, std::string_view field, int n, double x0);
// A curve from raw coefficients; false for a count the curve cannot hold.
bool MakeFanCurve(const double* c, int n, double x0, FanCurve& curve);

// The five curves of a direct-driven or pipe row ("TPRS_FLOW" + suffix and so on), 4 coefficients
// around "A_Averge".
struct FixedFanCurves {
    FanCurve total, staticP, current, noise, speed;
};
FixedFanCurves ReadFixedFanCurves(const CMyRecord& row, std::string_view suffix);

// The recalculation of a direct-driven or pipe candidate at another flow, clamped to the row's
// range: the row of the table slot under (text 0, text 1, text keyText, value 9 as "%.0f") gets
// values 11, 3, 2, 4, 5 and 7 (and 15, the outlet velocity, when velocitySlot is 15) into the
// scratch candidate. 1 when done; 0 when the row or its series is missing or a curve fails there,
// the scratch candidate then holding the candidate's own values.
int RecalcFixedFanResult(int slot, std::string_view suffix, int keyText, int velocitySlot,
                         const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density);

// Of a model's (operating flow, row) pairs, the one with the lowest flow above the duty flow, else
// the one with the highest flow; equal flows keep their order. Sorts the pairs; they must not be
// empty.
std::pair<double, int> ChooseFirstAboveDuty(std::vector<std::pair<double, int>>& pairs, double dutyFlow);

// Values 97 to 99 of a fan candidate: the series' outlet-velocity limits and the kind.
void WriteCandidateTail(double* values, int minSpeed, int maxSpeed, int kind);
// False when a value of the scratch candidate is not a finite number: the candidate must not be
// offered (the original's floating-point exception skipped such a model).
bool ScratchValuesFinite();
// Writes text 9 from the name template and appends the scratch candidate to the global list with
// the kind, unless one of its values is not a finite number; true when appended.
bool AppendScratchCandidate(std::string_view nameTemplate, int kind);

// q / (area * 3600e-6): the outlet velocity in m/s for a flow in m3/h and an area in mm2.
double OutletVelocity(double flow, double outletAreaMm2);
