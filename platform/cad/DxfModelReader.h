#pragma once
// Reads the checked group pairs of an ASCII DXF (see DxfScan.h) into the raw drawing model.
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfScan.h"

#include <string>

namespace cadimage {

// False with a reason when the reader cannot take the file or the drawing passes its memory
// bound. The pairs are consumed.
bool ReadModel(ScannedDxf& scanned, Model& model, DrawingBudget& budget, platform::UserText& error);

} // namespace cadimage
