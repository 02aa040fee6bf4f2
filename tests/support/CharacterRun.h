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

// The UTF-8 form of `count` characters from `first` on, the first `kinds` of them over and over.
inline std::string CharacterCycle(char32_t first, int count, int kinds)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        platform::AppendUtf8(text, first + static_cast<char32_t>(i % kinds));
    return text;
}

} // namespace testsupport
