// The binding (cad/) and the library (platform/cad/) do different jobs; a source of either that
// shares its file name with another source of the suite sends a reader, a debugger's file list or
// an include to the wrong one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(CadSourceNames, NoCadSourceSharesItsFileNameWithAnotherSource)
{
    const fs::path root(NORVO_SOURCE_DIR);
    std::map<std::string, std::vector<std::string>> byName;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h"))
            byName[name].push_back(fs::relative(it->path(), root).generic_string());
    }
    int cadSources = 0;
    for (const auto& [name, paths] : byName)
        for (const std::string& path : paths)
            if (path.starts_with("cad/") || path.starts_with("platform/cad/")) {
                ++cadSources;
                EXPECT_EQ(paths.size(), 1u) << path << " shares its name with " << paths.front() << " / " << paths.back();
            }
    EXPECT_GT(cadSources, 4);
}
