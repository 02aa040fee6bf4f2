// norvo_catalogue_compiler SOURCE_DIR OUTPUT_DIR
// Turns the readable catalogue sources into Norvo4's thirteen "Kestrane.*.para" files.
#include "tools/catalogue/CatalogueSources.h"

#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // Exit status 2 means wrong arguments, 1 means any read, build or write failure, and 0 means
    // success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        // Every table is read and built before the output folder is created, so a source error
        // writes nothing.
        const auto tables = catalogue::ReadCatalogueSources(argv[1]);
        const auto files = catalogue::BuildCatalogueFiles(tables);
        std::filesystem::create_directories(argv[2]);
        for (int f = 0; f < catalogue::FileCount; ++f) {
            const std::string path = (std::filesystem::path(argv[2]) / catalogue::Files[f].fileName).string();
            std::string error;
            // Each file is written atomically. The first failure stops the loop, and files already
            // written stay in place.
            if (!platform::WriteFileAtomically(path, files[f], &error)) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
