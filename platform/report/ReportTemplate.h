#pragma once
// The report template: our own XML format (UTF-8, millimetres). A template holds the page setup,
// typed parameters, the fields of the detail record set, the bands (page header and footer, report
// header and footer), a detail grid and static pages. Boxes show text with references
// ("${Name}" a parameter, "${field.Name}" a detail field, "${PageNumber}", "${PageCount}",
// "${DocPageNumber}", "${DocPageCount}"; "$$" is a literal "$"), pictures, lines and rectangles.
// See data/report/README.md for the format with an example.
#include "platform/report/ReportPicture.h"

#include <QColor>

#include <memory>
#include <string>
#include <vector>

namespace report {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct FontSpec {
    std::string family = "宋体";
    double size = 9; // points
    bool bold = false;
    bool italic = false;
};

// A box or band is shown when its parameter condition holds (no condition: always).
struct Condition {
    enum class Op { Always, NotEmpty, Equal, NotEqual };
    Op op = Op::Always;
    std::string parameter;
    std::string value;
};

enum class BoxKind { Text, Picture, Line, Rect };

// How a box or a placed item looks.
struct BoxStyle {
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool border = false;
    bool wrap = true;
    double lineWidth = 0.2;
    QColor color = Qt::black;
};

struct Box {
    BoxKind kind = BoxKind::Text;
    std::string name;
    double x = 0, y = 0, w = 0, h = 0; // a line runs from (x, y) to (x + w, y + h)
    std::string text;
    BoxStyle style;
    std::string pictureParameter;               // a picture box showing a picture parameter
    std::shared_ptr<const Picture> picture;     // decoded when set
    Condition visible;
};

struct Band {
    double height = 0;
    std::vector<Box> boxes;
    Condition visible;
    bool Empty() const { return boxes.empty(); }
};

struct GridColumn {
    std::string field;
    std::string title;
    double width = 20;
    HAlign halign = HAlign::Left;
};

struct Grid {
    double titleHeight = 7;
    double rowHeight = 6;
    FontSpec titleFont{"宋体", 9, true, false};
    FontSpec font;
    bool border = true;
    std::vector<GridColumn> columns;
};

enum class ParameterType { Text, Number, Integer, Picture };

struct ParameterDef {
    std::string name;
    ParameterType type = ParameterType::Text;
    std::string format = "0.00"; // numbers: the pattern of the display text
    std::string value;           // default text; a picture's default file, relative to the template
};

// A field of the detail record set. Its values arrive as texts; a number field's texts are numbers
// that the spreadsheet export writes as number cells.
struct FieldDef {
    std::string name;
    bool number = false;
};

struct PageSetup {
    std::string paper = "A4";
    double width = 210, height = 297; // of the paper in portrait
    bool landscape = false;
    double left = 15, top = 15, right = 15, bottom = 15;
};

struct Template {
    std::string title;
    PageSetup page;
    std::vector<ParameterDef> parameters;
    std::vector<FieldDef> fields;
    Band pageHeader, pageFooter, reportHeader, reportFooter;
    Grid grid;
    std::vector<Band> staticPages;
};

// Paper sizes in millimetres (portrait); false for an unknown name.
bool PaperSize(const std::string& name, double& width, double& height);

// Parses a template. On failure returns false with a reason and leaves `out` empty. Relative
// picture files are resolved against `folder` and decoded now.
bool ParseTemplate(const std::string& xml, const std::string& folder, Template& out, std::string& error);

} // namespace report
