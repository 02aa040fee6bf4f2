#pragma once
// The controlled input edits: single-line boxes that check every typed character and every paste
// against an input mode, paint a value above the maximum red, move the focus on with Enter, Down
// or Right, and give the value as a number clamped at the minimum.
//
// TControlEdit and TMVQEdit are Norvo4's forms (picture frame from the picture cache, window cut
// to the frame picture's outline). The classic program and the viewer carry an older form of both
// without picture frame, in namespace classic.
#include <QColor>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <string>

enum EControlMode : unsigned char { MINTEGER = 0, MFLOAT = 1, MSTRING = 2, MFIGURE = 3 };

namespace controls {

// The number texts the edits and the controlled grid accept: optional blanks around, an optional
// sign, digits with at most one decimal point (a float may carry an exponent).
bool IsIntegerText(const QString& text);
bool IsFloatText(const QString& text);
bool ParseIntegerText(const QString& text, int& value);
bool ParseFloatText(const QString& text, double& value);

// The checking rules shared by every form of the edit.
class TCheckedEdit : public QLineEdit {
    Q_OBJECT

public:
    TCheckedEdit(EControlMode mode, QWidget* parent);

    EControlMode ControlMode() const { return mode_; }
    void SetControlMode(EControlMode mode) { mode_ = mode; }
    const std::string& MaxValue() const { return maxValue_; }
    void SetMaxValue(const std::string& value) { maxValue_ = value; }
    const std::string& MinValue() const { return minValue_; }
    void SetMinValue(const std::string& value) { minValue_ = value; }
    const std::string& CanInputCharacter() const { return canInput_; }
    void SetCanInputCharacter(const std::string& characters) { canInput_ = characters; }

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }

    // The text as a number, 0 when it is not one; the minimum instead when the text lies below it.
    int AsInt() const;
    float AsFloat() const;
    double AsDouble() const;
    // True when there is no limit, either text is not a number, or the value keeps the limit.
    bool CheckMin() const;
    bool CheckMax() const;
    // Moves the focus to the next control of the window in tab order.
    void NextFocus();

    // The paste of the clipboard text, tested as the mode asks; false when refused.
    bool PasteChecked();
    // The colour of the text: red marks a value above the maximum or a character outside the set.
    QColor TextColor() const { return palette().color(QPalette::Text); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Tests the text after a character or paste was let in; puts the old text back when refused.
    void CheckText(const QString& oldText, int oldStart, int oldLength);
    // Lets a character, paste or input-method text in, then tests the result.
    void CheckedChange(const std::function<void()>& change);
    void SetTextColor(const QColor& color);

    EControlMode mode_;
    std::string maxValue_;
    std::string minValue_;
    std::string canInput_;
};

// Norvo4's form: a frame picture around the text area and the window cut to its outline.
class TFramedEdit : public TCheckedEdit {
    Q_OBJECT

public:
    explicit TFramedEdit(QWidget* parent);

    const std::string& BKPicName() const { return bkPic_; }
    void SetBKPicName(const std::string& name);
    const std::string& BKFocusPicName() const { return bkFocusPic_; }
    void SetBKFocusPicName(const std::string& name);
    int CornerWidth() const { return cornerWidth_; }
    void SetCornerWidth(int width);

    // Cuts the window to the outline of the frame picture at the edit's size; without a frame
    // picture the edit keeps its full rectangle.
    void SetViewRGN();
    // The picture the frame is painted from now.
    const std::string& CurrentPicName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::string bkPic_;
    std::string bkFocusPic_;
    int cornerWidth_ = 0;
};

} // namespace controls

class TControlEdit : public controls::TFramedEdit {
    Q_OBJECT
public:
    explicit TControlEdit(QWidget* parent = nullptr) : TFramedEdit(parent) {}
};

class TMVQEdit : public controls::TFramedEdit {
    Q_OBJECT
public:
    explicit TMVQEdit(QWidget* parent = nullptr) : TFramedEdit(parent) {}
};

// The older form of the classic program and the viewer: a plain edit with the same checking
// rules, MINTEGER at construction, no frame picture or region.
namespace classic {

class TControlEdit : public controls::TCheckedEdit {
    Q_OBJECT
public:
    explicit TControlEdit(QWidget* parent = nullptr) : TCheckedEdit(MINTEGER, parent) {}
};

class TMVQEdit : public controls::TCheckedEdit {
    Q_OBJECT
public:
    explicit TMVQEdit(QWidget* parent = nullptr) : TCheckedEdit(MINTEGER, parent) {}
};

} // namespace classic
