#pragma once
// The per-user settings store that takes the place of the registry of the original platform.
//
// Keys are named by registry-style paths ("\Software\SoftGold\CS_Plugins"); each key is one section
// of an INI file under the user's configuration folder, its values are that section's lines. Key
// paths and value names are matched without regard to letter case, as the registry did. The file
// is "$XDG_CONFIG_HOME/norvo/registry.ini" (or "~/.config/norvo/registry.ini"); tests point it
// elsewhere with SetSettingsFile or through XDG_CONFIG_HOME, which every process loading a plug-in
// library sees alike. Each write goes to the file at once, through a temporary file and a rename.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The store's file as it is found now (the override, else the configuration folder's).
std::string SettingsFile();
// Points the store at another file; an empty text returns to the user's configuration folder.
void SetSettingsFile(std::string path);

class SettingsKey {
public:
    // Opens the key of the current user; with create, a missing key (and the store's folder and
    // file) is made. Nothing when the key is absent and not created, when the path names no key or
    // one the store could not find again (see NormaliseKeyPath), or when the store cannot be made.
    static std::optional<SettingsKey> Open(std::string_view keyPath, bool create);
    static bool KeyExists(std::string_view keyPath);

    const std::string& Path() const { return section_; }

    std::optional<std::string> ReadString(std::string_view name) const;
    bool ValueExists(std::string_view name) const;
    std::vector<std::string> ValueNames() const;
    // False when the store could not be written (the previous file then stays as it was), or when
    // the value could not be read back as given: a name that is empty, has blanks at either end,
    // starts with ";" or holds "=", brackets or a line break; a value with a line break or blanks
    // at either end; text with characters outside code page 936. Nothing is written then.
    bool WriteString(std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view name);

private:
    SettingsKey(std::string file, std::string section) : file_(std::move(file)), section_(std::move(section)) {}
    std::string file_;
    std::string section_;
};

// "\Software\SoftGold\CS_Plugins", "Software/SoftGold/CS_Plugins\" -> "Software\SoftGold\CS_Plugins";
// the empty text for a path without a name, and for one that cannot be stored: brackets or line
// breaks, blanks at either end, characters outside code page 936.
std::string NormaliseKeyPath(std::string_view keyPath);

} // namespace platform
