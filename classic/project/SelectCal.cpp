#include "classic/project/SelectCal.h"

#include "classic/project/FanSelItem.h"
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
    const CResultRecord& r = *item->Results.GetItem(item->Selected);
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
