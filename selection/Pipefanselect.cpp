/*
 * Selects pipe fans of one series: each row on a matching 220 V or 380 V supply whose range holds
 * the duty flow is searched for the flow where its total-pressure curve meets the system parabola.
 * Consecutive rows of one model form a group, and one row per group is chosen. That row is
 * searched again from the bottom of its curve and, if a point is still found, appended as a kind-3
 * candidate. A curve fault while offering drops only that model.
 */
#include "selection/Pipefanselect.h"

#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"
#include "selection/FanKindCommon.h"
#include "selection/RowFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A static duty becomes a total target by adding the dynamic pressure at the outlet: 300 Pa static
// with pd 40 Pa aims at 340 Pa.
double TargetPressure(const CMyRecord& row, const FixedFanDuty& duty, double& pd)
{
    pd = DynamicPressure(duty.flow, row.GetFloat("OutWindArea"), duty.density);
    return duty.staticDuty ? duty.pressure + pd : duty.pressure;
}

// The fields every row of the series is read for, found once per selection.
struct PipeRowFields {
    explicit PipeRowFields(const CMyTable& t)
        : modelName(t, "ModelName"), volt(t, "Volt"), frequency(t, "Frequency"), minFlow(t, "MinFlow"),
          maxFlow(t, "MaxFlow"), outletArea(t, "OutWindArea"), curveCentre(t, "A_Averge"), total(t, "TPRS_FLOW_P", 4)
    {
    }
    TextField modelName;
    IntField volt, frequency;
    NumberField minFlow, maxFlow, outletArea, curveCentre;
    FanCurveField total;
};

// The operating flow of a row that qualifies for the duty, or -1.
double RowOperatingFlow(const CMyRecord& row, const PipeRowFields& f, const FixedFanDuty& duty)
{
    const int volt = f.volt(row);
    if (volt != 220 && volt != 380)
        return -1;
    if (!SupplyMatches(volt, f.frequency(row), duty.singlePhaseHz, duty.threePhaseHz))
        return -1;
    double lo, hi;
    const double minFlow = f.minFlow(row);
    if (!RowSearchWindow(minFlow, f.maxFlow(row), duty, lo, hi))
        return -1;
    const double pd = DynamicPressure(duty.flow, f.outletArea(row), duty.density);
    const double target = duty.staticDuty ? duty.pressure + pd : duty.pressure;
    // A row without outlet area can never be offered; it does not compete for its model.
    if (pd == -1)
        return -1;
    const FanCurve total = f.total(row, f.curveCentre(row));
    // Not quiet: a curve fault shows its message and yields -1, dropping only this row; a point
    // outside the row's window is refused as well.
    const double q0 = duty.searches.closest(total, lo, hi, duty.flow, target, false);
    return q0 > 0 && lo <= q0 && q0 <= hi ? q0 : -1;
}

// The rated current of the row's motor, 0 (unknown, the sheet shows nothing) for a catalogue whose
// pipe table names none.
double RatedCurrent(const CMyRecord& row)
{
    const CMyTable* table = row.Table();
    return table && table->HasField("Current") ? row.GetFloat("Current") : 0;
}

void OfferPipeRow(const CMyRecord& row, double q0, const FixedFanDuty& duty)
{
    double pd;
    const double target = TargetPressure(row, duty, pd);
    if (pd == -1)
        return;
    const FixedFanCurves curves = ReadFixedFanCurves(row, "_P");
    const double minFlow = row.GetFloat("MinFlow");
    const double maxFlow = row.GetFloat("MaxFlow");
    // Searches from the row's own MinFlow, not the window, so it may settle on another flow than
    // q0; -1 drops the model.
    const double q = duty.searches.refind(curves.total, minFlow, maxFlow, q0, duty.flow, target, false);
    if (q == -1)
        return;
    const double speed = curves.speed.At(q);
    const int poles = TheDataMgr().GetPoleBySpeed(duty.code, speed);
    // In range mode, 8-pole speeds and rows that name a motor are not offered.
    if (duty.range && (poles == 8 || !row.GetText("MotorName").empty()))
        return;

    ClearScratchCandidate();
    SetResultTextAt(ResultTexts, 0, duty.series);
    SetResultTextAt(ResultTexts, 1, row.GetText("ModelName"));
    SetResultTextAt(ResultTexts, 2, row.GetText("MotorName"));
    SetResultTextAt(ResultTexts, 3, row.GetText("Voltage"));
    SetResultTextAt(ResultTexts, 4, duty.code);
    double* v = ResultValues;
    // Pressures are scaled from the 1.2 kg/m3 curves: at a density of 1.0, a 300 Pa curve value
    // becomes 300 × 0.833 = 250 Pa.
    const double densityShare = duty.density / 1.2;
    v[0] = row.GetFloat("Weight");
    v[1] = RatedCurrent(row);
    v[2] = curves.total.At(q) * densityShare;
    v[3] = curves.staticP.At(q) * densityShare;
    // The running current at the operating point, as a recalculation gives it at any other flow.
    v[4] = curves.current.At(q);
    v[5] = curves.noise.At(q) - duty.disvoice;
    v[6] = row.GetDouble("Power");
    v[7] = speed;
    v[8] = row.GetInt("Volt");
    v[9] = row.GetInt("Frequency");
    v[10] = row.GetFloat("RatingSped");
    v[11] = q;
    v[12] = q;
    v[13] = v[2];
    v[14] = v[3];
    v[15] = OutletVelocity(q, row.GetFloat("OutWindArea"));
    v[16] = duty.flow;
    // Duty pressure as total, then static: a 300 Pa static duty with pd 40 gives 340 and 300; a
    // 300 Pa total duty gives 300 and 260.
    v[17] = duty.staticDuty ? duty.pressure + pd : duty.pressure;
    v[18] = duty.staticDuty ? duty.pressure : duty.pressure - pd;
    v[20] = row.GetFloat("Pole");
    WriteCandidateTail(v, duty.minSpeed, duty.maxSpeed, 3);
    AppendScratchCandidate(duty.nameTemplate, 3);
}

} // namespace

int SelectPipeFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                   int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                   int threePhaseFlag, double density, double lowerTolerance, double upperTolerance, bool range,
                   std::string_view nameTemplate, int minSpeed, int maxSpeed, const FixedCurveSearches& searches)
{
    CCalResult& results = GlobalCalResult();
    // Empty codes return 0 without reading the list; an unprepared duty returns the list's count
    // as it stands.
    if (code.empty() || useCode.empty() || series.empty())
        return 0;
    FixedFanDuty duty = MakeFixedFanDuty(code, series, nameTemplate, density, range, minSpeed, maxSpeed);
    duty.searches = searches;
    // Pipe fans take no extra pressure allowance.
    if (!PrepareFixedFanDuty(duty, useCode, flow, flowUnit, pressure, pressureUnit, pressureKind, singlePhaseFlag,
                             threePhaseFlag, 0, lowerTolerance, upperTolerance))
        return results.GetCount();

    CurveFaultNoticeScope notice;
    CMyList<CMyRecord> rows(false);
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotPipeModels);
    table.Select(&rows, series);
    const PipeRowFields fields(table);
    std::vector<std::pair<double, int>> pairs;
    std::string model;
    const int count = rows.Count();
    // One pass more than the row count: the pass with a null row flushes the last model. A model's
    // rows must be adjacent; a model split into two runs is offered once per run.
    for (int i = 0; i <= count; ++i) {
        const CMyRecord* row = i < count ? rows.Get(i) : nullptr;
        const bool sameModel = row && fields.modelName.Equals(*row, model);
        if (!model.empty() && !pairs.empty() && !sameModel) {
            // A 1000 m3/h duty with pairs at 980, 1020 and 1050 takes the row at 1020; with only
            // 950 and 980, the row at 980.
            const auto [q0, taken] = ChooseFirstAboveDuty(pairs, duty.flow);
            try {
                OfferPipeRow(*rows.Get(taken), q0, duty);
            } catch (const CurveFault&) {
                // A curve that overflows at the operating point: the model is not offered.
            }
            pairs.clear();
        }
        if (!row)
            break;
        if (!sameModel)
            model = fields.modelName(*row);
        const double q0 = RowOperatingFlow(*row, fields, duty);
        if (q0 > 0)
            pairs.emplace_back(q0, i);
    }
    return results.GetCount();
}

int RecalcPipeResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density)
{
    // The row is found again by series, model, voltage (text 3) and frequency, and value 15 gets
    // the outlet velocity.
    return RecalcFixedFanResult(catalogue::SlotPipeModels, "_P", 3, 15, texts, values, flow, density);
}
