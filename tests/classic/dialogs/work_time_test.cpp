// The 24-hour profile control: layout in both modes, clicks that set an hour, value steps, and
// the pixels of bars, scale and ruler.
#include "classic/app/WorkTime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using classic::TWorkTime;
using classic::WorkRect;

namespace {

// Each test owns a fresh control of the given size, in editing mode when `editing` is true, so no
// hour, value or handler passes from one case to the next.
std::unique_ptr<TWorkTime> Control(int w, int h, bool editing)
{
    auto control = std::make_unique<TWorkTime>();
    control->resize(w, h);
    control->SetStatus(editing);
    return control;
}

// Only the press is sent, with no release, so these tests count on the press alone choosing the
// hour and setting its value.
void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Reads the image the control last drew, not the screen, so a test must paint before it reads.
QColor Pixel(const TWorkTime& control, int x, int y) { return control.Picture().pixelColor(x, y); }

} // namespace

TEST(WorkTimeChart, LayoutOfBothModes)
{
    struct Case {
        int w, h;
        bool editing;
        WorkRect value, scale, hours;
        int column;
    } cases[] = {
        {240, 100, true, {0, 0, 216, 85}, {216, 0, 240, 100}, {0, 85, 240, 100}, 9},
        {240, 100, false, {0, 10, 240, 100}, {}, {}, 10},
        // 250 / 24 = 10 leaves 10 pixels: the bars are centred, 5 from each side.
        {250, 50, false, {5, 5, 245, 50}, {}, {}, 10},
        {20, 50, true, {0, 0, 0, 42}, {0, 0, 20, 50}, {0, 42, 20, 50}, 0},
    };
    // At 240x100 in editing mode the scale takes the right 24 pixels and the ruler the bottom 15,
    // which leaves 216 / 24 = 9 pixels a column. At a width of 20 the scale takes the whole width
    // and the column becomes 0.
    for (const Case& c : cases) {
        auto control = Control(c.w, c.h, c.editing);
        EXPECT_EQ(control->ValueArea(), c.value) << c.w << "x" << c.h << " " << c.editing;
        EXPECT_EQ(control->ScaleArea(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(control->HourArea(), c.hours) << c.w << "x" << c.h;
        EXPECT_EQ(control->ColumnWidth(), c.column) << c.w << "x" << c.h;
    }
}

TEST(WorkTimeChart, AClickSetsTheHourAtTheClickedHeight)
{
    auto control = Control(240, 100, true);
    control->MyPaint();
    std::vector<std::string> events;
    auto record = [&events](const char* name) {
        return [&events, name](int hour, float value) { events.push_back(name + std::to_string(hour) + ":" + std::to_string(static_cast<int>(value * 1000))); };
    };
    control->OnActiveChange = record("active");
    control->OnWindowValueChange = record("window");
    control->OnValueChange = record("value");

    // x = 49 lies in column 5 (pixels 45 to 53). y = 42 in a value area 85 high gives (85 - 42) /
    // 85 * 100 = 50.588, which shows as "50.59%" and is recorded as 50588.
    Click(control.get(), QPoint(5 * 9 + 4, 42));
    EXPECT_EQ(control->ActiveColume(), 5);
    EXPECT_NEAR(control->TimeValue(5), 43.0 / 85 * 100, 1e-4);
    EXPECT_EQ(control->toolTip(), QStringLiteral("50.59%"));
    EXPECT_EQ(events, (std::vector<std::string>{"active5:50588", "window5:50588", "value5:50588"}));

    // The active hour's bar is yellow over its blue column with a black outline.
    EXPECT_EQ(Pixel(*control, 49, 60), QColor(Qt::yellow));
    // Pixel 45 is the first of column 5 and carries the outline. The scale and ruler colours are
    // checked on the two pixels after it.
    EXPECT_EQ(Pixel(*control, 49, 20), QColor(Qt::blue));
    EXPECT_EQ(Pixel(*control, 45, 60), QColor(Qt::black));
    EXPECT_EQ(Pixel(*control, 216 + 10, 5), QColor(164, 209, 255));
    EXPECT_EQ(Pixel(*control, 3, 99), QColor(Qt::green));

    // The same hour again: no change of the active hour is reported.
    events.clear();
    // x = 46 is still column 5, so only the window and value changes are raised, in that order.
    Click(control.get(), QPoint(5 * 9 + 1, 80));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("window5", 0), 0u);

    // Another hour: the old bar turns red.
    Click(control.get(), QPoint(7 * 9 + 4, 10));
    EXPECT_EQ(control->ActiveColume(), 7);
    // Both pixels sit at the bottom row of the value area, where each bar starts.
    EXPECT_EQ(Pixel(*control, 49, 84), QColor(Qt::red));
    EXPECT_EQ(Pixel(*control, 67, 84), QColor(Qt::yellow));
}

TEST(WorkTimeChart, ClicksThatChangeNothing)
{
    struct Case {
        const char* what;
        int w, h;
        bool editing;
        QPoint at;
    } cases[] = {
        {"view mode", 240, 100, false, {50, 50}},
        {"on the scale", 240, 100, true, {230, 20}},
        {"on the ruler", 240, 100, true, {50, 90}},
        {"columns narrower than a pixel", 20, 50, true, {0, 10}},
    };
    // None of these clicks may raise a value change, and no hour may become active, since a fresh
    // control starts at -1.
    for (const Case& c : cases) {
        auto control = Control(c.w, c.h, c.editing);
        control->MyPaint();
        int raised = 0;
        control->OnValueChange = [&raised](int, float) { ++raised; };
        Click(control.get(), c.at);
        EXPECT_EQ(raised, 0) << c.what;
        EXPECT_EQ(control->ActiveColume(), -1) << c.what;
    }
}

TEST(WorkTimeChart, ValueStepsStayWithinNoughtAndHundred)
{
    struct Case {
        float start;
        int delta;
        float expected;
    } cases[] = {{80, 30, 100}, {80, -200, 0}, {40, 5, 45}};
    // 80 + 30 is held at 100 and 80 - 200 at 0. Exactly one value change is raised, carrying the
    // held value.
    for (const Case& c : cases) {
        auto control = Control(240, 100, true);
        control->SetTimeValue(3, c.start);
        control->SetColume(3);
        std::vector<float> raised;
        control->OnValueChange = [&raised](int, float value) { raised.push_back(value); };
        control->ChangeValue(c.delta);
        EXPECT_FLOAT_EQ(control->TimeValue(3), c.expected) << c.start << " " << c.delta;
        EXPECT_EQ(raised, std::vector<float>{c.expected});
    }
    // SetColume is never called here, so no hour is active and ChangeValue leaves hour 3 as it
    // was.
    auto idle = Control(240, 100, true);
    idle->SetTimeValue(3, 50);
    idle->ChangeValue(10);
    EXPECT_FLOAT_EQ(idle->TimeValue(3), 50);
    // Hours 24 and -1 are out of range, and hour 23 keeps its starting value of 0.
    idle->SetTimeValue(24, 10);
    idle->SetTimeValue(-1, 10);
    EXPECT_FLOAT_EQ(idle->TimeValue(23), 0);
}

TEST(WorkTimeChart, ViewModeDrawsCentredRedBarsOnTheBackground)
{
    // 250 / 24 gives 10-pixel columns centred from x = 5, with the value area from y = 5. Hour 0
    // spans x 5 to 14 and hour 23 spans x 235 to 244.
    auto control = Control(250, 50, false);
    control->SetTimeValue(0, 100);
    control->SetTimeValue(23, 50);
    control->MyPaint();
    EXPECT_EQ(Pixel(*control, 2, 20), QColor(100, 100, 100)); // left of the centred bars
    EXPECT_EQ(Pixel(*control, 7, 6), QColor(Qt::red));        // hour 0 full height
    EXPECT_EQ(Pixel(*control, 5, 20), QColor(Qt::blue));       // its column's first pixel stays clear
    EXPECT_EQ(Pixel(*control, 240, 40), QColor(Qt::red));      // hour 23 half height
    EXPECT_EQ(Pixel(*control, 240, 20), QColor(Qt::blue));
    // Being active repaints the area outside the bars black instead of grey.
    control->SetActiving(true);
    control->MyPaint();
    EXPECT_EQ(Pixel(*control, 2, 20), QColor(Qt::black));
}

TEST(WorkTimeChart, KeysAreSwallowed)
{
    auto control = Control(240, 100, true);
    // The key press must come back accepted, so it goes no further than the control.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(control.get(), &press);
    EXPECT_TRUE(press.isAccepted());
}
