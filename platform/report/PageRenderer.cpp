/*
 * Turns a page of items placed in millimetres into QPainter calls, and measures wrapped text with
 * the same fonts. MakeFont converts a point size into a pixel size for a device given in pixels
 * per millimetre. RenderPage maps each item rectangle from mm to device pixels with that same
 * factor and draws the items in list order, so later items paint over earlier ones.
 * RenderPageImage wraps RenderPage to produce a white raster, and TextHeightMm lets the layout
 * size rows with the same font conversion the painter uses.
 */
#include "platform/report/PageRenderer.h"

#include "platform/base/FontMap.h"
#include "platform/gui/GuiDialogs.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace report {

namespace {
// A point is 1/72 inch and an inch is 25.4 mm, so 1 pt is about 0.3528 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kCellPadding = 0.5; // mm inside a bordered text box

// Maps the item's alignment and wrap setting to Qt drawText flags. Without wrap the text stays on
// one line.
int TextFlags(const PageItem& item)
{
    int flags = 0;
    switch (item.style.halign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (item.style.valign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Middle: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (item.style.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}
} // namespace

QFont MakeFont(const FontSpec& spec, double pxPerMm)
{
    QFont font(platform::ToQ(platform::MapFontFamily(spec.family)));
    // Example: 10 pt at 100 px/mm gives 10 × 0.3528 × 100 ≈ 352.8, rounded to 353 px. Very small
    // sizes are raised to 1 px because setPixelSize needs a positive value.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * kMmPerPoint * pxPerMm))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Hinting is off so glyph outlines are not snapped to the device's pixel grid, and widths
    // scale with the pixel size the same way on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double TextHeightMm(const std::string& text, const FontSpec& spec, double widthMm)
{
    // Measured at 100 pixels per mm, so the result does not depend on any screen.
    constexpr double scale = 100.0;
    QFontMetricsF metrics(MakeFont(spec, scale));
    // The 1e7 height leaves the rectangle open downwards, so only the width limits the text.
    // Widths under 1 mm are raised to 1 mm; a 40 mm width becomes 4000 px.
    QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, widthMm) * scale, 1e7),
                                         Qt::TextWordWrap, platform::ToQ(text));
    return bounds.height() / scale;
}

void RenderPage(QPainter& painter, const Page& page, double pxPerMm)
{
    // Saved here and restored at the end, so the render hints, pens, brushes and fonts set below
    // do not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto toDevice = [&](const QRectF& mm) {
        return QRectF(mm.left() * pxPerMm, mm.top() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm);
    };
    for (const PageItem& item : page.items) {
        QPen pen(item.style.color);
        // Pen widths are at least 0.05 mm, so a zero or negative line width still draws a
        // hairline.
        pen.setWidthF(std::max(0.05, item.style.lineWidth) * pxPerMm);
        QRectF r = toDevice(item.rect);
        switch (item.kind) {
        case BoxKind::Line:
            painter.setPen(pen);
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
            break;
        case BoxKind::Rect:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case BoxKind::Picture:
            if (item.picture && !item.picture->Size().isEmpty()) {
                // The picture is scaled to fit the box with its aspect kept, then centred. A 200 ×
                // 100 picture in a 50 × 50 box becomes 50 × 25, placed 12.5 below the box top.
                QSizeF size = QSizeF(item.picture->Size()).scaled(r.size(), Qt::KeepAspectRatio);
                QRectF target(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                              size.width(), size.height());
                item.picture->Paint(painter, target);
            }
            if (item.style.border) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        case BoxKind::Text: {
            // Text borders are always black and 0.2 mm wide, whatever the item's colour and line
            // width.
            if (item.style.border) {
                QPen border(Qt::black);
                border.setWidthF(0.2 * pxPerMm);
                painter.setPen(border);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            if (item.text.empty())
                break;
            // Bordered text is kept kCellPadding from the left and right edges so it clears the
            // frame; vertical alignment still uses the full height.
            double pad = (item.style.border ? kCellPadding : 0.0) * pxPerMm;
            QRectF inner = r.adjusted(pad, 0, -pad, 0);
            painter.setFont(MakeFont(item.style.font, pxPerMm));
            painter.setPen(item.style.color);
            painter.save();
            // The clip is one device pixel larger than the box on each side. The inner
            // save/restore drops the clip again before the next item.
            painter.setClipRect(r.adjusted(-1, -1, 1, 1));
            painter.drawText(inner, TextFlags(item), platform::ToQ(item.text));
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QImage RenderPageImage(const Page& page, double dpi)
{
    // Example: 300 dpi gives about 11.81 px/mm, so an A4 page of 210 × 297 mm becomes 2480 × 3508
    // pixels.
    const double pxPerMm = dpi / 25.4;
    QImage image(std::max(1, static_cast<int>(std::lround(page.width * pxPerMm))),
                 std::max(1, static_cast<int>(std::lround(page.height * pxPerMm))), QImage::Format_RGB32);
    // The resolution is stored in dots per metre (300 dpi ≈ 11811), so files written from the
    // image carry the page's physical size.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A newly constructed QImage has undefined pixels, so it is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, page, pxPerMm);
    painter.end();
    return image;
}

} // namespace report
