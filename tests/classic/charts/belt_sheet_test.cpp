// Norvo's characteristic sheet over the sample catalogue (KT4-72, sub-type A, model 5: speeds 870 to
// 2030, efficiency levels 50 to 84 %, power lines 0.19 to 3.25 kW, noise lines 75 to 85 dB(A)).
#include "classic/charts/ClassicBeltSheet.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "tests/classic/charts/ChartFixture.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <set>

namespace classic::test {
namespace {

constexpr int W = 600, H = 640;
const QRgb kDuty = qRgb(187, 30, 34);

bool DrawSheet(Picture& p, const std::string& sub, const std::string& model, double flow, double pressure,
               bool reload = true, int w = W, int h = H)
{
    return DrawBeltFanSheet(*p.canvas, "KT4-72", sub, model, flow, pressure, w, h, reload, "KT4-72 " + model,
                            SampleCatalogue());
}

TEST(ClassicBeltSheet, LayoutLevelPointsReferenceAndAxes)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    const CBeltDriveDraw& s = BeltDriveDraw();
    EXPECT_EQ(s.textHeight, 10);
    EXPECT_EQ(s.left, 31); // the widest pressure label, "1000", and 7 pixels
    EXPECT_EQ(s.top, 40);
    EXPECT_EQ(s.right, W - 100); // the widest band caption, "Dynamic Pressure", and 4 pixels
    EXPECT_EQ(s.bottom, H - 80);
    ASSERT_TRUE(s.axesUsable);
    ASSERT_FALSE(s.levelPoints.empty());
    for (const LevelPoint& lp : s.levelPoints) {
        EXPECT_LE(lp.level, s.peakEfficiency);
        EXPECT_GT(lp.pressure, 0);
        EXPECT_NEAR(s.Curve(CFanModel::TotalEfficiency, lp.flow), lp.level * 0.01, 0.1) << lp.level;
    }
    EXPECT_EQ(s.keptLevels.size(), s.levelPoints.size());
    EXPECT_EQ(s.reference.front().flow, s.levelPoints.front().flow);
    EXPECT_EQ(s.reference.back().flow, s.levelPoints.back().flow);
    for (std::size_t i = 1; i + 1 < s.reference.size(); ++i)
        ASSERT_DOUBLE_EQ(s.reference[i].flow - s.reference[i - 1].flow, 5);
    EXPECT_DOUBLE_EQ(s.qmax, 2100.0 / 1450 * s.reference.back().flow + 1000); // the maximum speed
    EXPECT_DOUBLE_EQ(s.qmin, std::max(1.0, 870.0 / 1450 * s.reference.front().flow - 100));
    EXPECT_EQ(s.powerLevels, (std::vector<double>{0.2, 0.3, 0.4, 0.6, 0.8, 1, 1.5, 2, 3, 3.25}));
    EXPECT_EQ(s.noiseLevels, (std::vector<double>{75, 80, 85}));
}

TEST(ClassicBeltSheet, TransformMapsTheAxisEndsToThePlotCorners)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    CBeltDriveDraw& s = BeltDriveDraw();
    double x = s.qmin, y = s.pmin;
    s.SheetTransform(x, y);
    EXPECT_NEAR(x, s.left, 1e-9);
    EXPECT_NEAR(y, s.bottom, 1e-9);
    x = s.qmax;
    y = s.pmax;
    s.SheetTransform(x, y);
    EXPECT_NEAR(x, s.right, 1e-6);
    EXPECT_NEAR(y, s.top, 1e-6);
    x = -1;
    y = 500;
    s.SheetTransform(x, y); // a negative value leaves both
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 500);
    double cx = s.right - 1, cy = 0;
    EXPECT_TRUE(s.ClipToRightEdge(cx, cy));
    EXPECT_EQ(cx, s.right - 1);
    cx = s.right + 50;
    cy = 0;
    EXPECT_FALSE(s.ClipToRightEdge(cx, cy));
    EXPECT_EQ(cx, s.right);
    EXPECT_EQ(cy, std::trunc(std::tan(s.affinityAngle) * 50) + s.top);
    EXPECT_GT(cy, s.top); // back along a rising line
}

TEST(ClassicBeltSheet, DutyMarksOnlyForAValidDutyOfASingleFan)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    CBeltDriveDraw& s = BeltDriveDraw();
    double x = 4000, y = 900;
    s.SheetTransform(x, y);
    EXPECT_TRUE(HasColourNear(p.Done(), static_cast<int>(x), static_cast<int>(y), kDuty, 3));

    const std::pair<double, double> invalid[] = {{0, 900}, {4000, 0}, {-1, -1}};
    for (const auto& [flow, pressure] : invalid) {
        Picture none(W, H);
        ASSERT_TRUE(DrawSheet(none, "A", "5", flow, pressure, false)); // a repaint of the cached sheet
        EXPECT_EQ(CountColour(none.Done(), kDuty), 0) << flow << " " << pressure;
    }

    Picture twin(W, H);
    ASSERT_TRUE(DrawSheet(twin, "D", "5D", 8000, 900));
    EXPECT_EQ(BeltDriveDraw().top, 60); // six text heights above a twin's plot
    EXPECT_FALSE(BeltDriveDraw().dutyValid);
    const TextLog& texts = TextsOf(twin);
    const TextCall* note = FindText(texts, "(Curve of single fan,corresponding to the twin:KT4-72 5D)");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->y, 60 - 25);
    EXPECT_EQ(CountColour(twin.Done(), kDuty), 0);
}

TEST(ClassicBeltSheet, LogarithmFailuresShowOneMessagePerCall)
{
    platform::ScopedScriptedDialogs dialogs;
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    EXPECT_TRUE(dialogs->shown.empty()); // the sample sheet takes no logarithm of 0
    CBeltDriveDraw& s = BeltDriveDraw();
    double x = std::numeric_limits<double>::infinity(), y = 500;
    s.SheetTransform(x, y); // no number to draw: left as it is, no message
    EXPECT_TRUE(std::isinf(x));
    EXPECT_TRUE(dialogs->shown.empty());
    s.ResetLogNotice();
    EXPECT_EQ(s.GuardedLog10(0), 0);
    EXPECT_EQ(s.GuardedLn(-1), 0);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Log10 函数发生错误 数据:0.000000");
    s.ResetLogNotice();
    s.GuardedLn(-1);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "Log 发生错误 -1.000000");
}

TEST(ClassicBeltSheet, UnknownModelKeepsTheCachedSheet)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    const double qmax = BeltDriveDraw().qmax;
    Picture none(W, H);
    EXPECT_FALSE(DrawSheet(none, "A", "99", 4000, 900));
    EXPECT_EQ(BeltDriveDraw().qmax, qmax);
    EXPECT_EQ(BeltDriveDraw().model->ModelName, "5");
}

TEST(ClassicBeltSheet, CaptionsAtTheirPlaces)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    const TextLog& texts = TextsOf(p);
    const double B = H - 80;
    struct Place {
        const char* text;
        int y;
    };
    // The last band's captions move up the 2 pixels by which "C(m/s)" would leave the sheet.
    const Place right[] = {{"Volume", static_cast<int>(B + 5)},           {"Q*1000(m^3/h)", static_cast<int>(B + 15)},
                           {"Dynamic Pressure", static_cast<int>(B + 32)}, {"Pd*10(Pa)", static_cast<int>(B + 42)},
                           {"Outlet Velocity", static_cast<int>(B + 60)},  {"C(m/s)", static_cast<int>(B + 70)}};
    for (const Place& place : right) {
        const TextCall* t = FindText(texts, place.text);
        ASSERT_NE(t, nullptr) << place.text;
        EXPECT_EQ(t->y, place.y) << place.text;
        EXPECT_EQ(t->x, (W - 100) + (100 - 6 * static_cast<int>(std::string(place.text).size())) / 2) << place.text;
    }
    const struct {
        const char* text;
        int x, y, angle;
    } rotated[] = {{"pt(Pa)", 10, 39, 900},
                   {"Speed n(r/min)", W - 42, static_cast<int>(B - 3), 900},
                   {"Circular Speed U2(m/s)", W - 12, static_cast<int>(B - 3), 900}};
    for (const auto& r : rotated) {
        const TextCall* t = FindText(texts, r.text);
        ASSERT_NE(t, nullptr) << r.text;
        EXPECT_EQ(t->x, r.x) << r.text;
        EXPECT_EQ(t->y, r.y) << r.text;
        EXPECT_EQ(t->angle, r.angle) << r.text;
        EXPECT_EQ(t->size, 10) << r.text;
    }
    const TextCall* title = FindText(texts, "KT4-72 5");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, 40 / 2 - 10);
    EXPECT_EQ(title->x, 31 + (W - 31 - 48) / 2);
    EXPECT_NE(FindText(texts, "Sound Power Level LwiA"), nullptr); // the series' noise values are sound power
    const TextCall* eff = FindText(texts, "Total Efficiency(%)");
    ASSERT_NE(eff, nullptr);
    EXPECT_EQ(eff->x, BeltDriveDraw().firstEfficiencyTopX - 4 - 6 * 19);
}

TEST(ClassicBeltSheet, TipSpeedsEveryFourMetresASecondOnce)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    std::vector<int> marks;
    for (const TextCall& t : TextsOf(p))
        if (t.x == W - 30 + 8)
            marks.push_back(std::stoi(t.text));
    // Impeller 500 mm: 22.8 m/s at 870 r/min to 53.1 m/s at 2030 r/min.
    EXPECT_EQ(marks, (std::vector<int>{24, 28, 32, 36, 40, 44, 48, 52}));

    CFanModel& model = *BeltDriveDraw().model;
    const std::vector<double> speeds = model.SameSpeedLines;
    model.SameSpeedLines = {1450};
    Picture single(W, H);
    ASSERT_TRUE(DrawSheet(single, "A", "5", 4000, 900));
    model.SameSpeedLines = speeds;
    for (const TextCall& t : TextsOf(single))
        EXPECT_NE(t.x, W - 30 + 8) << t.text; // one speed only sets the state
}

TEST(ClassicBeltSheet, LeftMarginHoldsTheWidestPressureLabel)
{
    struct Case {
        int charWidth;
        int left;
        int leftmost; // x of the widest label
    };
    // Two text heights (20) hold the widest label, "1000", in characters 3 pixels wide; wider
    // characters widen the margin to the label and 7 pixels.
    const Case cases[] = {{3, 20, 3}, {6, 31, 2}, {9, 43, 2}};
    for (const Case& c : cases) {
        Picture p(W, H);
        p.canvas = std::make_unique<FixedCanvas>(*p.painter, &p.image, c.charWidth);
        ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
        CBeltDriveDraw& s = BeltDriveDraw();
        EXPECT_EQ(s.left, c.left) << c.charWidth;
        int labels = 0, leftmost = W;
        bool widestSeen = false;
        for (const TextCall& t : TextsOf(p)) {
            const int width = c.charWidth * static_cast<int>(t.text.size());
            const bool digits = t.text.find_first_not_of("0123456789") == std::string::npos;
            if (t.angle != 0 || t.x + width != s.left - 5 || !digits)
                continue;
            ++labels;
            leftmost = std::min(leftmost, t.x);
            widestSeen = widestSeen || t.text == "1000";
        }
        EXPECT_GT(labels, 4) << c.charWidth;
        EXPECT_TRUE(widestSeen) << c.charWidth;
        EXPECT_EQ(leftmost, c.leftmost) << c.charWidth; // no label starts left of the sheet
        double x = s.qmin, y = s.pmin;
        s.SheetTransform(x, y);
        EXPECT_NEAR(x, s.left, 1e-9) << c.charWidth; // the plot starts at the widened margin
        x = s.qmax;
        y = s.pmax;
        s.SheetTransform(x, y);
        EXPECT_NEAR(x, s.right, 1e-6) << c.charWidth;
    }
}

// A text's box on the sheet: written across, or turned a quarter to read upwards.
QRect BoxOf(const TextCall& t, int charWidth, int textHeight)
{
    const int w = charWidth * static_cast<int>(QString::fromStdString(t.text).size());
    return t.angle == 900 ? QRect(t.x, t.y - w, textHeight, w) : QRect(t.x, t.y, w, textHeight);
}

// Every scale label and band caption stays on the sheet, off the frame and clear of its
// neighbours, also where a short sheet or a large font crowds the scales: around 1000 Pa the
// pressure labels come within a text height of each other, so do the tip speeds and the ends of
// the speed curves, the efficiency lines meet the top close together around the peak, and the
// band captions are wider than six text heights.
TEST(ClassicBeltSheet, LabelsStayOnTheSheetAndApart)
{
    struct Case {
        const char* model;
        int w, h, charWidth, textHeight;
        const char* series = "KT4-72";
        const char* sub = "A";
    };
    // The last one as the candidates pop-up shows a twin of the sample.
    const Case cases[] = {
        {"5", W, H, 6, 10},      {"5", 417, 465, 7, 14},        {"5", 385, 300, 7, 14},
        {"8", 417, 465, 7, 14},  {"5D", 417, 465, 6, 12, "KT4-72", "D"}, {"4D", 395, 290, 6, 15, "KT11-74", "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + c.model + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        Picture p(c.w, c.h);
        p.canvas = std::make_unique<FixedCanvas>(*p.painter, &p.image, c.charWidth, c.textHeight);
        int w = c.w, h = c.h;
        ASSERT_TRUE(DrawBeltFanSheet(*p.canvas, c.series, c.sub, c.model, 4000, 900, w, h, true,
                                     std::string(c.series) + " " + c.model, SampleCatalogue()));
        const CBeltDriveDraw& s = BeltDriveDraw();
        ASSERT_TRUE(s.axesUsable);
        const QRect sheet(0, 0, c.w, c.h);
        const int R = c.w - static_cast<int>(s.rightMargin);
        std::vector<QRect> pressures, flows, tips, speeds, efficiencies;
        const std::set<std::string> bandCaptions = {"Volume",    "Q*1000(m^3/h)",   "Dynamic Pressure",
                                                    "Pd*10(Pa)", "Outlet Velocity", "C(m/s)"};
        int captions = 0;
        for (const TextCall& t : TextsOf(p)) {
            if (t.angle != 0 && t.angle != 900)
                continue; // the captions along the lines of the chart
            const QRect box = BoxOf(t, c.charWidth, c.textHeight);
            EXPECT_TRUE(sheet.contains(box)) << "\"" << t.text << "\" at " << box.x() << "," << box.y();
            if (t.angle != 0)
                continue;
            if (box.right() + 1 == s.left - 5 && t.text.find_first_not_of("0123456789") == std::string::npos)
                pressures.push_back(box);
            if (t.y == s.bottom + 6 && !bandCaptions.count(t.text))
                flows.push_back(box);
            if (t.x == s.TipSpeedAxisX() + 8)
                tips.push_back(box);
            if (t.x == s.right + 5 && !bandCaptions.count(t.text))
                speeds.push_back(box);
            if (t.color == QColor(130, 130, 130))
                efficiencies.push_back(box.adjusted(0, 0, c.charWidth, 0)); // and a space after it
            if (bandCaptions.count(t.text)) {
                ++captions;
                EXPECT_GT(box.left(), R) << t.text; // inside the right margin, off the frame
            }
        }
        EXPECT_EQ(captions, 6);
        EXPECT_GT(pressures.size(), 3u);
        EXPECT_GT(flows.size(), 2u);
        EXPECT_GT(tips.size(), 1u);
        EXPECT_EQ(speeds.size(), s.model->SameSpeedLines.size()); // every speed curve keeps its label
        EXPECT_GT(efficiencies.size(), 3u);
        const std::pair<const char*, const std::vector<QRect>*> scales[] = {
            {"pressure", &pressures}, {"tip speed", &tips}, {"speed", &speeds}, {"efficiency", &efficiencies}};
        for (const auto& [name, scale] : scales)
            for (std::size_t i = 0; i < scale->size(); ++i)
                for (std::size_t j = i + 1; j < scale->size(); ++j)
                    EXPECT_FALSE((*scale)[i].intersects((*scale)[j]))
                        << name << " " << (*scale)[i].x() << "," << (*scale)[i].y() << " and " << (*scale)[j].x() << ","
                        << (*scale)[j].y();
        for (std::size_t i = 0; i < flows.size(); ++i) {
            EXPECT_GT(flows[i].left(), s.left);
            EXPECT_LT(flows[i].right(), R);
            for (std::size_t j = i + 1; j < flows.size(); ++j)
                EXPECT_FALSE(flows[i].adjusted(-c.charWidth, 0, c.charWidth, 0).intersects(flows[j]))
                    << flows[i].x() << " " << flows[j].x();
        }
    }
}

int RedTexts(const TextLog& texts, const std::string& text)
{
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const TextCall& t) {
        return t.text == text && t.color == QColor(Qt::red);
    }));
}

TEST(ClassicBeltSheet, NoiseLevelsEndWithTheHighestLevelOnce)
{
    struct Case {
        double lowest, highest;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {75, 85, {75, 80, 85}},     // the highest on the 5 dB grid
        {75, 87, {75, 80, 85, 87}}, // off the grid: it closes the list
        {77, 77, {77}},
        {90, 85, {85}},             // nothing on the grid below the highest
    };
    Picture first(W, H);
    ASSERT_TRUE(DrawSheet(first, "A", "5", 4000, 900));
    CFanModel& model = *BeltDriveDraw().model;
    const double lowest = model.SheetData[3], highest = model.SheetData[2];
    for (const Case& c : cases) {
        model.SheetData[3] = c.lowest;
        model.SheetData[2] = c.highest;
        Picture p(W, H);
        ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
        EXPECT_EQ(BeltDriveDraw().noiseLevels, c.levels) << c.lowest << " " << c.highest;
    }
    model.SheetData[3] = lowest;
    model.SheetData[2] = highest;
    // The sample's top level, 85 dB(A), ends inside the plot: its label is written once.
    EXPECT_EQ(RedTexts(TextsOf(first), "85"), 1);
    EXPECT_EQ(RedTexts(TextsOf(first), "80"), 1);
}

TEST(ClassicBeltSheet, PowerLabelsAreTheLevelsInThePowerColour)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawSheet(p, "A", "5", 4000, 900));
    const QColor power(121, 121, 255);
    int labels = 0;
    for (const TextCall& t : TextsOf(p))
        if (t.color == power && t.angle == 0) {
            ++labels;
            const double value = platform::CAtof(t.text);
            EXPECT_NE(std::find(BeltDriveDraw().powerLevels.begin(), BeltDriveDraw().powerLevels.end(), value),
                      BeltDriveDraw().powerLevels.end())
                << t.text;
        }
    EXPECT_GT(labels, 3);
}

struct TickCase {
    double value;
    bool kept;
};

TEST(ClassicBeltSheet, ScaleDigitRules)
{
    const TickCase flows[] = {{100, true},    {900, true},    {1000, true},   {1100, false},  {2000, true},
                              {9900, false},  {10000, true},  {10100, false}, {20000, true},  {21000, false},
                              {100000, true}, {101000, false}, {110000, false}, {200100, true}};
    for (const TickCase& c : flows)
        EXPECT_EQ(FlowTickKept(c.value), c.kept) << c.value;
    const TickCase pressures[] = {{10, true},    {100, true},    {110, false},  {200, true},   {250, false},
                                  {1000, true},  {1100, false},  {2000, true},  {2010, false}, {10000, true},
                                  {10010, false}, {20000, true}, {21000, false}, {100000, true}};
    for (const TickCase& c : pressures)
        EXPECT_EQ(PressureTickKept(c.value), c.kept) << c.value;
}

TEST(ClassicBeltSheet, TinySheetsReturn)
{
    testsupport::Returns("the belt sheets of tiny pictures", [] {
        for (int size : {1, 5, 60}) {
            Picture p(size, size);
            DrawSheet(p, "A", "5", 4000, 900, true, size, size);
        }
        return true;
    });
}

} // namespace
} // namespace classic::test
