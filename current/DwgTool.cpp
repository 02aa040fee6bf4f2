#include "current/DwgTool.h"

#include "output/charts/BitmapFile.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "project/FanSelItem.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <limits>

namespace {

std::unique_ptr<CDwgTool>& Installed()
{
    static std::unique_ptr<CDwgTool> tool;
    return tool;
}

// Each pixel of the result is the mean of its block of factor x factor pixels of the source, with
// the halves rounded up, so a block of one colour keeps that colour exactly.
QImage ShrinkByBlocks(const QImage& source, int width, int height, int factor)
{
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    const int area = factor * factor;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y * factor + dy)) + x * factor;
                for (int dx = 0; dx < factor; ++dx) {
                    r += qRed(in[dx]);
                    g += qGreen(in[dx]);
                    b += qBlue(in[dx]);
                }
            }
            out[x] = qRgb((r + area / 2) / area, (g + area / 2) / area, (b + area / 2) / area);
        }
    }
    return result;
}

bool SaveBitmap(const QImage& picture, const std::string& path)
{
    const QByteArray bytes = output::BitmapBytes(picture);
    return !bytes.isEmpty() &&
           platform::WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

std::string CDwgTool::RenderToBitmap(const std::string& drawingPath, int height, int width, const std::string& picturePath)
{
    if (drawingPath.empty() || !platform::FileExists(drawingPath))
        return {};
    // A picture of no pixels, or one whose working picture could not be addressed, is never made.
    constexpr int largest = std::numeric_limits<int>::max() / Oversampling;
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return {};
    if (!Open(drawingPath)) {
        platform::DeleteFile(picturePath);
        return {};
    }
    // For print the drawing itself goes with the picture: its lines are drawn at the printer's
    // resolution, not taken from the picture's pixels.
    const auto drawing = output::RecordForPrint(width, height, [&](QPainter& painter) {
        FitToWindow(height, width);
        Draw(&painter);
    });
    QImage working(width * Oversampling, height * Oversampling, QImage::Format_RGB32);
    if (working.isNull())
        return {};
    working.fill(Qt::white);
    {
        QPainter painter(&working);
        SetCanvas(&painter);
        FitToWindow(working.height(), working.width());
        Draw();
        SetCanvas(nullptr);
    }
    const QImage picture = ShrinkByBlocks(working, width, height, Oversampling);
    if (picture.isNull() || !SaveBitmap(picture, picturePath))
        return {};
    report::AttachPictureSource(picturePath, drawing);
    return picturePath;
}

std::string CDwgTool::MakeReportPicture(FanSelItem& item, int width, int height)
{
    std::string templateName;
    const std::string drawing = item.BuildOutlineDrawing(templateName);
    if (drawing.empty())
        return {};
    return RenderToBitmap(OutlineDrawingFolder() + drawing, height, width, OutlinePicturePath());
}

std::string OutlineDrawingFolder() { return platform::ProgramFolder() + "lib/data/dxf/"; }

std::string OutlinePicturePath() { return OutlineDrawingFolder() + "tmpshow.bmp"; }

CDwgTool& TheDwgTool()
{
    std::unique_ptr<CDwgTool>& tool = Installed();
    if (!tool)
        tool = std::make_unique<CDwgTool>();
    return *tool;
}

std::unique_ptr<CDwgTool> InstallDwgTool(std::unique_ptr<CDwgTool> tool)
{
    std::unique_ptr<CDwgTool> previous = std::move(Installed());
    Installed() = std::move(tool);
    return previous;
}
