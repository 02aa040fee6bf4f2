/*
 * Reads the library's settings from the settings store, keeping each default where the key or one
 * of its values is absent; flags, search folders and the default path and font are read one by
 * one.
 */
#include "platform/cad/DxfLibrarySettings.h"

#include "platform/base/Paths.h"
#include "platform/base/SettingsStore.h"

namespace cadimage {

LibrarySettings ReadLibrarySettings()
{
    LibrarySettings s;
    auto key = platform::SettingsKey::Open("\\Software\\SoftGold\\CS_Plugins", false);
    if (!key)
        return s;
    auto flag = [&](const char* name, bool& out) {
        if (auto v = key->ReadString(name))
            out = *v != "0";
    };
    flag("UseSHXFonts", s.useShxFonts);
    flag("SearchAutoCADPaths", s.searchAutoCadPaths);
    if (auto v = key->ReadString("SearchPaths")) {
        std::string part;
        // The appended ';' flushes the last folder; empty parts, as from ";;", are skipped.
        for (char c : *v + ";") {
            if (c == ';') {
                if (!part.empty())
                    s.searchPaths.push_back(platform::DesignPath(part));
                part.clear();
            } else {
                part += c;
            }
        }
    }
    if (auto v = key->ReadString("DefaultPath"))
        s.defaultPath = platform::DesignPath(*v);
    // An empty value keeps the default font.
    if (auto v = key->ReadString("DefaultFont"); v && !v->empty())
        s.defaultFont = *v;
    return s;
}

} // namespace cadimage
