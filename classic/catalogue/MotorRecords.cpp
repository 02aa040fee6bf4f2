/*
 * Binary reading and writing of catalogue motors, pulley pairs and belt design tables. Each
 * WriteTo emits its fields in exactly the order its ReadFrom consumes them.
 */
#include "classic/catalogue/MotorRecords.h"


namespace classic {

// The tables are read row by row straight into these arrays, so their sizes must equal the file's:
// 4 sections x 100 speeds x 4 bytes = 1600, 4 x 20 x 4 = 320, 4 x 100 x 20 x 8 = 64000 and 4 x 100
// x 4 x 8 = 12800.
static_assert(sizeof(CBeltDesignTables::Speeds) == CBeltDesignTables::Table1Bytes);
static_assert(sizeof(CBeltDesignTables::Diameters) == CBeltDesignTables::Table2Bytes);
static_assert(sizeof(CBeltDesignTables::RatedPower) == CBeltDesignTables::Table3Bytes);
static_assert(sizeof(CBeltDesignTables::AddedPower) == CBeltDesignTables::Table4Bytes);

bool CMotor::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    SecondText = in.Text();
    RatedPower = in.Double();
    in.Doubles(SpeedTable);
    ShaftDiameter = in.Double();
    in.Doubles(Mounting);
    Weight = in.Double();
    return in.Ok();
}

void CMotor::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    out.Text(SecondText);
    out.Double(RatedPower);
    out.Doubles(SpeedTable);
    out.Double(ShaftDiameter);
    out.Doubles(Mounting);
    out.Double(Weight);
}

bool CBelt::ReadFrom(ClassicReader& in)
{
    Ratio = in.Double();
    SmallDiameter = in.Double();
    LargeDiameter = in.Double();
    return in.Ok();
}

void CBelt::WriteTo(ClassicWriter& out) const
{
    out.Double(Ratio);
    out.Double(SmallDiameter);
    out.Double(LargeDiameter);
}

// Returns nothing. A short or damaged table shows only in the reader's state, which
// CMotorFile::ReadFrom returns after its last section.
void CBeltDesignTables::ReadFrom(ClassicReader& in)
{
    for (auto& row : Speeds)
        in.Ints(row);
    for (auto& row : Diameters)
        in.Ints(row);
    for (auto& section : RatedPower)
        for (auto& row : section)
            in.Doubles(row);
    for (auto& section : AddedPower)
        for (auto& row : section)
            in.Doubles(row);
}

void CBeltDesignTables::WriteTo(ClassicWriter& out) const
{
    for (const auto& row : Speeds)
        out.Ints(row);
    for (const auto& row : Diameters)
        out.Ints(row);
    for (const auto& section : RatedPower)
        for (const auto& row : section)
            out.Doubles(row);
    for (const auto& section : AddedPower)
        for (const auto& row : section)
            out.Doubles(row);
}

} // namespace classic
