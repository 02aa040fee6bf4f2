/*
 * Tests the filtering edit controls TMVQEdit and TControlEdit. Typed, pasted and input-method text
 * is checked against the control mode and the allowed characters, and refused characters leave
 * text, caret and selection as they were. The tests also cover text turning red above the maximum
 * or on a character a figure may not hold, values clamped at the minimum only, and Enter and
 * arrows at the end moving focus. Further tests check the frame picture that follows focus and
 * cuts the window, and the classic variants that start in integer mode.
 */
#include "controls/ControlEdit.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QClipboard>
#include <QInputMethodEvent>

using namespace controls_test;

namespace {

// TextColor is compared with these two colours. Red marks a value over the maximum or a figure
// with characters outside the allowed set.
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);

// One row per typing case. The text is what the edit holds after the keys, and red says whether it
// is shown in red.
struct TypingCase {
    const char* name;
    EControlMode mode;
    const char* maxValue;
    const char* allowed;
    const char* typed;      // '\b' is a backspace
    const char* text;
    bool red;
};

// Typing, one table over all modes: refused characters leave the text as it was.
const TypingCase typingCases[] = {
    {"integer minus then digit", MINTEGER, "", "", "-5", "-5", false},
    {"integer refuses point", MINTEGER, "", "", "12.", "12", false},
    {"integer refuses letters", MINTEGER, "", "", "1x2", "12", false},
    {"integer refuses second minus", MINTEGER, "", "", "--3", "-3", false},
    {"integer above int range", MINTEGER, "", "", "99999999999", "999999999", false},
    {"float one point", MFLOAT, "", "", "1.5.2", "1.52", false},
    {"float lone point refused", MFLOAT, "", "", ".5", "5", false},
    {"float above maximum is red", MFLOAT, "100", "", "150", "150", true},
    {"float back below maximum is black", MFLOAT, "100", "", "150\b", "15", false},
    {"float maximum itself is black", MFLOAT, "100", "", "100", "100", false},
    {"float blank only around", MFLOAT, "", "", "1 2", "1 ", false},
    {"float bad maximum disables it", MFLOAT, "abc", "", "500", "500", false},
    {"figure digits and allowed", MFIGURE, "", "-/", "12/3-4", "12/3-4", false},
    {"figure letter stays but red", MFIGURE, "", "-/", "12a", "12a", true},
    {"figure lone minus not allowed", MFIGURE, "", "", "-", "-", true},
    {"string takes anything", MSTRING, "1", "", "a.b-c 99", "a.b-c 99", false},
};

class TypingTest : public ::testing::TestWithParam<TypingCase> {};

} // namespace

// Type sends each character as a separate press and release. Filtering is therefore checked key by
// key, not on the final string.
TEST_P(TypingTest, FiltersKeystrokes)
{
    const TypingCase& c = GetParam();
    TMVQEdit edit;
    edit.SetControlMode(c.mode);
    edit.SetMaxValue(c.maxValue);
    edit.SetCanInputCharacter(c.allowed);
    Type(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.TextColor(), c.red ? Red : Black);
}

// CaseName replaces every non-alphanumeric character with '_', so each readable case name is a
// valid test name.
INSTANTIATE_TEST_SUITE_P(Modes, TypingTest, ::testing::ValuesIn(typingCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// A refused character must not move the caret or drop the selection. Here it stays at position 2,
// and later on the "23" selection.
TEST(ControlEdit, RefusedCharacterPutsCaretAndSelectionBack)
{
    TControlEdit edit;
    edit.SetControlMode(MINTEGER);
    edit.SetText("1234");
    edit.setCursorPosition(2);
    Type(&edit, "x");
    EXPECT_EQ(edit.Text(), "1234");
    EXPECT_EQ(edit.cursorPosition(), 2);
    edit.setSelection(1, 2);
    Type(&edit, ".");
    EXPECT_EQ(edit.selectionStart(), 1);
    EXPECT_EQ(edit.selectedText(), "23");
}

struct PasteCase {
    const char* name;
    EControlMode mode;
    const char* before;
    const char* clip;
    const char* after;
};

const PasteCase pasteCases[] = {
    {"integer appends digits", MINTEGER, "3", "12", "312"},
    {"integer refuses decimal", MINTEGER, "3", "1.5", "3"},
    {"integer refuses minus inside result", MINTEGER, "3", "-5", "3"},
    {"float takes number", MFLOAT, "", "2.75", "2.75"},
    {"float refuses word", MFLOAT, "1", "abc", "1"},
    {"figure refuses letter", MFIGURE, "1", "2/a", "1"},
    {"figure takes allowed", MFIGURE, "1", "2/3", "12/3"},
    {"string takes anything", MSTRING, "a", " b", "a b"},
};

class PasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, FiltersPastes)
{
    const PasteCase& c = GetParam();
    TMVQEdit edit;
    edit.SetControlMode(c.mode);
    // "/" is allowed for every case. Only the figure mode uses it, where "2/3" passes and "2/a" is
    // refused.
    edit.SetCanInputCharacter("/");
    edit.SetText(c.before);
    // The caret goes to the end so the paste appends to the existing text.
    edit.end(false);
    QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
    // Ctrl+V pastes from the clipboard. The whole pasted result is checked, and if it fails the
    // text stays as before.
    Key(&edit, Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Modes, PasteTest, ::testing::ValuesIn(pasteCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// The minimum raises the value, the maximum never lowers it, and text that is not a number reads
// as 0 with no limit applied. With "1" and minimum "2.5", AsDouble gives 2.5 and AsInt gives the
// next whole number, 3.
TEST(ControlEdit, ValuesAreClampedAtTheMinimumOnly)
{
    struct Case { const char* text; const char* min; const char* max; int asInt; double asDouble; bool checkMin; };
    const Case cases[] = {
        {"5", "10", "", 10, 10.0, false},
        {"15", "10", "12", 15, 15.0, true},    // the maximum never clamps
        {"abc", "", "", 0, 0.0, true},
        {"abc", "10", "", 0, 0.0, true},       // not a number: the limit is not applied
        {"2.5", "", "", 0, 2.5, true},
        {"1", "2.5", "", 3, 2.5, false},       // a minimum with decimals: the next whole number
        {"-7", "x", "", -7, -7.0, true},
    };
    for (const Case& c : cases) {
        TMVQEdit edit;
        edit.SetText(c.text);
        edit.SetMinValue(c.min);
        edit.SetMaxValue(c.max);
        EXPECT_EQ(edit.AsInt(), c.asInt) << c.text << " min " << c.min;
        EXPECT_DOUBLE_EQ(edit.AsDouble(), c.asDouble) << c.text;
        EXPECT_FLOAT_EQ(edit.AsFloat(), static_cast<float>(c.asDouble)) << c.text;
        EXPECT_EQ(edit.CheckMin(), c.checkMin) << c.text;
    }
}

// Being below the minimum does not turn the text red. Only CheckMin and the clamped values reflect
// it: 5 reads as 10.
TEST(ControlEdit, BelowMinimumStaysBlack)
{
    TMVQEdit edit;
    edit.SetControlMode(MFLOAT);
    edit.SetMinValue("10");
    Type(&edit, "5");
    EXPECT_EQ(edit.TextColor(), Black);
    EXPECT_FALSE(edit.CheckMin());
    EXPECT_FLOAT_EQ(edit.AsFloat(), 10.0f);
}

TEST(ControlEdit, EnterAndArrowAtTheEndMoveTheFocusOn)
{
    QWidget form;
    auto* first = new TMVQEdit(&form);
    auto* second = new TMVQEdit(&form);
    form.show();
    form.activateWindow();
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
    first->SetText("123");
    first->setCursorPosition(1);
    // Right not at the end just moves the caret. Enter then moves the focus to the next edit.
    Key(first, Qt::Key_Right);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->cursorPosition(), 2);
    Key(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    second->SetText("9");
    second->end(false);
    // Down at the end of the last edit moves the focus on, which wraps around to the first edit.
    Key(second, Qt::Key_Down);
    EXPECT_TRUE(first->hasFocus());
}

TEST(ControlEdit, FramePictureFollowsTheFocusAndCutsTheWindow)
{
    PictureFolder pictures;
    pictures.Shape("normal_edit.bmp", 10, 10, QRect(1, 0, 8, 10), QColor(0x33, 0x66, 0xcc));
    pictures.Solid("focus_edit.bmp", 10, 10, QColor(0, 160, 0));
    QWidget form;
    auto* edit = new TMVQEdit(&form);
    edit->resize(60, 20);
    edit->SetBKPicName("normal_edit.bmp");
    edit->SetBKFocusPicName("focus_edit.bmp");
    edit->SetCornerWidth(3);
    form.show();
    // The frame picture fills columns 1 to 8 of 10. The mask therefore drops the outer column on
    // each side: 60 wide gives x 1 and width 58, and 80 gives 78.
    EXPECT_EQ(edit->mask().intersected(edit->rect()).boundingRect(), QRect(1, 0, 58, 20));
    EXPECT_EQ(edit->grab().toImage().pixel(30, 1) | 0xff000000, 0xff3366ccu);
    form.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    // CurrentPicName switches to the focus picture, and the painted frame changes colour with it.
    EXPECT_EQ(edit->CurrentPicName(), "focus_edit.bmp");
    EXPECT_EQ(edit->grab().toImage().pixel(30, 1) | 0xff000000, QColor(0, 160, 0).rgb());
    edit->resize(80, 20);
    EXPECT_EQ(edit->mask().intersected(edit->rect()).boundingRect(), QRect(1, 0, 78, 20));

    TControlEdit plain;
    plain.resize(50, 20);
    // With no frame picture there is no mask, and the full rectangle stays visible.
    EXPECT_TRUE(plain.mask().isEmpty());   // no frame picture: the full rectangle
}

TEST(ClassicEdit, OlderFormStartsAsIntegerEdit)
{
    // Both classic edits start in integer mode. After a switch to float mode, a point is accepted.
    classic::TMVQEdit mainEdit;
    classic::TControlEdit dialogEdit;
    EXPECT_EQ(mainEdit.ControlMode(), MINTEGER);
    EXPECT_EQ(dialogEdit.ControlMode(), MINTEGER);
    Type(&dialogEdit, "4a2");
    EXPECT_EQ(dialogEdit.Text(), "42");
    dialogEdit.SetControlMode(MFLOAT);
    Type(&dialogEdit, ".5");
    EXPECT_EQ(dialogEdit.Text(), "42.5");
}

TEST(ControlEdit, InputMethodTextIsCheckedLikeTypedCharacters)
{
    TMVQEdit edit;
    edit.SetControlMode(MINTEGER);
    edit.SetText("1");
    edit.end(false);
    QInputMethodEvent word;
    // A committed input-method string is checked as a whole like typed text. A non-digit word is
    // refused and digits are appended.
    word.setCommitString(QString::fromUtf8("二"));
    QApplication::sendEvent(&edit, &word);
    EXPECT_EQ(edit.Text(), "1");
    QInputMethodEvent digits;
    digits.setCommitString("23");
    QApplication::sendEvent(&edit, &digits);
    EXPECT_EQ(edit.Text(), "123");
}
