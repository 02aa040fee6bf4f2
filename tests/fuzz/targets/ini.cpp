// INI files (config.ini of the programs and their languages, local.ini, the settings store): read
// every section and key as the programs do, then change one value and read the file again. A write
// that is not refused must read back as given and leave every other value as it was.
#include "platform/base/IniFile.h"
#include "tests/fuzz/targets/FuzzInput.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

using SectionValues = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

SectionValues ReadAll(const platform::IniFile& ini)
{
    SectionValues all;
    for (const std::string& section : ini.ReadSections()) {
        all.emplace_back(section, ini.ReadSectionValues(section));
        for (const std::string& key : ini.ReadSection(section)) {
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    return all;
}

// Section names are found without regard to the case of their ASCII letters.
bool SameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// What the file reads after the first key of the section was given that value: every section of
// that name lists the first one's keys, whose first key now holds the value.
void Expect(SectionValues& values, const std::string& section, const std::string& key, const std::string& value)
{
    for (auto& [name, keys] : values) {
        if (!SameName(name, section))
            continue;
        for (auto& [k, v] : keys)
            if (k == key) {
                v = value;
                break;
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "config.ini");
    platform::IniFile ini(path);
    SectionValues before = ReadAll(ini);
    ini.ReadString("setting", "default", "cn");

    // The first key of the first section that has one gets a new value, as a program's setting is
    // changed.
    for (const auto& [section, keys] : before) {
        if (keys.empty())
            continue;
        const std::string key = keys.front().first;
        const std::string value = "新的 value 1";
        if (!ini.WriteString(section, key, value))
            break;
        platform::IniFile again(path);
        if (again.ReadString(section, key, "(none)") != value)
            fuzz::Fail("a value written to an INI file does not read back");
        Expect(before, section, key, value);
        if (ReadAll(again) != before)
            fuzz::Fail("a value written to an INI file changed other values");
        break;
    }
    fuzz::ForgetShownMessages();
    return 0;
}
