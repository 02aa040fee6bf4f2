#pragma once
// The texts a report picture or a widget draws and the place each takes, in the picture's laid-out
// pixels: the picture is played onto a device that keeps, for every text, the box of its line
// (advance width, ascent and descent of its font) as the painter's transform puts it, turned texts
// included. A text that the painter draws in runs (a change of script or font inside it) is kept as
// one text.
#include "platform/report/ReportPicture.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct PlacedText {
    std::string text;
    QRectF line;          // its line's box in its own coordinates, the baseline's start at (0, 0)
    QTransform transform; // from its own coordinates to the picture's
    qreal space = 0;      // the width of a space in its font
    QPolygonF box;        // the corners of its line's box in the picture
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
        const QTransform at = QTransform::fromTranslate(p.x(), p.y()) * state->transform();
        const qreal space = QFontMetricsF(item.font(), paintDevice()).horizontalAdvance(QLatin1Char(' '));
        if (!texts.empty() && Continues(texts.back(), at)) {
            PlacedText& text = texts.back();
            text.text += item.text().toStdString();
            text.line.setRight(text.line.right() + item.width());
            text.line.setTop(std::min(text.line.top(), -item.ascent()));
            text.line.setBottom(std::max(text.line.bottom(), static_cast<qreal>(item.descent())));
            text.space = std::max(text.space, space);
            text.box = text.transform.map(QPolygonF(text.line));
            return;
        }
        const QRectF line(0, -item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text().toStdString(), line, at, space, at.map(QPolygonF(line))});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    // Whether a run that starts at `at` goes on where `text` ends, on its baseline (a picture keeps
    // each run's place to within half a pixel): the next run of the same text.
    static bool Continues(const PlacedText& text, const QTransform& at)
    {
        const QTransform next = QTransform::fromTranslate(text.line.right(), 0) * text.transform;
        return std::abs(next.m11() - at.m11()) < 1e-6 && std::abs(next.m12() - at.m12()) < 1e-6 &&
               std::abs(next.m21() - at.m21()) < 1e-6 && std::abs(next.m22() - at.m22()) < 1e-6 &&
               std::abs(next.dx() - at.dx()) < 1 && std::abs(next.dy() - at.dy()) < 1;
    }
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

// Every text `widget` and its children paint, in drawing order, in the widget's pixels: what a
// cell too narrow for its text shows is the shortened text ("100…").
inline std::vector<PlacedText> WidgetTexts(QWidget& widget)
{
    detail::TextPlacesDevice device(widget.size());
    widget.render(&device);
    return std::move(device.Texts());
}

// The texts of `picture` that fall inside it: a text drawn wholly outside is never printed.
inline std::vector<PlacedText> TextsInside(const report::Picture& picture)
{
    const QRectF inside(QPointF(0, 0), QSizeF(picture.Size()));
    std::vector<PlacedText> texts;
    for (PlacedText& text : PictureTexts(picture))
        if (inside.intersects(text.box.boundingRect()))
            texts.push_back(std::move(text));
    return texts;
}

// Whether two texts' boxes share more than their edges.
inline bool Overlap(const PlacedText& a, const PlacedText& b)
{
    return !a.box.intersected(b.box).boundingRect().isEmpty();
}

// Whether two texts read as one: they overlap, or they stand on one line (turned alike, sharing
// more than half the height of the lower one) with less than a space of their fonts between them,
// as "10 K11 K" does.
inline bool RunTogether(const PlacedText& a, const PlacedText& b)
{
    if (Overlap(a, b))
        return true;
    bool invertible = false;
    const QTransform bInA = b.transform * a.transform.inverted(&invertible);
    const bool turnedAlike = std::abs(bInA.m11() - 1) < 1e-6 && std::abs(bInA.m22() - 1) < 1e-6 &&
                             std::abs(bInA.m12()) < 1e-6 && std::abs(bInA.m21()) < 1e-6;
    if (!invertible || !turnedAlike)
        return false;
    const QRectF other = bInA.mapRect(b.line);
    const qreal shared = std::min(a.line.bottom(), other.bottom()) - std::max(a.line.top(), other.top());
    const qreal gap = std::max(other.left() - a.line.right(), a.line.left() - other.right());
    return shared > std::min(a.line.height(), other.height()) / 2 && gap < std::max(a.space, b.space);
}

// The pairs of `texts` that run together, one line each ("\"a\" and \"b\""); empty when all stand
// apart.
inline std::string TextsRunningTogether(const std::vector<PlacedText>& texts)
{
    std::string together;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (RunTogether(texts[i], texts[j]))
                together += "\"" + texts[i].text + "\" and \"" + texts[j].text + "\"\n";
    return together;
}

} // namespace testsupport
