/*
 * Holds the parts the drawing views share: a paint box that passes painting and mouse events to
 * optional callbacks, a tracker that turns mouse moves into offset changes of a CCADImage, a wheel
 * accumulator, a zoom clamp measured against the scale that fits the drawing, and the failure and
 * simplification texts. An empty callback is skipped, and an empty wheel callback sends the wheel
 * on to the parent.
 */
#include "viewer/DrawingView.h"

#include "cad/CadLibraryBinding.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfScan.h"
#include "platform/gui/GuiDialogs.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// One wheel notch in Qt's eighths of a degree.
constexpr int kWheelNotch = 120;

// The first bytes of a file, enough to tell its kind; none for what is no regular file.
std::string FileStart(const std::string& path)
{
    std::string bytes;
    platform::ReadFileStart(path, 256, bytes);
    return bytes;
}

} // namespace

DrawingPaintBox::DrawingPaintBox(QWidget* parent, Handlers handlers) : QWidget(parent), handlers_(std::move(handlers))
{
    setObjectName("pb1");
    setMouseTracking(true);
    // Qt does not clear the box before paintEvent, so the paint callback must cover the whole box.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawingPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (handlers_.paint)
        handlers_.paint(painter);
}

void DrawingPaintBox::mousePressEvent(QMouseEvent*)
{
    if (handlers_.mouseDown)
        handlers_.mouseDown();
}

void DrawingPaintBox::mouseReleaseEvent(QMouseEvent*)
{
    if (handlers_.mouseUp)
        handlers_.mouseUp();
}

void DrawingPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (handlers_.mouseMove)
        handlers_.mouseMove(p.x(), p.y());
}

void DrawingPaintBox::wheelEvent(QWheelEvent* event)
{
    if (!handlers_.wheel) {
        event->ignore();
        return;
    }
    event->accept();
    handlers_.wheel(*event);
}

bool DrawingPanTracker::MouseMove(int x, int y, int panFlag, CCADImage& cad)
{
    // An lastX_ of -1 means no move has been recorded yet. Because a flag change only re-bases, a
    // press does not make the drawing jump. Example: flag 0 at (10,10); press sets flag 1; a move
    // to (15,12) is only recorded; a move to (18,12) then adds 3 to offsetX.
    if (lastX_ == -1 || panFlag != lastPanFlag_) {
        lastX_ = x;
        lastY_ = y;
        lastPanFlag_ = panFlag;
        return false;
    }
    // With flag 0 the last position is not updated; the next flag change re-bases it.
    if (panFlag == 0 || (x == lastX_ && y == lastY_))
        return false;
    cad.offsetX += x - lastX_;
    cad.offsetY += y - lastY_;
    lastX_ = x;
    lastY_ = y;
    return true;
}

int WheelNotches::Add(int angleDelta)
{
    // Example: three fine turns of 40 give 40→0, 80→0, 120→1 notch with remainder 0. Division
    // truncates toward zero, so -200 gives -1 notch and keeps -80.
    remainder_ += angleDelta;
    const int notches = remainder_ / kWheelNotch;
    remainder_ -= notches * kWheelNotch;
    return notches;
}

namespace {

// The largest scale a view of that size zooms in to; 0 without a drawing to fit.
double ZoomLimit(const CCADImage& cad, int viewWidth, int viewHeight)
{
    return cad.FitScale(viewWidth, viewHeight) * CCADImage::kFitMargin * kMaxMagnification;
}

} // namespace

void ZoomWithinLimit(CCADImage& cad, int delta, int x, int y, int viewWidth, int viewHeight)
{
    // Only zooming in is clamped. Zooming out, or a limit of 0 when there is no drawing, passes
    // delta through unchanged.
    const double limit = delta > 0 ? ZoomLimit(cad, viewWidth, viewHeight) : 0;
    if (limit > 0) {
        // Whole steps only, as many as stay within the limit.
        int steps = 0;
        // Each 4 of delta is one kZoomInStep. Example: delta 12 allows 3 steps, but if scale·step²
        // already passes the limit, only 1 step is counted and delta becomes 4.
        for (double scale = cad.Scale(); steps < delta / 4 && scale * CCADImage::kZoomInStep <= limit; ++steps)
            scale *= CCADImage::kZoomInStep;
        delta = steps * 4;
    }
    if (delta != 0)
        cad.Zoom(delta, x, y);
}

bool CanZoomIn(const CCADImage& cad, int viewWidth, int viewHeight)
{
    const double limit = ZoomLimit(cad, viewWidth, viewHeight);
    // With no limit (no drawing), zooming in counts as allowed.
    return !(limit > 0) || cad.Scale() * CCADImage::kZoomInStep <= limit;
}

QString DrawingFailureText(const CCADImage& cad, const std::string& path, const char* group)
{
    const auto tr = [group](const platform::UserText& text) { return platform::ToQ(LgText(group, text)); };
    platform::UserText reason;
    // Checks in order: the library is missing, then the file starts like DWG, then the library's
    // own reason, then a general text.
    if (!cad.LibraryLoaded())
        reason = platform::UserText("图纸库未能加载。");
    else if (cadimage::DetectFileKind(FileStart(path)) == cadimage::FileKind::Dwg)
        reason = platform::UserText("DWG 格式的图纸不能读取，请改用 DXF 格式的图纸。");
    else if (!cad.OpenFailure().Key().empty())
        reason = cad.OpenFailure();  // the library's own: too large, too costly, incomplete, damaged...
    else
        reason = platform::UserText("文件不是可读取的 DXF 图纸，或已损坏。");
    // The heading and the reason are translated; the path is shown as it is.
    return tr(platform::UserText("图纸文件无法打开：")) + "\n" + platform::ToQ(path) + "\n" + tr(reason);
}

QString SimplifiedDrawingText(const char* group)
{
    return platform::ToQ(LgText(group, platform::UserText("图纸过于复杂，视图为简化显示：部分图形只显示其外框。")));
}

void PaintSimplifiedNote(QPainter& painter, const QRect& box, const char* group)
{
    const QString text = SimplifiedDrawingText(group);
    const QFontMetrics metrics(painter.font());
    const int height = metrics.height() + 8;
    // QRect::bottom is top+height-1, hence the +1 that puts the band flush with the box's bottom
    // edge. The band is one text line plus 4 px above and below.
    const QRect band(box.left(), box.bottom() - height + 1, box.width(), height);
    painter.save();
    painter.fillRect(band, QColor(0xFF, 0xF4, 0xCC));
    painter.setPen(QColor(0x60, 0x48, 0x00));
    painter.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, band.width() - 16));
    painter.restore();
}
