#include "output/charts/PictureResolution.h"

#include <QPainter>
#include <QPicture>

#include <cmath>

namespace output {

namespace {

int& PrintScopes()
{
    static int depth = 0;
    return depth;
}

// The longest side a picture may have: far beyond any page at print resolution, well inside what a
// QImage can address.
constexpr double kLongestSide = 32767;

} // namespace

PrintPictureScope::PrintPictureScope() { ++PrintScopes(); }

PrintPictureScope::~PrintPictureScope() { --PrintScopes(); }

bool MakingForPrint() { return PrintScopes() > 0; }

QSize StoredPictureSize(int width, int height, double ratio)
{
    if (width <= 0 || height <= 0 || !(ratio >= 1))
        return {};
    const double w = std::ceil(width * ratio - 1e-9);
    const double h = std::ceil(height * ratio - 1e-9);
    if (w > kLongestSide || h > kLongestSide)
        return {};
    return {static_cast<int>(w), static_cast<int>(h)};
}

QImage NewPicture(int width, int height, double ratio)
{
    const QSize stored = StoredPictureSize(width, height, ratio);
    if (stored.isEmpty())
        return {};
    QImage picture(stored, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    return picture;
}

std::shared_ptr<const report::Picture> RecordForPrint(int width, int height,
                                                      const std::function<void(QPainter&)>& draw)
{
    if (!MakingForPrint() || StoredPictureSize(width, height, 1).isEmpty())
        return nullptr;
    QPicture drawing;
    {
        QPainter painter(&drawing);
        // The white ground of the file's pixels, so a box never shows through the picture.
        painter.fillRect(QRect(0, 0, width, height), Qt::white);
        draw(painter);
    }
    return report::RecordedPicture(std::move(drawing), QSize(width, height));
}

QSize ChartPrintSize(int boxWidth, int boxHeight, double scale)
{
    if (boxWidth <= 0 || boxHeight <= 0)
        return {};
    return {static_cast<int>(std::lround(boxWidth * scale)), static_cast<int>(std::lround(boxHeight * scale))};
}

} // namespace output
