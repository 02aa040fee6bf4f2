#pragma once
// One drawing of the CAD library: read from an ASCII DXF file through dxflib, resolved into
// drawable primitives in drawing coordinates (blocks expanded, layers, colours and linetypes
// applied, texts laid out), measured, and painted on a QPainter.
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace cadimage {

// The library's settings, read from the settings store under "\Software\SoftGold\CS_Plugins".
struct LibrarySettings {
    bool useShxFonts = true;
    bool searchAutoCadPaths = true;
    std::vector<std::string> searchPaths;   // "SearchPaths", folders separated by ';'
    std::string defaultPath;
    std::string defaultFont = "txt.shx";
};
LibrarySettings ReadLibrarySettings();

struct Primitive {
    enum class Type { Stroke, Fill, Text, Hatch };
    Type type = Type::Stroke;
    QColor color;
    std::vector<QPointF> points;   // Stroke: a polyline; closed when `closed`
    bool closed = false;
    QPainterPath path;             // Fill and Hatch: the area, odd-even
    double hatchSpacing = 0;       // Hatch: distance of the pattern lines, drawing units
    double hatchAngle = 0;         // Hatch: direction of the pattern lines, degrees
    QString text;                  // Text: one line
    QFont font;                    // Text: the face, at the library's measuring size
    QTransform textToDrawing;      // Text: font pixels (y down) -> drawing coordinates
};

class Drawing {
public:
    // Reads a drawing; null with a reason when the file cannot be read as a drawing.
    static std::unique_ptr<Drawing> Load(const std::string& path, const LibrarySettings& settings, std::string& error);

    // kCadUnitMillimetres or kCadUnitInches, from the drawing's header (millimetres when unset).
    int Units() const { return units_; }
    // The extents of everything drawn; empty for a drawing without visible entities.
    QRectF Extents() const { return extents_; }
    const std::vector<Primitive>& Primitives() const { return primitives_; }
    // Every text line drawn, in drawing order (UTF-8), for callers that look for a label.
    std::vector<std::string> Texts() const;

    // Scales the extents into the rectangle (device pixels) keeping proportions, centred.
    void Draw(QPainter& painter, const QRectF& target) const;

private:
    friend class DrawingBuilder;
    int units_ = 1;
    QRectF extents_;
    std::vector<Primitive> primitives_;
};

// TEXT control codes ("%%c" -> U+2300, "%%d" -> degree, "%%p" -> plus-minus, "%%%" -> "%",
// "%%nnn" -> that character; underline and overline toggles dropped) and "\U+XXXX".
QString ConvertTextCodes(const QString& text);
// MTEXT formatting stripped: "\P" starts a new line (returned as '\n'), "\~" a space, stacked
// fractions become "a/b", font, height, colour and other switches are dropped, braces go.
QString ConvertMTextCodes(const QString& text);
// The colour of an AutoCAD colour index, colour 7 being black on the white ground.
QColor AciColor(int index);

} // namespace cadimage
