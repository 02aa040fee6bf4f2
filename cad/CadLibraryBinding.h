#pragma once
// CCADImage: one drawing shown through the CAD drawing library, which is loaded at run time by
// file name ("CADImage.so" in the program folder) with its entry points found by name. It opens a
// drawing, learns its unit and extents, and keeps a view: a scale and the pixel position of the
// drawing's top-left corner, which callers pan by changing offsetX and offsetY directly.
#include "platform/base/UserText.h"
#include "platform/cad/CADImageApi.h"

#include <QPointF>
#include <QRectF>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class QPainter;

class CCADImage {
public:
    // How often a drawing is asked for before opening counts as failed.
    static constexpr int kNorvo4OpenAttempts = 5;
    static constexpr int kClassicOpenAttempts = 3;   // Norvo and Drawlo
    // The share of the view a fitted drawing fills in its tighter direction.
    static constexpr double kFitMargin = 0.95;

    // The screen's width in millimetres and in pixels, as the device reports them.
    struct ScreenMetrics {
        double widthMillimetres = 0;
        int widthPixels = 0;
    };
    // Tests fix the screen; nothing returns to the real screen's figures.
    static void SetScreenMetricsForTesting(std::optional<ScreenMetrics> metrics);

    // Loads the library from the program folder (then by the system's library search); a missing
    // library is reported once, and the object then does nothing.
    explicit CCADImage(int openAttempts = kNorvo4OpenAttempts);
    // The same with the library at a given path.
    CCADImage(int openAttempts, const std::string& libraryPath);
    ~CCADImage();
    CCADImage(const CCADImage&) = delete;
    CCADImage& operator=(const CCADImage&) = delete;

    bool Open(const std::string& path);
    void Close();

    // What the library made of a drawing file: its handle, or 0 and the library's reason; or
    // nothing, stopped on the caller's word.
    struct Reading {
        std::uint32_t handle = 0;
        platform::UserText failure;
        bool stopped = false;
    };
    // Open's call of the library: asks for the drawing as often as this binding tries, and no more
    // once `stop` is set, when the library also ends the attempt under way between two records. It
    // uses nothing of this object but the library, which takes one call at a time, so it may run on
    // another thread while this object is left alone there.
    Reading Read(const std::string& path, const std::atomic<bool>* stop = nullptr) const;
    // The rest of Open, on the window's thread: the drawing read becomes the open one, with its unit
    // and extents; a failed read says so to the user and is remembered as OpenFailure.
    bool Adopt(Reading reading);
    // Closes a drawing read that will not be adopted.
    void Discard(const Reading& reading) const;
    bool IsOpen() const { return drawing_ != 0; }
    bool LibraryLoaded() const { return library_ != nullptr; }
    // Why the last Open failed, in the library's words (a message to translate); empty when it
    // did not fail or the library gave no reason.
    const platform::UserText& OpenFailure() const { return openFailure_; }

    void SetCanvas(QPainter* canvas) { canvas_ = canvas; }
    // Draws at the current scale and offsets on the given canvas, else the remembered one.
    void Draw(QPainter* canvas = nullptr);

    // Where Draw paints the open drawing: the rectangle the library scales it into, in whole pixels,
    // and the fraction of a pixel the canvas is moved by first.
    struct View {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        QPointF shift;
        bool operator==(const View&) const = default;
    };
    View CurrentView() const;
    // What DrawView made of a view.
    enum class Painted { Nothing, Whole, Simplified, Stopped };
    // Draw's paint of `view` (CurrentView) on `canvas`, given up between two shapes once `*stop` is
    // set (null: never). It uses nothing of this object but the library and the open drawing, so it
    // may run on another thread while the window's thread leaves this object and the library alone.
    Painted DrawView(QPainter& canvas, const View& view, const std::atomic<bool>* stop) const;
    // Where Draw puts the open drawing in the view, to a fraction of a pixel.
    QRectF DrawnRect() const;
    // Whether the library said that the last Draw showed the drawing simplified: more than one
    // paint may do lay in the view, and what was left is shown as outlines and dots.
    bool LastDrawSimplified() const { return lastDrawSimplified_; }
    // Scales and centres the drawing so that all of it shows in a view of that size (pixels).
    void FitToWindow(int viewHeight, int viewWidth);
    // The scale at which the drawing's extents just fill a view of that size (pixels), before the
    // fit's margin; 0 when there is none.
    double FitScale(int viewWidth, int viewHeight) const;
    // |delta / 4| steps of 4 % in or out about the point (x, y) of the view: the drawing's point
    // there stays there, within the pixel the whole-pixel offsets round it to, however many steps.
    void Zoom(int delta, int x, int y);
    // One step in of Zoom.
    static constexpr double kZoomInStep = 1.04;

    // Writes the library's font and search-path settings for the current user (Norvo).
    void SetLibraryOptions(bool useShxFonts, bool searchAutoCadPaths, const std::string& searchPaths,
                           const std::string& defaultPath, const std::string& defaultFont);

    std::int32_t UnitCode() const { return unitCode_; }
    double PixelSize() const { return pixelSize_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    double Aspect() const { return aspect_; }
    double Scale() const { return scale_; }

    // The pixel size (drawing units per screen pixel) for a unit code on a screen.
    static double PixelSizeFor(std::int32_t unitCode, const ScreenMetrics& screen);

    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;

private:
    // One coordinate of the drawing's corner as fitting and zooming place it, to a fraction of a
    // pixel, and the whole pixels it gave the public offset; a caller's pan of the offset moves it
    // by as much.
    struct PreciseCorner {
        double exact = 0;
        std::int32_t placed = 0;
        // Where the corner lies now, given the public offset.
        double Follow(std::int32_t offset);
        // Places the corner; the public offset it gives.
        std::int32_t Place(double at);
    };

    void Load(const std::string& primaryPath, bool allowSearch);
    platform::UserText LibraryReason() const;
    void PlaceCorner(double x, double y);

    void* library_ = nullptr;
    std::uint32_t drawing_ = 0;
    QPainter* canvas_ = nullptr;
    std::int32_t unitCode_ = 0;
    double pixelSize_ = 0;
    float width_ = 0;
    float height_ = 0;
    double scale_ = 1.0;
    double aspect_ = 0;
    int openAttempts_;
    platform::UserText openFailure_;
    PreciseCorner cornerX_;
    PreciseCorner cornerY_;
    bool lastDrawSimplified_ = false;

    CreateCADProc createCAD_ = nullptr;
    CloseCADProc closeCAD_ = nullptr;
    CADUnitsProc cadUnits_ = nullptr;
    GetBoxCADProc getBoxCAD_ = nullptr;
    DrawCADExProc drawCADEx_ = nullptr;
    CreateCADStoppableProc createCADStoppable_ = nullptr;
    DrawCADExStoppableProc drawCADExStoppable_ = nullptr;
    void* otherEntries_[15] = {};
};
