#include "current/model/SmartLimitText.h"

int FindBadSmartLimitChar(std::string_view utf8)
{
    bool pointSeen = false;
    bool slashSeen = false;
    // Every good character is one byte, so up to the first bad one bytes and characters agree.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (c == '/' && !slashSeen) {
            slashSeen = true;
            pointSeen = false;
            continue;
        }
        return static_cast<int>(i) + 1;
    }
    return 0;
}
