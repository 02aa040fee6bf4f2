/*
 * Maps the design's font family names to families installed here through a fixed table, and turns
 * point sizes into pixel heights at 96 dpi.
 */
#include "platform/base/FontMap.h"

#include <cmath>

namespace platform {

std::string MapFontFamily(std::string_view name)
{
    struct Entry { std::string_view design, installed; };
    static constexpr Entry table[] = {
        {"宋体", "WenQuanYi Micro Hei"},
        {"新宋体", "WenQuanYi Micro Hei"},
        {"黑体", "WenQuanYi Micro Hei"},
        {"微软雅黑", "WenQuanYi Micro Hei"},
        {"方正兰亭准黑_GBK", "WenQuanYi Micro Hei"},
        {"SimSun", "WenQuanYi Micro Hei"},
        {"Arial", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    // The search is linear and exact, so letter case must match: "arial" is not in the table and
    // is returned as given.
    for (const Entry& e : table)
        if (e.design == name)
            return std::string(e.installed);
    return std::string(name);
}

int PointsToPixels96(double points)
{
    // A point is 1/72 inch, so 12 pt gives 12 * 96 / 72 = 16 px, and 8 pt gives 10.67, which
    // rounds to 11.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

} // namespace platform
