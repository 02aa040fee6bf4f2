// DXF drawings through the CAD library's entry points, as Drawlo and Norvo's drawing panel use them:
// open the file, ask its box, paint it fitted into a small view and once more at the zoom limit,
// a thousand times past the fit about the view's centre, then close it.
#include "platform/cad/CADImageApi.h"
#include "tests/fuzz/targets/FuzzInput.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

extern "C" {
std::uint32_t CreateCAD(void* window, const char* path);
std::int32_t CloseCAD(std::uint32_t handle);
std::int32_t GetBoxCAD(std::uint32_t handle, float* width, float* height);
std::int32_t DrawCADEx(std::uint32_t handle, const CADDRAW* draw);
std::int32_t GetLastErrorCAD(char* buffer, std::int32_t size);
}

namespace {

constexpr int kViewWidth = 64;
constexpr int kViewHeight = 48;
// The viewer's margin around a fitted drawing and its greatest magnification past the fit.
constexpr double kFitMargin = 0.95;
constexpr double kZoomLimit = 1000;

// A side of the drawing's box as the viewer takes it: a side that is no positive number is none.
double Side(float side)
{
    return std::isfinite(side) && side > 0 ? side : 0;
}

struct ViewRect {
    int left, top, right, bottom;
};

// The drawing's box scaled by `magnification` times the fit into the view, about the view's centre,
// at least a pixel each way.
ViewRect Scaled(double width, double height, double magnification)
{
    double fit = 1;
    if (width > 0 || height > 0) {
        fit = std::min(width > 0 ? kViewWidth / width : INFINITY, height > 0 ? kViewHeight / height : INFINITY);
        fit *= kFitMargin;
    }
    const double w = std::max(1.0, width * fit * magnification);
    const double h = std::max(1.0, height * fit * magnification);
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); };
    return {pixel((kViewWidth - w) / 2), pixel((kViewHeight - h) / 2), pixel((kViewWidth + w) / 2),
            pixel((kViewHeight + h) / 2)};
}

void Paint(std::uint32_t handle, QImage& view, const ViewRect& rect)
{
    view.fill(Qt::white);
    QPainter painter(&view);
    CADDRAW draw{};
    draw.size = sizeof(CADDRAW);
    draw.dc = &painter;
    draw.left = rect.left;
    draw.top = rect.top;
    draw.right = rect.right;
    draw.bottom = rect.bottom;
    DrawCADEx(handle, &draw);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartTarget();
    fuzz::StartGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The library remembers the file it refused last and refuses it again while it looks unchanged:
    // each input gets a name of its own.
    static unsigned long long count = 0;
    const std::string path = fuzz::WriteInput(data, size, "drawing-" + std::to_string(++count) + ".dxf");
    const std::uint32_t handle = CreateCAD(nullptr, path.c_str());
    std::remove(path.c_str());
    if (handle == 0) {
        char reason[512];
        GetLastErrorCAD(reason, sizeof reason);
        return 0;
    }
    float width = 0, height = 0;
    GetBoxCAD(handle, &width, &height);
    QImage view(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    Paint(handle, view, Scaled(Side(width), Side(height), 1));
    Paint(handle, view, Scaled(Side(width), Side(height), kZoomLimit));
    CloseCAD(handle);
    return 0;
}
