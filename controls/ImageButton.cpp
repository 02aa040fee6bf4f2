/*
 * Paints a picture button from the picture cache, picking the background picture from mouseState_.
 * Mouse events move mouseState_ between normal, hover and pressed, and they set pressedInside_. A
 * left release after a press inside calls ClickEvent, which toggles a check box, fires OnClick and
 * may end the owning dialog. Caption and icon positions are recomputed on each paint. The window
 * mask is cut once from the normal picture, and any change of size, border, transparency or source
 * clears shapeApplied_ so that the next paint cuts it again.
 */
#include "controls/ImageButton.h"

#include "controls/FormResult.h"
#include "controls/MyImage.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

TImageButton::TImageButton(QWidget* parent) : QWidget(parent)
{
    resize(75, 22);
    // Only Tab gives focus; clicking does not.
    setFocusPolicy(Qt::TabFocus);
    // Mouse tracking delivers moves without a button held, which the hover picture needs.
    setMouseTracking(true);
    // The control never erases its background: it paints its picture over whatever is there, so a
    // bar of buttons does not flicker while the mouse moves over it.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TImageButton::SetText(const std::string& caption)
{
    caption_ = caption;
    calTextPos();
    update();
}

void TImageButton::SetFont(const QFont& f)
{
    setFont(f);
    calTextPos();
    update();
}

QColor TImageButton::FontColor() const { return palette().color(QPalette::WindowText); }

void TImageButton::SetFontColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    update();
}

void TImageButton::SetViewType(IB_VIEWTYPE type)
{
    viewType_ = type;
    calTextPos();
    update();
}

void TImageButton::SetBorderWidth(int width)
{
    borderWidth_ = width;
    // Clearing shapeApplied_ makes the next paint recut the mask for the new border.
    shapeApplied_ = false;
    update();
}

void TImageButton::SetBtnTransParent(bool value)
{
    transparent_ = value;
    shapeApplied_ = false;
    update();
}

void TImageButton::SetNormalPicName(const std::string& name) { normalPic_ = name; update(); }
void TImageButton::SetFocusPicName(const std::string& name) { focusPic_ = name; update(); }
void TImageButton::SetDownPicName(const std::string& name) { downPic_ = name; update(); }

void TImageButton::SetPictures(const std::string& normal, const std::string& focus, const std::string& down)
{
    normalPic_ = normal;
    focusPic_ = focus;
    downPic_ = down;
    update();
}

const std::string& TImageButton::StatePicName(int which) const
{
    static const std::string none;
    // Indices 1 to 3 map to statePic_[0..2]; any other index yields a shared empty string.
    return which >= 1 && which <= 3 ? statePic_[which - 1] : none;
}

void TImageButton::SetStatePicName(int which, const std::string& name)
{
    if (which < 1 || which > 3)
        return;
    statePic_[which - 1] = name;
    calTextPos();
    update();
}

void TImageButton::SetStateIndex(int index)
{
    stateIndex_ = index;
    update();
}

void TImageButton::SetSourceCtrl(TImageButton* source)
{
    source_ = source;
    if (source) {
        normalPic_ = source->normalPic_;
        focusPic_ = source->focusPic_;
        downPic_ = source->downPic_;
        borderWidth_ = source->borderWidth_;
        transparent_ = source->transparent_;
        setFont(source->font());
        SetFontColor(source->FontColor());
        shapeApplied_ = false;
        calTextPos();
    }
    update();
}

void TImageButton::Repaint() { repaint(); }

void TImageButton::calTextPos()
{
    // Placement always uses the size of state picture 1, whichever state index is shown.
    const QImage p = CMyImage::Instance().GetBitmap(statePic_[0]);
    const QFontMetrics fm(font());
    const QString text = QString::fromStdString(caption_);
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    const int w = width(), h = height();
    // The check box icon sits 2 px from the left, vertically centred, with the caption 4 px after
    // it. For example, a 16x16 icon in a 22 px high control gives iconPos (2,3) and text x 22.
    if (viewType_ == IB_CHECKBOX) {
        iconPos_ = QPoint(2, (h - p.height()) / 2);
        textPos_ = QPoint(p.width() + iconPos_.x() + 4, (h - th) / 2);
    } else {
        // Otherwise the caption is centred, with the icon 2 px to its left. For example, a width
        // of 75 and a text width of 35 give text x 20, and a 16 px icon then sits at x 2.
        textPos_ = QPoint((w - tw) / 2, (h - th) / 2);
        iconPos_ = QPoint(textPos_.x() - p.width() - 2, (h - p.height()) / 2);
    }
}

const std::string& TImageButton::CurrentPicName() const
{
    // A disabled button always shows the normal picture.
    if (isEnabled() && mouseState_ == msPressed)
        return downPic_;
    if (isEnabled() && mouseState_ == msHover)
        return focusPic_;
    return normalPic_;
}

void TImageButton::paintEvent(QPaintEvent*)
{
    calTextPos();
    CMyImage& cache = CMyImage::Instance();
    QPainter painter(this);

    const QImage background = cache.GetStretchedBitmap(CurrentPicName(), width(), borderWidth_, -1, -1);
    // A missing picture paints nothing, and because the background is never erased, whatever lay
    // beneath stays.
    if (!background.isNull())
        painter.drawImage(QPoint(0, 0), background);

    // A hovered push button shifts its caption and icon one pixel up and to the left.
    const int d = (viewType_ == IB_BUTTON && mouseState_ == msHover) ? -1 : 0;
    painter.setFont(font());
    painter.setPen(isEnabled() ? FontColor() : QColor(128, 128, 128));
    const QFontMetrics fm(font());
    // drawText takes a baseline, so the ascent is added to the top position.
    painter.drawText(textPos_.x() + d, textPos_.y() + d + fm.ascent(), QString::fromStdString(caption_));

    // A state index outside 0 to 2 draws no icon.
    if (stateIndex_ >= 0 && stateIndex_ <= 2) {
        const QImage icon = cache.GetBitmap(statePic_[stateIndex_]);
        if (icon.width() > 0)
            painter.drawImage(iconPos_ + QPoint(d, d), icon);
    }
    painter.end();

    // The mask always follows the normal picture, whatever the current state; check boxes are
    // never masked.
    if (!normalPic_.empty() && transparent_ && !shapeApplied_ && viewType_ != IB_CHECKBOX) {
        setMask(cache.GetOutlineRegion(normalPic_, width(), borderWidth_, -1, -1));
        shapeApplied_ = true;
    }
}

void TImageButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    calTextPos();
    // A new size needs a new mask.
    shapeApplied_ = false;
    update();
}

void TImageButton::SetMouseState(unsigned char state)
{
    mouseState_ = state;
    update();
}

void TImageButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (viewType_ != IB_BUTTON)
        return;
    if (rect().contains(event->position().toPoint()) && isEnabled()) {
        SetMouseState(msHover);
    } else {
        // A drag out of the button cancels the click; moving back in shows the hover picture.
        pressedInside_ = false;
        SetMouseState(msNormal);
    }
}

void TImageButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (viewType_ != IB_BUTTON)
        return;
    pressedInside_ = false;
    SetMouseState(msNormal);
}

void TImageButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Only push buttons show the pressed picture, but every role records the press for the click.
    if (viewType_ == IB_BUTTON)
        mouseState_ = msPressed;
    pressedInside_ = true;
    update();
}

void TImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QPointer<TImageButton> self(this);
    // A click needs a press that began inside and was not cancelled by the mouse leaving or moving
    // out.
    if (pressedInside_)
        ClickEvent();   // the handler may close and free the form holding this button
    if (!self)
        return;
    pressedInside_ = false;
    update();
}

void TImageButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

void TImageButton::ClickEvent()
{
    mouseState_ = msHover;
    if (viewType_ == IB_CHECKBOX)
        stateIndex_ = stateIndex_ == 0 ? 1 : 0;
    // The repaint happens at once, so the new state shows before a handler that may block runs.
    Repaint();
    QPointer<TImageButton> self(this);
    if (OnClick)
        OnClick(this);
    if (!self)
        return;
    // A nonzero result ends the dialog and skips resetting the picture to normal.
    if (modalResult_ != 0) {
        SetOwningFormModalResult(this, modalResult_);
        return;
    }
    mouseState_ = msNormal;
    Repaint();
}
