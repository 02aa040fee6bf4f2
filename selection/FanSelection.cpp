/*
 * Drives one selection run: it reads the selection entry of (use, type), splits the ';'-separated
 * series list into names and sub-type filters, and hands each series whose entry has a registered
 * engine a filled SeriesRun. Engines append to the global candidate list, which is cleared first.
 * After each engine, the candidates it added are stamped with the series name. Only the belt
 * engine is in the table from the start; series of other types are skipped until SetSeriesEngine
 * installs their engines.
 */
#include "selection/FanSelection.h"

#include "common/catalogue/DataMgr.h"
#include "selection/Beltselect.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"

#include <cmath>

namespace {

// The direct-driven, axial, pipe and roof engines are installed by their own units.
std::array<SeriesEngine, CalcTypeCount> engines = {&RunBeltSeries, nullptr, nullptr, nullptr, nullptr};

// Both tolerances given to the engines are this share of the duty pressure: a 500 Pa duty gives
// 100 Pa down and 100 Pa up.
constexpr double TolerancePercent = 20;

} // namespace

SeriesEngine SetSeriesEngine(int calcType, SeriesEngine engine)
{
    if (calcType < 0 || calcType >= CalcTypeCount)
        return nullptr;
    const SeriesEngine previous = engines[static_cast<std::size_t>(calcType)];
    engines[static_cast<std::size_t>(calcType)] = engine;
    return previous;
}

SeriesEngine GetSeriesEngine(int calcType)
{
    // -1 from ReadSeriesEntry (no series entry) maps to null here, which makes the driver skip
    // that series.
    return calcType >= 0 && calcType < CalcTypeCount ? engines[static_cast<std::size_t>(calcType)] : nullptr;
}

int RunBeltSeries(SeriesRun& run)
{
    // The belt engine takes the duty flow by reference; with no target in the run it writes into
    // this local and the value is dropped.
    double ignored = 0;
    return SelectBeltFans(run.categoryCode, run.useCode, run.seriesName, run.subTypeFilter, run.flow, run.flowUnit,
                          run.pressure, run.pressureUnit, run.pressureKind, run.density, run.safetyValue,
                          run.dutyFlowM3h ? *run.dutyFlowM3h : ignored, run.extraPressure, run.range,
                          run.nameTemplate, run.minVelocity, run.maxVelocity, run.maxSpeedShare, run.inletChoice,
                          run.lowMotorSpeedShare, run.highMotorSpeedShare, run.smart);
}

void ParseSeriesListItem(std::string_view /*typeCode*/, std::string_view piece,
                         CMyMap<std::string, std::string>& map)
{
    // "S1[abc]" has open = 2 and size 7, so the name is "S1" and the filter the 3 characters from
    // index 3, "abc"; "S1[abc", lacking "]", is stored whole with an empty filter.
    const std::size_t open = piece.find('[');
    const bool bracketed = open != std::string_view::npos && piece.find(']', open) != std::string_view::npos;
    if (!bracketed) {
        map.Add(std::string(piece), std::string());
        return;
    }
    // The filter runs up to the last character, the closing bracket.
    map.Add(std::string(piece.substr(0, open)), std::string(piece.substr(open + 1, piece.size() - open - 2)));
}

int ReadSeriesEntry(std::string_view typeCode, std::string_view seriesName, std::string& realName,
                    std::string& nameTemplate, int& minVelocity, int& maxVelocity, double& presDown, double& presUp,
                    int& pressureAllowance)
{
    CMyList<CMyRecord> rows(false);
    if (!TheDataMgr().Table(catalogue::SlotSeriesEntries).Select(&rows, typeCode, seriesName) || rows.Count() == 0)
        return -1;
    const CMyRecord& entry = *rows.Get(0);
    const int calcType = entry.GetInt("caltype");
    realName = entry.GetText("name_r");
    nameTemplate = entry.GetText("nametype");
    minVelocity = entry.GetInt("minsped");
    maxVelocity = entry.GetInt("maxsped");
    presDown = entry.GetDouble("PresDown");
    presUp = entry.GetDouble("PresUp");
    pressureAllowance = entry.GetInt("bPresEx");
    return calcType;
}

double ExtraPressureAllowance(double dutyFlowM3h)
{
    return dutyFlowM3h > 5000 ? 80 : 50;
}

int RunFanSelection(std::string_view typeCode, std::string_view useCode, std::string_view seriesList, double flow,
                    int flowUnit, double pressure, int pressureUnit, int pressureKind, double density,
                    int singlePhaseFrequency, int threePhaseFrequency, bool safetySwitch, double safetyValue,
                    bool range, int inletChoice, double maxSpeedShare, double lowMotorSpeedShare,
                    double highMotorSpeedShare, bool smart)
{
    CCalResult& result = GlobalCalResult();
    // Cleared before any check, so every early return leaves an empty list and reports 0.
    result.Clear();
    if (typeCode.empty() || useCode.empty())
        return 0;

    CMyList<CMyRecord> rows(false);
    if (!TheDataMgr().Table(catalogue::SlotSelectionEntries).Select(&rows, useCode, typeCode) || rows.Count() == 0)
        return 0;
    const std::string categoryCode = rows.Get(0)->GetText("code_r");

    CMyMap<std::string, std::string> series;
    CMyList_S<std::string> pieces;
    SplitToList(seriesList, pieces, ';');
    for (int i = 0; i < pieces.Count(); ++i)
        ParseSeriesListItem(typeCode, pieces.Get(i), series);

    // Not const because its address goes into every run as dutyFlowM3h, so an engine can write
    // through it.
    double dutyFlow = FlowToM3h(flowUnit, flow);
    const double dutyPressure = PressureToPa(pressureUnit, pressure);
    // No engine can place a fan at a duty without flow or pressure.
    if (!(dutyFlow > 0) || !(dutyPressure > 0) || !std::isfinite(dutyFlow) || !std::isfinite(dutyPressure))
        return 0;
    // Computed once from the converted duty: 6000 m3/h and 400 Pa give an 80 Pa allowance and 80
    // Pa tolerances; exactly 5000 m3/h still gets 50 Pa.
    const double allowance = ExtraPressureAllowance(dutyFlow);
    const double tolerance = dutyPressure * TolerancePercent * 0.01;

    int returned = 0;
    std::string key, filter;
    for (series.First(); !series.IsEnd(); series.Next()) {
        series.GetCurrent(key, filter);
        const int before = result.GetCount();
        SeriesRun run;
        int allowanceFlag = 0;
        // The entry's name, template, velocity limits and own tolerance percentages go straight
        // into the run; its allowance flag only decides whether the run gets the extra pressure.
        const int calcType = ReadSeriesEntry(typeCode, key, run.seriesName, run.nameTemplate, run.minVelocity,
                                             run.maxVelocity, run.presDownPercent, run.presUpPercent, allowanceFlag);
        const SeriesEngine engine = GetSeriesEngine(calcType);
        if (!engine)
            continue;
        run.categoryCode = categoryCode;
        run.useCode = std::string(useCode);
        run.subTypeFilter = filter;
        run.flow = flow;
        run.flowUnit = flowUnit;
        run.pressure = pressure;
        run.pressureUnit = pressureUnit;
        run.pressureKind = pressureKind;
        run.density = density;
        run.singlePhaseFrequency = singlePhaseFrequency;
        run.threePhaseFrequency = threePhaseFrequency;
        run.safetySwitch = safetySwitch;
        run.safetyValue = safetyValue;
        run.dutyFlowM3h = &dutyFlow;
        run.extraPressure = allowanceFlag != 0 ? allowance : 0;
        run.toleranceDown = tolerance;
        run.toleranceUp = tolerance;
        run.range = range;
        run.maxSpeedShare = maxSpeedShare;
        run.inletChoice = inletChoice;
        run.lowMotorSpeedShare = lowMotorSpeedShare;
        run.highMotorSpeedShare = highMotorSpeedShare;
        run.smart = smart;
        returned = engine(run);
        // Only the records this engine added, from before up to the count it returned, get text 8
        // set to the name as written in the list, not the entry's name_r.
        for (int i = before; i < returned; ++i)
            if (CResultRecord* record = result.GetItem(i))
                record->SetText(8, key);
    }
    return returned;
}
