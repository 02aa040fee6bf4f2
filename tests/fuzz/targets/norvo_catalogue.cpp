// Norvo's catalogue files: each input is read as every one of the seven "Kestrane.*.para" files
// beside one catalogue path, and as the accessory catalogue "part.dat", by their own loaders.
#include "classic/catalogue/ParaData.h"
#include "classic/catalogue/PartMeta.h"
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
    const std::string cataloguePath = fuzz::Folder() + "Kestrane.par";
    for (int file = 0; file < classic::ClassicFileCount; ++file)
        fuzz::WriteInput(data, size, classic::CatalogueFileName("Kestrane.par", static_cast<classic::ClassicFile>(file)));
    auto catalogue = std::make_unique<classic::CParaData>();
    catalogue->OpenAll(cataloguePath);

    classic::CPartMetaManager accessories;
    accessories.ReadFile(fuzz::WriteInput(data, size, "part.dat"));
    fuzz::ForgetShownMessages();
    return 0;
}
