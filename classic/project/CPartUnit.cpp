/*
 * Write puts three texts and then the count, and Read must take them back in that same order.
 */
#include "classic/project/CPartUnit.h"

namespace classic {

void CPartUnit::Write(ProjectWriter& out) const
{
    out.Text("附件品牌", Brand);
    out.Text("附件", Part);
    out.Text("附件规格", Spec);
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
