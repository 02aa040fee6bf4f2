#pragma once
// A label that shows a picture stretched over it. While it is disabled (its window disabled for a
// long work) it shows the picture greyed as any label does, but makes the greyed copy once per
// picture and size rather than at every paint: a window-sized picture greyed anew at each repaint
// costs millions of instructions.
#include <QLabel>
#include <QPixmap>

class TPictureLabel : public QLabel {
public:
    explicit TPictureLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The greyed picture at the size it is drawn; made again when the picture, the size or the
    // colours it is greyed against change.
    const QPixmap& GreyedPicture(const QSize& size);

    QPixmap greyed_;
    qint64 pictureKey_ = 0;
    QRgb greyedAgainst_ = 0;
};
