/*
 * Converts fan duties between the user's units and m3/h and Pa, prints values as short texts,
 * splits separated texts, evaluates polynomial curves and turns catalogue octave rows into band
 * and total noise levels. The conversions and formats index the header constants' tables through
 * SafeUnitIndex, so a bad unit index never reads outside them. Curve evaluation tries the whole
 * sum from CurveSum first and walks it term by term only when that sum is not finite. Its message
 * passes through a counter that CurveFaultNoticeScope objects raise and lower. The noise routines
 * read rows with ReadOctaveRows, choose one row or a bracketing pair by rated flow, interpolate by
 * the system figure and check the result with FinishTotals before writing their output.
 */
#include "selection/Cal_kernel.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>

// ---- Units ----------------------------------------------------------------------------------

double FlowToM3h(int flowUnit, double value)
{
    // Multiplying by the unit's factor gives m3/h; FlowFromM3h divides by the same factor, so the
    // pair round-trips up to rounding.
    return value * hc::FlowFactors[hc::SafeUnitIndex(flowUnit)];
}

double FlowFromM3h(int flowUnit, double valueM3h)
{
    return valueM3h / hc::FlowFactors[hc::SafeUnitIndex(flowUnit)];
}

double PressureToPa(int pressureUnit, double value)
{
    return value * hc::PressureFactors[hc::SafeUnitIndex(pressureUnit)];
}

double PressureFromPa(int pressureUnit, double valuePa)
{
    return valuePa / hc::PressureFactors[hc::SafeUnitIndex(pressureUnit)];
}

void DutyToSI(double& flow, double& pressure, int flowUnit, int pressureUnit)
{
    flow = FlowToM3h(flowUnit, flow);
    pressure = PressureToPa(pressureUnit, pressure);
}

// ---- Number texts ---------------------------------------------------------------------------

namespace {

// Drops trailing zeros behind a decimal point, then a bare point; a text without a point is kept.
void DropTrailingZeros(std::string& text)
{
    // Without this check a whole number such as "100" would lose its zeros and read "1".
    if (text.find('.') == std::string::npos)
        return;
    // "1.2500" becomes "1.25"; "3.000" becomes "3." here and then "3" below.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

} // namespace

std::string FormatValueUnit(std::string_view pattern, double value, std::string_view unit)
{
    std::string text = platform::FormatFloat(pattern, value);
    DropTrailingZeros(text);
    // The unit is appended with no blank, unlike FormatValueTemplate.
    text += unit;
    return text;
}

std::string FormatFlowValue(int flowUnit, double value)
{
    return FormatValueUnit(hc::FlowFormats[hc::SafeUnitIndex(flowUnit)], value, {});
}

std::string FormatFlow(int flowUnit, double flowM3h)
{
    // The value is converted out of m3/h first; FormatFlowValue expects a value already in the
    // chosen unit.
    return FormatFlowValue(flowUnit, FlowFromM3h(flowUnit, flowM3h));
}

std::string FormatPressureValue(int pressureUnit, double value)
{
    return FormatValueUnit(hc::PressureFormats[hc::SafeUnitIndex(pressureUnit)], value, {});
}

std::string FormatPressure(int pressureUnit, double pressurePa)
{
    return FormatPressureValue(pressureUnit, PressureFromPa(pressureUnit, pressurePa));
}

std::string FormatValueTemplate(double value, std::string_view unit, int templateIndex)
{
    // Index 0..6 is "%.f" .. "%.6f"; a negative index is "%f", and so is an index beyond the table.
    const int decimals = templateIndex >= 0 && templateIndex <= 6 ? templateIndex : 6;
    std::string text = platform::FormatFixed(value, decimals);
    DropTrailingZeros(text);
    // Keeps the result from ever being an empty text.
    if (text.empty())
        text.push_back('0');
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

// ---- Text splitting -------------------------------------------------------------------------

namespace {

template <typename AddPiece>
int SplitPieces(std::string_view text, char separator, AddPiece add)
{
    std::size_t start = 0;
    // When no separator remains, end is the text's size and start moves one past it, which ends
    // the loop; an empty text adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        // Empty pieces from leading, trailing or doubled separators are skipped: ",a,,b," yields
        // "a" and "b".
        if (end > start)
            add(std::string(text.substr(start, end - start)));
        start = end + 1;
    }
    // The count is of the whole input, separators included, not of the pieces added.
    return static_cast<int>(platform::Cp936ByteCount(text));
}

} // namespace

int SplitToList(std::string_view text, CMyList_S<std::string>& list, char separator)
{
    list.Clear();
    return SplitPieces(text, separator, [&](std::string piece) { list.Add(piece); });
}

int SplitToSet(std::string_view text, CMyMap<std::string, bool>& set, char separator)
{
    set.Clear();
    return SplitPieces(text, separator, [&](std::string piece) { set.Add(piece, true); });
}

// ---- Curves ---------------------------------------------------------------------------------

namespace {

// Number of live CurveFaultNoticeScope objects; while it is above zero, noticeShown limits the
// message to one per outermost scope.
int noticeScopes = 0;
bool noticeShown = false;

void ReportCurveFault()
{
    // Outside any scope the flag is ignored and every fault shows the message.
    if (noticeScopes > 0) {
        if (noticeShown)
            return;
        noticeShown = true;
    }
    platform::ShowMessage(CurveFaultMessage);
}

} // namespace

CurveFaultNoticeScope::CurveFaultNoticeScope()
{
    // Only the outermost scope resets the flag, so nested scopes share a single notice.
    if (noticeScopes++ == 0)
        noticeShown = false;
}

CurveFaultNoticeScope::~CurveFaultNoticeScope()
{
    --noticeScopes;
}

double IntPower(double x, int k)
{
    if (k == 0)
        return 1.0;
    if (x == 0.0)
        return k > 0 ? 0.0 : 1e-30;
    // Unsigned so that the magnitude of INT_MIN is representable.
    const unsigned count = k > 0 ? static_cast<unsigned>(k) : 0u - static_cast<unsigned>(k);
    double result = 1.0;
    for (unsigned i = 0; i < count; ++i)
        result *= x;
    return k > 0 ? result : 1.0 / result;
}

double GuardedPower(double base, double exponent)
{
    if (base < 0 && exponent > 0 && exponent < 1)
        return 1.0;
    if (base == 0 && exponent == 0)
        return 1.0;
    return std::pow(base, exponent);
}

// The powers of t as IntPower forms them: t^i is t^(i-1) times t, the very product IntPower's
// repeated multiplication reaches, so carrying it from term to term gives the same bits.
class PowerSeries {
public:
    explicit PowerSeries(double t) : t_(t), power_(1.0) {}
    // Must be called with i = 0, 1, 2, ... in turn: i = 0 returns the starting 1 and each later
    // call multiplies once, matching CurveSum's general loop term for term.
    double Next(int i)
    {
        if (i > 0)
            power_ = t_ == 0.0 ? 0.0 : power_ * t_;
        return power_;
    }

private:
    double t_;
    double power_;
};

bool EvalCurve(double x, double& y, double x0, const double* c, int n)
{
    // The plain sum settles almost every call; only a failing one is walked again for its last
    // finite partial sum.
    const double whole = CurveSum(x, x0, c, n);
    if (std::isfinite(whole)) {
        y = whole;
        return true;
    }
    // y trails sum by one term, so a non-finite sum leaves y at the last finite one. Example: c =
    // {5, 1e308}, x - x0 = 10: sum is 5, then 5 + 1e309 overflows, so the call returns false with
    // y = 5.
    double sum = 0.0;
    y = 0.0;
    PowerSeries powers(x - x0);
    for (int i = 0; i < n; ++i) {
        sum += c[i] * powers.Next(i);
        if (!std::isfinite(sum)) {
            ReportCurveFault();
            return false;
        }
        y = sum;
    }
    return true;
}

double EvalCurveQuiet(double x, double x0, const double* c, int n)
{
    // Unlike EvalCurve, nothing is shown and no partial sum is kept; the caller gets the exception
    // instead.
    const double sum = CurveSum(x, x0, c, n);
    if (!std::isfinite(sum))
        throw CurveFault();
    return sum;
}

double DynamicPressure(double flow, double outletAreaMm2, double density)
{
    // 1e-6 turns mm2 into m2 and 3600 lets a flow in m3/h divide straight into m/s. Example: 3600
    // m3/h through 1,000,000 mm2 gives a = 3600, v = 1 m/s and, at 1.2 kg/m3, p = 0.6 Pa.
    const double a = outletAreaMm2 * 3600 * 1e-6;
    // The negated test also rejects a NaN area.
    if (!(a > 1e-8))
        return -1;
    const double v = flow / a;
    const double p = 0.5 * density * v * v;
    return std::isfinite(p) ? p : -1;
}

double MotorSafetyFactor(std::string_view series, double absorbedPower, double safetyValue, bool useValue)
{
    // A safety value of 15 gives 1.15; it is returned only with useValue.
    const double own = 1 + safetyValue / 100;
    if (useValue)
        return own;
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotMotorSafety).Select(&rows, series);
    // Rows are tried in the order Select returns them; both bounds are inclusive, so a power on a
    // shared border goes to the earlier row.
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord* row = rows.Get(i);
        const double low = row->GetFloat("MinMotorPow");
        const double high = row->GetFloat("MaxMotorPow");
        if ((low == -1 || low <= absorbedPower) && (high == -1 || high >= absorbedPower))
            return row->GetFloat("SafeEff");
    }
    return 1.2;
}

double ImpellerTipSpeed(double diameterMm, double speed)
{
    // The diameter goes from mm to m and the speed from per minute to per second. Example: 500 mm
    // at 1450 1/min gives about 37.96 m/s.
    return M_PI * diameterMm * speed / 60000.0;
}

bool EstimateSoundPower(double specificLevel, double totalPressure, double flow, double& lwa)
{
    // A zero pressure or a flow at or below zero makes log10 give -inf or NaN, which the check
    // turns into false.
    const double level = specificLevel + 10 * std::log10(totalPressure * totalPressure * flow / 60) - 19.8;
    if (!std::isfinite(level))
        return false;
    lwa = level;
    return true;
}

// ---- Octave-band noise ----------------------------------------------------------------------

namespace {

// The first elements of a numeric array field, as GetFloatAt reads them; a field of another
// storage goes through GetFloatAt, which reports it. Reading through the field found once spares
// a look-up by name per element.
template <std::size_t N>
void ReadElements(const CMyRecord& model, const CMyField& field, const std::string& name, std::array<double, N>& out)
{
    const bool numeric = field.storage == CT_DOUBLE || field.storage == CT_FLOAT || field.storage == CT_INT;
    const CMyValue value = model.Value(field);
    // Contiguous doubles are copied in one go; ReadOctaveRows has already checked that the field
    // holds at least N elements.
    if (const double* doubles = value.Doubles()) {
        std::copy(doubles, doubles + N, out.begin());
        return;
    }
    for (std::size_t j = 0; j < N; ++j)
        out[j] = numeric ? value.NumberAt(static_cast<int>(j)) : model.GetFloatAt(name, static_cast<int>(j));
}

} // namespace

OctaveFields::OctaveFields(const CMyTable& table)
{
    // Pairs are collected as F0/F0D, F1/F1D, ...; the scan ends at the first index where either
    // field is missing, so a gap hides every later pair.
    for (int i = 0;; ++i) {
        std::string dataName = "F";
        dataName += std::to_string(i);
        const CMyField* data = table.FindField(dataName);
        const CMyField* levels = table.FindField(dataName + "D");
        if (!data || !levels)
            break;
        pairs_.push_back({data, levels});
    }
    const CMyField* count = table.FindField("F8Count");
    // The count field is kept only when stored as a plain int with at least one element, so
    // DeclaredRows may read its first int directly; otherwise it falls back to GetInt by name.
    if (count && count->type == CT_INT && count->storage == CT_INT && count->Elements() >= 1)
        count_ = count;
}

int OctaveFields::DeclaredRows(const CMyRecord& model) const
{
    return count_ ? model.Value(*count_).Ints()[0] : model.GetInt("F8Count");
}

std::vector<OctaveRow> ReadOctaveRows(const CMyRecord& model)
{
    return ReadOctaveRows(model, OctaveFields(*model.Table()));
}

std::vector<OctaveRow> ReadOctaveRows(const CMyRecord& model, const OctaveFields& fields)
{
    std::vector<OctaveRow> rows;
    ReadOctaveRows(model, fields, rows);
    return rows;
}

void ReadOctaveRows(const CMyRecord& model, const OctaveFields& fields, std::vector<OctaveRow>& rows)
{
    // Clearing first keeps a reused list from holding rows of the previous model.
    rows.clear();
    const int declared = fields.DeclaredRows(model);
    const auto& pairs = fields.Pairs();
    // std::max keeps a negative count from becoming a huge reserve; such a count also skips the
    // loop and leaves the list empty.
    rows.reserve(std::min(pairs.size(), static_cast<std::size_t>(std::max(declared, 0))));
    for (int i = 0; i < declared; ++i) {
        // A count beyond the fields the row holds would read outside them.
        if (static_cast<std::size_t>(i) >= pairs.size())
            break;
        const OctaveFields::Pair& pair = pairs[static_cast<std::size_t>(i)];
        // A pair with fewer than 6 data or 8 level elements ends the reading and keeps the rows
        // read so far; ReadElements copies exactly 6 and 8 and relies on this check.
        if (pair.data->Elements() < 6 || pair.levels->Elements() < 8)
            break;
        OctaveRow& row = rows.emplace_back();
        ReadElements(model, *pair.data, pair.data->name, row.data);
        ReadElements(model, *pair.levels, pair.levels->name, row.levels);
    }
}

void OctaveLevels::StoreTo(double* values, int first) const
{
    // The caller's array needs first + 27 slots: bands at 0..7, 9..16 and 18..25 past first,
    // totals at 8, 17 and 26.
    double* v = values + first;
    for (int j = 0; j < 8; ++j) {
        v[j] = lw[j];
        v[9 + j] = lwa[j];
        v[18 + j] = lpa[j];
    }
    v[8] = totalLw;
    v[17] = totalLwA;
    v[26] = totalLpA;
}

namespace {

struct RowChoice {
    int lower = -1;  // the row used alone, or the lower of two
    int upper = -1;  // -1 when one row is used alone
};

// The row whose flow equals the rated flow, else the first row i >= 1 above it with row i - 1.
bool FindOctaveRows(std::span<const OctaveRow> rows, double ratedFlow, RowChoice& choice)
{
    // Example with flows 100, 200, 300: rated 200 matches row 1 alone; 250 gives rows 1 and 2; 50
    // gives rows 0 and 1, because row 0 is never checked for lying above; 400 gives false.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].data[0] == ratedFlow) {
            choice = {static_cast<int>(i), -1};
            return true;
        }
        if (i >= 1 && rows[i].data[0] > ratedFlow) {
            choice = {static_cast<int>(i) - 1, static_cast<int>(i)};
            return true;
        }
    }
    return false;
}

// Interpolation weight between two rows by the system figure X; false for equal figures.
bool SystemWeight(const OctaveRow& lower, const OctaveRow& upper, double x, double& t)
{
    // Column 5 holds the system figure. With xl = 2, xu = 4 and x = 3, t = -0.5, so the callers'
    // (1 + t) * lower - t * upper weighs both rows by 0.5. x = xl gives the lower row and x = xu
    // gives the upper.
    const double xl = lower.data[5];
    const double xu = upper.data[5];
    if (xl == xu)
        return false;
    t = (x - xl) / (xl - xu);
    return true;
}

double SystemFigure(double diameterMm, double pressure, double flowM3h)
{
    // Diameter from mm to m and flow from m3/h to m3/s. A zero flow makes the figure infinite, and
    // the levels it leads to fail FinishTotals.
    return IntPower(diameterMm / 1000, 4) * pressure / IntPower(flowM3h / 3600, 2);
}

// Adds the band levels into totals; false when a level or total is not finite.
bool FinishTotals(OctaveLevels& levels)
{
    // The totals add energies, not decibels: eight bands of 70 dB give 10 log10(8 * 10^7), about
    // 79.03 dB.
    double sumLw = 0, sumLwA = 0, sumLpA = 0;
    for (int j = 0; j < 8; ++j) {
        if (!std::isfinite(levels.lw[j]) || !std::isfinite(levels.lwa[j]) || !std::isfinite(levels.lpa[j]))
            return false;
        sumLw += std::pow(10.0, 0.1 * levels.lw[j]);
        sumLwA += std::pow(10.0, 0.1 * levels.lwa[j]);
        sumLpA += std::pow(10.0, 0.1 * levels.lpa[j]);
    }
    levels.totalLw = 10 * std::log10(sumLw);
    levels.totalLwA = 10 * std::log10(sumLwA);
    levels.totalLpA = 10 * std::log10(sumLpA);
    return std::isfinite(levels.totalLw) && std::isfinite(levels.totalLwA) && std::isfinite(levels.totalLpA);
}

} // namespace

bool OctaveNoiseCentrifugal(bool doubleInlet, std::span<const OctaveRow> rows, double referenceSpeed,
                            double impellerDiameterMm, double fanSpeed, double totalPressure, double dutyFlow,
                            OctaveLevels& out, double ratedFlow, double noiseCorrection)
{
    // Only the totals are cleared here; on a false return out's bands keep their old values, since
    // out is written only at the end.
    out.totalLw = out.totalLwA = out.totalLpA = 0;
    if (rows.size() < 6)
        return false;
    RowChoice choice;
    if (!FindOctaveRows(rows, ratedFlow, choice))
        return false;
    // Levels grow as 10 log10 of the speed ratio raised to 5 + s. Example: twice the reference
    // speed with s = 0 adds about 15.05 dB.
    const double speedLevel = 10 * std::log10(fanSpeed / referenceSpeed);

    OctaveLevels levels;
    if (choice.upper < 0) {
        const auto& o = rows[static_cast<std::size_t>(choice.lower)].levels;
        // A row used alone derives its exponent addend from its own levels at bands 0, 6 and 7
        // instead of from column 4.
        const double s = ((o[0] + o[6] - 2 * o[7]) / 24 + (o[0] - o[7]) / 24) * 0.5;
        for (int j = 0; j < 8; ++j)
            levels.lw[j] = o[j] + (5 + s) * speedLevel;
    } else {
        const OctaveRow& lower = rows[static_cast<std::size_t>(choice.lower)];
        const OctaveRow& upper = rows[static_cast<std::size_t>(choice.upper)];
        // With two inlets, half the duty flow enters the system figure.
        const double q = doubleInlet ? dutyFlow / 2 : dutyFlow;
        double t;
        if (!SystemWeight(lower, upper, SystemFigure(impellerDiameterMm, totalPressure, q), t))
            return false;
        const double s = (1 + t) * lower.data[4] - t * upper.data[4];
        for (int j = 0; j < 8; ++j)
            levels.lw[j] = (1 + t) * lower.levels[j] - t * upper.levels[j] + (5 + s) * speedLevel;
    }

    // std::fabs makes the correction a reduction whatever its sign; two inlets add 2 dB to every
    // band.
    const double shift = (doubleInlet ? 2.0 : 0.0) - std::fabs(noiseCorrection);
    for (int j = 0; j < 8; ++j) {
        levels.lw[j] += shift;
        levels.lwa[j] = levels.lw[j] + AWeighting[j];
        levels.lpa[j] = levels.lwa[j] - 8;
    }
    if (!FinishTotals(levels))
        return false;
    out = levels;
    return true;
}

bool OctaveNoiseAxial(std::span<const OctaveRow> rows, int impellerDiameterMm, double pressure, double flow,
                      OctaveLevels& out, double ratedFlow, bool sixtyHertz, double noiseCorrection)
{
    // All of out is cleared, unlike the centrifugal routine, so a false return leaves zeros.
    out = OctaveLevels{};
    // Dividing flow by 1.2 and pressure by 1.44 is the fan-law scaling for a speed ratio of 1.2;
    // without the flag k is 1 and nothing changes. Example: 12000 m3/h at 1440 Pa becomes 10000
    // m3/h at 1000 Pa.
    const double k = sixtyHertz ? 1.2 : 1.0;
    const double qk = flow / k;
    const double ratedK = ratedFlow / k;
    const double pk = pressure / (k * k);
    if (rows.size() < 6)
        return false;
    RowChoice choice;
    if (!FindOctaveRows(rows, ratedK, choice))
        return false;

    OctaveLevels levels;
    if (choice.upper < 0) {
        // A matching row's levels are taken as they stand, with no speed term.
        levels.lw = rows[static_cast<std::size_t>(choice.lower)].levels;
    } else {
        const OctaveRow& lower = rows[static_cast<std::size_t>(choice.lower)];
        const OctaveRow& upper = rows[static_cast<std::size_t>(choice.upper)];
        double t;
        if (!SystemWeight(lower, upper, SystemFigure(impellerDiameterMm, pk, qk), t))
            return false;
        for (int j = 0; j < 8; ++j)
            levels.lw[j] = (1 + t) * lower.levels[j] - t * upper.levels[j];
    }

    // The rows hold levels at their own duty; the fan laws carry them to this pressure and flow.
    const double w = 10 * std::log10(pressure * pressure * flow) - 10 * std::log10(pk * pk * qk);
    // Without the 60 Hz flag w is 0; with it w = 10 log10(1.44^2 * 1.2), about 3.96 dB. The
    // correction is taken off before LwA and LpA are formed and w is added to all three
    // afterwards, so both reach every level.
    const double correction = std::fabs(noiseCorrection);
    for (int j = 0; j < 8; ++j) {
        levels.lw[j] -= correction;
        levels.lwa[j] = levels.lw[j] + AWeighting[j];
        levels.lpa[j] = levels.lwa[j] - 7;
        levels.lw[j] += w;
        levels.lwa[j] += w;
        levels.lpa[j] += w;
    }
    if (!FinishTotals(levels))
        return false;
    out = levels;
    return true;
}
