#pragma once
// The texts a report picture draws and the place each takes, in the picture's laid-out pixels: the
// picture is played onto a device that keeps, for every text, the box of its line (advance width,
// ascent and descent of its font) as the painter's transform puts it, turned texts included.
#include "platform/report/ReportPicture.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QTextItem>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct PlacedText {
    std::string text;
    QPolygonF box; // the corners of its line's box
};

namespace detail {

class TextPlaces : public QPaintEngine {
public:
    TextPlaces() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<PlacedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QRectF line(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text().toStdString(), state->transform().map(QPolygonF(line))});
    }
    Type type() const override { return QPaintEngine::User; }
};

// Fonts resolve at the screen's 96 dots to the inch, the pixels the pictures are laid out in.
class TextPlacesDevice : public QPaintDevice {
public:
    explicit TextPlacesDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<PlacedText>& Texts() { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    QSize size_;
    mutable TextPlaces engine_;
};

} // namespace detail

// Every text `picture` draws, in drawing order, in its laid-out pixels.
inline std::vector<PlacedText> PictureTexts(const report::Picture& picture)
{
    detail::TextPlacesDevice device(picture.Size());
    {
        QPainter painter(&device);
        picture.Paint(painter, QRectF(QPointF(0, 0), QSizeF(picture.Size())));
    }
    return std::move(device.Texts());
}

// Whether two texts' boxes share more than their edges.
inline bool Overlap(const PlacedText& a, const PlacedText& b)
{
    return !a.box.intersected(b.box).boundingRect().isEmpty();
}

} // namespace testsupport
