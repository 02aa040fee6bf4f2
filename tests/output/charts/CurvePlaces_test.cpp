// Where the chart canvas puts a curve: on the screen's picture on the whole pixels it always had;
// recorded for print with its fractional points, so a printer draws it at its own resolution
// instead of in the screen's pixel steps.
#include "output/charts/SingleChart.h"
#include "tests/output/charts/DirectModel.h"
#include "tests/output/charts/FixedCanvas.h"
#include "tests/support/CurveRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::CentreRows;
using testsupport::LargestStep;

// Device pixels per laid-out pixel of the print played here, and how far a curve drawn at the
// device's resolution may stray: lines are not smoothed, so its edges move in whole device pixels.
// Points cut to the screen's pixels move it in jumps of up to 8 and put it up to 8 aside.
constexpr double kRatio = 8;
constexpr double kDevicePixels = 1.5;

// A shallow curve (y = 20 + 0.3 x) through points a tenth of a pixel apart.
double Shallow(double x) { return 20 + 0.3 * x; }

void DrawShallowCurve(ChartCanvas& canvas, int width)
{
    canvas.pen = {Qt::black, width, PenStyle::Solid};
    canvas.MoveTo(QPointF(5.0, Shallow(5.0)));
    for (double x = 5.1; x <= 45.0; x += 0.1)
        canvas.LineTo(QPointF(x, Shallow(x)));
}

// The largest distance (device pixels) between the rows found from column `from` on and where
// `curve` (laid-out pixels) runs through the middle of each column.
double LargestDeparture(const std::vector<double>& rows, int from, const std::function<double(double)>& curve)
{
    double largest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double x = (from + static_cast<double>(i) + 0.5) / kRatio;
        largest = std::max(largest, std::abs(rows[i] + 0.5 - curve(x) * kRatio));
    }
    return largest;
}

TEST(CurvePlaces, FractionsReachTheRecordingAndTheScreenKeepsItsWholePixels)
{
    for (int width : {1, 2}) {
        SCOPED_TRACE("pen width " + std::to_string(width));
        const QImage played = PrintedChart(50, 40, kRatio, [&](ChartCanvas& c) { DrawShallowCurve(c, width); });
        const int from = static_cast<int>(10 * kRatio);
        const std::vector<double> rows = CentreRows(played, from, static_cast<int>(40 * kRatio));
        EXPECT_LE(LargestStep(rows), kDevicePixels);
        EXPECT_LE(LargestDeparture(rows, from, Shallow), kDevicePixels);

        // On the screen's picture the same points land on whole pixels, cut toward zero.
        Picture screen(50, 40), whole(50, 40);
        DrawShallowCurve(*screen.canvas, width);
        whole.canvas->pen = {Qt::black, width, PenStyle::Solid};
        whole.canvas->MoveTo(5, 21);
        for (double x = 5.1; x <= 45.0; x += 0.1)
            whole.canvas->LineTo(static_cast<int>(x), static_cast<int>(Shallow(x)));
        EXPECT_EQ(screen.Done(), whole.Done());
    }
}

TEST(CurvePlaces, ASingleChartsCurvePrintsWithoutScreenPixelSteps)
{
    constexpr int W = 400, H = 300;
    const QImage played = PrintedChart(W, H, kRatio, [](ChartCanvas& canvas) {
        SingleDrawBuf.Recompute(DirectModel(), canvas, W, H, 1.2, std::nullopt, "DF", "450", 600);
        DrawSingleChart(canvas, ChartMarks{});
    });
    ASSERT_FALSE(played.isNull());
    // Its own green only, where the curve falls by well under a pixel a column.
    const CSingleDrawBuf& s = SingleDrawBuf;
    const int from = static_cast<int>(s.X(1200) * kRatio), to = static_cast<int>(s.X(2400) * kRatio);
    const std::vector<double> rows = CentreRows(played, from, to, testsupport::OfColour(qRgb(18, 158, 56)));
    EXPECT_LE(LargestStep(rows), kDevicePixels);
    const auto curve = [&s](double x) {
        const double flow = (x - s.plotLeft) / s.pixelsPerFlow + s.flowAxisMin;
        return s.Place(flow, s.DrawnPressure(flow)).y();
    };
    EXPECT_LE(LargestDeparture(rows, from, curve), kDevicePixels);
}

} // namespace
