// Norvo4's catalogue files ("Kestrane.*.para"): an input is read as one of the thirteen files, alone
// in a program folder, by the catalogue's own load, which takes the file's tables with the keys and
// indexes of its slots. Its last byte says which file (its number modulo 13): the load passes over
// bytes after a file's tables, so each seed is a real file with the number of its name appended.
// Reading each input as all thirteen files would cost thirteen loads an input.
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
    if (size == 0)
        return 0;
    const int file = data[size - 1] % catalogue::FileCount;
    const std::string folder = "as" + std::to_string(file) + "/";
    fuzz::WriteInput(data, size, folder + std::string(catalogue::Files[file].fileName));
    auto catalogue = std::make_unique<DataMgr>();
    catalogue->Load(fuzz::Folder() + folder);
    fuzz::ForgetShownMessages();
    return 0;
}
