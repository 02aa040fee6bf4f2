/*
 * Checks the single-curve chart through its shared global state. Recompute lays out SingleDrawBuf
 * from a model and a picture size. DrawSingleChart paints the grid, axes, curve and marks from
 * that state, and SingleCurvePointAt reads a flow and pressure back from a pixel. Each test
 * recomputes before drawing or reading, because both use whatever the last Recompute left. Pixel
 * positions rely on FixedCanvas metrics: 6 pixels per character, 10 pixels high.
 */
#include "output/charts/SingleChart.h"
#include "tests/output/charts/ChartPixels.h"
#include "tests/output/charts/DirectModel.h"
#include "tests/output/charts/FixedCanvas.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace {

double Poly(double q) { return 1200 - 0.00004 * q * q; }

// Maps a flow to its column with the chart's own scale and truncates to a whole pixel through the
// int cast.
int X(double q) { const auto& s = SingleDrawBuf; return static_cast<int>((q - s.flowAxisMin) * s.pixelsPerFlow + s.plotLeft); }
// Rows grow downwards, so the height of a pressure above the axis minimum is subtracted from
// plotBottom.
int Y(double p) { const auto& s = SingleDrawBuf; return static_cast<int>(s.plotBottom - (p - s.pressureAxisMin) * s.pixelsPerPressure); }

const QRgb kGrey = qRgb(191, 191, 191);
const QRgb kGreen = qRgb(18, 158, 56);

class SingleChartTest : public testing::Test {
protected:
    Picture pic{400, 300};
    // Defaults are duty pressure 600 and density 1.2, with no label override. The title parts DF
    // and 450 give the title DF-450.
    void Compute(const SingleCurveModel& m, double dutyPressure = 600, double density = 1.2)
    {
        SingleDrawBuf.Recompute(m, *pic.canvas, 400, 300, density, std::nullopt, "DF", "450", dutyPressure);
    }
};

TEST_F(SingleChartTest, LayoutOfADirectDrivenModel)
{
    Compute(DirectModel());
    const CSingleDrawBuf& s = SingleDrawBuf;
    ASSERT_TRUE(s.usable);
    EXPECT_EQ(s.textHeight, 10);
    EXPECT_EQ(s.charWidth, 6);
    EXPECT_EQ(s.plotLeft, 40);
    EXPECT_EQ(s.plotTop, 20);
    EXPECT_EQ(s.plotRight, 388);
    EXPECT_EQ(s.plotBottom, 260);
    EXPECT_EQ(s.plotWidth, 348);
    EXPECT_EQ(s.plotHeight, 240);
    // 1000..5000 with a tenth each side is 600..5400, widened to the 1000 grid of ticks.
    EXPECT_EQ(s.curveMinFlow, 1000);
    EXPECT_EQ(s.curveMaxFlow, 5000);
    EXPECT_EQ(s.flowAxisMin, 400);
    EXPECT_EQ(s.flowAxisMax, 5400);
    EXPECT_EQ(s.flowStep, 1000);
    EXPECT_EQ(s.firstFlowTick, 1000);
    // "MaxTPres" x 1.1 and "MinTPres" x 0.9: 1320 and 180, widened to 160..1360 by 200.
    EXPECT_EQ(s.pressureAxisMin, 160);
    EXPECT_EQ(s.pressureAxisMax, 1360);
    EXPECT_EQ(s.pressureStep, 200);
    EXPECT_EQ(s.firstPressureTick, 200);
    // The flow axis spans 5400 - 400 = 5000 over 348 columns; the pressure axis spans 1360 - 160 =
    // 1200 over 240 rows.
    EXPECT_DOUBLE_EQ(s.flowPerPixel, 5000.0 / 348);
    EXPECT_DOUBLE_EQ(s.pixelsPerPressure, 240.0 / 1200);
    EXPECT_EQ(s.title, "DF-450");
    // DF-450 is six characters of 6 pixels each, so the title starts at (400 - 36) / 2 = 182.
    EXPECT_EQ(s.titleX, (400 - 6 * 6) / 2);
    EXPECT_EQ(s.titleY, 5);
    EXPECT_TRUE(s.curveLabel.empty());
}

TEST_F(SingleChartTest, PixelsOfGridAxesCurveAndMarks)
{
    Compute(DirectModel());
    // The marks are duty, operating and reference points, each a flow and pressure pair. The
    // operating point sits on the curve at 3000.
    ChartMarks marks{2000, 600, 3000, Poly(3000), 4000, 560};
    DrawSingleChart(*pic.canvas, marks);
    QImage& image = pic.Done();

    EXPECT_EQ(image.pixel(100, 35), kGrey);             // a vertical grid line
    EXPECT_EQ(image.pixel(103, 30), kGrey);             // a horizontal one
    EXPECT_EQ(image.pixel(105, 35), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(40, 200), qRgb(0, 0, 0));     // pressure axis
    EXPECT_EQ(image.pixel(300, 260), qRgb(0, 0, 0));    // flow axis
    EXPECT_EQ(image.pixel(X(5000), 265), qRgb(0, 0, 0)); // the 5k tick below the axis

    EXPECT_TRUE(HasColourNear(image, X(2500), Y(Poly(2500)), kGreen));
    EXPECT_TRUE(HasColourNear(image, X(4500), Y(Poly(4500)), kGreen));
    // Within 2 pixels of a spot twenty rows above the curve there is no green.
    EXPECT_FALSE(HasColourNear(image, X(2500), Y(Poly(2500)) - 20, kGreen, 2)) << "curve drawn elsewhere";

    EXPECT_TRUE(HasColourNear(image, X(2000), Y(600), qRgb(255, 0, 0), 3));     // duty
    EXPECT_TRUE(HasColourNear(image, X(3000), Y(Poly(3000)), qRgb(0, 0, 0), 3)); // operating
    EXPECT_TRUE(HasColourNear(image, X(4000), Y(560), qRgb(0, 0, 255), 3));     // reference
    // The reference point's system curve p = 560 (Q / 4000)^2, inside the plot only.
    EXPECT_TRUE(HasColourNear(image, X(3000), Y(315), kGreen));
    EXPECT_TRUE(HasColourNear(image, X(5000), Y(875), kGreen));
    // Its dotted leader runs left to the axis and down to the flow axis.
    int blueOnLeader = 0;
    // The scan stops 4 columns short of the mark to keep the mark's own blue out of the count.
    // Because the leader is dotted, only part of the row is blue.
    for (int x = 45; x < X(4000) - 4; ++x)
        blueOnLeader += image.pixel(x, Y(560)) == qRgb(0, 0, 255);
    EXPECT_GT(blueOnLeader, 20);
}

TEST_F(SingleChartTest, NoDutyMeansNoMarks)
{
    Compute(DirectModel());
    // A duty flow of -1 suppresses every mark, so no red or blue appears even though the other two
    // points are given.
    DrawSingleChart(*pic.canvas, ChartMarks{-1, 600, 3000, 840, 4000, 560});
    QImage& image = pic.Done();
    EXPECT_EQ(CountColour(image, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(CountColour(image, qRgb(0, 0, 255)), 0);
}

TEST_F(SingleChartTest, ReadOutIsTheInverseOfDrawing)
{
    Compute(DirectModel());
    const CSingleDrawBuf& s = SingleDrawBuf;
    // The columns lie just inside the curve's flow range. Row 100 is arbitrary, since the read-out
    // answers by column.
    for (int x : {X(1000) + 1, 120, 200, 300, X(5000) - 1}) {
        double flow, pressure;
        SingleCurvePointAt(x, 100, flow, pressure);
        ASSERT_NE(flow, -1) << x;
        // The flow maps back to the exact column, without truncation. The pressure is the curve's
        // value, not the row's.
        EXPECT_NEAR((flow - s.flowAxisMin) * s.pixelsPerFlow + s.plotLeft, x, 1e-9);
        EXPECT_DOUBLE_EQ(pressure, Poly(flow));
    }
    // Each of these points must answer -1 for both flow and pressure.
    struct Outside { int x, y; } outside[] = {
        {39, 100},                      // left of the plot
        {200, 261},                     // below it
        {X(1000) - 2, 100},             // inside the plot, left of the curve's flow range
        {X(5000) + 2, 100},             // right of it
    };
    for (const Outside& o : outside) {
        double flow = 0, pressure = 0;
        SingleCurvePointAt(o.x, o.y, flow, pressure);
        EXPECT_EQ(flow, -1) << o.x << "," << o.y;
        EXPECT_EQ(pressure, -1);
    }
    // A pixel above the plot still answers for its column.
    double flow, pressure;
    SingleCurvePointAt(200, 2, flow, pressure);
    EXPECT_NE(flow, -1);
    EXPECT_EQ(s.usable, true);
}

TEST_F(SingleChartTest, FlowLabelsSwitchToThousandsAt1000)
{
    SingleCurveModel m = DirectModel();
    m.minFlow = 300;
    m.maxFlow = 1700; // axis 100..1900 by 200
    Compute(m);
    ASSERT_EQ(SingleDrawBuf.flowStep, 200);
    DrawSingleChart(*pic.canvas, ChartMarks{});
    std::vector<std::string> labels;
    // Flow labels are the texts written 10 pixels below the flow axis. Each is centred on its
    // tick, shifted left by half of its 6-pixels-per-character width.
    for (const TextCall& t : static_cast<FixedCanvas&>(*pic.canvas).Texts())
        if (t.y == SingleDrawBuf.plotBottom + 10) {
            labels.push_back(t.text);
            // atof reads 1.2k as 1.2, so a trailing k multiplies by 1000 to recover the flow.
            EXPECT_EQ(t.x, X(std::atof(t.text.c_str()) * (t.text.back() == 'k' ? 1000 : 1)) -
                               6 * static_cast<int>(t.text.size()) / 2);
        }
    // From 1000 on, values are written in thousands with a k and no trailing .0.
    EXPECT_EQ(labels, (std::vector<std::string>{"200", "400", "600", "800", "1k", "1.2k", "1.4k", "1.6k", "1.8k"}));
}

TEST_F(SingleChartTest, DutyPressureOutsideTheModelWidensThePressureAxis)
{
    // 1900 lies above the widened model maximum of 1320, and 50 lies below its minimum of 180.
    Compute(DirectModel(), 1900);
    EXPECT_GE(SingleDrawBuf.pressureAxisMax, 1900);
    Compute(DirectModel(), 50);
    EXPECT_LE(SingleDrawBuf.pressureAxisMin, 50);
}

TEST_F(SingleChartTest, PipeAndRoofUseTheModelsPressureRangeAsItIs)
{
    SingleCurveModel m = DirectModel();
    m.kind = SingleFanKind::Pipe;
    m.curveLabel = "220V";
    Compute(m);
    // 200..1200 (no 1.1 and 0.9), widened by the step rule to 0..1200.
    EXPECT_EQ(SingleDrawBuf.pressureAxisMin, 0);
    EXPECT_EQ(SingleDrawBuf.pressureAxisMax, 1200);
    EXPECT_EQ(SingleDrawBuf.curveLabel, "220V");
    // Half the density halves the axis.
    Compute(m, 300, 0.6);
    EXPECT_EQ(SingleDrawBuf.pressureAxisMax, 600);
    double flow, pressure;
    SingleCurvePointAt(200, 100, flow, pressure);
    EXPECT_DOUBLE_EQ(pressure, Poly(flow) * 0.5);
}

TEST_F(SingleChartTest, PipeCurveLabelIsWrittenAtTheCurveStart)
{
    SingleCurveModel m = DirectModel();
    m.kind = SingleFanKind::Pipe;
    m.curveLabel = "380V";
    Compute(m);
    DrawSingleChart(*pic.canvas, ChartMarks{});
    QImage& image = pic.Done();
    // The label's box is left of the first point (pulled to plot left + 2 when it would cross the axis),
    // above it by its height plus 2.
    const int x = X(1000), y = Y(Poly(1000));
    // 380V is four characters, or 24 pixels wide. The box is clamped at column 42 and spans rows y
    // - 12 to y - 3, and grey grid pixels do not count as ink.
    const int left = std::max(x - 4 * 6, 40 + 2);
    bool inked = false;
    for (int py = y - 12; py < y - 2; ++py)
        for (int px = left; px < left + 24; ++px)
            inked |= image.pixel(px, py) != qRgb(255, 255, 255) && image.pixel(px, py) != kGrey;
    EXPECT_TRUE(inked);
}

TEST_F(SingleChartTest, BeltDrivenCurveScalesWithSpeedAndDensity)
{
    SingleCurveModel m = DirectModel();
    m.kind = SingleFanKind::Belt;
    m.coefficients = {1200, 0, -0.00004, 0, 0, 0};
    m.catalogueSpeed = 1000;
    m.speed = 1000;
    // A speed equal to the catalogue speed leaves flows and pressures as the model gives them.
    Compute(m);
    ASSERT_TRUE(SingleDrawBuf.usable);
    EXPECT_EQ(SingleDrawBuf.curveMinFlow, 1000);
    EXPECT_EQ(SingleDrawBuf.curveMaxFlow, 5000);
    double flow, pressure;
    SingleCurvePointAt(200, 100, flow, pressure);
    EXPECT_DOUBLE_EQ(pressure, Poly(flow)) << "at the catalogue speed and 1.2 the curve is the polynomial";
    // The scanned pressure axis holds the whole drawn curve.
    EXPECT_LE(SingleDrawBuf.pressureAxisMin, 200);
    EXPECT_GE(SingleDrawBuf.pressureAxisMax, 1160);

    m.speed = 1500;
    // 1500 / 1000 = 1.5, so flows scale to 1500..7500. Pressures are taken at flow / 1.5 and
    // scaled by 1.5 squared (2.25) times density 1.0 / 1.2.
    Compute(m, 600, 1.0);
    EXPECT_EQ(SingleDrawBuf.curveMinFlow, 1500);
    EXPECT_EQ(SingleDrawBuf.curveMaxFlow, 7500);
    SingleCurvePointAt(200, 100, flow, pressure);
    ASSERT_NE(flow, -1);
    EXPECT_NEAR(pressure, Poly(flow / 1.5) * 2.25 * 1.0 / 1.2, 1e-9);
}

TEST_F(SingleChartTest, DisplayUnitsAreKeptWithTheState)
{
    // The display units are plain fields of the state; setting them recomputes nothing.
    SingleDrawBuf.displayFlowUnit = 2;
    SingleDrawBuf.displayPressureUnit = 1;
    EXPECT_EQ(SingleDrawBuf.displayFlowUnit, 2);
}

// A call must come back: pictures too small for the margins, models without a usable axis.
template <class F>
void ReturnsInTime(F&& f)
{
    testsupport::Returns("the chart", std::forward<F>(f));
}

TEST(SingleChartDegenerate, TinyPicturesAndFlatAxesDrawAFrameAndReturn)
{
    struct Case { int w, h; double minFlow, maxFlow; double speed; };
    // The cases are: zero size, 30 x 30, a zero flow range, a 2-unit range, and a belt fan at
    // speed 0. Each must leave the state unusable.
    const Case cases[] = {
        {0, 0, 1000, 5000, -1}, {30, 30, 1000, 5000, -1}, {400, 300, 3000, 3000, -1},
        {400, 300, 3000, 3002, -1}, {400, 300, 1000, 5000, 0},
    };
    for (const Case& c : cases) {
        ReturnsInTime([&] {
            // The image is at least 1 x 1 so the painter has pixels to work on. Recompute still
            // gets the case's own width and height.
            Picture pic(std::max(c.w, 1), std::max(c.h, 1));
            SingleCurveModel m = DirectModel();
            m.minFlow = c.minFlow;
            m.maxFlow = c.maxFlow;
            if (c.speed != -1) {
                m.kind = SingleFanKind::Belt;
                m.speed = c.speed;
                m.catalogueSpeed = 1000;
            }
            SingleDrawBuf.Recompute(m, *pic.canvas, c.w, c.h, 1.2, std::string("T"), "", "", 600);
            EXPECT_FALSE(SingleDrawBuf.usable);
            // Drawing and reading back on an unusable state must still return, and the read-out
            // answers -1.
            DrawSingleChart(*pic.canvas, ChartMarks{2000, 600, 3000, 840, 4000, 560});
            double flow, pressure;
            SingleCurvePointAt(c.w / 2, c.h / 2, flow, pressure);
            EXPECT_EQ(flow, -1);
        });
    }
}

} // namespace
