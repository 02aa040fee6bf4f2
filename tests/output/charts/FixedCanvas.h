#pragma once
// A chart canvas with fixed text metrics, so layouts can be checked to the pixel: every character is
// `charWidth` pixels wide, every text `height` pixels high, whatever the font.
#include "output/charts/Canvas.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/Encoding.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

// A text written on a canvas: where, what, at which angle (tenths of a degree) and colour.
struct TextCall {
    int x, y;
    std::string text;
    int angle;
    QColor color;
    int size;
};
using TextLog = std::vector<TextCall>;

// Also records every text it writes, and so do the canvases it makes for other pictures.
class FixedCanvas : public ChartCanvas {
public:
    FixedCanvas(QPainter& painter, QImage* image, int charWidth = 6, int height = 10,
                std::shared_ptr<TextLog> log = std::make_shared<TextLog>())
        : ChartCanvas(painter, image), charWidth_(charWidth), height_(height), log_(std::move(log)) {}

    const TextLog& Texts() const { return *log_; }
    std::shared_ptr<TextLog> Log() const { return log_; }
    void TextOut(int x, int y, const std::string& text) override
    {
        log_->push_back({x, y, text, 0, font.color, font.size});
        ChartCanvas::TextOut(x, y, text);
    }
    void TextOutRotated(int x, int y, const std::string& text, int tenths) override
    {
        log_->push_back({x, y, text, tenths, font.color, font.size});
        ChartCanvas::TextOutRotated(x, y, text, tenths);
    }

    QSize TextExtent(const std::string& text) override
    {
        return {charWidth_ * static_cast<int>(QString::fromStdString(text).size()), height_};
    }
    std::unique_ptr<ChartCanvas> CanvasFor(QPainter& painter, QImage* image) override
    {
        return std::make_unique<FixedCanvas>(painter, image, charWidth_, height_, log_);
    }

private:
    int charWidth_;
    int height_;
    std::shared_ptr<TextLog> log_;
};

// A white 32-bit picture with a painter and a canvas over it.
struct Picture {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<ChartCanvas> canvas;

    Picture(int width, int height, bool fixedMetrics = true)
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        if (fixedMetrics)
            canvas = std::make_unique<FixedCanvas>(*painter, &image);
        else
            canvas = std::make_unique<ChartCanvas>(*painter, &image);
    }
    // Ends painting so the pixels can be read; the canvas is gone afterwards.
    QImage& Done()
    {
        canvas.reset();
        if (painter)
            painter->end();
        painter.reset();
        return image;
    }
};

inline QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

// What `draw` puts on a canvas with fixed metrics, recorded for print and played at `ratio` device
// pixels per laid-out pixel, as a printer plays it.
inline QImage PrintedChart(int width, int height, double ratio, const std::function<void(ChartCanvas&)>& draw)
{
    const output::PrintPictureScope forPrint;
    const auto drawing = output::RecordForPrint(width, height, [&](QPainter& painter) {
        FixedCanvas canvas(painter, nullptr);
        draw(canvas);
    });
    return drawing ? drawing->Pixels(ratio) : QImage();
}
