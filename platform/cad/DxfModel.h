#pragma once
// The drawing model: entities as the file gives them, in their own coordinates and geometric form
// (a circle is its centre and radius, a spline its control points and knots), blocks kept once and
// inserts referring to them. Layer, linetype and block names are held once, in tables; entities
// refer to them by index. The picture is made from this model for each view (DxfViewMaker.h).
//
// What an entity holds (64-bit build, bytes; the name tables, styles and blocks are held once each).
// Up to two points are held inside the entity (DxfPointList.h). A list of n items on the heap takes
// 16 n + 8 bytes for points, 8 n + 8 for numbers, rounded up to 16 and 32 at least (the heap's own
// word and steps):
//   every entity             sizeof(RawEntity) = 128
//   line                     its 2 points inside                               = 128
//   arc, circle              centre inside + radius, start, sweep (32)         = 160
//   ellipse                  centre, major axis inside + ratio, angles (32)    = 160
//   polyline, LWPOLYLINE     + 16 a vertex past two, + 8 a vertex when any has a bulge, + 8 when
//                              it has one width for all, or + 16 a vertex when its widths vary
//   spline                   + 16 a control point past two, + 8 a weight and a knot, + 8
//   solid, trace, 3D face    + 4 points (80)                                   = 208
//   hatch                    + its boundary as a path, its curves flattened when read: 160 and
//                              24 a point
//   text, attribute, MTEXT   + sizeof(RawText) = 408 (416 on the heap) + 2 a character as drawn
//                              + 8 a line, + 32 a run of inline formatting, and its style's name
//                              when longer than 15 bytes
//   insert, dimension        + sizeof(RawInsert) = 72 (80 on the heap), whatever its rows and columns
//   point                    its point inside                                  = 128
// Each of the drawing's own entities adds about 50 to the spatial index (DxfDrawingIndex.h), and so
// does each entity of a block of more than 256.
// DxfBudget.cpp's Footprint counts the same when a drawing is read.
#include "platform/cad/DxfPointList.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cadimage {

// Linetype indices an entity may give besides the table's own.
inline constexpr std::int32_t kLinetypeByLayer = -1;
inline constexpr std::int32_t kLinetypeByBlock = -2;
inline constexpr std::int32_t kLinetypeContinuous = -3;

struct RawAttr {
    std::int32_t layer = 0;                 // index into Model::layers
    std::int32_t linetype = kLinetypeByLayer;
    std::int16_t color = 256;
    std::int32_t color24 = -1;              // a true colour (0xRRGGBB), over `color`; -1 for none
    float ltscale = 1.0f;
};

// A line of a laid-out text: the range of its characters in RawText::shown. Lines follow one
// another at the text's line step, the first on the baseline through the text's origin.
struct TextLine {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// A part of a laid-out MTEXT drawn otherwise than the rest, as its inline codes say: from `start`
// in RawText::shown up to the next run's start. Texts drawn all alike have none.
struct TextRun {
    std::uint32_t start = 0;
    std::uint32_t split = 0;      // a stacked fraction: where its separator lies in shown
    float scale = 1;              // its glyphs' size in the text's font pixels
    float width = 1;              // its width factor, times the text's
    float lean = 0;               // how far its glyphs lean right: the tangent of the oblique angle
    std::int32_t face = -1;       // the face it is drawn with (the layout's), -1 the text's
    std::int32_t colour = -1;     // -1 the text's; 0 to 256 a colour number; else MTextFormat::kTrueColour | 0xRRGGBB
    bool underline = false, overline = false;
    char stack = 0;               // a stacked fraction: '/' with a bar, '#' diagonal, '^' a tolerance
};

struct RawText {
    std::string bytes;      // as the file gives them; let go once the text is laid out
    std::string style;
    bool mtext = false;
    QPointF p1, p2;
    bool hasP2 = false;
    double height = 2.5;
    double widthFactor = 1.0;
    double angle = 0;       // radians
    int hJust = 0, vJust = 0, genFlags = 0;
    int attach = 1;
    double lineSpacing = 1.0;
    double refWidth = 0;    // MTEXT: the width its paragraphs wrap at, 0 for none

    // Laid out when the drawing is read (DxfTextLayout.h).
    QString shown;                 // the characters drawn, codes turned into what they stand for
    std::vector<TextLine> lines;   // ranges of `shown`; an empty range is an empty line
    QTransform toEntity;           // font pixels (y down, the first line's origin) -> entity coordinates
    double lineStep = 0;           // font pixels from one line's baseline to the next's
    std::int32_t face = -1;        // the face it is drawn with, the layout's
    std::vector<TextRun> runs;     // MTEXT: its parts drawn otherwise, in order; none when all alike
    float tallest = 1;             // the height of its tallest line, in lines of its own face
    std::uint8_t align = 0;        // where each line's origin lies along it: 0 its start, 1 its middle, 2 its end
    // Its lines' advance boxes, from ascent to descent, in entity coordinates: what the drawing's
    // extents take. Null when it shows nothing.
    QRectF box;
    // The same with each line widened by its height on every side: where its glyphs may put ink
    // (descenders, accents, a root sign), which is how far a view must reach to show it.
    QRectF ink;
};

// Where an insert places its block: an array of rows x columns cells, each the block turned and
// scaled about the insertion point and moved by whole column and row spacings.
struct InsertPlacement {
    QPointF at;
    double angleDegrees = 0;
    double scaleX = 1, scaleY = 1;
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;

    QTransform Cell(int column, int row) const
    {
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotate(angleDegrees);
        t.translate(column * columnSpacing, row * rowSpacing);
        t.scale(scaleX, scaleY);
        return t;
    }
};

struct RawInsert {
    std::int32_t block = -1;  // index into Model::blocks
    InsertPlacement placement;
};

// One entity as read: its kind, attributes and the numbers of its geometric form. Drawings hold
// many of them, and every byte is paid for when a drawing opens: what only texts and inserts need
// is kept apart.
struct RawEntity {
    enum class Kind : std::uint8_t { Path, Fill, Text, Insert, Hatch, Point };
    // How a Path's numbers make its shape.
    enum class Curve : std::uint8_t {
        Polyline,  // pts are its vertices; values its widths when wide
        Bulges,    // pts are its vertices, values the bulge of the segment after each (then its widths when wide)
        Arc,       // pts = {centre}, values = {radius, start angle, sweep} (radians)
        Ellipse,   // pts = {centre, major axis end}, values = {ratio, start, end parameter}
        Spline     // pts are its control points, values = {degree, weights..., knots...}
    };
    Kind kind = Kind::Path;
    Curve curve = Curve::Polyline;
    bool closed = false;
    bool flipped = false;     // its coordinate system is seen from below: x runs the other way
    bool solid = true;        // Hatch
    // A polyline drawn as filled areas of its widths: after its bulges (if any) its values hold one
    // width for every segment, or the start and end widths of each vertex's segment in turn.
    bool wide = false;
    RawAttr attr;
    PointList pts;
    std::vector<double> values;
    std::unique_ptr<RawText> text;
    std::unique_ptr<RawInsert> insert;
    std::unique_ptr<QPainterPath> path;  // Hatch: its boundary loops, odd-even
    float hatchScale = 1, hatchAngle = 0;
};

struct Block {
    QPointF base;             // its contents are placed relative to this point
    bool defined = false;
    std::vector<RawEntity> entities;
};

struct Layer {
    int color = 7;
    std::int32_t color24 = -1;   // its true colour (0xRRGGBB), -1 for none
    bool visible = true;
    std::int32_t linetype = kLinetypeContinuous;
};

struct Linetype {
    std::vector<double> dashes;   // dash (>= 0) and gap (< 0) lengths; fewer than two: continuous
};

struct Style {
    std::string font;
    std::string bigFont;
    double fixedHeight = 0;
    double widthFactor = 1;
};

// Names to indices of one table, each name held once.
class NameTable {
public:
    // The index of `name` (upper case), added when new.
    std::int32_t Intern(const std::string& name, bool& added);
    std::int32_t Find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::int32_t> index_;
};

struct Model {
    std::vector<Block> blocks;
    std::vector<RawEntity> entities;
    // Paper space: while the file is read, the entities its ENTITIES section gives there, which then
    // go into the paper space block; the blocks of the layouts, in their order.
    std::vector<RawEntity> paperEntities;
    std::vector<std::int32_t> layouts;
    std::vector<Layer> layers;       // layer 0 first
    std::vector<Linetype> linetypes;
    NameTable blockNames, layerNames, linetypeNames;
    std::map<std::string, Style> styles;
    std::string acadVer;
    std::string codePage;
    int insUnits = 0;
    double ltscale = 1.0;
    double dimasz = 2.5;
    double dimscale = 1.0;
    // How points are drawn ($PDMODE, $PDSIZE; DxfPoints.h), and the size of their figures in drawing
    // units once the drawing is measured (where $PDSIZE does not make it the view's).
    int pdmode = 0;
    double pdsize = 0;
    double pointSize = 0;
    std::size_t points = 0;   // POINT entities held

    Model();
    // The index of the named table entry (upper case), a default one added when new.
    std::int32_t LayerIndex(const std::string& name);
    std::int32_t BlockIndex(const std::string& name);
    // kLinetypeByLayer, kLinetypeByBlock, kLinetypeContinuous or a table index.
    std::int32_t LinetypeIndex(const std::string& name);
};

// Upper-case ASCII letters: table and block names are looked up whatever their spelling.
inline std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace cadimage
