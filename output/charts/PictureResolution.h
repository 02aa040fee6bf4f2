#pragma once
// Pictures are laid out in screen pixels, 96 to the inch: a chart measures its texts and places its
// lines in them, and a report sizes its picture boxes in them. A picture made for print keeps that
// layout but stores more pixels per laid-out pixel (its device pixel ratio), so that it prints
// sharp at the size its box gives it.
#include <QImage>
#include <QSize>

namespace output {

// Stored pixels per laid-out pixel of a picture made for print: a little over 300 dots to the inch,
// so that a box measured in whole screen pixels still gets 300.
constexpr double PrintPixelRatio = 3.2;

// While one lives, pictures are made for print. The data sheets hold one while they draw their
// curve and outline pictures; the screen's pictures stay at one pixel per laid-out pixel.
class PrintPictureScope {
public:
    PrintPictureScope();
    ~PrintPictureScope();
    PrintPictureScope(const PrintPictureScope&) = delete;
    PrintPictureScope& operator=(const PrintPictureScope&) = delete;
};

// Stored pixels per laid-out pixel of the pictures made now: PrintPixelRatio inside a
// PrintPictureScope, else 1.
double PictureRatio();

// The stored size of a picture of width x height laid-out pixels at `ratio` (rounded up, so it
// never prints coarser than the ratio promises); empty for a size of no pixels or one too large to
// address.
QSize StoredPictureSize(int width, int height, double ratio);

// A white 32-bit picture of width x height laid-out pixels, stored at `ratio` and marked with it,
// so a painter on it draws in laid-out pixels; null when StoredPictureSize is empty or the memory
// is not there.
QImage NewPicture(int width, int height, double ratio);
// The same at the ratio of the pictures made now.
QImage NewPicture(int width, int height);

} // namespace output
