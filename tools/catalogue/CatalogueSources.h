#pragma once
// Readable catalogue sources: one JSON file per table slot (fields and rows) in the source folder,
// plus any number of row files in a folder of the same name. See data/catalogue/README.md.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/CatalogueWriter.h"

#include <array>
#include <filesystem>
#include <string>

namespace catalogue {

// Reads the sources of every slot; raises platform::Exception naming the file and row at fault.
std::array<TableSpec, SlotCount> ReadCatalogueSources(const std::filesystem::path& folder);

// The bytes of each of the thirteen files, in file order.
std::array<std::string, FileCount> BuildCatalogueFiles(const std::array<TableSpec, SlotCount>& tables);

} // namespace catalogue
