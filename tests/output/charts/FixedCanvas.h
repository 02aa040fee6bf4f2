#pragma once
// A chart canvas with fixed text metrics, so layouts can be checked to the pixel: every character is
// `charWidth` pixels wide, every text `height` pixels high, whatever the font.
#include "output/charts/Canvas.h"
#include "platform/base/Encoding.h"

#include <QImage>
#include <QPainter>
#include <memory>

class FixedCanvas : public ChartCanvas {
public:
    FixedCanvas(QPainter& painter, QImage* image, int charWidth = 6, int height = 10)
        : ChartCanvas(painter, image), charWidth_(charWidth), height_(height) {}

    QSize TextExtent(const std::string& text) override
    {
        return {charWidth_ * static_cast<int>(QString::fromStdString(text).size()), height_};
    }
    std::unique_ptr<ChartCanvas> CanvasFor(QPainter& painter, QImage* image) override
    {
        return std::make_unique<FixedCanvas>(painter, image, charWidth_, height_);
    }

private:
    int charWidth_;
    int height_;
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
