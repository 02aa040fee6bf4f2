#pragma once
#include <QFont>
#include <string>
#include <string_view>

namespace platform {

// A font named as the design names it ("宋体", "Arial"), at a point size of the original's 96 dpi:
// the pixel size is set, so layouts measure the same on every screen.
//
// The font is drawn in the installed family that stands in for the design's face, and carries the
// design's face name behind it as its last family: comparisons that the design makes by face name
// ("Tahoma" against "Arial", "宋体" against "微软雅黑") stay apart even where both are drawn in one
// installed family.
QFont DesignFont(std::string_view designName, double points, bool bold = false);

// The design's face name of a font: the one SetDesignFace (or DesignFont) gave it, else the family
// it was made with.
std::string DesignFace(const QFont& font);
// Gives the font the design's face, drawn in the installed family that stands in for it.
void SetDesignFace(QFont& font, std::string_view designName);
// The font's size in whole points at 96 dpi, as the original platform reported a font's size
// (a height of 11 pixels is 8 points).
int WholePoints(const QFont& font);

} // namespace platform
