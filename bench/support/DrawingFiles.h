// What the drawing benchmarks share: blocks of the small drawings they make, and the files they
// write them to.
#pragma once

#include "platform/base/SafeFile.h"
#include "tests/platform/cad/DxfFixture.h"

#include <filesystem>
#include <string>

namespace bench {

// Writes a drawing into `folder`, a folder of the benchmark's own below the system's temporary
// folder (made when missing); returns the file's path.
inline std::string WriteDrawing(const std::string& folder, const std::string& name, const std::string& text)
{
    const auto where = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(where);
    const std::string path = (where / name).string();
    platform::WriteFileAtomically(path, text);
    return path;
}

// A block on layer 0 with its base at the origin, holding `content`.
inline std::string Block(const std::string& name, const std::string& content)
{
    using dxftest::P;
    return P(0, "BLOCK") + P(8, "0") + P(2, name) + P(70, "0") + P(10, "0") + P(20, "0") + content + P(0, "ENDBLK");
}

} // namespace bench
