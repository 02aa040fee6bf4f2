/*
 * Draws and drives TBMPButton. One shared generated face image holds both looks: SetButtonState
 * picks the half that paintEvent stretches over the widget. Mouse release, Enter on the focused
 * button and the window's key filter all end in ClickEvent, which runs OnClick and then passes a
 * nonzero modal result to the owning form. The caption position is recomputed whenever the text,
 * font or size changes, so paintEvent only has to offset it by the state. Each path that may run
 * OnClick holds a QPointer to the button and skips member access once that pointer reads null.
 */
#include "controls/BMPButton.h"

#include "controls/FormResult.h"
#include "platform/gui/Fonts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Both the main Return key and the keypad Enter count.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

const QImage& TBMPButton::FaceBitmap()
{
    // Built once on first use and shared by every button. The left 16 columns keep the flat fill;
    // only the right 16 columns get the gradient.
    static const QImage face = [] {
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(QColor(223, 230, 236));   // pressed: flat light grey-blue
        for (int y = 0; y < 16; ++y) {       // normal: light at the top, darker at the bottom
            // Row 0 gets (227, 231, 240) and row 15 gets (158, 168, 177); the +0.5 rounds each
            // channel to the nearest integer.
            const double t = y / 15.0;
            const QColor c(static_cast<int>(227 + (158 - 227) * t + 0.5), static_cast<int>(231 + (168 - 231) * t + 0.5),
                           static_cast<int>(240 + (177 - 240) * t + 0.5));
            for (int x = 16; x < 32; ++x)
                image.setPixel(x, y, c.rgb());
        }
        return image;
    }();
    return face;
}

// State 0 sets faceRect_ to the right half before the first paint. ComputeCaptionPos centres the
// caption in 75 x 22 until a resize recomputes it.
TBMPButton::TBMPButton(QWidget* parent) : QWidget(parent), canvasFont_(platform::DesignFont("宋体", 10))
{
    resize(75, 22);
    setFocusPolicy(Qt::StrongFocus);
    SetButtonState(0);
    ComputeCaptionPos();
}

TBMPButton::~TBMPButton()
{
    // The destroyed connection clears watchedWindow_ if the window dies first, so this only
    // touches a window that still exists.
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

void TBMPButton::SetText(const std::string& caption)
{
    caption_ = caption;
    ComputeCaptionPos();
    Repaint();
}

void TBMPButton::SetFont(const QFont& font)
{
    canvasFont_ = font;
    ComputeCaptionPos();
    update();
}

void TBMPButton::SetBitmap(const QImage& glyph)
{
    glyph_ = glyph;
    update();
}

void TBMPButton::SetEnabled(bool value)
{
    setEnabled(value);
    Repaint();
}

// Halves the free space. A 40-pixel caption with an 18-pixel line in a 75 x 22 button starts at
// (17, 2). The y is the top of the line, and paintEvent adds the ascent to get the baseline.
void TBMPButton::ComputeCaptionPos()
{
    const QFontMetrics fm(canvasFont_);
    const QString text = QString::fromStdString(caption_);
    captionPos_ = QPoint((width() - fm.horizontalAdvance(text)) / 2, (height() - fm.height()) / 2);
}

// A layout sizes the button after it was made: the caption stays centred in the size it gets.
void TBMPButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ComputeCaptionPos();
}

void TBMPButton::SetButtonState(int state)
{
    state_ = state;
    const QImage& face = FaceBitmap();
    // half is 16: state 0 selects columns 16 to 31 (the gradient), state 1 selects columns 0 to 15
    // (the flat face), and any other state keeps the previous half.
    const int half = face.width() / 2;
    int left = faceRect_.left();
    if (state == 0)
        left = half;
    else if (state == 1)
        left = 0;
    faceRect_ = QRect(left, 0, half, face.height());
    Repaint();
}

void TBMPButton::Repaint()
{
    // Paints synchronously only while shown; a hidden button picks up its look at the next
    // ordinary paint.
    if (isVisible())
        repaint();
}

void TBMPButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect client = rect();
    p.fillRect(client, palette().color(QPalette::Window));
    // The 16 x 16 half is stretched over the whole client rectangle.
    p.drawImage(client, FaceBitmap(), faceRect_);

    // State 1 moves the caption or glyph one pixel right and down, so it looks pressed in.
    const int shift = state_;
    // A null glyph (width 0) means the caption is drawn instead.
    if (glyph_.width() < 1) {
        QFont f = canvasFont_;
        f.setBold(!isEnabled());
        p.setFont(f);
        p.setPen(isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Base));
        const QFontMetrics fm(f);
        p.drawText(captionPos_.x() + shift, captionPos_.y() + shift + fm.ascent(), QString::fromStdString(caption_));
    } else {
        const QPoint at((width() - glyph_.width()) / 2 + shift, (height() - glyph_.height()) / 2 + shift);
        if (isEnabled()) {
            QImage masked = glyph_.convertToFormat(QImage::Format_ARGB32);
            // The pixel at (2, 2) is the transparency key: every pixel with the same RGB, whatever
            // its alpha, becomes fully transparent in the copy. A glyph smaller than 3 x 3 is
            // drawn unmasked.
            const QRgb key = glyph_.valid(2, 2) ? glyph_.pixel(2, 2) : 0;
            if (glyph_.valid(2, 2)) {
                for (int y = 0; y < masked.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
                    for (int x = 0; x < masked.width(); ++x)
                        if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu))
                            line[x] = 0;
                }
            }
            p.drawImage(at, masked);
        } else {
            // A disabled glyph is XORed onto the face, and the mode is restored before the frame
            // is drawn.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.drawImage(at, glyph_);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.drawRect(client.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // The dotted focus rectangle sits one pixel inside the solid frame.
        const int r = width() - 2, b = height() - 2;
        p.drawLine(1, 1, r, 1);
        p.drawLine(r, 1, r, b);
        p.drawLine(r, b, 1, b);
        p.drawLine(1, b, 1, 1);
    }
}

void TBMPButton::ClickEvent()
{
    // OnClick may destroy the button. If it does, the QPointer reads null and no modal result is
    // set.
    QPointer<TBMPButton> self(this);
    if (OnClick)
        OnClick(this);
    if (self && modalResult_ != 0)
        SetOwningFormModalResult(this, modalResult_);
}

void TBMPButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Taking the focus on press means a later focus loss resets the state through focusOutEvent.
    setFocus(Qt::MouseFocusReason);
    SetButtonState(1);
}

void TBMPButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = event->position().toPoint();
    // A release outside leaves the button drawn pressed until the next release over it or until
    // it loses the focus.
    if (pt.x() < 0 || pt.y() < 0 || pt.x() > width() || pt.y() > height())
        return;
    QPointer<TBMPButton> self(this);
    // Only a release that follows this button's own press (state 1) clicks. The state goes back to
    // up unless the click destroyed the button.
    if (state_ == 1)
        ClickEvent();
    if (self)
        SetButtonState(0);
}

// A disabled or hidden button leaves the key to others. Setting state 1 and then 0 gives a brief
// pressed look when visible, and the button is already up when OnClick runs.
bool TBMPButton::DialogKey(int key)
{
    if (!isEnabled() || !isVisible())
        return false;
    if (!((IsEnter(key) && default_) || (key == Qt::Key_Escape && cancel_)))
        return false;
    SetButtonState(1);
    SetButtonState(0);
    ClickEvent();
    return true;
}

void TBMPButton::keyPressEvent(QKeyEvent* event)
{
    if (DialogKey(event->key()))
        return;
    // On a button that is not the default, Enter only marks the press; keyReleaseEvent does the
    // click.
    if (IsEnter(event->key())) {
        enterDown_ = true;
        SetButtonState(1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TBMPButton::keyReleaseEvent(QKeyEvent* event)
{
    // Only a release that follows this button's own press clicks: the press of a default button was
    // already consumed as the dialog key, and clicking again on release would click twice.
    if (IsEnter(event->key()) && !event->isAutoRepeat() && enterDown_) {
        enterDown_ = false;
        QPointer<TBMPButton> self(this);
        SetButtonState(0);
        if (self)
            ClickEvent();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TBMPButton::focusInEvent(QFocusEvent* event)
{
    Repaint();
    QWidget::focusInEvent(event);
}

void TBMPButton::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus cancels a pending Enter and raises the button, so neither a later key
    // release nor a mouse release finds the press it needs.
    enterDown_ = false;
    SetButtonState(0);
    QWidget::focusOutEvent(event);
}

void TBMPButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // window() is resolved at each show, so a button moved into another window watches that
    // window.
    WatchWindow();
}

// Enter and Escape that no control of the window took reach the window itself; the default and
// cancel buttons watch for them there, before a dialog's own handling closes it.
void TBMPButton::WatchWindow()
{
    QWidget* w = window();
    // A button shown as its own window watches nothing, and the same window is never filtered
    // twice.
    if (w == this || w == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = w;
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this] { watchedWindow_ = nullptr; });
}

bool TBMPButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key, so the window's own Enter or Escape handling does not
        // run after a dialog key click.
        if (DialogKey(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
