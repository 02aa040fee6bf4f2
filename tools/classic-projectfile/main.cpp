// norvo_classic_project_generator DESCRIPTION.json OUTPUT.qnz: writes the Norvo project file a description gives.
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"
#include "tools/classic-projectfile/ClassicProjectFileGenerator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    // Wrong arguments exit with 2, kept apart from the 1 of any failure below.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION.json OUTPUT.qnz\n", argv[0]);
        return 2;
    }
    try {
        std::string description;
        if (!platform::ReadWholeFile(argv[1], description))
            throw platform::Exception(std::string(argv[1]) + ": cannot be read");
        std::string error;
        // When the atomic write fails it fills error, which becomes the message printed below.
        if (!platform::WriteFileAtomically(argv[2], projectgen::GenerateClassicProjectFile(description), &error))
            throw platform::Exception(std::string(argv[2]) + ": " + error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
