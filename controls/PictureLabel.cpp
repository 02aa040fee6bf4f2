#include "controls/PictureLabel.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>

namespace {

// The colour's intensity as the style weighs it: 30 % red, 59 % green, 11 % blue.
int Intensity(int red, int green, int blue) { return (77 * red + 150 * green + 28 * blue) / 255; }

// `image` greyed as the style greys a disabled icon against the colour `background`: each pixel's
// grey level picks its colour from a ramp from black through the background to white, shifted
// towards the middle of the ramp by the background's intensity; the alpha stays. Done here in one
// table look-up a pixel: the style's own loop costs several times as much on a window-sized
// picture.
QImage Greyed(const QImage& source, QColor background)
{
    // A picture with transparency is taken as a pixmap holds it, premultiplied.
    QImage image = source.hasAlphaChannel()
                       ? source.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32)
                       : source.convertToFormat(QImage::Format_RGB32);
    const int red = background.red(), green = background.green(), blue = background.blue();
    int intensity = Intensity(red, green, blue);
    constexpr int factor = 191;
    if ((red - factor > green && red - factor > blue) || (green - factor > red && green - factor > blue) ||
        (blue - factor > red && blue - factor > green))
        intensity = std::min(255, intensity + 91);
    else if (intensity <= 128)
        intensity -= 51;
    const auto ramp = [](int base, int i) {
        return i < 128 ? (base * (i << 1)) >> 8 : std::min(base + ((i - 128) << 1), 255);
    };
    std::array<QRgb, 256> colourOfGrey{};
    for (int grey = 0; grey < 256; ++grey) {
        const int i = grey / 3 + (130 - intensity / 3);
        colourOfGrey[static_cast<std::size_t>(grey)] = qRgb(ramp(red, i), ramp(green, i), ramp(blue, i));
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (QRgb* pixel = line; pixel != line + width; ++pixel) {
            const QRgb value = *pixel;
            *pixel = (colourOfGrey[static_cast<std::size_t>(qGray(value))] & RGB_MASK) | (value & ~RGB_MASK);
        }
    }
    return image;
}

} // namespace

TPictureLabel::TPictureLabel(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

void TPictureLabel::paintEvent(QPaintEvent* event)
{
    const QPixmap picture = pixmap();
    if (isEnabled() || !hasScaledContents() || picture.isNull() || margin() != 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    if (area.isEmpty())
        return;
    style()->drawItemPixmap(&painter, area, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                            GreyedPicture(area.size()));
}

const QPixmap& TPictureLabel::GreyedPicture(const QSize& size)
{
    const qreal ratio = devicePixelRatio();
    const QSize scaledSize = size * ratio;
    QStyleOption option;
    option.initFrom(this);
    const QRgb against = option.palette.color(QPalette::Disabled, QPalette::Window).rgba();
    const qint64 key = pixmap().cacheKey();
    if (greyed_.isNull() || key != pictureKey_ || against != greyedAgainst_ || greyed_.size() != scaledSize) {
        greyed_ = QPixmap::fromImage(Greyed(
            pixmap().toImage().scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), QColor::fromRgba(against)));
        greyed_.setDevicePixelRatio(ratio);
        pictureKey_ = key;
        greyedAgainst_ = against;
    }
    return greyed_;
}
