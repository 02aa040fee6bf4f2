#pragma once
// Many straight lines of one opaque colour, each a cosmetic pixel wide and antialiased, drawn by
// hand rather than by the painter one by one: each line shades the pixels the raster engine's own
// cosmetic pen shades, by as much (the same steps along its longer axis in 26.6 fixed point, the
// same ends half a pixel past its points, the same cut at a pixel beyond the device), into a
// coverage of the lines' box; their shading over one another is added up as the engine lays one
// over the other, and the colour is laid over the device once, through that coverage. Worth it
// where the lines cover their box many times over (700,000 random lines over one square): the
// engine's general path costs several times as much for each pixel of a line.
#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace cadimage {

class Hairlines {
public:
    // Whether the lines (in device pixels) are worth drawing by hand on a device of `device`
    // pixels: they are many, and step through more pixels than their box holds a few times over.
    static bool Worth(const QLineF* lines, std::size_t count, QSize device);

    // Draws the lines on `painter` in `color` (opaque), as its cosmetic antialiased pen with round
    // ends draws them. The painter's coordinates are the device's pixels moved by `offset` (whole
    // pixels), `device` the device's size in pixels; the painter's clip holds.
    void Draw(QPainter& painter, const QLineF* lines, std::size_t count, QRgb color, QPoint offset, QSize device);

private:
    // Adds the shading of one line from (x1, y1) to (x2, y2), device pixels.
    void Shade(double x1, double y1, double x2, double y2);
    // Adds `coverage` (0 to 255) to the pixel at (x, y) of the device, if it lies in the box.
    void Cover(int x, int y, int coverage);

    QSize device_;
    QPoint corner_;   // the box's top left pixel on the device
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> coverage_;   // of the box, row by row
    QImage picture_;
};

} // namespace cadimage
