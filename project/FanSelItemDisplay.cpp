// The item's duty in calculation and display units, the texts lists and sheets show for it, the
// catalogue names of its fan type and motor, and its display map.
#include "project/FanSelItem.h"

#include "platform/base/Numbers.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "selection/Cal_kernel.h"

#include <cmath>

using project::FirstRecord;
using project::LanguageField;

namespace {

// Every display unit used in this file comes from the one global project returned here.
const CBaseInfo& Header()
{
    return TheFanSelProject();
}

// A value of the item's own unit in the project's display unit: unchanged when the units agree.
double FlowShown(double value, int itemUnit)
{
    // When the units differ, the value is converted to m3/h and then into the shown unit, so any
    // pair of units needs only the two conversions.
    const int shown = Header().flowUnit;
    return itemUnit == shown ? value : FlowFromM3h(shown, FlowToM3h(itemUnit, value));
}

double PressureShown(double value, int itemUnit)
{
    const int shown = Header().pressureUnit;
    return itemUnit == shown ? value : PressureFromPa(shown, PressureToPa(itemUnit, value));
}

// The candidate's kind (0 to 4) picks the text slot. For example, kind 2 with {3, 3, 6, 4, 3}
// reads Text(6). A null candidate or any other kind gives "".
std::string SlotText(const CResultRecord* c, std::array<int, 5> slots)
{
    if (!c || c->kind < 0 || c->kind > 4)
        return {};
    return c->Text(slots[static_cast<std::size_t>(c->kind)]);
}

} // namespace

// The M3h and Pa getters turn the item's own unit into the calculation unit; the InUnit getters
// turn it into the project's display unit.
double FanSelItem::GetFlowM3h() const { return FlowToM3h(flowUnit, flow); }
double FanSelItem::GetFlow2M3h() const { return FlowToM3h(flowUnit, flow2); }
double FanSelItem::GetPressurePa() const { return PressureToPa(pressureUnit, pressure); }
double FanSelItem::GetPressure2Pa() const { return PressureToPa(pressureUnit, pressure2); }
double FanSelItem::GetFlowInUnit() const { return FlowShown(flow, flowUnit); }
double FanSelItem::GetFlow2InUnit() const { return FlowShown(flow2, flowUnit); }
double FanSelItem::GetPressureInUnit() const { return PressureShown(pressure, pressureUnit); }
double FanSelItem::GetPressure2InUnit() const { return PressureShown(pressure2, pressureUnit); }

// Both second values must be non-zero. The flow and pressure texts each add a second value when
// only their own one is non-zero, so they can show two values while this returns false.
bool FanSelItem::HasSecondDuty() const
{
    return flow2 != 0 && pressure2 != 0;
}

void FanSelItem::SetFlow(double first, double second)
{
    flow = first;
    flow2 = second;
}

void FanSelItem::SetPressure(double first, double second)
{
    pressure = first;
    pressure2 = second;
}

void FanSelItem::SetFlowUnit(int index) { flowUnit = index; }
void FanSelItem::SetPressureUnit(int index) { pressureUnit = index; }

// The second flow follows a "/" only when flow2 is non-zero, and both parts are formatted in the
// display unit.
std::string FanSelItem::GetFlowText() const
{
    const int unit = Header().flowUnit;
    std::string text = FormatFlowValue(unit, GetFlowInUnit());
    if (flow2 != 0)
        text += "/" + FormatFlowValue(unit, GetFlow2InUnit());
    return text;
}

std::string FanSelItem::GetPressureText() const
{
    const int unit = Header().pressureUnit;
    std::string text = FormatPressureValue(unit, GetPressureInUnit());
    if (pressure2 != 0)
        text += "/" + FormatPressureValue(unit, GetPressure2InUnit());
    return text;
}

// Slot 9 is read for every kind, and a missing chosen candidate gives "".
std::string FanSelItem::GetModelName() const
{
    const CResultRecord* c = GetSelectedResult();
    return c ? c->Text(9) : std::string();
}

std::string FanSelItem::GetSelectionCode(const CResultRecord* candidate) const
{
    return SlotText(CandidateOrChosen(candidate), {3, 3, 6, 4, 3});
}

std::string FanSelItem::GetSeries(const CResultRecord* candidate) const
{
    return SlotText(CandidateOrChosen(candidate), {0, 0, 0, 0, 0});
}

// This method is not const because SetTwoSpeedRatio stores the item's speed ratio as a side
// effect.
std::string FanSelItem::GetPowerPoleText(const CResultRecord* candidate, bool withUnit)
{
    const CResultRecord* c = CandidateOrChosen(candidate);
    if (!c)
        return {};
    // For kinds 1 and 3, a non-empty text in slot 2 is returned as it is, and power and poles are
    // not looked at.
    if ((c->kind == 1 || c->kind == 3) && c->texts[2][0] != 0)
        return c->Text(2);
    const std::string unit = withUnit ? "kw" : "";
    const double power = GetPower(c);
    const int poles = GetPoles(c);
    if (HasSecondDuty()) {
        // A pole count without a low speed (8 poles and others) keeps the single-speed text.
        if (const int low = SetTwoSpeedRatio(poles); low != 0) {
            // Power falls with the cube of the speed. For example, with 4 kW, 4 poles and a low
            // pole count of 8, the ratio is 0.5, so the low power is 0.125 × 4 = 0.5 kW, and the
            // two are joined by "/".
            const double ratio = static_cast<double>(poles) / low;
            const double lowPower = ratio * ratio * ratio * power;
            return FormatValueTemplate(power, unit, 2) + "/" + FormatValueTemplate(lowPower, unit, 2);
        }
    }
    // A single-speed text is the power followed by "/" and the pole count.
    return FormatValueTemplate(power, unit, -1) + "/" + platform::IntToStr(poles);
}

std::string FanSelItem::GetFanTypeName() const
{
    // The row is matched on "code" against fanTypeCode, and LanguageField picks the name column of
    // the run's language.
    const CMyRecord* row = FirstRecord(catalogue::SlotSelectionEntries, "code", {fanTypeCode});
    return row ? row->GetText(LanguageField("name")) : std::string();
}

std::string FanSelItem::GetHandbookName() const
{
    const CMyRecord* row = FirstRecord(catalogue::SlotSelectionEntries, "code", {fanTypeCode});
    return row ? row->GetText(LanguageField("handbook")) : std::string();
}

// Only the outlet forms of the item's size type are searched, and the match is on "itemindex". The
// name returned comes from the fixed "cnname" column, not from a language field, and "" is
// returned when nothing matches.
std::string FanSelItem::GetOutletFormName() const
{
    const std::string sizeType = GetSizeTypeName();
    CMyList<CMyRecord> forms(false);
    project::SelectRecords(forms, catalogue::SlotOutletForms, {}, {sizeType});
    for (int i = 0; i < forms.Count(); ++i)
        if (forms.Get(i)->GetText("itemindex") == outletForm)
            return forms.Get(i)->GetText("cnname");
    return {};
}

// ---- Motor look-ups ----------------------------------------------------------------------------

std::string FanSelItem::GetMotorTag() const
{
    // A fixed motor is looked up in the series motor table by variant alone; any other motor is
    // looked up by type, brand and variant together.
    const CMyRecord* row = fixedMotor
                               ? FirstRecord(catalogue::SlotSeriesMotors, "specs", {motorSpecs})
                               : FirstRecord(catalogue::SlotMotors, "Specs2", {motorType, motorBrand, motorSpecs});
    return row ? row->GetText("tag") : std::string();
}

// Unlike GetMotorTag, the lookup for a non-fixed motor uses the variant alone. An empty variant
// gives an empty tag, which is stored under Pow_Pole in the map.
std::string FanSelItem::UpdateMotorTag()
{
    std::string tag;
    if (!motorSpecs.empty()) {
        const CMyRecord* row = fixedMotor ? FirstRecord(catalogue::SlotSeriesMotors, "specs", {motorSpecs})
                                          : FirstRecord(catalogue::SlotMotors, "Specs", {motorSpecs});
        if (row)
            tag = row->GetText("tag");
    }
    displayMap.Add("Pow_Pole", tag);
    return tag;
}

std::string FanSelItem::UpdateMotorTypeName()
{
    // When no row matches, the name falls back to the raw motorType.
    const CMyRecord* row = fixedMotor ? FirstRecord(catalogue::SlotSeriesMotors, "type", {motorType})
                                      : FirstRecord(catalogue::SlotAccessoryParts, {}, {motorType});
    std::string name = row ? row->GetText(LanguageField("name")) : motorType;
    displayMap.Add("MotorType", name);
    return name;
}

double FanSelItem::GetMotorPower() const
{
    const CMyRecord* row = FirstRecord(catalogue::SlotMotors, "Specs2", {motorType, motorBrand, motorSpecs});
    // Gives -1 when no motor row matches.
    return row ? row->GetDouble("Power") : -1;
}

int FanSelItem::GetMotorPoles() const
{
    const CMyRecord* row = FirstRecord(catalogue::SlotMotors, "Specs2", {motorType, motorBrand, motorSpecs});
    // Gives 2 poles when no motor row matches.
    return row ? row->GetInt("Pole") : 2;
}

// ---- Display map -------------------------------------------------------------------------------

void FanSelItem::RefreshDisplayMap()
{
    // The map is cleared and filled again from the item's fields and the project's display units.
    displayMap.Clear();
    auto set = [&](const char* key, std::string value) { displayMap.Add(key, std::move(value)); };
    set("Index", platform::IntToStr(number));
    set("No", tagNo);
    set("Design_FanType", designFanType);
    set("Design_Series", designSeries);
    set("Design_DoubleFan", designDoubleFan);
    const CMyRecord* type =
        fanTypeCode.empty() ? nullptr : FirstRecord(catalogue::SlotSelectionEntries, "code", {fanTypeCode});
    set("FanType", type ? type->GetText(LanguageField("name")) : fanTypeCode);
    set("Flow", GetFlowText());
    set("TPres", pressureType == 0 ? GetPressureText() : std::string());
    set("SPres", pressureType != 0 ? GetPressureText() : std::string());
    const CResultRecord* c = GetSelectedResult();
    const bool known = c && c->kind >= 0 && c->kind <= 4;
    set("Model", c ? c->Text(9) : std::string());
    // Speed and noise slots are chosen per kind; for example, kind 4 reads speed from slot 4 and
    // noise from slot 40. Without a known candidate, speed shows 0 and noise is left empty.
    const std::array<int, 5> speedSlot{0, 7, 7, 7, 4}, noiseSlot{4, 5, 5, 5, 40};
    set("Speed", FormatValueUnit("0", known ? c->values[speedSlot[c->kind]] : 0, ""));
    set("Noise", known ? FormatValueUnit("0", c->values[noiseSlot[c->kind]], "") : std::string());
    set("Power", GetPowerPoleText(nullptr, false));
    set("Pow_Pole", {});
    // Pow_Pole was entered empty just above, and UpdateMotorTag now adds the tag under the same
    // key.
    UpdateMotorTag();
    set("Design_Power", designPower);
    set("Design_Noise", designNoise);
    set("Use_Type", useCode);
    set("Design_FanUse", useName);
    UpdateMotorTypeName();
    set("Motor_Brand", motorBrand);
    set("Count", platform::IntToStr(count));
    set("Remark", remark);
}

// An item with a chosen candidate is built at once, since building its power text sets speedRatio.
// Any other item is only cleared, and its build waits until the map is first read.
void FanSelItem::RefreshDisplayMapWhenRead()
{
    if (HasSelectedResult()) {
        RefreshDisplayMap();
        return;
    }
    displayMap.Clear();
    displayMap.PutOffBuild();
}

void FanSelItem::SetDisplayValue(const std::string& key, const std::string& value)
{
    displayMap.Add(key, value);
}
