#pragma once
// The raw drawing model: what the DXF reader collects before blocks are expanded and attributes
// resolved. Entities keep their own coordinates; blocks hold entities relative to their base.
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cadimage {

struct RawAttr {
    std::string layer = "0";
    int color = 256;
    int color24 = -1;
    std::string linetype = "BYLAYER";
    double ltscale = 1.0;
};

struct RawText {
    std::string bytes;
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
    std::string block;        // upper case
    InsertPlacement placement;
};

// One entity as read. Drawings hold many of them, and every byte is paid for when a drawing
// opens: what only texts and inserts need is kept apart, shared by copies.
struct RawEntity {
    enum class Kind : std::uint8_t { Path, Fill, Text, Insert, Hatch };
    Kind kind = Kind::Path;
    bool closed = false;
    bool flipped = false;     // its coordinate system is seen from below: x runs the other way
    bool solid = true;        // Hatch
    RawAttr attr;
    std::vector<QPointF> pts;
    std::shared_ptr<const RawText> text;
    std::shared_ptr<const RawInsert> insert;
    QPainterPath path;        // Hatch
    double hatchScale = 1, hatchAngle = 0;

    // Moved, not copied, when a vector of entities grows (QPainterPath declares no move).
    RawEntity() = default;
    RawEntity(const RawEntity&) = default;
    RawEntity(RawEntity&&) noexcept = default;
    RawEntity& operator=(const RawEntity&) = default;
    RawEntity& operator=(RawEntity&&) noexcept = default;
};

struct Block {
    QPointF base;             // its contents are placed relative to this point
    std::vector<RawEntity> entities;
};

struct Layer {
    int color = 7;
    bool visible = true;
    std::string linetype = "CONTINUOUS";
};

struct Style {
    std::string font;
    std::string bigFont;
    double fixedHeight = 0;
    double widthFactor = 1;
};

struct Model {
    std::map<std::string, Block> blocks;
    std::vector<RawEntity> entities;
    std::map<std::string, Layer> layers;
    std::map<std::string, std::vector<double>> linetypes;
    std::map<std::string, Style> styles;
    std::string acadVer;
    std::string codePage;
    int insUnits = 0;
    double ltscale = 1.0;
    double dimasz = 2.5;
    double dimscale = 1.0;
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
