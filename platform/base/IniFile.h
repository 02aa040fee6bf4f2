#pragma once
// INI files as the original platform kept them: 8-bit CP936 text, sections and keys found without
// regard to letter case, order kept, lines ended as the platform's string list ends them
// (platform/base/TextLines.h). Values are UTF-8 in memory. A write changes only the line it
// concerns (or appends one) and writes the file at once; every other line stays byte for byte, its
// line end included. A file that begins with a UTF-8 byte-order mark (as editors save) is UTF-8
// text and keeps its mark. A save writes through a symbolic link to its target and keeps the
// file's mode.
//
// A write that could not be read back as it was given is refused and changes nothing: a section,
// key or value holding a line break (it would make lines of its own), a key holding "=" or starting
// with ";" or "[", an empty key, a section or key with blanks at either end (they are trimmed when
// read), a section holding "]", and text that the file's encoding cannot hold (characters outside
// code page 936 would come back as "?").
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
    // Adds an empty section at the end unless it exists; false when refused or not written.
    bool AddSection(std::string_view section);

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
        std::string end;     // the line end as in the file ("\r\n", "\n", "\r"...; empty for a last line without one)
        std::string section; // UTF-8 name when this is a section header
        std::string key;     // UTF-8 key when this is a key line
        std::string value;   // UTF-8 value
        bool isSection = false;
        bool isKey = false;
    };

    int FindSection(std::string_view section) const;
    int FindKey(std::string_view section, std::string_view key) const;
    int SectionEnd(int sectionLine) const;
    bool Storable(std::string_view text) const;
    bool StorableSection(std::string_view section) const;
    bool StorableKey(std::string_view key) const;
    std::string Decode(std::string_view raw) const;
    std::string Encode(std::string_view text) const;
    Line NewLine(std::string raw) const;
    bool Save();

    std::string path_;
    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n"; // for new lines: "\r\n" where a line of the file ends so, else its first line's end
    bool utf8_ = false;             // the file began with a UTF-8 byte-order mark
};

} // namespace platform
