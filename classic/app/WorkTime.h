#pragma once
// TWorkTime: a 24-hour profile control, one value 0..100 per hour drawn as 24 bars. In edit mode a
// click into an hour's column at the wanted height sets that hour's value, a ten-step scale
// (percent or degrees) and an hour ruler are drawn beside and below the bars, and the clicked value
// is shown as the hint. Like an image control it keeps its picture between paints and paints only
// when its owner asks (MyPaint, PaintValues or a setter that repaints columns).
#include <QImage>
#include <QColor>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>

namespace classic {

// A rectangle as the platform keeps it: right and bottom edges exclusive.
struct WorkRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    bool operator==(const WorkRect&) const = default;
};

class TWorkTime : public QWidget {
    Q_OBJECT

public:
    using ValueEvent = std::function<void(int hour, float value)>;

    explicit TWorkTime(QWidget* owner = nullptr);

    bool Editing() const { return editing_; }
    bool Activing() const { return activing_; }
    int ActiveColume() const { return activeColume_; }
    bool Type() const { return type_; }
    float TimeValue(int hour) const;

    // Stores the mode and lays the areas out anew (no repaint).
    void SetStatus(bool editing);
    void SetActiving(bool activing);
    // Repaints the previously active and the newly active column.
    void SetColume(int hour);
    void SetType(bool percent) { type_ = percent; }
    // Hours outside 0..23 are ignored.
    void SetTimeValue(int hour, float value);
    // The active hour's value moved by delta and held within 0..100; nothing without an active hour.
    void ChangeValue(int delta);

    void MyPaint();
    void PaintValues();
    void PaintValue(int hour);
    void PaintMark();
    void PaintHourMark();

    WorkRect ValueArea() const { return valueArea_; }
    WorkRect ScaleArea() const { return scaleArea_; }
    WorkRect HourArea() const { return hourArea_; }
    int ColumnWidth() const { return columnWidth_; }
    const QImage& Picture() const { return picture_; }

    ValueEvent OnWindowValueChange;
    ValueEvent OnValueChange;
    ValueEvent OnActiveChange;

    // The application's hint pause (ms) that the control shortens while the mouse is over it.
    static int& HintPause();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MyMouseDown(QPoint at);
    void EnsurePicture();
    void Fill(const WorkRect& area, QColor colour);

    int savedHintPause_ = 0;
    WorkRect valueArea_;
    WorkRect scaleArea_;
    WorkRect hourArea_;
    int columnWidth_ = 0;
    bool editing_ = false;
    bool activing_ = false;
    int activeColume_ = -1;
    bool type_ = true;
    std::array<float, 24> values_{};
    QImage picture_;
};

} // namespace classic
