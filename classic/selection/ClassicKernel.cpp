/*
 * Number texts, the rated-flow search, the motor safety factor and the octave noise of belt-driven
 * fans. The rated-flow search first iterates the fan-law parabola to a fixed point; when that
 * fails to settle, it scans the curve from its lowest flow, jumping over stretches the parabola
 * gap rules out unless literal searches are in force on the thread. The octave noise picks one
 * catalogue row, or interpolates two by similarity, moves the bands to the fan speed, and then
 * derives the A-weighted and pressure bands and their totals, all zeroed if any is no number.
 */
#include "classic/selection/ClassicKernel.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/selection/ParabolaScan.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace classic {

namespace {

// Counts the live ScopedLiteralSearches on this thread, so nested scopes stack and other threads
// are not affected.
thread_local int literalScopes = 0;

// The scan's step in m3/h.
constexpr double ScanStep = 0.1;
// The fixed-point iteration hands over to the scan after this many rounds, or once the flow
// reaches the limit below.
constexpr int FixedPointRounds = 300000;
constexpr double FixedPointFlowLimit = 300000;

// Only text with a point is trimmed: "1.500" becomes "1.5" and "2.000" becomes "2", while "100"
// keeps its zeros.
void DropTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

enum class FixedPoint { Settled, Scan, Failed };

// The pressure at catalogue density of the duty, by which the curve is divided; 0 or no number
// makes no parabola.
bool CataloguePressure(double dutyPressure, double density, double& pc)
{
    // Scales the duty to 1.2 kg/m3: 600 Pa at 1.0 kg/m3 becomes 720 Pa.
    pc = dutyPressure * 1.2 / density;
    return std::isfinite(pc) && pc != 0;
}

// Q <- Qd sqrt(P(Q) / pc) from Q = 100, settled when the whole-number part of a change is 0.
// A flow that comes back exactly only repeats the rounds before it, up to their limit, and then
// scans: such a cycle goes to the scan at once (found by comparing with a flow remembered at
// powers of two).
FixedPoint IterateFixedPoint(double dutyFlow, double pc, const double* c, int n, double x0, bool literal,
                             double& result)
{
    double q = 100;
    double remembered = q;
    // The flow is remembered afresh after 1, 2, 4 and so on rounds, so a cycle of any length is
    // met again once the stretch reaches it.
    int stretch = 1, sinceRemembered = 0;
    for (int rounds = 0;;) {
        const double previous = q;
        double y = 0;
        EvalCurve(q, y, x0, c, n);  // a fault shows its message and leaves the partial sum
        const double b = y / pc;
        if (!std::isfinite(b))
            return FixedPoint::Failed;
        // A negative curve pressure has no square root, so the scan takes over.
        if (b < 0)
            return FixedPoint::Scan;
        q = std::sqrt(b) * dutyFlow;
        if (!std::isfinite(q))
            return FixedPoint::Failed;
        // Returns the previous flow, not the new one. For example, 5000.4 then 5000.9 gives
        // trunc(-0.5) = 0, and the result is 5000.4.
        if (std::fabs(std::trunc(previous - q)) < 0.01) {
            result = previous;
            return FixedPoint::Settled;
        }
        if (++rounds >= FixedPointRounds || q >= FixedPointFlowLimit)
            return FixedPoint::Scan;
        // The literal form skips the cycle check and runs until the round or flow limit.
        if (literal)
            continue;
        if (q == remembered)
            return FixedPoint::Scan;
        if (++sinceRemembered == stretch) {
            remembered = q;
            stretch *= 2;
            sinceRemembered = 0;
        }
    }
}

enum class Step { Next, Found, Failed };

// One point of the scan as the plain loop takes it: evaluate, leave past the highest flow, step,
// test the values of the point just left.
Step ScanPoint(double& q, double dutyFlow, double pc, double highestFlow, const double* c, int n, double x0)
{
    double y = 0;
    EvalCurve(q, y, x0, c, n);
    // The parabola pc (q / Qd)^2 passes through (Qd, pc), so a match gives the rated-curve point
    // of the duty.
    const double parabola = GuardedPower(q / dutyFlow, 2) * pc;
    if (!std::isfinite(parabola) || !std::isfinite(y))
        return Step::Failed;
    if (q > highestFlow)
        return Step::Failed;
    const double next = q + ScanStep;
    if (!(next > q))
        return Step::Failed;  // the flow no longer grows: the scan would never end
    q = next;
    return std::fabs(std::trunc(y - parabola)) <= 1 ? Step::Found : Step::Next;
}

double RatedFlowSearch(double dutyFlow, double dutyPressure, double density, double lowestFlow, double highestFlow,
                       const double* c, int n, double x0, bool literal)
{
    double pc;
    // A duty flow of 0 would put a division by zero into the parabola.
    if (!CataloguePressure(dutyPressure, density, pc) || !std::isfinite(dutyFlow) || dutyFlow == 0)
        return -1;
    double result;
    switch (IterateFixedPoint(dutyFlow, pc, c, n, x0, literal, result)) {
    case FixedPoint::Settled: return result;
    case FixedPoint::Failed: return -1;
    case FixedPoint::Scan: break;
    }
    if (!std::isfinite(lowestFlow) || !std::isfinite(highestFlow))
        return -1;
    ParabolaGap gap(c, literal ? 0 : n, x0, pc, dutyFlow);
    double q = lowestFlow;
    for (;;) {
        // Jumps are tried only between JumpLowest and the lower of the highest flow and
        // SkipHighest. Every other point is scanned one step at a time.
        if (gap.Usable() && q >= JumpLowest && q <= highestFlow && q < SkipHighest) {
            // |trunc(y - parabola)| <= 1 needs |y - parabola| < 2.
            const double h = gap.SafeLength(q, highestFlow - q + 1, 2);
            // A positive length is taken as a stretch where no match can occur. The jump stops at
            // 0.999 of it, clipped at the highest flow and SkipHighest, and the loop then re-tests
            // from the new flow.
            if (h > 0) {
                if (!JumpPast(q, ScanStep, std::min({q + 0.999 * h, highestFlow, SkipHighest})))
                    return -1;
                continue;
            }
        }
        switch (ScanPoint(q, dutyFlow, pc, highestFlow, c, n, x0)) {
        case Step::Next: break;
        case Step::Found: return q;
        case Step::Failed: return -1;
        }
    }
}

} // namespace

ScopedLiteralSearches::ScopedLiteralSearches() { ++literalScopes; }
ScopedLiteralSearches::~ScopedLiteralSearches() { --literalScopes; }
bool LiteralSearches() { return literalScopes > 0; }

// 2.6 gives 3, and 2.55 gives 2 because its first decimal is 5. For -2.7 the tenths are -7, which
// is not above 5, so it gives -2.
int RoundByFirstDecimal(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double whole = std::trunc(x);
    const double tenths = std::fmod(std::trunc(x * 10), 10.0);  // the sign of x, as C's % gives it
    const double rounded = whole + (tenths > 5 ? 1 : 0);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

std::string FormatValueUnit(std::string_view format, double x, std::string_view unit)
{
    std::string text;
    // The pattern "0" gives a whole number. Other patterns show a value that is no number as 0.
    if (format == "0") {
        text = platform::IntToStr(RoundByFirstDecimal(x));
    } else {
        text = platform::FormatFloat(format, std::isfinite(x) ? x : 0.0);
        DropTrailingZeros(text);
    }
    return text + std::string(unit);
}

std::string FormatKnownValueUnit(std::string_view format, double x, std::string_view unit)
{
    // A value of 0 or below gives an empty text.
    return x > 0 ? FormatValueUnit(format, x, unit) : std::string();
}

std::string FormatFlow(int flowUnit, double flowM3h)
{
    const int u = hc::SafeUnitIndex(flowUnit);
    return FormatValueUnit(FlowFormats[u], FlowFromM3h(u, flowM3h), "");
}

std::string FormatPressure(int pressureUnit, double pressurePa)
{
    const int u = hc::SafeUnitIndex(pressureUnit);
    return FormatValueUnit(PressureFormats[u], PressureFromPa(u, pressurePa), "");
}

void SplitToSet(std::string_view text, CMyMap<std::string, bool>& set) { ::SplitToSet(text, set, ';'); }

double FindRatedFlowOnCurve(double dutyFlow, double dutyPressure, double density, double lowestFlow,
                            double highestFlow, const double* c, int n, double x0)
{
    return RatedFlowSearch(dutyFlow, dutyPressure, density, lowestFlow, highestFlow, c, n, x0, LiteralSearches());
}

double FindRatedFlowOnCurveLiteral(double dutyFlow, double dutyPressure, double density, double lowestFlow,
                                   double highestFlow, const double* c, int n, double x0)
{
    return RatedFlowSearch(dutyFlow, dutyPressure, density, lowestFlow, highestFlow, c, n, x0, true);
}

// A margin of 15 gives 1.15. Among the rows the first whose band holds the power wins, so the
// order of the rows settles overlapping bands.
double MotorSafetyFactor(const CMyList<CDefMotorSafeCoff>& rows, double shaftPower, double margin, bool useMargin)
{
    if (useMargin)
        return 1 + margin / 100;
    // The rows are only read here.
    auto& list = const_cast<CMyList<CDefMotorSafeCoff>&>(rows);
    for (int i = 0; i < list.Count(); ++i) {
        const CDefMotorSafeCoff* row = list.Get(i);
        if ((row->MinPower == -1 || row->MinPower <= shaftPower) && (row->MaxPower == -1 || row->MaxPower >= shaftPower))
            return row->Factor;
    }
    return 1.2;
}

void OctaveBands::Store(double* values, int lwFirst, int totalLwSlot, int lwaFirst, int totalLwASlot, int lpaFirst,
                        int totalLpASlot) const
{
    for (int i = 0; i < 8; ++i) {
        values[lwFirst + i] = lw[static_cast<std::size_t>(i)];
        values[lwaFirst + i] = lwa[static_cast<std::size_t>(i)];
        values[lpaFirst + i] = lpa[static_cast<std::size_t>(i)];
    }
    values[totalLwSlot] = totalLw;
    values[totalLwASlot] = totalLwA;
    values[totalLpASlot] = totalLpA;
}

namespace {

// The energetic sum 10 lg of the sum of 10^(L/10): two bands of 80 dB add up to about 83 dB.
double TotalOf(const std::array<double, 8>& bands)
{
    double sum = 0;
    for (double level : bands)
        sum += std::pow(10.0, level / 10);
    return 10 * std::log10(sum);
}

bool FinishBands(OctaveBands& out, const std::array<double, 8>& bands, double inletAddition, double correction)
{
    for (std::size_t i = 0; i < 8; ++i) {
        // The correction is subtracted as its absolute value, whatever its sign.
        out.lw[i] = bands[i] + inletAddition - std::fabs(correction);
        out.lwa[i] = out.lw[i] + OctaveAWeighting[i];
        out.lpa[i] = out.lwa[i] - SoundPressureOffset;
    }
    out.totalLw = TotalOf(out.lw);
    out.totalLwA = TotalOf(out.lwa);
    out.totalLpA = TotalOf(out.lpa);
    bool finite = std::isfinite(out.totalLw) && std::isfinite(out.totalLwA) && std::isfinite(out.totalLpA);
    for (std::size_t i = 0; i < 8 && finite; ++i)
        finite = std::isfinite(out.lw[i]) && std::isfinite(out.lwa[i]) && std::isfinite(out.lpa[i]);
    // One level that is no number zeroes every output and returns false.
    if (!finite)
        out = OctaveBands{};
    return finite;
}

} // namespace

bool OctaveNoiseCentrifugal(const CFanModel& model, double fanSpeed, double totalPressure, double dutyFlow,
                            OctaveBands& out, double ratedFlow, double noiseCorrection)
{
    // Resetting first means every false return leaves all outputs at 0.
    out = OctaveBands{};
    auto& rows = const_cast<CMyList<CFrequency8>&>(model.Octaves);
    // A model needs at least as many octave rows as curve coefficients.
    if (rows.Count() < model.CoefficientCount)
        return false;
    const CFrequency8* alone = nullptr;
    const CFrequency8* lower = nullptr;
    const CFrequency8* upper = nullptr;
    // A row whose key equals Qr is used alone. Otherwise the first row after the first whose key
    // exceeds Qr is paired with the row before it, and the loop stops at the first such find.
    for (int i = 0; i < rows.Count() && !alone && !upper; ++i) {
        const CFrequency8* row = rows.Get(i);
        if (row->Key == ratedFlow)
            alone = row;
        else if (i > 0 && row->Key > ratedFlow) {
            lower = rows.Get(i - 1);
            upper = rows.Get(i);
        }
    }
    if (!alone && !upper)
        return false;
    const bool doubleInlet = model.SubType && model.SubType->DoubleInlet;
    // The speed term from the octave speed: twice that speed gives about 3.01.
    const double speedTerm = 10 * std::log10(fanSpeed / model.OctaveSpeed());
    std::array<double, 8> bands{};
    if (alone) {
        const auto& b = alone->Bands;
        // A lone row takes its exponent from its own bands, averaging two slopes over 24.
        const double a = (b[0] + b[6] - 2 * b[7]) / 24;
        const double bb = (b[0] - b[7]) / 24;
        const double e = (a + bb) / 2;
        for (std::size_t i = 0; i < 8; ++i)
            bands[i] = b[i] + (e + 5) * speedTerm;
    } else {
        const double s1 = lower->Similarity(), s2 = upper->Similarity();
        if (s1 == s2)
            return false;
        const double inlets = doubleInlet ? 2 : 1;
        const double perInlet = dutyFlow / inlets / 3600;
        // The similarity value (D in m)^4 times pt over the square of the flow per inlet in m3/s.
        const double sim = std::pow(model.ImpellerDiameter() / 1000, 4) * totalPressure / (perInlet * perInlet);
        // With x = (sim - s1) / (s1 - s2) and weights x + 1 and -x, sim = s1 gives x = 0 and the
        // lower row alone, while sim = s2 gives x = -1 and the upper row alone.
        const double x = (sim - s1) / (s1 - s2);
        const double e = (x + 1) * lower->Exponent() - x * upper->Exponent();
        for (std::size_t i = 0; i < 8; ++i)
            bands[i] = (x + 1) * lower->Bands[i] - x * upper->Bands[i] + (e + 5) * speedTerm;
    }
    // A double inlet adds 2 dB to every band.
    return FinishBands(out, bands, doubleInlet ? 2 : 0, noiseCorrection);
}

double SoundPowerEstimate(double specificLevel, double totalPressure, double flow)
{
    // For example, 1000 Pa at 6000 m3/h gives 10 lg(1e8) = 80 dB, plus Lws less 19.8.
    return 10 * std::log10(totalPressure * totalPressure * flow / 60) + specificLevel - 19.8;
}

} // namespace classic
