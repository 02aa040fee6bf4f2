#pragma once
// TMyComboBox: the drop-down list of Norvo4's look. After the platform has painted the combo box,
// a frame cut from a background picture (nine-slice at the control's size), the current text and
// the drop-down button's picture are painted over it, and the window is cut to the background
// picture's outline. Without BKPicName it is a plain combo box.
#include <QComboBox>

#include <functional>
#include <string>

class TMyComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TMyComboBox(QWidget* parent = nullptr);

    const std::string& BKPicName() const { return bkPic_; }
    void SetBKPicName(const std::string& name) { bkPic_ = name; shapeApplied_ = false; update(); }
    const std::string& BKFocusPicName() const { return bkFocusPic_; }
    void SetBKFocusPicName(const std::string& name) { bkFocusPic_ = name; update(); }
    const std::string& BtnPicName() const { return btnPic_; }
    void SetBtnPicName(const std::string& name) { btnPic_ = name; update(); }
    int CornerWidth() const { return cornerWidth_; }
    void SetCornerWidth(int width) { cornerWidth_ = width; shapeApplied_ = false; update(); }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height) { itemHeight_ = height; }

    bool ShapeApplied() const { return shapeApplied_; }
    // Where the last paint put the text and the button picture.
    QPoint TextPos() const { return textPos_; }
    QRect ButtonRect() const { return buttonRect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string bkPic_;
    std::string bkFocusPic_;
    std::string btnPic_ = "cbbtn.bmp";
    int cornerWidth_ = 1;
    int itemHeight_ = 20;
    bool shapeApplied_ = false;
    QPoint textPos_;
    QRect buttonRect_;
};
