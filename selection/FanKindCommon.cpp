#include "selection/FanKindCommon.h"

#include "common/catalogue/DataMgr.h"
#include "common/catalogue/StoredPrecision.h"
#include "selection/Cal_kernel.h"
#include "selection/CurveGapBound.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Steps the window searches may take from their estimate before giving up; the closed-form
// estimate lands within a few steps of the end, so this is only reached on nonsense input.
constexpr double WindowStepLimit = 1e7;

// The first whole k >= 1 at which stop(k) holds, walking up from an estimate just below it.
// NaN when the walk does not end within the step limit.
template <class Stop>
double FirstStop(Stop stop, double estimate)
{
    double k = std::isfinite(estimate) && estimate > 1 ? std::floor(estimate) : 1;
    // The estimate must lie below the end: otherwise walk from the first step, as the plain
    // search does.
    if (k > 1 && stop(k - 1))
        k = 1;
    for (double steps = 0; steps < WindowStepLimit; steps += 1, k += 1)
        if (stop(k))
            return k;
    return std::numeric_limits<double>::quiet_NaN();
}

double SystemDifference(double p, double q, double dutyFlow)
{
    const double r = q / dutyFlow;
    return std::fabs(p - p * (r * r));
}

} // namespace

bool FindDutyFlowWindow(double dutyFlow, double dutyPressure, double lowerTolerance, double upperTolerance,
                        DutyFlowWindow& window)
{
    const double q = dutyFlow, p = dutyPressure;
    // Without a positive duty the upward search would never end (the difference stays 0).
    if (!(q > 0) || !(p > 0) || !std::isfinite(q) || !std::isfinite(p) || !std::isfinite(lowerTolerance) ||
        !std::isfinite(upperTolerance))
        return false;

    window.lo = q;
    if (lowerTolerance > 0 && q > 2) {
        const double share = lowerTolerance < p ? 1 - std::sqrt(1 - lowerTolerance / p) : 1;
        const double estimate = std::min(q * share, q - 2) - 2;
        const double k = FirstStop(
            [&](double step) {
                const double lo = q - step;
                return SystemDifference(p, lo, q) > lowerTolerance || lo <= 2;
            },
            estimate);
        if (std::isnan(k))
            return false;
        window.lo = q - k;
    }

    const double estimate = upperTolerance > 0 ? q * (std::sqrt(1 + upperTolerance / p) - 1) - 2 : 1;
    const double k = FirstStop([&](double step) { return SystemDifference(p, q + step, q) > upperTolerance; },
                               estimate);
    if (std::isnan(k))
        return false;
    window.hi = q + k;
    return true;
}

FixedFanDuty MakeFixedFanDuty(std::string_view code, std::string_view series, std::string_view nameTemplate,
                              double density, bool range, int minSpeed, int maxSpeed)
{
    FixedFanDuty duty;
    duty.code = code;
    duty.series = series;
    duty.nameTemplate = nameTemplate;
    duty.density = density;
    duty.range = range;
    duty.minSpeed = minSpeed;
    duty.maxSpeed = maxSpeed;
    return duty;
}

bool RowSearchWindow(const CMyRecord& row, const FixedFanDuty& duty, double& lo, double& hi)
{
    const double minFlow = row.GetFloat("MinFlow");
    return RowSearchWindow(minFlow, row.GetFloat("MaxFlow"), duty, lo, hi);
}

bool RowSearchWindow(double minFlow, double maxFlow, const FixedFanDuty& duty, double& lo, double& hi)
{
    // The range is read from single-precision fields: a duty typed at one of its ends lies inside.
    if (catalogue::StoredOrder(duty.flow, minFlow) < 0 || catalogue::StoredOrder(duty.flow, maxFlow) > 0)
        return false;
    lo = std::trunc(std::max(duty.window.lo, minFlow));
    hi = std::trunc(std::min(duty.window.hi, maxFlow));
    return true;
}

bool PrepareFixedFanDuty(FixedFanDuty& duty, std::string_view useCode, double flow, int flowUnit, double pressure,
                         int pressureUnit, int pressureKind, int singlePhaseFlag, int threePhaseFlag,
                         double extraPressure, double lowerTolerance, double upperTolerance)
{
    duty.singlePhaseHz = SupplyFrequency(singlePhaseFlag);
    duty.threePhaseHz = SupplyFrequency(threePhaseFlag);
    DutyToSI(flow, pressure, flowUnit, pressureUnit);
    duty.flow = flow;
    duty.pressure = pressure + extraPressure;
    duty.staticDuty = pressureKind == 1;
    if (!FindDutyFlowWindow(duty.flow, duty.pressure, lowerTolerance, upperTolerance, duty.window))
        return false;
    const CMyRecord* seriesRow = FindOfferedSeries(duty.code, duty.series, useCode);
    if (!seriesRow)
        return false;
    duty.disvoice = seriesRow->GetFloat("disvoice");
    return true;
}

const CMyRecord* FindOfferedSeries(std::string_view code, std::string_view series, std::string_view useCode)
{
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotCategorySeries).Select(&rows, code, series);
    if (rows.Count() < 1)
        return nullptr;
    const CMyRecord* row = rows.Get(0);
    if (row->GetText("usage").find(useCode) == std::string::npos)
        return nullptr;
    return row;
}

const CMyRecord* FindSeriesByName(std::string_view series)
{
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotCategorySeries).SelectByIndex("series", &rows, series);
    return rows.Count() > 0 ? rows.Get(0) : nullptr;
}

bool SupplyMatches(int volt, int frequency, int singlePhaseHz, int threePhaseHz)
{
    if (volt == 220)
        return frequency == singlePhaseHz;
    if (volt == 380)
        return frequency == threePhaseHz;
    return true;
}

double FanCurve::At(double q) const
{
    return EvalCurveQuiet(q, x0, c.data(), n);
}

bool FanCurve::Eval(double q, double& y) const
{
    return EvalCurve(q, y, x0, c.data(), n);
}

FanCurve ReadFanCurve(const CMyRecord& row, std::string_view field, int n, double x0)
{
    const CMyValue value = row.GetValuePtr(field);
    if (n < 0 || n > static_cast<int>(FanCurve{}.c.size()) || value.Count() < n ||
        value.Storage() < CT_DOUBLE || value.Storage() > CT_FLOAT) {
        platform::MessageBox("字段" + std::string(field) + "数组越界", "", platform::MB_ICONERROR);
        throw platform::Exception("");
    }
    FanCurve curve;
    curve.n = n;
    curve.x0 = x0;
    for (int i = 0; i < n; ++i)
        curve.c[static_cast<std::size_t>(i)] = value.NumberAt(i);
    return curve;
}

namespace {

// One point of the 0.1 m3/h grid as the walks evaluate it: the curve (quiet: CurveFault on a fault;
// otherwise false after the curve-fault message) and the distance to the system pressure.
bool SystemDistance(const FanCurve& curve, double q, double dutyFlow, double pressure, bool quiet, double& d)
{
    double pc;
    if (quiet)
        pc = curve.At(q);
    else if (!curve.Eval(q, pc))
        return false;
    const double r = q / dutyFlow;
    d = std::fabs(r * r * pressure - pc);
    return true;
}

// Only a point within 1 Pa of the system pressure can end either walk.
CurveGapBound OnePascalBound(const FanCurve& curve, double dutyFlow, double pressure)
{
    return CurveGapBound(curve.c.data(), curve.n, curve.x0, 1.0, dutyFlow, pressure, 1.0);
}

} // namespace

double ClosestOnTenthGrid(const FanCurve& curve, double lower, double upper, double dutyFlow, double pressure,
                          bool quiet)
{
    // A point more than 1 Pa away neither ends the walk nor can be the answer: the answer is the
    // first point within 1 Pa (none, or one at exactly 1 Pa, gives -1). So stretches the bound
    // proves to stay further away are jumped, and every other point is taken as the plain walk
    // takes it.
    const CurveGapBound bound = OnePascalBound(curve, dutyFlow, pressure);
    const bool canSkip = bound.Usable() && std::isfinite(upper);
    double best = 1e8;
    double answer = -1;
    double q = lower;
    for (;;) {
        if (canSkip && q >= TenthGridJumpLowest && q < TenthGridSkipHighest) {
            const double h = bound.SafeLength(q, upper - q + TenthGridStep, TenthGridStep);
            if (h > 0) {
                // 0.999 h: the rounding of q + h must not reach past the proven stretch.
                JumpPastOnTenthGrid(q, std::min(q + 0.999 * h, TenthGridSkipHighest));
                if (!(q < upper))
                    break;
                continue;
            }
        }
        double d;
        if (!SystemDistance(curve, q, dutyFlow, pressure, quiet, d))
            return -1;
        if (d < best) {
            best = d;
            answer = q;
        }
        const double next = q + TenthGridStep;
        if (next == q)
            break;  // the flow no longer grows: the window would never be left
        q = next;
        if (!(q < upper && best > 1.0))
            break;
    }
    return best < 1.0 ? answer : -1;
}

double RefindOperatingFlow(const FanCurve& pressureCurve, double minFlow, double maxFlow, double windowFlow,
                           double dutyFlow, double systemPressure, bool quiet)
{
    if (minFlow == windowFlow)
        return windowFlow;
    // Every point is a test, up to the first one at or past maxFlow: a jump only passes points
    // below maxFlow that the bound proves to stay more than 1 Pa away.
    const CurveGapBound bound = OnePascalBound(pressureCurve, dutyFlow, systemPressure);
    const bool canSkip = bound.Usable() && std::isfinite(maxFlow);
    const double belowMax = std::nextafter(maxFlow, -HUGE_VAL);
    for (double q = minFlow + 1;;) {
        if (canSkip && q >= TenthGridJumpLowest && q <= belowMax && q < TenthGridSkipHighest) {
            const double h = bound.SafeLength(q, maxFlow - q, TenthGridStep);
            if (h > 0) {
                JumpPastOnTenthGrid(q, std::min({q + 0.999 * h, belowMax, TenthGridSkipHighest}));
                continue;
            }
        }
        double d;
        if (!SystemDistance(pressureCurve, q, dutyFlow, systemPressure, quiet, d))
            return -1;
        if (d < 1)
            return q;
        const double next = q + TenthGridStep;
        // A flow that no longer grows would never reach maxFlow.
        if (!(q < maxFlow) || next == q)
            return -1;
        q = next;
    }
}

std::pair<double, int> ChooseFirstAboveDuty(std::vector<std::pair<double, int>>& pairs, double dutyFlow)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& pair : pairs)
        if (pair.first > dutyFlow)
            return pair;
    return pairs.back();
}

bool MakeFanCurve(const double* c, int n, double x0, FanCurve& curve)
{
    if (n < 0 || n > static_cast<int>(curve.c.size()))
        return false;
    std::copy(c, c + n, curve.c.begin());
    curve.n = n;
    curve.x0 = x0;
    return true;
}

FixedFanCurves ReadFixedFanCurves(const CMyRecord& row, std::string_view suffix)
{
    constexpr int terms = 4;
    const double x0 = row.GetFloat("A_Averge");
    const auto curve = [&](const char* name) { return ReadFanCurve(row, std::string(name) + std::string(suffix), terms, x0); };
    return {curve("TPRS_FLOW"), curve("SPRS_FLOW"), curve("CURR_FLOW"), curve("DBA_FLOW"), curve("SPED_FLOW")};
}

int RecalcFixedFanResult(int slot, std::string_view suffix, int keyText, int velocitySlot,
                         const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density)
{
    std::memcpy(ResultTexts, texts, sizeof ResultTexts);
    std::memcpy(ResultValues, values, sizeof ResultValues);
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(slot).Select(&rows, ResultTextAt(texts, 0), ResultTextAt(texts, 1),
                                    ResultTextAt(texts, keyText), platform::Sprintf("%.0f", values[9]));
    if (rows.Count() < 1)
        return 0;
    const CMyRecord& row = *rows.Get(0);
    const CMyRecord* seriesRow = FindSeriesByName(ResultTextAt(texts, 0));
    if (!seriesRow)
        return 0;
    const double disvoice = seriesRow->GetFloat("disvoice");
    const double q = std::min(std::max(flow, row.GetFloat("MinFlow")), row.GetFloat("MaxFlow"));
    const FixedFanCurves curves = ReadFixedFanCurves(row, suffix);
    const double densityShare = density / 1.2;
    try {
        const double staticP = curves.staticP.At(q) * densityShare;
        const double total = curves.total.At(q) * densityShare;
        const double current = curves.current.At(q);
        const double noise = curves.noise.At(q) - disvoice;
        const double speed = curves.speed.At(q);
        ResultValues[11] = q;
        ResultValues[3] = staticP;
        ResultValues[2] = total;
        ResultValues[4] = current;
        ResultValues[5] = noise;
        ResultValues[7] = speed;
        if (velocitySlot >= 0)
            ResultValues[velocitySlot] = OutletVelocity(q, row.GetFloat("OutWindArea"));
    } catch (const CurveFault&) {
        std::memcpy(ResultValues, values, sizeof ResultValues);
        return 0;  // the point cannot be shown
    }
    return 1;
}

void WriteCandidateTail(double* values, int minSpeed, int maxSpeed, int kind)
{
    values[97] = minSpeed;
    values[98] = maxSpeed;
    values[99] = kind;
}

namespace {

void WriteScratchModelName(std::string_view nameTemplate)
{
    std::array<std::string, ResultTextCount> texts;
    for (int i = 0; i < ResultTextCount; ++i)
        texts[static_cast<std::size_t>(i)] = ResultTextAt(ResultTexts, i);
    SetResultTextAt(ResultTexts, 9, TheDataMgr().ExpandTemplate(nameTemplate, texts, ResultValues));
}

} // namespace

bool ScratchValuesFinite() { return ValuesAreFinite(ResultValues); }

bool AppendScratchCandidate(std::string_view nameTemplate, int kind)
{
    if (!ScratchValuesFinite())
        return false;
    WriteScratchModelName(nameTemplate);
    GlobalCalResult().AddFromParts(ResultTexts, ResultValues, kind);
    return true;
}

double OutletVelocity(double flow, double outletAreaMm2)
{
    return flow / (outletAreaMm2 * 3600 * 1e-6);
}
