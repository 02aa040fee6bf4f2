#pragma once
// Anti-aliased lines and filled polygons drawn by Anti-Grain Geometry straight into the pixel memory
// of a 32-bit picture, whose texts and thin lines are painted through its ordinary canvas.
// Coordinates, widths and the clip box are in laid-out pixels, as the canvas takes them: a picture
// stored at a device pixel ratio above 1 gets them scaled by it, and a line's points land on the
// stored pixels (on the screen's picture, on whole laid-out pixels, as they always did).
//
// A chart recorded for print has no pixels: there the same lines and polygons go to its painter as
// paths with their fractional points, which the printer or PDF draws at its own resolution.
#include <QImage>
#include <memory>

class QPainter;

class CMyAgg {
public:
    // The picture must be 32 bits per pixel (RGB32 or ARGB32) and must outlive the wrapper without
    // being resized or converted: the wrapper keeps a pointer into its pixels.
    explicit CMyAgg(QImage& picture);
    // Draws through a painter on a recording; the painter must outlive the wrapper.
    explicit CMyAgg(QPainter& recording);
    ~CMyAgg();
    CMyAgg(const CMyAgg&) = delete;
    CMyAgg& operator=(const CMyAgg&) = delete;

    void MoveTo(double x, double y);     // a new piece of the line path
    void LineTo(double x, double y);     // continues the line path
    void PolyMoveTo(double x, double y); // a new polygon (an open one before it is closed)
    void PolyLineTo(double x, double y);
    // Renders the line path stroked with `width` (the default 0.8 pixels for -1) together with every
    // polygon added since the last render, in one opaque colour (red in the lowest byte, then green,
    // then blue), then empties both.
    void DrawPath(int colour, double width);
    // Limits what DrawPath paints to the pixels from (left, top) to (right, bottom), both included;
    // the whole picture until it is called.
    void ClipBox(int left, int top, int right, int bottom);

    double Red() const { return red_; }
    double Green() const { return green_; }
    double Blue() const { return blue_; }

    static int Colour(int r, int g, int b) { return r | (g << 8) | (b << 16); }

private:
    struct Impl;
    struct Recorder;
    double LinePlace(double v) const;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Recorder> recorder_;
    double red_ = 0, green_ = 0, blue_ = 0;
    double lineWidth_ = 0.8;
    double scale_ = 1; // stored pixels per laid-out pixel
};
