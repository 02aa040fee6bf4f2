#pragma once
// CDwgTool: Norvo's outline drawings. A template is a DXF drawing under "lib/dwg/" of the program
// folder in which the dimensions and data of one fan family stand as placeholders, a key between
// two asterisks ("*model*"). The tool fills a template with the drawing values of an item's
// presenter, writes the filled copy beside the template ("<name>_mk.dxf"), renders it into a
// bitmap for the data sheets and exports a filled copy where the user wants it.
//
// An item names its template by `DrawingName`; the name comes from project files and is only ever
// taken as a plain file name inside "lib/dwg/" (no folders, no ".."). Values are put in as plain
// text: a value cannot add lines to the drawing, nor placeholders that would be filled again.
//
// The tool holds no state; one instance serves the program (TheDwgTool).
#include "common/MyList.h"

#include <string>

namespace classic {

class FanSelItem;

class CDwgTool {
public:
    // The text with every key written in square brackets replaced by its value in the map (a key
    // the map lacks by the map's not-found value); a bracket still open at the end is dropped with
    // what follows it, and a "]" outside brackets stands for the empty key.
    static std::string ExpandFields(const std::string& text, const CMyMap<std::string, std::string>& values);

    // Fills the item's template into "<template>_mk.dxf" beside it and returns that path; empty
    // when the item has no drawing. A template that is missing, not a plain name or cannot be read
    // is reported and gives the empty text; a copy that cannot be written raises the file error.
    std::string FillTemplate(FanSelItem& item);
    // The filled drawing rendered at width x height pixels into a bitmap beside it (extension
    // ".bmp"); its path, or empty when there is no filled drawing or no bitmap of that size can be
    // made. A drawing the CAD library cannot open is reported by the library and leaves the bitmap
    // white. A bitmap that cannot be written raises the file error.
    std::string RenderToBitmap(FanSelItem& item, int width, int height);
    // A filled copy of the item's template saved as DXF where the user says (askUser), else as
    // "<project name>_<number>.dxf" in the current folder. Its path, or empty when the item has no
    // drawing, its template does not exist under the stored name, or the user cancels. A copy that
    // cannot be written raises the file error.
    std::string ExportDxf(FanSelItem& item, bool askUser, int number);
};

// The folder of the templates: "lib/dwg/" of the program folder.
std::string DrawingFolder();
// Whether a drawing name is a plain file name (no folder separators, not "." or "..", no NUL).
bool IsPlainDrawingName(const std::string& name);
// The template text (CP936 bytes) with every "*key*" whose key is in the map replaced by the
// key's value (UTF-8, written in CP936 with line breaks and other control characters as blanks and
// the characters CP936 lacks as "\U+XXXX", which readers of drawing texts turn back). Lines end in
// CR LF.
std::string FillPlaceholders(const std::string& templateBytes, const CMyMap<std::string, std::string>& values);

// The process-wide tool.
CDwgTool& TheDwgTool();

} // namespace classic
