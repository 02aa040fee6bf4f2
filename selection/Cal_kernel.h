#pragma once
// The fan mathematics shared by every selection engine and the performance charts: unit
// conversion, the short number texts of grids and sheets, text splitting, curve evaluation, the
// operating point on a rated curve, the motor safety factor and the octave-band noise.
//
// Units inside: flow m3/h, pressure Pa, density kg/m3, power kW, speed 1/min, impeller diameters
// mm, outlet areas mm2. A unit index names an entry of the header constants' unit tables; an index
// outside 0..3 (a damaged project file) counts as the base unit.
#include "common/MyList.h"
#include "platform/base/Exception.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMyField;
class CMyRecord;
class CMyTable;

// ---- Units ----------------------------------------------------------------------------------

double FlowToM3h(int flowUnit, double value);
double FlowFromM3h(int flowUnit, double valueM3h);
double PressureToPa(int pressureUnit, double value);
double PressureFromPa(int pressureUnit, double valuePa);
// Converts a duty in place: the flow to m3/h, the pressure to Pa.
void DutyToSI(double& flow, double& pressure, int flowUnit, int pressureUnit);

// ---- Number texts ---------------------------------------------------------------------------

// The value in a number pattern ("0", "0.0", ...); when the text has a decimal point, trailing
// zeros and then a bare point are dropped; the unit text is appended as it is.
std::string FormatValueUnit(std::string_view pattern, double value, std::string_view unit);
std::string FormatFlow(int flowUnit, double flowM3h);
std::string FormatFlowValue(int flowUnit, double value);
std::string FormatPressure(int pressureUnit, double pressurePa);
std::string FormatPressureValue(int pressureUnit, double value);
// The value printed with "%.f", "%.1f" ... "%.6f" for index 0..6 and "%f" for any other index;
// trailing zeros and a bare point dropped, an empty text becomes "0", a non-empty unit follows
// after one blank.
std::string FormatValueTemplate(double value, std::string_view unit, int templateIndex);

// ---- Text splitting -------------------------------------------------------------------------

// Clears the list, then appends every non-empty piece between separators, in order; nothing is
// trimmed. Returns the length of the text in bytes of its 8-bit form.
int SplitToList(std::string_view text, CMyList_S<std::string>& list, char separator);
// Clears the set, then adds every non-empty piece as a key with the value true.
int SplitToSet(std::string_view text, CMyMap<std::string, bool>& set, char separator);

// ---- Curves ---------------------------------------------------------------------------------

inline constexpr const char* CurveFaultMessage = "Error In Equation Function";

// y = sum of c[i] * (x - x0)^i, i = 0..n-1. A sum that is not finite (an overflow or an invalid
// operation, which the original platform raised) shows CurveFaultMessage, leaves y at the last
// finite partial sum and returns false; the caller treats the model as failing.
bool EvalCurve(double x, double& y, double x0, const double* c, int n);

// True when every one of the n curve coefficients is a finite number (the fast searches need it).
inline bool CoefficientsFinite(const double* c, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(c[i]))
            return false;
    return true;
}
// The bare sum of EvalCurve, term by term in the same order with the same powers (t^i is t^(i-1)
// times t, as IntPower forms it), so a finite result has the very bits EvalCurve gives. Once a
// partial sum is not finite no later one is, so a finite result also tells that every partial
// sum was finite.
inline double CurveSum(double x, double x0, const double* c, int n)
{
    const double t = x - x0;
    if (n == 6 && t != 0.0) {
        // The catalogue's curves, written out: the same products and sums in the same order.
        const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
        double sum = 0.0 + c[0] * 1.0;
        sum += c[1] * t;
        sum += c[2] * t2;
        sum += c[3] * t3;
        sum += c[4] * t4;
        sum += c[5] * t5;
        return sum;
    }
    double sum = 0.0, power = 1.0;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            power = t == 0.0 ? 0.0 : power * t;
        sum += c[i] * power;
    }
    return sum;
}
// The same sum without the message: a sum that is not finite raises CurveFault, which the
// engines' guards treat like the original's floating-point exception.
double EvalCurveQuiet(double x, double x0, const double* c, int n);

class CurveFault : public platform::Exception {
public:
    CurveFault() : platform::Exception(CurveFaultMessage) {}
};

// While one of these lives (a selection run, one chart drawing), EvalCurve shows its message only
// for the first failing evaluation. Outside of any, every failure shows it.
class CurveFaultNoticeScope {
public:
    CurveFaultNoticeScope();
    ~CurveFaultNoticeScope();
    CurveFaultNoticeScope(const CurveFaultNoticeScope&) = delete;
    CurveFaultNoticeScope& operator=(const CurveFaultNoticeScope&) = delete;
};

// x^k by repeated multiplication; k = 0 gives 1; x = 0 gives 0 for k > 0 and 1e-30 for k < 0.
double IntPower(double x, int k);
// 1 for a negative base with an exponent strictly between 0 and 1, and for 0^0; else pow.
double GuardedPower(double base, double exponent);
// 0.5 * density * (flow / a)^2 with a = area * 3600e-6; -1 when a <= 1e-8 or the result is not finite.
double DynamicPressure(double flow, double outletAreaMm2, double density);

// The flow on the rated curve (1.2 kg/m3) where the system parabola through the duty meets it, or
// -1. A fixed-point iteration from 100 m3/h comes first; when it cannot settle, a scan from
// lowestFlow in steps of 0.1 returns the flow one step past the first point whose pressure
// difference, cut to a whole number, is at most 1 Pa, or -1 once it passes highestFlow.
// A failing curve evaluation (after its message) and a zero divisor also give -1.
//
// The scan skips stretches of its grid where a bound on the polynomial proves that the test
// cannot hold; it visits the same grid points, so the result equals the point-by-point scan's.
double FindRatedFlowOnCurve(double dutyFlow, double dutyPressure, double density, double lowestFlow,
                            double highestFlow, const double* c, int n, double x0);

// The factor on the absorbed power that gives the required motor power. With useValue the
// project's own safety value (percent) decides; otherwise the first row of the catalogue's motor
// safety table for the series whose power band holds the power (-1 is an open bound), else 1.2.
double MotorSafetyFactor(std::string_view series, double absorbedPower, double safetyValue, bool useValue);

// The impeller tip speed in m/s.
double ImpellerTipSpeed(double diameterMm, double speed);
// LwA = Lws + 10 log10(pt^2 * Q / 60) - 19.8 from the specific sound level at the operating point;
// false (lwa untouched) when the level is not finite.
bool EstimateSoundPower(double specificLevel, double totalPressure, double flow, double& lwa);

// ---- Octave-band noise ----------------------------------------------------------------------

// A-weighting of the bands 63 Hz .. 8 kHz in dB.
inline constexpr std::array<double, 8> AWeighting = {-26.2, -16.1, -8.6, -3.2, 0.0, 1.2, 1.0, -1.1};

// One octave row of a model: the six numbers of "F%d" (column 0 a flow on the rated curve,
// column 4 an addend to the speed exponent, column 5 the system figure D^4 p / q^2) and the eight
// band levels of "F%dD".
struct OctaveRow {
    std::array<double, 6> data{};
    std::array<double, 8> levels{};
};

// The octave fields "F%d" and "F%dD" of a table, found once for reading many of its models.
class OctaveFields {
public:
    explicit OctaveFields(const CMyTable& table);
    struct Pair {
        const CMyField* data;
        const CMyField* levels;
    };
    // The pairs from row 0 up to the first one the table lacks.
    const std::vector<Pair>& Pairs() const { return pairs_; }
    // The row count "F8Count" of a model, as GetInt reads it.
    int DeclaredRows(const CMyRecord& model) const;

private:
    std::vector<Pair> pairs_;
    const CMyField* count_ = nullptr;  // null unless a plain whole number
};

// The octave rows of a model row: "F8Count" rows of "F%d" and "F%dD", numbered from 0, but never
// more than the row holds: reading stops at the first row whose fields are missing or short.
std::vector<OctaveRow> ReadOctaveRows(const CMyRecord& model);
// The same with the fields of the model's table found beforehand.
std::vector<OctaveRow> ReadOctaveRows(const CMyRecord& model, const OctaveFields& fields);
// The same into a list the caller keeps, so reading many models allocates once.
void ReadOctaveRows(const CMyRecord& model, const OctaveFields& fields, std::vector<OctaveRow>& rows);

// Lw, LwA and LpA per band with their totals.
struct OctaveLevels {
    std::array<double, 8> lw{}, lwa{}, lpa{};
    double totalLw = 0, totalLwA = 0, totalLpA = 0;
    // Writes the layout every candidate kind uses: 8 Lw, total Lw, 8 LwA, total LwA, 8 LpA,
    // total LpA, 27 values from values[first] on.
    void StoreTo(double* values, int first) const;
};

// Centrifugal fans (belt-driven, roof, belt-drive design). Needs at least 6 rows. False when the
// rated flow lies beyond the rows, when two bracketing rows have the same system figure, or when
// a level is not finite; the totals are then 0 and the bands keep what they held.
bool OctaveNoiseCentrifugal(bool doubleInlet, std::span<const OctaveRow> rows, double referenceSpeed,
                            double impellerDiameterMm, double fanSpeed, double totalPressure, double dutyFlow,
                            OctaveLevels& out, double ratedFlow, double noiseCorrection);
// Axial fans: the rows are scaled back to 50 Hz by the fan laws when the 60 Hz flag is set. Every
// output is cleared first; false as in the centrifugal case.
bool OctaveNoiseAxial(std::span<const OctaveRow> rows, int impellerDiameterMm, double pressure, double flow,
                      OctaveLevels& out, double ratedFlow, bool sixtyHertz, double noiseCorrection);
