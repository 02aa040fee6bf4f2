/*
 * Tests TImageButton's mouse states, the picture drawn in each state, its click callback and its
 * view types. The fixture creates solid-colour pictures and gives the button the three 30 x 12
 * ones as normal, focus and down pictures. It counts each OnClick and records the MouseState seen
 * inside the handler. Each test sends synthetic mouse events through the Mouse and Click helpers
 * and reads back states and grabbed pixels. The tests also cover the disabled look, the check box
 * and panel views, closing a dialog, copying settings from another button, and the window shape
 * taken from a picture.
 */
#include "controls/ImageButton.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QDialog>

using namespace controls_test;

namespace {

class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three button pictures share one size but each has its own pure colour, so one
        // grabbed pixel tells which picture is drawn. The two 8 x 6 pictures serve as check-box
        // state pictures.
        pictures.Solid("menu.bmp", 30, 12, QColor(200, 0, 0));
        pictures.Solid("menu_focus.bmp", 30, 12, QColor(0, 200, 0));
        pictures.Solid("menu_down.bmp", 30, 12, QColor(0, 0, 200));
        pictures.Solid("box0.bmp", 8, 6, QColor(10, 10, 10));
        pictures.Solid("box1.bmp", 8, 6, QColor(20, 20, 20));
        button.resize(60, 12);
        button.SetPictures("menu.bmp", "menu_focus.bmp", "menu_down.bmp");
        // Recording the state inside the handler lets a test check which state the button has
        // already reached when OnClick runs.
        button.OnClick = [this](TImageButton* sender) {
            ++clicks;
            stateDuringClick = sender->MouseState();
        };
    }

    // QColor::rgb() always carries alpha 0xff, so the grabbed pixel is forced opaque before
    // comparing. (30, 6) is the centre of the 60 x 12 button.
    QRgb CentrePixel() { return button.grab().toImage().pixel(30, 6) | 0xff000000; }

    PictureFolder pictures;
    TImageButton button;
    int clicks = 0;
    int stateDuringClick = -1;
};

} // namespace

TEST_F(ImageButtonTest, PushButtonShowsHoverAndDownPicturesAndClicksOnReleaseInside)
{
    EXPECT_EQ(CentrePixel(), QColor(200, 0, 0).rgb());
    Mouse(&button, QEvent::MouseMove, {10, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msHover);
    EXPECT_EQ(CentrePixel(), QColor(0, 200, 0).rgb());
    Mouse(&button, QEvent::MouseButtonPress, {10, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msPressed);
    EXPECT_EQ(CentrePixel(), QColor(0, 0, 200).rgb());
    // A release inside the button counts one click. During the handler the state is hover, and it
    // drops to normal once the handler returns.
    Mouse(&button, QEvent::MouseButtonRelease, {10, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stateDuringClick, TImageButton::msHover);
    EXPECT_EQ(button.MouseState(), TImageButton::msNormal);
}

TEST_F(ImageButtonTest, DragOutCancelsTheClickAndMovingBackShowsHover)
{
    Mouse(&button, QEvent::MouseButtonPress, {10, 5});
    // x 100 lies outside the 60-wide button, so the state falls to normal. Moving back in through
    // x -3 shows hover again, but releasing there gives no click.
    Mouse(&button, QEvent::MouseMove, {100, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msNormal);
    Mouse(&button, QEvent::MouseMove, {-3, 5});
    Mouse(&button, QEvent::MouseMove, {10, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msHover);
    Mouse(&button, QEvent::MouseButtonRelease, {10, 5});
    EXPECT_EQ(clicks, 0);

    // A press followed by a move inside still clicks.
    Mouse(&button, QEvent::MouseButtonPress, {10, 5});
    Mouse(&button, QEvent::MouseMove, {12, 6});
    Mouse(&button, QEvent::MouseButtonRelease, {12, 6});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImageButtonTest, DisabledButtonIgnoresTheMouseAndDrawsGreyCaption)
{
    button.SetText("OK");
    button.SetFontColor(Qt::white);
    // While disabled, both the move and the full click are ignored and the normal picture stays.
    // The scan below checks that the white caption is drawn only in grey (128, 128, 128).
    button.setEnabled(false);
    Mouse(&button, QEvent::MouseMove, {10, 5});
    Click(&button, {10, 5});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.CurrentPicName(), "menu.bmp");
    const QImage image = button.grab().toImage();
    bool grey = false, white = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            grey |= (image.pixel(x, y) | 0xff000000) == QColor(128, 128, 128).rgb();
            white |= (image.pixel(x, y) | 0xff000000) == 0xffffffffu;
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(white);
}

TEST_F(ImageButtonTest, CheckBoxTogglesItsStatePictureAndNeverTakesAShape)
{
    button.SetViewType(IB_CHECKBOX);
    button.SetStatePicName(1, "box0.bmp");
    button.SetStatePicName(2, "box1.bmp");
    button.SetBtnTransParent(true);
    button.SetText("Tick");
    // The icon sits 2 pixels in, centred vertically: (12 - 6) / 2 = 3 for a 6-high state picture.
    // The text starts after the 8-wide icon, its 2-pixel offset and a 4-pixel gap, at x 14.
    EXPECT_EQ(button.IconPos(), QPoint(2, (12 - 6) / 2));
    EXPECT_EQ(button.TextPos().x(), 8 + 2 + 4);
    Mouse(&button, QEvent::MouseMove, {10, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msNormal);   // no hover outside IB_BUTTON
    Click(&button, {10, 5});
    EXPECT_EQ(button.StateIndex(), 1);
    // After one click StateIndex is 1. The pixel (4, 5) lies inside the icon at (2, 3) to (10, 9)
    // and shows box1.bmp's colour, the picture set for index 2.
    EXPECT_EQ(button.grab().toImage().pixel(4, 5) | 0xff000000, QColor(20, 20, 20).rgb());
    Click(&button, {10, 5});
    EXPECT_EQ(button.StateIndex(), 0);
    EXPECT_EQ(clicks, 2);
    // SetBtnTransParent(true) was set above, yet the check box ends with an empty mask.
    EXPECT_TRUE(button.mask().isEmpty());
}

TEST_F(ImageButtonTest, PanelClicksWithoutHoverAndShowsFocusPictureDuringTheHandler)
{
    button.SetViewType(IB_PANEL);
    QRgb during = 0;
    // Sampling inside the handler shows the panel drawing its focus picture (green) during the
    // click and its normal picture (red) again afterwards.
    button.OnClick = [&](TImageButton*) { ++clicks; during = CentrePixel(); };
    Mouse(&button, QEvent::MouseMove, {10, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msNormal);
    Mouse(&button, QEvent::MouseButtonPress, {10, 5});
    EXPECT_EQ(button.MouseState(), TImageButton::msNormal);
    Mouse(&button, QEvent::MouseButtonRelease, {10, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(during, QColor(0, 200, 0).rgb());
    EXPECT_EQ(CentrePixel(), QColor(200, 0, 0).rgb());
}

TEST_F(ImageButtonTest, ModalResultClosesTheDialogAfterOnClick)
{
    QDialog dialog;
    auto* ok = new TImageButton(&dialog);
    ok->SetModalResult(1);
    bool clickedWhileOpen = false;
    ok->OnClick = [&](TImageButton*) { clickedWhileOpen = dialog.isVisible(); };
    dialog.open();
    // OnClick sees the dialog still open; the modal result of 1 closes it only afterwards. The
    // cursor is still over the button, so its state ends as hover.
    Click(ok, {5, 5});
    EXPECT_TRUE(clickedWhileOpen);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(ok->MouseState(), TImageButton::msHover);
}

TEST_F(ImageButtonTest, SourceControlIsCopiedOnce)
{
    button.SetBorderWidth(4);
    button.SetBtnTransParent(true);
    QFont bold = button.GetFont();
    bold.setBold(true);
    button.SetFont(bold);
    TImageButton copy;
    copy.SetSourceCtrl(&button);
    EXPECT_EQ(copy.NormalPicName(), "menu.bmp");
    EXPECT_EQ(copy.FocusPicName(), "menu_focus.bmp");
    EXPECT_EQ(copy.DownPicName(), "menu_down.bmp");
    EXPECT_EQ(copy.BorderWidth(), 4);
    EXPECT_TRUE(copy.BtnTransParent());
    EXPECT_TRUE(copy.GetFont().bold());
    button.SetNormalPicName("other.bmp");
    EXPECT_EQ(copy.NormalPicName(), "menu.bmp");
}

TEST_F(ImageButtonTest, TransparentButtonTakesThePictureShapeAgainAfterAResize)
{
    // The coloured band covers rows 2 to 9 of the picture, while the resulting mask spans the
    // button's full width.
    pictures.Shape("round.bmp", 30, 12, QRect(0, 2, 30, 8), QColor(0x22, 0x44, 0x66));
    button.SetNormalPicName("round.bmp");
    button.SetBtnTransParent(true);
    button.show();
    button.grab();
    EXPECT_TRUE(button.ShapeApplied());
    // The outline runs one row above the drawn shape, as the original's did.
    EXPECT_EQ(button.mask().boundingRect(), QRect(0, 1, 60, 9));
    // A resize drops the applied shape. The next paint, forced by grab(), builds it again at the
    // new width of 80.
    button.resize(80, 12);
    EXPECT_FALSE(button.ShapeApplied());
    button.grab();
    EXPECT_EQ(button.mask().boundingRect(), QRect(0, 1, 80, 9));
}
