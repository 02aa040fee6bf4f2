// Norvo4's catalogue files ("Kestrane.*.para"): each input is read as every one of the thirteen
// files, alone in a program folder, by the catalogue's own load, which takes each file's tables with
// the keys and indexes of its slots.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/DataMgr.h"
#include "tests/fuzz/targets/FuzzInput.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int file = 0; file < catalogue::FileCount; ++file) {
        const std::string folder = "as" + std::to_string(file) + "/";
        fuzz::WriteInput(data, size, folder + std::string(catalogue::Files[file].fileName));
        auto catalogue = std::make_unique<DataMgr>();
        catalogue->Load(fuzz::Folder() + folder);
    }
    fuzz::ForgetShownMessages();
    return 0;
}
