#pragma once
// Reads the checked group pairs of an ASCII DXF (see DxfScan.h) into the raw drawing model.
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfScan.h"

#include <string>

namespace cadimage {

// False with a reason when the reader cannot take the file. The pairs are consumed.
bool ReadModel(ScannedDxf& scanned, Model& model, std::string& error);

} // namespace cadimage
