#pragma once
#include <QColor>

#include <cstdint>

namespace cadimage {

// The colour of an AutoCAD colour index, colour 7 being black on the white ground.
QColor AciColor(int index);

// A colour as a drawing gives it: a true colour (0xRRGGBB) where one is given, which holds over the
// colour index, else the index.
struct DrawColour {
    int aci = 7;
    std::int32_t rgb = -1;   // -1 for none

    QColor Shown() const { return rgb >= 0 ? QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u) : AciColor(aci); }
};

// The true colour of a group 420 value, -1 for none: its low 24 bits, red highest.
inline std::int32_t TrueColour(long value) { return value >= 0 ? static_cast<std::int32_t>(value & 0xFFFFFF) : -1; }

} // namespace cadimage
