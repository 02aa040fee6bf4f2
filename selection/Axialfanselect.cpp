/*
 * Selects axial fans for a duty from the catalogue and recalculates a chosen result.
 * SelectAxialFans walks the series' diameters, each diameter's blade counts and each blade count's
 * performance rows, asks the search callback for each row's operating flow inside the duty window,
 * and gathers rows of one pole count into a group. OfferPoleGroup offers the flows just below and
 * just above the duty flow, and OfferAxialRow fills the shared scratch candidate (ResultTexts,
 * ResultValues) and appends it only when the motor fits an arrangement. RecalcAxialResult reloads
 * a stored candidate's row and recomputes its values at a new flow.
 */
#include "selection/Axialfanselect.h"

#include "common/catalogue/DataMgr.h"
#include "common/catalogue/StoredPrecision.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"
#include "selection/FanKindCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int AxialCurveTerms = 6;
constexpr double SixtyHertzFactor = 1.2;

// A nonzero flag means the fan-law factor 1.2: flows scale by k, pressures by k squared and motor
// powers by k cubed.
double SpeedFactor(int flag) { return flag != 0 ? SixtyHertzFactor : 1.0; }

FanCurve AxialCurve(const CMyRecord& row, std::string_view field)
{
    return ReadFanCurve(row, field, AxialCurveTerms, row.GetFloat("A_Averge"));
}

// The supply of a row: a 220 V row follows the single-phase flag, any other the three-phase flag.
struct RowSupply {
    int flag;
    double k;
};

RowSupply SupplyOf(const CMyRecord& row, int singlePhaseFlag, int threePhaseFlag)
{
    // Example: a 220 V row with singlePhaseFlag 1 gets k 1.2; a row of any other voltage with
    // threePhaseFlag 0 gets k 1.0.
    const int flag = row.GetInt("Volt") == 220 ? singlePhaseFlag : threePhaseFlag;
    return {flag, SpeedFactor(flag)};
}

// The curve at the 50 Hz flow x, carried to the supply and the air density; false when the curve
// cannot be evaluated.
bool PressureAt(const FanCurve& curve, double x, double k, double density, double& raw, double& pressure)
{
    if (!curve.Eval(x, raw))
        return false;
    // Example: raw 500 Pa at k 1.2 and density 1.2 gives 720 Pa; the density acts relative to 1.2.
    // The raw value is kept for the sound correction.
    pressure = raw * k * k * density / 1.2;
    return true;
}

// Octave bands of a row at a pressure and flow into values 30 to 56; slot 5 and slot 47 end up
// holding the same A-weighted sound power.
void WriteAxialOctaves(const CMyRecord& row, int diameter, double pressure, double flow, int flag, double disvoice,
                       double* v)
{
    OctaveLevels levels;
    const bool computed =
        OctaveNoiseAxial(ReadOctaveRows(row), diameter, pressure, flow, levels, flow, flag != 0, disvoice);
    levels.StoreTo(v, 30);
    // The copy runs one way or the other: a computed octave set wins, otherwise the level already
    // in slot 5 is kept.
    if (computed)
        v[5] = v[47];
    else
        v[47] = v[5];
}

// The duty and options of one SelectAxialFans call, with flow and pressure already converted by
// DutyToSI, shared by every offer.
struct AxialDuty {
    std::string_view code, series, nameTemplate;
    double flow, pressure, density, disvoice;
    bool range;
    int singlePhaseFlag, threePhaseFlag, minSpeed, maxSpeed;
};

// The diameter row supplies the outlet area and the motor limits; the blade row supplies the
// arrangement weights.
struct AxialGroupRows {
    const CMyRecord* diameterRow;
    const CMyRecord* bladeRow;
};

// One offer of a pole group at its operating flow q0; appends it when it qualifies.
void OfferAxialRow(const CMyRecord& row, double q0, const AxialGroupRows& group, const AxialDuty& duty)
{
    const RowSupply supply = SupplyOf(row, duty.singlePhaseFlag, duty.threePhaseFlag);
    const double k = supply.k;
    // The curves are read at the 50 Hz flow: q0 12000 m3/h at k 1.2 reads them at 10000.
    const double x = q0 / k;
    const FanCurve totalCurve = AxialCurve(row, "TPRS_FLOW_A");
    double pc, pt, rawStatic, ps;
    if (!PressureAt(totalCurve, x, k, duty.density, pc, pt) ||
        !PressureAt(AxialCurve(row, "SPRS_FLOW_A"), x, k, duty.density, rawStatic, ps))
        return;
    // A static pressure above the total pressure, or below zero, drops the offer.
    if (ps > pt || ps < 0)
        return;
    double totalEfficiency, staticEfficiency, soundCurve;
    if (!AxialCurve(row, "TEFF_FLOW_A").Eval(x, totalEfficiency) ||
        !AxialCurve(row, "SEFF_FLOW_A").Eval(x, staticEfficiency) ||
        !AxialCurve(row, "LDBA_FLOW_A").Eval(x, soundCurve))
        return;

    const int diameter = row.GetInt("Diameter");
    const int poles = row.GetInt("tPole");
    const double sped = row.GetFloat("Sped");
    const double maxPower = row.GetFloat("MaxPower");

    // From here the scratch candidate is filled; each early return below leaves it unappended.
    ClearScratchCandidate();
    SetResultTextAt(ResultTexts, 0, duty.series);
    SetResultTextAt(ResultTexts, 1, platform::IntToStr(diameter));
    SetResultTextAt(ResultTexts, 2, row.GetText("LaminaCount"));
    SetResultTextAt(ResultTexts, 3, platform::IntToStr(poles));
    SetResultTextAt(ResultTexts, 4, row.GetText("Agio"));
    double* v = ResultValues;
    // The curve's level is corrected by 10 log10 of pt^2 q0 against pc^2 x: at k 1.2 and density
    // 1.2, pt = 1.44 pc and q0 = 1.2 x, so the level rises by 10 log10(1.44^2 * 1.2), about 3.96
    // dB.
    v[5] = soundCurve + 10 * std::log10(pt * pt * q0) - 10 * std::log10(pc * pc * x);
    v[2] = pt;
    v[3] = ps;
    v[7] = sped * k;
    v[8] = row.GetInt("Volt");
    // The rows hold the fan at 50 Hz; scaled to a 60 Hz supply, the fan runs at that supply.
    v[9] = supply.flag != 0 ? SupplyFrequency(supply.flag) : row.GetInt("Frequency");
    v[10] = sped * k;
    v[11] = q0;
    v[15] = q0;
    v[16] = pt;
    v[21] = ps;
    // The difference of total and static pressure.
    v[57] = v[16] - v[21];
    v[64] = maxPower;
    v[23] = std::trunc(totalEfficiency * 100);
    v[58] = std::trunc(staticEfficiency * 100);
    // Shaft power in kW from Pa and m3/h: 720 Pa at 12000 m3/h and efficiency 0.8 gives 720 *
    // 12000 / (0.8 * 3600) * 0.001 = 3.0.
    v[17] = v[16] * q0 / (totalEfficiency * 3600) * 0.001;
    WriteAxialOctaves(row, diameter, v[16], v[15], supply.flag, duty.disvoice, v);
    v[60] = OutletVelocity(q0, group.diameterRow->GetFloat("OutWindArea"));

    // In range mode an 8-pole offer is filled but never appended.
    if (duty.range && poles == 8)
        return;
    // Example: MaxPower 2.2 at k 1.2 gives 3.80, which outside range mode is raised to the next
    // standard power.
    double motor = maxPower * k * k * k;
    if (!duty.range)
        motor = TheDataMgr().NextStandardPower(motor);
    v[13] = v[19] = v[62] = v[63] = motor;
    v[14] = poles;

    // The limits are single-precision catalogue powers: a motor of a limit's power is not below it.
    const auto below = [&](const char* limit) {
        // The limit names take the pole count: a 4-pole offer reads LH1_4, then LH2_4.
        return catalogue::StoredOrder(motor, group.diameterRow->GetFloat(platform::Sprintf(limit, poles))) < 0;
    };
    int arrangement;
    // LH1 is tried first; a motor not below either limit drops the offer.
    if (below("LH1_%d"))
        arrangement = 1;
    else if (below("LH2_%d"))
        arrangement = 2;
    else
        return;
    v[0] = group.bladeRow->GetFloat(platform::Sprintf("Weight_%d", arrangement));
    SetResultTextAt(ResultTexts, 5, arrangement == 1 ? "LH1" : "LH2");
    v[68] = arrangement;
    WriteCandidateTail(v, duty.minSpeed, duty.maxSpeed, 2);
    SetResultTextAt(ResultTexts, 6, duty.code);
    AppendScratchCandidate(duty.nameTemplate, 2);
}

// The lower offer (the last operating flow at or below the duty flow) and the upper offer (the
// first above it) of a pole group, in that order.
void OfferPoleGroup(std::vector<std::pair<double, const CMyRecord*>>& pairs, const AxialGroupRows& group,
                    const AxialDuty& duty)
{
    // The stable sort keeps catalogue order among rows of equal operating flow, so the lower offer
    // is the last of them.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Example: flows 9000, 9800 and 10500 with a duty flow of 10000 offer 9800, then 10500; a duty
    // flow below 9000 offers only 9000.
    const auto upper = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first > duty.flow; });
    std::vector<std::pair<double, const CMyRecord*>> offers;
    if (upper != pairs.begin())
        offers.push_back(*(upper - 1));
    if (upper != pairs.end())
        offers.push_back(*upper);
    for (const auto& [q0, row] : offers) {
        // Each offer has its own try, so a failure of the lower offer still lets the upper one
        // run.
        try {
            OfferAxialRow(*row, q0, group, duty);
        } catch (const platform::Exception&) {
            // A field the offer needs is missing (already reported) or its mathematics failed:
            // this offer is dropped and the walk goes on.
        }
    }
}

} // namespace

int SelectAxialFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                    int flowUnit, double pressure, int pressureUnit, int pressureKind, double density,
                    double* dutyFlowM3h, const bool* poleFlags, int singlePhaseFlag, int threePhaseFlag,
                    double lowerTolerance, double upperTolerance, bool range, std::string_view nameTemplate,
                    int minSpeed, int maxSpeed, AxialFlowSearch search)
{
    CCalResult& results = GlobalCalResult();
    // An empty code, use or series selects nothing and returns 0; otherwise the return is the
    // result set's count after the walk.
    if (code.empty() || useCode.empty() || series.empty())
        return 0;
    const double k1 = SpeedFactor(singlePhaseFlag);
    const double k3 = SpeedFactor(threePhaseFlag);
    DutyToSI(flow, pressure, flowUnit, pressureUnit);
    // The converted flow is reported back even when no fan is found later.
    if (dutyFlowM3h)
        *dutyFlowM3h = flow;
    AxialDuty duty{};
    duty.code = code;
    duty.series = series;
    duty.nameTemplate = nameTemplate;
    duty.flow = flow;
    duty.pressure = pressure;
    duty.density = density;
    duty.range = range;
    duty.singlePhaseFlag = singlePhaseFlag;
    duty.threePhaseFlag = threePhaseFlag;
    duty.minSpeed = minSpeed;
    duty.maxSpeed = maxSpeed;

    DutyFlowWindow window;
    // No window for the tolerances ends the call with the current count.
    if (!FindDutyFlowWindow(flow, pressure, lowerTolerance, upperTolerance, window))
        return results.GetCount();
    // The window is clipped further to 90% to 120% of the duty flow: for 10000 m3/h, at most
    // [9000, 12000].
    window.lo = std::max(window.lo, 0.9 * flow);
    window.hi = std::min(window.hi, 1.2 * flow);

    const CMyRecord* seriesRow = FindOfferedSeries(code, series, useCode);
    if (!seriesRow)
        return results.GetCount();
    duty.disvoice = seriesRow->GetFloat("disvoice");
    // pressureKind 1 searches on the static curve, any other value on the total curve; an offer is
    // still computed from both.
    const char* curveField = pressureKind == 1 ? "SPRS_FLOW_A" : "TPRS_FLOW_A";

    CurveFaultNoticeScope notice;
    DataMgr& data = TheDataMgr();
    CMyList<CMyRecord> diameters(false), blades(false), rows(false);
    data.Table(catalogue::SlotAxialDiameters).Select(&diameters, series);
    std::vector<std::pair<double, const CMyRecord*>> pairs;
    for (int di = 0; di < diameters.Count(); ++di) {
        const CMyRecord* diameterRow = diameters.Get(di);
        const std::string diameter = platform::IntToStr(diameterRow->GetInt("Diameter"));
        data.Table(catalogue::SlotAxialBladeCounts).Select(&blades, series, diameter);
        for (int bi = 0; bi < blades.Count(); ++bi) {
            const CMyRecord* bladeRow = blades.Get(bi);
            const AxialGroupRows group{diameterRow, bladeRow};
            data.Table(catalogue::SlotAxialPerformance).Select(&rows, series, diameter, bladeRow->GetText("LaminaCount"));
            pairs.clear();
            int groupPoles = 0;
            const int count = rows.Count();
            // The loop runs one past the last row so the null row flushes the final group. A group
            // is offered whenever the pole count changes, so rows of one pole count that are not
            // adjacent form separate groups, each offered on its own.
            for (int r = 0; r <= count; ++r) {
                const CMyRecord* row = r < count ? rows.Get(r) : nullptr;
                const int poles = row ? row->GetInt("tPole") : 0;
                if (!pairs.empty() && (!row || poles != groupPoles)) {
                    OfferPoleGroup(pairs, group, duty);
                    pairs.clear();
                }
                if (!row)
                    break;
                // groupPoles is set before the pole checks, so a skipped row still closes the
                // group before it.
                groupPoles = poles;
                // Only 2, 4, 6 and 8 poles have a flag; a row of any other count is not offered.
                if (poles != 2 && poles != 4 && poles != 6 && poles != 8)
                    continue;
                // Flag index: 2 poles read slot 0, 4 slot 1, 6 slot 2, 8 slot 3; a null poleFlags
                // allows all four.
                if (poleFlags && !poleFlags[poles / 2 - 1])
                    continue;
                const double k = row->GetInt("Volt") == 220 ? k1 : k3;
                // The row's 50 Hz flow limits are scaled by k before clipping to the window:
                // MaxFlow 10000 at k 1.2 allows up to 12000.
                const double qmin = std::max(row->GetFloat("MinFlow") * k, window.lo);
                const double qmax = std::min(row->GetFloat("MaxFlow") * k, window.hi);
                const FanCurve curve = AxialCurve(*row, curveField);
                // Only a positive flow from the search enters the group; zero or a negative value
                // means no operating flow.
                const double q0 = search(curve.c.data(), curve.x0, AxialCurveTerms, qmin, qmax, flow, pressure, k);
                if (q0 > 0)
                    pairs.emplace_back(q0, row);
            }
        }
    }
    return results.GetCount();
}

bool RecalcAxialResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow,
                       int singlePhaseFlag, int threePhaseFlag, double density)
{
    // The stored candidate is copied into the scratch first, so a failed recalculation leaves the
    // scratch holding the candidate unchanged.
    std::memcpy(ResultTexts, texts, sizeof ResultTexts);
    std::memcpy(ResultValues, values, sizeof ResultValues);
    DataMgr& data = TheDataMgr();
    const std::string series = ResultTextAt(texts, 0);
    CMyList<CMyRecord> rows(false), diameters(false);
    // The row is found by series, diameter, blade count, poles and the stored Agio text; only the
    // first match is used.
    data.Table(catalogue::SlotAxialPerformance)
        .Select(&rows, series, ResultTextAt(texts, 1), ResultTextAt(texts, 2), ResultTextAt(texts, 3),
                ResultTextAt(texts, 4));
    data.Table(catalogue::SlotAxialDiameters).Select(&diameters, series, ResultTextAt(texts, 1));
    const CMyRecord* seriesRow = FindSeriesByName(series);
    if (rows.Count() < 1 || diameters.Count() < 1 || !seriesRow)
        return false;
    const CMyRecord& row = *rows.Get(0);
    const RowSupply supply = SupplyOf(row, singlePhaseFlag, threePhaseFlag);
    const double k = supply.k;
    // The flow is clamped to the row's scaled limits: with MinFlow 5000, MaxFlow 10000 and k 1.2,
    // a flow of 13000 is recalculated at 12000.
    const double q = std::min(std::max(flow, row.GetFloat("MinFlow") * k), row.GetFloat("MaxFlow") * k);
    const double x = q / k;

    ResultValueBlock v;
    // Values go into a local copy and reach the scratch only when all of them are finite.
    std::memcpy(v, values, sizeof v);
    double pc, pt, rawStatic, ps, totalEfficiency, staticEfficiency;
    bool computed = false;
    try {
        computed = PressureAt(AxialCurve(row, "TPRS_FLOW_A"), x, k, density, pc, pt) &&
                   PressureAt(AxialCurve(row, "SPRS_FLOW_A"), x, k, density, rawStatic, ps) &&
                   AxialCurve(row, "TEFF_FLOW_A").Eval(x, totalEfficiency) &&
                   AxialCurve(row, "SEFF_FLOW_A").Eval(x, staticEfficiency);
        if (computed) {
            v[23] = std::trunc(totalEfficiency * 100);
            v[58] = std::trunc(staticEfficiency * 100);
            v[17] = pt * q / (totalEfficiency * 3600) * 0.001;
            v[15] = q;
            v[16] = pt;
            v[21] = ps;
            // The curve's level at the flow itself: the recalculation makes no fan-law correction.
            v[5] = AxialCurve(row, "LDBA_FLOW_A").At(q);
            WriteAxialOctaves(row, row.GetInt("Diameter"), pt, q, supply.flag, seriesRow->GetFloat("disvoice"), v);
            v[60] = OutletVelocity(q, diameters.Get(0)->GetFloat("OutWindArea"));
            v[11] = q;
            v[2] = pt;
            v[3] = ps;
            // Only when the shaft power's next standard power is positive are the motor slots
            // replaced, by the standard power of MaxPower times k cubed; otherwise the stored
            // motor stays.
            if (data.NextStandardPower(v[17]) > 0)
                v[19] = v[62] = data.NextStandardPower(row.GetFloat("MaxPower") * k * k * k);
        }
    } catch (const CurveFault&) {
        computed = false;
    }
    // Every slot of v must be finite, not only the rewritten ones, so a non-finite stored value
    // also fails the recalculation.
    for (double value : v)
        computed = computed && std::isfinite(value);
    if (!computed)
        return false;  // the scratch candidate keeps the candidate's own values
    std::memcpy(ResultValues, v, sizeof ResultValues);
    return true;
}
