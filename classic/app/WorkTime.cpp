/*
 * Draws and edits the 24-hour bar profile. Every paint method draws into the off-screen image
 * picture_ and calls update, and paintEvent only copies that image, so drawn parts stay until a
 * method redraws them. SetStatus must run once the widget has its size: it derives the areas and
 * the column width that painting and clicks use. A left click in edit mode sets the clicked hour
 * and reports it through the callbacks.
 */
#include "classic/app/WorkTime.h"

#include "platform/base/Numbers.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace classic {

namespace {

const QColor Grey(100, 100, 100);
const QColor ScaleBlue(164, 209, 255);

// Drops the fraction toward zero, since layout and bar heights need whole pixels.
int Trunc(double x) { return static_cast<int>(x); }

} // namespace

int& TWorkTime::HintPause()
{
    // One value shared by every TWorkTime, starting at 500 ms.
    static int pause = 500;
    return pause;
}

TWorkTime::TWorkTime(QWidget* owner) : QWidget(owner) { setObjectName(QStringLiteral("WorkTime")); }

float TWorkTime::TimeValue(int hour) const { return hour >= 0 && hour < 24 ? values_[hour] : 0.0f; }

void TWorkTime::SetStatus(bool editing)
{
    editing_ = editing;
    const int w = width();
    const int h = height();
    if (editing_) {
        // Edit mode: bars take 90% of the width and 85% of the height. For 200 x 100 this gives
        // area {0,0,180,85}, column width 180/24 = 7, right edge cut to 168, hour ruler
        // {0,85,200,100} below and scale {168,0,200,100} to the right.
        valueArea_ = {0, 0, Trunc(w * 90 * 0.01), Trunc(h * 85 * 0.01)};
        columnWidth_ = valueArea_.Width() / 24;
        valueArea_.right = 24 * columnWidth_;
        hourArea_ = {0, valueArea_.bottom, w, h};
        scaleArea_ = {24 * columnWidth_, 0, w, h};
        return;
    }
    // View mode: bars take the full width and 90% of the height, then move to the bottom and the
    // horizontal middle. For 200 x 100 the column width is 8, shifted down 10 and right 4, giving
    // {4,10,196,100}.
    valueArea_ = {0, 0, w, Trunc(h * 90 * 0.01)};
    columnWidth_ = w / 24;
    valueArea_.right = 24 * columnWidth_;
    const int down = h - valueArea_.Height();
    const int right = (w - 24 * columnWidth_) / 2;
    valueArea_ = {valueArea_.left + right, valueArea_.top + down, valueArea_.right + right, valueArea_.bottom + down};
    scaleArea_ = {};
    hourArea_ = {};
}

void TWorkTime::SetActiving(bool activing)
{
    activing_ = activing;
    SetStatus(editing_);
}

void TWorkTime::SetColume(int hour)
{
    const int old = activeColume_;
    activeColume_ = hour;
    PaintValue(old);
    // PaintValue ignores -1, so with no column active before, only the new column is redrawn.
    PaintValue(activeColume_);
}

void TWorkTime::SetTimeValue(int hour, float value)
{
    if (hour < 0 || hour > 23)
        return;
    values_[hour] = value;
    PaintValue(hour);
    if (OnValueChange)
        OnValueChange(hour, value);
}

void TWorkTime::ChangeValue(int delta)
{
    if (activeColume_ < 0 || activeColume_ > 23)
        return;
    // For example, value 95 with delta 10 gives 100, not 105.
    const float value = std::clamp(values_[activeColume_] + static_cast<float>(delta), 0.0f, 100.0f);
    SetTimeValue(activeColume_, value);
}

void TWorkTime::EnsurePicture()
{
    if (picture_.size() == size())
        return;
    // The new image is at least 1 x 1 and white, with the old picture copied to its top-left
    // corner, so a resize keeps what was drawn.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!picture_.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, picture_);
    }
    picture_ = grown;
}

void TWorkTime::Fill(const WorkRect& area, QColor colour)
{
    // Empty or inverted areas, such as the scale and hour areas in view mode, draw nothing.
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    QPainter painter(&picture_);
    painter.fillRect(QRect(area.left, area.top, area.Width(), area.Height()), colour);
}

void TWorkTime::MyPaint()
{
    EnsurePicture();
    Fill({0, 0, width(), height()}, activing_ ? QColor(Qt::black) : Grey);
    PaintValues();
    if (editing_) {
        PaintMark();
        PaintHourMark();
    }
    update();
}

void TWorkTime::PaintValues()
{
    EnsurePicture();
    Fill(valueArea_, Qt::blue);
    for (int hour = 0; hour < 24; ++hour)
        PaintValue(hour);
    update();
}

void TWorkTime::PaintValue(int hour)
{
    if (hour < 0 || hour > 23)
        return;
    EnsurePicture();
    const WorkRect column{valueArea_.left + hour * columnWidth_, valueArea_.top,
                          valueArea_.left + (hour + 1) * columnWidth_, valueArea_.bottom};
    // Bar top as a percentage of the column height up from its bottom: height 85 and value 50 give
    // 85 - 42.5, truncated to 42.
    const int barTop = Trunc(column.bottom - column.Height() * values_[hour] * 0.01);
    // Edit mode clears and outlines each column and insets the bar one pixel on both sides, yellow
    // for the active hour; view mode leaves only a left gap.
    if (editing_) {
        Fill(column, Qt::blue);
        if (column.Width() > 0 && column.Height() > 0) {
            QPainter painter(&picture_);
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(column.left, column.top, column.Width() - 1, column.Height() - 1);
        }
        Fill({column.left + 1, barTop, column.right - 1, column.bottom}, hour == activeColume_ ? Qt::yellow : Qt::red);
    } else {
        Fill({column.left + 1, barTop, column.right, column.bottom}, Qt::red);
    }
    update();
}

void TWorkTime::PaintMark()
{
    EnsurePicture();
    Fill(scaleArea_, ScaleBlue);
    QPainter painter(&picture_);
    painter.setPen(Qt::black);
    for (int k = 1; k <= 9; ++k) {
        // Ticks at 10% to 90% of the value area's height; the label ends in % when type_ is set,
        // otherwise in C.
        const int y = Trunc(valueArea_.bottom - valueArea_.Height() * 10 * k * 0.01);
        painter.drawLine(scaleArea_.left, y, scaleArea_.left + 3, y);
        const std::string label = type_ ? platform::Sprintf("%d%%", 10 * k) : platform::Sprintf("%dC", 10 * k);
        // Text is placed by its top-left corner, as the platform's canvas places it.
        const QFontMetrics metrics(painter.font());
        painter.drawText(scaleArea_.left + 3, y + metrics.ascent(), QString::fromStdString(label));
    }
}

void TWorkTime::PaintHourMark()
{
    EnsurePicture();
    Fill(hourArea_, Qt::green);
    QPainter painter(&picture_);
    QFont font = painter.font();
    font.setPointSize(6);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int half = hourArea_.Height() / 2;
    for (int hour = 0; hour < 24; ++hour) {
        // Columns start at x 0, as the edit-mode value area does; hour 17 shows 1 above 7.
        const QRect upper(hour * columnWidth_, hourArea_.top, columnWidth_, half);
        const QRect lower(hour * columnWidth_, hourArea_.top + half, columnWidth_, hourArea_.Height() - half);
        painter.drawText(upper, Qt::AlignCenter, QString::number(hour / 10));
        painter.drawText(lower, Qt::AlignCenter, QString::number(hour % 10));
    }
}

void TWorkTime::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawImage(0, 0, picture_);
}

void TWorkTime::keyPressEvent(QKeyEvent* event) { event->accept(); }

void TWorkTime::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        MyMouseDown(event->position().toPoint());
}

void TWorkTime::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!editing_)
        return;
    // While the pointer is over the control in edit mode, hints appear almost at once; leaveEvent
    // restores the saved pause.
    savedHintPause_ = HintPause();
    HintPause() = 1;
}

void TWorkTime::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!editing_)
        return;
    setToolTip(QString());
    QToolTip::hideText();
    HintPause() = savedHintPause_;
}

void TWorkTime::MyMouseDown(QPoint at)
{
    if (!editing_)
        return;
    setToolTip(QString());
    if (columnWidth_ <= 0 || valueArea_.Height() <= 0 || !valueArea_.Contains(at))
        return;
    // The x coordinate maps straight to the hour because the edit-mode area starts at x 0.
    const int hour = at.x() / columnWidth_;
    const int old = activeColume_;
    activeColume_ = hour;
    PaintValue(old);
    // Percent of the area's height above its bottom: height 85 and a click at y 17 give 68 * 100 /
    // 85 = 80.
    const float value = static_cast<float>(valueArea_.bottom - at.y()) * 100.0f / static_cast<float>(valueArea_.Height());
    setToolTip(QString::fromStdString(platform::FormatFloat("0.00", value) + "%"));
    // Stored directly rather than through SetTimeValue, so OnValueChange fires once, after the
    // other callbacks.
    values_[hour] = value;
    PaintValue(hour);
    if (hour != old && OnActiveChange)
        OnActiveChange(hour, value);
    if (OnWindowValueChange)
        OnWindowValueChange(hour, value);
    if (OnValueChange)
        OnValueChange(hour, value);
}

} // namespace classic
