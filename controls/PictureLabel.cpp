#include "controls/PictureLabel.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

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
        QPixmap scaled = QPixmap::fromImage(
            pixmap().toImage().scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled.setDevicePixelRatio(ratio);
        greyed_ = style()->generatedIconPixmap(QIcon::Disabled, scaled, &option);
        pictureKey_ = key;
        greyedAgainst_ = against;
    }
    return greyed_;
}
