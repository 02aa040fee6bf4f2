// A motor tag as the Norvo4 catalogue writes it ("2.2kW/2P").
#pragma once

#include "platform/base/Numbers.h"

#include <string>

namespace testsupport {

// The power and pole count of a motor tag; false for any other text.
inline bool ParseMotorTag(const std::string& tag, double& power, int& poles)
{
    std::size_t used = 0;
    power = platform::CStrtod(tag, &used);
    if (used == 0 || tag.compare(used, 3, "kW/") != 0)
        return false;
    const std::string rest = tag.substr(used + 3);
    std::size_t digits = 0;
    poles = static_cast<int>(platform::CStrtod(rest, &digits));
    return digits > 0 && rest.substr(digits) == "P";
}

} // namespace testsupport
