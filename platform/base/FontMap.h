#pragma once
// The font names of the design mapped to fonts installed here, and the original's 96-dpi sizes.
#include <string>
#include <string_view>

namespace platform {

// "宋体", "微软雅黑", "方正兰亭准黑_GBK", "黑体" -> "WenQuanYi Micro Hei"; "Arial", "Tahoma",
// "MS Sans Serif" -> "Liberation Sans"; "Times New Roman" -> "Liberation Serif";
// "Courier New" -> "Liberation Mono"; any other name is kept.
std::string MapFontFamily(std::string_view designName);

// Point size to pixel height at the original's 96 dpi (rounded, as the platform's font height).
int PointsToPixels96(double points);

} // namespace platform
