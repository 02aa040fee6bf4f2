#pragma once
// Comparing pictures drawn at different resolutions: the ink they carry, where it lies, and how far
// two pictures of one size differ on average.
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace testsupport {

// The darkness of every pixel added up (0 for white, 255 for black).
inline double Ink(const QImage& picture)
{
    double ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink += 255 - qGray(picture.pixel(x, y));
    return ink;
}

// The smallest rectangle holding every pixel darker than `paper`.
inline QRect InkBox(const QImage& picture, int paper = 240)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < paper)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The mean difference of the grey levels of two pictures of one size (0 to 255).
inline double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * static_cast<double>(a.height()));
}

// A picture brought to `size` pixels by smooth scaling, as a printer or viewer shows it smaller.
inline QImage ScaledTo(const QImage& picture, QSize size)
{
    QImage plain = picture;
    plain.setDevicePixelRatio(1);
    return plain.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace testsupport
