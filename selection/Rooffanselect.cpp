/*
 * Selects roof fans for one duty. SelectRoofFans walks the series' catalogue records in table
 * order and treats each run of neighbouring records with the same model name as one model. For
 * each record it finds where the rated total-pressure curve meets the system pressure inside the
 * tolerance window, and it keeps each such crossing with the record's index. When the model name
 * changes, one kept pair is chosen and OfferRoofVariant refines its flow, checks the supply and
 * poles, fills the global scratch texts and values, and appends the candidate. RecalcRoofResult
 * refills that same scratch block for a stored candidate at a new flow. A CurveFault skips one
 * record or one model rather than ending the selection.
 */
#include "selection/Rooffanselect.h"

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

// Every roof curve is read with six coefficients.
constexpr int RoofCurveTerms = 6;

// The curve is centred at the record's own A_Averge value, so every curve of a record shares one
// x0.
FanCurve RoofCurve(const CMyRecord& row, std::string_view field)
{
    return ReadFanCurve(row, field, RoofCurveTerms, row.GetFloat("A_Averge"));
}

// The duty pressure the record is placed at: a static-pressure duty adds the dynamic pressure at
// the duty flow over the record's outlet. False without an outlet area.
bool SystemPressure(const CMyRecord& row, const FixedFanDuty& duty, double& pressure)
{
    // DynamicPressure signals a missing outlet area with -1, and the record is then refused.
    const double pd = DynamicPressure(duty.flow, row.GetFloat("OutwindArea"), duty.density);
    if (pd == -1)
        return false;
    // For example, a 300 Pa static duty over an outlet giving 40 Pa dynamic pressure is placed at
    // 340 Pa, while a total-pressure duty stays at 300 Pa.
    pressure = duty.staticDuty ? duty.pressure + pd : duty.pressure;
    return true;
}

// The fields every record of the series is read for, found once per selection.
struct RoofRecordFields {
    // Looked up once per table, so the per-record loop reads by field and not by name.
    explicit RoofRecordFields(const CMyTable& t)
        : modelName(t, "ModelName"), minFlow(t, "MinFlow"), maxFlow(t, "MaxFlow"), outletArea(t, "OutwindArea"),
          curveCentre(t, "A_Averge"), total(t, "TPRS_FLOW_R", RoofCurveTerms)
    {
    }
    TextField modelName;
    NumberField minFlow, maxFlow, outletArea, curveCentre;
    FanCurveField total;
};

// The crossing of a record with the system curve inside the tolerance band, or -1.
double RecordCrossing(const CMyRecord& row, const RoofRecordFields& f, const FixedFanDuty& duty)
{
    // RowSearchWindow narrows the record's MinFlow..MaxFlow to the tolerance band around the duty,
    // and refuses the record when nothing is left.
    double lo, hi;
    const double minFlow = f.minFlow(row);
    if (!RowSearchWindow(minFlow, f.maxFlow(row), duty, lo, hi))
        return -1;
    // This repeats SystemPressure through the cached readers, so the two must stay in step.
    const double pd = DynamicPressure(duty.flow, f.outletArea(row), duty.density);
    if (pd == -1)
        return -1;
    const double p = duty.staticDuty ? duty.pressure + pd : duty.pressure;
    // The result counts only when it is positive and inside lo..hi; the caller keeps crossings
    // above 0 only.
    const double c = duty.searches.closest(f.total(row, f.curveCentre(row)), lo, hi, duty.flow, p, true);
    return c > 0 && lo <= c && c <= hi ? c : -1;
}

// Efficiencies, powers, sound and outlet velocity at flow q (values 1 to 12, 30 to 41); false when
// the efficiency curve fails or a value is not finite.
bool FillOperatingValues(const CMyRecord& row, double q, double density, double safetyValue, bool range,
                         double disvoice, bool staticFromCurve)
{
    // Writes straight into the global scratch values, and reads v[4] (speed) and text 0 (series),
    // so both must be set before the call.
    double* v = ResultValues;
    // The rated curves hold at 1.2 kg/m³; at a duty density of 1.0 the pressures are scaled by
    // 0.833.
    const double densityShare = density / 1.2;
    const double area = row.GetFloat("OutwindArea");
    double efficiency;
    // The efficiency is a fraction (v[8] is in percent). Only this curve reports failure by
    // return; the others use At.
    if (!RoofCurve(row, "TEFF_FLOW_R").Eval(q, efficiency))
        return false;
    v[1] = q;
    v[2] = RoofCurve(row, "TPRS_FLOW_R").At(q) * densityShare;
    v[3] = staticFromCurve ? RoofCurve(row, "SPRS_FLOW_R").At(q) * densityShare
                           : v[2] - DynamicPressure(q, area, density);
    // Shaft power in W from Pa times m³/h. For example, 500 Pa at 3600 m³/h with efficiency 0.5
    // gives 500·3600/(0.5·3600) = 1000 W, so v[10] is 1 kW.
    const double shaftW = v[2] * q / (efficiency * 3600);
    v[8] = efficiency * 100;
    // The static efficiency in percent: with v[3] = 400 Pa in the example above,
    // 3600·400·100/(1000·3600) = 40.
    v[9] = q * v[3] * 100 / (shaftW * 3600);
    v[10] = shaftW * 0.001;
    // The motor power is the shaft kW times a factor chosen by the series in text 0; a safety
    // value of -1 switches the project factor off.
    v[11] = v[10] * MotorSafetyFactor(ResultTextAt(ResultTexts, 0), v[10], safetyValue, safetyValue != -1);
    // In range mode the computed motor power is kept; otherwise it becomes the catalogue's next
    // standard power above it.
    v[12] = range ? v[11] : TheDataMgr().NextStandardPower(v[11]);
    v[40] = RoofCurve(row, "DBA_FLOW_R").At(q);
    v[41] = OutletVelocity(q, area);

    const auto octaveRows = ReadOctaveRows(row);
    OctaveLevels levels;
    // When the octave-band calculation succeeds, its levels go to values 13 onward and v[40] takes
    // v[30]; otherwise v[30] copies the curve value. Either way the two end up equal.
    if (OctaveNoiseCentrifugal(false, octaveRows, row.GetFloat("Sped8"), row.GetInt("ImplDiam"), v[4], v[2], q,
                               levels, q, disvoice)) {
        levels.StoreTo(v, 13);
        v[40] = v[30];
    } else {
        v[30] = v[40];
    }
    // Any non-finite value in the scratch block refuses the point.
    return ScratchValuesFinite();
}

// The variant chosen for a model, at its crossing c.
void OfferRoofVariant(const CMyRecord& row, double crossing, const FixedFanDuty& duty)
{
    const double minFlow = row.GetFloat("MinFlow");
    double p;
    if (!SystemPressure(row, duty, p))
        return;
    // The refinement searches the record's whole flow range around the crossing, not only the
    // tolerance band; -1 means no flow was found.
    const double q = duty.searches.refind(RoofCurve(row, "TPRS_FLOW_R"), minFlow, row.GetFloat("MaxFlow"), crossing,
                                         duty.flow, p, true);
    if (q == -1)
        return;
    const int volt = row.GetInt("Volt");
    const int frequency = row.GetInt("Frequency");
    if (!SupplyMatches(volt, frequency, duty.singlePhaseHz, duty.threePhaseHz))
        return;
    const std::string poleText = row.GetText("Pole");
    const int poles = platform::CAtoi(poleText);
    // Range selections never offer 8-pole variants.
    if (duty.range && poles == 8)
        return;

    // Cleared first so no value of an earlier candidate carries over.
    ClearScratchCandidate();
    SetResultTextAt(ResultTexts, 0, duty.series);
    SetResultTextAt(ResultTexts, 1, row.GetText("ModelName"));
    SetResultTextAt(ResultTexts, 2, poleText);
    double* v = ResultValues;
    v[0] = row.GetFloat("Weight");
    v[4] = row.GetFloat("NormalSped");
    v[5] = volt;
    v[6] = frequency;
    v[7] = poles;
    // Static pressure is read from its own curve here. A refused point returns before anything is
    // appended.
    if (!FillOperatingValues(row, q, duty.density, duty.safetyValue, duty.range, duty.disvoice, true))
        return;
    v[42] = duty.flow;
    v[43] = p;
    v[44] = row.GetInt("ImplDiam");
    // Kind 4 marks roof fans, in both the tail and the appended candidate.
    WriteCandidateTail(v, duty.minSpeed, duty.maxSpeed, 4);
    SetResultTextAt(ResultTexts, 3, duty.code);
    AppendScratchCandidate(duty.nameTemplate, 4);
}

} // namespace

double FindRoofCurveCrossing(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                             double pressure)
{
    FanCurve curve;
    // -1 when MakeFanCurve refuses the coefficients; otherwise the search runs on the 0.1 flow
    // grid.
    if (!MakeFanCurve(c, n, x0, curve))
        return -1;
    return ClosestOnTenthGrid(curve, lower, upper, dutyFlow, pressure, true);
}

int SelectRoofFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                   int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                   int threePhaseFlag, double density, double extraPressure, double safetyValue,
                   double lowerTolerance, double upperTolerance, bool range, std::string_view nameTemplate,
                   int minSpeed, int maxSpeed, const FixedCurveSearches& searches)
{
    CCalResult& results = GlobalCalResult();
    if (code.empty() || useCode.empty() || series.empty())
        return 0;
    // The searches and safety value are placed in the duty before it is prepared, because every
    // later step reads them from there.
    FixedFanDuty duty = MakeFixedFanDuty(code, series, nameTemplate, density, range, minSpeed, maxSpeed);
    duty.searches = searches;
    duty.safetyValue = safetyValue;
    // A duty that cannot be prepared adds nothing, and the current count is returned.
    if (!PrepareFixedFanDuty(duty, useCode, flow, flowUnit, pressure, pressureUnit, pressureKind, singlePhaseFlag,
                             threePhaseFlag, extraPressure, lowerTolerance, upperTolerance))
        return results.GetCount();

    CurveFaultNoticeScope notice;
    CMyList<CMyRecord> rows(false);
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotRoofModels);
    table.Select(&rows, series);
    const RoofRecordFields fields(table);
    std::vector<std::pair<double, int>> pairs;
    // Picks one pair of the model by ChooseFirstAboveDuty, offers that record, and empties the
    // pairs for the next model. A fault at the operating point drops the whole model.
    const auto chooseVariant = [&] {
        const auto [crossing, index] = ChooseFirstAboveDuty(pairs, duty.flow);
        try {
            OfferRoofVariant(*rows.Get(index), crossing, duty);
        } catch (const CurveFault&) {
            // A curve that overflows at the operating point: the model is not offered.
        }
        pairs.clear();
    };
    std::string model;
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord& row = *rows.Get(i);
        const bool sameModel = fields.modelName.Equals(row, model);
        // A new name settles the previous model before any of the new records count.
        if (!pairs.empty() && !sameModel)
            chooseVariant();
        // The name is updated even for records that never cross, so they still end a run.
        if (!sameModel)
            model = fields.modelName(row);
        double crossing = -1;
        try {
            crossing = RecordCrossing(row, fields, duty);
        } catch (const CurveFault&) {
            // The record's curve cannot be evaluated in the band: it does not cross there.
        }
        if (crossing > 0)
            pairs.emplace_back(crossing, i);
    }
    // The last model has no following record to settle it.
    if (!pairs.empty())
        chooseVariant();
    return results.GetCount();
}

bool RecalcRoofResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density,
                      double safetyValue)
{
    // The candidate is copied in first, because FillOperatingValues reads its series text and its
    // speed v[4].
    std::memcpy(ResultTexts, texts, sizeof ResultTexts);
    std::memcpy(ResultValues, values, sizeof ResultValues);
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotRoofModels)
        .Select(&rows, ResultTextAt(texts, 0), ResultTextAt(texts, 1), ResultTextAt(texts, 2));
    if (rows.Count() < 1)
        return false;
    const CMyRecord& row = *rows.Get(0);
    const CMyRecord* seriesRow = FindSeriesByName(ResultTextAt(texts, 0));
    if (!seriesRow)
        return false;
    bool filled = false;
    try {
        // It is passed as a non-range point, so v[12] is always rounded to a standard power, and
        // the static pressure is total minus dynamic.
        filled = FillOperatingValues(row, flow, density, safetyValue, false, seriesRow->GetFloat("disvoice"), false);
    } catch (const CurveFault&) {
    }
    if (!filled) {
        // The point cannot be shown: the scratch candidate keeps the candidate's own values.
        std::memcpy(ResultValues, values, sizeof ResultValues);
        return false;
    }
    return true;
}
