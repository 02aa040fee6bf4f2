#include "platform/base/SettingsStore.h"

#include "platform/base/Encoding.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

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
    if (out.empty())
        return out;
    // A section header cannot hold brackets or line ends, loses blanks at its ends and holds only
    // what code page 936 can: such a key could never be found again.
    if (out.find_first_of("[]\r\n") != std::string::npos || out.front() == ' ' || out.back() == ' ' ||
        out.front() == '\t' || out.back() == '\t' || !FitsCp936(out))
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
    if (!ini.AddSection(section))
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
    // The file refuses names and values it could not give back; blanks at the ends of a value
    // would be lost as it is read.
    const bool outerBlanks = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                                value.back() == ' ' || value.back() == '\t');
    if (outerBlanks || name.find_first_of("[]") != std::string_view::npos)
        return false;
    return IniFile(file_).WriteString(section_, name, value);
}

bool SettingsKey::DeleteValue(std::string_view name)
{
    return IniFile(file_).DeleteKey(section_, name);
}

} // namespace platform
