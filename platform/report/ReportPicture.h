#pragma once
// What a picture box shows. A picture draws itself into its box at the resolution of the device
// that shows the page: decoded pixels are scaled to the box, a recorded drawing is played there
// line by line, so the preview, the printer and a PDF each get it at their own resolution.
//
// Picture makers hand a picture to a report through a file (the callers' contract: "render into
// this file, then load the file into the box"). A maker that also has the drawing the file was
// made from attaches it to the file; loading that file, unchanged since, gives the box the drawing
// instead of the file's pixels. So the file stays a small screen-size hand-over while print draws
// from the picture's source.
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QSize>

#include <memory>
#include <string>

class QPainter;

namespace report {

// Pixels per laid-out pixel of a drawing that an output embeds as pixels (a spreadsheet, HTML or
// RTF file): a little over 300 dots to the inch, so it prints sharp at the size of its box.
inline constexpr double EmbeddedPixelRatio = 3.2;

class Picture {
public:
    virtual ~Picture() = default;
    // The size in the pixels it was laid out in (its own pixels for a decoded file). A box shows it
    // with these proportions.
    virtual QSize Size() const = 0;
    // Draws it filling `target` (painter coordinates).
    virtual void Paint(QPainter& painter, const QRectF& target) const = 0;
    // Its pixels at `ratio` pixels per laid-out pixel, for outputs that embed a picture file; a
    // decoded picture gives its own pixels whatever the ratio.
    virtual QImage Pixels(double ratio) const;
};

// A decoded picture; null for a null image.
std::shared_ptr<const Picture> ImagePicture(QImage image);
// A drawing recorded at `size` laid-out pixels; null for an empty size.
std::shared_ptr<const Picture> RecordedPicture(QPicture drawing, QSize size);

// Decodes a picture file now (callers may overwrite the file right after); null when unreadable.
std::shared_ptr<const Picture> DecodePicture(const std::string& file);

// Attaches the drawing a picture file was just written from (null: detaches). One drawing per
// file; the next attach to the same file replaces it.
void AttachPictureSource(const std::string& file, std::shared_ptr<const Picture> source);
// The picture of a file for a picture box: the attached drawing while the file is the one it was
// attached to (same file, size and modification time), else the file decoded now.
std::shared_ptr<const Picture> LoadPictureFile(const std::string& file);

} // namespace report
