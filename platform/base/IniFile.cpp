/*
 * Holds an INI file as a list of lines. Each line keeps its raw bytes and its line end, and also
 * the section, key or value decoded from them, so a save writes untouched lines back exactly.
 * Reload fills the list and picks the encoding and the end that new lines get. Lookups walk the
 * list to a section header and then to a key before the next header. Each write first checks that
 * its text can be stored, then edits, inserts or removes lines and saves the whole file at once.
 */
#include "platform/base/IniFile.h"

#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "platform/base/TextLines.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// Only spaces and tabs are trimmed; other whitespace stays part of a name or value.
std::string_view TrimView(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The letter case is folded one byte at a time, so only ASCII letters match regardless of case;
// Chinese names must match byte for byte.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when trimming would change the text, as for " a"; empty text has no blanks.
bool HasOuterBlanks(std::string_view s)
{
    return !s.empty() && TrimView(s).size() != s.size();
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) { Reload(); }

// Even in a UTF-8 file, a line that is not valid UTF-8 is read as CP936.
std::string IniFile::Decode(std::string_view raw) const
{
    if (utf8_ && IsValidUtf8(raw))
        return std::string(raw);
    return Cp936ToUtf8(raw);
}

std::string IniFile::Encode(std::string_view text) const
{
    return utf8_ ? std::string(text) : Utf8ToCp936(text);
}

// State is reset first, so an unreadable or missing file leaves an empty CP936 list with CR LF
// ends for later writes.
void IniFile::Reload()
{
    lines_.clear();
    utf8_ = false;
    lineEnd_ = "\r\n";
    std::string bytes;
    if (!ReadWholeFile(path_, bytes, read_limit::Settings))
        return;
    std::string_view text = bytes;
    if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        utf8_ = true;
        text.remove_prefix(kUtf8Mark.size());
    }
    // New lines end as the file's lines do: CR LF where any line does, else as its first line.
    bool crLf = false;
    std::string firstEnd;
    TextLines lines(text);
    for (std::string_view raw; lines.Next(raw);) {
        // NewLine gives the line the default end; the next line replaces it with the end the file
        // actually has.
        Line line = NewLine(std::string(raw));
        line.end = std::string(lines.End());
        crLf = crLf || line.end == "\r\n";
        if (firstEnd.empty())
            firstEnd = line.end;
        lines_.push_back(std::move(line));
    }
    // For example, lines ending "\n" with one ending "\r\n" give "\r\n"; if all end "\n", new
    // lines get "\n"; an empty file keeps "\r\n".
    if (!crLf && !firstEnd.empty())
        lineEnd_ = firstEnd;
}

IniFile::Line IniFile::NewLine(std::string raw) const
{
    Line line;
    line.raw = std::move(raw);
    line.end = lineEnd_;
    const std::string text = Decode(line.raw);
    const std::string_view t = TrimView(text);
    // With "[Main]", close is 5 and substr(1, 4) is "Main". Without "]", the rest of the line is
    // the name. Text after "]" is ignored.
    if (!t.empty() && t.front() == '[') {
        const auto close = t.find(']');
        line.isSection = true;
        line.section = std::string(TrimView(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
        // The split is at the first "=", so "a=b=c" gives key "a" and value "b=c".
        const auto eq = t.find('=');
        if (eq != std::string_view::npos) {
            line.isKey = true;
            line.key = std::string(TrimView(t.substr(0, eq)));
            line.value = std::string(TrimView(t.substr(eq + 1)));
        }
    }
    return line;
}

bool IniFile::Storable(std::string_view text) const
{
    // The view has length 3, so the NUL byte is searched for as well.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    return utf8_ ? IsValidUtf8(text) : FitsCp936(text);
}

bool IniFile::StorableSection(std::string_view section) const
{
    return Storable(section) && section.find(']') == std::string_view::npos && !HasOuterBlanks(section);
}

bool IniFile::StorableKey(std::string_view key) const
{
    return Storable(key) && !key.empty() && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[' && !HasOuterBlanks(key);
}

// The first matching header wins, so keys under a later header with the same name are never read;
// ReadSections still lists both headers.
int IniFile::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].isSection && SameName(lines_[i].section, section))
            return static_cast<int>(i);
    return -1;
}

int IniFile::SectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < static_cast<int>(lines_.size()) && !lines_[static_cast<std::size_t>(i)].isSection)
        ++i;
    return i;
}

int IniFile::FindKey(std::string_view section, std::string_view key) const
{
    const int s = FindSection(section);
    if (s < 0)
        return -1;
    const int end = SectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (lines_[static_cast<std::size_t>(i)].isKey && SameName(lines_[static_cast<std::size_t>(i)].key, key))
            return i;
    return -1;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    const int i = FindKey(section, key);
    return i < 0 ? std::string(def) : lines_[static_cast<std::size_t>(i)].value;
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key, long long def) const
{
    long long v;
    const std::string s = ReadString(section, key, "");
    // Hex takes whatever strtoll parses: "0x1F" gives 31. "0x" alone is too short for this branch
    // and goes to TryParseInt.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        return static_cast<long long>(std::strtoll(s.c_str() + 2, nullptr, 16));
    return TryParseInt(s, v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any nonzero integer is true; text that is not a number gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const
{
    double v;
    return TryParseDouble(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Every check runs before any line changes, so a refused write leaves the list and the file as
    // they were.
    if (!StorableSection(section) || !StorableKey(key) || !Storable(value))
        return false;
    const int existing = FindKey(section, key);
    if (existing >= 0) {
        Line& line = lines_[static_cast<std::size_t>(existing)];
        line.value = std::string(value);
        // The file's own spelling of the key is kept, even when the caller's letter case differs.
        // Blanks around "=" are dropped.
        line.raw = Encode(line.key) + "=" + Encode(value);
        return Save();
    }
    // The encoded line is parsed back, so the key and value in memory match what a reload would
    // read.
    Line line = NewLine(Encode(key) + "=" + Encode(value));
    int s = FindSection(section);
    if (s < 0) {
        // A missing section is appended at the end of the file, with its key line right after it.
        lines_.push_back(NewLine("[" + Encode(section) + "]"));
        lines_.push_back(std::move(line));
        return Save();
    }
    // After the section's last key line, so blank lines between sections stay where they are.
    int insertAt = s + 1;
    const int end = SectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (!TrimView(lines_[static_cast<std::size_t>(i)].raw).empty())
            insertAt = i + 1;
    lines_.insert(lines_.begin() + insertAt, std::move(line));
    return Save();
}

bool IniFile::AddSection(std::string_view section)
{
    if (!StorableSection(section))
        return false;
    // An existing section counts as success, and nothing is saved.
    if (FindSection(section) >= 0)
        return true;
    lines_.push_back(NewLine("[" + Encode(section) + "]"));
    return Save();
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    return WriteString(section, key, IntToStr(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }
bool IniFile::ValueExists(std::string_view section, std::string_view key) const { return FindKey(section, key) >= 0; }

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> out;
    for (const Line& line : lines_)
        if (line.isSection)
            out.push_back(line.section);
    return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> out;
    for (auto& kv : ReadSectionValues(section))
        out.push_back(kv.first);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> out;
    const int s = FindSection(section);
    if (s < 0)
        return out;
    const int end = SectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.isKey)
            out.emplace_back(line.key, line.value);
    }
    return out;
}

bool IniFile::EraseSection(std::string_view section)
{
    const int s = FindSection(section);
    // Deleting something that is absent succeeds without a save.
    if (s < 0)
        return true;
    // Everything from the header up to the next header goes, including comments and blank lines.
    lines_.erase(lines_.begin() + s, lines_.begin() + SectionEnd(s));
    return Save();
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    const int i = FindKey(section, key);
    if (i < 0)
        return true;
    lines_.erase(lines_.begin() + i);
    return Save();
}

bool IniFile::Save()
{
    std::string bytes = utf8_ ? std::string(kUtf8Mark) : std::string();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        bytes += line.raw;
        // A last line without its end gets one when lines were added after it.
        bytes += line.end.empty() && i + 1 < lines_.size() ? lineEnd_ : line.end;
    }
    // The list has already changed even if this write fails, so reads will show the new value
    // until Reload.
    return WriteFileAtomically(path_, bytes);
}

} // namespace platform
