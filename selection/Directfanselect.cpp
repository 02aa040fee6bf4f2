#include "selection/Directfanselect.h"

#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"
#include "selection/FanKindCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int DirectCurveTerms = 4;

struct DirectRowCurves {
    FanCurve total, staticP, current, noise, speed;
};

DirectRowCurves ReadDirectCurves(const CMyRecord& row)
{
    const double x0 = row.GetFloat("A_Averge");
    return {ReadFanCurve(row, "TPRS_FLOW_D", DirectCurveTerms, x0),
            ReadFanCurve(row, "SPRS_FLOW_D", DirectCurveTerms, x0),
            ReadFanCurve(row, "CURR_FLOW_D", DirectCurveTerms, x0),
            ReadFanCurve(row, "DBA_FLOW_D", DirectCurveTerms, x0),
            ReadFanCurve(row, "SPED_FLOW_D", DirectCurveTerms, x0)};
}

struct DirectDuty {
    std::string_view code, series, nameTemplate;
    double flow, pressure, density, disvoice;
    bool staticDuty, range;
    int singlePhaseHz, threePhaseHz, minSpeed, maxSpeed;
    DutyFlowWindow window;
};

// One row at the duty; true when it was appended.
bool OfferDirectRow(const CMyRecord& row, const DirectDuty& duty)
{
    if (!SupplyMatches(row.GetInt("Volt"), row.GetInt("Frequency"), duty.singlePhaseHz, duty.threePhaseHz))
        return false;
    const double minFlow = row.GetFloat("MinFlow");
    const double maxFlow = row.GetFloat("MaxFlow");
    if (duty.flow < minFlow || duty.flow > maxFlow)
        return false;
    const double lo = std::trunc(std::max(duty.window.lo, minFlow));
    const double hi = std::trunc(std::min(duty.window.hi, maxFlow));

    const double area = row.GetFloat("OutWindArea");
    const double pd = DynamicPressure(duty.flow, area, duty.density);
    // Without an outlet area the row is never offered, whatever the pressure kind.
    if (pd == -1)
        return false;
    const double target = duty.staticDuty ? duty.pressure + pd : duty.pressure;

    const DirectRowCurves curves = ReadDirectCurves(row);
    const double q0 = ClosestOnTenthGrid(curves.total, lo, hi, duty.flow, target, false);
    if (!(q0 > 0 && lo <= q0 && q0 <= hi))
        return false;
    const double q = RefindOperatingFlow(curves.total, minFlow, maxFlow, q0, duty.flow, target, false);
    if (q == -1)
        return false;
    if (duty.range && (row.GetInt("Pole") == 8 || !row.GetText("MotorName").empty()))
        return false;

    ClearScratchCandidate();
    SetResultTextAt(ResultTexts, 0, duty.series);
    SetResultTextAt(ResultTexts, 1, row.GetText("ModelName"));
    SetResultTextAt(ResultTexts, 2, row.GetText("MotorName"));
    SetResultTextAt(ResultTexts, 3, duty.code);
    double* v = ResultValues;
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
    v[17] = duty.staticDuty ? duty.pressure + pd : duty.pressure;
    v[18] = duty.staticDuty ? duty.pressure : duty.pressure - pd;
    v[19] = OutletVelocity(q, area);
    v[20] = row.GetInt("Pole");
    WriteCandidateTail(v, duty.minSpeed, duty.maxSpeed, 1);
    if (!ScratchValuesFinite())
        return false;
    WriteScratchModelName(duty.nameTemplate);
    AppendScratchCandidate(1);
    return true;
}

} // namespace

double FindOperatingFlow(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                         double targetPressure)
{
    FanCurve curve;
    if (n < 0 || n > static_cast<int>(curve.c.size()))
        return -1;
    std::copy(c, c + n, curve.c.begin());
    curve.n = n;
    curve.x0 = x0;
    return ClosestOnTenthGrid(curve, lower, upper, dutyFlow, targetPressure, false);
}

int SelectDirectFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                     int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                     int threePhaseFlag, double density, double extraPressure, double lowerTolerance,
                     double upperTolerance, bool range, std::string_view nameTemplate, int minSpeed, int maxSpeed)
{
    CCalResult& results = GlobalCalResult();
    if (code.empty() || useCode.empty() || series.empty())
        return 0;
    DirectDuty duty{};
    duty.code = code;
    duty.series = series;
    duty.nameTemplate = nameTemplate;
    duty.singlePhaseHz = SupplyFrequency(singlePhaseFlag);
    duty.threePhaseHz = SupplyFrequency(threePhaseFlag);
    DutyToSI(flow, pressure, flowUnit, pressureUnit);
    duty.flow = flow;
    duty.pressure = pressure + extraPressure;
    duty.density = density;
    duty.staticDuty = pressureKind == 1;
    duty.range = range;
    duty.minSpeed = minSpeed;
    duty.maxSpeed = maxSpeed;
    if (!FindDutyFlowWindow(duty.flow, duty.pressure, lowerTolerance, upperTolerance, duty.window))
        return results.GetCount();

    const CMyRecord* seriesRow = FindOfferedSeries(code, series, useCode);
    if (!seriesRow)
        return results.GetCount();
    duty.disvoice = seriesRow->GetFloat("disvoice");

    CurveFaultNoticeScope notice;
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotDirectModels).Select(&rows, series);
    for (int i = 0; i < rows.Count(); ++i) {
        try {
            OfferDirectRow(*rows.Get(i), duty);
        } catch (const CurveFault&) {
            // A curve that overflows at the operating point: the model is not offered.
        }
    }
    return results.GetCount();
}

int RecalcDirectResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density)
{
    std::memcpy(ResultTexts, texts, sizeof ResultTexts);
    std::memcpy(ResultValues, values, sizeof ResultValues);
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotDirectModels)
        .Select(&rows, ResultTextAt(texts, 0), ResultTextAt(texts, 1), ResultTextAt(texts, 2),
                platform::Sprintf("%.0f", values[9]));
    if (rows.Count() < 1)
        return 0;
    const CMyRecord& row = *rows.Get(0);
    const CMyRecord* seriesRow = FindSeriesByName(ResultTextAt(texts, 0));
    if (!seriesRow)
        return 0;
    const double disvoice = seriesRow->GetFloat("disvoice");
    const double q = std::min(std::max(flow, row.GetFloat("MinFlow")), row.GetFloat("MaxFlow"));
    const DirectRowCurves curves = ReadDirectCurves(row);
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
    } catch (const CurveFault&) {
        return 0;  // the point cannot be shown; the scratch candidate keeps the candidate's values
    }
    return 1;
}
