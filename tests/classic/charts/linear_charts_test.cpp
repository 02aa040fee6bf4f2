// Norvo's axial and pipe charts over the sample catalogue: axes, marks at their computed pixels,
// the curves drawn, read-outs inverse to drawing, and the saved bitmap.
#include "classic/charts/ClassicAxialChart.h"
#include "classic/charts/ClassicLinearChart.h"
#include "classic/charts/ClassicPipeChart.h"
#include "tests/classic/charts/ChartFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace classic::test {
namespace {

// Sheet size for every axial and pipe picture here; the expected layout (plotRight = W - 12 = 548,
// plotBottom = H - 40 = 380) and the duty's pixel trace depend on it, giving a plot 508 pixels
// wide and 360 high.
constexpr int W = 560, H = 420;
// Red marks the duty, and blue marks the axial chart's operating point and the pipe chart's first
// point, as the marks tests below check.
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);

// KA-35, impeller 400, 4 blades, 2 poles: angles 12 to 36 in steps of 3.
bool DrawAxial(Picture& p, const std::optional<std::string>& angle, double dutyFlow, double dutyPressure,
               double opFlow = -1, const std::string& caption = "", const std::string& impeller = "400")
{
    // Every call reloads with speed factor 0; the operating point's pressures follow from the duty
    // pressure (it and 0.8 times it), so a duty of -1 also makes them -1 and -0.8.
    return DrawAxialFanCurve("KA-35", impeller, "4", "2", angle, *p.canvas, W, H, dutyFlow, dutyPressure, 0, 0, 0, 0,
                             opFlow, dutyPressure, dutyPressure * 0.8, caption, true, 0, SampleCatalogue());
}

// Blade angles of the draw buffer's drawList in list order, so a comparison also checks the order
// in which the curves are kept.
std::vector<double> DrawnAngles()
{
    std::vector<double> angles;
    for (const CFanAgio_Axial* a : AxialDrawBuf().drawList)
        angles.push_back(a->BladeAngle);
    return angles;
}

TEST(ClassicAxialChart, AxesFromTheDrawnAnglesAndTheDuty)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawAxial(p, "24", 8000, 300));
    const CAxialDrawBuf& s = AxialDrawBuf();
    // With a duty and angle 24 selected, only the selected angle and its two neighbours on the
    // 3-degree grid are drawn.
    EXPECT_EQ(DrawnAngles(), (std::vector<double>{21, 24, 27}));
    // Flows 5216.2 to 10975.2 widened by 0.9 and 1.1; pressures 0 to 1090 (the pole variant's upper
    // total pressure) by 1.1.
    EXPECT_EQ(s.flowAxisMin, 4694);
    // 10975.2 * 1.1 = 12072.72 truncates to 12072, as 5216.2 * 0.9 = 4694.58 gave 4694.
    EXPECT_EQ(s.flowAxisMax, 12072);
    EXPECT_EQ(s.flowStep, 1000);
    EXPECT_EQ(s.firstFlowTick, 5000);
    EXPECT_EQ(s.pressureAxisMin, 0);
    // 1090 * 1.1 = 1199; the pressure axis starts at 0 and is not widened downwards.
    EXPECT_EQ(s.pressureAxisMax, 1199);
    EXPECT_EQ(s.pressureStep, 200);
    EXPECT_EQ(s.plotLeft, 40);
    EXPECT_EQ(s.plotTop, 20);
    EXPECT_EQ(s.plotRight, W - 12);
    EXPECT_EQ(s.plotBottom, H - 40);
    const TextLog& texts = TextsOf(p);
    EXPECT_NE(FindText(texts, "KA-35-400/4-2(24)"), nullptr);
    EXPECT_NE(FindText(texts, "Max Power:2.352000"), nullptr);
    for (const char* label : {"21°", "24°", "27°"})
        EXPECT_NE(FindText(texts, label), nullptr) << label;
    // 18 is not in the draw list, so it gets no curve label.
    EXPECT_EQ(FindText(texts, "18°"), nullptr);
    // The first flow tick, 5000, is written in thousands.
    EXPECT_NE(FindText(texts, "5 K"), nullptr);
    const TextCall* pres = FindText(texts, "Pres");
    ASSERT_NE(pres, nullptr);
    EXPECT_EQ(pres->y, 10);
    // The duty in red at its pixel: x = trunc((8000 - 4694) * 508 / 7378 + 40), y = trunc(380 - 300 * 360 / 1199).
    EXPECT_TRUE(HasColourNear(p.Done(), 267, 289, kRed, 3));
}

TEST(ClassicAxialChart, CurveLabelsNameTheAngleAsTheCatalogueGivesIt)
{
    struct Case {
        double angle;
        const char* text;  // the angle text a candidate carries
        const char* label;
        const char* larger; // the label of the next larger angle, a whole one
    };
    // Whatever the selected angle, the next larger label is a whole one; for -4.5 it is 12°, the
    // smallest angle of the variant.
    const Case cases[] = {{22.5, "22.5", "22.5°", "27°"},
                          {-4.5, "-4.5", "-4.5°", "12°"},
                          {24, "24", "24°", "27°"},
                          {25.25, "25.25", "25.25°", "27°"}};
    Picture first(W, H);
    ASSERT_TRUE(DrawAxial(first, "24", 8000, 300));
    // The selected candidate is changed in place and set back to 24 before each assertion, so a
    // failing case leaves the shared catalogue as it was.
    CFanAgio_Axial& selected = *AxialDrawBuf().angle;
    for (const Case& c : cases) {
        selected.BladeAngle = c.angle;
        Picture p(W, H);
        const bool drawn = DrawAxial(p, std::string(c.text), 8000, 300);
        selected.BladeAngle = 24;
        ASSERT_TRUE(drawn) << c.text;
        EXPECT_EQ(CountTexts(TextsOf(p), c.label), 1) << c.text;
        EXPECT_EQ(CountTexts(TextsOf(p), c.larger), 1) << c.text;
    }
}

TEST(ClassicAxialChart, DrawListByDutyAndNeighbours)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawAxial(p, "24", -1, -1, 9000));
    // Angles 12 to 36 in steps of 3 make 9 curves.
    EXPECT_EQ(DrawnAngles().size(), 9u); // no duty: every angle of the pole variant
    QImage& image = p.Done();
    EXPECT_EQ(CountColour(image, kRed), 0);
    EXPECT_EQ(CountColour(image, kBlue), 0); // no marks at all, whatever the operating flow
    Picture smallest(W, H);
    ASSERT_TRUE(DrawAxial(smallest, "12", 5000, 300));
    // At either end of the angle range only one neighbour exists, so two curves are drawn.
    EXPECT_EQ(DrawnAngles(), (std::vector<double>{12, 15}));
    Picture largest(W, H);
    ASSERT_TRUE(DrawAxial(largest, "36", 9000, 300));
    EXPECT_EQ(DrawnAngles(), (std::vector<double>{33, 36}));
}

TEST(ClassicAxialChart, OperatingPointGuidesAndCaption)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawAxial(p, "24", 8000, 300, 8000, "My caption"));
    EXPECT_NE(FindText(TextsOf(p), "My caption"), nullptr);
    const CAxialDrawBuf& s = AxialDrawBuf();
    // X and Y are the buffer's flow-to-pixel and pressure-to-pixel maps, the same ones traced for
    // the duty above.
    const int x = s.X(8000), y = s.Y(300);
    QImage& image = p.Done();
    // Blue circles at the operating point and the dotted guide down to the plot bottom.
    EXPECT_TRUE(HasColourNear(image, x, y, kBlue, 3));
    // The guide is checked at two points: near the plot bottom below the point, and near the
    // plot's left edge at its height.
    EXPECT_TRUE(HasColourNear(image, x, s.plotBottom - 2, kBlue, 2));
    EXPECT_TRUE(HasColourNear(image, s.plotLeft + 3, y, kBlue, 2));
    // The system curve is drawn in the desktop background colour; more than 50 such pixels show it
    // was drawn.
    EXPECT_GT(CountColour(image, DesktopBackgroundColour.rgb()), 50); // the system curve
}

TEST(ClassicAxialChart, ReadOutIsInverseToDrawingAndMinusOneOutside)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawAxial(p, "24", 8000, 300));
    const CAxialDrawBuf& s = AxialDrawBuf();
    // 40 and 547 are plotLeft and plotRight - 1, and 20 and 379 are plotTop and plotBottom - 1;
    // the read-out maps back to within one pixel because drawing truncates.
    for (int x : {40, 100, 267, 400, 547})
        for (int y : {20, 100, 289, 379}) {
            double flow = 0, pressure = 0;
            AxialCurvePointAt(x, y, flow, pressure);
            EXPECT_NEAR(s.X(flow), x, 1) << x << "," << y;
            EXPECT_NEAR(s.Y(pressure), y, 1) << x << "," << y;
        }
    // Points left of plotLeft or below plotBottom read as -1 for both values; (0, 0) is left of
    // the plot.
    const std::pair<int, int> outside[] = {{39, 100}, {100, 381}, {0, 0}};
    for (const auto& [x, y] : outside) {
        double flow = 0, pressure = 0;
        AxialCurvePointAt(x, y, flow, pressure);
        EXPECT_EQ(flow, -1);
        EXPECT_EQ(pressure, -1);
    }
    double flow = 0, pressure = 0;
    // Only the left and bottom edges are rejected, so points right of or above the plot
    // extrapolate past the axis maxima.
    AxialCurvePointAt(W + 50, 5, flow, pressure); // right of and above the plot still reads
    EXPECT_GT(flow, s.flowAxisMax);
    EXPECT_GT(pressure, s.pressureAxisMax);
}

TEST(ClassicAxialChart, UnknownFanDrawsNothingAndKeepsTheLayout)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawAxial(p, "24", 8000, 300));
    const int before = AxialDrawBuf().flowAxisMax;
    Picture other(W, H);
    // Impeller 999 is not in the catalogue: the call fails, writes no text and leaves the stored
    // axes unchanged.
    EXPECT_FALSE(DrawAxial(other, "24", 8000, 300, -1, "", "999"));
    EXPECT_EQ(AxialDrawBuf().flowAxisMax, before);
    EXPECT_TRUE(TextsOf(other).empty());
    // Without reload the stored layout is painted again.
    Picture again(W, H);
    // With reload false the fan arguments are not looked up at all; the stored KA-35 layout is
    // painted and the call succeeds.
    EXPECT_TRUE(DrawAxialFanCurve("none", "", "", "", std::nullopt, *again.canvas, W, H, 8000, 300, 0, 0, 0, 0, -1, -1,
                                  -1, "", false, 0, SampleCatalogue()));
    EXPECT_NE(FindText(TextsOf(again), "KA-35-400/4-2(24)"), nullptr);
}

TEST(ClassicAxialChart, SpeedFactorScalesFlowsAndPressures)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawAxialFanCurve("KA-35", "400", "4", "2", "24", *p.canvas, W, H, 8000, 300, 1, 0, 0, 0, -1, -1, -1,
                                  "", true, 1, SampleCatalogue()));
    const CAxialDrawBuf& s = AxialDrawBuf();
    // Flows scale by 1.2 and are truncated before widening: 10975 * 1.2 = 13170, and * 1.1 gives
    // 14487.
    EXPECT_EQ(s.flowAxisMax, static_cast<int>(static_cast<int>(10975 * 1.2) * 1.1));
    // Pressures scale by the square of the ratio: 1.44 * 880 * 1.1 = 1393.92, truncated to 1393.
    EXPECT_EQ(s.pressureAxisMax, static_cast<int>(1.44 * 880 * 1.1)); // static kind: the upper static pressure
    EXPECT_NE(FindText(TextsOf(p), "Max Power:4.064256"), nullptr);   // 2.352 * 1.2^3
}

TEST(ClassicAxialChart, DrawToFileWritesABitmapOnlyForAFoundFan)
{
    TheParaData().OpenAll(StagedCataloguePath()); // the exported function reads the program's catalogue
    testsupport::TempFolder folder;
    const std::string file = folder.File("axial.bmp");
    int w = 300, h = 200;
    double duty = 8000, pressure = 300, none = -1, zero = 0;
    // Width and height are passed as named variables rather than literals.
    EXPECT_TRUE(AxialDrawToFile("KA-35", "400", "4", "2", "24", w, h, duty, pressure, 0, zero, zero, zero, none, none,
                                none, "", file.c_str(), 0));
    QImage saved(QString::fromStdString(file));
    EXPECT_EQ(saved.width(), 300);
    EXPECT_EQ(saved.height(), 200);
    const std::string missing = folder.File("missing.bmp");
    EXPECT_FALSE(AxialDrawToFile("KA-35", "999", "4", "2", "24", w, h, duty, pressure, 0, zero, zero, zero, none,
                                 none, none, "", missing.c_str(), 0));
    // The failed call must not leave a file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

// KP-100 / 100: chart flows 0 to 170, pressures 0 to 90; variants 380V, 380V 中速, 380V 低速 (three speeds).
bool DrawPipe(Picture& p, double p1Flow, double p1Pressure, double opFlow, bool onlySelected = false,
              const std::optional<std::string>& caption = std::nullopt)
{
    // Point 2 is always 0.8 times point 1 in both flow and pressure, and the operating pressure
    // equals point 1's pressure.
    return DrawPipeFanChart("KP-100", "100", "380V", caption, *p.canvas, W, H, p1Flow, p1Pressure, p1Flow * 0.8,
                            p1Pressure * 0.8, opFlow, p1Pressure, true, onlySelected, SampleCatalogue());
}

TEST(ClassicPipeChart, AxesLabelsAndMarks)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawPipe(p, 100, 60, 100));
    const CPipeDrawBuf& s = PipeDrawBuf();
    EXPECT_EQ(s.flowAxisMin, 0);
    EXPECT_EQ(s.flowAxisMax, 170);
    EXPECT_EQ(s.flowStep, 20);
    EXPECT_EQ(s.pressureAxisMin, 0);
    EXPECT_EQ(s.pressureAxisMax, 90);
    EXPECT_EQ(s.pressureStep, 20);
    const TextLog& texts = TextsOf(p);
    EXPECT_NE(FindText(texts, "KP-100-100"), nullptr);
    const TextCall* pres = FindText(texts, "Pres");
    ASSERT_NE(pres, nullptr);
    // The "Pres" caption sits at the plot's top edge.
    EXPECT_EQ(pres->y, s.plotTop);
    for (const char* v : {"380V", "380V 中速", "380V 低速"})
        EXPECT_EQ(CountTexts(texts, v), 1) << v;
    // A label that would start left of the plot starts 2 pixels inside it.
    const TextCall* first = FindText(texts, "380V");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, s.plotLeft + 2);
    const int x = s.X(100), y = s.Y(60);
    QImage& image = p.Done();
    EXPECT_TRUE(HasColourNear(image, x, y, kBlue, 3));
    // Point 2, 0.8 * (100, 60) = (80, 48), is marked in the system curve's colour.
    EXPECT_TRUE(HasColourNear(image, s.X(80), s.Y(48), DesktopBackgroundColour.rgb(), 3)); // point 2
}

TEST(ClassicPipeChart, NoFirstPointNoMarksAtAll)
{
    Picture p(W, H);
    // A first-point flow of -1 suppresses every mark, point 2 (-0.8) and the system curve
    // included.
    ASSERT_TRUE(DrawPipe(p, -1, 100, 100));
    QImage& image = p.Done();
    EXPECT_EQ(CountColour(image, kRed), 0);
    EXPECT_EQ(CountColour(image, kBlue), 0);
    EXPECT_EQ(CountColour(image, DesktopBackgroundColour.rgb()), 0);
}

TEST(ClassicPipeChart, OnlySelectedCaptionAndUnknownFan)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawPipe(p, 100, 100, -1, true, "Caption"));
    const TextLog& texts = TextsOf(p);
    EXPECT_NE(FindText(texts, "Caption"), nullptr);
    // With onlySelected, only the selected variant's curve and label are drawn.
    EXPECT_EQ(CountTexts(texts, "380V"), 1);
    EXPECT_EQ(FindText(texts, "380V 低速"), nullptr);
    Picture none(W, H);
    EXPECT_FALSE(DrawPipeFanChart("KP-100", "KP-999", "380V", std::nullopt, *none.canvas, W, H, 100, 100, -1, -1, -1,
                                  -1, true, false, SampleCatalogue()));
}

TEST(ClassicPipeChart, SystemCurveStopsAtThePressureMaximum)
{
    Picture p(W, H);
    // Steep: reaches the top of the axis (90 Pa) at about 67 m3/h. No second point, whose circles share
    // the colour.
    ASSERT_TRUE(DrawPipeFanChart("KP-100", "100", "380V", std::nullopt, *p.canvas, W, H, 100, 60, -1, -1, 50, 50,
                                 true, false, SampleCatalogue()));
    const CPipeDrawBuf& s = PipeDrawBuf();
    QImage& image = p.Done();
    const QRgb system = DesktopBackgroundColour.rgb();
    int rightmost = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == system && y < s.plotBottom - 5)
                rightmost = std::max(rightmost, x);
    // The operating point (50, 50) lies on the curve, so it reaches past X(50).
    EXPECT_GT(rightmost, s.X(50));
    EXPECT_EQ(s.pressureAxisMax, 90);
    // Pressure rises with the square of flow, so 90 Pa is reached at 50 * sqrt(90 / 50) = 50 *
    // sqrt(1.8), about 67.1 m3/h; nothing above the pressure axis continues right of that.
    EXPECT_LE(rightmost, s.X(50 * std::sqrt(1.8)) + 1);
}

TEST(ClassicLinearCharts, TinyPicturesReturnAsAFrame)
{
    testsupport::Returns("the axial and pipe charts of tiny pictures", [] {
        // Squares from 1 to 41 pixels, too small for a plot; the only check is that both calls
        // return.
        for (int size : {1, 5, 41}) {
            Picture p(size, size);
            DrawAxialFanCurve("KA-35", "400", "4", "2", "24", *p.canvas, size, size, 8000, 300, 0, 0, 0, 0, 8000, 300,
                              300, "", true, 0, SampleCatalogue());
            DrawPipeFanChart("KP-100", "100", "380V", std::nullopt, *p.canvas, size, size, 100, 100, 80, 80, 100,
                             100, true, false, SampleCatalogue());
        }
        return true;
    });
    // After the 41-pixel picture the axial buffer is marked unusable.
    EXPECT_FALSE(AxialDrawBuf().usable);
}

} // namespace
} // namespace classic::test
