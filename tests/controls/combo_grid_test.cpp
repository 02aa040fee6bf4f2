/*
 * Tests TMyComboBox, which paints a frame picture from the picture folder (swapped for focus), a
 * button picture and the text, and shapes its window from the frame. Without a background picture
 * it stays a plain combo box with no mask. Also tests TControlStringGrid, which filters text typed
 * into a cell by control mode, keeps what passes and reports each refusal through OnInputError.
 */
#include "controls/ControlStringGrid.h"
#include "controls/MyComboBox.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace controls_test;

TEST(MyComboBox, PaintsFrameTextAndButtonAndCutsToTheBackground)
{
    PictureFolder pictures;
    // The frame picture's top row stays white while the rest is coloured, so the bottom row at y
    // 19 shows the frame colour.
    pictures.Shape("normal_edit.bmp", 10, 10, QRect(0, 1, 10, 9), QColor(0x20, 0x50, 0x80));
    pictures.Solid("focus_edit.bmp", 10, 10, QColor(0, 150, 0));
    pictures.Solid("cbbtn.bmp", 9, 6, QColor(150, 0, 0));
    QWidget form;
    auto* combo = new TMyComboBox(&form);
    combo->addItems({"m3/h", "m3/s"});
    combo->SetBKPicName("normal_edit.bmp");
    combo->SetBKFocusPicName("focus_edit.bmp");
    combo->SetCornerWidth(2);
    combo->setGeometry(0, 0, 60, 20);
    form.show();
    const QImage image = combo->grab().toImage();
    EXPECT_EQ(combo->TextPos().x(), 4);
    // The button sits one corner width from the right edge: 60 - 2 - 9 = 49. It is centred
    // vertically at (20 - 6) / 2 = 7, with the 9x6 size of cbbtn.bmp.
    EXPECT_EQ(combo->ButtonRect(), QRect(60 - 2 - 9, 7, 9, 6));
    // The point (50, 9) lies inside the button rectangle, so it shows the button picture's colour.
    EXPECT_EQ(image.pixel(50, 9) | 0xff000000, QColor(150, 0, 0).rgb());
    EXPECT_EQ(image.pixel(30, 19) | 0xff000000, 0xff205080u);   // bottom frame strip
    EXPECT_EQ(combo->mask().intersected(combo->rect()).boundingRect(), QRect(0, 0, 60, 20));
    EXPECT_TRUE(combo->ShapeApplied());

    // With focus, the frame comes from focus_edit.bmp instead of normal_edit.bmp.
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(combo->hasFocus());
    EXPECT_EQ(combo->grab().toImage().pixel(30, 19) | 0xff000000, QColor(0, 150, 0).rgb());
    // The mask follows the new size once the widget paints again, which grab triggers.
    combo->resize(80, 20);
    combo->grab();
    EXPECT_EQ(combo->mask().intersected(combo->rect()).boundingRect(), QRect(0, 0, 80, 20));
}

// Without a background picture, no shape is applied and the mask is empty. The button picture and
// corner width keep their default values.
TEST(MyComboBox, WithoutBackgroundItStaysAPlainComboBox)
{
    TMyComboBox combo;
    combo.addItems({"220", "380"});
    combo.grab();
    EXPECT_FALSE(combo.ShapeApplied());
    EXPECT_TRUE(combo.mask().isEmpty());
    EXPECT_EQ(combo.BtnPicName(), "cbbtn.bmp");
    EXPECT_EQ(combo.CornerWidth(), 1);
}

TEST(ControlStringGrid, CellTextsAreCheckedAndCleaned)
{
    struct Case { EControlMode mode; const char* before; const char* typed; const char* cell; int errors; };
    const Case cases[] = {
        {MINTEGER, "", "12a", "12", 1},
        {MINTEGER, "", "-", "", 1},          // a negative number cannot be typed
        {MFLOAT, "", "1.5.", "1.5", 1},
        {MFLOAT, "", "1 a", "1", 1},
        {MFLOAT, "", "2.25", "2.25", 0},
        {MINTEGER, "7", "", "7", 0},         // an emptied cell keeps its text
        {MSTRING, "", "any -text", "any -text", 0},
        {MFIGURE, "", "x", "x", 0},
    };
    // Each case uses a fresh grid. Cell (1, 1) starts with the before text, and SetEditText
    // applies the typed text as an edit of that cell.
    for (const Case& c : cases) {
        TControlStringGrid grid;
        grid.setRowCount(2);
        grid.setColumnCount(2);
        grid.SetControlMode(c.mode);
        grid.SetCells(1, 1, c.before);
        grid.setCurrentCell(1, 1);
        int errors = 0;
        grid.OnInputError = [&](TControlStringGrid* sender) { ++errors; EXPECT_EQ(sender, &grid); };
        grid.SetEditText(1, 1, c.typed);
        EXPECT_EQ(grid.Cells(1, 1), c.cell) << c.typed;
        EXPECT_EQ(errors, c.errors) << c.typed;
    }
}
