#pragma once
// CDwgTool: turns an outline drawing into a small picture file for the outline page and the data
// sheets. The drawing is drawn four times larger than asked on white and shrunk by averaging each
// 4 x 4 block of pixels into one, which keeps thin lines smooth in the small picture. A picture
// made for print (output::PrintPictureScope) carries the drawing too, which the report draws at
// the printer's resolution.
//
// One renderer serves the whole run; the outline page and the data sheets render into the same
// working picture "lib/data/dxf/tmpshow.bmp", so the last one rendered is on disk.
#include "cad/CadLibraryBinding.h"

#include <memory>
#include <string>

class FanSelItem;

class CDwgTool : public CCADImage {
public:
    // How many times larger than the picture the drawing is drawn before it is shrunk.
    static constexpr int Oversampling = 4;

    // Binds the CAD library of the program folder (a missing one is reported once).
    CDwgTool() = default;
    // Binds the library at a given path.
    explicit CDwgTool(const std::string& libraryPath) : CCADImage(kNorvo4OpenAttempts, libraryPath) {}

    // Renders the drawing into a bitmap file of width x height pixels. Returns the picture path
    // when the picture was written; "" when the drawing path is empty or names no file, or the size
    // is not positive (the picture file is then left as it was), when the drawing cannot be opened
    // (the picture file is then deleted), or when the picture cannot be made or written. The
    // drawing stays open in the renderer until the next render.
    std::string RenderToBitmap(const std::string& drawingPath, int height, int width, const std::string& picturePath);

    // The item's outline picture for a data sheet: its outline drawing looked up and filled, then
    // rendered into the working picture. "" when the item has none or it cannot be rendered.
    std::string MakeReportPicture(FanSelItem& item, int width, int height);
};

// The folder of the drawings and working files: "lib/data/dxf/" of the program folder.
std::string OutlineDrawingFolder();
// The working picture the outline page and the data sheets render into.
std::string OutlinePicturePath();

// The run's renderer. The entry point makes it first, so that the CAD library is bound (and a
// missing one reported) at start; a renderer not made yet is made at its first use.
CDwgTool& TheDwgTool();
// Installs another renderer (tests: one bound to a given library) and returns the one before.
std::unique_ptr<CDwgTool> InstallDwgTool(std::unique_ptr<CDwgTool> tool);
