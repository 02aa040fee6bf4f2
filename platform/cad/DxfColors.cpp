#include "platform/cad/DxfColors.h"

#include <dl_codes.h>

namespace cadimage {

// Gives an AutoCAD colour index's colour from dxfColors' fractions; 7 and indices outside 1 to 255
// give black.
QColor AciColor(int index)
{
    if (index == 7 || index <= 0 || index >= 256)
        return QColor(0, 0, 0);
    const double* rgb = dxfColors[index];
    return QColor::fromRgbF(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]));
}

} // namespace cadimage
