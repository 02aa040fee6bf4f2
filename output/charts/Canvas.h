#pragma once
// The drawing surface of the charts: the small part of a GDI-style canvas the charts use (current
// font, pen and brush; pen position; text written from its top-left corner), over a QPainter.
//
// Every text measurement of the charts goes through TextExtent, so a test can hand the charts a
// canvas with fixed text metrics and check their layout to the pixel.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <memory>
#include <string>
#include <vector>

struct CanvasFont {
    std::string name = "Arial"; // the design's name; mapped to an installed family when drawn
    int size = 8;               // points at 96 dpi
    QColor color = Qt::black;
    bool bold = false;
};

enum class PenStyle { Solid, Dot, Dash };
enum class BrushStyle { Solid, Clear, DiagonalCross };

struct CanvasPen {
    QColor color = Qt::black;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    bool operator==(const CanvasPen&) const = default;
};

struct CanvasBrush {
    QColor color = Qt::white;
    BrushStyle style = BrushStyle::Solid;
};

class ChartCanvas {
public:
    // The painter must be active for the canvas' lifetime. `image` is the picture the painter paints
    // on when there is one (needed only by callers that draw into the pixel memory as well).
    explicit ChartCanvas(QPainter& painter, QImage* image = nullptr);
    virtual ~ChartCanvas();
    ChartCanvas(const ChartCanvas&) = delete;
    ChartCanvas& operator=(const ChartCanvas&) = delete;

    CanvasFont font;
    CanvasPen pen;
    CanvasBrush brush;

    // Width and height of a text in the current font.
    virtual QSize TextExtent(const std::string& text);
    int TextWidth(const std::string& text) { return TextExtent(text).width(); }
    int TextHeight(const std::string& text) { return TextExtent(text).height(); }

    // A canvas of the same kind (same way of measuring) over another picture, for charts that
    // render into a bitmap of their own.
    virtual std::unique_ptr<ChartCanvas> CanvasFor(QPainter& painter, QImage* image);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // A curve's points as computed, fractions and all. A recording keeps them, so the device that
    // plays it draws the curve at its own resolution; on pixels they are cut toward zero to the
    // picture's pixels, which on the screen's picture are the whole pixels every curve has had.
    // On the screen's picture each step is a line of its own, as it always was; recorded or on a
    // finer picture the steps of a curve are stroked at once as one line with joined corners, when
    // the curve ends (a move, another pen, anything else drawn, the canvas' end).
    void MoveTo(QPointF point);
    void LineTo(QPointF point);
    QPointF PenPos() const { return penPos_; }
    void FillRect(int left, int top, int right, int bottom);    // in the brush colour, no outline
    void Ellipse(int left, int top, int right, int bottom);     // outlined with the pen, filled by the brush
    // Writes the text with its top-left corner at (x, y); an opaque brush paints the text's box first.
    virtual void TextOut(int x, int y, const std::string& text);
    // Writes the text turned by `tenths` of a degree counter-clockwise about its top-left corner.
    virtual void TextOutRotated(int x, int y, const std::string& text, int tenths);
    void Draw(int x, int y, const QImage& picture);

    // Whoever paints directly paints over what the canvas has drawn so far.
    QPainter& Painter()
    {
        EndCurve();
        return painter_;
    }
    QImage* Image()
    {
        EndCurve();
        return image_;
    }
    // Drawing onto a recording (a chart made for print) rather than pixels: lines keep their
    // fractional places and the device that plays it draws them at its own resolution.
    bool Recording() const { return recording_; }
    QFont CurrentQFont() const;

private:
    void ApplyPen(const CanvasPen& with, Qt::PenJoinStyle join = Qt::BevelJoin);
    QPointF CurvePlace(QPointF point) const;
    void LineFromPen(QPointF to);
    void ExtendCurve(QPointF to);
    void EndCurve();
    QPainter& painter_;
    QImage* image_;
    const bool recording_;
    // The screen's picture: stored pixel for laid-out pixel, drawn as GDI drew.
    const bool screenPixels_;
    QPointF penPos_{0, 0};
    // The painter's pen last made from a canvas pen, and from which.
    QPen qPen_;
    CanvasPen madeFrom_;
    Qt::PenJoinStyle madeJoin_ = Qt::BevelJoin;
    bool madePen_ = false;
    // The curve being drawn (from its first point) and its pen; stroked by EndCurve.
    QPolygonF curve_;
    CanvasPen curvePen_;
    // The points the curve's last line stands for, between its last two points.
    std::vector<QPointF> straight_;
};
