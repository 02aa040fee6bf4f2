#pragma once
// The TABLES section of a drawing: its layers, linetypes and text styles, each held once by name.
#include "platform/cad/DxfSectionReading.h"

#include <dl_attributes.h>
#include <dl_entities.h>

#include <vector>

namespace cadimage {

class TableReader {
public:
    explicit TableReader(SectionReading& reading) : reading_(reading) {}

    // `a` are the attributes dxflib read with the layer: its colour and linetype.
    void AddLayer(const DL_LayerData& d, const DL_Attributes& a);
    void AddLinetypeDash(double length);
    void AddLinetype(const DL_LinetypeData& d);
    void AddTextStyle(const DL_StyleData& d);
    // Dashes come before the linetype they belong to is reported, which happens when the next
    // record starts; whatever is left when the section ends belongs to nothing.
    void EndSection() { pendingDashes_.clear(); }

private:
    SectionReading& reading_;
    std::vector<double> pendingDashes_;
};

} // namespace cadimage
