// Direct-driven fans run at their motor's speed: the curves of each motor variant are read at the
// duty flow, and a variant is kept when its pressure there, at the air density, lies within the
// relative tolerance of the duty pressure.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/MsgLog.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/Selections.h"

#include <cmath>

namespace classic {

namespace {

// Maps a rated speed to a pole count by thresholds, each upper bound inclusive: 720 gives 8, 960
// gives 6, 1450 gives 4, and anything above 1500 gives 2.
int PolesOfRatedSpeed(double speed)
{
    if (speed <= 720)
        return 8;
    if (speed <= 1000)
        return 6;
    if (speed <= 1500)
        return 4;
    return 2;
}

// Evaluates one variant; a fault in a curve sum raises CurveFault, as the original's
// floating-point exception did.
bool EvaluateVariant(const CFanSeries_Direct& series, const CFanModel_Direct& model, const CMotor_Direct& variant,
                     double flow, double pressure, int pressureKind, double density, int outlineIndex,
                     double tolerance, CResultRecord& r)
{
    const auto& curves = variant.Curves;
    const int n = variant.CoefficientCount;
    const double x0 = variant.A_Averge;
    // Pressure curves are scaled by density / 1.2, so a density of 1.08 multiplies them by 0.9;
    // current, sound and speed are left unscaled.
    const double correction = density / 1.2;
    // A pressureKind of 0 matches against the total-pressure curve; any other value uses the
    // static-pressure curve.
    const int matched = pressureKind == 0 ? CVariantCurves::TotalPressure : CVariantCurves::StaticPressure;
    const double pc = EvalCurveQuiet(flow, x0, curves.Curve(matched), n) * correction;
    // The test is written negated so a NaN from the curve also rejects the variant. The caller
    // guarantees pressure is above 0. Example: duty 500, curve 530, tolerance 0.05 gives 30 / 500
    // = 0.06, so the variant is dropped.
    if (!(std::fabs(pc - pressure) / pressure < tolerance))
        return false;
    r.SetText(0, series.Code);
    r.SetText(1, model.ModelName);
    r.SetText(2, variant.MotorName);
    r.SetText(8, variant.FurtherText);
    r.SetText(9, series.Name);
    double* v = r.values;
    v[0] = variant.Weight;
    v[1] = variant.RatedCurrent;
    v[2] = EvalCurveQuiet(flow, x0, curves.Curve(CVariantCurves::TotalPressure), n) * correction;
    v[3] = EvalCurveQuiet(flow, x0, curves.Curve(CVariantCurves::StaticPressure), n) * correction;
    v[4] = EvalCurveQuiet(flow, x0, curves.Curve(CVariantCurves::Current), n);
    v[5] = EvalCurveQuiet(flow, x0, curves.Curve(CVariantCurves::SoundLevel), n);
    v[6] = variant.Power;
    v[7] = EvalCurveQuiet(flow, x0, curves.Curve(CVariantCurves::Speed), n);
    v[8] = variant.Volt;
    v[9] = variant.Frequency;
    v[10] = variant.RatingSped;
    v[11] = PolesOfRatedSpeed(variant.RatingSped);
    // The caller has already limited outlineIndex to the range 0 to 3.
    const COutSize& size = model.OutSizes[static_cast<std::size_t>(outlineIndex)];
    v[90] = size.Values[0];
    v[91] = size.Values[1];
    v[92] = size.Values[2];
    r.kind = KindDirect;
    // The record is kept only if every value slot is finite.
    return ValuesAreFinite(r.values);
}

} // namespace

int SelectDirectFans(CParaData& catalogue, const DirectSelectionRequest& request)
{
    CCalResult& results = TheCalResult();
    results.Clear();
    // Any nonzero frequencyIndex selects 60 Hz, and 0 selects 50 Hz. A variant's Frequency must
    // equal this value exactly.
    const double frequency = request.frequencyIndex != 0 ? 60 : 50;
    CMyMap<std::string, bool> seriesSet(false);
    SplitToSet(request.seriesList, seriesSet);
    double flow = request.flow;
    // A missing pressure becomes 0. It then passes the check below only if pressureAddition makes
    // it positive.
    double pressure = request.pressure ? *request.pressure : 0;
    DutyToSI(flow, pressure, request.flowUnit, request.pressureUnit);
    // The addition is made after conversion, so it is taken in SI units.
    pressure += request.pressureAddition;
    // The negated comparisons also reject a NaN flow or pressure.
    if (!(flow > 0) || !(pressure > 0) || !std::isfinite(flow) || !std::isfinite(pressure) ||
        request.outlineIndex < 0 || request.outlineIndex > 3)
        return 0;

    CMyList<CFanSeries_Direct>& seriesList = catalogue.GetDirectSeries();
    for (int s = 0; s < seriesList.Count(); ++s) {
        const CFanSeries_Direct& series = *seriesList.Get(s);
        // Each filter is skipped when it is unset: a categoryCode of -1, an empty category, or an
        // empty series set. The fanUse property is always required.
        if ((request.categoryCode != -1 && series.CategoryCode != request.categoryCode) ||
            (!request.category.empty() && series.Name != request.category) ||
            !series.Properties.Exists(request.fanUse) || (seriesSet.Count() > 0 && !seriesSet.Exists(series.Code)))
            continue;
        auto& models = const_cast<CMyList<CFanModel_Direct>&>(series.Models);
        for (int m = 0; m < models.Count(); ++m) {
            const CFanModel_Direct& model = *models.Get(m);
            auto& variants = const_cast<CMyList<CMotor_Direct>&>(model.Motors);
            for (int v = 0; v < variants.Count(); ++v) {
                const CMotor_Direct& variant = *variants.Get(v);
                // Both flow limits are inclusive.
                if (!(variant.MinFlow <= flow && flow <= variant.MaxFlow && variant.Frequency == frequency))
                    continue;
                // A CurveFault from one variant is logged and the scan moves on to the next
                // variant.
                try {
                    CResultRecord record;
                    if (EvaluateVariant(series, model, variant, flow, pressure, request.pressureKind, request.density,
                                        request.outlineIndex, request.tolerance, record))
                        results.Append(record);
                } catch (const platform::Exception& e) {
                    WriteMsgLog(e.Message());
                }
            }
        }
    }
    // The shared result list is cleared on entry, so the count covers only this call.
    return results.Count();
}

int SelectDirectFans(const DirectSelectionRequest& request) { return SelectDirectFans(TheParaData(), request); }

} // namespace classic
