#include "output/charts/BeltSheet.h"
#include "platform/base/Dialogs.h"
#include "tests/output/charts/ChartPixels.h"
#include "tests/output/charts/FixedCanvas.h"
#include "tests/support/WaitFor.h"
#include "tools/chartshots/SyntheticModels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace {

using chartshots::SyntheticBelt;

constexpr int W = 520, H = 600;
const QRgb kZone = qRgb(210, 231, 208);
const QRgb kGreen = qRgb(18, 158, 56);
const QRgb kWhite = qRgb(255, 255, 255);

class BeltSheetTest : public testing::Test {
protected:
    void SetUp() override { chartshots::LoadSyntheticModels(); }

    Picture pic{W, H};
    const TextLog& Texts() { return static_cast<FixedCanvas&>(*pic.canvas).Texts(); }
    int Draw(const char* model, bool redraw = true, double flow = 10000, double pressure = 1250, double density = 1.2)
    {
        return DrawBeltFanSheet(*pic.canvas, SyntheticBelt::series, SyntheticBelt::subType, model, flow, pressure, W,
                                H, redraw, density, model);
    }
    static QPoint Px(double q, double p)
    {
        BeltDriveDraw.ToPixel(q, p);
        return {static_cast<int>(q), static_cast<int>(p)};
    }
    std::vector<TextCall> TextsAt(int y) // the labels written with their top at one height
    {
        std::vector<TextCall> out;
        for (const TextCall& t : Texts())
            if (t.y == y && t.angle == 0)
                out.push_back(t);
        return out;
    }
};

TEST_F(BeltSheetTest, LayoutListsAndAxes)
{
    ASSERT_EQ(Draw(SyntheticBelt::model), 1);
    const CBeltDriveDraw& d = BeltDriveDraw;
    ASSERT_TRUE(d.axesUsable);
    EXPECT_EQ(d.textHeight, 10);
    EXPECT_EQ(d.rightMargin, 60);  // "V*1k(m3/h)"
    EXPECT_EQ(d.leftMargin, 36);   // "999999"
    EXPECT_EQ(d.bottomMargin, 60);
    EXPECT_EQ(d.topMargin, 40);
    EXPECT_EQ(d.plotLeft, 36);
    EXPECT_EQ(d.plotTop, 40);
    EXPECT_EQ(d.plotRight, 460);
    EXPECT_EQ(d.plotBottom, 540);
    EXPECT_EQ(d.yOrigin, 540);
    EXPECT_EQ(d.noiseIsSoundPower, 1);

    EXPECT_NEAR(d.peakFlow, 9000, 1e-9);
    // The listed efficiencies where the efficiency curve 0.82 - 1.2e-8 (Q - 9000)^2 takes them, in
    // increasing flow: rising side 60..80 %, falling side 75..60 %.
    const double expected[][2] = {{60, 4718}, {70, 5838}, {75, 6585}, {80, 7709}, {75, 11415}, {70, 12162}, {60, 13282}};
    ASSERT_EQ(d.efficiencyPoints.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(d.efficiencyPoints[i].efficiency, expected[i][0]);
        // Found on a grid of 10 m3/h and fewer, with a tolerance that widens until a pass hits.
        EXPECT_NEAR(d.efficiencyPoints[i].flow, expected[i][1], 25) << i;
        EXPECT_NEAR(SyntheticBelt::Efficiency(d.efficiencyPoints[i].flow), expected[i][0] / 100, 1e-3) << i;
        if (i > 0) {
            EXPECT_GT(d.efficiencyPoints[i].flow, d.efficiencyPoints[i - 1].flow);
        }
        EXPECT_DOUBLE_EQ(d.efficiencyPoints[i].pressure, SyntheticBelt::Pressure(d.efficiencyPoints[i].flow));
    }
    // The reference curve: every 5 m3/h from the first to the last point, then the last point.
    EXPECT_EQ(d.referenceCurve.front().flow, d.efficiencyPoints.front().flow);
    EXPECT_EQ(d.referenceCurve.back().flow, d.efficiencyPoints.back().flow);
    EXPECT_EQ(d.referenceCurve[1].flow - d.referenceCurve[0].flow, 5);

    const double first = d.referenceCurve.front().flow, last = d.referenceCurve.back().flow;
    EXPECT_DOUBLE_EQ(d.flowMax, 2000.0 / 1450 * last + 1000);
    EXPECT_DOUBLE_EQ(d.flowMin, 800.0 / 1450 * first - 100);
    EXPECT_GT(d.pressureMax, d.pressureMin);
    EXPECT_DOUBLE_EQ(d.flowStep, std::pow(d.flowMax / d.flowMin, 1.0 / (W - 60 - 36)));

    EXPECT_EQ(d.powerValues, (std::vector<double>{1, 1.5, 2, 3, 4, 6, 8, 10}));
    EXPECT_EQ(d.noiseValues, (std::vector<double>{80, 85, 90, 95, 100}));

    // The axis ends map to the plot's corners.
    double x = d.flowMin, y = d.pressureMin;
    BeltDriveDraw.ToPixel(x, y);
    EXPECT_DOUBLE_EQ(x, 36);
    EXPECT_DOUBLE_EQ(y, 540);
    x = d.flowMax, y = d.pressureMax;
    BeltDriveDraw.ToPixel(x, y);
    EXPECT_NEAR(x, 460, 1e-9);
    EXPECT_NEAR(y, 40, 1e-9);
}

TEST_F(BeltSheetTest, LinesZonesAndDutyAtTheirPlaces)
{
    ASSERT_EQ(Draw(SyntheticBelt::model), 1);
    const CBeltDriveDraw& d = BeltDriveDraw;
    const QPoint reference = Px(9000, SyntheticBelt::Pressure(9000));
    const QPoint atMaxSpeed = Px(9000 * 2000.0 / 1450, SyntheticBelt::Pressure(9000) * (2000.0 / 1450) * (2000.0 / 1450));
    const QPoint duty = Px(10000, 1250);
    QImage& image = pic.Done();

    // Beyond the highest speed the zone colour fills the plot's top-right corner; under the lowest
    // speed the plot stays white.
    EXPECT_EQ(image.pixel(d.plotRight - 3, d.plotTop + 3), kZone);
    EXPECT_EQ(image.pixel(atMaxSpeed.x() + 6, atMaxSpeed.y() - 6), kZone);
    EXPECT_EQ(image.pixel(d.plotLeft + 3, d.plotBottom - 3), kWhite);
    // The iso-speed line of the rated speed passes the reference point in dark anti-aliased pixels.
    bool dark = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            dark |= qGray(image.pixel(reference.x() + dx, reference.y() + dy)) < 140;
    EXPECT_TRUE(dark);
    // The duty point's lines run left to the axis and down across the scales.
    EXPECT_EQ(image.pixel(d.plotLeft + 4, duty.y()), kGreen);
    EXPECT_TRUE(HasColourNear(image, duty.x(), H - 3, kGreen));
    EXPECT_TRUE(HasColourNear(image, duty.x(), duty.y(), kGreen, 2));
    // Frame: the top line and the right margin's line are black.
    EXPECT_EQ(image.pixel(10, 40), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(460, 300), qRgb(0, 0, 0));
}

TEST_F(BeltSheetTest, CaptionsAndTitle)
{
    ASSERT_EQ(Draw(SyntheticBelt::model), 1);
    auto find = [&](const std::string& text) -> const TextCall* {
        for (const TextCall& t : Texts())
            if (t.text == text)
                return &t;
        return nullptr;
    };
    const TextCall* title = find(SyntheticBelt::model);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x, 36 + (W - 36 - 6 * 6) / 2);
    EXPECT_EQ(title->y, 40 / 2 - 10);
    EXPECT_EQ(title->size, 12);
    const TextCall* pt = find("Pt(Pa)");
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->angle, 900);
    EXPECT_EQ(pt->x, 12);
    EXPECT_EQ(pt->y, 39);
    const TextCall* speed = find("Speed n(r/min)");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->x, W - 30 + 5);
    EXPECT_EQ(speed->y, 537);
    const TextCall* power = find("SPower(kW)");
    ASSERT_TRUE(power);
    EXPECT_EQ(power->color, QColor(18, 158, 56));
    EXPECT_NEAR(power->angle / 10.0, BeltDriveDraw.captionAngle, 0.1);
    EXPECT_TRUE(find("LwiA[dB(A)]"));
    for (auto [text, y] : {std::pair{"V*1k(m3/h)", 542}, {"Pd*10(Pa)", 562}, {"C(m/s)", 582}}) {
        const TextCall* band = find(text);
        ASSERT_TRUE(band) << text;
        EXPECT_EQ(band->y, y);
        EXPECT_EQ(band->x, (60 - 6 * static_cast<int>(std::string(text).size())) / 2 + W - 60);
    }
    // Speed labels at the leaders' ends, in the right margin.
    for (const char* s : {"800", "1000", "1450", "2000"}) {
        const TextCall* label = find(s);
        ASSERT_TRUE(label) << s;
        EXPECT_EQ(label->x, W - 60 + 5);
    }
    EXPECT_TRUE(find("1.5"));  // a power label
    EXPECT_TRUE(find("100"));  // a noise label
}

TEST_F(BeltSheetTest, ScalesLabelEachTableValueOnceInOrder)
{
    ASSERT_EQ(Draw(SyntheticBelt::model), 1);
    // Outlet area 208000 mm2: v = Q / 748.8 m/s over the flow axis (about 3.3 to 26 m/s).
    const std::vector<TextCall> velocity = TextsAt(540 + 40 + 5);
    std::vector<std::string> texts;
    for (const TextCall& t : velocity)
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "10", "20"}));
    for (const TextCall& t : velocity) {
        const double v = std::atof(t.text.c_str());
        double x = (v - 0.1) * 748.8, y = 1;
        BeltDriveDraw.ToPixel(x, y);
        EXPECT_NEAR(t.x + 6 * static_cast<double>(t.text.size()) / 2, x, 1.5) << t.text;
    }
    // Dynamic pressures 0.6 v^2, labelled in tenths: increasing, never closer than the label plus 4.
    const std::vector<TextCall> dynamic = TextsAt(540 + 20 + 5);
    ASSERT_GE(dynamic.size(), 5u);
    for (std::size_t i = 1; i < dynamic.size(); ++i) {
        EXPECT_GT(std::atof(dynamic[i].text.c_str()), std::atof(dynamic[i - 1].text.c_str()));
        EXPECT_GE(dynamic[i].x, dynamic[i - 1].x + 6 * static_cast<int>(dynamic[i - 1].text.size()));
    }
    // Flow labels in thousands: 3 .. 10 (from 10000 only multiples of 10000).
    const std::vector<TextCall> flows = TextsAt(540 + 6);
    ASSERT_FALSE(flows.empty());
    EXPECT_EQ(flows.back().text, "10");
}

TEST_F(BeltSheetTest, DoubleFanHasRoomForTheRemarkAndNoDuty)
{
    ASSERT_EQ(Draw(SyntheticBelt::twinModel), 1);
    EXPECT_TRUE(BeltDriveDraw.doubleFan);
    EXPECT_EQ(BeltDriveDraw.topMargin, 60);
    EXPECT_FALSE(BeltDriveDraw.hasDuty);
    bool remark = false;
    for (const TextCall& t : Texts()) {
        if (t.text == "(Curve of single fan,corresponding to the twin:KT-500D)") {
            remark = true;
            EXPECT_EQ(t.y, 60 - 25);
        }
        if (t.text == SyntheticBelt::twinModel) {
            EXPECT_EQ(t.y, 60 - 3 * 10 - 10);
        }
    }
    EXPECT_TRUE(remark);
    const QImage& image = pic.Done();
    int green = 0;
    for (int y = 545; y < H; ++y)
        for (int x = 40; x < 455; ++x)
            green += image.pixel(x, y) == kGreen;
    EXPECT_EQ(green, 0) << "no duty line across the scales";
}

TEST_F(BeltSheetTest, LowestSpeedAtTheRatedSpeedLeavesOutTheFanLawLines)
{
    ASSERT_EQ(Draw(SyntheticBelt::flatModel), 1);
    EXPECT_TRUE(BeltDriveDraw.axesUsable);
    EXPECT_FALSE(BeltDriveDraw.slopeUsable);
    const QImage& image = pic.Done();
    EXPECT_EQ(CountColour(image, kZone), 0);
    EXPECT_GT(CountColour(image, qRgb(0, 0, 0)), 100) << "frame, ticks and speed lines are drawn";
}

// Writes no text, so what is left on a sheet is its smooth line work and the canvas' plain lines.
class TextlessCanvas : public FixedCanvas {
public:
    using FixedCanvas::FixedCanvas;
    void TextOut(int, int, const std::string&) override {}
    void TextOutRotated(int, int, const std::string&, int) override {}
    std::unique_ptr<ChartCanvas> CanvasFor(QPainter& painter, QImage* image) override
    {
        return std::make_unique<TextlessCanvas>(painter, image);
    }
};

// A small high-pressure fan whose characteristic falls steeply towards its largest flow: the end of
// the reference curve lies between the sampled entries and far below the last of them. The axes
// keep the limits of the sampled entries, so the lowest speed's line runs below the flow axis, and
// it is cut at the plot frame instead of being drawn across the scales.
TEST_F(BeltSheetTest, ASteepCharacteristicKeepsItsAxesAndIsCutAtThePlotFrame)
{
    ASSERT_EQ(Draw(SyntheticBelt::model, true, 0, 0), 1); // no duty: its lines cross the scales by design
    BeltSheetModel& m = BeltDriveDraw.model;
    m.normalSpeed = 2900;
    m.maxSpeed = 3760;
    m.offset = 1690.8;
    m.areaMin = 845.4;
    m.areaMax = 2536.2;
    m.pressure = {1305.7, -0.5509, -2.2558e-4, 0, 0, 0};
    m.efficiency = {0.83286, 7.601e-5, -2.023e-7, 0, 0, 0};
    m.power = {736, 0.0548, -1.3217e-4, -3.433e-8, 0, 0};
    m.noise = {26.14, -0.00149, 3.967e-6, 0, 0, 0};
    m.speeds = {1740, 2320, 2900, 3480};
    m.efficiencies = {60, 65, 70, 75, 82, 82, 75, 70};
    m.minPowerLine = 0.1;
    m.maxPowerLine = 1.52;
    m.minNoiseLine = 70;
    m.maxNoiseLine = 90;
    QImage target(W, H, QImage::Format_RGB32);
    QPainter painter(&target);
    TextlessCanvas canvas(painter, &target);
    BeltDriveDraw.RenderSheet(canvas, W, H);
    painter.end();
    const CBeltDriveDraw& d = BeltDriveDraw;
    ASSERT_TRUE(d.axesUsable);
    ASSERT_GT(d.referenceCurve.size() % 30, 1u) << "the last entry is not a sampled one";

    double low = 10000, high = 0;
    const double rFirst = 1740.0 / 2900, rLast = 3480.0 / 2900;
    for (std::size_t j = 0; j < d.referenceCurve.size(); j += 30) {
        low = std::min(low, rFirst * rFirst * d.referenceCurve[j].pressure);
        high = std::max(high, rLast * rLast * d.referenceCurve[j].pressure);
    }
    EXPECT_DOUBLE_EQ(d.pressureMin, std::max(1.0, low - 10));
    EXPECT_DOUBLE_EQ(d.pressureMax, high + 1000);
    const FlowPressure end = d.referenceCurve.back();
    ASSERT_GT(Px(rFirst * end.flow, rFirst * rFirst * end.pressure).y(), d.plotBottom + 10)
        << "the lowest speed's line ends below the flow axis";

    // Outside the plot (the margins, the flow labels and the scales) only the canvas' plain black
    // lines are drawn: no smooth pixel of a line or a zone. The speed lines' leaders reach into the
    // right margin beside the plot.
    const QImage& sheet = d.sheet;
    int strays = 0;
    QPoint firstStray;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool outside = y > d.plotBottom || y < d.plotTop || x < d.plotLeft;
            const QRgb c = sheet.pixel(x, y);
            if (outside && c != kWhite && c != qRgb(0, 0, 0) && strays++ == 0)
                firstStray = {x, y};
        }
    EXPECT_EQ(strays, 0) << "first at " << firstStray.x() << "," << firstStray.y();
    // Inside, the lowest speed's line still runs down to the frame.
    bool reachesTheAxis = false;
    for (int x = d.plotLeft + 1; x < d.plotRight; ++x)
        reachesTheAxis |= qGray(sheet.pixel(x, d.plotBottom - 1)) < 200;
    EXPECT_TRUE(reachesTheAxis);
}

TEST_F(BeltSheetTest, CachedSheetIsCopiedUntilTheNextRebuild)
{
    ASSERT_EQ(Draw(SyntheticBelt::model), 1);
    const QImage first = BeltDriveDraw.sheet.copy();
    Picture other(W, H);
    // Without the redraw flag another model's name copies the sheet rendered last, and stores the duty.
    ASSERT_EQ(DrawBeltFanSheet(*other.canvas, "KT", "A", SyntheticBelt::twinModel, 5000, 900, W, H, false, 1.0, "x"), 1);
    EXPECT_EQ(BeltDriveDraw.title, "x");
    EXPECT_DOUBLE_EQ(BeltDriveDraw.densityRatio, 1.0 / 1.2);
    EXPECT_EQ(other.Done(), first);
}

TEST_F(BeltSheetTest, UnknownSeriesOrModelDrawsNothing)
{
    EXPECT_EQ(DrawBeltFanSheet(*pic.canvas, "ZZ", "A", SyntheticBelt::model, 10000, 1250, W, H, true, 1.2, "t"), 0);
    EXPECT_EQ(DrawBeltFanSheet(*pic.canvas, "KT", "A", "none", 10000, 1250, W, H, true, 1.2, "t"), 0);
    EXPECT_EQ(CountColour(pic.Done(), kWhite), W * H);
}

TEST_F(BeltSheetTest, PowerAndNoiseLineValuesFollowTheModelsRanges)
{
    ASSERT_EQ(Draw(SyntheticBelt::model), 1);
    BeltDriveDraw.model.minPowerLine = 0.5;
    BeltDriveDraw.model.maxPowerLine = 7.5;
    BeltDriveDraw.model.minNoiseLine = 70;
    BeltDriveDraw.model.maxNoiseLine = 90;
    BeltDriveDraw.model.efficiencies = {60, 70, 90, 80, 75, 70, 60}; // 90 % is above the peak of 82 %
    BeltDriveDraw.RenderSheet(*pic.canvas, W, H);
    EXPECT_EQ(BeltDriveDraw.powerValues, (std::vector<double>{0.6, 0.8, 1, 1.5, 2, 3, 4, 6, 7.5}));
    EXPECT_EQ(BeltDriveDraw.noiseValues, (std::vector<double>{70, 75, 80, 85, 90}));
    std::vector<double> found;
    for (const EfficiencyPoint& p : BeltDriveDraw.efficiencyPoints)
        found.push_back(p.efficiency);
    EXPECT_EQ(found, (std::vector<double>{60, 70, 80, 75, 70, 60}));
    // A model without listed speeds gets its frame and title only.
    BeltDriveDraw.model.speeds.clear();
    BeltDriveDraw.RenderSheet(*pic.canvas, W, H);
    EXPECT_FALSE(BeltDriveDraw.axesUsable);
    EXPECT_GT(CountColour(BeltDriveDraw.sheet, qRgb(0, 0, 0)), 0);
    // Nor does one whose listed efficiencies all lie above the model's peak.
    BeltDriveDraw.model.speeds = {800, 1450, 2000};
    BeltDriveDraw.model.efficiencies = {85, 90};
    BeltDriveDraw.RenderSheet(*pic.canvas, W, H);
    EXPECT_FALSE(BeltDriveDraw.axesUsable);
    EXPECT_TRUE(BeltDriveDraw.efficiencyPoints.empty());
}

TEST_F(BeltSheetTest, TinySheetsReturn)
{
    for (auto [w, h] : {std::pair{0, 0}, std::pair{30, 30}, std::pair{120, 90}}) {
        const std::string what = "the sheet of " + std::to_string(w) + " x " + std::to_string(h);
        EXPECT_EQ(testsupport::Returns(what, [&, w = w, h = h] {
                      Picture small(std::max(w, 1), std::max(h, 1));
                      return DrawBeltFanSheet(*small.canvas, "KT", "A", SyntheticBelt::model, 10000, 1250, w, h, true,
                                              1.2, "t");
                  }),
                  1);
    }
}

TEST(BeltSheetHelpers, ClipSystemLineLogsAndTableIndex)
{
    CBeltDriveDraw d;
    d.plotTop = 40;
    d.plotRight = 460;
    d.slopeAngle = std::atan(2.0);
    d.slope = 2.0;
    d.xOrigin = 36;
    d.yOrigin = 540;
    d.topMargin = 40;
    d.sheetWidth = 520;
    d.rightMargin = 60;
    int x = 400, y = 40;
    EXPECT_TRUE(d.ClipAtRightEdge(x, y));
    EXPECT_EQ(x, 400);
    x = 470;
    EXPECT_FALSE(d.ClipAtRightEdge(x, y));
    EXPECT_EQ(x, 460);
    EXPECT_EQ(y, 40 + static_cast<int>(std::tan(d.slopeAngle) * 10));
    // From (100, 500) upward with slope 2: reaches the top 230 pixels to the right.
    EXPECT_EQ(d.SystemLineTop(100, 500), QPoint(330, 40));
    // From (400, 500) the top would lie beyond the right edge: the line leaves through it instead.
    EXPECT_EQ(d.SystemLineTop(400, 500), QPoint(460, static_cast<int>(500 - 2.0 * 60)));

    const double table[] = {1, 2, 5, 10};
    EXPECT_EQ(FindTableIndex(table, 4, 4.95, 0.1), 2);
    EXPECT_EQ(FindTableIndex(table, 4, 4.85, 0.1), -1);

    platform::ScopedScriptedDialogs dialogs;
    EXPECT_EQ(SafeLog10(0), 0);
    EXPECT_EQ(SafeLn(-2), 0);
    EXPECT_DOUBLE_EQ(SafeLog10(1000), 3);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].text, "Wrong Fun:Log10 ; Data:0.000000");
    EXPECT_EQ(dialogs->shown[1].text, "Wrong Fun:Log ; Data:-2.000000");
}

} // namespace
