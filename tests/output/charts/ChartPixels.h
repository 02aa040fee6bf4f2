#pragma once
// Looks for colours in a neighbourhood of a computed pixel: lines two pixels wide and circles of a
// few pixels' radius cover a small window around the point they were drawn for.
#include <QImage>

inline bool HasColourNear(const QImage& image, int x, int y, QRgb colour, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && image.pixel(px, py) == colour)
                return true;
        }
    return false;
}

inline int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                ++n;
    return n;
}
