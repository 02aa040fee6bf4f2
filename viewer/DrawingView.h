#pragma once
// What the two drawing views share, Drawlo's window and Norvo's drawing panel: the paint box that
// hands its painting and mouse to the view's handlers, the pan that follows a dragging mouse, the
// wheel counted in whole notches, the text that says why a drawing could not be opened, and the
// note over a drawing shown simplified.
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class CCADImage;
class QPainter;
class QWheelEvent;

class DrawingPaintBox : public QWidget {
public:
    struct Handlers {
        std::function<void(QPainter&)> paint;
        std::function<void()> mouseDown;
        std::function<void()> mouseUp;
        std::function<void(int x, int y)> mouseMove;
        // Without one, the wheel goes on to the parent.
        std::function<void(QWheelEvent&)> wheel;
    };
    // The paint box `pb1`.
    DrawingPaintBox(QWidget* parent, Handlers handlers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Handlers handlers_;
};

// The last recorded mouse move over a paint box: the first move, and every move after the pan
// flag changed, is only recorded; while the flag is 1 each move shifts the drawing by as much.
class DrawingPanTracker {
public:
    // True when the drawing's offsets moved (the view wants repainting).
    bool MouseMove(int x, int y, int panFlag, CCADImage& cad);

private:
    int lastX_ = -1;
    int lastY_ = -1;
    int lastPanFlag_ = -1;
};

// A wheel's turns (Qt's eighths of a degree) as whole notches of 120, signed; a fine-grained
// wheel's small turns add up, and what is not yet worth a notch waits for the next turn.
class WheelNotches {
public:
    int Add(int angleDelta);

private:
    int remainder_ = 0;
};

// Zooms a view `delta / 4` steps in or out about (x, y) as CCADImage::Zoom does, but never in past
// kMaxMagnification times the scale that fits the whole drawing into a view of that size: the view
// then spans a thousandth of the drawing, finer than any outline's detail, and a paint stays cheap.
inline constexpr double kMaxMagnification = 1000;
void ZoomWithinLimit(CCADImage& cad, int delta, int x, int y, int viewWidth, int viewHeight);
// Whether one more step in stays within that limit (the zoom-in button is greyed out otherwise).
bool CanZoomIn(const CCADImage& cad, int viewWidth, int viewHeight);

// The note a view paints over a drawing the library showed simplified (CCADImage::LastDrawSimplified):
// a band along the bottom of `box` saying so, translated in the view's language group.
QString SimplifiedDrawingText(const char* group);
void PaintSimplifiedNote(QPainter& painter, const QRect& box, const char* group);

// Why the drawing at the path could not be opened (the library is missing, a DWG file, or the
// library's reason: too large, too costly, incomplete, damaged), translated in the view's language
// group.
QString DrawingFailureText(const CCADImage& cad, const std::string& path, const char* group);
