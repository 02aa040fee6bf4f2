#pragma once
#include <QFont>
#include <string_view>

namespace platform {

// A font named as the design names it ("宋体", "Arial"), at a point size of the original's 96 dpi:
// the pixel size is set, so layouts measure the same on every screen.
QFont DesignFont(std::string_view designName, double points, bool bold = false);

} // namespace platform
