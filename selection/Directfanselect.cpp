/*
 * Direct-driven fans are selected by converting and preparing the duty, reading every catalogue
 * row of the series, and handing each row to OfferDirectRow together with field lookups built once
 * from the table. A row must match the supply, fit the duty flow inside its own flow range, and
 * have a total-pressure curve that meets the target pressure at some flow, found first in the
 * clipped window and then again from the row's minimum flow. Its curves at that flow fill the
 * scratch candidate, which is appended only when every value is finite. A CurveFault drops only
 * the row that raised it. RecalcDirectResult re-evaluates a stored candidate through the shared
 * fixed-fan recalculation.
 */
#include "selection/Directfanselect.h"

#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"
#include "selection/FanKindCommon.h"
#include "selection/RowFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The fields every row of the series is read for, found once per selection.
struct DirectRowFields {
    explicit DirectRowFields(const CMyTable& t)
        : volt(t, "Volt"), frequency(t, "Frequency"), minFlow(t, "MinFlow"), maxFlow(t, "MaxFlow"),
          outletArea(t, "OutWindArea"), curveCentre(t, "A_Averge"), total(t, "TPRS_FLOW_D", 4)
    {
    }
    IntField volt, frequency;
    NumberField minFlow, maxFlow, outletArea, curveCentre;
    FanCurveField total;
};

// One row at the duty; true when it was appended.
bool OfferDirectRow(const CMyRecord& row, const DirectRowFields& f, const FixedFanDuty& duty)
{
    if (!SupplyMatches(f.volt(row), f.frequency(row), duty.singlePhaseHz, duty.threePhaseHz))
        return false;
    const double minFlow = f.minFlow(row);
    const double maxFlow = f.maxFlow(row);
    double lo, hi;
    if (!RowSearchWindow(minFlow, maxFlow, duty, lo, hi))
        return false;

    const double area = f.outletArea(row);
    const double pd = DynamicPressure(duty.flow, area, duty.density);
    // Without an outlet area the row is never offered, whatever the pressure kind.
    if (pd == -1)
        return false;
    // A static duty is raised by the dynamic pressure because the curve searched is the total one:
    // for a static duty of 300 Pa with pd 50 Pa, the target is 350 Pa.
    const double target = duty.staticDuty ? duty.pressure + pd : duty.pressure;

    const FanCurve total = f.total(row, f.curveCentre(row));
    const double q0 = duty.searches.closest(total, lo, hi, duty.flow, target, false);
    // Besides -1, a flow outside the clipped window is rejected.
    if (!(q0 > 0 && lo <= q0 && q0 <= hi))
        return false;
    const double q = duty.searches.refind(total, minFlow, maxFlow, q0, duty.flow, target, false);
    if (q == -1)
        return false;
    // In range mode, rows with 8 poles or a named motor are left out.
    if (duty.range && (row.GetInt("Pole") == 8 || !row.GetText("MotorName").empty()))
        return false;

    const FixedFanCurves curves = ReadFixedFanCurves(row, "_D");
    ClearScratchCandidate();
    SetResultTextAt(ResultTexts, 0, duty.series);
    SetResultTextAt(ResultTexts, 1, row.GetText("ModelName"));
    SetResultTextAt(ResultTexts, 2, row.GetText("MotorName"));
    SetResultTextAt(ResultTexts, 3, duty.code);
    double* v = ResultValues;
    // Pressures scale with density over 1.2: a density of 1.08 gives 0.9.
    const double densityShare = duty.density / 1.2;
    v[0] = row.GetFloat("Weight");
    v[1] = row.GetFloat("Current");
    v[2] = curves.total.At(q) * densityShare;
    v[3] = curves.staticP.At(q) * densityShare;
    v[4] = curves.current.At(q);
    v[5] = curves.noise.At(q) - duty.disvoice;
    v[6] = row.GetFloat("Power");
    v[7] = curves.speed.At(q);
    v[8] = row.GetInt("Volt");
    v[9] = row.GetInt("Frequency");
    v[10] = row.GetFloat("RatingSped");
    v[11] = q;
    v[13] = q;
    v[14] = v[2];
    v[15] = v[3];
    v[16] = duty.flow;
    // Slot 17 holds the total-pressure duty and slot 18 the static one. A static duty of 300 Pa
    // with pd 50 Pa gives 350 and 300; a total duty of 300 Pa gives 300 and 250.
    v[17] = duty.staticDuty ? duty.pressure + pd : duty.pressure;
    v[18] = duty.staticDuty ? duty.pressure : duty.pressure - pd;
    v[19] = OutletVelocity(q, area);
    v[20] = row.GetInt("Pole");
    WriteCandidateTail(v, duty.minSpeed, duty.maxSpeed, 1);
    // False when any scratch value is not finite; nothing is appended then.
    return AppendScratchCandidate(duty.nameTemplate, 1);
}

} // namespace

double FindOperatingFlow(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                         double targetPressure)
{
    FanCurve curve;
    if (!MakeFanCurve(c, n, x0, curve))
        return -1;
    // Not quiet: a curve fault shows its message and gives -1 instead of throwing. An out-of-range
    // n also gives -1.
    return ClosestOnTenthGrid(curve, lower, upper, dutyFlow, targetPressure, false);
}

int SelectDirectFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                     int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                     int threePhaseFlag, double density, double extraPressure, double lowerTolerance,
                     double upperTolerance, bool range, std::string_view nameTemplate, int minSpeed, int maxSpeed,
                     const FixedCurveSearches& searches)
{
    CCalResult& results = GlobalCalResult();
    // Missing keys return 0 even when the list already holds candidates; a failed preparation
    // returns the unchanged count.
    if (code.empty() || useCode.empty() || series.empty())
        return 0;
    FixedFanDuty duty = MakeFixedFanDuty(code, series, nameTemplate, density, range, minSpeed, maxSpeed);
    duty.searches = searches;
    if (!PrepareFixedFanDuty(duty, useCode, flow, flowUnit, pressure, pressureUnit, pressureKind, singlePhaseFlag,
                             threePhaseFlag, extraPressure, lowerTolerance, upperTolerance))
        return results.GetCount();

    CurveFaultNoticeScope notice;
    CMyList<CMyRecord> rows(false);
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotDirectModels);
    table.Select(&rows, series);
    const DirectRowFields fields(table);
    for (int i = 0; i < rows.Count(); ++i) {
        try {
            OfferDirectRow(*rows.Get(i), fields, duty);
        } catch (const CurveFault&) {
            // A curve that overflows at the operating point: the model is not offered.
        }
    }
    return results.GetCount();
}

int RecalcDirectResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density)
{
    // The outlet velocity stays the selection's.
    return RecalcFixedFanResult(catalogue::SlotDirectModels, "_D", 2, -1, texts, values, flow, density);
}
