#pragma once
// Texts of consecutive characters, such as texts full of characters code page 936 lacks.
#include <string>

namespace testsupport {

// The UTF-8 form of `count` characters from `first` on, each once.
inline std::string CharacterRun(char32_t first, int count)
{
    std::string text;
    for (char32_t cp = first; cp < first + static_cast<char32_t>(count); ++cp) {
        if (cp < 0x80) {
            text += static_cast<char>(cp);
            continue;
        }
        if (cp < 0x800) {
            text += static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            text += static_cast<char>(0xE0 | (cp >> 12));
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (cp >> 18));
            text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return text;
}

} // namespace testsupport
