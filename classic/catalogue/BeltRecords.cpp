/*
 * Reads and writes the belt-driven fan records: series, sub-types, models and their small rows. As
 * with the axial records, each WriteTo mirrors its ReadFrom field for field, reserved values
 * included, so both must change together. Sub-types and models are made by factories that pass the
 * object being read, so each child keeps a raw pointer back to its parent.
 */
#include "classic/catalogue/BeltRecords.h"

namespace classic {

bool CDefMotorSafeCoff::ReadFrom(ClassicReader& in)
{
    MinPower = in.Double();
    MaxPower = in.Double();
    Factor = in.Double();
    return in.Ok();
}

void CDefMotorSafeCoff::WriteTo(ClassicWriter& out) const
{
    out.Double(MinPower);
    out.Double(MaxPower);
    out.Double(Factor);
}

bool CFrequency8::ReadFrom(ClassicReader& in)
{
    Key = in.Double();
    Second = in.Double();
    // Eight band levels, then four further values, both fixed-size arrays.
    in.Doubles(Bands);
    in.Doubles(Further);
    return in.Ok();
}

void CFrequency8::WriteTo(ClassicWriter& out) const
{
    out.Double(Key);
    out.Double(Second);
    out.Doubles(Bands);
    out.Doubles(Further);
}

bool CMotorBaseInfo::ReadFrom(ClassicReader& in)
{
    Text = in.Text();
    in.Doubles(Values);
    return in.Ok();
}

void CMotorBaseInfo::WriteTo(ClassicWriter& out) const
{
    out.Text(Text);
    out.Doubles(Values);
}

bool CTestPointData::ReadFrom(ClassicReader& in)
{
    in.Doubles(Values);
    return in.Ok();
}

void CTestPointData::WriteTo(ClassicWriter& out) const { out.Doubles(Values); }

bool CFanModel::ReadFrom(ClassicReader& in)
{
    // Thirteen curves of twenty coefficients, 260 doubles, open the model record.
    in.Doubles(Curves);
    CurveOffset = in.Double();
    Reserved = in.Double();
    Curve5Offset = in.Double();
    CoefficientCount = in.Int();
    ModelName = in.Text();
    SecondText = in.Text();
    in.Doubles(Data);
    // Speed lines and efficiency levels are read as lists, unlike the fixed arrays around them.
    SameSpeedLines = in.DoubleList();
    EfficiencyLevels = in.DoubleList();
    in.Doubles(SheetData);
    ReadRecordList(in, MotorBase);
    ReadRecordList(in, TestPoints);
    ReadRecordList(in, Octaves);
    DoubleList = in.DoubleList();
    // Four outline sizes, a fixed array read without a count.
    for (COutSize& s : OutSizes)
        s.ReadFrom(in);
    ShaftDiameter = in.Double();
    in.Doubles(Mounting);
    in.Doubles(Reserved2);
    // All eight texts are read in a row.
    for (std::string& t : TextTable)
        t = in.Text();
    Attribute = in.Int();
    return in.Ok();
}

void CFanModel::WriteTo(ClassicWriter& out) const
{
    out.Doubles(Curves);
    out.Double(CurveOffset);
    out.Double(Reserved);
    out.Double(Curve5Offset);
    out.Int(CoefficientCount);
    out.Text(ModelName);
    out.Text(SecondText);
    out.Doubles(Data);
    out.DoubleList(SameSpeedLines);
    out.DoubleList(EfficiencyLevels);
    out.Doubles(SheetData);
    WriteRecordList(out, MotorBase);
    WriteRecordList(out, TestPoints);
    WriteRecordList(out, Octaves);
    out.DoubleList(DoubleList);
    for (const COutSize& s : OutSizes)
        s.WriteTo(out);
    out.Double(ShaftDiameter);
    out.Doubles(Mounting);
    out.Doubles(Reserved2);
    for (const std::string& t : TextTable)
        out.Text(t);
    out.Int(Attribute);
}

bool CFanSubType::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    DoubleInlet = in.Flag();
    // Each model gets this sub-type as its SubType pointer.
    ReadRecordList(in, Models, [this] { return std::make_unique<CFanModel>(this); });
    NameList = in.TextList();
    return in.Ok();
}

void CFanSubType::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    out.Flag(DoubleInlet);
    WriteRecordList(out, Models);
    out.TextList(NameList);
}

bool CFanSeries::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    Code = in.Text();
    // Each sub-type gets this series as its Series pointer.
    ReadRecordList(in, SubTypes, [this] { return std::make_unique<CFanSubType>(this); });
    NoiseCorrection = in.Double();
    Properties.ReadFrom(in);
    NoiseKind = in.Int();
    // Motor safety rows, which the axial series lacks, sit between the noise kind and the category
    // code.
    ReadRecordList(in, SafetyRows);
    CategoryCode = in.Int();
    ReadPoleBands(in);
    Reserved = in.Int();
    return in.Ok();
}

void CFanSeries::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    out.Text(Code);
    WriteRecordList(out, SubTypes);
    out.Double(NoiseCorrection);
    Properties.WriteTo(out);
    out.Int(NoiseKind);
    WriteRecordList(out, SafetyRows);
    out.Int(CategoryCode);
    WritePoleBands(out);
    // Reserved follows the pole bands and ends the record, as ReadFrom reads it.
    out.Int(Reserved);
}

} // namespace classic
