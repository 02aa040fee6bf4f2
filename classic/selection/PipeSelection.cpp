// Pipe fans have no speed change: for each model the one voltage variant is chosen whose static
// pressure curve meets the system parabola through the duty closest above the duty flow, within
// the flow window that the pressure tolerances give.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/Selections.h"
#include "selection/FanKindCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace classic {

namespace {

struct Found {
    double flow;
    const CVoltage_Pipe* variant;
};

// The static pressure a variant must reach: the duty's, or for a total-pressure duty the duty's
// less the dynamic pressure at the outlet; false when the outlet gives no dynamic pressure.
bool TargetPressure(const CVoltage_Pipe& variant, double flow, double pressure, int pressureKind, double density,
                    double& target)
{
    if (pressureKind != 0) {
        target = pressure;
        return true;
    }
    const double pd = DynamicPressure(flow, variant.OutletArea, density);
    if (pd == -1)
        return false;
    target = pressure - pd;
    return true;
}

// The variant's current at the flow, or 0 (not known) when the catalogue gives the variant no
// current curve.
double CurrentAt(const CVoltage_Pipe& variant, double flow)
{
    const double* c = variant.Curves.Curve(CVariantCurves::Current);
    if (std::all_of(c, c + std::clamp(variant.CoefficientCount, 0, CurveCoefficients), [](double k) { return k == 0; }))
        return 0;
    double value = 0;
    EvalCurve(flow, value, variant.A_Averge, c, variant.CoefficientCount);
    return value;
}

// The variant chosen for a model, with the flow it was found at; null when none qualifies.
const Found* ChooseVariant(std::vector<Found>& found, double flow)
{
    if (found.empty())
        return nullptr;
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.flow < b.flow; });
    for (const Found& f : found)
        if (f.flow > flow)
            return &f;
    return &found.back();
}

bool Evaluate(const CFanSeries_Pipe& series, const CFanModel_Pipe& model, const Found& chosen, double flow,
              double pressure, int pressureKind, double density, CResultRecord& r)
{
    const CVoltage_Pipe& variant = *chosen.variant;
    const auto& curves = variant.Curves;
    const int n = variant.CoefficientCount;
    const double x0 = variant.A_Averge;
    double operating;
    if (chosen.flow == variant.MinFlow) {
        operating = variant.MinFlow;
    } else {
        double target;
        if (!TargetPressure(variant, flow, pressure, pressureKind, density, target))
            return false;
        operating = FindPipeOperatingFlow(curves.Curve(CVariantCurves::StaticPressure), x0, n, variant.MinFlow,
                                          variant.MaxFlow, flow, target);
        if (operating == -1)
            return false;
    }
    const double pd = DynamicPressure(flow, variant.OutletArea, density);
    if (pd == -1)
        return false;
    const double pt = pressureKind == 0 ? pressure : pressure + pd;
    const double ps = pressureKind == 0 ? pressure - pd : pressure;

    r.SetText(0, series.Code);
    r.SetText(1, model.ModelName);
    r.SetText(2, variant.MotorName);
    r.SetText(3, variant.Voltage);
    r.SetText(8, variant.FurtherText);
    r.SetText(9, series.Name);
    double* v = r.values;
    double value = 0;
    v[0] = variant.Weight;
    // The currents and the outlet velocity belong on the data sheet; a current the catalogue does
    // not give stays 0, which the sheet shows as an empty field.
    v[1] = variant.RatedCurrent;
    v[4] = CurrentAt(variant, operating);
    v[11] = operating;
    EvalCurve(operating, value, x0, curves.Curve(CVariantCurves::StaticPressure), n);
    v[3] = value * density / 1.2;
    v[2] = v[3] + pd;
    EvalCurve(operating, value, x0, curves.Curve(CVariantCurves::SoundLevel), n);
    v[5] = value;
    v[6] = variant.Power;
    EvalCurve(operating, value, x0, curves.Curve(CVariantCurves::Speed), n);
    v[7] = value;
    v[8] = variant.Volt;
    v[9] = variant.Frequency;
    v[10] = variant.RatingSped;
    v[12] = v[11];
    v[13] = v[2];
    v[14] = v[3];
    v[15] = OutletVelocity(operating, variant.OutletArea);
    v[16] = flow;
    v[17] = pt;
    v[18] = ps;
    v[22] = series.Attribute;
    v[90] = model.OutSize.Values[0];
    v[91] = model.OutSize.Values[1];
    v[92] = model.OutSize.Values[2];
    r.kind = KindPipe;
    return ValuesAreFinite(r.values);
}

} // namespace

int SelectPipeFans(CParaData& catalogue, const PipeSelectionRequest& request)
{
    CCalResult& results = TheCalResult();
    results.Clear();
    CMyMap<std::string, bool> seriesSet(false);
    SplitToSet(request.seriesList, seriesSet);
    double flow = request.flow;
    double pressure = request.pressure;
    DutyToSI(flow, pressure, request.flowUnit, request.pressureUnit);
    if (!(flow > 0) || !(pressure > 0) || !std::isfinite(flow) || !std::isfinite(pressure))
        return 0;
    const FlowWindow window = DutyFlowWindow(flow, pressure, request.lowerTolerance, request.upperTolerance);

    CurveFaultNoticeScope notice;
    CMyList<CFanSeries_Pipe>& seriesList = catalogue.GetPipeSeries();
    std::vector<Found> found;
    for (int s = 0; s < seriesList.Count(); ++s) {
        const CFanSeries_Pipe& series = *seriesList.Get(s);
        if ((seriesSet.Count() > 0 && !seriesSet.Exists(series.Code)) ||
            (!request.category.empty() && series.Name != request.category) ||
            !series.Properties.Exists(request.fanUse))
            continue;
        auto& models = const_cast<CMyList<CFanModel_Pipe>&>(series.Models);
        for (int m = 0; m < models.Count(); ++m) {
            const CFanModel_Pipe& model = *models.Get(m);
            auto& variants = const_cast<CMyList<CVoltage_Pipe>&>(model.Voltages);
            found.clear();
            for (int v = 0; v < variants.Count(); ++v) {
                const CVoltage_Pipe& variant = *variants.Get(v);
                if (!(variant.MinFlow <= flow && flow <= variant.MaxFlow))
                    continue;
                const double lo = std::trunc(std::max(window.low, variant.MinFlow));
                const double hi = std::trunc(std::min(window.high, variant.MaxFlow));
                double target;
                if (!TargetPressure(variant, flow, pressure, request.pressureKind, request.density, target))
                    continue;
                const double at = FindPipePoint(variant.Curves.Curve(CVariantCurves::StaticPressure), variant.A_Averge,
                                                variant.CoefficientCount, lo, hi, flow, target);
                if (at > 0 && lo <= at && at <= hi)
                    found.push_back({at, &variant});
            }
            const Found* chosen = ChooseVariant(found, flow);
            CResultRecord record;
            if (chosen && Evaluate(series, model, *chosen, flow, pressure, request.pressureKind, request.density, record))
                results.Append(record);
        }
    }
    return results.Count();
}

int SelectPipeFans(const PipeSelectionRequest& request) { return SelectPipeFans(TheParaData(), request); }

} // namespace classic
