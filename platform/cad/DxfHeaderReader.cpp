#include "platform/cad/DxfHeaderReader.h"

#include "platform/cad/DxfGeometry.h"

namespace cadimage {

void HeaderReader::SetString(const std::string& key, const std::string& value)
{
    Model& m = reading_.model();
    if (key == "$ACADVER")
        m.acadVer = reading_.Whole(value);
    else if (key == "$DWGCODEPAGE")
        m.codePage = Upper(reading_.Whole(value));
}

void HeaderReader::SetInt(const std::string& key, int value)
{
    if (key == "$INSUNITS")
        reading_.model().insUnits = value;
    else if (key == "$PDMODE")
        reading_.model().pdmode = value;
}

void HeaderReader::SetDouble(const std::string& key, double value)
{
    if (!Finite(value))
        return;
    Model& m = reading_.model();
    // A point's size may be none or negative: each says how it follows the drawing or the view.
    if (key == "$PDSIZE")
        m.pdsize = value;
    if (value <= 0)
        return;
    if (key == "$LTSCALE")
        m.ltscale = value;
    else if (key == "$DIMASZ")
        m.dimasz = value;
    else if (key == "$DIMSCALE")
        m.dimscale = value;
}

} // namespace cadimage
