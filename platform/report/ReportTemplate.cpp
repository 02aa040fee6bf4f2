/*
 * Turns template XML into a Template, reading page setup, parameters, fields, the four bands, the
 * grid and static pages in that order. Small readers fetch typed attributes with fallbacks and
 * throw a ParseError naming the element on a bad value. ParseTemplate catches that error and
 * reports it as the error text, leaving the output empty. The font read from the root element is
 * the base that every text box and the grid inherit, and picture files, resolved against the
 * template's folder, are decoded while parsing.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/report/ReportEngine.h"

#include <pugixml.hpp>

#include <cstring>

namespace report {

// Matches names case-insensitively, so "a4" finds A4; on an unknown name, width and height are
// left as they were.
bool PaperSize(const std::string& name, double& width, double& height)
{
    struct Paper { const char* name; double w, h; };
    static const Paper papers[] = {
        {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250},
        {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
    };
    for (const Paper& p : papers) {
        if (strcasecmp(p.name, name.c_str()) == 0) {
            width = p.w;
            height = p.h;
            return true;
        }
    }
    return false;
}

namespace {

// Thrown by the readers below and caught in ParseTemplate, which turns its reason into the error
// text.
struct ParseError {
    std::string reason;
};

[[noreturn]] void Fail(const pugi::xml_node& node, const std::string& what)
{
    // The reason names the element, as in "<page>: unknown paper \"A6\"", and ParseTemplate
    // prefixes it with "report template: ".
    throw ParseError{"<" + std::string(node.name()) + ">: " + what};
}

double Number(const pugi::xml_node& node, const char* name, double fallback)
{
    pugi::xml_attribute a = node.attribute(name);
    // Only a missing attribute takes the fallback; one that is present but does not parse as a
    // number fails.
    if (!a)
        return fallback;
    double v = 0;
    if (!platform::TryParseDouble(a.value(), v))
        Fail(node, std::string("attribute ") + name + " is not a number: \"" + a.value() + "\"");
    return v;
}

double Length(const pugi::xml_node& node, const char* name, double fallback)
{
    double v = Number(node, name, fallback);
    // The range 0 to 10000 is inclusive; a negative value fails, while 0 is allowed.
    if (v < 0 || v > 10000)
        Fail(node, std::string("attribute ") + name + " is out of range");
    return v;
}

bool Flag(const pugi::xml_node& node, const char* name, bool fallback)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    std::string v = a.value();
    // Spellings are case-sensitive, so "True" or "YES" fails.
    if (v == "true" || v == "1" || v == "yes")
        return true;
    if (v == "false" || v == "0" || v == "no")
        return false;
    Fail(node, std::string("attribute ") + name + " is not a flag: \"" + v + "\"");
}

HAlign ParseHAlign(const pugi::xml_node& node, HAlign fallback)
{
    std::string v = node.attribute("align").value();
    // pugixml gives an empty value for a missing attribute, so a missing align and an empty one
    // both take the fallback.
    if (v.empty())
        return fallback;
    if (v == "left")
        return HAlign::Left;
    if (v == "center")
        return HAlign::Center;
    if (v == "right")
        return HAlign::Right;
    Fail(node, "unknown align \"" + v + "\"");
}

VAlign ParseVAlign(const pugi::xml_node& node)
{
    std::string v = node.attribute("valign").value();
    // Unlike align, a missing or empty valign always means middle; there is no caller-chosen
    // fallback.
    if (v.empty() || v == "middle")
        return VAlign::Middle;
    if (v == "top")
        return VAlign::Top;
    if (v == "bottom")
        return VAlign::Bottom;
    Fail(node, "unknown valign \"" + v + "\"");
}

FontSpec ParseFont(const pugi::xml_node& node, FontSpec font)
{
    // A present font attribute replaces the family even when its value is empty.
    if (node.attribute("font"))
        font.family = node.attribute("font").value();
    font.size = Number(node, "size", font.size);
    // Checked after merging, so an inherited size is held to the range (0, 200] as well as a given
    // one.
    if (font.size <= 0 || font.size > 200)
        Fail(node, "font size out of range");
    font.bold = Flag(node, "bold", font.bold);
    font.italic = Flag(node, "italic", font.italic);
    return font;
}

Condition ParseCondition(const pugi::xml_node& node)
{
    Condition c;
    std::string v = node.attribute("visibleIf").value();
    if (v.empty())
        return c;
    // "!=" is looked for first, so "kind!=a" is not read as an equality on a parameter "kind!".
    // Each split is at the first match, so "kind=a=b" compares kind with "a=b". Nothing is
    // trimmed, so spaces stay part of names and values.
    if (auto p = v.find("!="); p != std::string::npos) {
        c.op = Condition::Op::NotEqual;
        c.parameter = v.substr(0, p);
        c.value = v.substr(p + 2);
    } else if (auto q = v.find('='); q != std::string::npos) {
        c.op = Condition::Op::Equal;
        c.parameter = v.substr(0, q);
        c.value = v.substr(q + 1);
    } else {
        c.op = Condition::Op::NotEmpty;
        c.parameter = v;
    }
    return c;
}

QColor ParseColor(const pugi::xml_node& node)
{
    pugi::xml_attribute a = node.attribute("color");
    // A missing color means black; a present one that QColor cannot read fails instead of falling
    // back.
    if (!a)
        return Qt::black;
    QColor c = QColor::fromString(QString::fromUtf8(a.value()));
    if (!c.isValid())
        Fail(node, std::string("unknown color \"") + a.value() + "\"");
    return c;
}

std::string ResolveRelative(const std::string& folder, const std::string& file)
{
    // An empty name, or an absolute path starting with '/', is returned unchanged; other names
    // join the folder before the case-insensitive lookup.
    if (file.empty() || file.front() == '/')
        return file;
    return platform::ResolveCaseInsensitive(folder + platform::DesignPath(file));
}

Band ParseBand(const pugi::xml_node& node, const std::string& folder, const FontSpec& baseFont)
{
    Band band;
    band.height = Length(node, "height", 0);
    band.visible = ParseCondition(node);
    // Text and comment nodes between boxes are skipped; every element child becomes a box.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        Box box;
        std::string tag = child.name();
        box.name = child.attribute("name").value();
        box.visible = ParseCondition(child);
        box.style.color = ParseColor(child);
        // Every kind of box reads color and width before its kind is known, and the width becomes
        // its line width.
        box.style.lineWidth = Length(child, "width", 0.2);
        if (tag == "line") {
            box.kind = BoxKind::Line;
            // Line ends use Number, not Length, so coordinates may be negative and so may the
            // resulting w and h: a line from (50, 10) to (20, 10) gives x 50 and w -30.
            box.x = Number(child, "x1", 0);
            box.y = Number(child, "y1", 0);
            box.w = Number(child, "x2", 0) - box.x;
            box.h = Number(child, "y2", 0) - box.y;
        } else {
            box.x = Length(child, "x", 0);
            box.y = Length(child, "y", 0);
            box.w = Length(child, "w", 0);
            box.h = Length(child, "h", 0);
            if (tag == "text") {
                box.kind = BoxKind::Text;
                box.text = child.text().get();
                box.style.font = ParseFont(child, baseFont);
                box.style.halign = ParseHAlign(child, HAlign::Left);
                box.style.valign = ParseVAlign(child);
                box.style.border = Flag(child, "border", false);
                box.style.wrap = Flag(child, "wrap", true);
            } else if (tag == "picture") {
                box.kind = BoxKind::Picture;
                box.pictureParameter = child.attribute("parameter").value();
                box.style.border = Flag(child, "border", false);
                // An unreadable file leaves the picture null rather than failing the parse.
                if (child.attribute("file"))
                    box.picture = DecodePicture(ResolveRelative(folder, child.attribute("file").value()));
            } else if (tag == "rect") {
                box.kind = BoxKind::Rect;
            } else {
                // Any other element name, such as <image>, fails the whole template.
                Fail(child, "unknown box");
            }
        }
        band.boxes.push_back(std::move(box));
    }
    return band;
}

void ParseGrid(const pugi::xml_node& node, Grid& grid, const FontSpec& baseFont)
{
    // The fallbacks are the grid's current values, so attributes left out keep what the caller
    // set.
    grid.titleHeight = Length(node, "titleHeight", grid.titleHeight);
    grid.rowHeight = Length(node, "rowHeight", grid.rowHeight);
    // Length lets 0 through, but a zero row height is refused here.
    if (grid.rowHeight <= 0)
        Fail(node, "rowHeight must be positive");
    grid.border = Flag(node, "border", grid.border);
    grid.font = ParseFont(node, baseFont);
    // The title font starts as the grid font made bold, and a <title> child can then change any
    // part of it.
    FontSpec title = grid.font;
    title.bold = true;
    if (pugi::xml_node t = node.child("title"))
        title = ParseFont(t, title);
    grid.titleFont = title;
    for (pugi::xml_node c : node.children("column")) {
        GridColumn col;
        col.field = c.attribute("field").value();
        col.title = c.attribute("title") ? c.attribute("title").value() : col.field;
        col.width = Length(c, "width", col.width);
        col.halign = ParseHAlign(c, HAlign::Left);
        grid.columns.push_back(std::move(col));
    }
}

} // namespace

bool ParseTemplate(const std::string& xml, const std::string& folder, Template& out, std::string& error)
{
    // Cleared first, so a failure at any of the returns below leaves it empty; the template is
    // built in t and moved in only on success.
    out = Template{};
    pugi::xml_document doc;
    // The buffer is read as UTF-8, whatever the document declares.
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string("not a report template: ") + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.child("report");
    if (!root) {
        error = "not a report template: no <report> element";
        return false;
    }
    Template t;
    try {
        t.title = root.attribute("title").value();
        FontSpec baseFont = ParseFont(root, FontSpec{});
        if (pugi::xml_node page = root.child("page")) {
            // Without a paper attribute the paper is A4; without a <page> element the whole
            // default PageSetup stays.
            t.page.paper = page.attribute("paper") ? page.attribute("paper").value() : "A4";
            if (!PaperSize(t.page.paper, t.page.width, t.page.height))
                Fail(page, "unknown paper \"" + t.page.paper + "\"");
            std::string orientation = page.attribute("orientation").value();
            if (!orientation.empty() && orientation != "portrait" && orientation != "landscape")
                Fail(page, "unknown orientation \"" + orientation + "\"");
            t.page.landscape = orientation == "landscape";
            t.page.left = Length(page, "left", t.page.left);
            t.page.top = Length(page, "top", t.page.top);
            t.page.right = Length(page, "right", t.page.right);
            t.page.bottom = Length(page, "bottom", t.page.bottom);
        }
        for (pugi::xml_node p : root.children("parameter")) {
            ParameterDef def;
            def.name = p.attribute("name").value();
            if (def.name.empty())
                Fail(p, "parameter without a name");
            std::string type = p.attribute("type") ? p.attribute("type").value() : "text";
            if (type == "text")
                def.type = ParameterType::Text;
            else if (type == "number")
                def.type = ParameterType::Number;
            else if (type == "integer")
                def.type = ParameterType::Integer;
            else if (type == "picture")
                def.type = ParameterType::Picture;
            else
                Fail(p, "unknown parameter type \"" + type + "\"");
            // The default "0.00" format stays unless the attribute is present.
            if (p.attribute("format"))
                def.format = p.attribute("format").value();
            def.value = p.attribute("value").value();
            if (def.type == ParameterType::Picture)
                def.value = ResolveRelative(folder, def.value);
            t.parameters.push_back(std::move(def));
        }
        for (pugi::xml_node f : root.children("field")) {
            std::string name = f.attribute("name").value();
            if (name.empty())
                Fail(f, "field without a name");
            std::string type = f.attribute("type") ? f.attribute("type").value() : "text";
            if (type != "text" && type != "number")
                Fail(f, "unknown field type \"" + type + "\"");
            t.fields.push_back(FieldDef{name, type == "number"});
        }
        if (pugi::xml_node n = root.child("pageHeader"))
            t.pageHeader = ParseBand(n, folder, baseFont);
        if (pugi::xml_node n = root.child("pageFooter"))
            t.pageFooter = ParseBand(n, folder, baseFont);
        if (pugi::xml_node n = root.child("reportHeader"))
            t.reportHeader = ParseBand(n, folder, baseFont);
        if (pugi::xml_node n = root.child("reportFooter"))
            t.reportFooter = ParseBand(n, folder, baseFont);
        // Set before ParseGrid, so a template without <grid> still uses the root's font for the
        // grid.
        t.grid.font = baseFont;
        if (pugi::xml_node n = root.child("grid"))
            ParseGrid(n, t.grid, baseFont);
        for (pugi::xml_node n : root.children("staticPage"))
            t.staticPages.push_back(ParseBand(n, folder, baseFont));
    } catch (const ParseError& e) {
        error = "report template: " + e.reason;
        return false;
    }
    out = std::move(t);
    return true;
}

} // namespace report
