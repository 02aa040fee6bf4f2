#pragma once
// The mathematics of Norvo's selection engine: unit conversion and number texts, the catalogue
// curve polynomials, the equivalent point of a duty on a rated curve, the motor safety factor, the
// octave-band noise of centrifugal fans and the ';' lists that restrict a selection.
//
// Units inside: flow m3/h, pressure Pa, density kg/m3, speed rpm, power kW (shaft power in W where
// stated), fan lengths mm, sound dB. Catalogue curves hold at 1.2 kg/m3 and the model's speed.
//
// Where the arithmetic is the same as Norvo4's engine (unit factors and conversions, powers, the
// curve sum and its fault message, the dynamic pressure, the ';' split) the helpers are Norvo4's;
// the rest differs from it in places and is Norvo's own: the whole-number rounding of "0" texts,
// the convergence test of the rated-flow search, the motor safety rows, the octave noise.
#include "classic/catalogue/AxialRecords.h"
#include "classic/catalogue/BeltRecords.h"
#include "selection/Cal_kernel.h"

#include <array>
#include <string>
#include <string_view>

namespace classic {

using ::CurveSum;
using ::DutyToSI;
using ::DynamicPressure;
using ::EvalCurve;
using ::EvalCurveQuiet;
using ::FlowFromM3h;
using ::FlowToM3h;
using ::GuardedPower;
using ::IntPower;
using ::PressureFromPa;
using ::PressureToPa;

// trunc(x) plus 1 when the first decimal digit of x is 6 to 9 (never away from zero for a negative
// x). A value beyond the range of int is held at its end; one that is no number gives 0.
int RoundByFirstDecimal(double x);
// "0": RoundByFirstDecimal in decimal; any other pattern: the platform's pattern formatting with
// trailing zeros and then a bare point dropped. The unit text follows.
std::string FormatValueUnit(std::string_view format, double x, std::string_view unit);
// FormatValueUnit of a quantity that is above 0 whenever it is known (a current, a velocity): a
// value that is not above 0 was not known and gives an empty text.
std::string FormatKnownValueUnit(std::string_view format, double x, std::string_view unit);
std::string FormatFlow(int flowUnit, double flowM3h);
std::string FormatPressure(int pressureUnit, double pressurePa);

// Clears the set and enters every non-empty piece of the text between ';' (bytes as they are).
void SplitToSet(std::string_view text, CMyMap<std::string, bool>& set);

// The flow on the rated pressure curve whose fan-law parabola passes through the duty (flow Qd,
// pressure pd at density rho), or -1. A fixed-point iteration from 100 m3/h comes first and settles
// when the whole-number part of a change is 0; when it cannot, a scan from the lowest flow in steps
// of 0.1 returns the flow one step past the first point where curve and parabola agree within less
// than 2 Pa, or -1 once it passes the highest flow. A curve fault shows its message and the search
// goes on with the partial sum; a duty that makes no parabola (pressure, density or flow of 0,
// values that are no numbers) gives -1.
double FindRatedFlowOnCurve(double dutyFlow, double dutyPressure, double density, double lowestFlow,
                            double highestFlow, const double* c, int n, double x0);

// The motor safety factor: 1 + margin / 100 with useMargin; otherwise the factor of the first row
// whose power band holds the shaft power (kW; -1 open), else 1.2.
double MotorSafetyFactor(const CMyList<CDefMotorSafeCoff>& rows, double shaftPower, double margin, bool useMargin);

// The eight bands of a noise result with their totals.
struct OctaveBands {
    std::array<double, 8> lw{}, lwa{}, lpa{};
    double totalLw = 0, totalLwA = 0, totalLpA = 0;
    // Writes 8 bands then their total, for each of Lw, LwA and LpA at the given first slots.
    void Store(double* values, int lwFirst, int totalLw, int lwaFirst, int totalLwA, int lpaFirst,
               int totalLpA) const;
};

inline constexpr std::array<double, 8> OctaveAWeighting = {-26.2, -16.1, -8.6, -3.2, 0, 1.2, 1.0, -1.1};
// A sound pressure band of a centrifugal fan is its A-weighted sound power band less this (dB).
inline constexpr double SoundPressureOffset = 8;

// The octave-band noise of a belt-driven model at fan speed n, total pressure pt and duty flow Q
// (whole fan), bracketed on its octave rows by the rated-curve flow Qr. False (all outputs 0) when
// the model has fewer rows than coefficients, no row brackets Qr, the two rows' similarity values
// are equal, or a level is no number.
bool OctaveNoiseCentrifugal(const CFanModel& model, double fanSpeed, double totalPressure, double dutyFlow,
                            OctaveBands& out, double ratedFlow, double noiseCorrection);

// The A-weighted sound power estimate from the specific sound level: 10 lg(pt^2 Q / 60) + Lws - 19.8.
double SoundPowerEstimate(double specificLevel, double totalPressure, double flow);

// The engine's searches in the point-by-point form of the original, the yardstick the skipping
// searches are checked against and the baseline of their benchmarks. While one of these lives on
// a thread, the engine's selections use the point-by-point searches.
class ScopedLiteralSearches {
public:
    ScopedLiteralSearches();
    ~ScopedLiteralSearches();
    ScopedLiteralSearches(const ScopedLiteralSearches&) = delete;
    ScopedLiteralSearches& operator=(const ScopedLiteralSearches&) = delete;
};
bool LiteralSearches();

double FindRatedFlowOnCurveLiteral(double dutyFlow, double dutyPressure, double density, double lowestFlow,
                                   double highestFlow, const double* c, int n, double x0);

} // namespace classic
