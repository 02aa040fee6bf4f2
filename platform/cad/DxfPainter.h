#pragma once
// Paints a drawing's primitives on a QPainter so that a paint costs what can be seen, not what the
// drawing holds: primitives outside the painter's device (and clip) are left out, those smaller
// than a pixel become at most one pixel, lines, areas and texts far larger than the view are cut
// to it before the painter gets them, a shape already painted in the same colour is not painted
// again, and nothing painted before an opaque area that covers the whole view is painted at all.
#include "platform/cad/DxfPrimitive.h"

#include <QRectF>
#include <QTransform>

#include <vector>

class QPainter;

namespace cadimage {

// `toDevice` maps drawing coordinates to the painter's coordinates.
void PaintPrimitives(QPainter& painter, const std::vector<Primitive>& primitives, const QTransform& toDevice);

} // namespace cadimage
