/*
 * Stores and restores a fan selection item as a flat record, and copies one item into another.
 * Write emits the fields in a fixed order and ReadStored takes them back in that same order, so a
 * field added to one must be added to the other at the same place. Read runs ReadStored and then
 * rebuilds the display map from the fields it read. The helpers in the anonymous namespace give
 * the four-flag arrays and runs of texts a single point of failure. Assign copies the stored
 * fields, keeps number and tag on request, rebuilds the series list and ends by rebuilding the
 * display map.
 */
#include "project/FanSelItem.h"

#include "project/RecordText.h"

using project::ReadText;
using project::WriteText;

namespace {

// Each flag becomes one bool, in array order, which is the order ReadFlags expects.
void WriteFlags(project::RecordWriter& out, const std::array<bool, 4>& flags)
{
    for (bool flag : flags)
        out.WriteBool(flag);
}

// Stops at the first flag that cannot be read: the flags before it hold their new values and the
// rest keep their old ones.
bool ReadFlags(platform::ByteReader& in, std::array<bool, 4>& flags)
{
    for (bool& flag : flags)
        if (!in.ReadBool(flag))
            return false;
    return true;
}

// Reads into the pointed strings in list order; the first failure returns false and leaves the
// later strings untouched.
bool ReadTexts(platform::ByteReader& in, std::initializer_list<std::string*> texts)
{
    for (std::string* text : texts)
        if (!ReadText(in, *text))
            return false;
    return true;
}

} // namespace

FanSelItem::FanSelItem() = default;

// Only the duty and identity come from the arguments; the rest keep their in-class defaults,
// except beltDriveState, which becomes -1 where the default constructor leaves 0.
FanSelItem::FanSelItem(int number_, int count_, double flow_, int flowUnit_, int pressureType_, double pressure_,
                       int pressureUnit_)
    : number(number_), count(count_), flow(flow_), pressure(pressure_), flowUnit(flowUnit_),
      pressureUnit(pressureUnit_), pressureType(pressureType_), beltDriveState(-1)
{
}

// Write reports no failure of its own and returns true unconditionally.
bool FanSelItem::Write(project::RecordWriter& out) const
{
    out.WriteInt32(number);
    WriteText(out, "设备编号", tagNo);
    WriteText(out, "备注", remark);
    WriteText(out, "风机类型代码", fanTypeCode);
    // ReadStored passes over this text with SkipText and does not keep it.
    out.WritePrefixedRaw({}); // a text kept empty in every record
    out.WriteInt32(count);
    // The count comes before the entries so the reader can check it with CountFits before it
    // creates any entry.
    out.WriteInt32(series.Count());
    series.ForEach([&](const SerieName* s) { s->Write(out); });
    out.WriteDouble(flow);
    out.WriteDouble(pressure);
    out.WriteInt32(flowUnit);
    out.WriteInt32(pressureUnit);
    out.WriteInt32(pressureType);
    out.WriteDouble(flow2);
    out.WriteDouble(pressure2);
    out.WriteDouble(speedRatio);
    // The captions are the duty list's column names, where these texts usually come from.
    WriteText(out, "电机功率", designPower);
    WriteText(out, "噪声", designNoise);
    WriteText(out, "风机类型", designFanType);
    WriteText(out, "系列", designSeries);
    WriteText(out, "双风机", designDoubleFan);
    WriteText(out, "用途", useCode);
    WriteText(out, "用途名称", useName);
    out.WriteInt32(beltDriveState);
    WriteFlags(out, beltPoles);
    WriteFlags(out, beltSections);
    out.WriteBool(useSpeedDifference);
    out.WriteDouble(speedDifference);
    out.WriteBool(useMaxBeltSpeed);
    out.WriteDouble(maxBeltSpeed);
    out.WriteInt32(beltReserved);
    out.WriteDouble(motorDistance);
    out.WriteDouble(bearingLifeL10);
    // The drawing name is stored again further on, and read from there.
    WriteText(out, "外形图", drawingName, project::TextRole::CopyOfFields);
    project::WriteTextMap(out, "显示文字", displayMap, project::TextRole::CopyOfFields);
    // The candidate count comes first, and the reader checks it against ResultRecordStoredSize per
    // candidate.
    out.WriteInt32(results.GetCount());
    for (int i = 0; i < results.GetCount(); ++i)
        results.GetItem(i)->Write(out);
    out.WriteInt32(selectedIndex);
    out.WriteBool(beltDriveSaved);
    // The drive record is written even when beltDriveSaved is false, which is why
    // MinimumStoredBytes includes one ResultRecordStoredSize.
    beltDrive.Get().Write(out);
    WriteText(out, "电机类型", motorType);
    WriteText(out, "电机品牌", motorBrand);
    WriteText(out, "电机名称", motorName);
    WriteText(out, "电机规格", motorSpecs);
    project::WriteTextMap(out, "附件", accessories);
    WriteText(out, "出风口形式", outletForm);
    WriteText(out, "传动方式", arrangement);
    // This second copy is the one that ends up in drawingName, because ReadStored reads it last.
    WriteText(out, "外形图", drawingName);
    WriteText(out, "外形尺寸", outlineSize);
    out.WriteBool(fixedMotor);
    return true;
}

bool FanSelItem::Read(platform::ByteReader& in, int version)
{
    // On failure the display map is not rebuilt; the caller drops the partly filled item.
    if (!ReadStored(in, version))
        return false;
    RefreshDisplayMap();
    return true;
}

bool FanSelItem::ReadStored(platform::ByteReader& in, int /*version*/)
{
    std::int32_t seriesCount = 0, resultCount = 0;
    // CountFits is given 8 bytes per series entry, so an impossible count is refused before the
    // loop creates entries.
    if (!in.ReadInt32(number) || !ReadTexts(in, {&tagNo, &remark, &fanTypeCode}) || !project::SkipText(in) ||
        !in.ReadInt32(count) || !in.ReadInt32(seriesCount) || !project::CountFits(in, seriesCount, 8))
        return false;
    for (std::int32_t i = 0; i < seriesCount; ++i) {
        // The entry is added before it is read, so after a failed read the list still holds it.
        auto* s = new SerieName;
        series.Add(s);
        if (!s->Read(in))
            return false;
    }
    if (!in.ReadDouble(flow) || !in.ReadDouble(pressure) || !in.ReadInt32(flowUnit) || !in.ReadInt32(pressureUnit) ||
        !in.ReadInt32(pressureType) || !in.ReadDouble(flow2) || !in.ReadDouble(pressure2) ||
        !in.ReadDouble(speedRatio))
        return false;
    // The stored indices go through IndexInRange against 4 flow units, 4 pressure units and 2
    // pressure kinds before anything indexes with them.
    flowUnit = project::IndexInRange(flowUnit, 4);
    pressureUnit = project::IndexInRange(pressureUnit, 4);
    pressureType = project::IndexInRange(pressureType, 2);
    // The drawingName read here is overwritten by the second copy further on.
    if (!ReadTexts(in, {&designPower, &designNoise, &designFanType, &designSeries, &designDoubleFan, &useCode,
                        &useName}) ||
        !in.ReadInt32(beltDriveState) || !ReadFlags(in, beltPoles) || !ReadFlags(in, beltSections) ||
        !in.ReadBool(useSpeedDifference) || !in.ReadDouble(speedDifference) || !in.ReadBool(useMaxBeltSpeed) ||
        !in.ReadDouble(maxBeltSpeed) || !in.ReadInt32(beltReserved) || !in.ReadDouble(motorDistance) ||
        !in.ReadDouble(bearingLifeL10) || !ReadText(in, drawingName))
        return false;
    // The stored display values only fill the record: the map is rebuilt from the other fields.
    displayMap.Clear();
    if (!project::SkipTextMap(in))
        return false;
    if (!in.ReadInt32(resultCount) || !project::CountFits(in, resultCount, ResultRecordStoredSize))
        return false;
    for (std::int32_t i = 0; i < resultCount; ++i) {
        // Each candidate is read into a local first, so a failed read adds nothing to results.
        CResultRecord candidate;
        if (!candidate.Read(in))
            return false;
        results.AddCopy(candidate);
    }
    // The variant is read into a local and applied through SetMotorSpecs only after beltDrive and
    // beltDriveSaved are in.
    std::string specs;
    // Cleared first because ReadTextMapInto fills the map that is passed to it.
    accessories.Clear();
    if (!in.ReadInt32(selectedIndex) || !in.ReadBool(beltDriveSaved) || !beltDrive.Edit().Read(in) ||
        !ReadTexts(in, {&motorType, &motorBrand, &motorName, &specs}) ||
        !project::ReadTextMapInto(in, accessories) ||
        !ReadTexts(in, {&outletForm, &arrangement, &drawingName, &outlineSize}) || !in.ReadBool(fixedMotor))
        return false;
    SetMotorSpecs(specs);
    return true;
}

void FanSelItem::Assign(const FanSelItem& other, bool keepIdentity)
{
    // Without this guard, series.Clear() would destroy the source's entries before they could be
    // copied.
    if (this == &other)
        return;
    if (!keepIdentity) {
        number = other.number;
        tagNo = other.tagNo;
    }
    remark = other.remark;
    selectedIndex = other.selectedIndex;
    fanTypeCode = other.fanTypeCode;
    count = other.count;
    designPower = other.designPower;
    designNoise = other.designNoise;
    designFanType = other.designFanType;
    designSeries = other.designSeries;
    designDoubleFan = other.designDoubleFan;
    useCode = other.useCode;
    useName = other.useName;
    // Each new entry takes only the source entry's name and modelNames, so the two items share no
    // entries.
    series.Clear();
    other.series.ForEach([&](const SerieName* s) {
        auto* copy = new SerieName;
        copy->name = s->name;
        copy->modelNames = s->modelNames;
        series.Add(copy);
    });
    flow = other.flow;
    pressure = other.pressure;
    flow2 = other.flow2;
    pressure2 = other.pressure2;
    flowUnit = other.flowUnit;
    pressureUnit = other.pressureUnit;
    speedRatio = other.speedRatio;
    pressureType = other.pressureType;
    beltDriveState = other.beltDriveState;
    beltPoles = other.beltPoles;
    beltSections = other.beltSections;
    useSpeedDifference = other.useSpeedDifference;
    speedDifference = other.speedDifference;
    useMaxBeltSpeed = other.useMaxBeltSpeed;
    maxBeltSpeed = other.maxBeltSpeed;
    beltReserved = other.beltReserved;
    motorDistance = other.motorDistance;
    bearingLifeL10 = other.bearingLifeL10;
    motorType = other.motorType;
    motorBrand = other.motorBrand;
    motorName = other.motorName;
    // A plain copy: the source's belt-drive state and saved flag come along with its variant.
    motorSpecs = other.motorSpecs;
    accessories = other.accessories;
    outletForm = other.outletForm;
    arrangement = other.arrangement;
    fixedMotor = other.fixedMotor;
    outlineSize = other.outlineSize;
    drawingName = other.drawingName;
    results.CopyFrom(other.results);
    beltDriveSaved = other.beltDriveSaved;
    beltDrive = other.beltDrive;
    // The map is rebuilt rather than copied, because it is built from this item's own copied
    // fields and the project's current display units.
    RefreshDisplayMap();
}
