/*
 * Reads and writes the axial catalogue records field by field. Each WriteTo emits the fields its
 * ReadFrom consumes in the same order, reserved fields included, so a record read and written
 * again keeps its layout; changing one side alone shifts every later field. Nested lists go
 * through ReadRecordList and WriteRecordList, forming the chain series, impellers, blade counts,
 * poles, blade angles.
 */
#include "classic/catalogue/AxialRecords.h"

namespace classic {

bool CFanTestData_Axial::ReadFrom(ClassicReader& in)
{
    in.Doubles(Values);
    // The result is the reader's state after the last field, so one check covers the whole record.
    return in.Ok();
}

void CFanTestData_Axial::WriteTo(ClassicWriter& out) const { out.Doubles(Values); }

bool CFanAgio_Axial::ReadFrom(ClassicReader& in)
{
    // The ten curves of twenty coefficients come first, 200 doubles in a row.
    in.Doubles(Curves);
    A_Averge = in.Double();
    CoefficientCount = in.Int();
    MinFlow = in.Double();
    MaxFlow = in.Double();
    in.Doubles(Reserved);
    Reserved2 = in.Int();
    BladeAngle = in.Double();
    Volt = in.Int();
    Frequency = in.Double();
    Reserved3 = in.Double();
    in.Doubles(Reserved4);
    ReservedText = in.Text();
    // Test rows and octave rows sit as nested lists between plain fields; their place in this
    // order is part of the format.
    ReadRecordList(in, TestData);
    MaxPower = in.Double();
    FurtherText = in.Text();
    ReadRecordList(in, Octaves);
    Reserved5 = in.Double();
    Usable = in.Flag();
    Reserved6 = in.Double();
    return in.Ok();
}

void CFanAgio_Axial::WriteTo(ClassicWriter& out) const
{
    out.Doubles(Curves);
    out.Double(A_Averge);
    out.Int(CoefficientCount);
    out.Double(MinFlow);
    out.Double(MaxFlow);
    out.Doubles(Reserved);
    out.Int(Reserved2);
    out.Double(BladeAngle);
    out.Int(Volt);
    out.Double(Frequency);
    out.Double(Reserved3);
    out.Doubles(Reserved4);
    out.Text(ReservedText);
    WriteRecordList(out, TestData);
    out.Double(MaxPower);
    out.Text(FurtherText);
    WriteRecordList(out, Octaves);
    out.Double(Reserved5);
    out.Flag(Usable);
    out.Double(Reserved6);
}

bool CFanPole_Axial::ReadFrom(ClassicReader& in)
{
    Poles = in.Int();
    in.Doubles(ChartPressures);
    ReadRecordList(in, Angles);
    RatedSpeed = in.Int();
    return in.Ok();
}

void CFanPole_Axial::WriteTo(ClassicWriter& out) const
{
    out.Int(Poles);
    out.Doubles(ChartPressures);
    WriteRecordList(out, Angles);
    out.Int(RatedSpeed);
}

bool CFanLamina_Axial::ReadFrom(ClassicReader& in)
{
    BladeCount = in.Int();
    ReadRecordList(in, Poles);
    in.Doubles(Weights);
    return in.Ok();
}

void CFanLamina_Axial::WriteTo(ClassicWriter& out) const
{
    out.Int(BladeCount);
    WriteRecordList(out, Poles);
    out.Doubles(Weights);
}

bool CFanImpeller_Axial::ReadFrom(ClassicReader& in)
{
    Diameter = in.Int();
    Name = in.Text();
    ReadRecordList(in, Blades);
    OutletArea = in.Double();
    // The reserved lists are kept only to be written back.
    Reserved1 = in.DoubleList();
    Reserved2 = in.DoubleList();
    Reserved3 = in.DoubleList();
    // The three outline sizes and the 2 x 4 power limits are fixed-size arrays read with no count,
    // so their sizes belong to the format.
    for (COutSize& s : OutSizes)
        s.ReadFrom(in);
    for (auto& row : OutlinePowerLimits)
        in.Doubles(row);
    return in.Ok();
}

void CFanImpeller_Axial::WriteTo(ClassicWriter& out) const
{
    out.Int(Diameter);
    out.Text(Name);
    WriteRecordList(out, Blades);
    out.Double(OutletArea);
    out.DoubleList(Reserved1);
    out.DoubleList(Reserved2);
    out.DoubleList(Reserved3);
    for (const COutSize& s : OutSizes)
        s.WriteTo(out);
    for (const auto& row : OutlinePowerLimits)
        out.Doubles(row);
}

bool CFanSeries_Axial::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    Code = in.Text();
    ReservedText = in.Text();
    SoundCorrection = in.Double();
    Properties.ReadFrom(in);
    ReadRecordList(in, Impellers);
    ReservedTexts = in.TextList();
    // Unlike the belt-driven series, no motor safety rows are read, so SafetyRows stays empty.
    ReadPoleBands(in);
    return in.Ok();
}

void CFanSeries_Axial::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    out.Text(Code);
    out.Text(ReservedText);
    out.Double(SoundCorrection);
    Properties.WriteTo(out);
    WriteRecordList(out, Impellers);
    out.TextList(ReservedTexts);
    // Pole bands come last here, matching ReadPoleBands in ReadFrom.
    WritePoleBands(out);
}

} // namespace classic
