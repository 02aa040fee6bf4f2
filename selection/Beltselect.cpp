/*
 * Selects belt-driven centrifugal fans for a duty and recalculates one candidate at another point
 * of its chart. SelectBeltFans converts the duty, checks the category's series row, then builds
 * the field look-ups and per-call caches of standard powers, pole bands and safety bands once and
 * hands each model of the series to SelectModel. SelectModel builds the candidate in the global
 * scratch texts and values (ResultTexts, ResultValues) and appends it to the global result list
 * when it passes every limit; a catalogue exception skips only that model. RecalcBeltResult works
 * on a local copy of the given candidate and copies it into the scratch candidate only after every
 * value came out finite.
 */
#include "selection/Beltselect.h"

#include "common/catalogue/DataMgr.h"
#include "selection/Cal_kernel.h"
#include "selection/CheckCommon.h"
#include "selection/RowFields.h"
#include "selection/SelectedRows.h"
#include "selection/SelectionHost.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <climits>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Coefficient count of every curve: the fast read path needs at least this many elements, and
// EvalCurve and FindRatedFlowOnCurve are told this count.
constexpr int CurveTerms = 6;
// Double-inlet models only: the speed is multiplied by 1.05, and the per-inlet power by 2.15, so
// 1000 W per inlet gives value 3 = 2.15 kW.
constexpr double DoubleInletSpeedFactor = 1.05;
constexpr double DoubleInletPowerFactor = 2.15;
constexpr double MotorVoltage = 380;
// LastSpeedLine reads these in order and stops at the first zero, so at most twenty lines per
// model.
constexpr std::string_view SameSpeedLineNames[] = {
    "SameSpedLineData1",  "SameSpedLineData2",  "SameSpedLineData3",  "SameSpedLineData4",  "SameSpedLineData5",
    "SameSpedLineData6",  "SameSpedLineData7",  "SameSpedLineData8",  "SameSpedLineData9",  "SameSpedLineData10",
    "SameSpedLineData11", "SameSpedLineData12", "SameSpedLineData13", "SameSpedLineData14", "SameSpedLineData15",
    "SameSpedLineData16", "SameSpedLineData17", "SameSpedLineData18", "SameSpedLineData19", "SameSpedLineData20"};
// A range duty drops every model whose pole count from PoleBands equals this.
constexpr int EightPoles = 8;
// Candidate kind, stored in value 99 and passed to CheckMotor and AddFromParts.
constexpr int KindBelt = 0;

// A curve of six coefficients; a short or missing array is read through the element getter, which
// reports it and raises.
class CurveField {
public:
    // FindField may give null when the table lacks the field; fast_ is then false and every read
    // goes through GetFloatAt, which reports and raises.
    CurveField(const CMyTable& table, std::string_view name) : name_(name), field_(table.FindField(name))
    {
        fast_ = field_ && field_->storage == CT_DOUBLE && field_->Elements() >= CurveTerms;
    }
    // The result points either into the record's storage or into buffer; callers share one buffer,
    // so a pointer holds only until the next curve is read into it.
    const double* operator()(const CMyRecord& r, std::array<double, CurveTerms>& buffer) const
    {
        if (fast_)
            return r.Value(*field_).Doubles();
        for (int i = 0; i < CurveTerms; ++i)
            buffer[static_cast<std::size_t>(i)] = r.GetFloatAt(name_, i);
        return buffer.data();
    }

private:
    // A view: the name must outlive the object, which holds for the string literals used here.
    std::string_view name_;
    const CMyField* field_;
    bool fast_ = false;
};

// A numeric field read as GetDouble reads it, when the field's declaration allows it.
bool DoubleReadable(const CMyField* f)
{
    return f && f->type != CT_TEXT && (f->storage == CT_DOUBLE || f->storage == CT_INT || f->storage == CT_TEXT) &&
           f->Elements() >= 1;
}

// Accepts any storage kind whose value lies between CT_TEXT and CT_FLOAT in the enumeration, with
// at least one element.
bool FloatReadable(const CMyField* f)
{
    return f && f->type != CT_TEXT && f->storage >= CT_TEXT && f->storage <= CT_FLOAT && f->Elements() >= 1;
}

// Only the first element is read; text storage is parsed, other storage read as a number.
double NumberOf(const CMyRecord& r, const CMyField& f)
{
    const CMyValue v = r.Value(f);
    return f.storage == CT_TEXT ? platform::CStrtod(v.TextAt(0)) : v.NumberAt(0);
}

// The catalogue services a selection asks for every model, answered from rows read once per call.
// Each gives what its DataMgr service gives; where a table's fields are not of the plain kinds the
// service itself is asked, so its reports come as they would.
class StandardPowers {
public:
    // cached_ is true when the parameter file is not loaded, so Next answers 0 without the
    // service; an unreadable StdPower field leaves cached_ false and every Next goes to the
    // service, which reports as usual.
    StandardPowers()
    {
        const DataMgr& mgr = TheDataMgr();
        const CMyTable& table = mgr.Table(catalogue::SlotStandardPowers);
        const CMyField* field = table.FindField("StdPower");
        loaded_ = mgr.IsLoaded(catalogue::FileParam);
        cached_ = !loaded_ || DoubleReadable(field);
        if (!loaded_ || !cached_)
            return;
        CMyList<CMyRecord> rows(false);
        table.Select(&rows);
        for (int i = 0; i < rows.Count(); ++i)
            powers_.push_back(NumberOf(*rows.Get(i), *field));
    }
    // The first standard power, in table order, that StandardPowerServes accepts for the power; 0
    // when none does.
    double Next(double power) const
    {
        if (!cached_)
            return TheDataMgr().NextStandardPower(power);
        if (!loaded_)
            return 0;
        for (double p : powers_)
            if (DataMgr::StandardPowerServes(p, power))
                return p;
        return 0;
    }

private:
    bool loaded_ = false, cached_ = false;
    std::vector<double> powers_;
};

// The pole bands of one category, read once; uncached cases defer to GetPoleBySpeed.
class PoleBands {
public:
    explicit PoleBands(std::string_view category) : category_(category)
    {
        const DataMgr& mgr = TheDataMgr();
        const CMyTable& table = mgr.Table(catalogue::SlotPoles);
        const CMyField* low = table.FindField("Minrotate");
        const CMyField* high = table.FindField("Maxrotate");
        const CMyField* pole = table.FindField("Pole");
        loaded_ = mgr.IsLoaded(catalogue::FileBase);
        cached_ = !loaded_ || (FloatReadable(low) && FloatReadable(high) && pole && pole->type == CT_INT &&
                               pole->storage == CT_INT && pole->Elements() >= 1);
        if (!loaded_ || !cached_)
            return;
        CMyList<CMyRecord> rows(false);
        table.Select(&rows, category);
        for (int i = 0; i < rows.Count(); ++i) {
            const CMyRecord& r = *rows.Get(i);
            bands_.push_back({NumberOf(r, *low), NumberOf(r, *high), static_cast<int>(NumberOf(r, *pole))});
        }
    }
    // Rounds half up, so 1449.5 becomes 1450 and 1449.4 becomes 1449; bands include both ends and
    // the first match in table order wins. Two poles when the base file is not loaded, no band
    // matches, or the rounded speed does not fit an int.
    int ForSpeed(double speed) const
    {
        if (!cached_)
            return TheDataMgr().GetPoleBySpeed(category_, speed);
        const double rounded = std::trunc(speed + 0.5);
        if (!loaded_ || !std::isfinite(rounded) || rounded > INT_MAX || rounded < INT_MIN)
            return 2;
        const int n = static_cast<int>(rounded);
        for (const Band& b : bands_)
            if (b.low <= n && b.high >= n)
                return b.pole;
        return 2;
    }

private:
    struct Band {
        double low, high;
        int pole;
    };
    std::string category_;
    bool loaded_ = false, cached_ = false;
    std::vector<Band> bands_;
};

// The motor safety factors of one series, as MotorSafetyFactor finds them.
class SafetyBands {
public:
    // Rows are selected before the fields are checked, so a series without rows caches an empty
    // list and Factor gives 1.2.
    explicit SafetyBands(std::string_view series) : series_(series)
    {
        const CMyTable& table = TheDataMgr().Table(catalogue::SlotMotorSafety);
        const CMyField* low = table.FindField("MinMotorPow");
        const CMyField* high = table.FindField("MaxMotorPow");
        const CMyField* factor = table.FindField("SafeEff");
        CMyList<CMyRecord> rows(false);
        table.Select(&rows, series);
        // Without rows no field is read; otherwise every field must read as GetFloat reads it.
        cached_ = rows.Count() == 0 || (FloatReadable(low) && FloatReadable(high) && FloatReadable(factor));
        if (!cached_)
            return;
        for (int i = 0; i < rows.Count(); ++i) {
            const CMyRecord& r = *rows.Get(i);
            bands_.push_back({NumberOf(r, *low), NumberOf(r, *high), NumberOf(r, *factor)});
        }
    }
    // A project value, or fields that did not read, go to MotorSafetyFactor. Otherwise the first
    // band containing the power wins, a bound of -1 being open: a band from -1 to 5.5 covers 3 kW.
    double Factor(double absorbedPower, double safetyValue, bool useValue) const
    {
        if (useValue || !cached_)
            return MotorSafetyFactor(series_, absorbedPower, safetyValue, useValue);
        for (const Band& b : bands_)
            if ((b.low == -1 || b.low <= absorbedPower) && (b.high == -1 || b.high >= absorbedPower))
                return b.factor;
        return 1.2;
    }

private:
    struct Band {
        double low, high, factor;
    };
    std::string series_;
    bool cached_ = false;
    std::vector<Band> bands_;
};

// Resolves every model field once per call, so each model reads by field rather than by name.
struct ModelFields {
    explicit ModelFields(const CMyTable& t)
        : series(t, "Series"), subType(t, "SubType"), modelName(t, "ModelName"), doubleFan(t, "DoubleFan"),
          isDoubleFan(t, "IsDoubleFan"), baseWeight(t, "BaseWeight"), outletArea(t, "OutwindArea"),
          curveOffset(t, "A_Averge"), minFlow(t, "MinFlow"), maxFlow(t, "MaxFlow"), normalSpeed(t, "NormalSped"),
          minSpeed(t, "MinSped"), maxSpeed(t, "MaxSped"), maxPower(t, "MaxInpow"), minEfficiency(t, "MinFEff"),
          impellerDiameter(t, "ImplDiam"), octaveSpeed(t, "Sped8"), maxTemperature(t, "MaxTempture"),
          minTemperature(t, "MinTempture"), weight(t, "Weight"), bearingLoad(t, "BearLoad"),
          maxPowerPicture(t, "MaxInPow_Pic"), pressureCurve(t, "TPRS_FLOW"), efficiencyCurve(t, "TEFF_FLOW"),
          specificSoundCurve(t, "SDBA_FLOW"), soundPowerCurve(t, "DBA_FLOW"), octave(t), table_(&t)
    {
    }
    // The last non-zero speed line before the first zero, as DataMgr::GetLastNonZero reads it.
    // Most models end their lines early, so a line's field is found when a model first reaches it.
    double LastSpeedLine(const CMyRecord& r) const
    {
        double last = 0;
        for (std::size_t i = 0; i < std::size(SameSpeedLineNames); ++i) {
            // Grows lazily: index i equals the size only after every earlier line was built, so
            // the vector stays in the order of SameSpeedLineNames; mutable because this method is
            // const.
            if (i == sameSpeedLines_.size())
                sameSpeedLines_.emplace_back(*table_, SameSpeedLineNames[i]);
            const double v = sameSpeedLines_[i](r);
            if (v == 0)
                break;
            last = v;
        }
        return last;
    }
    TextField series, subType, modelName, doubleFan, isDoubleFan, baseWeight;
    NumberField outletArea, curveOffset, minFlow, maxFlow, normalSpeed, minSpeed, maxSpeed, maxPower, minEfficiency,
        impellerDiameter, octaveSpeed, maxTemperature, minTemperature, weight, bearingLoad, maxPowerPicture;
    CurveField pressureCurve, efficiencyCurve, specificSoundCurve, soundPowerCurve;
    OctaveFields octave;

private:
    const CMyTable* table_;
    mutable std::vector<NumberField> sameSpeedLines_;
};

// Raises CurveFault instead of returning a value when the curve cannot be evaluated.
double Curve(const double* c, double x, double x0)
{
    double y;
    if (!EvalCurve(x, y, x0, c, CurveTerms))
        throw CurveFault();
    return y;
}

// The motor power that keeps an engineering fan near its motor speed: the first standard power,
// in table order, of at least the chosen one that covers the power scaled by the speed ratio.
double PowerForMotorSpeed(double motorPower, double motorSpeed, double fanSpeed, double absorbedPower)
{
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotStandardPowers).Select(&rows);
    // The power grows with the cube of the speed ratio: motor 1450, fan 1000 gives 1.45, cubed
    // about 3.05; 2 kW absorbed then needs about 7.01 kW. The table is read on every call, not
    // cached.
    const double ratio = motorSpeed / fanSpeed;
    const double needed = ratio * ratio * ratio * absorbedPower * 1.15;
    for (int i = 0; i < rows.Count(); ++i) {
        const double w = rows.Get(i)->GetDouble("StdPower");
        if (w >= motorPower && needed < w)
            return w;
    }
    return motorPower;
}

// Exact match against the names in MotorSpeedSmartSeries.
bool IsMotorSpeedSmartSeries(std::string_view series)
{
    return std::find(std::begin(MotorSpeedSmartSeries), std::end(MotorSpeedSmartSeries), series) !=
           std::end(MotorSpeedSmartSeries);
}

// The ten scratch texts as UTF-8, for the model-name template; the texts are kept by the caller
// so that their storage serves the next candidate.
void ScratchTexts(std::array<std::string, ResultTextCount>& texts)
{
    // An empty scratch text clears the string rather than converting it, keeping its storage for
    // the next candidate.
    for (int i = 0; i < ResultTextCount; ++i) {
        if (ResultTexts[i][0] == '\0')
            texts[static_cast<std::size_t>(i)].clear();
        else
            texts[static_cast<std::size_t>(i)] = ResultTextAt(ResultTexts, i);
    }
}

// Infinite and NaN values fail along with zero and negative ones.
bool ValidDuty(double flow, double pressure)
{
    return std::isfinite(flow) && std::isfinite(pressure) && flow > 0 && pressure > 0;
}

// The octave levels of a model at a point into values 11 to 37; when they cannot be computed the
// estimate of value 4 stands and the sound pressure is taken from it.
void StoreOctaveNoise(ResultValueBlock& values, const CMyRecord& model, const OctaveFields& fields, bool doubleInlet,
                      double referenceSpeed, double diameter, double fanSpeed, double dutyFlow, double ratedFlow,
                      double noiseCorrection, std::vector<OctaveRow>& rows)
{
    // rows is a buffer the caller keeps from model to model.
    ReadOctaveRows(model, fields, rows);
    OctaveLevels levels;
    // Value 8 must already hold the total pressure; on success value 4 takes the sound power of
    // the stored levels (value 28).
    if (OctaveNoiseCentrifugal(doubleInlet, rows, referenceSpeed, diameter, fanSpeed, values[8], dutyFlow, levels,
                               ratedFlow, noiseCorrection)) {
        levels.StoreTo(values, 11);
        values[4] = values[28];
    } else {
        values[37] = values[4] - CentrifugalSoundPressureOffset;
    }
}

// Shares are percentages; inletChoice is compared with InletChoiceSingle and InletChoiceDouble.
struct SmartSettings {
    bool on;
    double maxSpeedShare;
    int inletChoice;
    double lowMotorSpeedShare, highMotorSpeedShare;
};

// The smart selection's filters on the candidate in the scratch values; false drops it. May raise
// value 47 for the engineering fans kept near their motor speed.
bool PassesSmartFilters(const SmartSettings& smart, const ModelFields& f, const CMyRecord& model,
                        std::string_view series, double maxSpeed)
{
    // A limit of 0 or less disables this filter: MaxSped 2000 at 90 % gives 1800, and a fan speed
    // of 1850 drops the candidate.
    const double limit = maxSpeed * smart.maxSpeedShare / 100;
    if (limit > 0 && ResultValues[0] > limit)
        return false;
    // Outside air conditioning only the MotorSpeedSmartSeries are filtered, by motor speed;
    // air-conditioning fans are filtered by inlet choice.
    if (selection::CurrentSelectionHost().ProductLine() != selection::ProductLineAirConditioning) {
        if (!IsMotorSpeedSmartSeries(series))
            return true;
        const double fanSpeed = ResultValues[0];
        // Needs the motor power (value 47) and poles (value 38), so SelectModel must have set both
        // before calling.
        const double motorSpeed =
            TheCheckCommon().GetMotorSpeed(ResultValues[47], static_cast<int>(ResultValues[38]));
        // A motor of 1450 with shares 60 and 100 keeps fan speeds from 870 to 1450.
        if (motorSpeed * smart.lowMotorSpeedShare / 100 > fanSpeed ||
            motorSpeed * smart.highMotorSpeedShare / 100 < fanSpeed)
            return false;
        // Only a fan slower than its motor raises the motor power.
        if (fanSpeed < motorSpeed)
            ResultValues[47] = PowerForMotorSpeed(ResultValues[47], motorSpeed, fanSpeed, ResultValues[3]);
        return true;
    }
    // Any other inlet choice keeps single and double inlet models.
    if (smart.inletChoice == InletChoiceSingle)
        return f.isDoubleFan.Equals(model, "N");
    if (smart.inletChoice == InletChoiceDouble)
        return f.isDoubleFan.Equals(model, "Y");
    return true;
}

// One duty, converted and with the allowance added, shared by every model of the call.
struct Duty {
    std::string categoryCode, seriesName, nameTemplate;
    double flow;      // m3/h, whole fan
    double pressure;  // Pa, with the allowance
    int pressureKind;
    double density;
    double safetyValue;
    bool range;
    int minVelocity, maxVelocity;
    double noiseCorrection;
};

// Places one model at the duty and appends it when it passes every limit.
struct CallTables {
    // Built once per SelectBeltFans call, after all its early returns.
    StandardPowers powers;
    PoleBands poles;
    SafetyBands safety;
};

// What one model's candidate is built in, kept from model to model.
struct Workspace {
    // Reused from model to model so their storage is not rebuilt.
    std::vector<OctaveRow> octaveRows;
    std::array<std::string, ResultTextCount> texts;
};

void SelectModel(const CMyRecord& model, const ModelFields& f, const CallTables& tables, const Duty& duty,
                 const SmartSettings& smart, const CMyMap<std::string, bool>& subTypes,
                 std::unordered_set<std::string>& takenNames, Workspace& work)
{
    // An empty sub-type filter takes every sub-type.
    if (subTypes.Count() > 0 && !subTypes.Exists(f.subType(model)))
        return;
    const bool doubleInlet = f.doubleFan.Equals(model, DoubleInletMark);
    // A double-inlet model carries half the flow per inlet.
    const double q = doubleInlet ? duty.flow / 2 : duty.flow;

    // Flow in m3/h over the outlet area in mm2 gives m/s: 3600 m3/h through 250000 mm2 is 4 m/s.
    const double velocity = q / (f.outletArea(model) * 3600 * 1e-6);
    // Density 1.2 at 4 m/s gives 9.6 Pa; a zero outlet area makes it infinite and the model is
    // skipped.
    const double dynamicPressure = 0.5 * duty.density * velocity * velocity;
    if (!std::isfinite(dynamicPressure))
        return;
    double pt, ps;
    // pressureKind 1 means the duty is static, so total adds the dynamic pressure; otherwise the
    // duty is total and static subtracts it.
    if (duty.pressureKind == 1) {
        ps = duty.pressure;
        pt = duty.pressure + dynamicPressure;
    } else {
        pt = duty.pressure;
        ps = duty.pressure - dynamicPressure;
    }

    std::array<double, CurveTerms> buffer;
    const double minFlow = f.minFlow(model);
    const double maxFlow = f.maxFlow(model);
    const double x0 = f.curveOffset(model);
    // -1 when the curve has no point for the duty; the point must also lie within the model's flow
    // range.
    const double ratedFlow =
        FindRatedFlowOnCurve(q, pt, duty.density, minFlow, maxFlow, f.pressureCurve(model, buffer), CurveTerms, x0);
    if (ratedFlow == -1 || ratedFlow < minFlow || ratedFlow > maxFlow)
        return;

    // Each curve is read into the shared buffer only after the previous one was used.
    const double specificLevel = Curve(f.specificSoundCurve(model, buffer), ratedFlow, x0);
    double soundPower = specificLevel + 10 * std::log10(pt * pt * q / 60) - 19.8;
    // Fan law: NormalSped 1450 with q 5000 and rated 6000 gives about 1208.
    const double speed = f.normalSpeed(model) * q / ratedFlow;
    const double efficiency = Curve(f.efficiencyCurve(model, buffer), ratedFlow, x0);
    // 500 Pa at 3600 m3/h with efficiency 0.75 gives about 667 W.
    const double power = pt * q / (efficiency * 3600);  // W, one inlet
    if (!std::isfinite(soundPower) || !std::isfinite(speed) || !std::isfinite(power))
        return;

    const double maxSpeed = f.maxSpeed(model);
    // The minimum efficiency is in %, the maximum power in kW; an efficiency above 1 is refused
    // too.
    if (f.minSpeed(model) > speed || maxSpeed < speed || f.maxPower(model) < power / 1000 ||
        f.minEfficiency(model) > efficiency * 100 || efficiency > 1)
        return;

    // Cleared before any value is written; a later return leaves a partly filled scratch
    // candidate.
    ClearScratchCandidate();
    ResultValueBlock& v = ResultValues;
    v[0] = doubleInlet ? speed * DoubleInletSpeedFactor : speed;
    // The pole count follows the speed after the double-inlet factor.
    v[38] = tables.poles.ForSpeed(v[0]);
    if (duty.range && v[38] == EightPoles)
        return;

    const double diameter = f.impellerDiameter(model);
    if (doubleInlet) {
        // Double-inlet efficiencies use the whole flow 2 q over the scaled power.
        v[1] = 2 * q * pt * 100 / (3600 * power * DoubleInletPowerFactor);
        v[2] = 2 * q * ps * 100 / (3600 * power * DoubleInletPowerFactor);
        v[3] = power * DoubleInletPowerFactor / 1000;
        // Two inlets add 10 times Log10Of2 to the sound power.
        soundPower += hc::Log10Of2 * 10;
        v[7] = soundPower - 10 * std::log10(pt * pt * 2 * duty.flow / 60) + 19.8;
    } else {
        v[1] = efficiency * 100;
        v[2] = q * ps * 100 / (3600 * power);
        v[3] = power / 1000;
        v[7] = specificLevel;
    }
    v[4] = soundPower;
    v[5] = ImpellerTipSpeed(diameter, v[0]);
    v[6] = velocity;
    v[8] = pt;
    v[9] = ps;
    v[39] = dynamicPressure;

    // A project safety value is used whenever it is not -1.
    const double safety = tables.safety.Factor(v[3], duty.safetyValue, duty.safetyValue != -1);
    v[10] = v[3] * safety;
    // A range duty keeps the exact motor power; otherwise it is rounded up to a standard power.
    v[47] = duty.range ? v[10] : tables.powers.Next(v[10]);

    const std::string series = f.series(model);
    const std::string modelName = f.modelName(model);
    // Texts 0 to 2 are set before the smart filter, which may still raise value 47.
    SetResultTextAt(ResultTexts, 0, series);
    SetResultTextAt(ResultTexts, 1, f.subType(model));
    SetResultTextAt(ResultTexts, 2, modelName);
    v[55] = maxSpeed;

    if (smart.on && !PassesSmartFilters(smart, f, model, series, maxSpeed))
        return;

    // Without a sub-type filter each model name is taken once, by the first model reaching here; a
    // later failure still keeps the name taken.
    if (subTypes.Count() == 0 && !takenNames.insert(modelName).second)
        return;

    // Needs value 8 set above; may replace value 4 or set value 37.
    StoreOctaveNoise(v, model, f.octave, doubleInlet, f.octaveSpeed(model), diameter, v[0], duty.flow, ratedFlow,
                     duty.noiseCorrection, work.octaveRows);

    v[40] = f.maxTemperature(model);
    v[41] = f.minTemperature(model);
    v[42] = f.weight(model);
    v[43] = f.bearingLoad(model);
    v[44] = f.maxPowerPicture(model);
    v[45] = f.LastSpeedLine(model);
    v[46] = ratedFlow;
    v[50] = duty.flow;
    v[51] = doubleInlet ? 2 : 1;
    v[52] = MotorVoltage;
    v[53] = diameter;
    v[54] = platform::CStrtod(f.baseWeight(model));
    v[97] = duty.minVelocity;
    v[98] = duty.maxVelocity;
    v[99] = KindBelt;
    SetResultTextAt(ResultTexts, 3, duty.categoryCode);
    // Taken after text 3 is set, so the template sees texts 0 to 3 and value block v as filled so
    // far.
    ScratchTexts(work.texts);
    SetResultTextAt(ResultTexts, 9, TheDataMgr().ExpandTemplate(duty.nameTemplate, work.texts, v));

    // The original's floating-point exceptions dropped such a model; here nothing that is no
    // number may reach the list.
    if (!ValuesAreFinite(v))
        return;
    // CheckMotor decides from the safety factor and absorbed power whether the candidate is
    // appended.
    if (TheCheckCommon().CheckMotor(KindBelt, safety, v[3]))
        GlobalCalResult().AddFromParts(ResultTexts, v, KindBelt);
}

} // namespace

// Always returns the count of the whole global list, so earlier candidates count too, including on
// every early return.
int SelectBeltFans(std::string_view categoryCode, std::string_view useCode, std::string_view seriesName,
                   std::string_view subTypeFilter, double flow, int flowUnit, double pressure, int pressureUnit,
                   int pressureKind, double density, double safetyValue, double& dutyFlowM3h, double extraPressure,
                   bool range, std::string_view nameTemplate, int minVelocity, int maxVelocity, double maxSpeedShare,
                   int inletChoice, double lowMotorSpeedShare, double highMotorSpeedShare, bool smart)
{
    CCalResult& result = GlobalCalResult();
    // Empty keys select nothing.
    if (categoryCode.empty() || useCode.empty() || seriesName.empty())
        return result.GetCount();

    CMyMap<std::string, bool> subTypes;
    SplitToSet(subTypeFilter, subTypes, ',');
    // Converts flow and pressure in place; the caller gets the flow before the duty is validated.
    DutyToSI(flow, pressure, flowUnit, pressureUnit);
    dutyFlowM3h = flow;
    // Added after conversion, so the allowance is in Pa.
    pressure += extraPressure;
    if (!ValidDuty(flow, pressure))
        return result.GetCount();

    CMyList<CMyRecord> rows(false);
    // The first row of the category and series decides; its usage text must contain useCode
    // anywhere.
    if (!TheDataMgr().Table(catalogue::SlotCategorySeries).Select(&rows, categoryCode, seriesName) ||
        rows.Count() == 0)
        return result.GetCount();
    const CMyRecord& seriesRow = *rows.Get(0);
    if (seriesRow.GetText("usage").find(useCode) == std::string::npos)
        return result.GetCount();

    // The series' noise correction comes from the field disvoice.
    const Duty duty{std::string(categoryCode), std::string(seriesName), std::string(nameTemplate), flow, pressure,
                    pressureKind, density, safetyValue, range, minVelocity, maxVelocity,
                    seriesRow.GetFloat("disvoice")};
    const SmartSettings settings{smart, maxSpeedShare, inletChoice, lowMotorSpeedShare, highMotorSpeedShare};

    const CMyTable& models = TheDataMgr().Table(catalogue::SlotBeltModels);
    const ModelFields fields(models);
    std::unordered_set<std::string> takenNames;
    const CallTables tables{StandardPowers(), PoleBands(categoryCode), SafetyBands(seriesName)};
    Workspace work;
    CurveFaultNoticeScope oneNotice;
    selection::ForEachSelected(models, {seriesName}, [&](const CMyRecord& model) {
        // A raise leaves the scratch candidate as far as that model got; the loop continues with
        // the next model.
        try {
            SelectModel(model, fields, tables, duty, settings, subTypes, takenNames, work);
        } catch (const platform::Exception&) {
            // A model with a missing field (already reported) or a failing curve is skipped.
        }
    });
    return result.GetCount();
}

// Works on a copy, so a false return leaves the scratch candidate unchanged.
bool RecalcBeltResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow,
                      double totalPressure, double density, double safetyValue)
{
    CResultRecord work;
    std::copy(&texts[0][0], &texts[0][0] + ResultTextBytes, &work.texts[0][0]);
    std::copy(std::begin(values), std::end(values), std::begin(work.values));
    ResultValueBlock& v = work.values;

    const std::string series = work.Text(0);
    CMyList<CMyRecord> rows(false);
    const CMyTable& models = TheDataMgr().Table(catalogue::SlotBeltModels);
    // The model is found by series, sub-type and model name from texts 0 to 2.
    if (!models.Select(&rows, series, work.Text(1), work.Text(2)) || rows.Count() == 0)
        return false;
    const CMyRecord& model = *rows.Get(0);
    const ModelFields f(models);

    // Speed (value 0) and poles keep the candidate's values.
    v[50] = flow;
    v[8] = totalPressure;
    const bool doubleInlet = f.doubleFan.Equals(model, DoubleInletMark);
    // The same flow per inlet as the selection, so a candidate recalculated at its own duty keeps
    // its power and velocity.
    const double q = doubleInlet ? flow / 2 : flow;

    std::array<double, CurveTerms> buffer;
    const double x0 = f.curveOffset(model);
    // Only -1 rejects the point; the model's flow range is not checked here.
    const double ratedFlow = FindRatedFlowOnCurve(q, totalPressure, density, f.minFlow(model), f.maxFlow(model),
                                                  f.pressureCurve(model, buffer), CurveTerms, x0);
    if (ratedFlow == -1)
        return false;
    const double efficiency = Curve(f.efficiencyCurve(model, buffer), ratedFlow, x0);
    // Per inlet, in W.
    const double power = totalPressure * q / (efficiency * 3600);

    const double velocity = q / (f.outletArea(model) * 3600 * 1e-6);
    // Static pressure is the total minus the dynamic pressure at the outlet velocity.
    v[9] = totalPressure - 0.5 * density * velocity * velocity;
    v[6] = velocity;
    // Sound power straight from the model's sound-power curve at the rated flow.
    v[4] = EvalCurveQuiet(ratedFlow, x0, f.soundPowerCurve(model, buffer), CurveTerms);
    if (doubleInlet) {
        v[1] = 2 * q * totalPressure * 100 / (power * 3600 * DoubleInletPowerFactor);
        v[3] = power * DoubleInletPowerFactor / 1000;
    } else {
        v[1] = efficiency * 100;
        v[3] = power / 1000;
    }
    // Asks MotorSafetyFactor directly, with no cached bands.
    const double safety = MotorSafetyFactor(series, v[3], safetyValue, safetyValue != -1);
    v[10] = v[3] * safety;
    // Always rounded up to a standard power, also for a candidate of a range duty.
    v[47] = TheDataMgr().NextStandardPower(v[10]);

    // The series row is looked up by series alone through the series index, not by category.
    if (!TheDataMgr().Table(catalogue::SlotCategorySeries).SelectByIndex("series", &rows, series) ||
        rows.Count() == 0)
        return false;
    const double noiseCorrection = rows.Get(0)->GetFloat("disvoice");
    // The candidate's own speed as the reference: the levels are not scaled by speed again.
    std::vector<OctaveRow> octaveRows;
    // The candidate's speed serves as both reference and fan speed.
    StoreOctaveNoise(v, model, f.octave, doubleInlet, v[0], f.impellerDiameter(model), v[0], flow, ratedFlow,
                     noiseCorrection, octaveRows);

    if (!ValuesAreFinite(v))
        return false;
    // Copied into the scratch candidate only here, after every check passed.
    std::copy(&work.texts[0][0], &work.texts[0][0] + ResultTextBytes, &ResultTexts[0][0]);
    std::copy(std::begin(v), std::end(v), std::begin(ResultValues));
    return true;
}
