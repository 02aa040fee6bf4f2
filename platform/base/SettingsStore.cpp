#include "platform/base/SettingsStore.h"

#include "platform/base/Encoding.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <cstdlib>

namespace platform {

namespace {

std::string& OverrideFile()
{
    static std::string file;
    return file;
}

} // namespace

std::string SettingsFile()
{
    if (!OverrideFile().empty())
        return OverrideFile();
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return IncludeTrailingSlash(base) + "norvo/registry.ini";
}

void SetSettingsFile(std::string path)
{
    OverrideFile() = std::move(path);
}

std::string NormaliseKeyPath(std::string_view keyPath)
{
    std::string out;
    std::string part;
    auto flush = [&] {
        if (part.empty())
            return;
        if (!out.empty())
            out += '\\';
        out += part;
        part.clear();
    };
    for (char c : keyPath) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    // A section header cannot hold brackets or line ends; such a key cannot be stored.
    if (out.find_first_of("[]\r\n") != std::string::npos)
        return {};
    return out;
}

bool SettingsKey::KeyExists(std::string_view keyPath)
{
    const std::string section = NormaliseKeyPath(keyPath);
    return !section.empty() && IniFile(SettingsFile()).SectionExists(section);
}

std::optional<SettingsKey> SettingsKey::Open(std::string_view keyPath, bool create)
{
    const std::string section = NormaliseKeyPath(keyPath);
    if (section.empty())
        return std::nullopt;
    const std::string file = SettingsFile();
    IniFile ini(file);
    if (ini.SectionExists(section))
        return SettingsKey(file, section);
    if (!create)
        return std::nullopt;
    if (!ForceDirectories(ExtractFilePath(file)))
        return std::nullopt;
    // A key exists as soon as its section header is in the file, values or not.
    std::string bytes;
    if (FileExists(file) && !ReadWholeFile(file, bytes))
        return std::nullopt;
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += "\r\n";
    bytes += "[" + Utf8ToCp936(section) + "]\r\n";
    if (!WriteFileAtomically(file, bytes))
        return std::nullopt;
    return SettingsKey(file, section);
}

std::optional<std::string> SettingsKey::ReadString(std::string_view name) const
{
    IniFile ini(file_);
    if (!ini.ValueExists(section_, name))
        return std::nullopt;
    return ini.ReadString(section_, name, "");
}

bool SettingsKey::ValueExists(std::string_view name) const
{
    return IniFile(file_).ValueExists(section_, name);
}

std::vector<std::string> SettingsKey::ValueNames() const
{
    return IniFile(file_).ReadSection(section_);
}

bool SettingsKey::WriteString(std::string_view name, std::string_view value)
{
    if (name.empty() || name.find_first_of("=\r\n[]") != std::string_view::npos ||
        value.find_first_of("\r\n") != std::string_view::npos)
        return false;
    return IniFile(file_).WriteString(section_, name, value);
}

bool SettingsKey::DeleteValue(std::string_view name)
{
    return IniFile(file_).DeleteKey(section_, name);
}

} // namespace platform
