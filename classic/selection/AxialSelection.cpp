// Axial fans: for every allowed pole variant of every blade count the one blade angle is chosen
// whose curve meets the system parabola through the duty best placed around the duty flow; it is
// evaluated there, a motor chosen and an outline settled. A 60 Hz supply moves every catalogue curve
// by the fan laws with the factor 1.2.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/Selections.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace classic {

namespace {

// Selection walks every series that passes the request's filters, then each impeller, blade count
// and pole variant. For each pole, SelectPole asks FindAxialPoint for the point on each usable
// angle's curve, and ChooseAngle keeps one angle. Evaluate then fills a CResultRecord, picks a
// motor and an outline, and appends the record to the shared TheCalResult, which SelectAxialFans
// clears first. OctaveNoiseAxial interpolates octave rows for both the selection and
// RecalcAxialResult, which re-evaluates a stored record at a new flow by looking its fan up again
// through the record's texts 0 to 4.
constexpr double SixtyHertzFactor = 1.2;

// Any non-zero frequency index gives 1.2, so 1 and 2 behave alike; index 0 gives 1.
double SpeedFactor(int frequencyIndex) { return frequencyIndex != 0 ? SixtyHertzFactor : 1.0; }

// The motor of the list with the smallest rated power at or above the required power (the first
// of equal powers); null when none is large enough.
const CMotor* SmallestMotorAbove(CMyList<CMotor>& motors, double required)
{
    const CMotor* best = nullptr;
    for (int m = 0; m < motors.Count(); ++m) {
        const CMotor* motor = motors.Get(m);
        if (motor->RatedPower >= required && (!best || motor->RatedPower < best->RatedPower))
            best = motor;
    }
    return best;
}

// Evaluates curve row k of the angle at q, which must be a catalogue (unscaled) flow. Callers
// divide their flow by d first and scale the result by d² for pressures.
double Curve(const CFanAgio_Axial& angle, int k, double q)
{
    double y = 0;
    EvalCurve(q, y, angle.A_Averge, angle.Curve(k), angle.CoefficientCount);
    return y;
}

// The factors 3600 and 1e-6 turn a per-hour flow and an area in mm² into m/s. For example, 3600
// m³/h through 1e6 mm² gives 1 m/s.
double OutletVelocity(const CFanImpeller_Axial& impeller, double flow)
{
    return flow / (impeller.OutletArea * 3600 * 1e-6);
}

// The noise slots of an axial record, from the sound curve value when the octave rows do not allow it.
void StoreNoise(const CFanAgio_Axial& angle, const CFanImpeller_Axial& impeller, double pt, double flow,
                int frequencyIndex, double correction, double* v)
{
    OctaveBands bands;
    // Both branches leave slots 5 and 38 equal: the octave total replaces the curve value, or the
    // curve value fills the octave slot.
    if (OctaveNoiseAxial(angle, impeller.Diameter, pt, flow, bands, flow, frequencyIndex, correction)) {
        bands.Store(v, 30, 38, 39, 47, 48, 56);
        v[5] = v[38];
    } else {
        v[38] = v[5];
    }
}

// flow is the positive duty flow that FindAxialPoint returned for the angle; angle points into the
// pole's own angle list.
struct Candidate {
    double flow;
    const CFanAgio_Axial* angle;
};

// flow and pressure are already converted by DutyToSI. d is the speed factor, and window is the
// tolerance band around the duty flow.
struct AxialContext {
    CParaData& catalogue;
    const AxialSelectionRequest& request;
    const CFanSeries_Axial& series;
    double flow, pressure, d;
    FlowWindow window;
};

// Sorts the caller's vector in place and returns the largest flow at or below the duty. With flows
// 90, 95, 110 and a duty of 100 that is 95; with 105 and 110 it falls back to 105. The pointer is
// valid only until found is cleared by the next pole.
const Candidate* ChooseAngle(std::vector<Candidate>& found, double flow)
{
    if (found.empty())
        return nullptr;
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.flow < b.flow; });
    const Candidate* chosen = nullptr;
    for (const Candidate& c : found)
        if (c.flow <= flow)
            chosen = &c;
    return chosen ? chosen : &found.front();
}

bool Evaluate(const AxialContext& x, const CFanImpeller_Axial& impeller, const CFanLamina_Axial& lamina,
              const CFanPole_Axial& pole, int poleClass, const Candidate& chosen, CResultRecord& r)
{
    const CFanAgio_Axial& angle = *chosen.angle;
    const AxialSelectionRequest& q = x.request;
    const double d = x.d;
    const double b = chosen.flow;
    // qc maps the operating flow back onto the catalogue curve. With d = 1.2 and b = 1200, qc =
    // 1000 and pt = 1.44·p0.
    const double qc = b / d;
    double* v = r.values;
    const double p0 = Curve(angle, CFanAgio_Axial::TotalPressure, qc);
    const double pt = d * d * p0;
    const double ps = d * d * Curve(angle, CFanAgio_Axial::StaticPressure, qc);
    const double eta = Curve(angle, CFanAgio_Axial::TotalEfficiency, qc);
    const double etaStatic = Curve(angle, CFanAgio_Axial::StaticEfficiency, qc);
    v[68] = q.outlineType;
    v[2] = pt;
    v[3] = ps;
    // The catalogue level is moved by 10·log10(pt²·b / (p0²·qc)). At 50 Hz this is 0 dB; at 60 Hz
    // it is 10·log10(1.44²·1.2) ≈ 3.96 dB.
    v[5] = Curve(angle, CFanAgio_Axial::SoundLevel, qc) + 10 * std::log10(pt * pt * b) - 10 * std::log10(p0 * p0 * qc);
    // Shaft power in kW: pt·b/3600 gives watts for Pa and m³/h, and is then divided by efficiency.
    // For example, 1000 Pa, 3600 m³/h and η 0.8 give 1.25 kW.
    v[17] = pt * b / (eta * 3600) / 1000;
    v[6] = v[17];
    v[7] = pole.RatedSpeed * d;
    v[8] = angle.Volt;
    v[9] = angle.Frequency;
    v[10] = v[7];
    v[11] = b;
    // Required motor power is the shaft power times the series' safety factor, or the request's
    // margin when useMargin is set.
    v[12] = v[17] * MotorSafetyFactor(x.series.SafetyRows, v[17], q.margin, q.useMargin);
    v[15] = b;
    v[16] = pt;
    v[18] = v[12];
    v[21] = ps;
    // Efficiency is stored as a truncated percent, so 0.857 becomes 85.
    v[23] = std::trunc(eta * 100);
    v[57] = pt - ps;
    v[58] = std::trunc(etaStatic * 100);
    r.SetText(0, x.series.Code);
    r.SetText(1, platform::IntToStr(impeller.Diameter));
    r.SetText(2, platform::IntToStr(lamina.BladeCount));
    r.SetText(3, platform::IntToStr(pole.Poles));
    r.SetText(4, AngleText(angle.BladeAngle));
    r.SetText(7, impeller.Name);
    StoreNoise(angle, impeller, pt, b, q.frequencyIndex, x.series.SoundCorrection, v);
    v[60] = OutletVelocity(impeller, b);

    // The motor must cover v[12]; if no motor in the group and pole class does, the pole yields no
    // record.
    const CMotor* motor = SmallestMotorAbove(x.catalogue.GetMotorList(q.motorGroup, poleClass), v[12]);
    if (!motor)
        return false;
    // The catalogue's maximum power is scaled by d³ by the fan laws. The value passed by reference
    // to GetStdMotorPower is what gets stored in slot 63.
    double standard = d * d * d * angle.MaxPower;
    x.catalogue.GetStdMotorPower(standard);
    v[63] = standard;
    v[13] = v[19] = v[62] = motor->RatedPower;
    v[14] = MotorPoleList[static_cast<std::size_t>(poleClass)];
    int outline = q.outlineType;
    // Outline type 3 picks the outline from that standard power against the impeller's two limits
    // for the pole class. With limits 5.5 and 11, a power of 7.5 gives outline 1; 11 or more
    // rejects the fan.
    if (outline == 3) {
        if (standard < impeller.OutlinePowerLimits[0][static_cast<std::size_t>(poleClass)])
            outline = 0;
        else if (standard < impeller.OutlinePowerLimits[1][static_cast<std::size_t>(poleClass)])
            outline = 1;
        else
            return false;
    }
    // Only indices 0 to 2 are used into Weights and OutSizes here, so any other requested type
    // rejects the fan.
    if (outline < 0 || outline > 2)
        return false;
    v[0] = lamina.Weights[static_cast<std::size_t>(outline)];
    r.SetText(5, motor->Name);
    r.SetText(6, motor->Name);
    v[59] = motor->Weight;
    v[61] = v[59] + v[0];
    v[64] = outline;
    const COutSize& size = impeller.OutSizes[static_cast<std::size_t>(outline)];
    v[90] = size.Values[0];
    v[91] = size.Values[1];
    v[92] = size.Values[2];
    r.SetText(8, angle.FurtherText);
    r.SetText(9, x.series.Name);
    r.kind = KindAxial;
    // A zero efficiency, for instance, makes the power infinite, and the record is then discarded.
    return ValuesAreFinite(r.values);
}

void SelectPole(const AxialContext& x, const CFanImpeller_Axial& impeller, const CFanLamina_Axial& lamina,
                const CFanPole_Axial& pole, std::vector<Candidate>& found)
{
    // Poles 2, 4, 6 and 8 map to classes 0 to 3. Any other pole count, or a class the request did
    // not tick, is skipped.
    const int poleClass = pole.Poles / 2 - 1;
    if (poleClass < 0 || poleClass > 3 || !x.request.poles[static_cast<std::size_t>(poleClass)])
        return;
    // pressureKind 1 matches the duty against the static-pressure curve; every other value uses
    // total pressure.
    const int matched = x.request.pressureKind == 1 ? CFanAgio_Axial::StaticPressure : CFanAgio_Axial::TotalPressure;
    // found is shared across poles, so candidates from the previous pole must be dropped before
    // searching this one.
    found.clear();
    auto& angles = const_cast<CMyList<CFanAgio_Axial>&>(pole.Angles);
    for (int a = 0; a < angles.Count(); ++a) {
        const CFanAgio_Axial& angle = *angles.Get(a);
        if (!angle.Usable)
            continue;
        // The search range is the angle's own flow limits moved by d and cut down to the duty
        // window.
        const double start = std::max(angle.MinFlow * x.d, x.window.low);
        const double end = std::min(angle.MaxFlow * x.d, x.window.high);
        const double at =
            FindAxialPoint(angle.Curve(matched), angle.A_Averge, angle.CoefficientCount, start, end, x.flow, x.pressure, x.d);
        // Only a positive result counts as a meeting point.
        if (at > 0)
            found.push_back({at, &angle});
    }
    const Candidate* chosen = ChooseAngle(found, x.flow);
    CResultRecord record;
    // At most one record is appended per pole variant.
    if (chosen && Evaluate(x, impeller, lamina, pole, poleClass, *chosen, record))
        TheCalResult().Append(record);
}

} // namespace

// The rows are keyed by catalogue flow, so bracketFlow is divided by d before the search. Fewer
// rows than curve coefficients means no octave data.
bool OctaveNoiseAxial(const CFanAgio_Axial& angle, double impellerDiameter, double totalPressure, double flow,
                      OctaveBands& out, double bracketFlow, int frequencyIndex, double noiseCorrection)
{
    out = OctaveBands{};
    const double d = SpeedFactor(frequencyIndex);
    const double qc = flow / d;
    const double bracket = bracketFlow / d;
    const double pc = totalPressure / (d * d);
    auto& rows = const_cast<CMyList<CFrequency8>&>(angle.Octaves);
    if (rows.Count() < angle.CoefficientCount)
        return false;
    const CFrequency8* alone = nullptr;
    const CFrequency8* lower = nullptr;
    const CFrequency8* upper = nullptr;
    // The loop stops at the first exact key or at the first later row whose key exceeds the
    // bracket; a bracket above every key finds neither.
    for (int i = 0; i < rows.Count() && !alone && !upper; ++i) {
        const CFrequency8* row = rows.Get(i);
        if (row->Key == bracket)
            alone = row;
        else if (i > 0 && row->Key > bracket) {
            lower = rows.Get(i - 1);
            upper = row;
        }
    }
    if (!alone && !upper)
        return false;
    std::array<double, 8> bands{};
    if (alone) {
        bands = alone->Bands;
    } else {
        // The bands are interpolated linearly in the similarity number (D/1000)⁴·pc/(q/3600)². x
        // is 0 at s1 and −1 at s2, so with s1 = 10, s2 = 20 and sim = 15 each band is 0.5·lower +
        // 0.5·upper.
        const double s1 = lower->Similarity(), s2 = upper->Similarity();
        // Equal similarities would divide by zero in x.
        if (s1 == s2)
            return false;
        const double perSecond = qc / 3600;
        const double sim = std::pow(impellerDiameter / 1000, 4) * pc / (perSecond * perSecond);
        const double x = (sim - s1) / (s1 - s2);
        for (std::size_t i = 0; i < 8; ++i)
            bands[i] = (x + 1) * lower->Bands[i] - x * upper->Bands[i];
    }
    // This is the same fan-law shift as the selection's sound level, and it is 0 when
    // frequencyIndex is 0.
    const double shift = 10 * std::log10(totalPressure * totalPressure * flow) - 10 * std::log10(pc * pc * qc);
    for (std::size_t i = 0; i < 8; ++i) {
        // Each band loses the correction's magnitude, then gains A-weighting, then the sound
        // pressure offset is removed. The shift is added last to all three.
        out.lw[i] = bands[i] - std::fabs(noiseCorrection);
        out.lwa[i] = out.lw[i] + OctaveAWeighting[i];
        out.lpa[i] = out.lwa[i] - SoundPressureOffset;
        out.lw[i] += shift;
        out.lwa[i] += shift;
        out.lpa[i] += shift;
    }
    // Levels add energetically, so two bands of 80 dB total 83.01 dB.
    const auto total = [](const std::array<double, 8>& levels) {
        double sum = 0;
        for (double level : levels)
            sum += std::pow(10.0, level / 10);
        return 10 * std::log10(sum);
    };
    out.totalLw = total(out.lw);
    out.totalLwA = total(out.lwa);
    out.totalLpA = total(out.lpa);
    bool finite = std::isfinite(out.totalLw) && std::isfinite(out.totalLwA) && std::isfinite(out.totalLpA);
    for (std::size_t i = 0; i < 8 && finite; ++i)
        finite = std::isfinite(out.lw[i]) && std::isfinite(out.lwa[i]) && std::isfinite(out.lpa[i]);
    // On any non-finite level the output is reset to empty bands and false is returned.
    if (!finite)
        out = OctaveBands{};
    return finite;
}

int SelectAxialFans(CParaData& catalogue, const AxialSelectionRequest& request)
{
    CCalResult& results = TheCalResult();
    results.Clear();
    CMyMap<std::string, bool> seriesSet(false);
    // An empty series list leaves the set empty, which the filter below treats as every series.
    SplitToSet(request.seriesList, seriesSet);
    const double d = SpeedFactor(request.frequencyIndex);
    double flow = request.flow;
    double pressure = request.pressure;
    // Flow and pressure are converted in place. outFlow receives the converted flow even when the
    // duty is then rejected.
    DutyToSI(flow, pressure, request.flowUnit, request.pressureUnit);
    if (request.outFlow)
        *request.outFlow = flow;
    // The negated comparisons also reject NaN.
    if (!(flow > 0) || !(pressure > 0) || !std::isfinite(flow) || !std::isfinite(pressure) || request.motorGroup < 0 ||
        request.motorGroup >= MotorGroups)
        return 0;
    const FlowWindow window = DutyFlowWindow(flow, pressure, request.lowerTolerance, request.upperTolerance);

    CurveFaultNoticeScope notice;
    std::vector<Candidate> found;
    CMyList<CFanSeries_Axial>& seriesList = catalogue.GetAxialSeries();
    for (int s = 0; s < seriesList.Count(); ++s) {
        const CFanSeries_Axial& series = *seriesList.Get(s);
        // A series must be in the code set when one is given, must match the category name when
        // one is given, and must list the requested fan use.
        if ((seriesSet.Count() > 0 && !seriesSet.Exists(series.Code)) ||
            (!request.category.empty() && series.Name != request.category) ||
            !series.Properties.Exists(request.fanUse))
            continue;
        const AxialContext context{catalogue, request, series, flow, pressure, d, window};
        auto& impellers = const_cast<CMyList<CFanImpeller_Axial>&>(series.Impellers);
        for (int i = 0; i < impellers.Count(); ++i) {
            const CFanImpeller_Axial& impeller = *impellers.Get(i);
            auto& blades = const_cast<CMyList<CFanLamina_Axial>&>(impeller.Blades);
            for (int b = 0; b < blades.Count(); ++b) {
                const CFanLamina_Axial& lamina = *blades.Get(b);
                auto& poles = const_cast<CMyList<CFanPole_Axial>&>(lamina.Poles);
                for (int p = 0; p < poles.Count(); ++p)
                    SelectPole(context, impeller, lamina, *poles.Get(p), found);
            }
        }
    }
    return results.Count();
}

int SelectAxialFans(const AxialSelectionRequest& request) { return SelectAxialFans(TheParaData(), request); }

// The fan is found by the texts Evaluate wrote: series code, diameter, blade count, poles and
// angle text. A record that was not made by Evaluate will not be found.
bool RecalcAxialResult(CParaData& catalogue, CResultRecord& record, double flow, double margin, bool useMargin,
                       int poleClass, int motorGroup, int frequencyIndex)
{
    const double d = SpeedFactor(frequencyIndex);
    CFanSeries_Axial* series = nullptr;
    CFanPole_Axial* pole = nullptr;
    CFanLamina_Axial* lamina = nullptr;
    CFanImpeller_Axial* impeller = nullptr;
    CFanAgio_Axial* angle = nullptr;
    if (!catalogue.FindAxialFan(record.Text(0), record.Text(1), record.Text(2), record.Text(3), record.Text(4), &series,
                                &pole, &lamina, &impeller, &angle) ||
        !angle)
        return false;
    if (motorGroup < 0 || motorGroup >= MotorGroups || poleClass < 0 || poleClass >= PoleClasses)
        return false;
    // The new flow is held inside the angle's range moved by d. With limits of 800 and 2000 and d
    // = 1.2, a request for 3000 is evaluated at 2400.
    const double b = std::clamp(flow, angle->MinFlow * d, angle->MaxFlow * d);
    const double qc = b / d;
    CResultRecord updated;
    updated.Assign(record);
    double* v = updated.values;
    const double pt = d * d * Curve(*angle, CFanAgio_Axial::TotalPressure, qc);
    const double eta = Curve(*angle, CFanAgio_Axial::TotalEfficiency, qc);
    v[16] = pt;
    v[21] = d * d * Curve(*angle, CFanAgio_Axial::StaticPressure, qc);
    v[23] = std::trunc(eta * 100);
    v[58] = std::trunc(Curve(*angle, CFanAgio_Axial::StaticEfficiency, qc) * 100);
    v[17] = pt * b / (eta * 3600) / 1000;
    v[20] = MotorSafetyFactor(series->SafetyRows, v[17], margin, useMargin);
    v[18] = v[17] * v[20];
    v[15] = b;
    v[5] = Curve(*angle, CFanAgio_Axial::SoundLevel, b);
    // The motor is chosen against slot 18, the shaft power times the factor just stored in slot
    // 20.
    const CMotor* motor = SmallestMotorAbove(catalogue.GetMotorList(motorGroup, poleClass), v[18]);
    StoreNoise(*angle, *impeller, pt, b, frequencyIndex, series->SoundCorrection, v);
    v[60] = OutletVelocity(*impeller, b);
    // Non-finite values leave the caller's record untouched.
    if (!ValuesAreFinite(updated.values))
        return false;
    // Without a covering motor the new duty is still written back, with the old motor fields, and
    // false is returned.
    if (!motor) {
        v[61] = v[59] + v[0];
        record.Assign(updated);
        return false;
    }
    // The outline index: the record's outline type, or for type 3 the one the motor's power allows;
    // one that allows none keeps the record's previous index.
    int outline = static_cast<int>(v[68]);
    if (outline == 3) {
        if (motor->RatedPower < impeller->OutlinePowerLimits[0][static_cast<std::size_t>(poleClass)])
            outline = 0;
        else if (motor->RatedPower < impeller->OutlinePowerLimits[1][static_cast<std::size_t>(poleClass)])
            outline = 1;
        else
            outline = static_cast<int>(v[64]);
    }
    // An index outside 0 to 2 leaves the previous weight, outline and sizes in place.
    if (outline >= 0 && outline <= 2) {
        v[0] = lamina->Weights[static_cast<std::size_t>(outline)];
        v[64] = outline;
        const COutSize& size = impeller->OutSizes[static_cast<std::size_t>(outline)];
        v[90] = size.Values[0];
        v[91] = size.Values[1];
        v[92] = size.Values[2];
    }
    // Every field the selection fills from its motor follows the motor chosen here.
    v[13] = v[19] = v[62] = motor->RatedPower;
    v[59] = motor->Weight;
    v[61] = v[59] + v[0];
    updated.SetText(5, motor->Name);
    updated.SetText(6, motor->Name);
    record.Assign(updated);
    return true;
}

bool RecalcAxialResult(CResultRecord& record, double flow, double margin, bool useMargin, int poleClass,
                       int motorGroup, int frequencyIndex)
{
    return RecalcAxialResult(TheParaData(), record, flow, margin, useMargin, poleClass, motorGroup, frequencyIndex);
}

} // namespace classic
