// norvo_classic_catalogue_compiler SOURCE_DIR OUTPUT_DIR
// Turns the readable sources into Norvo's catalogue files and accessory catalogue.
#include "tools/classic-catalogue/ClassicSources.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        classic::CParaData catalogue;
        classic::ReadClassicSources(argv[1], catalogue);
        classic::WriteClassicCatalogue(catalogue, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "classic catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
