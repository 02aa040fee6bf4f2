/*
 * Implements the selection item's methods and two pieces of process-wide state: an id counter, and
 * the fan-use settings a new item starts from. The accessors read the chosen candidate in Results
 * at index Selected, picking the value slot by the candidate's own kind. KeyValues, the keys the
 * model-name templates read, is rebuilt from that candidate. CommitResult ties these together in
 * order: it sets Selected, rebuilds the keys, drops the matched units and then chooses the default
 * accessories. SetDefaultParts matches units only when none are held, so clearing them first
 * forces a fresh match. Chosen accessories are looked up in the accessory catalogue, first in its
 * general group and then in the category's group.
 */
#include "classic/project/FanSelItem.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/MotorSpecOrder.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"

#include <atomic>

namespace classic {

namespace {

// The counter is pre-incremented, so the first id is 1 and 0 is never handed out. The atomic keeps
// ids distinct even when items are built on several threads.
std::uint64_t NextItemId()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The configured fan-use keys, plus the key a new item starts with. The latter is normally the
// first key, but SetNewItemFanUse can change it alone.
struct FanUseSettings {
    std::vector<std::string> keys;
    std::string first;
};

FanUseSettings& TheFanUseSettings()
{
    static FanUseSettings settings;
    return settings;
}

// The value slots of a candidate's speed and power, by kind: the belt-driven fan keeps its speed in
// slot 0 (slot 7 is its specific sound level) and its recommended motor's rated power in 19, the
// axial fan its chosen motor's rated power in 19 too (its slot 6 is the shaft power); the direct
// and pipe fans keep their speed in 7 and their motor power in 6.
int SpeedSlot(int kind) { return kind == KindBelt ? 0 : 7; }
int PowerSlot(int kind) { return kind == KindBelt || kind == KindAxial ? 19 : 6; }
// The shaft power: slot 3 of a belt-driven fan, slot 6 of an axial one; -1 where there is none.
int ShaftPowerSlot(int kind) { return kind == KindBelt ? 3 : (kind == KindAxial ? 6 : -1); }

// Outline types 0 to 2 give "LH1" to "LH3". Any other value gives empty text, so the "OSTS" key is
// empty for an out-of-range type.
const char* OutlineTypeName(int type)
{
    switch (type) {
    case 0: return "LH1";
    case 1: return "LH2";
    case 2: return "LH3";
    default: return "";
    }
}

} // namespace

void SetFanUseKeys(std::vector<std::string> keys)
{
    FanUseSettings& settings = TheFanUseSettings();
    // The front key is read before the vector is moved away. Setting the keys also resets the
    // new-item fan use, to empty text when the list is empty.
    settings.first = keys.empty() ? std::string() : keys.front();
    settings.keys = std::move(keys);
}
const std::vector<std::string>& FanUseKeys() { return TheFanUseSettings().keys; }
void SetNewItemFanUse(std::string key) { TheFanUseSettings().first = std::move(key); }
const std::string& NewItemFanUse() { return TheFanUseSettings().first; }

// A new item copies the new-item fan use once. Changing that setting later leaves existing items
// as they are.
FanSelItem::FanSelItem() : CreateTime(platform::DateTimeNow()), FanUse(NewItemFanUse()), id_(NextItemId()) {}

FanSelItem::~FanSelItem() { ForgetSelectItem(this); }

// Selected -1, and any index at or past the end, both count as no candidate. For example, Selected
// 3 with three candidates answers false.
bool FanSelItem::HasSelectedResult() const { return Selected >= 0 && Selected < Results.GetCount(); }

::CResultRecord* FanSelItem::GetSelectedResult()
{
    // The message box appears on every call made without a candidate.
    if (!HasSelectedResult()) {
        platform::ShowMessage(LgText("FanSelItem *", "没有选型结果"));
        return nullptr;
    }
    return Results.GetItem(Selected);
}

void FanSelItem::ClearResults()
{
    Results.Clear();
    Selected = -1;
}

int FanSelItem::GetKind() const
{
    if (!HasSelectedResult())
        return Kind;
    return Results.GetItem(Selected)->kind;
}

double FanSelItem::GetPower() const
{
    if (!HasSelectedResult())
        return 0;
    const ::CResultRecord& r = *Results.GetItem(Selected);
    // The slot follows the candidate's kind, not the item's Kind field. A belt-driven candidate
    // answers values[19], a direct-driven one values[6].
    return r.values[PowerSlot(r.kind)];
}

double FanSelItem::GetSpeed() const
{
    if (!HasSelectedResult())
        return 0;
    const ::CResultRecord& r = *Results.GetItem(Selected);
    return r.values[SpeedSlot(r.kind)];
}

double FanSelItem::GetShaftPower() const
{
    if (!HasSelectedResult())
        return 0;
    const ::CResultRecord& r = *Results.GetItem(Selected);
    const int slot = ShaftPowerSlot(r.kind);
    // Kinds without a shaft-power slot (ShaftPowerSlot -1) answer 0 rather than index the values.
    return slot < 0 ? 0 : r.values[slot];
}

int FanSelItem::GetMotorPoles() const
{
    if (!HasSelectedResult())
        return 0;
    // The poles are looked up from the kind, the candidate's text 0 and its speed.
    return TheParaData().GetMotorPoles(GetKind(), Results.GetItem(Selected)->Text(0), GetSpeed());
}

std::string FanSelItem::GetCategoryCaption()
{
    // An item with a kind, or with a chosen candidate, still gets the presenter's category name.
    if (Kind == -1 && !HasSelectedResult())
        return {};
    const std::string name = GetSelectCal(this)->GetCategoryName();
    return CMultiLanguage::GetInstance().TranslateByGroupName("fan-type", name, name);
}

void FanSelItem::UpdateKeyValues()
{
    // Cleared first, so no key of an earlier candidate survives when there is no candidate now.
    KeyValues.Clear();
    if (!HasSelectedResult())
        return;
    FillKeyValues(*Results.GetItem(Selected), KeyValues);
}

void FanSelItem::FillKeyValues(const ::CResultRecord& r, CMyMap<std::string, std::string>& values) const
{
    // The same candidate texts are entered under several prefixes (DS, FS, AS, PS), so "DS0",
    // "FS0", "AS0" and "PS0" all hold r.Text(0). Each template family reads its own key names.
    // "BS1" comes from the stored belt-drive design, not from the candidate.
    values.Add("O", platform::IntToStr(Rotation));
    values.Add("R", platform::IntToStr(OutletAngle));
    values.Add("OST", platform::IntToStr(OutlineType));
    values.Add("OSTS", OutlineTypeName(OutlineType));
    values.Add("L", platform::IntToStr(BladeMaterial));
    values.Add("USE", FanUse);
    for (int slot : {0, 1})
        values.Add("DS" + std::to_string(slot), r.Text(slot));
    for (int slot : {0, 1, 2})
        values.Add("FS" + std::to_string(slot), r.Text(slot));
    values.Add("BS1", BeltDriveResult.Get().Text(1));
    for (int slot : {0, 1, 2, 3})
        values.Add("AS" + std::to_string(slot), r.Text(slot));
    for (int slot : {0, 1})
        values.Add("PS" + std::to_string(slot), r.Text(slot));
}

// Left untouched here: the id, DrawingName, Category, the accessories, the motor and series
// choices and the belt settings. Assign copies those it needs on its own.
void FanSelItem::CopyCommonFields(const FanSelItem& other)
{
    Index = other.Index;
    EquipmentNo = other.EquipmentNo;
    Remark = other.Remark;
    CreateTime = other.CreateTime;
    Kind = other.Kind;
    Count = other.Count;
    RecommendedPower = other.RecommendedPower;
    RecommendedNoise = other.RecommendedNoise;
    RecommendedType = other.RecommendedType;
    FanUse = other.FanUse;
    FullBeltChart = other.FullBeltChart;

    Flow = other.Flow;
    Pressure = other.Pressure;
    FlowUnit = other.FlowUnit;
    PressureUnit = other.PressureUnit;
    PressureType = other.PressureType;
    BeltDriveState = other.BeltDriveState;
    AirDensity = other.AirDensity;
    FlowM3h = other.FlowM3h;
    PressurePa = other.PressurePa;
    AxialLowerDeviation = other.AxialLowerDeviation;
    AxialUpperDeviation = other.AxialUpperDeviation;
    PipeTolerance = other.PipeTolerance;
    Reserved = other.Reserved;
    OutletType = other.OutletType;
    Rotation = other.Rotation;
    OutletAngle = other.OutletAngle;
    DriveArrangement = other.DriveArrangement;
    SafetyMargin = other.SafetyMargin;
    UseSafetyMargin = other.UseSafetyMargin;
    Frequency = other.Frequency;
    Voltage = other.Voltage;
    DirectTolerance = other.DirectTolerance;
    OutlineType = other.OutlineType;
    BladeMaterial = other.BladeMaterial;
    Poles = other.Poles;
    BoxResistance = other.BoxResistance;

    Results.CopyFrom(other.Results);
    Selected = other.Selected;
    // The state says whether the belt-driven presenter reads the stored design, so the design
    // travels with it.
    BeltDriveResult = other.BeltDriveResult;
}

void FanSelItem::AssignDutyAndResults(const FanSelItem& other)
{
    // Returning on self-copy keeps the clears from emptying this item's accessories.
    if (&other == this)
        return;
    CopyCommonFields(other);
    Parts.Clear();
    MatchedParts.Clear();
}

void FanSelItem::Assign(const FanSelItem& other)
{
    // Without this guard, Parts.Clear would empty the very list about to be copied, and the item
    // would lose its accessories.
    if (&other == this)
        return;
    CopyCommonFields(other);

    Parts.Clear();
    // Each accessory and matched unit is copied into a new object, so the two items never share
    // one.
    other.Parts.ForEach([this](const CPartUnit* part) { Parts.Add(new CPartUnit(*part)); });
    MatchedParts.Clear();
    other.MatchedParts.ForEach([this](const CPartMetaUnit_Matched* unit) {
        auto copy = new CPartMetaUnit_Matched;
        copy->Assign(*unit);
        MatchedParts.Add(copy);
    });

    Category = other.Category;
    MotorBrand = other.MotorBrand;
    MotorSpec = other.MotorSpec;
    SeriesList = other.SeriesList;
    SubSeriesList = other.SubSeriesList;
    AllSeries = other.AllSeries;
    AllSubSeries = other.AllSubSeries;

    BeltSections = other.BeltSections;
    LimitSpeedDifference = other.LimitSpeedDifference;
    SpeedDifference = other.SpeedDifference;
    LimitBeltSpeed = other.LimitBeltSpeed;
    MaxBeltSpeed = other.MaxBeltSpeed;
    DistanceMode = other.DistanceMode;
    DistanceFactor = other.DistanceFactor;
    CentreDistance = other.CentreDistance;
    EdgeDistance = other.EdgeDistance;
    BearingLifeL10 = other.BearingLifeL10;

    // KeyValues itself is not copied; it is rebuilt from the copied candidate.
    UpdateKeyValues();
}

void FanSelItem::CommitResult(int index)
{
    // The index is not checked. An index outside Results leaves no chosen candidate, so the keys
    // stay empty.
    Selected = index;
    UpdateKeyValues();
    // The units matched for the previous candidate need not fit this one.
    MatchedParts.Clear();
    SetDefaultParts();
}

void FanSelItem::SetDefaultParts()
{
    const std::string modelKey = GetSelectCal(this)->GetModelKey();
    SetDefaultParts(modelKey, TheParaData().Accessories);
}

void FanSelItem::SetDefaultParts(const std::string& modelKey, CPartMetaManager& accessories)
{
    Parts.Clear();
    // Matched units are reused across calls. Only an empty list is matched again from the
    // catalogue.
    if (MatchedParts.Count() == 0)
        accessories.MatchParts(modelKey, Category, MatchedParts);
    MatchedParts.ForEach([this](CPartMetaUnit_Matched* unit) {
        if (!unit->Required)
            return;
        // Only the first provider of a required unit is considered. A unit without a provider or
        // without a default variant gets no accessory, and each accessory added has quantity 1.
        CPartProvider_Matched* provider = unit->Providers.Get(0);
        const CPartSpec* spec = provider ? DefaultSpec(*unit, *provider) : nullptr;
        if (!spec)
            return;
        Parts.Add(new CPartUnit{provider->Name, unit->Name, spec->Name, 1});
    });
}

const CPartSpec* FanSelItem::DefaultSpec(const CPartMetaUnit_Matched& unit, CPartProvider_Matched& provider) const
{
    if (unit.GroupName != MotorGroupName)
        return provider.Specs.Get(0);
    // The catalogue lists motors by size; the one to take is the one the panel offers first.
    std::vector<const CPartSpec*> specs;
    for (int s = 0; s < provider.Specs.Count(); ++s)
        specs.push_back(provider.Specs.Get(s));
    // Motor variants are ordered by the chosen candidate's power, poles and shaft power, and the
    // first after ordering is taken.
    specs = OrderMotorSpecs(specs, GetPower(), GetMotorPoles(), GetShaftPower());
    return specs.empty() ? nullptr : specs.front();
}

double FanSelItem::GetPartsWeight() { return GetPartsWeight(TheParaData().Accessories); }

double FanSelItem::GetPartsWeight(CPartMetaManager& accessories)
{
    double weight = 0;
    Parts.ForEach([&](const CPartUnit* part) {
        // Accessories the catalogue does not know add nothing. For example, two units of a 15.5 kg
        // variant add 31.
        if (const CPartSpec* spec = FindPartSpec(*part, Category, accessories))
            weight += part->Quantity * spec->Weight;
    });
    return weight;
}

std::string FanSelItem::GetMotorPartText() { return GetMotorPartText(TheParaData().Accessories); }

std::string FanSelItem::GetMotorPartText(CPartMetaManager& accessories)
{
    for (int i = 0; i < Parts.Count(); ++i) {
        const CPartSpec* spec = FindPartSpec(*Parts.Get(i), Category, accessories);
        // The first accessory whose variant has FirstText "DJ" wins; later motor accessories are
        // ignored.
        if (spec && spec->FirstText == "DJ")
            return spec->SecondText;
    }
    return {};
}

namespace {

// A linear search that answers the first entry the predicate accepts, or null.
template <typename T, typename Pred>
T* FirstOf(CMyList<T>& list, Pred matches)
{
    for (int i = 0; i < list.Count(); ++i)
        if (T* entry = list.Get(i); matches(*entry))
            return entry;
    return nullptr;
}

// Every level must match its name exactly; a missing group, unit, provider or variant gives null.
CPartSpec* FindInGroup(Units_Data* group, const CPartUnit& part)
{
    if (!group)
        return nullptr;
    CPartMetaUnit* unit = FirstOf(*group, [&](const CPartMetaUnit& u) { return u.Name == part.Part; });
    if (!unit)
        return nullptr;
    CPartProvider* provider = FirstOf(unit->Providers, [&](const CPartProvider& p) { return p.Name == part.Brand; });
    if (!provider)
        return nullptr;
    return FirstOf(provider->Specs, [&](const CPartSpec& s) { return s.Name == part.Spec; });
}

} // namespace

CPartSpec* FindPartSpec(const CPartUnit& part, const std::string& category)
{
    return FindPartSpec(part, category, TheParaData().Accessories);
}

CPartSpec* FindPartSpec(const CPartUnit& part, const std::string& category, CPartMetaManager& accessories)
{
    // The catalogue is loaded before each lookup. The general group is searched first, so a
    // variant there shadows a category variant with the same names.
    accessories.Load();
    if (CPartSpec* spec = FindInGroup(accessories.GetUnits(std::string()), part))
        return spec;
    return FindInGroup(accessories.GetUnits(category), part);
}

} // namespace classic
