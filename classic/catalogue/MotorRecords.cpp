#include "classic/catalogue/MotorRecords.h"

#include <span>

namespace classic {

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

namespace {

// The nested fixed arrays as one flat span of their scalars.
template <typename Scalar, typename Table>
std::span<Scalar> Flat(Table& table)
{
    return {reinterpret_cast<Scalar*>(&table), sizeof(Table) / sizeof(Scalar)};
}

} // namespace

void CBeltDesignTables::ReadFrom(ClassicReader& in)
{
    in.Ints(Flat<std::int32_t>(Speeds));
    in.Ints(Flat<std::int32_t>(Diameters));
    in.Doubles(Flat<double>(RatedPower));
    in.Doubles(Flat<double>(AddedPower));
}

void CBeltDesignTables::WriteTo(ClassicWriter& out) const
{
    out.Ints(Flat<const std::int32_t>(Speeds));
    out.Ints(Flat<const std::int32_t>(Diameters));
    out.Doubles(Flat<const double>(RatedPower));
    out.Doubles(Flat<const double>(AddedPower));
}

} // namespace classic
