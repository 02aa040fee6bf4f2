#pragma once
// Readable sources of Norvo's catalogue (see data/classic-catalogue/README.md): categories, one
// file per series of each kind, the motor file's parts, the quick-selection table and the
// accessory catalogue, read into the catalogue's own records so its writers make the files.
#include "classic/catalogue/ParaData.h"

#include <filesystem>
#include <string>

namespace classic {

// Fills the catalogue's lists, motor data, quick-selection keys and accessory groups from the
// source folder. Raises platform::Exception naming the file and the place at fault: an unknown
// member, a missing required member, a wrong type or count, a text code page 936 cannot hold.
void ReadClassicSources(const std::filesystem::path& folder, CParaData& catalogue);

// Writes the seven catalogue files into the folder as "Kestrane.*.para" and the accessory
// catalogue as "lib/data/part.dat" below it.
void WriteClassicCatalogue(CParaData& catalogue, const std::filesystem::path& folder);

} // namespace classic
