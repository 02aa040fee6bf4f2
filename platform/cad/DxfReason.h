#pragma once
// Why a drawing could not be opened, as the library hands it over through "GetLastErrorCAD": one
// UTF-8 text, the message's Chinese key followed by each of its arguments after a unit separator
// (0x1F). The program that shows it translates the key in its own language and only then puts the
// arguments in, as with any message of the platform (platform::UserText).
#include "platform/base/UserText.h"

#include <string>
#include <string_view>

namespace cadimage {

inline constexpr char kReasonArgumentSeparator = '\x1f';

inline std::string PackReason(const platform::UserText& reason)
{
    std::string text = reason.Key();
    for (const platform::UserText& arg : reason.Args()) {
        text += kReasonArgumentSeparator;
        text += arg.Shown();
    }
    return text;
}

// A text without separators (another library's own words) is a message of its own.
inline platform::UserText UnpackReason(std::string_view text)
{
    std::size_t end = text.find(kReasonArgumentSeparator);
    platform::UserText reason{std::string(text.substr(0, end))};
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = text.find(kReasonArgumentSeparator, start);
        reason.Arg(std::string(text.substr(start, end == std::string_view::npos ? end : end - start)));
    }
    return reason;
}

} // namespace cadimage
