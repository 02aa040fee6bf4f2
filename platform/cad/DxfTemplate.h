#pragma once
// Writing DXF that every reader takes. Our drawings are ASCII DXF of release 12 (AC1009) with
// their texts in code page 936 ($DWGCODEPAGE ANSI_936): release 12 needs no handles, subclass
// markers or objects section, and no program that reads DXF refuses it.
//
// Outline drawings are filled from templates: DXF files whose text values hold placeholders. A
// value written into a template must keep the file valid: one line, code page 936, at most the
// 255 bytes a release 12 value holds.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cadimage {

// The bytes a release 12 value may hold.
inline constexpr std::size_t kMaxDxfValueBytes = 255;

// A text (UTF-8) as the bytes of one DXF value: code page 936; characters that would not read back
// from it as "\U+XXXX" (two such, the halves of its UTF-16 form, for a character past U+FFFF),
// which readers of drawing texts turn back; line breaks, tabs and other control characters as
// blanks; escaped bytes and bytes that are no UTF-8 as the project files have them (an escaped
// byte that could make a character with what follows it, in the value or after it in its line, as
// "?"); cut after the last whole character that fits in `maxBytes`.
std::string DxfTextValue(std::string_view utf8, std::size_t maxBytes = kMaxDxfValueBytes);

// A template being filled. Its bytes are kept as they are, line endings included, except where a
// placeholder is replaced.
class DxfTemplate {
public:
    // False with a reason when the file cannot be read.
    bool Load(const std::string& path, std::string& error);
    void SetBytes(std::string bytes);

    // A template without bytes: nothing to fill or write.
    bool Empty() const { return bytes_.empty(); }

    // Replaces every occurrence of the placeholder (UTF-8, compared as code page 936 characters,
    // case-sensitive) in the file's values by the value made safe with DxfTextValue; a value line
    // that grows past the limit is cut after its last whole character. Group code lines are left
    // alone. Returns how many occurrences were replaced.
    int Replace(std::string_view placeholder, std::string_view value);

    // Writes the filled drawing through a temporary file renamed into place, so a failure leaves
    // an earlier file whole; false with a reason.
    bool Save(const std::string& path, std::string& error) const;

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace cadimage
