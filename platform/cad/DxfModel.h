#pragma once
// The raw drawing model: what the DXF reader collects before blocks are expanded and attributes
// resolved. Entities keep their own coordinates; blocks hold entities relative to their base.
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <map>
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

struct RawEntity {
    enum class Kind { Path, Fill, Text, Insert, Hatch };
    Kind kind = Kind::Path;
    RawAttr attr;
    std::vector<QPointF> pts;
    bool closed = false;
    RawText text;
    QTransform mirror;        // the entity's own coordinate system (a flipped extrusion)
    std::string block;        // Insert
    std::vector<QTransform> cells;
    QPainterPath path;        // Hatch
    bool solid = true;
    double hatchScale = 1, hatchAngle = 0;
};

struct Block {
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
