#pragma once
// What a drawing is painted from: polylines, filled areas, hatched areas and text lines, in
// drawing coordinates with their colours resolved.
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

namespace cadimage {

struct Primitive {
    enum class Type { Stroke, Fill, Text, Hatch };
    Type type = Type::Stroke;
    QColor color;
    std::vector<QPointF> points;   // Stroke: a polyline; closed when `closed`
    bool closed = false;
    QPainterPath path;             // Fill and Hatch: the area, odd-even
    double hatchSpacing = 0;       // Hatch: distance of the pattern lines, drawing units
    double hatchAngle = 0;         // Hatch: direction of the pattern lines, degrees
    QPointF hatchOrigin;           // Hatch: a point a pattern line passes through, drawing coordinates
    QString text;                  // Text: one line
    // Text: the face, at the library's measuring size. Other primitives hold none: a default font
    // is fetched from the application under a lock, which a paint of many lines would pay each time.
    std::optional<QFont> font;
    QTransform textToDrawing;      // Text: font pixels (y down) -> drawing coordinates
    QRectF textBox;                // Text: the line's box in font pixels, from ascent to descent
    // Text: its glyphs as shaped once for every place it is drawn, in font pixels from its origin;
    // none where the painter is to shape `text` itself.
    QList<QGlyphRun> glyphs;
    // Text: a digest of its face and characters, 0 for none (then they are digested as painted).
    std::uint64_t textKey = 0;

    // Moved, not copied, when a vector of primitives grows (QPainterPath declares no move).
    Primitive() = default;
    Primitive(const Primitive&) = default;
    Primitive(Primitive&&) noexcept = default;
    Primitive& operator=(const Primitive&) = default;
    Primitive& operator=(Primitive&&) noexcept = default;
};

} // namespace cadimage
