// The item record of Norvo's project file, field by field.
#include "classic/project/FanSelItem.h"

#include <cmath>

namespace classic {

namespace {

// Writes the kind as an int, then the texts and the values as raw bytes of their whole array size,
// so every result record takes the same number of bytes; ReadResult takes them back in this order.
void WriteResult(ClassicWriter& out, const ::CResultRecord& record)
{
    out.Int(record.kind);
    out.Raw(record.texts, sizeof record.texts);
    out.Raw(record.values, sizeof record.values);
}

// A candidate kind outside the four fan kinds and the belt-drive design is no kind at all.
void ReadResult(ClassicReader& in, ::CResultRecord& record)
{
    // All three parts are read before any is checked, so the reader already stands at the next
    // record when the kind or a value gets replaced.
    record.kind = in.Int();
    in.Raw(record.texts, sizeof record.texts);
    in.Raw(record.values, sizeof record.values);
    if (record.kind < -1 || record.kind > 3)
        record.kind = -1;
    // Values that are no number never reach a chart, a sheet or a file.
    for (double& value : record.values)
        if (!std::isfinite(value))
            value = 0;
}

// The four flags go out in array order; the reading overload below takes them back in the same
// order, so the two must change together.
void Flags(ClassicWriter& out, const std::array<bool, 4>& flags)
{
    for (bool flag : flags)
        out.Flag(flag);
}

void Flags(ClassicReader& in, std::array<bool, 4>& flags)
{
    for (bool& flag : flags)
        flag = in.Flag();
}

// A stored number that is no finite value takes the field's default.
double Finite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Both bounds count as inside: InRange(3, 0, 3, 0) keeps 3, while InRange(4, 0, 3, 0) and
// InRange(-1, 0, 3, 0) give the fallback 0.
std::int32_t InRange(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t fallback)
{
    return value < low || value > high ? fallback : value;
}

} // namespace

// The order of the writes is the record's layout. Read takes the same fields in the same order, so
// a field added, removed or moved here needs the same change there, or every later field is read
// from the wrong bytes.
void FanSelItem::Write(ProjectWriter& out) const
{
    out.Int(Index);
    out.Text("设备编号", EquipmentNo);
    out.Text("备注", Remark);
    out.Double(CreateTime);
    out.Text("类别", Category);
    out.Int(Kind);
    out.Text("", {}); // reserved text, always empty
    out.Int(Count);
    out.Text("系列", SeriesList);
    out.Text("子系列", SubSeriesList);
    out.Flag(AllSeries);
    out.Flag(AllSubSeries);
    out.Double(Flow);
    out.Double(Pressure);
    out.Int(FlowUnit);
    out.Int(PressureUnit);
    out.Int(PressureType);
    out.Flag(FullBeltChart);
    // The captions are the duty list's column names, where these texts usually come from.
    out.Text("推荐功率", RecommendedPower);
    out.Text("推荐噪声", RecommendedNoise);
    out.Text("推荐类型", RecommendedType);
    out.Text("电机品牌", MotorBrand);
    out.Text("电机规格", MotorSpec);
    out.Text("使用类别", FanUse);
    out.Count(static_cast<std::size_t>(Parts.Count()));
    Parts.ForEach([&out](const CPartUnit* part) { part->Write(out); });
    out.Int(BeltDriveState);
    // The lists keep the file order of these six doubles and five ints; Read reads each one on its
    // own line in this same order.
    for (double v : {AirDensity, FlowM3h, PressurePa, AxialLowerDeviation, AxialUpperDeviation, PipeTolerance})
        out.Double(v);
    for (std::int32_t v : {Reserved, OutletType, Rotation, OutletAngle, DriveArrangement})
        out.Int(v);
    out.Double(SafetyMargin);
    out.Flag(UseSafetyMargin);
    out.Int(Frequency);
    out.Int(Voltage);
    out.Double(DirectTolerance);
    out.Int(OutlineType);
    out.Int(BladeMaterial);
    Flags(out, Poles);
    out.Double(BoxResistance);
    Flags(out, BeltSections);
    out.Flag(LimitSpeedDifference);
    out.Double(SpeedDifference);
    out.Flag(LimitBeltSpeed);
    out.Double(MaxBeltSpeed);
    out.Int(DistanceMode);
    out.Int(DistanceFactor);
    out.Double(CentreDistance);
    out.Double(EdgeDistance);
    out.Double(BearingLifeL10);
    out.Text("外形图", DrawingName);
    // Key values go out as key-value text pairs marked CopyOfFields, so the text check names them
    // only where no field holds the text; Read skips them and rebuilds them.
    out.Count(static_cast<std::size_t>(KeyValues.Count()));
    for (const auto& [key, value] : KeyValues.Items()) {
        out.Text("显示文字", key, TextRole::CopyOfFields);
        out.Text("显示文字", value, TextRole::CopyOfFields);
    }
    // The candidate list goes out with its count; the selected index and the belt-drive result
    // follow it, and that result is a single record with no count.
    out.Count(static_cast<std::size_t>(Results.GetCount()));
    for (int i = 0; i < Results.GetCount(); ++i)
        WriteResult(out, *Results.GetItem(i));
    out.Int(Selected);
    WriteResult(out, BeltDriveResult.Get());
}

// The version is not consulted, so every version is read with the same layout. A non-finite double
// takes the value of a default-built item, except CreateTime, which takes 0. Fields read before a
// failure keep what was read; the result is false whenever the reader has failed.
bool FanSelItem::Read(ClassicReader& in, int /*fileVersion*/)
{
    const FanSelItem defaults;
    Index = in.Int();
    EquipmentNo = in.Text();
    Remark = in.Text();
    CreateTime = Finite(in.Double(), 0);
    Category = in.Text();
    Kind = in.Int();
    // Consumes the reserved text Write puts here, which keeps every later field aligned.
    in.Text(); // reserved
    Count = in.Int();
    SeriesList = in.Text();
    SubSeriesList = in.Text();
    AllSeries = in.Flag();
    AllSubSeries = in.Flag();
    Flow = Finite(in.Double(), defaults.Flow);
    Pressure = Finite(in.Double(), defaults.Pressure);
    FlowUnit = in.Int();
    PressureUnit = in.Int();
    PressureType = in.Int();
    FullBeltChart = in.Flag();
    RecommendedPower = in.Text();
    RecommendedNoise = in.Text();
    RecommendedType = in.Text();
    MotorBrand = in.Text();
    MotorSpec = in.Text();
    FanUse = in.Text();

    // Clearing first makes a reread replace the parts rather than add to them. Each part stays
    // owned by its unique_ptr until its Read succeeds; a part that fails is destroyed and left
    // out, and the loop ends once the reader fails.
    Parts.Clear();
    // Count gets the least size of one part; a count the remaining bytes cannot hold is one of the
    // damages the reader reports.
    const int parts = in.Count(CPartUnit::MinBytes);
    for (int i = 0; i < parts && in.Ok(); ++i) {
        auto part = std::make_unique<CPartUnit>();
        if (part->Read(in))
            Parts.Add(part.release());
    }

    BeltDriveState = in.Int();
    AirDensity = Finite(in.Double(), defaults.AirDensity);
    FlowM3h = Finite(in.Double(), defaults.FlowM3h);
    PressurePa = Finite(in.Double(), defaults.PressurePa);
    AxialLowerDeviation = Finite(in.Double(), defaults.AxialLowerDeviation);
    AxialUpperDeviation = Finite(in.Double(), defaults.AxialUpperDeviation);
    PipeTolerance = Finite(in.Double(), defaults.PipeTolerance);
    Reserved = in.Int();
    OutletType = in.Int();
    Rotation = in.Int();
    OutletAngle = in.Int();
    DriveArrangement = in.Int();
    SafetyMargin = Finite(in.Double(), defaults.SafetyMargin);
    UseSafetyMargin = in.Flag();
    Frequency = in.Int();
    Voltage = in.Int();
    DirectTolerance = Finite(in.Double(), defaults.DirectTolerance);
    OutlineType = in.Int();
    BladeMaterial = in.Int();
    Flags(in, Poles);
    BoxResistance = Finite(in.Double(), defaults.BoxResistance);
    Flags(in, BeltSections);
    LimitSpeedDifference = in.Flag();
    SpeedDifference = Finite(in.Double(), defaults.SpeedDifference);
    LimitBeltSpeed = in.Flag();
    MaxBeltSpeed = Finite(in.Double(), defaults.MaxBeltSpeed);
    DistanceMode = in.Int();
    DistanceFactor = in.Int();
    CentreDistance = Finite(in.Double(), defaults.CentreDistance);
    EdgeDistance = Finite(in.Double(), defaults.EdgeDistance);
    BearingLifeL10 = Finite(in.Double(), defaults.BearingLifeL10);
    DrawingName = in.Text();

    // The stored keys are read past: they are rebuilt from the fields below.
    const int keys = in.Count(8);
    for (int i = 0; i < keys && in.Ok(); ++i) {
        in.Text();
        in.Text();
    }

    // Candidates are stored by copy, each one first cleaned by ReadResult.
    Results.Clear();
    const int results = in.Count(ResultRecordStoredSize);
    for (int i = 0; i < results && in.Ok(); ++i) {
        ::CResultRecord record;
        ReadResult(in, record);
        Results.AddCopy(record);
    }
    Selected = in.Int();
    // Edit hands over the record to be filled in place; as in Write, no count comes before it.
    ReadResult(in, BeltDriveResult.Edit());
    // Matched parts are not stored in the file, so any left from before are dropped.
    MatchedParts.Clear();

    // Clamping comes after the results are read, since Selected is bounded by their count. It also
    // comes before UpdateKeyValues, so the rebuilt keys come from in-range values.
    ClampEnumerations();
    UpdateKeyValues();
    return in.Ok();
}

// Puts each enumerated field back into its known range and uses the fallback only for a value
// outside it; DriveArrangement falls back to 2, every other field to the lowest value of its
// range.
void FanSelItem::ClampEnumerations()
{
    Kind = InRange(Kind, -1, 3, -1);
    FlowUnit = InRange(FlowUnit, 0, 3, 0);
    PressureUnit = InRange(PressureUnit, 0, 3, 0);
    PressureType = InRange(PressureType, 0, 1, 0);
    BeltDriveState = InRange(BeltDriveState, -1, 1, -1);
    OutletType = InRange(OutletType, 0, 1, 0);
    Rotation = InRange(Rotation, 0, 1, 0);
    OutletAngle = InRange(OutletAngle, 0, 3, 0);
    DriveArrangement = InRange(DriveArrangement, 0, 2, 2);
    Frequency = InRange(Frequency, 0, 1, 0);
    Voltage = InRange(Voltage, 0, 1, 0);
    OutlineType = InRange(OutlineType, 0, 3, 0);
    BladeMaterial = InRange(BladeMaterial, 0, 1, 0);
    DistanceMode = InRange(DistanceMode, 0, 2, 0);
    DistanceFactor = InRange(DistanceFactor, 0, 8, 0);
    // The upper bound follows the candidate list. With three results, 0 to 2 stay and 5 becomes
    // -1; with none, the range is -1 to -1, so only -1 remains.
    Selected = InRange(Selected, -1, Results.GetCount() - 1, -1);
}

} // namespace classic
