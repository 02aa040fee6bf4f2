#include "classic/project/CPartUnit.h"

namespace classic {

void CPartUnit::Write(ClassicWriter& out) const
{
    out.Text(Brand);
    out.Text(Part);
    out.Text(Spec);
    out.Int(Quantity);
}

bool CPartUnit::Read(ClassicReader& in)
{
    Brand = in.Text();
    Part = in.Text();
    Spec = in.Text();
    Quantity = in.Int();
    return in.Ok();
}

} // namespace classic
