#pragma once
// Small helpers of the controls tests: a temporary picture folder with tiny generated pictures,
// and synthesized mouse and key events.
#include "controls/MyImage.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>
#include <cctype>
#include <string>

namespace controls_test {

class PictureFolder {
public:
    PictureFolder() { CMyImage::Instance().SetFolder(Path()); }
    ~PictureFolder() { CMyImage::Instance().SetFolder("e:/img/"); }

    std::string Path() const { return dir_.Path(); }

    void Save(const std::string& name, const QImage& image) const
    {
        ASSERT_TRUE(image.save(QString::fromStdString(Path() + name), "BMP")) << name;
    }
    // A white picture of w x h with `drawn` filled in `color`.
    void Shape(const std::string& name, int w, int h, const QRect& drawn, QColor color) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            for (int x = drawn.left(); x <= drawn.right(); ++x)
                image.setPixel(x, y, color.rgb());
        ASSERT_NO_FATAL_FAILURE(Save(name, image));
    }
    void Solid(const std::string& name, int w, int h, QColor color) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_NO_FATAL_FAILURE(Save(name, image));
    }

private:
    testsupport::TempFolder dir_;
};

// A test name for a case of a parameterized table, from its readable name.
inline std::string CaseName(std::string name)
{
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void Click(QWidget* w, QPoint pos)
{
    Mouse(w, QEvent::MouseButtonPress, pos);
    Mouse(w, QEvent::MouseButtonRelease, pos);
}

inline void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types each character of `text` as a key of its own (backspace as '\b').
// A character beyond the 16-bit range is one key with both halves of its pair.
inline void Type(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\b')
            Key(w, Qt::Key_Backspace, QString(QChar(8)));
        else if (c.isHighSurrogate() && i + 1 < text.size())
            Key(w, Qt::Key_unknown, text.mid(i++, 2));
        else
            Key(w, c.unicode() < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
    }
}

} // namespace controls_test
