#include "output/charts/MyAgg.h"

#include "output/charts/ChartNumbers.h"
#include "platform/base/Exception.h"

#include <QPainter>
#include <QPainterPath>

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>

#include <cmath>
#include <optional>

struct CMyAgg::Impl {
    // The pixel format puts the colour's first three components into bytes 0, 1 and 2 of a pixel;
    // DrawPath hands it (blue, green, red), which is the byte order of a 32-bit QImage here.
    using PixelFormat = agg::pixfmt_rgba32;
    agg::rendering_buffer buffer;
    PixelFormat pixels;
    agg::renderer_base<PixelFormat> renderer;
    agg::path_storage path;
    agg::rasterizer_scanline_aa<> rasterizer;
    bool polygonOpen = false;

    Impl(unsigned char* bits, int width, int height, int stride)
        : buffer(bits, width, height, stride), pixels(buffer), renderer(pixels)
    {
        renderer.clip_box(0, 0, width - 1, height - 1);
    }

    void Clip(int left, int top, int right, int bottom)
    {
        // The renderer clips to whole pixels; the rasterizer's box, one pixel wider, only spares it
        // the cells that would be clipped anyway.
        renderer.clip_box(left, top, right, bottom);
        rasterizer.clip_box(left - 1, top - 1, right + 2, bottom + 2);
    }
};

// The lines and polygons of a recording, handed to its painter at each render.
struct CMyAgg::Recorder {
    explicit Recorder(QPainter& p) : painter(p) { polygons.setFillRule(Qt::WindingFill); }
    QPainter& painter;
    QPainterPath lines, polygons;
    std::optional<QRectF> clip;
};

CMyAgg::CMyAgg(QImage& picture) : scale_(picture.devicePixelRatio())
{
    if (picture.depth() != 32)
        throw platform::Exception("CMyAgg needs a 32-bit picture");
    // Taken before any painter writes: bits() detaches a shared picture once, here.
    unsigned char* bits = picture.bits();
    impl_ = std::make_unique<Impl>(bits, picture.width(), picture.height(),
                                   static_cast<int>(picture.bytesPerLine()));
}

CMyAgg::CMyAgg(QPainter& recording) : recorder_(std::make_unique<Recorder>(recording)) {}

CMyAgg::~CMyAgg() = default;

double CMyAgg::LinePlace(double v) const
{
    // Pixels: the stored pixel the point falls in. A recording keeps the point where it is (within
    // the range a pixel position may take).
    if (impl_)
        return charts::TruncPx(v * scale_);
    return charts::ClampPx(v);
}

void CMyAgg::MoveTo(double x, double y)
{
    if (recorder_)
        recorder_->lines.moveTo(LinePlace(x), LinePlace(y));
    else
        impl_->path.move_to(LinePlace(x), LinePlace(y));
}

void CMyAgg::LineTo(double x, double y)
{
    if (recorder_)
        recorder_->lines.lineTo(LinePlace(x), LinePlace(y));
    else
        impl_->path.line_to(LinePlace(x), LinePlace(y));
}

void CMyAgg::PolyMoveTo(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (recorder_) {
        recorder_->polygons.closeSubpath();
        recorder_->polygons.moveTo(x, y);
        return;
    }
    if (impl_->polygonOpen)
        impl_->rasterizer.close_polygon();
    impl_->rasterizer.move_to_d(x * scale_, y * scale_);
    impl_->polygonOpen = true;
}

void CMyAgg::PolyLineTo(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (recorder_)
        recorder_->polygons.lineTo(x, y);
    else
        impl_->rasterizer.line_to_d(x * scale_, y * scale_);
}

void CMyAgg::ClipBox(int left, int top, int right, int bottom)
{
    if (recorder_) {
        recorder_->clip = QRectF(left, top, right - left + 1.0, bottom - top + 1.0);
        return;
    }
    // The stored pixels that make up the laid-out ones, both edges included.
    auto first = [this](int v) { return static_cast<int>(std::floor(v * scale_)); };
    auto last = [this](int v) { return static_cast<int>(std::ceil((v + 1) * scale_)) - 1; };
    impl_->Clip(first(left), first(top), last(right), last(bottom));
}

void CMyAgg::DrawPath(int colour, double width)
{
    red_ = (colour & 255) / 255.0;
    green_ = ((colour >> 8) & 255) / 255.0;
    blue_ = ((colour >> 16) & 255) / 255.0;
    const double strokeWidth = width == -1 ? lineWidth_ : width;
    if (recorder_) {
        // AGG's stroke: butt ends, mitred joins; the polygons filled by the non-zero rule.
        Recorder& r = *recorder_;
        const QColor color = QColor::fromRgbF(static_cast<float>(red_), static_cast<float>(green_),
                                              static_cast<float>(blue_));
        r.polygons.closeSubpath();
        r.polygons.setFillRule(Qt::WindingFill);
        r.painter.save();
        r.painter.setRenderHint(QPainter::Antialiasing, true);
        if (r.clip)
            r.painter.setClipRect(*r.clip, Qt::IntersectClip);
        if (!r.polygons.isEmpty())
            r.painter.fillPath(r.polygons, color);
        if (!r.lines.isEmpty() && strokeWidth > 0)
            r.painter.strokePath(r.lines, QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        r.painter.restore();
        r.lines.clear();
        r.polygons.clear();
        return;
    }
    if (impl_->polygonOpen)
        impl_->rasterizer.close_polygon();
    impl_->polygonOpen = false;

    agg::conv_stroke<agg::path_storage> stroke(impl_->path);
    stroke.width(strokeWidth * scale_);
    impl_->rasterizer.filling_rule(agg::fill_non_zero);
    impl_->rasterizer.add_path(stroke);

    agg::scanline_p8 scanline;
    agg::renderer_scanline_aa_solid<agg::renderer_base<Impl::PixelFormat>> solid(impl_->renderer);
    solid.color(agg::rgba(blue_, green_, red_, 1.0));
    agg::render_scanlines(impl_->rasterizer, scanline, solid);

    impl_->path.remove_all();
    impl_->rasterizer.reset();
}
