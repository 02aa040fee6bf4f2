// Belt-driven centrifugal fans: each model of each admitted series and sub-type is moved to the duty
// by the fan laws through its equivalent point on the rated pressure curve.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/Selections.h"

#include <cmath>

namespace classic {

namespace {

// The speed stored for a double-inlet sub-type is the fan-law speed of one inlet at half the flow,
// times this.
constexpr double DoubleInletSpeedFactor = 1.05;
// For a double-inlet sub-type the shaft power of one inlet is multiplied by this rather than by 2,
// and both efficiencies are divided by it in the same way.
constexpr double DoubleInletPowerFactor = 2.15;

// The duty after unit conversion and the pressure addition. pressureKind 1 marks the pressure as
// static, and margin -1 leaves the motor factor to the series' rows.
struct BeltDuty {
    double flow = 0;         // whole fan, m3/h
    double pressure = 0;     // Pa
    int pressureKind = 0;
    double density = 1.2;
    double margin = -1;
    int outlineIndex = 0;
};

// The motor of the eight lists whose rated power exceeds the required power by the smallest
// positive amount (below 10000 kW); the first of equal amounts.
const CMotor* RecommendedMotor(CParaData& catalogue, double required)
{
    // best stays null until the first motor with a positive excess, so the 0 in bestExcess is
    // never compared against. For example, with 5.5 and 7.5 kW motors and 5.2 kW required, the 5.5
    // kW motor is chosen.
    const CMotor* best = nullptr;
    double bestExcess = 0;
    for (int i = 0; i < MotorGroups; ++i)
        for (int j = 0; j < PoleClasses; ++j) {
            CMyList<CMotor>& motors = catalogue.GetMotorList(i, j);
            for (int m = 0; m < motors.Count(); ++m) {
                const double excess = motors.Get(m)->RatedPower - required;
                // A motor whose rated power equals the required power has excess 0 and is skipped.
                // The strict < keeps the first of equal excesses.
                if (excess > 0 && excess < 10000 && (!best || excess < bestExcess)) {
                    best = motors.Get(m);
                    bestExcess = excess;
                }
            }
        }
    return best;
}

bool EvaluateModel(CParaData& catalogue, const CFanSeries& series, const CFanSubType& sub, const CFanModel& model,
                   const BeltDuty& duty, CResultRecord& r)
{
    const bool twin = sub.DoubleInlet;
    // A double-inlet fan is treated as one inlet at half the duty flow.
    const double qs = twin ? duty.flow / 2 : duty.flow;
    // Turns the outlet area into m2 times s/h, so that qs / area is in m/s. For example, 0.5 m2
    // gives 1800, and 7200 m3/h over it gives 4 m/s.
    const double area = model.OutletArea() * 3600 * 1e-6;
    if (area == 0)
        return false;
    const double velocity = qs / area;
    // This is the dynamic pressure: at 1.2 kg/m3 and 4 m/s it is 9.6 Pa.
    const double pd = 0.5 * duty.density * velocity * velocity;
    // With kind 1 the duty is static pressure and the total adds pd. Otherwise the duty is total
    // pressure and the static subtracts it.
    const double pt = duty.pressureKind == 1 ? duty.pressure + pd : duty.pressure;
    const double ps = duty.pressureKind == 1 ? duty.pressure : duty.pressure - pd;

    const int n = model.CoefficientCount;
    const double x0 = model.CurveOffset;
    const double qr = FindRatedFlowOnCurve(qs, pt, duty.density, model.MinFlow(), model.MaxFlow(),
                                           model.Curve(CFanModel::TotalPressure), n, x0);
    // -1 means no equivalent point was found. A point outside the model's flow range is rejected
    // as well.
    if (qr == -1 || qr < model.MinFlow() || qr > model.MaxFlow())
        return false;
    double lws = 0, eta = 0;
    EvalCurve(qr, lws, x0, model.Curve(CFanModel::SpecificSound), n);
    const double lwa0 = SoundPowerEstimate(lws, pt, qs);
    // Speed scales with flow on the parabola. For example, qs 7200, rated speed 1450 and qr 6000
    // give 1740 rpm.
    const double speed = qs * model.RatedSpeed() / qr;
    EvalCurve(qr, eta, x0, model.Curve(CFanModel::TotalEfficiency), n);
    // This is the shaft power in W. For example, 500 Pa at 7200 m3/h (2 m3/s) and eta 0.8 give
    // 1250 W.
    const double watts = pt * qs / (eta * 3600);
    // Written as a negation, so that a value that is no number also rejects the model.
    if (!(speed >= model.MinSpeed() && speed <= model.MaxSpeed() && watts / 1000 <= model.MaxShaftPower() &&
          eta * 100 >= model.MinEfficiency() && eta <= 1))
        return false;

    double* v = r.values;
    v[0] = twin ? speed * DoubleInletSpeedFactor : speed;
    if (twin) {
        v[1] = 2 * qs * pt * 100 / (watts * 3600 * DoubleInletPowerFactor);
        v[2] = 2 * qs * ps * 100 / (watts * 3600 * DoubleInletPowerFactor);
        v[3] = watts * DoubleInletPowerFactor / 1000;
        // 10 lg 2 adds about 3 dB for the second inlet.
        v[4] = lwa0 + 10 * Log10Of2;
        // Inverts SoundPowerEstimate for the doubled level at pressure pt and flow 2 times
        // duty.flow.
        v[7] = 10 * Log10Of2 + lwa0 - 10 * std::log10(pt * pt * 2 * duty.flow / 60) + 19.8;
    } else {
        v[1] = eta * 100;
        v[2] = qs * ps * 100 / (watts * 3600);
        v[3] = watts / 1000;
        v[4] = lwa0;
        v[7] = lws;
    }
    // This is the tip speed in m/s from a diameter in mm. For example, 500 mm at 1740 rpm gives
    // about 45.6 m/s.
    v[5] = model.ImpellerDiameter() * v[0] * M_PI / 60000;
    v[6] = velocity;
    v[8] = pt;
    v[9] = ps;
    v[39] = pd;
    // Slot 10 is the motor power needed: the shaft power times the margin factor, or times the
    // series' row factor when no margin was given.
    v[10] = v[3] * MotorSafetyFactor(series.SafetyRows, v[3], duty.margin, duty.margin != -1);

    const CMotor* motor = RecommendedMotor(catalogue, v[10]);
    r.SetText(3, motor ? motor->Name : std::string());
    // When no listed motor fits, slot 19 repeats the needed power and the motor name is empty.
    v[19] = motor ? motor->RatedPower : v[10];
    r.SetText(0, series.Code);
    r.SetText(1, sub.Name);
    r.SetText(2, model.ModelName);
    r.SetText(8, model.SecondText);
    r.SetText(9, series.Name);

    OctaveBands bands;
    if (OctaveNoiseCentrifugal(model, v[0], v[8], duty.flow, bands, qr, series.NoiseCorrection)) {
        // Fills slots 11 to 18, 21 to 28 and 30 to 37 with the bands, and 20, 29 and 38 with the
        // totals. Slot 19 is left untouched, and the total LwA then replaces the estimate in slot
        // 4.
        bands.Store(v, 11, 20, 21, 29, 30, 38);
        v[4] = v[29];
    } else {
        v[38] = v[4];
    }
    v[46] = qr;
    v[40] = model.MaxTemperature();
    v[41] = model.MinTemperature();
    v[42] = model.Weight();
    v[43] = model.BearingLoad();
    v[44] = model.SheetMaxPower();
    v[45] = model.SameSpeedLines.empty() ? 0 : model.SameSpeedLines.back();
    v[50] = duty.flow;
    v[51] = twin ? 2 : 1;
    v[52] = model.Attribute;
    // The outline index was checked to be 0 to 3 before any model is evaluated.
    const COutSize& size = model.OutSizes[static_cast<std::size_t>(duty.outlineIndex)];
    v[90] = size.Values[0];
    v[91] = size.Values[1];
    v[92] = size.Values[2];
    r.kind = KindBelt;
    // A record that holds any value that is no number is dropped, even though it was filled in
    // full.
    return ValuesAreFinite(r.values);
}

} // namespace

// Clears the shared result list and appends one record for each admitted model that fits,
// returning how many there are. An unusable duty or outline index returns 0 before any search.
int SelectBeltFans(CParaData& catalogue, const BeltSelectionRequest& request)
{
    CCalResult& results = TheCalResult();
    results.Clear();
    CMyMap<std::string, bool> seriesSet(false), subTypeSet(false);
    SplitToSet(request.seriesList, seriesSet);
    SplitToSet(request.subTypeList, subTypeSet);
    BeltDuty duty;
    duty.flow = request.flow;
    duty.pressure = request.pressure;
    DutyToSI(duty.flow, duty.pressure, request.flowUnit, request.pressureUnit);
    // The converted flow is handed back before the duty is validated, so the caller gets it even
    // when the call returns 0.
    if (request.outFlow)
        *request.outFlow = duty.flow;
    // The addition is applied after conversion, so it is taken in Pa.
    duty.pressure += request.pressureAddition;
    if (!(duty.flow > 0) || !(duty.pressure > 0) || !std::isfinite(duty.flow) || !std::isfinite(duty.pressure) ||
        request.outlineIndex < 0 || request.outlineIndex > 3)
        return 0;
    duty.pressureKind = request.pressureKind;
    duty.density = request.density;
    duty.margin = request.margin;
    duty.outlineIndex = request.outlineIndex;

    CurveFaultNoticeScope notice;
    CMyList<CFanSeries>& seriesList = catalogue.GetFanSeries();
    for (int s = 0; s < seriesList.Count(); ++s) {
        const CFanSeries& series = *seriesList.Get(s);
        // A category code of -1, an empty category or an empty series set admits any series, but
        // the fan use must always be one of the series' properties.
        if ((request.categoryCode != -1 && series.CategoryCode != request.categoryCode) ||
            (!request.category.empty() && series.Name != request.category) ||
            !series.Properties.Exists(request.fanUse) || (seriesSet.Count() > 0 && !seriesSet.Exists(series.Code)))
            continue;
        auto& subTypes = const_cast<CMyList<CFanSubType>&>(series.SubTypes);
        for (int t = 0; t < subTypes.Count(); ++t) {
            const CFanSubType& sub = *subTypes.Get(t);
            if (subTypeSet.Count() > 0 && !subTypeSet.Exists(sub.Name))
                continue;
            auto& models = const_cast<CMyList<CFanModel>&>(sub.Models);
            for (int m = 0; m < models.Count(); ++m) {
                // A fresh record for each model, so no value carries over from the previous one.
                CResultRecord record;
                if (EvaluateModel(catalogue, series, sub, *models.Get(m), duty, record))
                    results.Append(record);
            }
        }
    }
    return results.Count();
}

// Runs the selection on the global catalogue.
int SelectBeltFans(const BeltSelectionRequest& request) { return SelectBeltFans(TheParaData(), request); }

} // namespace classic
