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
//     text <x> <y> <pixel size> <colour> <text to the end of the line>
//     boldtext <x> <y> <pixel size> <colour> <text to the end of the line>
// A colour is #rrggbb; a paint is a colour, "none", or "#top..#bottom" for a vertical gradient
// over the shape. Shapes are drawn without anti-aliasing, so the white around a shape stays pure
// white and the picture cache can cut windows to the drawn outline. Text is drawn smooth, with its
// top-left corner at (x, y), in the suite's CJK face (WenQuanYi Micro Hei).
//
// A picture's file name may hold folders ("lib/img/logo.ico"); its extension chooses the format
// it is written in (BMP, JPEG, PNG, ICO).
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

// The image format for a picture's file name, by its extension ("BMP" when it has none we know).
const char* PictureFormat(const std::string& name);

} // namespace pictures
