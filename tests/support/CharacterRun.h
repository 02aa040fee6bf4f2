#pragma once
// Texts of consecutive characters, such as texts full of characters code page 936 lacks.
#include "platform/base/Encoding.h"

#include <string>

namespace testsupport {

// The UTF-8 form of `count` characters from `first` on, each once.
inline std::string CharacterRun(char32_t first, int count)
{
    std::string text;
    for (char32_t cp = first; cp < first + static_cast<char32_t>(count); ++cp)
        platform::AppendUtf8(text, cp);
    return text;
}

} // namespace testsupport
