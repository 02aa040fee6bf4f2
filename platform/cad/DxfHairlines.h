#pragma once
// Many straight lines of one opaque colour, each a cosmetic pixel wide and antialiased, drawn by
// hand rather than by the painter one by one: each line shades the pixels the raster engine's own
// cosmetic pen shades, by as much (the same steps along its longer axis in 26.6 fixed point, the
// same ends half a pixel past its points, the same cut at a pixel beyond the device), into a
// coverage of the lines' box; their shading over one another is added up as the engine lays one
// over the other, and the colour is laid over the device once, through that coverage. Worth it
// where the lines cover their box many times over (700,000 random lines over one square): the
// engine's general path costs several times as much for each pixel of a line.
//
// Polylines go the same way, each as the engine's pen draws a polyline: its lines one after another,
// the round ends only at its first and last point (none where it closes on itself), so a joint is
// shaded once, by the two lines meeting there, rather than capped twice.
#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace cadimage {

class Hairlines {
public:
    // Polylines, their points given as the lines' are, one after another: the i-th ends before ends[i].
    struct Runs {
        const QPointF* points = nullptr;
        const std::size_t* ends = nullptr;
        std::size_t count = 0;
    };

    // Whether the lines (in device pixels) are worth drawing by hand on a device of `device`
    // pixels: they are many, and step through more pixels than their box holds a few times over.
    static bool Worth(const QLineF* lines, std::size_t count, QSize device);
    // The same for lines and polylines drawn together, their polylines' lines counted one by one.
    static bool Worth(const QLineF* lines, std::size_t count, const Runs& runs, QSize device);

    // Draws the lines on `painter` in `color` (opaque), as its cosmetic antialiased pen with round
    // ends draws them. The painter's coordinates are the device's pixels moved by `offset` (whole
    // pixels), `device` the device's size in pixels; the painter's clip holds.
    void Draw(QPainter& painter, const QLineF* lines, std::size_t count, QRgb color, QPoint offset, QSize device);
    // Draws the lines and the polylines together, as Draw draws lines and the pen draws polylines.
    void Draw(QPainter& painter, const QLineF* lines, std::size_t count, const Runs& runs, QRgb color, QPoint offset,
              QSize device);

private:
    // The round ends a line of a polyline has.
    enum Ends : unsigned { kNoEnds = 0, kStartEnd = 1, kFinishEnd = 2, kBothEnds = 3 };

    // Adds the shading of one line from (x1, y1) to (x2, y2), device pixels, with the given ends.
    void Shade(double x1, double y1, double x2, double y2, unsigned ends);
    // Adds the shading of a polyline, device pixels once moved by `offset`.
    void ShadeRun(const QPointF* points, std::size_t count, QPointF offset);
    // Adds `coverage` (0 to 255) to the pixel at (x, y) of the device, if it lies in the box.
    void Cover(int x, int y, int coverage);

    QSize device_;
    QPoint corner_;   // the box's top left pixel on the device
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> coverage_;   // of the box, row by row
    QImage picture_;
};

} // namespace cadimage
