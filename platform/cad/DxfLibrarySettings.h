#pragma once
// The library's settings, read from the settings store under "\Software\SoftGold\CS_Plugins".
#include <string>
#include <vector>

namespace cadimage {

struct LibrarySettings {
    bool useShxFonts = true;
    bool searchAutoCadPaths = true;
    std::vector<std::string> searchPaths;   // "SearchPaths", folders separated by ';'
    std::string defaultPath;
    std::string defaultFont = "txt.shx";
};
LibrarySettings ReadLibrarySettings();

} // namespace cadimage
