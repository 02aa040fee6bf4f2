/*
 * Reads and writes the record trees of the direct and pipe fan kinds. A series holds models, a
 * model holds motors (direct) or voltages (pipe), and each of those holds test points and curve
 * data. Each ReadFrom takes its fields in file order and returns in.Ok(). The matching WriteTo
 * writes the same fields in the same order, so the two must change together, or every later byte
 * shifts. Nested lists go through ReadRecordList, which drops the first record that fails and
 * stops there.
 */
#include "classic/catalogue/DirectPipeRecords.h"

namespace classic {

bool CTestPoint_Direct::ReadFrom(ClassicReader& in)
{
    // Values has no count in the file. A read past the end zeroes it and returns false, so
    // ReadRecordList drops this point and stops.
    in.Doubles(Values);
    return in.Ok();
}

void CTestPoint_Direct::WriteTo(ClassicWriter& out) const { out.Doubles(Values); }

bool CMotor_Direct::ReadFrom(ClassicReader& in)
{
    // The test points come before the motor's own values, and ReadRecordList clears the list
    // first.
    ReadRecordList(in, TestPoints);
    Power = in.Double();
    in.Doubles(Curves.Coefficients);
    A_Averge = in.Double();
    // CoefficientCount is an int32 stored between two doubles, apart from the Curves.Coefficients
    // block.
    CoefficientCount = in.Int();
    MinFlow = in.Double();
    MaxFlow = in.Double();
    MotorName = in.Text();
    Weight = in.Double();
    RatedCurrent = in.Double();
    Volt = in.Double();
    Frequency = in.Double();
    RatingSped = in.Double();
    FurtherText = in.Text();
    // This is read as a raw byte rather than a flag, so whatever value it held is written back
    // unchanged.
    Reserved = in.Byte();
    return in.Ok();
}

void CMotor_Direct::WriteTo(ClassicWriter& out) const
{
    WriteRecordList(out, TestPoints);
    out.Double(Power);
    out.Doubles(Curves.Coefficients);
    out.Double(A_Averge);
    out.Int(CoefficientCount);
    out.Double(MinFlow);
    out.Double(MaxFlow);
    out.Text(MotorName);
    out.Double(Weight);
    out.Double(RatedCurrent);
    out.Double(Volt);
    out.Double(Frequency);
    out.Double(RatingSped);
    out.Text(FurtherText);
    out.Byte(Reserved);
}

bool CFanModel_Direct::ReadFrom(ClassicReader& in)
{
    ModelName = in.Text();
    ReadRecordList(in, Motors);
    // This is a counted double list, and WriteTo gives it back as the same counted list.
    Reserved = in.DoubleList();
    // The outline sizes carry no count of their own. As many are read as OutSizes holds, each
    // three doubles.
    for (COutSize& s : OutSizes)
        s.ReadFrom(in);
    return in.Ok();
}

void CFanModel_Direct::WriteTo(ClassicWriter& out) const
{
    out.Text(ModelName);
    WriteRecordList(out, Motors);
    out.DoubleList(Reserved);
    for (const COutSize& s : OutSizes)
        s.WriteTo(out);
}

bool CFanSeries_Direct::ReadFrom(ClassicReader& in)
{
    // The direct series puts Reserved and the property map before its models.
    // CFanSeries_Pipe::ReadFrom reads its models first, so the two layouts differ.
    Name = in.Text();
    Code = in.Text();
    Reserved = in.Double();
    Properties.ReadFrom(in);
    ReadRecordList(in, Models);
    ReservedTexts = in.TextList();
    // The pole bands follow the reserved texts here, and the two int32s close the record.
    ReadPoleBands(in);
    CategoryCode = in.Int();
    Reserved2 = in.Int();
    return in.Ok();
}

void CFanSeries_Direct::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    out.Text(Code);
    out.Double(Reserved);
    Properties.WriteTo(out);
    WriteRecordList(out, Models);
    out.TextList(ReservedTexts);
    WritePoleBands(out);
    out.Int(CategoryCode);
    out.Int(Reserved2);
}

bool CTestPoint_Pipe::ReadFrom(ClassicReader& in)
{
    in.Doubles(Values);
    return in.Ok();
}

void CTestPoint_Pipe::WriteTo(ClassicWriter& out) const { out.Doubles(Values); }

bool CVoltage_Pipe::ReadFrom(ClassicReader& in)
{
    // The test points come first, as in the direct motor.
    ReadRecordList(in, TestPoints);
    Power = in.Double();
    in.Doubles(Curves.Coefficients);
    A_Averge = in.Double();
    CoefficientCount = in.Int();
    MinFlow = in.Double();
    MaxFlow = in.Double();
    MotorName = in.Text();
    // In the pipe record FurtherText follows MotorName directly. The direct motor puts it after
    // the ratings.
    FurtherText = in.Text();
    Weight = in.Double();
    RatedCurrent = in.Double();
    Volt = in.Double();
    Frequency = in.Double();
    RatingSped = in.Double();
    // Voltage is a text here, followed by two doubles and a raw byte.
    Voltage = in.Text();
    Reserved2 = in.Double();
    Reserved3 = in.Double();
    Reserved4 = in.Byte();
    // OutletArea is the record's last field, after the reserved byte.
    OutletArea = in.Double();
    return in.Ok();
}

void CVoltage_Pipe::WriteTo(ClassicWriter& out) const
{
    WriteRecordList(out, TestPoints);
    out.Double(Power);
    out.Doubles(Curves.Coefficients);
    out.Double(A_Averge);
    out.Int(CoefficientCount);
    out.Double(MinFlow);
    out.Double(MaxFlow);
    out.Text(MotorName);
    out.Text(FurtherText);
    out.Double(Weight);
    out.Double(RatedCurrent);
    out.Double(Volt);
    out.Double(Frequency);
    out.Double(RatingSped);
    out.Text(Voltage);
    out.Double(Reserved2);
    out.Double(Reserved3);
    out.Byte(Reserved4);
    out.Double(OutletArea);
}

bool CFanModel_Pipe::ReadFrom(ClassicReader& in)
{
    ModelName = in.Text();
    ReadRecordList(in, Voltages);
    Reserved = in.DoubleList();
    // A pipe model has a single outline size, with no count, followed by four chart bounds as
    // doubles.
    OutSize.ReadFrom(in);
    ChartFlowStart = in.Double();
    ChartFlowEnd = in.Double();
    ChartPressureStart = in.Double();
    ChartPressureEnd = in.Double();
    return in.Ok();
}

void CFanModel_Pipe::WriteTo(ClassicWriter& out) const
{
    out.Text(ModelName);
    WriteRecordList(out, Voltages);
    out.DoubleList(Reserved);
    OutSize.WriteTo(out);
    out.Double(ChartFlowStart);
    out.Double(ChartFlowEnd);
    out.Double(ChartPressureStart);
    out.Double(ChartPressureEnd);
}

bool CFanSeries_Pipe::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    Code = in.Text();
    // The models come right after the code, before Reserved and the property map.
    ReadRecordList(in, Models);
    Reserved = in.Double();
    Properties.ReadFrom(in);
    ReservedTexts = in.TextList();
    Reserved2 = in.Int();
    Reserved3 = in.Int();
    // The pole bands follow the two reserved int32s, and Attribute is last.
    ReadPoleBands(in);
    Attribute = in.Int();
    return in.Ok();
}

void CFanSeries_Pipe::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    out.Text(Code);
    // This mirrors ReadFrom: models first, then the reserved double and the properties.
    WriteRecordList(out, Models);
    out.Double(Reserved);
    Properties.WriteTo(out);
    out.TextList(ReservedTexts);
    out.Int(Reserved2);
    out.Int(Reserved3);
    WritePoleBands(out);
    out.Int(Attribute);
}

} // namespace classic
