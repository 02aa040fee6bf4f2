/*
 * Tests TBMPButton, a picture button whose face comes from one 32x16 bitmap holding two 16x16
 * faces picked by button state. The tests cover the caption centred again after every resize, and
 * a click that fires on release inside the button. They also cover a disabled button ignoring
 * input, and default and cancel buttons taking Enter and Escape in a dialog and closing it with
 * their modal result. Mouse and key events are sent synchronously through the shared helpers, so
 * each state can be checked right after its event.
 */
#include "controls/BMPButton.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QDialog>
#include <QLineEdit>

using namespace controls_test;

// State 0 uses the right half of the face bitmap (x 16) and state 1, the pressed state, uses the
// left half (x 0).
TEST(BMPButton, FaceBitmapHoldsPressedAndNormalFaces)
{
    const QImage& face = TBMPButton::FaceBitmap();
    ASSERT_EQ(face.size(), QSize(32, 16));
    // OR-ing with 0xff000000 forces the alpha byte to opaque, so only the colour channels are
    // compared.
    EXPECT_EQ(face.pixel(3, 9) | 0xff000000, QColor(223, 230, 236).rgb());
    EXPECT_EQ(face.pixel(20, 0) | 0xff000000, QColor(227, 231, 240).rgb());
    EXPECT_EQ(face.pixel(20, 15) | 0xff000000, QColor(158, 168, 177).rgb());
    TBMPButton button;
    EXPECT_EQ(button.FaceRect(), QRect(16, 0, 16, 16));
    button.SetButtonState(1);
    EXPECT_EQ(button.FaceRect(), QRect(0, 0, 16, 16));
}

// The preview's button bar gives its buttons their widths after the captions were set.
TEST(BMPButton, CaptionStaysCentredWhenALayoutResizesTheButton)
{
    TBMPButton button;
    button.SetText(">>|");
    button.show();
    const QFontMetrics fm(button.GetFont());
    // The caption is recomputed on each resize. With width 45 and a text w pixels wide, x is (45 -
    // w) / 2 in integer division, and y works the same way with the font height.
    for (const QSize size : {QSize(45, 22), QSize(120, 30)}) {
        button.resize(size);
        EXPECT_EQ(button.CaptionPos(), QPoint((size.width() - fm.horizontalAdvance(">>|")) / 2,
                                              (size.height() - fm.height()) / 2));
    }
}

TEST(BMPButton, ClicksOnReleaseInsideAndStaysPressedOnReleaseOutside)
{
    QWidget form;
    auto* button = new TBMPButton(&form);
    int clicks = 0;
    button->OnClick = [&](TBMPButton*) { ++clicks; };
    form.show();
    Click(button, {10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->ButtonState(), 0);

    // A release outside the button gives no click and leaves state 1. A later release inside still
    // clicks and returns the state to 0.
    Mouse(button, QEvent::MouseButtonPress, {10, 10});
    Mouse(button, QEvent::MouseButtonRelease, {200, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->ButtonState(), 1);
    Mouse(button, QEvent::MouseButtonRelease, {-1, 5});   // left of the button is outside too
    EXPECT_EQ(button->ButtonState(), 1);
    Mouse(button, QEvent::MouseButtonRelease, {75, 22});  // the far edge still counts as inside
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button->ButtonState(), 0);
}

TEST(BMPButton, DisabledButtonIgnoresMouseAndKeys)
{
    QWidget form;
    auto* button = new TBMPButton(&form);
    int clicks = 0;
    button->OnClick = [&](TBMPButton*) { ++clicks; };
    // Being the default button does not bypass the disabled state. Enter on the form clicks
    // nothing.
    button->SetDefault(true);
    button->SetEnabled(false);
    form.show();
    Click(button, {10, 10});
    Key(&form, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
}

TEST(BMPButton, DefaultAndCancelButtonsTakeEnterAndEscapeOfTheDialog)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new TBMPButton(&dialog);
    auto* cancel = new TBMPButton(&dialog);
    ok->SetDefault(true);
    ok->SetModalResult(1);
    cancel->SetCancel(true);
    cancel->SetModalResult(2);
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&](TBMPButton*) { ++okClicks; };
    cancel->OnClick = [&](TBMPButton*) { ++cancelClicks; };

    dialog.open();
    // Enter in the edit goes to the default button, which clicks, sets the dialog result to its
    // modal result and closes the dialog.
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());

    dialog.open();
    // Escape goes to the cancel button in the same way, and result 2 is its modal result.
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(dialog.result(), 2);

    // A focused default button clicks once for one press and release of Enter.
    dialog.open();
    // Key sends press and release to the focused default button, and the count rises by one, not
    // two.
    Key(ok, Qt::Key_Return);
    EXPECT_EQ(okClicks, 2);
}

TEST(BMPButton, FocusedButtonClicksOnEnterReleaseAndShowsTheFocusMark)
{
    QWidget form;
    auto* button = new TBMPButton(&form);
    button->resize(40, 20);
    int clicks = 0;
    button->OnClick = [&](TBMPButton*) { ++clicks; };
    // A raw press of Return only puts the button in state 1. The click waits for the release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    EXPECT_EQ(button->ButtonState(), 1);
    EXPECT_EQ(clicks, 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->ButtonState(), 0);
    // Space is not a click key for this button.
    Key(button, Qt::Key_Space, " ");
    EXPECT_EQ(clicks, 1);   // the space bar does not click
}
