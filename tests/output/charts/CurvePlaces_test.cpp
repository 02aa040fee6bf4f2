// Where the chart canvas puts a curve: on the screen's picture on the whole pixels it always had;
// recorded for print with its fractional points, so a printer draws it at its own resolution
// instead of in the screen's pixel steps, and as one line, so a thick one prints without seams.
#include "output/charts/SingleChart.h"
#include "tests/output/charts/DirectModel.h"
#include "tests/output/charts/FixedCanvas.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/CurveRows.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempFolder.h"

#include <QPageSize>
#include <QPdfWriter>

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

// A printed curve keeps fewer points than it was given where they lie on one line; what its points
// show stays: a gentle bend, a sharp peak, a line that runs back over itself, a zigzag of a pixel.
// Played for print, it covers what a line through every one of its points covers.
TEST(CurvePlaces, APrintedCurveKeepsItsCornersBendsAndTurns)
{
    const struct {
        const char* shape;
        std::function<QPointF(int)> point; // the i-th point, a pixel or more from the one before
        int points;
    } cases[] = {
        {"gentle bend", [](int i) { return QPointF(5 + i, 70 - 0.006 * i * i); }, 100},
        {"sharp peak", [](int i) { return QPointF(5 + i, 20 + 1.5 * std::abs(i - 40)); }, 81},
        {"run back over itself",
         [](int i) {
             const double x = i <= 50 ? 10 + i : 110 - i;
             return QPointF(x, 80 - 0.4 * x);
         },
         80},
        {"zigzag", [](int i) { return QPointF(5 + i, i % 4 < 2 ? 40 : 41); }, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto draw = [&c](ChartCanvas& canvas) {
            canvas.pen = {Qt::black, 1, PenStyle::Solid};
            canvas.MoveTo(c.point(0));
            for (int i = 1; i < c.points; ++i)
                canvas.LineTo(c.point(i));
        };
        const QImage played = PrintedChart(120, 100, kRatio, draw);
        QImage every(static_cast<int>(120 * kRatio), static_cast<int>(100 * kRatio), QImage::Format_RGB32);
        every.fill(Qt::white);
        {
            QPolygonF line;
            for (int i = 0; i < c.points; ++i)
                line.append(c.point(i));
            QPainter painter(&every);
            painter.scale(kRatio, kRatio);
            painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            painter.drawPolyline(line);
        }
        const QRect got = testsupport::InkBox(played), want = testsupport::InkBox(every);
        EXPECT_NEAR(got.left(), want.left(), kDevicePixels);
        EXPECT_NEAR(got.top(), want.top(), kDevicePixels);
        EXPECT_NEAR(got.right(), want.right(), kDevicePixels);
        EXPECT_NEAR(got.bottom(), want.bottom(), kDevicePixels);
        const std::vector<double> gotRows = CentreRows(played, want.left(), want.right());
        const std::vector<double> wantRows = CentreRows(every, want.left(), want.right());
        double largest = 0;
        for (std::size_t i = 0; i < wantRows.size(); ++i)
            if (!std::isnan(gotRows[i]) && !std::isnan(wantRows[i]))
                largest = std::max(largest, std::abs(gotRows[i] - wantRows[i]));
        EXPECT_LE(largest, kDevicePixels);
    }
}

// A thick bend (two pixels, as the speed lines of Norvo's characteristic sheet) through points a
// fifth of a pixel apart.
double Bend(double x) { return 40 + 0.004 * (x - 10) * (x - 10); }

void DrawThickBend(ChartCanvas& canvas)
{
    canvas.pen = {Qt::black, 2, PenStyle::Solid};
    canvas.MoveTo(QPointF(10, Bend(10)));
    for (double x = 10.2; x <= 110; x += 0.2)
        canvas.LineTo(QPointF(x, Bend(x)));
}

// Pixels lighter than ink though the line runs on three device pixels above and below them: the
// notches and seams of a line stroked a step at a time.
int LightInsideTheLine(const QImage& page)
{
    int light = 0;
    for (int x = 0; x < page.width(); ++x)
        for (int y = 3; y + 3 < page.height(); ++y)
            if (qGray(page.pixel(x, y)) >= 32 && qGray(page.pixel(x, y - 3)) < 64 && qGray(page.pixel(x, y + 3)) < 64)
                ++light;
    return light;
}

// `drawing` alone on a PDF page of its size, as a sheet exports it, and that page as a viewer shows
// it at `dpi`: smoothed.
QImage AsPdfPage(const report::Picture& drawing, const std::string& pdf, int dpi)
{
    const QSize size = drawing.Size();
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(96);
        writer.setPageSize(
            QPageSize(QSizeF(size.width() / 96.0 * 25.4, size.height() / 96.0 * 25.4), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        drawing.Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return reporttest::PdfPageImage(pdf, 1, dpi);
}

TEST(CurvePlaces, AThickCurvePrintsWithoutSeamsOrNotches)
{
    constexpr int kDpi = 600;
    const output::PrintPictureScope forPrint;
    const auto drawing = output::RecordForPrint(120, 100, [](QPainter& painter) {
        FixedCanvas canvas(painter, nullptr);
        DrawThickBend(canvas);
    });
    ASSERT_TRUE(drawing);

    const QImage printed = drawing->Pixels(kDpi / 96.0);
    ASSERT_GT(testsupport::Ink(printed), 0);
    EXPECT_EQ(LightInsideTheLine(printed), 0);

    testsupport::TempFolder folder;
    const QImage viewed = AsPdfPage(*drawing, folder.File("bend.pdf"), kDpi);
    ASSERT_FALSE(viewed.isNull());
    ASSERT_GT(testsupport::Ink(viewed), 0);
    EXPECT_EQ(LightInsideTheLine(viewed), 0);
}

} // namespace
