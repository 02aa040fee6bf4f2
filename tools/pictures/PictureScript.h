#pragma once
// The readable description of the program's pictures and its painter.
//
// A description is a list of pictures; each starts with a line
//     picture <file name> <width> <height>
// on a white canvas, followed by drawing steps painted in order (blank lines and lines starting
// with '#' are ignored):
//     fill <paint>                                   the whole picture
//     rect <x> <y> <w> <h> <paint> [<pen>]           a rectangle, optionally framed
//     roundrect <x> <y> <w> <h> <radius> <paint> [<pen>]
//     ellipse <x> <y> <w> <h> <paint> [<pen>]
//     line <x1> <y1> <x2> <y2> <colour> [<width>]
//     polygon <paint> <x>,<y> <x>,<y> ...
// A colour is #rrggbb; a paint is a colour, "none", or "#top..#bottom" for a vertical gradient
// over the shape. Shapes are drawn without anti-aliasing, so the white around a shape stays pure
// white and the picture cache can cut windows to the drawn outline.
#include <QImage>

#include <string>
#include <vector>

namespace pictures {

struct Picture {
    std::string name;
    QImage image;
};

// Paints every picture of the description; throws std::runtime_error naming the line of a fault.
std::vector<Picture> PaintDescription(const std::string& text);

} // namespace pictures
