#include "output/charts/Canvas.h"

#include "output/charts/ChartNumbers.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"

#include <QFontMetrics>

#include <cmath>
#include <optional>

ChartCanvas::ChartCanvas(QPainter& painter, QImage* image)
    : painter_(painter), image_(image),
      recording_(painter.device() && painter.device()->devType() == QInternal::Picture),
      screenPixels_(!recording_ && painter.device() && painter.device()->devicePixelRatio() == 1)
{
    // GDI draws without smoothing; the smooth lines of the charts come from AGG.
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

ChartCanvas::~ChartCanvas() { EndCurve(); }

QFont ChartCanvas::CurrentQFont() const
{
    return platform::DesignFont(font.name, font.size, font.bold);
}

QSize ChartCanvas::TextExtent(const std::string& text)
{
    QFontMetrics metrics(CurrentQFont(), painter_.device());
    return {metrics.horizontalAdvance(platform::ToQ(text)), metrics.height()};
}

std::unique_ptr<ChartCanvas> ChartCanvas::CanvasFor(QPainter& painter, QImage* image)
{
    return std::make_unique<ChartCanvas>(painter, image);
}

void ChartCanvas::ApplyPen(const CanvasPen& with, Qt::PenJoinStyle join)
{
    // Curves set the same pen a step at a time: it is made once, and set only when the painter has
    // another (the texts set theirs).
    if (!(madePen_ && with == madeFrom_ && join == madeJoin_)) {
        QPen p(with.color);
        // GDI's thinnest line is one pixel: a hairline on the screen, one laid-out pixel (several
        // device pixels) on a picture stored finer or played by a printer, so the printed chart has
        // the weight the screen shows.
        p.setWidth(with.width <= 1 ? (screenPixels_ ? 0 : 1) : with.width);
        p.setStyle(with.style == PenStyle::Dot    ? Qt::DotLine
                   : with.style == PenStyle::Dash ? Qt::DashLine
                                                  : Qt::SolidLine);
        p.setCapStyle(Qt::FlatCap);
        p.setJoinStyle(join);
        qPen_ = p;
        madeFrom_ = with;
        madeJoin_ = join;
        madePen_ = true;
    }
    if (!(painter_.pen() == qPen_))
        painter_.setPen(qPen_);
}

namespace {

std::optional<QPoint> WholePoint(QPointF p)
{
    const auto whole = [](double v) { return v == std::trunc(v) && std::abs(v) <= 2147483647.0; };
    if (!whole(p.x()) || !whole(p.y()))
        return std::nullopt;
    return QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

// How far (laid-out pixels) a point of a curve may lie from the straight line that stands for it:
// a fraction of a dot even at 1200 dpi.
constexpr double kStraightTolerance = 0.05;
// The most points one straight line stands for, so each step of a curve costs a bounded time.
constexpr std::size_t kLongestStraight = 64;

// Whether p lies on the segment from a to b, within the tolerance.
bool OnSegment(QPointF a, QPointF b, QPointF p)
{
    const QPointF ab = b - a, ap = p - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double along = QPointF::dotProduct(ab, ap);
    if (!(length2 > 0) || along < 0 || along > length2)
        return false;
    const double cross = ab.x() * ap.y() - ab.y() * ap.x();
    return cross * cross <= kStraightTolerance * kStraightTolerance * length2;
}

} // namespace

QPointF ChartCanvas::CurvePlace(QPointF point) const
{
    if (recording_)
        return {charts::ClampPx(point.x()), charts::ClampPx(point.y())};
    const double ratio = painter_.device() ? painter_.device()->devicePixelRatio() : 1.0;
    return {charts::TruncPx(point.x() * ratio) / ratio, charts::TruncPx(point.y() * ratio) / ratio};
}

void ChartCanvas::LineFromPen(QPointF to)
{
    ApplyPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // Whole points keep the painter's integer line, which the pictures' pixels have always come from.
    const std::optional<QPoint> wholeFrom = WholePoint(penPos_), wholeTo = WholePoint(to);
    if (wholeFrom && wholeTo)
        painter_.drawLine(*wholeFrom, *wholeTo);
    else
        painter_.drawLine(QLineF(penPos_, to));
    penPos_ = to;
}

void ChartCanvas::EndCurve()
{
    if (curve_.size() >= 2) {
        // Round corners keep a thick curve's edge as smooth as the curve.
        ApplyPen(curvePen_, Qt::RoundJoin);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(curve_);
    }
    curve_.clear();
    straight_.clear();
}

void ChartCanvas::ExtendCurve(QPointF to)
{
    // Points that lie on one straight line are one line to a printer: the curve's end moves on
    // instead of gaining a point, so a gentle curve keeps a point every few pixels, not at each.
    if (curve_.size() >= 2 && straight_.size() < kLongestStraight) {
        const QPointF corner = curve_[curve_.size() - 2], end = curve_.back();
        bool straight = OnSegment(corner, to, end);
        for (std::size_t i = 0; straight && i < straight_.size(); ++i)
            straight = OnSegment(corner, to, straight_[i]);
        if (straight) {
            straight_.push_back(end);
            curve_.back() = to;
            return;
        }
    }
    straight_.clear();
    curve_.append(to);
}

void ChartCanvas::MoveTo(int x, int y)
{
    EndCurve();
    penPos_ = QPointF(x, y);
}

void ChartCanvas::LineTo(int x, int y)
{
    EndCurve();
    LineFromPen(QPointF(x, y));
}

void ChartCanvas::MoveTo(QPointF point)
{
    EndCurve();
    penPos_ = CurvePlace(point);
}

void ChartCanvas::LineTo(QPointF point)
{
    const QPointF to = CurvePlace(point);
    // Curves sampled far finer than a pixel would fill a printed file with lines nobody can see. A
    // recording draws on once the curve has moved about a pixel, as the charts that step a pixel a
    // point do at every point; the printer still gets each point drawn where it lies.
    constexpr double finest = 0.9;
    if (recording_ && std::abs(to.x() - penPos_.x()) < finest && std::abs(to.y() - penPos_.y()) < finest)
        return;
    if (screenPixels_) {
        LineFromPen(to);
        return;
    }
    // Stroked one step at a time, a thick curve printed with a PDF viewer's smoothing shows a seam
    // at every joint and notches on its bends; stroked at once it has neither.
    if (!curve_.isEmpty() && !(curvePen_ == pen))
        EndCurve();
    if (curve_.isEmpty()) {
        curve_.append(penPos_);
        curvePen_ = pen;
    }
    ExtendCurve(to);
    penPos_ = to;
}

void ChartCanvas::FillRect(int left, int top, int right, int bottom)
{
    EndCurve();
    if (right > left && bottom > top)
        painter_.fillRect(QRect(left, top, right - left, bottom - top), brush.color);
}

void ChartCanvas::Ellipse(int left, int top, int right, int bottom)
{
    EndCurve();
    ApplyPen(pen);
    if (brush.style == BrushStyle::Solid)
        painter_.setBrush(brush.color);
    else if (brush.style == BrushStyle::DiagonalCross)
        painter_.setBrush(QBrush(brush.color, Qt::DiagCrossPattern));
    else
        painter_.setBrush(Qt::NoBrush);
    // The box excludes its right and bottom edge, as GDI's does.
    painter_.drawEllipse(QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1)));
}

void ChartCanvas::TextOut(int x, int y, const std::string& text)
{
    EndCurve();
    if (text.empty())
        return;
    QSize extent = TextExtent(text);
    if (brush.style == BrushStyle::Solid)
        painter_.fillRect(QRect(QPoint(x, y), extent), brush.color);
    QFont f = CurrentQFont();
    painter_.setFont(f);
    painter_.setPen(font.color);
    QFontMetrics metrics(f, painter_.device());
    painter_.drawText(QPoint(x, y + metrics.ascent()), platform::ToQ(text));
}

void ChartCanvas::TextOutRotated(int x, int y, const std::string& text, int tenths)
{
    EndCurve();
    if (text.empty())
        return;
    QFont f = CurrentQFont();
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-tenths / 10.0);
    if (brush.style == BrushStyle::Solid)
        painter_.fillRect(QRect(QPoint(0, 0), TextExtent(text)), brush.color);
    painter_.setFont(f);
    painter_.setPen(font.color);
    QFontMetrics metrics(f, painter_.device());
    painter_.drawText(QPoint(0, metrics.ascent()), platform::ToQ(text));
    painter_.restore();
}

void ChartCanvas::Draw(int x, int y, const QImage& picture)
{
    EndCurve();
    if (!picture.isNull())
        painter_.drawImage(QPoint(x, y), picture);
}
