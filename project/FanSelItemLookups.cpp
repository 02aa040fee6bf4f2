// The chosen candidate, the values read from a candidate by its kind, and the small catalogue
// look-ups on the chosen fan: weight, size type, required accessories, use codes.
#include "project/FanSelItem.h"

#include "platform/base/Numbers.h"
#include "project/CatalogueLookup.h"
#include "project/ProjectSettings.h"
#include "selection/Cal_kernel.h"

#include <cmath>

using project::FirstRecord;
using project::SelectRecords;

namespace {

// Fan kinds of a candidate.
enum Kind : int { Belt = 0, Direct = 1, Axial = 2, Pipe = 3, Roof = 4 };

// The kind must lie in Belt..Roof (0..4) to index the five-slot tables below. Any other value
// counts as unknown.
bool KnownKind(int kind)
{
    return kind >= Belt && kind <= Roof;
}

// The value of a slot per kind (-1: the kind has no such value).
double ValueByKind(const CResultRecord* c, std::array<int, 5> slots)
{
    // A null candidate or an unknown kind gives 0 instead of reading past the five-entry slot
    // table.
    if (!c || !KnownKind(c->kind))
        return 0;
    // The candidate's kind picks its slot. For example, a Direct (1) candidate with slots {47, 6,
    // 63, 6, 11} reads values[6].
    const int slot = slots[static_cast<std::size_t>(c->kind)];
    // A slot of -1 marks a kind that has no such value and gives 0, so callers can't tell an
    // absent value from a real zero.
    return slot < 0 ? 0 : c->values[slot];
}

} // namespace

// Null when no candidate is chosen, including when selectedIndex lies past a list that has since
// shrunk.
CResultRecord* FanSelItem::GetSelectedResult()
{
    return HasSelectedResult() ? results.GetItem(selectedIndex) : nullptr;
}

const CResultRecord* FanSelItem::GetSelectedResult() const
{
    return HasSelectedResult() ? results.GetItem(selectedIndex) : nullptr;
}

// An index counts as chosen only while it lies in 0..count-1. The value -1, set by ClearResults,
// means none.
bool FanSelItem::HasSelectedResult() const
{
    return selectedIndex >= 0 && selectedIndex < results.GetCount();
}

// Gives -1 when nothing is chosen, the same as no kind.
int FanSelItem::GetKind() const
{
    const CResultRecord* c = GetSelectedResult();
    return c ? c->kind : -1;
}

// A passed candidate is used as given, but only while some candidate is chosen. With none chosen,
// even an explicit candidate gives null.
const CResultRecord* FanSelItem::CandidateOrChosen(const CResultRecord* candidate) const
{
    if (!HasSelectedResult())
        return nullptr;
    return candidate ? candidate : GetSelectedResult();
}

void FanSelItem::ClearResults()
{
    results.Clear();
    // Going through SetMotorSpecs also drops a belt-drive state of 1 to 0 and clears
    // beltDriveSaved. The index and the state are then set to -1 anyway.
    SetMotorSpecs({});
    selectedIndex = -1;
    beltDriveState = -1;
}

double FanSelItem::GetDefaultMotorDistance() const
{
    const CResultRecord* c = GetSelectedResult();
    if (!c)
        return 0;
    // Belt and Roof read a stored slot. Axial parses the candidate's second text, and a text that
    // isn't a number gives 0. Direct and Pipe have no motor distance.
    switch (c->kind) {
    case Belt: return c->values[53];
    case Axial: {
        double distance;
        return platform::TryParseDouble(c->Text(1), distance) ? distance : 0;
    }
    case Roof: return c->values[44];
    default: return 0;
    }
}

double FanSelItem::GetTotalWeight(const CResultRecord* candidate) const
{
    const CResultRecord* c = CandidateOrChosen(candidate);
    if (!c)
        return 0;
    const double fan = GetFanWeight(c);
    // Only belt candidates carry a base weight, in values[54].
    const double base = c->kind == Belt ? c->values[54] : 0;
    double motor = 0, parts = 0;
    const project::ProjectSettings& run = project::CurrentProjectSettings();
    if (run.InnerMode() || run.ProductLine() == 1) {
        // With a fixed motor, the row is found by the candidate's first text and motorName.
        // Otherwise it is found by type, brand and specs. A missing row leaves the motor weight at
        // 0.
        const CMyRecord* motorRow =
            fixedMotor ? FirstRecord(catalogue::SlotSeriesMotors, {}, {c->Text(0), motorName})
                       : FirstRecord(catalogue::SlotMotors, "Specs2", {motorType, motorBrand, motorSpecs});
        if (motorRow)
            motor = motorRow->GetFloat("Weight");
        // Each accessory kind adds the weight of its first matching spec row. A kind with no row
        // adds nothing.
        for (const auto& [kind, specs] : accessories.Items())
            if (const CMyRecord* part = FirstRecord(catalogue::SlotAccessorySpecs, "specs", {fanTypeCode, kind, specs}))
                parts += part->GetFloat("weight");
    }
    // The II1, II2 and II3 arrangements count the base and leave out accessories; every other
    // arrangement does the reverse.
    const bool standing = arrangement == "II1" || arrangement == "II2" || arrangement == "II3";
    // II1 with size type "A" gives the fan weight alone. For example, fan 120, base 30 and motor
    // 45 give 195 under II2, but only 120 under II1 with size type A.
    if (arrangement == "II1" && GetSizeTypeName() == "A")
        return fan;
    return standing ? fan + base + motor : fan + parts + motor;
}

std::string FanSelItem::GetSizeTypeName() const
{
    const CResultRecord* c = GetSelectedResult();
    if (!c)
        return {};
    // The size type comes from the series entry whose base equals the candidate's Text(8). It is
    // empty when nothing is chosen or no entry exists.
    const CMyRecord* row = FirstRecord(catalogue::SlotSeriesEntries, "base", {c->Text(8)});
    return row ? row->GetText("sizetypename") : std::string();
}

void FanSelItem::AddRequiredAccessories()
{
    const CResultRecord* c = GetSelectedResult();
    if (!c)
        return;
    CMyList<CMyRecord> kinds(false), specs(false);
    SelectRecords(kinds, catalogue::SlotAccessoryKinds, {});
    for (int k = 0; k < kinds.Count(); ++k) {
        const CMyRecord* kind = kinds.Get(k);
        // Kinds whose musthave is 0 are optional and skipped.
        if (kind->GetInt("musthave") == 0)
            continue;
        SelectRecords(specs, catalogue::SlotAccessorySpecs, {}, {fanTypeCode, kind->GetText("code")});
        for (int s = 0; s < specs.Count(); ++s) {
            const CMyRecord* spec = specs.Get(s);
            const std::string typeCode = spec->GetText("typecode");
            // Only specs whose fan-model field fits the chosen candidate are added. An existing
            // entry for the type code is kept, so the first fitting spec wins over later ones.
            if (project::FanModelFits(spec->GetText("fanmodel"), *c) && !accessories.Exists(typeCode))
                accessories.Add(typeCode, spec->GetText("specs"));
        }
    }
}

namespace {

// Compares the text with each use category's cn_name, en_name and code, and returns the first row
// that matches any of the three.
const CMyRecord* FindUseRecord(std::string_view text)
{
    CMyList<CMyRecord> uses(false);
    SelectRecords(uses, catalogue::SlotUseCategories, {});
    for (int i = 0; i < uses.Count(); ++i) {
        const CMyRecord* use = uses.Get(i);
        if (use->GetText("cn_name") == text || use->GetText("en_name") == text || use->GetText("code") == text)
            return use;
    }
    return nullptr;
}

} // namespace

// Any of the three forms gives back the code. The result is empty when no category matches.
std::string FanSelItem::FindUseCode(std::string_view text)
{
    const CMyRecord* use = FindUseRecord(text);
    return use ? use->GetText("code") : std::string();
}

std::string FanSelItem::FindUseName(std::string_view text)
{
    const CMyRecord* use = FindUseRecord(text);
    if (!use)
        return {};
    // The name follows the current language: cn_name when the language code is "cn", otherwise
    // en_name.
    return use->GetText(project::CurrentProjectSettings().LanguageCode() == "cn" ? "cn_name" : "en_name");
}

// ---- Candidate values by kind ------------------------------------------------------------------

double FanSelItem::GetPower(const CResultRecord* candidate) const
{
    // With nothing chosen, the power is 0 even for an explicit candidate.
    if (!HasSelectedResult())
        return 0;
    return ValueByKind(candidate ? candidate : GetSelectedResult(), {47, 6, 63, 6, 11});
}

int FanSelItem::GetPoles(const CResultRecord* candidate) const
{
    if (!HasSelectedResult())
        return 0;
    return CandidatePoles(candidate ? *candidate : *GetSelectedResult());
}

int FanSelItem::CandidatePoles(const CResultRecord& candidate)
{
    const CResultRecord* c = &candidate;
    // Roof candidates hold their pole count as text in Text(2); the other kinds hold it as a
    // number.
    if (c->kind == Roof) {
        // A pole text that is not a whole number counts as no poles rather than failing the caller.
        long long poles;
        // The range check keeps the narrowing to int defined.
        return platform::TryParseInt(c->Text(2), poles) && poles >= INT32_MIN && poles <= INT32_MAX
                   ? static_cast<int>(poles)
                   : 0;
    }
    const double poles = ValueByKind(c, {38, 20, 14, 20, -1});
    // NaN, infinity and magnitudes of 2e9 or more give 0, so the cast stays defined. A stored 4.0
    // gives 4.
    return std::isfinite(poles) && std::fabs(poles) < 2e9 ? static_cast<int>(poles) : 0;
}

double FanSelItem::GetFanWeight(const CResultRecord* c)
{
    // Only Belt reads slot 42. Every other kind reads values[0].
    return ValueByKind(c, {42, 0, 0, 0, 0});
}

double FanSelItem::GetMotorVoltage(const CResultRecord* c)
{
    return ValueByKind(c, {52, 8, 8, 8, 5});
}

double FanSelItem::GetOutletVelocity(const CResultRecord* c)
{
    return ValueByKind(c, {6, 19, 60, 15, 41});
}

double FanSelItem::GetEfficiency(const CResultRecord* c)
{
    // Direct and Pipe have no efficiency slot and give 0, which Score passes over without
    // rejecting or scoring.
    return ValueByKind(c, {1, -1, 23, -1, 8});
}

double FanSelItem::GetNoise(const CResultRecord* c)
{
    return ValueByKind(c, {4, 5, 5, 5, 40});
}

std::string FanSelItem::GetListedSeries(const CResultRecord* c)
{
    if (!c)
        return {};
    // A known kind gives Text(8), an unknown kind gives "0", and null gives an empty text.
    return KnownKind(c->kind) ? c->Text(8) : std::string("0");
}

// ---- Motor and two-speed choice ----------------------------------------------------------------

void FanSelItem::SetMotorSpecs(const std::string& specs)
{
    // Changing a non-empty spec while the belt-drive state is 1 drops the state to 0 and marks the
    // belt drive unsaved. Setting a first spec, or the same spec again, leaves both as they are.
    if (!motorSpecs.empty() && motorSpecs != specs && beltDriveState == 1) {
        beltDriveState = 0;
        beltDriveSaved = false;
    }
    motorSpecs = specs;
}

namespace {

// The speed ratio and low-speed pole count of a two-speed motor; 0 poles: no low speed.
struct TwoSpeed {
    double ratio;
    int lowPoles;
};

// A two-pole high speed pairs with four low poles at ratio 2, and six poles pair with eight at
// 1.33. Four poles pair with eight at ratio 2 when flow is at least 1.8 times flow2, otherwise
// with six at 1.5. Any other pole count has no low speed.
TwoSpeed TwoSpeedFor(int highPoles, double flow, double flow2)
{
    switch (highPoles) {
    case 2: return {2.0, 4};
    // For example, flow 9000 with flow2 5000 gives 1.8, so {2.0, 8}. A flow2 of 0 skips the
    // division and gives {1.5, 6}.
    case 4: return flow2 != 0 && flow / flow2 >= 1.8 ? TwoSpeed{2.0, 8} : TwoSpeed{1.5, 6};
    case 6: return {1.33, 8};
    default: return {0, 0};
    }
}

} // namespace

int FanSelItem::SetTwoSpeedRatio(int highPoles)
{
    const TwoSpeed two = TwoSpeedFor(highPoles, flow, flow2);
    // Without a low speed, speedRatio keeps its earlier value, and the returned 0 tells the
    // caller.
    if (two.lowPoles != 0)
        speedRatio = two.ratio;
    return two.lowPoles;
}

double FanSelItem::GetTwoSpeedRatio(const CResultRecord* candidate) const
{
    // Doesn't store the ratio. With nothing chosen the poles are 0, which gives ratio 0.
    return TwoSpeedFor(GetPoles(candidate), flow, flow2).ratio;
}
