#include "platform/cad/DxfHairlines.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace cadimage {

namespace {

// Lines handed over at once, fewer than which the painter draws them.
constexpr std::size_t kFewestLines = 256;
// Pixels stepped through for each pixel of the lines' box, fewer than which the painter draws them.
constexpr double kStepsPerBoxPixel = 0.25;

// x scaled by a / 255, for 8-bit x and a, rounded as the raster engine rounds it.
inline int ScaledBy(int x, int a)
{
    const int t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// A coordinate in 26.6 fixed point, cut toward zero.
inline int Fixed(double v) { return static_cast<int>(v * 64.); }

// a / b in 16.16 fixed point.
inline int FixedRatio(int a, int b) { return static_cast<int>((static_cast<std::int64_t>(a) * 65536) / b); }

// Cuts the line where its coordinate a leaves [low, high], moving its coordinate b along, in
// floating point as the raster engine does; false when nothing of it is left.
bool CutAlong(double& a1, double& b1, double& a2, double& b2, double low, double high)
{
    if (a1 < low) {
        if (a2 <= low)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (low - a1);
        a1 = low;
    } else if (a1 > high) {
        if (a2 >= high)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (high - a1);
        a1 = high;
    }
    if (a2 < low) {
        b2 += (b2 - b1) / (a2 - a1) * (low - a2);
        a2 = low;
    } else if (a2 > high) {
        b2 += (b2 - b1) / (a2 - a1) * (high - a2);
        a2 = high;
    }
    return true;
}

// Cuts the line to the device's pixels and one more on each side, across x first, then y, as the
// raster engine does before it steps along a line; false when nothing of it is left.
bool CutToDevice(double& x1, double& y1, double& x2, double& y2, QSize device)
{
    return CutAlong(x1, y1, x2, y2, -1, device.width() + 1) && CutAlong(y1, x1, y2, x2, -1, device.height() + 1);
}

// How far lines reach: their box, how many they are and the pixels they step through.
struct Reach {
    double steps = 0, left = 0, top = 0, right = 0, bottom = 0;
    std::size_t lines = 0;
    bool any = false;

    void Add(QPointF a, QPointF b)
    {
        ++lines;
        steps += std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()));
        Include(a);
        Include(b);
    }
    void Include(QPointF p)
    {
        left = any ? std::min(left, p.x()) : p.x();
        right = any ? std::max(right, p.x()) : p.x();
        top = any ? std::min(top, p.y()) : p.y();
        bottom = any ? std::max(bottom, p.y()) : p.y();
        any = true;
    }
};

} // namespace

bool Hairlines::Worth(const QLineF* lines, std::size_t count, QSize device)
{
    return Worth(lines, count, Runs{}, device);
}

bool Hairlines::Worth(const QLineF* lines, std::size_t count, const Runs& runs, QSize device)
{
    Reach reach;
    for (std::size_t i = 0; i < count; ++i)
        reach.Add(lines[i].p1(), lines[i].p2());
    std::size_t from = 0;
    for (std::size_t r = 0; r < runs.count; ++r) {
        for (std::size_t i = from + 1; i < runs.ends[r]; ++i)
            reach.Add(runs.points[i - 1], runs.points[i]);
        from = runs.ends[r];
    }
    if (reach.lines < kFewestLines || device.isEmpty())
        return false;
    const double width = std::clamp(reach.right, 0.0, static_cast<double>(device.width())) - std::clamp(reach.left, 0.0, static_cast<double>(device.width()));
    const double height = std::clamp(reach.bottom, 0.0, static_cast<double>(device.height())) - std::clamp(reach.top, 0.0, static_cast<double>(device.height()));
    return reach.steps >= kStepsPerBoxPixel * (width + 3) * (height + 3);
}

void Hairlines::Draw(QPainter& painter, const QLineF* lines, std::size_t count, QRgb color, QPoint offset, QSize device)
{
    Draw(painter, lines, count, Runs{}, color, offset, device);
}

void Hairlines::Draw(QPainter& painter, const QLineF* lines, std::size_t count, const Runs& runs, QRgb color,
                     QPoint offset, QSize device)
{
    if ((count == 0 && runs.count == 0) || device.isEmpty())
        return;
    device_ = device;
    // The box: every pixel a line may shade, its ends and their half pixel included.
    Reach reach;
    for (std::size_t i = 0; i < count; ++i)
        reach.Add(lines[i].p1() + offset, lines[i].p2() + offset);
    std::size_t from = 0;
    for (std::size_t r = 0; r < runs.count; ++r) {
        for (std::size_t i = from; i < runs.ends[r]; ++i)
            reach.Include(runs.points[i] + offset);
        from = runs.ends[r];
    }
    const int x0 = static_cast<int>(std::clamp(std::floor(reach.left) - 2, 0.0, static_cast<double>(device.width())));
    const int y0 = static_cast<int>(std::clamp(std::floor(reach.top) - 2, 0.0, static_cast<double>(device.height())));
    const int x1 = static_cast<int>(std::clamp(std::ceil(reach.right) + 3, 0.0, static_cast<double>(device.width())));
    const int y1 = static_cast<int>(std::clamp(std::ceil(reach.bottom) + 3, 0.0, static_cast<double>(device.height())));
    if (x1 <= x0 || y1 <= y0)
        return;
    corner_ = QPoint(x0, y0);
    width_ = x1 - x0;
    height_ = y1 - y0;
    coverage_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const QLineF& l = lines[i];
        const QPointF a = l.p1() + offset, b = l.p2() + offset;
        if (a == b)
            // A line of no length is the pen's point: the pixel it lies nearest.
            Cover(static_cast<int>(std::lround(a.x())), static_cast<int>(std::lround(a.y())), 255);
        else
            Shade(a.x(), a.y(), b.x(), b.y(), kBothEnds);
    }
    from = 0;
    for (std::size_t r = 0; r < runs.count; ++r) {
        ShadeRun(runs.points + from, runs.ends[r] - from, offset);
        from = runs.ends[r];
    }
    // The colour through the coverage, premultiplied as the engine lays its pen's colour.
    if (picture_.width() < width_ || picture_.height() < height_)
        picture_ = QImage(std::max(width_, picture_.width()), std::max(height_, picture_.height()),
                          QImage::Format_ARGB32_Premultiplied);
    const int r = qRed(color), g = qGreen(color), b = qBlue(color);
    for (int y = 0; y < height_; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
        const std::uint8_t* shade = coverage_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            const int a = shade[x];
            row[x] = a == 0 ? 0 : qRgba(ScaledBy(r, a), ScaledBy(g, a), ScaledBy(b, a), a);
        }
    }
    painter.drawImage(QPointF(corner_ - offset), picture_, QRectF(0, 0, width_, height_));
}

void Hairlines::Cover(int x, int y, int coverage)
{
    x -= corner_.x();
    y -= corner_.y();
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    std::uint8_t& c = coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    // What is left uncovered shrinks by the coverage laid over it.
    c = static_cast<std::uint8_t>(255 - ScaledBy(255 - c, 255 - coverage));
}

// A polyline is its lines one after another, the round ends only at its ends, and none where it
// closes on itself: its last point exactly its first (QPointF's == forgives a little).
void Hairlines::ShadeRun(const QPointF* points, std::size_t count, QPointF offset)
{
    if (count < 2)
        return;
    const bool closed = points[0].x() == points[count - 1].x() && points[0].y() == points[count - 1].y();
    for (std::size_t i = 1; i < count; ++i) {
        unsigned ends = kNoEnds;
        if (!closed && i == 1)
            ends |= kStartEnd;
        if (!closed && i == count - 1)
            ends |= kFinishEnd;
        const QPointF a = points[i - 1] + offset, b = points[i] + offset;
        Shade(a.x(), a.y(), b.x(), b.y(), ends);
    }
}

// Steps along the longer axis a pixel at a time from the pixel centre nearest the line's start
// (moved half a pixel back for a round end there) to its end (half a pixel past it for a round end); at each step the line
// shades the two pixels across it it passes between, each by how near it passes, and the first and
// last steps by how much of their pixel the line covers along it.
void Hairlines::Shade(double rx1, double ry1, double rx2, double ry2, unsigned ends)
{
    if (!CutToDevice(rx1, ry1, rx2, ry2, device_))
        return;
    int x1 = Fixed(rx1), y1 = Fixed(ry1), x2 = Fixed(rx2), y2 = Fixed(ry2);
    const int dx = x2 - x1, dy = y2 - y1;
    const bool steep = std::abs(dx) < std::abs(dy);
    if (!steep && dx == 0)
        return;
    // In the terms of the longer axis (u) and the shorter (v).
    int u1 = steep ? y1 : x1, u2 = steep ? y2 : x2, v1 = steep ? x1 : y1;
    const int inc = steep ? FixedRatio(dx, dy) : FixedRatio(dy, dx);
    if (u1 > u2) {
        std::swap(u1, u2);
        v1 = steep ? x2 : y2;
        // Stepped from its finish: its ends change places.
        ends = ((ends & kStartEnd) ? kFinishEnd : kNoEnds) | ((ends & kFinishEnd) ? kStartEnd : kNoEnds);
    }
    int v = (v1 - 32) * (1 << 10);
    v -= (((u1 & 63) - 32) * inc) >> 6;
    // A round end reaches half a pixel further.
    if (ends & kStartEnd) {
        u1 -= 32;
        v -= inc >> 1;
    }
    if (ends & kFinishEnd)
        u2 += 32;
    int u = u1 >> 6;
    const int us = u2 >> 6;
    int alphaStart = 64 - (u1 & 63), alphaEnd = u2 & 63;
    if (u == us) {
        alphaStart = u2 - u1;
        alphaEnd = 0;
    }
    const auto step = [&](int along) {
        const int near = static_cast<std::uint8_t>(v >> 8);
        const int across = v >> 16;
        const int first = (255 - near) * along >> 6, second = near * along >> 6;
        if (steep) {
            Cover(across, u, first);
            Cover(across + 1, u, second);
        } else {
            Cover(u, across, first);
            Cover(u, across + 1, second);
        }
    };
    step(alphaStart);
    v += inc;
    for (++u; u < us; ++u, v += inc)
        step(64);
    if (alphaEnd)
        step(alphaEnd);
}

} // namespace cadimage
