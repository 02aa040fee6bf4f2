#include "viewer/DrawingPicture.h"

#include <QObject>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// The rectangle the drawing lies in on a view's picture.
QRectF DrawingRect(const CCADImage::View& view)
{
    return QRectF(QPointF(view.left, view.top), QPointF(view.right, view.bottom)).translated(view.shift);
}

// The view on the picture's own pixels, for a picture painted one pixel to a unit and shown at
// `ratio`, its drawing placed on whole pixels: the library draws cells from pictures of them, and
// long lines by hand, only on a painter whose units are the device's pixels and which is moved by
// whole pixels. The drawing moves by at most half a pixel, and its size changes by less than a
// pixel across the whole drawing.
CCADImage::View OnPixels(const CCADImage::View& view, double ratio)
{
    const QRectF logical = DrawingRect(view);
    const QRectF pixels(logical.topLeft() * ratio, logical.size() * ratio);
    CCADImage::View out;
    out.left = static_cast<std::int32_t>(std::lround(pixels.left()));
    out.top = static_cast<std::int32_t>(std::lround(pixels.top()));
    out.right = out.left + static_cast<std::int32_t>(std::lround(pixels.width()));
    out.bottom = out.top + static_cast<std::int32_t>(std::lround(pixels.height()));
    return out;
}

} // namespace

DrawingPicture::DrawingPicture(std::function<void()> changed)
    : changed_(std::move(changed)), receiver_(std::make_unique<QObject>())
{
}

DrawingPicture::~DrawingPicture()
{
    stop_ = true;
    Join();
}

void DrawingPicture::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void DrawingPicture::Forget()
{
    stop_ = true;
    Join();
    ++generation_;
    painting_.reset();
    ready_.reset();
}

void DrawingPicture::Show(QPainter& painter, const CCADImage& cad, QSize size, double ratio)
{
    const Key want{cad.CurrentView(), size, ratio};
    if (ready_ && ready_->key == want) {
        painter.drawImage(QPointF(0, 0), ready_->image);
        return;
    }
    if (ready_) {
        // The picture there is, moved and scaled to where the drawing now lies.
        const QRectF from = DrawingRect(ready_->key.view), to = DrawingRect(want.view);
        if (from.width() > 0 && from.height() > 0) {
            painter.save();
            painter.translate(to.topLeft());
            painter.scale(to.width() / from.width(), to.height() / from.height());
            painter.translate(-from.topLeft());
            painter.drawImage(QPointF(0, 0), ready_->image);
            painter.restore();
        }
    }
    if (painting_) {
        // A picture of another view is of no use: the paint gives way, and the view shown then is
        // asked for once it has.
        if (!(*painting_ == want))
            stop_ = true;
        return;
    }
    Start(cad, want);
}

void DrawingPicture::Start(const CCADImage& cad, const Key& key)
{
    // The paint before has ended: it handed over its picture.
    Join();
    stop_ = false;
    painting_ = key;
    const QSize pixels(static_cast<int>(std::ceil(key.size.width() * key.ratio)),
                       static_cast<int>(std::ceil(key.size.height() * key.ratio)));
    QImage image = spare_.size() == pixels ? std::move(spare_) : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    spare_ = QImage();
    const unsigned long generation = generation_;
    thread_ = std::thread([this, &cad, key, generation, image = std::move(image)]() mutable {
        image.setDevicePixelRatio(1);
        image.fill(Qt::white);
        CCADImage::Painted painted = CCADImage::Painted::Nothing;
        {
            QPainter painter(&image);
            painted = cad.DrawView(painter, OnPixels(key.view, key.ratio), &stop_);
        }
        image.setDevicePixelRatio(key.ratio);
        std::optional<Picture> picture;
        if (painted != CCADImage::Painted::Stopped)
            picture = Picture{key, image, painted == CCADImage::Painted::Simplified};
        // Queued to the window's thread; dropped with the receiver if this object goes first.
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, generation, picture = std::move(picture), image]() mutable {
                Finished(generation, std::move(picture), std::move(image));
            },
            Qt::QueuedConnection);
    });
}

void DrawingPicture::Finished(unsigned long generation, std::optional<Picture> picture, QImage used)
{
    if (generation != generation_)
        return;
    painting_.reset();
    if (picture) {
        // The picture it replaces lends its memory to the next paint.
        if (ready_)
            spare_ = std::move(ready_->image);
        ready_ = std::move(picture);
    } else {
        spare_ = std::move(used);
    }
    changed_();
}
