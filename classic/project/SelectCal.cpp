#include "classic/project/SelectCal.h"

#include "classic/project/FanSelItem.h"
#include "classic/selection/Selections.h"
#include "common/lang/MultiLanguage.h"

#include <array>
#include <memory>

namespace classic {

namespace {

struct Presenters {
    SelectCal base;
    CBeltSelection belt;
    CDirectSelection direct;
    CAxialSelection axial;
    CPipeSelection pipe;
};

Presenters& ThePresenters()
{
    static Presenters presenters;
    return presenters;
}

FanSelItem* g_currentItem = nullptr;

// The base's duty values, then the chosen candidate's slots for speed, power and noise (and the
// pressures where the kind reports its own).
struct CandidateSlots {
    int totalPressure = -1; // -1: the duty's
    int staticPressure = -1;
    int speed;
    int motorPower;
    int noise;
};

void KindValues(SelectCal& base, const CandidateSlots& slots, double& flow, double& totalPressure,
                double& staticPressure, double& speed, double& motorPower, int& spare, double& noise)
{
    base.SelectCal::GetOperatingValues(flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
    FanSelItem* item = CurrentSelectItem();
    if (!item || !item->HasSelectedResult())
        return;
    const ::CResultRecord& r = *item->Results.GetItem(item->Selected);
    if (slots.totalPressure >= 0)
        totalPressure = r.values[slots.totalPressure];
    if (slots.staticPressure >= 0)
        staticPressure = r.values[slots.staticPressure];
    speed = r.values[slots.speed];
    motorPower = r.values[slots.motorPower];
    noise = r.values[slots.noise];
}

} // namespace

FanSelItem& SelectCal::Item() { return *g_currentItem; }

void SelectCal::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                   double& motorPower, int& spare, double& noise)
{
    const FanSelItem& item = Item();
    flow = item.Flow;
    totalPressure = item.PressureType == 0 ? item.Pressure : -1;
    staticPressure = item.PressureType == 1 ? item.Pressure : -1;
    speed = -1.0;
    motorPower = -1.0;
    noise = -1.0;
    spare = -1;
}

std::string SelectCal::GetModelName(int /*index*/)
{
    // The naming templates live in the catalogue's series properties; without a chosen candidate
    // there is no series to ask.
    return {};
}

std::string SelectCal::GetModelKey() { return {}; }

std::string SelectCal::GetCategoryName()
{
    const std::string& category = Item().Category;
    if (category.empty())
        return {};
    return LgText("SelectCal *", category);
}

void CBeltSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                        double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {-1, -1, 0, 19, 4}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

void CDirectSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                          double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {2, 3, 7, 6, 5}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

void CAxialSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                         double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {-1, -1, 7, 63, 47}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

void CPipeSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                        double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {-1, -1, 7, 6, 5}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

// ---- selection runs --------------------------------------------------------------------------

namespace {

// The engine's candidates copied into the item; false when the engine found none.
bool TakeCandidates(FanSelItem& item, int found)
{
    if (found <= 0)
        return false;
    CCalResult& candidates = TheCalResult();
    for (int i = 0; i < candidates.Count(); ++i)
        if (const CResultRecord* record = candidates.Get(i))
            item.Results.AddFromParts(record->texts, record->values, record->kind);
    return true;
}

} // namespace

bool SelectCal::RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter)
{
    Presenters& p = ThePresenters();
    for (SelectCal* kind : {static_cast<SelectCal*>(&p.belt), static_cast<SelectCal*>(&p.direct),
                            static_cast<SelectCal*>(&p.axial), static_cast<SelectCal*>(&p.pipe)})
        kind->RunSelection(seriesFilter, subSeriesFilter);
    return true;
}

bool CBeltSelection::RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter)
{
    FanSelItem& item = Item();
    BeltSelectionRequest r;
    r.category = item.Category;
    r.fanUse = item.FanUse;
    r.seriesList = seriesFilter;
    r.subTypeList = subSeriesFilter;
    r.flow = item.Flow;
    r.flowUnit = item.FlowUnit;
    r.pressure = item.Pressure;
    r.pressureUnit = item.PressureUnit;
    r.pressureKind = item.PressureType;
    r.unused = item.OutletType;
    r.outlineIndex = item.OutletAngle;
    r.density = item.AirDensity;
    r.margin = item.SafetyMargin;
    r.outFlow = &item.FlowM3h;
    r.categoryCode = -1;
    r.pressureAddition = item.BoxResistance;
    return TakeCandidates(item, SelectBeltFans(r));
}

bool CDirectSelection::RunSelection(const std::string& seriesFilter, const std::string& /*subSeriesFilter*/)
{
    FanSelItem& item = Item();
    DirectSelectionRequest r;
    r.category = item.Category;
    r.fanUse = item.FanUse;
    r.seriesList = seriesFilter;
    r.flow = item.Flow;
    r.flowUnit = item.FlowUnit;
    r.pressure = &item.Pressure;
    r.pressureUnit = item.PressureUnit;
    r.pressureKind = item.PressureType;
    r.frequencyIndex = item.Frequency;
    r.outlineIndex = item.OutletAngle;
    r.tolerance = item.DirectTolerance;
    r.density = item.AirDensity;
    r.categoryCode = -1;
    r.pressureAddition = item.BoxResistance;
    return TakeCandidates(item, SelectDirectFans(r));
}

bool CAxialSelection::RunSelection(const std::string& seriesFilter, const std::string& /*subSeriesFilter*/)
{
    FanSelItem& item = Item();
    AxialSelectionRequest r;
    r.category = item.Category;
    r.fanUse = item.FanUse;
    r.seriesList = seriesFilter;
    r.flow = item.Flow;
    r.flowUnit = item.FlowUnit;
    r.pressure = item.Pressure;
    r.pressureUnit = item.PressureUnit;
    r.pressureKind = item.PressureType;
    r.density = item.AirDensity;
    r.outFlow = &item.FlowM3h;
    r.poles = item.Poles;
    r.frequencyIndex = item.Frequency;
    r.margin = item.SafetyMargin;
    r.useMargin = item.UseSafetyMargin;
    r.motorGroup = item.Voltage;
    r.lowerTolerance = item.AxialLowerDeviation;
    r.upperTolerance = item.AxialUpperDeviation;
    r.outlineType = item.OutlineType;
    return TakeCandidates(item, SelectAxialFans(r));
}

bool CPipeSelection::RunSelection(const std::string& seriesFilter, const std::string& /*subSeriesFilter*/)
{
    FanSelItem& item = Item();
    PipeSelectionRequest r;
    r.category = item.Category;
    r.fanUse = item.FanUse;
    r.seriesList = seriesFilter;
    r.flow = item.Flow;
    r.flowUnit = item.FlowUnit;
    r.pressure = item.Pressure;
    r.pressureUnit = item.PressureUnit;
    r.pressureKind = item.PressureType;
    r.frequencyIndex = item.Frequency;
    r.density = item.AirDensity;
    r.lowerTolerance = item.AxialLowerDeviation;
    r.upperTolerance = item.AxialUpperDeviation;
    return TakeCandidates(item, SelectPipeFans(r));
}

SelectCal* GetSelectCal(FanSelItem* item)
{
    Presenters& p = ThePresenters();
    g_currentItem = item;
    switch (item ? item->GetKind() : -1) {
    case 0: return &p.belt;
    case 1: return &p.direct;
    case 2: return &p.axial;
    case 3: return &p.pipe;
    default: return &p.base;
    }
}

FanSelItem* CurrentSelectItem() { return g_currentItem; }

void ForgetSelectItem(const FanSelItem* item)
{
    if (g_currentItem == item)
        g_currentItem = nullptr;
}

} // namespace classic
