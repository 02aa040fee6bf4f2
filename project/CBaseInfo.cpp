/*
 * Keeps a project's header fields: reset to defaults, written field by field to a record writer,
 * and read back in the same order from a byte reader. The smart-selection limits are stored as the
 * text the user typed. Typed accessors parse that text and fall back to a built-in number, and
 * InvalidLimitCaptions names each limit whose text does not parse. Read has to follow Write's
 * order exactly, so a field added to one must be added to the other at the same place.
 */
#include "project/CBaseInfo.h"

#include "common/catalogue/DataMgr.h"
#include "platform/base/DateTime.h"
#include "platform/base/Numbers.h"
#include "project/RecordText.h"

namespace {

// One limit's default: the text Reset stores, the number used when the stored text does not parse,
// and the caption used to report it.
struct LimitDefault {
    const char* text;
    double value;
    const char* caption;
};

constexpr LimitDefault SpeedLimitDefault{"85", 85, "风机转速限制(极限转速)(%)"};
constexpr LimitDefault VelocityNormalDefault{"14", 14, "风机风速(普通)(m/s)"};
constexpr LimitDefault VelocityFireDefault{"16", 16, "风机风速(消防)(m/s)"};
constexpr LimitDefault MotorSpeedMinDefault{"85", 85, "风机转速限制在电机转速(%)"};
constexpr LimitDefault MotorSpeedMaxDefault{"110", 110, "风机转速限制在电机转速(%)"};

// Parses the limit's text, and if that fails returns the default number; for example, "abc" for
// the speed limit gives 85.
double LimitValue(const std::string& text, const LimitDefault& def)
{
    double value;
    return platform::TryParseDouble(text, value) ? value : def.value;
}

// Stops at the first text that fails to read; texts read before it keep their new values.
bool ReadTexts(platform::ByteReader& in, std::initializer_list<std::string*> texts)
{
    for (std::string* text : texts)
        if (!project::ReadText(in, *text))
            return false;
    return true;
}

bool ReadDoubles(platform::ByteReader& in, std::initializer_list<double*> values)
{
    for (double* value : values)
        if (!in.ReadDouble(*value))
            return false;
    return true;
}

// Each index is read, then passed through project::IndexInRange with its limit, so Read stores
// what that call returns rather than the raw value.
bool ReadIndexes(platform::ByteReader& in, std::initializer_list<std::pair<std::int32_t*, std::int32_t>> indexes)
{
    for (auto [value, limit] : indexes) {
        if (!in.ReadInt32(*value))
            return false;
        *value = project::IndexInRange(*value, limit);
    }
    return true;
}

} // namespace

// The contact texts are emptied, but the project name is set to "Untitled" and the create time to
// now. The brand map is rebuilt from the catalogue, and the smart settings are reset last.
void CBaseInfo::Reset()
{
    projectName = "Untitled";
    createTime = platform::DateTimeNow();
    creator.clear();
    customerName.clear();
    contact.clear();
    telephone.clear();
    fax.clear();
    mobile.clear();
    remark.clear();
    altitude = 0;
    temperature = 20;
    airDensity = 1.2;
    singlePhaseVoltageIndex = 0;
    singlePhaseFrequencyIndex = 0;
    threePhaseVoltageIndex = 1;
    threePhaseFrequencyIndex = 0;
    useMotorSafetyFactor = false;
    motorSafetyFactor = 0;
    flowUnit = 0;
    pressureUnit = 0;
    axialVelocityNormal = 12;
    axialVelocityFire = 12;
    centrifugalVelocityNormal = 12;
    centrifugalVelocityFire = 12;
    RebuildBrandByPart();
    ResetSmartSettings();
}

// Also used by Read when an older header ends before these settings.
void CBaseInfo::ResetSmartSettings()
{
    velocityPriority = 5;
    noisePriority = 5;
    efficiencyPriority = 5;
    speedLimitPercent = SpeedLimitDefault.text;
    velocityLimitNormal = VelocityNormalDefault.text;
    velocityLimitFire = VelocityFireDefault.text;
    motorSpeedMinPercent = MotorSpeedMinDefault.text;
    motorSpeedMaxPercent = MotorSpeedMaxDefault.text;
}

// Maps each accessory part's "code" to its "brandfirst" text, taken from the catalogue's
// accessory-parts table at the time of the call.
void CBaseInfo::RebuildBrandByPart()
{
    brandByPart.Clear();
    CMyList<CMyRecord> parts(false);
    TheDataMgr().Table(catalogue::SlotAccessoryParts).Select(&parts);
    for (int i = 0; i < parts.Count(); ++i) {
        const CMyRecord* part = parts.Get(i);
        brandByPart.Add(part->GetText("code"), part->GetText("brandfirst"));
    }
}

// Writes each field in the order Read expects. It always returns true.
bool CBaseInfo::Write(project::RecordWriter& out) const
{
    using project::WriteText;
    WriteText(out, "工程名称", projectName);
    out.WriteDouble(createTime);
    const std::pair<const char*, const std::string*> contacts[] = {
        {"创建者", &creator}, {"客户名称", &customerName}, {"联系人", &contact}, {"电话", &telephone},
        {"传真", &fax},       {"手机", &mobile},           {"备注", &remark}};
    for (const auto& [field, text] : contacts)
        WriteText(out, field, *text);
    out.WriteDouble(altitude);
    out.WriteDouble(temperature);
    out.WriteDouble(airDensity);
    out.WriteInt32(singlePhaseVoltageIndex);
    out.WriteInt32(singlePhaseFrequencyIndex);
    out.WriteInt32(threePhaseVoltageIndex);
    out.WriteInt32(threePhaseFrequencyIndex);
    out.WriteBool(useMotorSafetyFactor);
    out.WriteDouble(motorSafetyFactor);
    out.WriteInt32(flowUnit);
    out.WriteInt32(pressureUnit);
    out.WriteDouble(axialVelocityNormal);
    out.WriteDouble(axialVelocityFire);
    out.WriteDouble(centrifugalVelocityNormal);
    out.WriteDouble(centrifugalVelocityFire);
    project::WriteTextMap(out, "部件品牌", brandByPart);
    out.WriteInt32(velocityPriority);
    out.WriteInt32(noisePriority);
    out.WriteInt32(efficiencyPriority);
    // These field names are written with the texts; the captions in LimitDefault are used only for
    // reporting.
    const std::pair<const char*, const std::string*> limits[] = {
        {"风机转速限制(极限转速)(%)", &speedLimitPercent},   {"风机风速(普通)(m/s)", &velocityLimitNormal},
        {"风机风速(消防)(m/s)", &velocityLimitFire},         {"风机转速最小值(电机转速)(%)", &motorSpeedMinPercent},
        {"风机转速最大值(电机转速)(%)", &motorSpeedMaxPercent}};
    for (const auto& [field, text] : limits)
        WriteText(out, field, *text);
    return true;
}

// Returns false when any field fails to read, leaving the fields read before it changed.
// endedEarly may be null.
bool CBaseInfo::Read(platform::ByteReader& in, int version, bool* endedEarly)
{
    if (endedEarly)
        *endedEarly = false;
    // Every field up to the brand map is required in all versions.
    if (!ReadTexts(in, {&projectName}) || !in.ReadDouble(createTime) ||
        !ReadTexts(in, {&creator, &customerName, &contact, &telephone, &fax, &mobile, &remark}) ||
        !ReadDoubles(in, {&altitude, &temperature, &airDensity}) ||
        !ReadIndexes(in, {{&singlePhaseVoltageIndex, 2}, {&singlePhaseFrequencyIndex, 2},
                          {&threePhaseVoltageIndex, 2}, {&threePhaseFrequencyIndex, 2}}) ||
        !in.ReadBool(useMotorSafetyFactor) || !in.ReadDouble(motorSafetyFactor) ||
        !ReadIndexes(in, {{&flowUnit, 4}, {&pressureUnit, 4}}) ||
        !ReadDoubles(in, {&axialVelocityNormal, &axialVelocityFire, &centrifugalVelocityNormal,
                          &centrifugalVelocityFire}) ||
        !project::ReadTextMapInto(in, brandByPart))
        return false;
    // Headers of older files that end here carry no smart-selection settings.
    if (in.AtEnd() && version < FirstVersionWithSmartSettings) {
        // A header older than FirstVersionWithSmartSettings that ends here is complete. A newer
        // header that ends here fails on the first ReadInt32 below, and an older one that does not
        // end here reads the settings anyway.
        if (endedEarly)
            *endedEarly = true;
        ResetSmartSettings();
        return true;
    }
    return in.ReadInt32(velocityPriority) && in.ReadInt32(noisePriority) && in.ReadInt32(efficiencyPriority) &&
           ReadTexts(in, {&speedLimitPercent, &velocityLimitNormal, &velocityLimitFire, &motorSpeedMinPercent,
                          &motorSpeedMaxPercent});
}

// Each value accessor uses its limit's own default; for example, an unparsable fire velocity gives
// 16.
double CBaseInfo::SpeedLimitPercentValue() const { return LimitValue(speedLimitPercent, SpeedLimitDefault); }
double CBaseInfo::VelocityLimitNormalValue() const { return LimitValue(velocityLimitNormal, VelocityNormalDefault); }
double CBaseInfo::VelocityLimitFireValue() const { return LimitValue(velocityLimitFire, VelocityFireDefault); }
double CBaseInfo::MotorSpeedMinPercentValue() const { return LimitValue(motorSpeedMinPercent, MotorSpeedMinDefault); }
double CBaseInfo::MotorSpeedMaxPercentValue() const { return LimitValue(motorSpeedMaxPercent, MotorSpeedMaxDefault); }

// Accepts any text that platform::TryParseDouble reads as a number; no range is checked.
bool CBaseInfo::IsValidLimitText(std::string_view text)
{
    double value;
    return platform::TryParseDouble(text, value);
}

// Lists captions in the order of the limits array, one for each limit whose text fails
// IsValidLimitText.
std::vector<std::string> CBaseInfo::InvalidLimitCaptions() const
{
    std::vector<std::string> out;
    const std::pair<const std::string*, const LimitDefault*> limits[] = {
        {&speedLimitPercent, &SpeedLimitDefault},     {&velocityLimitNormal, &VelocityNormalDefault},
        {&velocityLimitFire, &VelocityFireDefault},   {&motorSpeedMinPercent, &MotorSpeedMinDefault},
        {&motorSpeedMaxPercent, &MotorSpeedMaxDefault}};
    for (const auto& [text, def] : limits)
        if (!IsValidLimitText(*text))
            out.push_back(def->caption);
    return out;
}
