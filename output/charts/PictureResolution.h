#pragma once
// Pictures are laid out in screen pixels, 96 to the inch: a chart measures its texts and places its
// lines in them, and a report sizes its picture boxes in them. The picture files the makers write
// have those pixels. A picture made for a data sheet (while a PrintPictureScope lives) is also
// recorded as a drawing of that layout and attached to its file, so the report plays the drawing
// at the resolution of the preview, the printer or the PDF instead of scaling the file's pixels.
#include "platform/report/ReportPicture.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;

namespace output {

// Stored pixels per laid-out pixel of a picture rendered as pixels for print: a little over 300
// dots to the inch, so that a box measured in whole screen pixels still gets 300.
constexpr double PrintPixelRatio = report::EmbeddedPixelRatio;

// While one lives, pictures are made for print. The data sheets hold one while they draw their
// curve and outline pictures; the screen's pictures are made without.
class PrintPictureScope {
public:
    PrintPictureScope();
    ~PrintPictureScope();
    PrintPictureScope(const PrintPictureScope&) = delete;
    PrintPictureScope& operator=(const PrintPictureScope&) = delete;
};

bool MakingForPrint();

// The stored size of a picture of width x height laid-out pixels at `ratio` (rounded up, so it
// never prints coarser than the ratio promises); empty for a size of no pixels or one too large to
// address.
QSize StoredPictureSize(int width, int height, double ratio);

// A white 32-bit picture of width x height laid-out pixels, stored at `ratio` and marked with it,
// so a painter on it draws in laid-out pixels; null when StoredPictureSize is empty or the memory
// is not there.
QImage NewPicture(int width, int height, double ratio = 1);

// For print (MakingForPrint): `draw` recorded as a drawing of width x height laid-out pixels, for
// the maker to attach to the picture file it writes (report::AttachPictureSource). Null otherwise,
// which detaches whatever drawing the file had.
std::shared_ptr<const report::Picture> RecordForPrint(int width, int height,
                                                      const std::function<void(QPainter&)>& draw);

// The pixels a chart is laid out in to print in a data sheet's box of boxWidth x boxHeight laid-out
// pixels: `scale` times the box's, in the box's proportions. A chart's texts keep their size whatever
// its pixels, so a chart whose labels crowd at the box's own pixels is laid out at more and scaled
// into the box: its labels stand apart and print smaller by the scale. Empty for a box of no pixels.
QSize ChartPrintSize(int boxWidth, int boxHeight, double scale);

} // namespace output
