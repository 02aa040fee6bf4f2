#pragma once
// TBMPButton: a push button drawn entirely here: a two-state face stretched over the button, a
// centred caption or glyph, a one-pixel frame and a dotted focus mark. It takes part in dialog
// keys like a standard button: with Default, Enter anywhere in its window clicks it; with Cancel,
// Escape does; ModalResult closes the dialog after OnClick.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class TBMPButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ QCaption WRITE SetQCaption)

public:
    explicit TBMPButton(QWidget* parent = nullptr);
    ~TBMPButton() override;

    // Raised by a click, by Enter while focused, and by Enter or Escape as default or cancel button.
    std::function<void(TBMPButton* sender)> OnClick;

    const std::string& Caption() const { return caption_; }
    void SetText(const std::string& caption);
    // The font of the drawing surface ("宋体", 10 points until set).
    QFont GetFont() const { return canvasFont_; }
    void SetFont(const QFont& font);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value) { modalResult_ = value; }
    // A picture drawn centred instead of the caption; its pixel at (2, 2) is the transparent colour.
    const QImage& GetBitmap() const { return glyph_; }
    void SetBitmap(const QImage& glyph);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    void SetEnabled(bool value);

    // 0 up, 1 pressed; repaints at once.
    void SetButtonState(int state);
    int ButtonState() const { return state_; }
    void ClickEvent();
    void Repaint();

    QPoint CaptionPos() const { return captionPos_; }
    QRect FaceRect() const { return faceRect_; }
    // The face bitmap: two 16 x 16 faces side by side, pressed on the left, normal on the right.
    static const QImage& FaceBitmap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString QCaption() const { return QString::fromStdString(caption_); }
    void SetQCaption(const QString& text) { SetText(text.toStdString()); }
    void ComputeCaptionPos();
    bool DialogKey(int key);
    void WatchWindow();

    std::string caption_;
    QFont canvasFont_;
    int modalResult_ = 0;
    QImage glyph_;
    bool cancel_ = false;
    bool default_ = false;
    int state_ = 0;
    QRect faceRect_;
    QPoint captionPos_{2, 2};
    bool enterDown_ = false;
    QWidget* watchedWindow_ = nullptr;
};
