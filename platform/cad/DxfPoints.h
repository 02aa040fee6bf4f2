#pragma once
// How POINT entities are drawn, as the drawing's header says ($PDMODE, $PDSIZE): a dot (mode 0),
// nothing (1), a cross (2), an x (3) or a short line upwards (4), with a circle around it (+32), a
// square (+64) or both. The figure's size is absolute where $PDSIZE is above 0, 5 % of the
// drawing's height where it is 0, and that percentage of the view's height where it is below 0.
#include "platform/cad/DxfModel.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace cadimage {

// Whether points of this mode draw anything, and whether more than a dot.
bool PointsShow(int pdmode);
bool PointsHaveFigures(int pdmode);
// Whether the figures' size follows the view rather than the drawing.
inline bool PointsFollowTheView(const Model& m) { return m.pdsize < 0 && PointsHaveFigures(m.pdmode); }
// The size of point figures for a drawing whose extents (points taken as where they lie) are
// `extents`, in drawing units: 0 where they follow the view.
double PointFigureSize(const Model& m, const QRectF& extents);

// The box of what a point draws, in its own coordinates: the point alone for a dot or a figure
// that follows the view, its figure otherwise; null for a point that draws nothing.
QRectF PointBox(const Model& m, const RawEntity& point);

// The figure of a point at `centre` whose figure is `size` across, in the same coordinates: its
// lines, and the outlines of its circle and square (closed) with the chords a circle `chords` takes.
struct PointFigure {
    bool dot = false;
    std::vector<QLineF> lines;
    std::vector<std::vector<QPointF>> outlines;
};
PointFigure PointFigureOf(int pdmode, QPointF centre, double size, int chords);

} // namespace cadimage
