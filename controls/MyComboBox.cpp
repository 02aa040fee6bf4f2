/*
 * Paints a combo box over with a frame picture, the current text and a drop-button picture from
 * the picture cache whenever a background picture is set. The window is cut to the picture's
 * outline once per size.
 */
#include "controls/MyComboBox.h"

#include "controls/MyImage.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TMyComboBox::TMyComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // The form translator translates this control's items as the original picture combo box's.
    setProperty("designClass", "TMyComboBox");
    resize(width(), 23);
}

void TMyComboBox::resizeEvent(QResizeEvent* event)
{
    shapeApplied_ = false;
    QComboBox::resizeEvent(event);
    update();
}

void TMyComboBox::paintEvent(QPaintEvent* event)
{
    // The base paint runs first, so the platform's look remains when no picture is found.
    QComboBox::paintEvent(event);
    if (bkPic_.empty())
        return;
    const int W = width(), H = height(), C = cornerWidth_;
    CMyImage& cache = CMyImage::Instance();
    // The focus picture is used only while focused and set; the mask always follows bkPic_.
    const std::string& name = hasFocus() && !bkFocusPic_.empty() ? bkFocusPic_ : bkPic_;
    const QImage background = cache.GetStretchedBitmap(name, W, C, H, -1);
    const QImage button = cache.GetBitmap(btnPic_);
    if (background.width() == 0)
        return;   // picture missing: the platform's look stays
    if (!shapeApplied_) {
        setMask(cache.GetOutlineRegion(bkPic_, W, C, H, -1));
        shapeApplied_ = true;
    }

    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, W - 1, H - 1);
    DrawFrameStrips(p, background, W, H, C);

    const QFontMetrics fm(font());
    // The text stays at least 4 px from the left and never rises above the corner width. For
    // example, H 23, font height 15 and C 3 give y 4.
    textPos_ = QPoint(std::max(C, 4), std::max((H - fm.height()) / 2, C));
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(textPos_.x(), textPos_.y() + fm.ascent(), currentText());

    const int bw = button.width(), bh = button.height();
    // The button is right-aligned inside the corner and vertically centred, and buttonRect_ is
    // refreshed on every paint.
    buttonRect_ = QRect(W - C - bw, (H - bh) / 2, bw, bh);
    if (!button.isNull())
        p.drawImage(buttonRect_.topLeft(), button);
}
