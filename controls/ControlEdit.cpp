/*
 * Validates what the user puts into TCheckedEdit. Each typed character, input-method commit and
 * paste runs inside CheckedChange, which saves the text and selection, lets QLineEdit apply the
 * change, and then calls CheckText. CheckText either restores the saved state (integer and float
 * modes) or colours the text. ParseIntegerText and ParseFloatText first test the shape with
 * IsNumberShape and only then call the platform parsers, so text such as "0x1" or "1 2" is
 * refused. The minimum clamps what AsInt and AsDouble return, while the maximum only turns the
 * text red. TFramedEdit adds a frame picture, a mask cut from its outline, and text margins of the
 * corner width.
 */
#include "controls/ControlEdit.h"

#include "controls/MyImage.h"
#include "platform/base/Numbers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <climits>
#include <cmath>

namespace controls {

namespace {

// Sign, digits and at most one point; `allowExponent` adds "e" with an optional sign and digits.
bool IsNumberShape(QString text, bool allowPoint, bool allowExponent)
{
    // Surrounding whitespace is allowed, but anything left after the number makes the text fail.
    text = text.trimmed();
    int i = 0;
    const int n = static_cast<int>(text.size());
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
    if (allowPoint && i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
    }
    // Digits on either side of the point count: ".5" and "5." pass, while "." and "-" alone do
    // not.
    if (digits == 0)
        return false;
    if (allowExponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        int expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') { ++i; ++expDigits; }
        // "1e" and "1e+" fail because an exponent needs at least one digit.
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool ParseIntegerText(const QString& text, int& value)
{
    if (!IsNumberShape(text, false, false))
        return false;
    long long v = 0;
    // Values outside the int range, like "3000000000", are refused rather than wrapped.
    if (!platform::TryParseInt(text.toStdString(), v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseFloatText(const QString& text, double& value)
{
    if (!IsNumberShape(text, true, true))
        return false;
    return platform::TryParseDouble(text.toStdString(), value);
}

bool IsIntegerText(const QString& text)
{
    int v;
    return ParseIntegerText(text, v);
}

bool IsFloatText(const QString& text)
{
    double v;
    return ParseFloatText(text, v);
}

TCheckedEdit::TCheckedEdit(EControlMode mode, QWidget* parent) : QLineEdit(parent), mode_(mode)
{
    // Text dropped from elsewhere would bypass the checks; the original edit took no drops either.
    setAcceptDrops(false);
}

bool TCheckedEdit::CheckMin() const
{
    double text = 0, limit = 0;
    // An empty limit, or a text or limit that does not parse, counts as within range, so
    // half-typed input is never flagged.
    if (minValue_.empty() || !ParseFloatText(this->text(), text) || !ParseFloatText(QString::fromStdString(minValue_), limit))
        return true;
    return text >= limit;
}

bool TCheckedEdit::CheckMax() const
{
    double text = 0, limit = 0;
    if (maxValue_.empty() || !ParseFloatText(this->text(), text) || !ParseFloatText(QString::fromStdString(maxValue_), limit))
        return true;
    return text <= limit;
}

int TCheckedEdit::AsInt() const
{
    // Below the minimum, the result is the minimum itself. Otherwise, text that is not an integer
    // gives 0.
    if (!CheckMin()) {
        const QString limit = QString::fromStdString(minValue_);
        int whole = 0;
        if (ParseIntegerText(limit, whole))
            return whole;
        // A minimum with decimals: the smallest whole number that keeps it.
        double v = 0;
        ParseFloatText(limit, v);
        // A minimum of "2.5" with text "1" gives 3. The value is clamped to the int range before
        // the cast.
        const double up = std::ceil(v);
        return up >= INT_MAX ? INT_MAX : up <= INT_MIN ? INT_MIN : static_cast<int>(up);
    }
    int value = 0;
    return ParseIntegerText(text(), value) ? value : 0;
}

double TCheckedEdit::AsDouble() const
{
    double value = 0;
    if (!CheckMin()) {
        ParseFloatText(QString::fromStdString(minValue_), value);
        return value;
    }
    return ParseFloatText(text(), value) ? value : 0.0;
}

float TCheckedEdit::AsFloat() const { return static_cast<float>(AsDouble()); }

void TCheckedEdit::NextFocus()
{
    // A top-level edit has no sibling to move the focus to.
    if (window() != this)
        focusNextChild();
}

void TCheckedEdit::SetTextColor(const QColor& color)
{
    // An equal colour is skipped, so a new palette is not set on every keystroke.
    if (TextColor() == color)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

void TCheckedEdit::CheckText(const QString& oldText, int oldStart, int oldLength)
{
    const QString now = text();
    // Empty text is accepted in every mode.
    if (now.isEmpty())
        return;
    // In figure mode, "-" is checked against the allowed characters like any other character.
    if (now == "-" && mode_ != MFIGURE)
        return;   // the start of a negative number
    switch (mode_) {
    case MINTEGER:
    case MFLOAT: {
        const bool ok = mode_ == MINTEGER ? IsIntegerText(now) : IsFloatText(now);
        if (!ok) {
            // Rejected text is undone. "12" followed by a typed "a" stays "12", with the cursor or
            // selection back where it was.
            setText(oldText);
            if (oldLength > 0)
                setSelection(oldStart, oldLength);
            else
                setCursorPosition(oldStart);
            return;
        }
        // Text over the maximum is kept but shown in red.
        SetTextColor(CheckMax() ? QColor(0, 0, 0) : QColor(255, 0, 0));
        return;
    }
    case MFIGURE: {
        // Figure mode never refuses input. Digits and the characters in canInput_ keep the text
        // black; any other character turns all of it red.
        const QString allowed = QString::fromStdString(canInput_);
        bool foreign = false;
        for (QChar c : now)
            if (!(c >= '0' && c <= '9') && !allowed.contains(c))
                foreign = true;
        SetTextColor(foreign ? QColor(255, 0, 0) : QColor(0, 0, 0));
        return;
    }
    case MSTRING:
        return;
    }
}

void TCheckedEdit::CheckedChange(const std::function<void()>& change)
{
    const QString oldText = text();
    // Saved before the change so CheckText can restore exactly the selection the change replaced.
    const int oldStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int oldLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    change();
    CheckText(oldText, oldStart, oldLength);
}

bool TCheckedEdit::PasteChecked()
{
    // Only the clipboard text is tested here; the combined result is then checked by CheckText. A
    // clipboard holding just "-" is refused in integer mode, although typing "-" is allowed.
    const QString clip = QApplication::clipboard()->text();
    bool ok = true;
    if (mode_ == MINTEGER)
        ok = IsIntegerText(clip);
    else if (mode_ == MFLOAT)
        ok = IsFloatText(clip);
    else if (mode_ == MFIGURE) {
        const QString allowed = QString::fromStdString(canInput_);
        for (QChar c : clip)
            if (!(c >= '0' && c <= '9') && !allowed.contains(c))
                ok = false;
    }
    if (!ok)
        return false;
    CheckedChange([this] { paste(); });
    return true;
}

void TCheckedEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Paste is caught before QLineEdit sees it and accepted even when refused, so nothing else
    // pastes.
    if (event->matches(QKeySequence::Paste)) {
        PasteChecked();
        event->accept();
        return;
    }
    // Enter, and Down or Right at the end of the text, move the focus. The key still goes on to
    // the handling below.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        NextFocus();
    else if ((key == Qt::Key_Down || key == Qt::Key_Right) && !hasSelectedText() && cursorPosition() == text().size())
        NextFocus();

    const QString typed = event->text();
    const bool ctrl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Only Backspace and printable keys without Ctrl or Meta pass through CheckText; Delete, cut
    // and undo reach QLineEdit unchecked.
    const bool character = key == Qt::Key_Backspace || (!ctrl && !typed.isEmpty() && typed.at(0).isPrint());
    if (!character) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    CheckedChange([this, event] { QLineEdit::keyPressEvent(event); });
}

// Characters committed by an input method are typed characters too.
void TCheckedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    CheckedChange([this, event] { QLineEdit::inputMethodEvent(event); });
}

// The menu's Paste goes through the same test as Ctrl+V.
void TCheckedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // The action's existing connections are removed, so only PasteChecked runs when it is
            // chosen.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteChecked(); });
        }
    }
    // popup does not block, and the menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

TFramedEdit::TFramedEdit(QWidget* parent) : TCheckedEdit(MSTRING, parent) {}

void TFramedEdit::SetBKPicName(const std::string& name)
{
    bkPic_ = name;
    if (isVisible())
        SetViewRGN();
    update();
}

void TFramedEdit::SetBKFocusPicName(const std::string& name)
{
    bkFocusPic_ = name;
    update();
}

void TFramedEdit::SetCornerWidth(int width)
{
    cornerWidth_ = width;
    // The frame strips lie outside the text area, as the original shrank its client rectangle.
    const int m = width > 0 ? width : 0;
    setTextMargins(m, m, m, m);
    if (isVisible())
        SetViewRGN();
    update();
}

const std::string& TFramedEdit::CurrentPicName() const
{
    // The focus picture is used while focused if one is set; otherwise the normal picture is used.
    return hasFocus() && !bkFocusPic_.empty() ? bkFocusPic_ : bkPic_;
}

void TFramedEdit::SetViewRGN()
{
    if (bkPic_.empty()) {
        // Without a picture, the edit keeps its plain rectangular shape.
        clearMask();
        return;
    }
    setMask(CMyImage::Instance().GetOutlineRegion(bkPic_, width(), cornerWidth_, height(), -1));
}

void TFramedEdit::paintEvent(QPaintEvent* event)
{
    // The frame is painted after QLineEdit's own painting, so it lies on top.
    TCheckedEdit::paintEvent(event);
    if (bkPic_.empty())
        return;
    const QImage frame = CMyImage::Instance().GetStretchedBitmap(CurrentPicName(), width(), cornerWidth_, height(), -1);
    // A frame picture that cannot be produced leaves the plain edit.
    if (frame.isNull())
        return;
    QPainter p(this);
    DrawFrameStrips(p, frame, width(), height(), cornerWidth_);
}

// The region is made when the window appears and at every size change, once the frame's properties
// are all set: a copy made earlier would stay cached under the same picture and size.
void TFramedEdit::showEvent(QShowEvent* event)
{
    TCheckedEdit::showEvent(event);
    SetViewRGN();
}

void TFramedEdit::resizeEvent(QResizeEvent* event)
{
    TCheckedEdit::resizeEvent(event);
    SetViewRGN();
    update();
}

void TFramedEdit::focusInEvent(QFocusEvent* event)
{
    TCheckedEdit::focusInEvent(event);
    // CurrentPicName depends on the focus, so each focus change repaints.
    update();
}

void TFramedEdit::focusOutEvent(QFocusEvent* event)
{
    TCheckedEdit::focusOutEvent(event);
    update();
}

} // namespace controls
