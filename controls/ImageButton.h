#pragma once
// TImageButton: the picture button of Norvo4's look, in three roles (ViewType): a push button with
// normal, hover and pressed pictures; a check box whose small state picture toggles on each click;
// and a panel that looks like a button but ignores hovering. Backgrounds come from the picture
// cache as horizontal three-slice copies (BorderWidth columns kept at each side); with
// BtnTransParent the window is cut to the normal picture's outline.
//
// Properties keep the original names. The caption's colour is the palette's WindowText (the
// original font colour); setting a font through SetFont changes the drawing font only.
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

enum IB_VIEWTYPE : unsigned char { IB_BUTTON = 0, IB_CHECKBOX = 1, IB_PANEL = 2 };

class TImageButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ QCaption WRITE SetQCaption)

public:
    enum MouseStates : unsigned char { msNormal = 0, msPressed = 1, msHover = 2 };

    explicit TImageButton(QWidget* parent = nullptr);

    // Fired by a click, with the button as sender.
    std::function<void(TImageButton* sender)> OnClick;

    const std::string& Caption() const { return caption_; }
    void SetText(const std::string& caption);
    QFont GetFont() const { return font(); }
    void SetFont(const QFont& font);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value) { modalResult_ = value; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }

    IB_VIEWTYPE ViewType() const { return viewType_; }
    void SetViewType(IB_VIEWTYPE type);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    bool BtnTransParent() const { return transparent_; }
    void SetBtnTransParent(bool value);

    const std::string& NormalPicName() const { return normalPic_; }
    const std::string& FocusPicName() const { return focusPic_; }
    const std::string& DownPicName() const { return downPic_; }
    void SetNormalPicName(const std::string& name);
    void SetFocusPicName(const std::string& name);
    void SetDownPicName(const std::string& name);
    // The three pictures at once, in the order normal, focus (hover), down.
    void SetPictures(const std::string& normal, const std::string& focus, const std::string& down);

    const std::string& StatePicName(int which) const;   // which = 1, 2, 3
    void SetStatePicName(int which, const std::string& name);
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);

    // Copies pictures, border, shape flag and font of `source` once; later changes of the source do
    // not reach this button. Null only forgets the source.
    TImageButton* SourcCtrl() const { return source_; }
    void SetSourceCtrl(TImageButton* source);

    // Paints at once instead of waiting for the event loop.
    void Repaint();
    // Places caption and state picture for the current size, font and role.
    void calTextPos();
    // A click: toggles a check box, fires OnClick, closes a modal dialog with ModalResult.
    void ClickEvent();

    int MouseState() const { return mouseState_; }
    QPoint TextPos() const { return textPos_; }
    QPoint IconPos() const { return iconPos_; }
    bool ShapeApplied() const { return shapeApplied_; }
    // The background picture the next paint uses.
    const std::string& CurrentPicName() const;

    QSize sizeHint() const override { return QSize(75, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString QCaption() const { return QString::fromStdString(caption_); }
    void SetQCaption(const QString& text) { SetText(text.toStdString()); }
    void SetMouseState(unsigned char state);

    QPoint textPos_;
    QPoint iconPos_;
    bool cancel_ = false;
    bool default_ = false;
    int modalResult_ = 0;
    std::string caption_;
    std::string normalPic_, focusPic_, downPic_;
    std::string statePic_[3];
    int stateIndex_ = 0;
    unsigned char mouseState_ = msNormal;
    IB_VIEWTYPE viewType_ = IB_BUTTON;
    int borderWidth_ = 10;
    TImageButton* source_ = nullptr;
    bool transparent_ = false;
    bool shapeApplied_ = false;
    bool pressedInside_ = false;
};
