#pragma once
// Where a drawn curve runs: the ink-weighted row of each column, and how much it moves from one
// column to the next. A curve drawn at a device's own resolution moves by its slope; one whose points
// were cut to the screen's pixels moves in jumps of a screen pixel's worth of device pixels.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace testsupport {

// The weight a pixel gives a curve's row: its darkness, or only the pixels of the curve's colour.
using CurveInk = std::function<double(QRgb)>;

inline double Darkness(QRgb pixel)
{
    return 255 - qGray(pixel);
}

inline CurveInk OfColour(QRgb colour)
{
    return [colour](QRgb pixel) { return pixel == colour ? 1.0 : 0.0; };
}

// The ink-weighted row of each column in [from, to), over rows [top, bottom) (the whole height when
// bottom is 0); NaN for a column without ink.
inline std::vector<double> CentreRows(const QImage& picture, int from, int to, const CurveInk& ink = Darkness,
                                      int top = 0, int bottom = 0)
{
    if (bottom <= 0)
        bottom = picture.height();
    std::vector<double> rows;
    for (int x = from; x < to; ++x) {
        double weight = 0, moment = 0;
        for (int y = top; y < bottom; ++y) {
            const double w = ink(picture.pixel(x, y));
            weight += w;
            moment += w * y;
        }
        rows.push_back(weight > 0 ? moment / weight : std::nan(""));
    }
    return rows;
}

// The largest change of the row from one column to the next (columns without ink left out).
inline double LargestStep(const std::vector<double>& rows)
{
    double largest = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!std::isnan(rows[i]) && !std::isnan(rows[i - 1]))
            largest = std::max(largest, std::abs(rows[i] - rows[i - 1]));
    return largest;
}

} // namespace testsupport
