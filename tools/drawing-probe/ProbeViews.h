#pragma once
// A built CAD library loaded as the programs load it, the views the probe paints through it, and
// what it tells of a picture.
#include "tools/drawing-probe/ProbeDrawings.h"

#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>

namespace probe {

// The library's entry points; the library stays loaded for the life of the process.
class CadLibrary {
public:
    explicit CadLibrary(const std::string& path);
    bool Loaded() const { return createCad_ && drawCadEx_ && getBoxCad_; }
    std::uint32_t Open(const std::string& path) const;
    // The drawing's extents, width and height in drawing units.
    QPointF Box(std::uint32_t handle) const;
    // Paints the drawing's extents into `target` on `picture`; false when the call failed.
    bool Paint(std::uint32_t handle, QImage& picture, const QRect& target) const;
    // Whether the last paint says it showed the drawing simplified.
    bool LastPaintSimplified() const;
    void Close(std::uint32_t handle) const;

private:
    using CreateCad = std::uint32_t (*)(void*, const char*);
    using CloseCad = std::int32_t (*)(std::uint32_t);
    using GetBoxCad = std::int32_t (*)(std::uint32_t, float*, float*);
    using LastError = std::int32_t (*)(char*, std::int32_t);
    using DrawCadEx = std::int32_t (*)(std::uint32_t, const void*);
    CreateCad createCad_ = nullptr;
    CloseCad closeCad_ = nullptr;
    GetBoxCad getBoxCad_ = nullptr;
    LastError lastError_ = nullptr;
    DrawCadEx drawCadEx_ = nullptr;
};

// A view as Drawlo makes it: the drawing fitted into the picture with a margin, then magnified
// `zoom` times about the point at the fractions `focus` of its width and height (from its left
// and bottom), which comes to the picture's centre.
struct ProbeView {
    ProbeView(QPointF box, QSize picture, double zoom, QPointF focus);
    QRect Target() const;
    // Where a point of a drawing whose extents start at (0, 0) lands on the picture.
    QPointF Pixel(QPointF p) const;

    QPointF box;
    QSize picture;
    double scale;
    QPointF topLeft;
};

// What a picture shows of its drawing: for a drawing checked by its red lines or inserts, how
// many of the places looked at show it and how many miss; for the others only its inked pixels.
struct Wholeness {
    long looked = 0;
    long missing = 0;
    long inked = 0;
};
Wholeness Check(const QImage& picture, const ProbeView& view, Whole whole);

// How two pictures of one view differ.
struct PictureDifference {
    int largest = 0;      // levels of 255, on any channel
    long pixels = 0;      // pixels that differ at all
    long pastLimit = 0;   // pixels that differ by more than 32 levels
};
PictureDifference Compare(const QImage& a, const QImage& b);

} // namespace probe
