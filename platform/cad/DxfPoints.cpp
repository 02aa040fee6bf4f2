/*
 * Reads a point's drawing from $PDMODE: its low five bits pick the middle figure, bit 32 adds a
 * circle and bit 64 a square. From these it settles whether points draw at all, how large their
 * figures are, the box a point covers and the lines and outlines of its figure.
 */
#include "platform/cad/DxfPoints.h"

#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfViewBox.h"

#include <algorithm>
#include <cmath>

namespace cadimage {

namespace {

constexpr int kCircle = 32;
constexpr int kSquare = 64;
// A figure's size where $PDSIZE is 0: this part of the drawing's height.
constexpr double kDrawingPart = 0.05;

// The figure in the middle: 0 a dot, 1 nothing, 2 a cross, 3 an x, 4 a short line upwards; other
// values draw as a dot.
int Middle(int pdmode)
{
    // For example, mode 34 gives 34 & 31 = 2, a cross, with the circle bit set besides.
    const int middle = pdmode & 31;
    return middle <= 4 ? middle : 0;
}

} // namespace

// Mode 1 shows nothing unless a circle or square is added: 33 still draws a circle.
bool PointsShow(int pdmode) { return Middle(pdmode) != 1 || (pdmode & (kCircle | kSquare)) != 0; }

bool PointsHaveFigures(int pdmode) { return Middle(pdmode) > 1 || (pdmode & (kCircle | kSquare)) != 0; }

double PointFigureSize(const Model& m, const QRectF& extents)
{
    if (m.pdsize > 0)
        return m.pdsize;
    // A negative size follows the view, so none is fixed here; null extents give no height to take
    // a part of.
    if (m.pdsize < 0 || extents.isNull())
        return 0;
    // For example, a height of 200 gives figures 10 across; the width stands in when the height is
    // 0.
    return kDrawingPart * (extents.height() > 0 ? extents.height() : extents.width());
}

QRectF PointBox(const Model& m, const RawEntity& point)
{
    if (point.pts.empty() || !PointsShow(m.pdmode))
        return {};
    const QRectF at = PointsBox(point.pts);
    const double half = PointsHaveFigures(m.pdmode) ? m.pointSize / 2 : 0;
    return half > 0 ? at.adjusted(-half, -half, half, half) : at;
}

PointFigure PointFigureOf(int pdmode, QPointF c, double size, int chords)
{
    PointFigure f;
    const double h = size / 2;
    switch (Middle(pdmode)) {
    case 0:
        f.dot = true;
        break;
    case 2:
        f.lines = {QLineF(c - QPointF(h, 0), c + QPointF(h, 0)), QLineF(c - QPointF(0, h), c + QPointF(0, h))};
        break;
    case 3:
        f.lines = {QLineF(c - QPointF(h, h), c + QPointF(h, h)), QLineF(c + QPointF(-h, h), c + QPointF(h, -h))};
        break;
    case 4:
        f.lines = {QLineF(c, c + QPointF(0, h))};
        break;
    default:
        break;
    }
    if (pdmode & kCircle) {
        std::vector<QPointF> circle;
        // At least 4 chords; n + 1 points, so the last one returns to the first and closes the
        // outline.
        const int n = std::max(chords, 4);
        for (int i = 0; i <= n; ++i)
            circle.push_back(c + h * QPointF(std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n)));
        f.outlines.push_back(std::move(circle));
    }
    if (pdmode & kSquare)
        f.outlines.push_back({c + QPointF(-h, -h), c + QPointF(h, -h), c + QPointF(h, h), c + QPointF(-h, h), c + QPointF(-h, -h)});
    return f;
}

} // namespace cadimage
