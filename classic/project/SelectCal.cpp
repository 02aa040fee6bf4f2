/*
 * Chooses one shared presenter per item kind and stores the item in a file-level pointer that
 * every presenter method reads, so GetSelectCal must be called with an item before its presenter
 * is used. Each kind's RunSelection builds a request from the item's duty and options and appends
 * the candidates it finds to the item's list. The motor, value, key and name methods read the
 * candidate at the item's Selected index, with slot numbers that differ per kind, and fall back to
 * the duty or to empty results when none is chosen. ForgetSelectItem clears the pointer if it
 * names the given item.
 */
#include "classic/project/SelectCal.h"

#include "classic/catalogue/ParaData.h"
#include "classic/project/DwgTool.h"
#include "classic/project/FanSelItem.h"
#include "classic/selection/ResultRecord.h"
#include "classic/selection/Selections.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Numbers.h"

#include <initializer_list>
#include <utility>

namespace classic {

namespace {

// One instance of each presenter, built on first use and handed out for every item; which one an
// item gets depends only on its kind.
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

// Not owned: GetSelectCal sets it and ForgetSelectItem clears it, and every presenter method
// reaches the item through it.
FanSelItem* g_currentItem = nullptr;

std::string ToolBitmap(FanSelItem& item, int width, int height)
{
    return TheDwgTool().RenderToBitmap(item, width, height);
}

DrawingBitmapMaker& TheDrawingBitmapMaker()
{
    // Starts as the drawing tool's renderer; SetDrawingBitmapMaker can swap it.
    static DrawingBitmapMaker maker = ToolBitmap;
    return maker;
}

// The chosen candidate's slots for speed, power and noise, and the pressures where the kind
// reports its own (-1: the duty's, as the base gave them).
struct CandidateSlots {
    int totalPressure;
    int staticPressure;
    int speed;
    int motorPower;
    int noise;
};

// Starts from the base's values and then overwrites them from the selected candidate. With the
// belt slots {-1, -1, 0, 19, 4}, speed comes from values[0], motor power from values[19] and noise
// from values[4], and both pressures stay the duty's. Without an item or a selected result, every
// value stays as the base gave it.
void KindValues(SelectCal& presenter, const CandidateSlots& slots, double& flow, double& totalPressure,
                double& staticPressure, double& speed, double& motorPower, int& spare, double& noise)
{
    // The qualified call runs the base version even where the method is overridden, so the kind's
    // override, which calls this function, is not entered again.
    presenter.SelectCal::GetOperatingValues(flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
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

// Copies the global candidate list into the item's own list; false when the run found nothing.
bool TakeCandidates(FanSelItem& item, int found)
{
    // Candidates are added to the end of the item's list rather than replacing it, and null
    // entries are skipped.
    if (found <= 0)
        return false;
    CCalResult& candidates = TheCalResult();
    for (int i = 0; i < candidates.Count(); ++i)
        if (const CResultRecord* r = candidates.Get(i))
            item.Results.AddFromParts(r->texts, r->values, r->kind);
    return true;
}

// Joins the texts with underscores: slots {0, 1, 2} holding A, B and C give A_B_C, and no slots
// give an empty key.
std::string JoinTexts(const ::CResultRecord& r, std::initializer_list<int> slots)
{
    std::string key;
    bool first = true;
    for (int slot : slots) {
        if (!first)
            key += '_';
        first = false;
        key += r.Text(slot);
    }
    return key;
}

} // namespace

// --- the factory and the current item ---------------------------------------------------------

SelectCal* GetSelectCal(FanSelItem* item)
{
    // The current item is set even when it is null. A null item, or any kind outside 0 to 3 such
    // as -1, gets the base presenter.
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

DrawingBitmapMaker SetDrawingBitmapMaker(DrawingBitmapMaker maker)
{
    // Returns the maker it replaces; an empty maker puts the drawing tool's renderer back.
    return std::exchange(TheDrawingBitmapMaker(), maker ? std::move(maker) : DrawingBitmapMaker(ToolBitmap));
}

std::string ExpandFields(const std::string& text, const CMyMap<std::string, std::string>& values)
{
    return CDwgTool::ExpandFields(text, values);
}

FanSelItem* SelectCal::Current() { return g_currentItem; }

const ::CResultRecord* SelectCal::Chosen()
{
    FanSelItem* item = g_currentItem;
    // Null when there is no current item or when it has no selected result.
    return item && item->HasSelectedResult() ? item->Results.GetItem(item->Selected) : nullptr;
}

// --- the base ---------------------------------------------------------------------------------

bool SelectCal::GetMotorPowerAndPoles(double& /*motorPower*/, int& /*poles*/) { return false; }

// The base knows only the duty. PressureType 0 fills the total pressure and 1 fills the static
// one, while the other stays -1; speed, power, noise and spare are all -1. Without a current item
// the flow is -1 too.
void SelectCal::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                   double& motorPower, int& spare, double& noise)
{
    const FanSelItem* item = Current();
    flow = item ? item->Flow : -1.0;
    totalPressure = item && item->PressureType == 0 ? item->Pressure : -1;
    staticPressure = item && item->PressureType == 1 ? item->Pressure : -1;
    speed = -1.0;
    motorPower = -1.0;
    noise = -1.0;
    spare = -1;
}

// The naming pattern comes from the catalogue, looked up by the chosen candidate's series and the
// item's use. It is expanded with the key values of the candidate at index, where -1 means the
// selected one. No chosen candidate, no pattern, or an index past the list each give an empty
// name.
std::string SelectCal::GetModelName(int index)
{
    FanSelItem* item = Current();
    const ::CResultRecord* chosen = Chosen();
    if (!chosen)
        return {};
    const std::string naming = TheParaData().GetSeriesProperty(item->GetKind(), chosen->Text(0), item->FanUse);
    if (naming.empty())
        return {};
    if (index == -1)
        index = item->Selected;
    // An index beyond the candidates names no model.
    const ::CResultRecord* candidate = item->Results.GetItem(index);
    if (!candidate)
        return {};
    CMyMap<std::string, std::string> values{std::string()};
    item->FillKeyValues(*candidate, values);
    return ExpandFields(naming, values);
}

std::string SelectCal::GetModelKey() { return {}; }

std::string SelectCal::GetCategoryName()
{
    const FanSelItem* item = Current();
    if (!item || item->Category.empty())
        return {};
    return LgText("SelectCal *", item->Category);
}

void SelectCal::GetOutSize(COutSize& size)
{
    // With no chosen candidate the size is left as it was.
    if (const ::CResultRecord* r = Chosen())
        size.Values = {r->values[90], r->values[91], r->values[92]};
}

std::string SelectCal::GetDrawingBitmap(int width, int height)
{
    FanSelItem* item = Current();
    const DrawingBitmapMaker& maker = TheDrawingBitmapMaker();
    // No current item or an empty maker gives an empty bitmap.
    if (!item || !maker)
        return {};
    return maker(*item, width, height);
}

bool SelectCal::RunSelection(const std::string& seriesList, const std::string& subSeriesList)
{
    // Runs every kind's selection for the current item in turn, so the candidates of each kind
    // that finds any are added to the same list; the result is always true.
    Presenters& p = ThePresenters();
    p.belt.RunSelection(seriesList, subSeriesList);
    p.direct.RunSelection(seriesList, subSeriesList);
    p.axial.RunSelection(seriesList, subSeriesList);
    p.pipe.RunSelection(seriesList, subSeriesList);
    return true;
}

std::string SelectCal::SheetCurvePicture(int& /*width*/, int& /*height*/) { return {}; }

// --- belt-driven ------------------------------------------------------------------------------

bool CBeltSelection::GetMotorPowerAndPoles(double& motorPower, int& poles)
{
    const FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    if (!r)
        return false;
    // State 1 takes the separate belt-drive result: a values[0] of 1 gives 2 * 1 + 2 = 4 poles.
    // State 0 takes the chosen candidate and looks up the poles by its series and values[0]. Any
    // other state gives no motor.
    if (item->BeltDriveState == 1) {
        motorPower = item->BeltDriveResult.Get().values[1];
        poles = 2 * static_cast<int>(item->BeltDriveResult.Get().values[0]) + 2;
        return true;
    }
    if (item->BeltDriveState == 0) {
        motorPower = r->values[19];
        poles = TheParaData().GetMotorPoles(0, r->Text(0), r->values[0]);
        return true;
    }
    return false;
}

void CBeltSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                        double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {-1, -1, 0, 19, 4}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

std::string CBeltSelection::GetModelKey()
{
    const ::CResultRecord* r = Chosen();
    return r ? JoinTexts(*r, {0, 1, 2}) : std::string();
}

// The request carries the item's duty and options; outFlow is the address of the item's FlowM3h,
// so the selection can write into the item.
bool CBeltSelection::RunSelection(const std::string& seriesList, const std::string& subSeriesList)
{
    FanSelItem* item = Current();
    if (!item)
        return false;
    BeltSelectionRequest request;
    request.category = item->Category;
    request.fanUse = item->FanUse;
    request.seriesList = seriesList;
    request.subTypeList = subSeriesList;
    request.flow = item->Flow;
    request.flowUnit = item->FlowUnit;
    request.pressure = item->Pressure;
    request.pressureUnit = item->PressureUnit;
    request.pressureKind = item->PressureType;
    request.unused = item->OutletType;
    request.outlineIndex = item->OutletAngle;
    request.density = item->AirDensity;
    request.margin = item->SafetyMargin;
    request.outFlow = &item->FlowM3h;
    request.categoryCode = -1;
    request.pressureAddition = item->BoxResistance;
    return TakeCandidates(*item, SelectBeltFans(request));
}

void CBeltSelection::FindCatalogueModel(CFanSeries** series, CFanSubType** subType, CFanModel** model)
{
    *series = nullptr;
    *subType = nullptr;
    *model = nullptr;
    // The three outputs are set to null just above, so without a chosen candidate they all come
    // back null.
    if (const ::CResultRecord* r = Chosen())
        TheParaData().FindBeltFan(r->Text(0), r->Text(1), r->Text(2), series, subType, model);
}

// --- direct-driven ----------------------------------------------------------------------------

bool CDirectSelection::GetMotorPowerAndPoles(double& motorPower, int& poles)
{
    const ::CResultRecord* r = Chosen();
    if (!r)
        return false;
    // Power is in slot 6; the poles come from the catalogue by the series text and slot 7, the
    // speed slot KindValues uses for this kind.
    motorPower = r->values[6];
    poles = TheParaData().GetMotorPoles(Current()->GetKind(), r->Text(0), r->values[7]);
    return true;
}

void CDirectSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                          double& motorPower, int& spare, double& noise)
{
    // Direct-driven candidates hold their own pressures: the total in slot 2 and the static in
    // slot 3.
    KindValues(*this, {2, 3, 7, 6, 5}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

std::string CDirectSelection::GetModelKey()
{
    const ::CResultRecord* r = Chosen();
    return r ? JoinTexts(*r, {0, 1, 2}) : std::string();
}

bool CDirectSelection::RunSelection(const std::string& seriesList, const std::string& /*subSeriesList*/)
{
    FanSelItem* item = Current();
    if (!item)
        return false;
    DirectSelectionRequest request;
    request.category = item->Category;
    request.fanUse = item->FanUse;
    request.seriesList = seriesList;
    request.flow = item->Flow;
    request.flowUnit = item->FlowUnit;
    // The pressure is passed by address, so the selection can change the item's Pressure.
    request.pressure = &item->Pressure;
    request.pressureUnit = item->PressureUnit;
    request.pressureKind = item->PressureType;
    request.frequencyIndex = item->Frequency;
    request.outlineIndex = item->OutletAngle;
    request.tolerance = item->DirectTolerance;
    request.density = item->AirDensity;
    request.categoryCode = -1;
    request.pressureAddition = item->BoxResistance;
    return TakeCandidates(*item, SelectDirectFans(request));
}

// --- axial ------------------------------------------------------------------------------------

bool CAxialSelection::GetMotorPowerAndPoles(double& motorPower, int& poles)
{
    const ::CResultRecord* r = Chosen();
    if (!r)
        return false;
    // The motor the selection chose (slot 63 is only the standard power that settles the outline).
    motorPower = r->values[19];
    // The poles are text slot 3 read as a number.
    poles = platform::CAtoi(r->Text(3));
    return true;
}

void CAxialSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                         double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {-1, -1, 7, 19, 47}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

std::string CAxialSelection::GetModelKey()
{
    const ::CResultRecord* r = Chosen();
    // Five texts make the key here, against three for the other kinds.
    return r ? JoinTexts(*r, {0, 1, 2, 3, 4}) : std::string();
}

bool CAxialSelection::RunSelection(const std::string& seriesList, const std::string& /*subSeriesList*/)
{
    FanSelItem* item = Current();
    if (!item)
        return false;
    AxialSelectionRequest request;
    request.category = item->Category;
    request.fanUse = item->FanUse;
    request.seriesList = seriesList;
    request.flow = item->Flow;
    request.flowUnit = item->FlowUnit;
    request.pressure = item->Pressure;
    request.pressureUnit = item->PressureUnit;
    request.pressureKind = item->PressureType;
    request.density = item->AirDensity;
    request.outFlow = &item->FlowM3h;
    // The four pole flags go over as they stand in the item.
    request.poles = item->Poles;
    request.frequencyIndex = item->Frequency;
    request.margin = item->SafetyMargin;
    request.useMargin = item->UseSafetyMargin;
    request.motorGroup = item->Voltage;
    request.lowerTolerance = item->AxialLowerDeviation;
    request.upperTolerance = item->AxialUpperDeviation;
    request.outlineType = item->OutlineType;
    return TakeCandidates(*item, SelectAxialFans(request));
}

// --- pipe -------------------------------------------------------------------------------------

bool CPipeSelection::GetMotorPowerAndPoles(double& motorPower, int& poles)
{
    const ::CResultRecord* r = Chosen();
    if (!r)
        return false;
    // Same slots as direct-driven: the power is in 6, and the speed in 7 drives the pole lookup.
    motorPower = r->values[6];
    poles = TheParaData().GetMotorPoles(Current()->GetKind(), r->Text(0), r->values[7]);
    return true;
}

void CPipeSelection::GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                        double& motorPower, int& spare, double& noise)
{
    KindValues(*this, {-1, -1, 7, 6, 5}, flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
}

std::string CPipeSelection::GetModelKey()
{
    const ::CResultRecord* r = Chosen();
    // The key skips text slot 2 and joins slots 0, 1 and 3.
    return r ? JoinTexts(*r, {0, 1, 3}) : std::string();
}

bool CPipeSelection::RunSelection(const std::string& seriesList, const std::string& /*subSeriesList*/)
{
    FanSelItem* item = Current();
    if (!item)
        return false;
    PipeSelectionRequest request;
    request.category = item->Category;
    request.fanUse = item->FanUse;
    request.seriesList = seriesList;
    request.flow = item->Flow;
    request.flowUnit = item->FlowUnit;
    request.pressure = item->Pressure;
    request.pressureUnit = item->PressureUnit;
    request.pressureKind = item->PressureType;
    request.frequencyIndex = item->Frequency;
    request.density = item->AirDensity;
    request.lowerTolerance = item->AxialLowerDeviation;
    request.upperTolerance = item->AxialUpperDeviation;
    return TakeCandidates(*item, SelectPipeFans(request));
}

// Looks for the first series whose code is text 0, then in it for the first model named text 1,
// then for the first variant whose motor is text 2. Only the levels found are set, and the others
// keep what the caller passed in. The search ends at the first matching series even if its model
// is not there.
void CPipeSelection::FindCatalogueModel(CFanSeries_Pipe** series, CFanModel_Pipe** model, CVoltage_Pipe** variant)
{
    const ::CResultRecord* r = Chosen();
    if (!r)
        return;
    CMyList<CFanSeries_Pipe>& list = TheParaData().GetPipeSeries();
    for (int s = 0; s < list.Count(); ++s) {
        CFanSeries_Pipe* found = list.Get(s);
        if (found->Code != r->Text(0))
            continue;
        *series = found;
        for (int m = 0; m < found->Models.Count(); ++m) {
            CFanModel_Pipe* fan = found->Models.Get(m);
            if (fan->ModelName != r->Text(1))
                continue;
            *model = fan;
            for (int v = 0; v < fan->Voltages.Count(); ++v)
                if (fan->Voltages.Get(v)->MotorName == r->Text(2)) {
                    *variant = fan->Voltages.Get(v);
                    return;
                }
            return;
        }
        return;
    }
}

} // namespace classic
