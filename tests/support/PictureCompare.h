#pragma once
// Comparing pictures drawn at different resolutions: the ink they carry, where it lies, and how far
// two pictures of one size differ on average.
#include <QImage>
#include <QRect>
#include <QRectF>

#include <cstdlib>
#include <string>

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

// Whether a pixel within `reach` pixels of `at` (in either direction) is darker than `paper`.
inline bool InkedNear(const QImage& picture, QPoint at, int reach = 2, int paper = 192)
{
    for (int y = at.y() - reach; y <= at.y() + reach; ++y)
        for (int x = at.x() - reach; x <= at.x() + reach; ++x)
            if (picture.valid(x, y) && qGray(picture.pixel(x, y)) < paper)
                return true;
    return false;
}

// The corners of `logical` (a rectangle in logical pixels) on a picture of that pixel ratio that are
// not inked, as "top-left" and so on; empty when all four are.
inline std::string UninkedCorners(const QImage& picture, const QRectF& logical)
{
    const double ratio = picture.devicePixelRatio();
    const struct {
        const char* name;
        QPointF at;
    } corners[] = {{"top-left", logical.topLeft()},
                   {"top-right", logical.topRight()},
                   {"bottom-left", logical.bottomLeft()},
                   {"bottom-right", logical.bottomRight()}};
    std::string missing;
    for (const auto& corner : corners)
        if (!InkedNear(picture, (corner.at * ratio).toPoint()))
            missing += std::string(missing.empty() ? "" : ", ") + corner.name;
    return missing;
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
