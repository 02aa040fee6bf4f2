#pragma once
// INI files as the original platform kept them: 8-bit CP936 text, sections and keys found without
// regard to letter case, order kept. Values are UTF-8 in memory. A write changes only the line it
// concerns (or appends one) and writes the file at once; every other line stays byte for byte.
// A file that cannot be written (a read-only folder) fails silently, as the original did; the
// write functions report it to callers that care.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& FileName() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    long long ReadInteger(std::string_view section, std::string_view key, long long def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, long long value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;                     // in file order
    std::vector<std::string> ReadSection(std::string_view section) const; // keys in file order
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
    bool EraseSection(std::string_view section);
    bool DeleteKey(std::string_view section, std::string_view key);

    // Reads the file again from disk (the constructor reads it once).
    void Reload();

private:
    struct Line {
        std::string raw;     // the line's bytes as in the file, without the line end
        std::string section; // UTF-8 name when this is a section header
        std::string key;     // UTF-8 key when this is a key line
        std::string value;   // UTF-8 value
        bool isSection = false;
        bool isKey = false;
    };

    int FindSection(std::string_view section) const;
    int FindKey(std::string_view section, std::string_view key) const;
    int SectionEnd(int sectionLine) const;
    bool Save();

    std::string path_;
    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";
};

} // namespace platform
