#include "cad/CadLibraryBinding.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SettingsStore.h"
#include "platform/cad/DxfReason.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

constexpr const char* kGroup = "CCADImage *";
constexpr const char* kSettingsKey = "\\Software\\SoftGold\\CS_Plugins";
// The other fifteen entry points, bound like the five that open, measure and draw a drawing. Only
// "GetLastErrorCAD" is called: it tells why a drawing did not open.
constexpr const char* kOtherEntryNames[15] = {
    "CADLayer", "CADLayerCount", "CADLayerVisible", "CADLayout", "CADLayoutName",
    "CADLayoutsCount", "CurrentLayoutCAD", "DefaultLayoutIndex", "DrawCAD", "SaveCADtoBitmap",
    "SaveCADtoJpeg", "SaveCADtoGif", "GetNearestEntity", "GetPointCAD", "GetLastErrorCAD"};
constexpr int kGetLastErrorEntry = 14;
static_assert(std::string_view(kOtherEntryNames[kGetLastErrorEntry]) == "GetLastErrorCAD");

std::optional<CCADImage::ScreenMetrics>& ScreenOverride()
{
    static std::optional<CCADImage::ScreenMetrics> metrics;
    return metrics;
}

CCADImage::ScreenMetrics CurrentScreen()
{
    if (ScreenOverride())
        return *ScreenOverride();
    CCADImage::ScreenMetrics m;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            m.widthMillimetres = screen->physicalSize().width();
            m.widthPixels = screen->size().width();
        }
    if (!(m.widthMillimetres > 0) || m.widthPixels <= 0) {
        // A screen that reports no size is taken at 96 pixels to the inch.
        m.widthPixels = 96;
        m.widthMillimetres = 25.4;
    }
    return m;
}

// A pixel position from a computed value, truncated toward zero; values beyond what a canvas can
// address are held at the limit instead of overflowing.
constexpr double kPixelLimit = 1 << 30;

std::int32_t ToPixel(double v)
{
    if (!std::isfinite(v))
        return v < 0 ? static_cast<std::int32_t>(-kPixelLimit) : static_cast<std::int32_t>(kPixelLimit);
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

} // namespace

void CCADImage::SetScreenMetricsForTesting(std::optional<ScreenMetrics> metrics)
{
    ScreenOverride() = metrics;
}

double CCADImage::PixelSizeFor(std::int32_t unitCode, const ScreenMetrics& screen)
{
    if (screen.widthPixels <= 0)
        return 0;
    const double mmPerPixel = screen.widthMillimetres / screen.widthPixels;
    return unitCode == kCadUnitMillimetres ? mmPerPixel : mmPerPixel * 0.0393700787;
}

CCADImage::CCADImage(int openAttempts) : openAttempts_(openAttempts)
{
    Load(platform::ProgramFolder() + kCadLibraryFileName, true);
}

CCADImage::CCADImage(int openAttempts, const std::string& libraryPath) : openAttempts_(openAttempts)
{
    Load(libraryPath, false);
}

void CCADImage::Load(const std::string& primaryPath, bool allowSearch)
{
    library_ = dlopen(primaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_ && allowSearch)
        library_ = dlopen(kCadLibraryFileName, RTLD_NOW | RTLD_LOCAL);
    if (library_) {
        createCAD_ = reinterpret_cast<CreateCADProc>(dlsym(library_, "CreateCAD"));
        closeCAD_ = reinterpret_cast<CloseCADProc>(dlsym(library_, "CloseCAD"));
        cadUnits_ = reinterpret_cast<CADUnitsProc>(dlsym(library_, "CADUnits"));
        getBoxCAD_ = reinterpret_cast<GetBoxCADProc>(dlsym(library_, "GetBoxCAD"));
        drawCADEx_ = reinterpret_cast<DrawCADExProc>(dlsym(library_, "DrawCADEx"));
        // A library without it reads on to the end of the file once asked.
        createCADStoppable_ = reinterpret_cast<CreateCADStoppableProc>(dlsym(library_, "CreateCADStoppable"));
        // Without it a paint on another thread runs to its end once asked to stop.
        drawCADExStoppable_ = reinterpret_cast<DrawCADExStoppableProc>(dlsym(library_, "DrawCADExStoppable"));
        for (int i = 0; i < 15; ++i)
            otherEntries_[i] = dlsym(library_, kOtherEntryNames[i]);
        // A library without the five entry points that are called cannot be used at all.
        if (!createCAD_ || !closeCAD_ || !cadUnits_ || !getBoxCAD_ || !drawCADEx_) {
            dlclose(library_);
            library_ = nullptr;
        }
    }
    if (!library_) {
        createCAD_ = nullptr;
        closeCAD_ = nullptr;
        cadUnits_ = nullptr;
        getBoxCAD_ = nullptr;
        drawCADEx_ = nullptr;
        createCADStoppable_ = nullptr;
        drawCADExStoppable_ = nullptr;
        for (void*& entry : otherEntries_)
            entry = nullptr;
        platform::MessageBox("CADImage.dll not loaded!", "Error", platform::MB_OK);
    }
}

CCADImage::~CCADImage()
{
    Close();
    if (library_)
        dlclose(library_);
}

platform::UserText CCADImage::LibraryReason() const
{
    const auto lastError = reinterpret_cast<GetLastErrorCADProc>(otherEntries_[kGetLastErrorEntry]);
    if (!lastError)
        return {};
    char text[1024] = {};
    if (lastError(text, static_cast<std::int32_t>(sizeof text)) == 0)
        return {};
    text[sizeof text - 1] = '\0';
    return cadimage::UnpackReason(text);
}

bool CCADImage::Open(const std::string& path)
{
    Close();
    openFailure_ = {};
    if (!library_)
        return false;
    return Adopt(Read(path));
}

CCADImage::Reading CCADImage::Read(const std::string& path, const std::atomic<bool>* stop) const
{
    Reading reading;
    if (!library_)
        return reading;
    for (int attempt = 0; attempt < openAttempts_ && reading.handle == 0; ++attempt) {
        if (stop && stop->load()) {
            reading.stopped = true;
            return reading;
        }
        reading.handle = stop && createCADStoppable_ ? createCADStoppable_(nullptr, path.c_str(), stop)
                                                     : createCAD_(nullptr, path.c_str());
    }
    if (reading.handle == 0 && stop && stop->load()) {
        reading.stopped = true;
        return reading;
    }
    if (reading.handle == 0)
        reading.failure = LibraryReason();
    return reading;
}

void CCADImage::Discard(const Reading& reading) const
{
    if (reading.handle != 0 && closeCAD_)
        closeCAD_(reading.handle);
}

bool CCADImage::Adopt(Reading reading)
{
    Close();
    openFailure_ = {};
    if (!library_)
        return false;
    // A read stopped on the caller's word failed nobody: there is nothing to tell.
    if (reading.stopped)
        return false;
    if (reading.handle == 0) {
        openFailure_ = std::move(reading.failure);
        platform::ShowMessage(LgText(kGroup, "CAD文件读取失败！"));
        return false;
    }
    drawing_ = reading.handle;
    std::int32_t units = 0;
    cadUnits_(drawing_, &units);
    unitCode_ = units;
    pixelSize_ = PixelSizeFor(unitCode_, CurrentScreen());
    float w = 0, h = 0;
    getBoxCAD_(drawing_, &w, &h);
    width_ = std::isfinite(w) && w > 0 ? w : 0;
    height_ = std::isfinite(h) && h > 0 ? h : 0;
    aspect_ = height_ > 0 ? static_cast<double>(width_) / height_ : 0;
    return true;
}

void CCADImage::Close()
{
    if (drawing_ != 0 && closeCAD_)
        closeCAD_(drawing_);
    drawing_ = 0;
}

void CCADImage::Draw(QPainter* canvas)
{
    QPainter* target = canvas ? canvas : canvas_;
    if (!drawing_ || !target || !drawCADEx_ || !(pixelSize_ > 0))
        return;
    lastDrawSimplified_ = DrawView(*target, CurrentView(), nullptr) == Painted::Simplified;
}

CCADImage::View CCADImage::CurrentView() const
{
    // The height follows from the width, so the drawing keeps its proportions; a flat rectangle (a
    // drawing of one straight line) is widened to one pixel.
    const QRectF drawn = DrawnRect();
    View view;
    view.left = offsetX;
    view.top = offsetY;
    view.right = ToPixel(offsetX + drawn.width());
    view.bottom = ToPixel(offsetY + drawn.height());
    // The library takes the corner in whole pixels; the fraction a zoom left is a shift of the
    // canvas, so what shows is where the zoom put it.
    view.shift = drawn.topLeft() - QPointF(offsetX, offsetY);
    return view;
}

CCADImage::Painted CCADImage::DrawView(QPainter& canvas, const View& view, const std::atomic<bool>* stop) const
{
    if (!drawing_ || !drawCADEx_ || !(pixelSize_ > 0))
        return Painted::Nothing;
    CADDRAW record{};
    record.size = sizeof(CADDRAW);
    record.dc = &canvas;
    record.left = view.left;
    record.top = view.top;
    record.right = view.right;
    record.bottom = view.bottom;
    record.drawMode = 0;
    const bool shifted = !view.shift.isNull();
    if (shifted) {
        canvas.save();
        canvas.translate(view.shift);
    }
    if (stop && drawCADExStoppable_)
        drawCADExStoppable_(drawing_, &record, stop);
    else
        drawCADEx_(drawing_, &record);
    if (shifted)
        canvas.restore();
    const auto lastError = reinterpret_cast<GetLastErrorCADProc>(otherEntries_[kGetLastErrorEntry]);
    const std::int32_t code = lastError ? lastError(nullptr, 0) : 0;
    if (code == kCadPaintStopped)
        return Painted::Stopped;
    return code == kCadPaintSimplified ? Painted::Simplified : Painted::Whole;
}

QRectF CCADImage::DrawnRect() const
{
    double width = 1;
    double height = 1;
    if (pixelSize_ > 0) {
        width = std::max(1.0, std::trunc(std::min(width_ / pixelSize_ * scale_, kPixelLimit)));
        height = aspect_ > 0 ? std::max(1.0, std::trunc(width / aspect_)) : 1;
    }
    return {offsetX + cornerX_.exact - cornerX_.placed, offsetY + cornerY_.exact - cornerY_.placed, width, height};
}

void CCADImage::FitToWindow(int viewHeight, int viewWidth)
{
    // Without an open drawing, or with one that has no extent, there is nothing to fit.
    if (!drawing_)
        return;
    const double fit = FitScale(viewWidth, viewHeight);
    if (fit <= 0)
        return;
    // A narrow margin keeps the outermost lines inside the view: the library draws the extents
    // up to the rectangle's edges and adds no border of its own.
    scale_ = fit * kFitMargin;
    // Whole pixels: a fitted drawing shows as the design places it.
    PlaceCorner(ToPixel((viewWidth - width_ / pixelSize_ * scale_) * 0.5),
                ToPixel((viewHeight - height_ / pixelSize_ * scale_) * 0.5));
}

double CCADImage::FitScale(int viewWidth, int viewHeight) const
{
    if (!(pixelSize_ > 0))
        return 0;
    const double w = width_ / pixelSize_;
    const double h = height_ / pixelSize_;
    double fit = std::numeric_limits<double>::infinity();
    if (w > 0)
        fit = std::min(fit, viewWidth / w);
    if (h > 0)
        fit = std::min(fit, viewHeight / h);
    return std::isfinite(fit) && fit > 0 ? fit : 0;
}

void CCADImage::Zoom(int delta, int x, int y)
{
    const int steps = std::abs(delta / 4);
    const double oldScale = scale_;
    const QRectF before = DrawnRect();
    // Once a step no longer changes the scale (it has run out of range) the rest change nothing
    // either, so a huge delta ends there instead of spinning.
    const double factor = delta > 0 ? kZoomInStep : 0.96;
    for (int i = 0; i < steps; ++i) {
        const double next = scale_ * factor;
        if (next == scale_)
            break;
        scale_ = next;
    }
    if (scale_ == 0)
        scale_ = 1e-19;
    // The drawing point under (x, y) as it shows now stays there as it shows next: the corner
    // moves, to a fraction of a pixel, by as much as the drawing's size on screen changes. Whole
    // pixels for the corner, or the scale's ratio where the size shown is whole pixels, would move
    // that point a little at every step, and each later step in magnifies what was lost before.
    const QRectF after = DrawnRect();
    const bool measured = drawing_ && pixelSize_ > 0 && width_ > 0;
    const double ratioX = measured ? after.width() / before.width() : std::fabs(scale_ / oldScale);
    const double ratioY = measured && aspect_ > 0 ? after.height() / before.height() : ratioX;
    PlaceCorner(ratioX * (cornerX_.Follow(offsetX) - x) + x, ratioY * (cornerY_.Follow(offsetY) - y) + y);
}

double CCADImage::PreciseCorner::Follow(std::int32_t offset)
{
    exact += static_cast<double>(offset) - placed;
    placed = offset;
    return exact;
}

std::int32_t CCADImage::PreciseCorner::Place(double at)
{
    exact = std::isfinite(at) ? std::clamp(at, -kPixelLimit, kPixelLimit) : ToPixel(at);
    placed = ToPixel(exact);
    return placed;
}

void CCADImage::PlaceCorner(double x, double y)
{
    offsetX = cornerX_.Place(x);
    offsetY = cornerY_.Place(y);
}

void CCADImage::SetLibraryOptions(bool useShxFonts, bool searchAutoCadPaths, const std::string& searchPaths,
                                  const std::string& defaultPath, const std::string& defaultFont)
{
    auto key = platform::SettingsKey::Open(kSettingsKey, true);
    if (!key)
        return;
    key->WriteString("UseSHXFonts", useShxFonts ? "1" : "0");
    key->WriteString("SearchAutoCADPaths", searchAutoCadPaths ? "1" : "0");
    key->WriteString("SearchPaths", searchPaths);
    key->WriteString("DefaultPath", defaultPath);
    key->WriteString("DefaultFont", defaultFont);
}
