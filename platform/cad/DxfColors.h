#pragma once
#include <QColor>

namespace cadimage {

// The colour of an AutoCAD colour index, colour 7 being black on the white ground.
QColor AciColor(int index);

} // namespace cadimage
