/*
 * Tests the axial fan chart: PickBladeAngleCurves chooses the blade-angle curves to draw,
 * AxialDrawBuf.Recompute lays the chart out into the global AxialDrawBuf, DrawAxialChart paints
 * from that layout and AxialCurvePointAt reads a flow and pressure back from a pixel. Every test
 * shares that one buffer, so each recomputes it before drawing or reading. The model is four
 * angles of one fan, given out of angle order, with quadratic pressures easy to work by hand. The
 * last tests load the same angles as a catalogue table and draw through DrawAxialFanCurve.
 */
#include "tests/output/charts/ChartCatalogue.h"

#include "output/charts/AxialChart.h"
#include "tests/output/charts/ChartPixels.h"
#include "tests/output/charts/FixedCanvas.h"

#include <gtest/gtest.h>

namespace {

using namespace charts::test;

// Blade angle a: total pressure 400 + 20 a - 0.00003 Q^2, static 100 Pa below it, over 1000..5000 m3/h.
AxialAngleCurve Angle(double a)
{
    AxialAngleCurve c;
    c.angle = a;
    c.angleText = std::to_string(static_cast<int>(a));
    c.minFlow = 1000;
    c.maxFlow = 5000;
    // Coefficients run from the constant up: at angle 30 and 3000 m3/h the total is 1000 - 270 =
    // 730 Pa, at angle 25 it is 630 Pa, which puts the usual duty of 700 Pa between those two
    // curves.
    c.total = {400 + 20 * a, 0, -0.00003, 0, 0, 0};
    c.statik = {300 + 20 * a, 0, -0.00003, 0, 0, 0};
    c.minPressureTotal = 300;
    c.maxPressureTotal = 1200;
    c.minPressureStatic = 200;
    c.maxPressureStatic = 1100;
    c.maxPower = 2.5;
    return c;
}

std::vector<AxialAngleCurve> Model() { return {Angle(25), Angle(35), Angle(20), Angle(30)}; }

std::vector<double> Angles(const std::vector<AxialAngleCurve>& curves)
{
    std::vector<double> out;
    for (const auto& c : curves)
        out.push_back(c.angle);
    return out;
}

TEST(AxialChart, NeighbouringAnglesAroundTheCandidate)
{
    const auto m = Model();
    // The second argument is a position in the list, not an angle: m[3] is 30, with neighbours 25
    // and 35; m[2] is the lowest angle, 20, and gets only 25; m[1] is the highest, 35, and gets
    // only 30.
    EXPECT_EQ(Angles(PickBladeAngleCurves(m, 3, 3000)), (std::vector<double>{25, 30, 35}));
    EXPECT_EQ(Angles(PickBladeAngleCurves(m, 2, 3000)), (std::vector<double>{20, 25}));   // lowest angle
    EXPECT_EQ(Angles(PickBladeAngleCurves(m, 1, 3000)), (std::vector<double>{30, 35}));   // highest
    EXPECT_EQ(Angles(PickBladeAngleCurves(m, 3, -1)), (std::vector<double>{25, 35, 20, 30})); // no duty: all
    // An equal angle in another record is neither neighbour.
    auto twin = m;
    twin.push_back(Angle(30));
    EXPECT_EQ(Angles(PickBladeAngleCurves(twin, 3, 3000)), (std::vector<double>{25, 30, 35}));
}

class AxialChartTest : public testing::Test {
protected:
    Picture pic{400, 300};
    const std::string keys[5] = {"AX", "500", "6", "4", "30"};
    void Compute(int kind, int hz60, double dutyFlow = 3000, double dutyPressure = 700)
    {
        // Candidate 3 is angle 30 of Model(); kind 1 draws static pressure (its axis reads
        // "Ps(pa)") and hz60 1 scales flows by 1.2.
        AxialDrawBuf.Recompute(Model(), 3, *pic.canvas, 400, 300, dutyFlow, dutyPressure, kind, "", keys, 1.2, hz60);
    }
    // Both map through the layout last computed into the global buffer, so they mean something
    // only after a Recompute; Y counts up from plotBottom because pixel rows grow downwards.
    int X(double q) const { const auto& s = AxialDrawBuf; return static_cast<int>((q - s.flowAxisMin) * s.pixelsPerFlow + s.plotLeft); }
    int Y(double p) const { const auto& s = AxialDrawBuf; return static_cast<int>(s.plotBottom - (p - s.pressureAxisMin) * s.pixelsPerPressure); }
};

TEST_F(AxialChartTest, LayoutAt50And60Hz)
{
    Compute(0, 0);
    const CAxialDrawBuf& s = AxialDrawBuf;
    ASSERT_TRUE(s.usable);
    // Flows 1000..5000 -> 900..5500, widened with the axial table (step 1000).
    EXPECT_EQ(s.flowAxisMin, 600);
    EXPECT_EQ(s.flowAxisMax, 5600);
    EXPECT_EQ(s.flowStep, 1000);
    // Total pressure limits 300..1200 of the chosen angle x 0.9 and x 1.1.
    EXPECT_EQ(s.pressureAxisMin, 200);
    EXPECT_EQ(s.pressureAxisMax, 1400);
    EXPECT_EQ(s.title, "AX-500/6-4(30)");
    EXPECT_EQ(s.titleY, 10 / 2 - 9);
    // Angle 30 with its neighbours 25 and 35.
    EXPECT_EQ(s.curves.size(), 3u);

    // s still refers to the global buffer, so the checks below see the 60 Hz layout; the bounds
    // are loose because the axes are widened past 1.44 x 200 x 0.9 = 259.2 and 1.44 x 1100 x 1.1 =
    // 1742.4.
    Compute(1, 1);
    // 60 Hz: flows x 1.2 (1200..6000 -> 1080..6600), static limits 200..1100 x 1.44.
    EXPECT_DOUBLE_EQ(s.frequencyFactor, 1.2);
    EXPECT_LE(s.flowAxisMin, 1080);
    EXPECT_GE(s.flowAxisMax, 6600);
    EXPECT_LE(s.pressureAxisMin, static_cast<int>(1.44 * 200 * 0.9));
    EXPECT_GE(s.pressureAxisMax, static_cast<int>(1.44 * 1100 * 1.1));
}

TEST_F(AxialChartTest, CurvesOfTheNeighbouringAnglesAndMarks)
{
    Compute(0, 0);
    DrawAxialChart(*pic.canvas, AxialMarks{3000, 700, 3000, 1100, 1000, 4000, 1000, 900});
    QImage& image = pic.Done();
    const QRgb green = qRgb(18, 158, 56);
    // At 3500 m3/h the curves of angles 25, 30 and 35 stand at 532.5, 632.5 and 732.5 Pa; angle
    // 20's would be at 432.5 Pa.
    for (double a : {25.0, 30.0, 35.0})
        EXPECT_TRUE(HasColourNear(image, X(3500), Y(400 + 20 * a - 0.00003 * 3500 * 3500), green)) << a;
    // Angle 20 is not drawn: between the 20 and 25 curves at 3500 m3/h there is no curve colour.
    EXPECT_FALSE(HasColourNear(image, X(3500), Y(400 + 20 * 20 - 0.00003 * 3500 * 3500), green, 1));
    EXPECT_TRUE(HasColourNear(image, X(3000), Y(700), qRgb(255, 0, 0), 3));
    EXPECT_TRUE(HasColourNear(image, X(3000), Y(1100), qRgb(0, 0, 0), 3));
    EXPECT_TRUE(HasColourNear(image, X(4000), Y(1000), qRgb(0, 0, 255), 3));
    // Column 40 is the plot's left edge; column 39 reads as outside it in the read-out test.
    EXPECT_EQ(image.pixel(40, 150), qRgb(0, 0, 0));
}

TEST_F(AxialChartTest, LabelsOfFlowsAnglesAndPower)
{
    Compute(1, 1);
    DrawAxialChart(*pic.canvas, AxialMarks{});
    std::vector<std::string> texts;
    for (const TextCall& t : static_cast<FixedCanvas&>(*pic.canvas).Texts())
        texts.push_back(t.text);
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has("Max Power:4.32")); // 2.5 kW x 1.2^3
    EXPECT_TRUE(has("Ps(pa)"));
    EXPECT_TRUE(has("2 K"));
    EXPECT_TRUE(has("25°"));
    EXPECT_TRUE(has("30°"));
    EXPECT_TRUE(has("35°"));
    EXPECT_FALSE(has("20°"));
}

// The flow scale ticks every step (1000 m3/h over 600..5600) and labels as many ticks as its
// labels leave room for: every one on a wide chart, every second or fifth on narrower ones (each
// "n K" 18 pixels wide, a space 6), on round thousands.
TEST_F(AxialChartTest, FlowLabelsStepByTheirWidth)
{
    struct Case {
        int width;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {400, {"1 K", "2 K", "3 K", "4 K", "5 K"}}, // 70 pixels a step
        {180, {"1 K", "2 K", "3 K", "4 K", "5 K"}}, // 25.6 pixels: 18 + 6 fit
        {160, {"2 K", "4 K"}},                      // 21.6 pixels: two steps
        {120, {"2 K", "4 K"}},                      // 13.6 pixels: two steps fit
        {75, {"5 K"}},                              // 4.6 pixels: five steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Picture narrow(c.width, 300);
        AxialDrawBuf.Recompute(Model(), 3, *narrow.canvas, c.width, 300, 3000, 700, 0, "", keys, 1.2, 0);
        ASSERT_TRUE(AxialDrawBuf.usable);
        ASSERT_EQ(AxialDrawBuf.flowStep, 1000);
        DrawAxialChart(*narrow.canvas, AxialMarks{});
        std::vector<std::string> labels;
        for (const TextCall& t : static_cast<FixedCanvas&>(*narrow.canvas).Texts())
            if (t.text.size() > 2 && t.text.ends_with(" K"))
                labels.push_back(t.text);
        EXPECT_EQ(labels, c.labels);
        // Every step keeps its tick: a black mark under the plot at each thousand.
        QImage& image = narrow.Done();
        for (double q = 1000; q < AxialDrawBuf.flowAxisMax; q += 1000) {
            int black = 0;
            for (int y = AxialDrawBuf.plotBottom + 1; y < AxialDrawBuf.plotBottom + 10; ++y)
                black += image.pixel(X(q), y) == qRgb(0, 0, 0) ? 1 : 0;
            EXPECT_GE(black, 3) << q; // a curve may cross it
        }
    }
}

TEST_F(AxialChartTest, ReadOutFollowsTheChosenAngleAndTheSupply)
{
    Compute(0, 1);
    const CAxialDrawBuf& s = AxialDrawBuf;
    double flow, pressure;
    const int x = X(5900); // beyond 5000 m3/h, inside 5000 x 1.2
    AxialCurvePointAt(x, 100, flow, pressure, 0, 1, 1.2);
    ASSERT_NE(flow, -1);
    // The fan laws: the flow divided by 1.2 gives the 50 Hz flow q on angle 30's curve (constant
    // 400 + 600), and its pressure is multiplied by 1.2 squared, 1.44.
    const double q = flow / 1.2;
    EXPECT_NEAR(pressure, 1.44 * (400 + 600 - 0.00003 * q * q), 1e-9);
    // The flow is the pixel column's own, so it maps back to x exactly rather than to 5900.
    EXPECT_NEAR((flow - s.flowAxisMin) * s.pixelsPerFlow + s.plotLeft, x, 1e-9);
    AxialCurvePointAt(x, 100, flow, pressure, 1, 1, 1.0);
    EXPECT_NEAR(pressure, 1.44 * (300 + 600 - 0.00003 * q * q) / 1.2, 1e-9);
    // Outside: left of the plot, below it, beyond the chosen angle's flows.
    for (auto [px, py] : {std::pair{39, 100}, std::pair{200, 261}, std::pair{X(6100), 100}, std::pair{X(1150), 100}}) {
        AxialCurvePointAt(px, py, flow, pressure, 0, 1, 1.2);
        EXPECT_EQ(flow, -1) << px << "," << py;
        EXPECT_EQ(pressure, -1);
    }
}

TEST_F(AxialChartTest, WithoutDutyEveryAngleAndNoMarks)
{
    Compute(0, 0, -1, -1);
    EXPECT_EQ(AxialDrawBuf.curves.size(), 4u);
    DrawAxialChart(*pic.canvas, AxialMarks{-1, -1, 3000, 1100, 1000, 4000, 1000, 900});
    QImage& image = pic.Done();
    // The blue mark is absent too although its point is given: without a duty it is not drawn.
    EXPECT_EQ(CountColour(image, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(CountColour(image, qRgb(0, 0, 255)), 0);
}

TEST_F(AxialChartTest, TinyPictureDrawsAFrameAndReturns)
{
    // A 30 by 30 sheet is too small for a plot, so the buffer is marked unusable; drawing and
    // read-out must still return, the read-out with flow -1.
    AxialDrawBuf.Recompute(Model(), 3, *pic.canvas, 30, 30, 3000, 700, 0, "", keys, 1.2, 0);
    EXPECT_FALSE(AxialDrawBuf.usable);
    DrawAxialChart(*pic.canvas, AxialMarks{3000, 700, 3000, 1100, 1000, 4000, 1000, 900});
    double flow, pressure;
    AxialCurvePointAt(20, 20, flow, pressure, 0, 0, 1.2);
    EXPECT_EQ(flow, -1);
}

// Through the catalogue: the axial performance table keyed by series, diameter, blade count, poles, angle.
class AxialCatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        // One record for each blade angle, in rising order, with Angle()'s flow range, six
        // coefficients each for total and static pressure, pressure limits and maximum power.
        catalogue::TableSpec t;
        t.fields = {TextField("Series"), TextField("Diameter"), TextField("LaminaCount"), TextField("tPole"),
                    TextField("Agio"), FloatField("MinFlow"), FloatField("MaxFlow"), FloatField("A_Averge"),
                    DoubleField("TPRS_FLOW_A", 6), DoubleField("SPRS_FLOW_A", 6), FloatField("MinPres1_P"),
                    FloatField("MinPres2_P"), FloatField("MaxPres1_P"), FloatField("MaxPres2_P"),
                    FloatField("MaxPower")};
        for (double a : {20.0, 25.0, 30.0, 35.0}) {
            const AxialAngleCurve c = Angle(a);
            t.records.push_back({Text("AX"), Text("500"), Text("6"), Text("4"), Text(c.angleText), Num(1000),
                                 Num(5000), Num(0), Nums(c.total), Nums(c.statik), Num(300), Num(200), Num(1200),
                                 Num(1100), Num(2.5)});
        }
        LoadSlot(catalogue::SlotAxialPerformance, t);
    }
    // Cleared so the table does not reach the tests run after this one.
    void TearDown() override { ClearSlot(catalogue::SlotAxialPerformance); }
};

TEST_F(AxialCatalogueTest, DrawsTheCandidatesAngleWithItsNeighbours)
{
    Picture pic(400, 300);
    ASSERT_TRUE(DrawAxialFanCurve("AX", "500", "6", "4", "25", *pic.canvas, 400, 300, 3000, 700, 0, 3000, 1000, 900,
                                  -1, -1, -1, "", true, 1.2, 0));
    EXPECT_EQ(Angles(AxialDrawBuf.curves), (std::vector<double>{20, 25, 30}));
    EXPECT_EQ(AxialDrawBuf.chosenAngle->angle, 25);
    EXPECT_EQ(AxialDrawBuf.title, "AX-500/6-4(25)");
    ASSERT_TRUE(AxialDrawBuf.curves[0].record);

    // Unknown model or angle: false, state unchanged.
    EXPECT_FALSE(DrawAxialFanCurve("AX", "560", "6", "4", "25", *pic.canvas, 200, 100, 3000, 700, 0, 3000, 1000,
                                   900, -1, -1, -1, "", true, 1.2, 0));
    EXPECT_FALSE(DrawAxialFanCurve("AX", "500", "6", "4", "27", *pic.canvas, 200, 100, 3000, 700, 0, 3000, 1000,
                                   900, -1, -1, -1, "", true, 1.2, 0));
    // The refused calls asked for a 200-wide sheet, so a sheetWidth still at 400 shows they left
    // the buffer as the first call laid it out.
    EXPECT_EQ(AxialDrawBuf.sheetWidth, 400);
    EXPECT_EQ(AxialDrawBuf.chosenAngle->angle, 25);
}

} // namespace
