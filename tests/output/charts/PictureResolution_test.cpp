// Pictures made for print: the layout of the screen's picture, drawn at the printer's resolution.
#include "output/charts/BeltSheet.h"
#include "output/charts/PictureResolution.h"
#include "output/charts/SingleChart.h"
#include "tests/output/charts/DirectModel.h"
#include "tests/output/charts/FixedCanvas.h"
#include "tests/support/PictureCompare.h"
#include "tools/chartshots/SyntheticModels.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using output::PrintPixelRatio;

TEST(PictureResolution, StoredSizeIsTheLayoutTimesTheRatioRoundedUp)
{
    const struct {
        int width, height;
        double ratio;
        QSize stored;
    } cases[] = {
        {100, 50, 1, {100, 50}},     {100, 50, PrintPixelRatio, {320, 160}}, {241, 370, PrintPixelRatio, {772, 1184}},
        {1, 1, PrintPixelRatio, {4, 4}}, {0, 10, 1, {}},                     {10, -1, PrintPixelRatio, {}},
        {20000, 10, PrintPixelRatio, {}}, {10, 10, 0.5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.ratio));
        EXPECT_EQ(output::StoredPictureSize(c.width, c.height, c.ratio), c.stored);
        const QImage picture = output::NewPicture(c.width, c.height, c.ratio);
        EXPECT_EQ(picture.isNull(), c.stored.isEmpty());
        if (!picture.isNull()) {
            EXPECT_EQ(picture.size(), c.stored);
            EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), c.ratio);
            EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), qRgb(255, 255, 255));
        }
    }
    // Print resolution: 300 dots to the inch or more for a box measured in screen pixels.
    EXPECT_GE(PrintPixelRatio * 96, 300);
}

// Outside a print scope a picture file carries no drawing; inside one its drawing is recorded at
// the laid-out size.
TEST(PictureResolution, DrawingsAreRecordedForPrintWhileAScopeLives)
{
    int drawn = 0;
    const auto draw = [&](QPainter& painter) {
        ++drawn;
        painter.drawLine(0, 0, 29, 19);
    };
    EXPECT_FALSE(output::MakingForPrint());
    EXPECT_EQ(output::RecordForPrint(30, 20, draw), nullptr);
    EXPECT_EQ(drawn, 0);
    {
        const output::PrintPictureScope outer;
        {
            const output::PrintPictureScope inner;
        }
        EXPECT_TRUE(output::MakingForPrint());
        const auto drawing = output::RecordForPrint(30, 20, draw);
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->Size(), QSize(30, 20));
        EXPECT_EQ(output::RecordForPrint(0, 20, draw), nullptr);
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(output::MakingForPrint());
}

// A chart drawn with the real fonts on the screen's picture.
QImage Render(const std::function<void(ChartCanvas&)>& draw, int width, int height)
{
    QImage picture = output::NewPicture(width, height);
    {
        QPainter painter(&picture);
        ChartCanvas canvas(painter, &picture);
        draw(canvas);
    }
    return picture;
}

// The same chart recorded for print and played at `ratio` device pixels per laid-out pixel, as a
// printer plays it.
QImage Printed(const std::function<void(ChartCanvas&)>& draw, int width, int height, double ratio)
{
    const output::PrintPictureScope forPrint;
    const auto drawing = output::RecordForPrint(width, height, [&](QPainter& painter) {
        ChartCanvas canvas(painter);
        draw(canvas);
    });
    return drawing ? drawing->Pixels(ratio) : QImage();
}

// Brought back to the screen's pixels, the printed chart is the screen's chart: its smooth lines
// and zones, its pen lines and its texts in the same places with the same weight.
TEST(PictureResolution, ChartsKeepTheirLayoutAndWeightAtPrintResolution)
{
    chartshots::LoadSyntheticModels();
    constexpr int W = 520, H = 600;
    const struct {
        const char* name;
        std::function<void(ChartCanvas&)> draw;
    } charts[] = {
        {"belt-driven sheet",
         [](ChartCanvas& canvas) {
             DrawBeltFanSheet(canvas, chartshots::SyntheticBelt::series, chartshots::SyntheticBelt::subType,
                              chartshots::SyntheticBelt::model, 10000, 1250, W, H, true, 1.2, "KT-500");
         }},
        {"single curve",
         [](ChartCanvas& canvas) {
             SingleDrawBuf.Recompute(DirectModel(), canvas, W, H, 1.2, std::nullopt, "DF", "450", 600);
             DrawSingleChart(canvas, ChartMarks{2000, 600, 3000, 840, 4000, 560});
         }},
    };
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart.name);
        const QImage screen = Render(chart.draw, W, H);
        const QImage print = Printed(chart.draw, W, H, PrintPixelRatio);
        ASSERT_EQ(print.size(), output::StoredPictureSize(W, H, PrintPixelRatio));
        const QImage back = testsupport::ScaledTo(print, screen.size());
        const double inkRatio = testsupport::Ink(back) / testsupport::Ink(screen);
        EXPECT_GT(inkRatio, 0.85);
        EXPECT_LT(inkRatio, 1.2);
        const QRect a = testsupport::InkBox(screen), b = testsupport::InkBox(back);
        EXPECT_LE(std::abs(a.left() - b.left()) + std::abs(a.top() - b.top()), 4) << "moved";
        EXPECT_LE(std::abs(a.right() - b.right()) + std::abs(a.bottom() - b.bottom()), 4) << "resized";
        // Seen from farther away (a quarter of the size), where a line a pixel aside makes no odds.
        const QSize far = screen.size() / 4;
        const double difference = testsupport::MeanDifference(testsupport::ScaledTo(screen, far), testsupport::ScaledTo(back, far));
        EXPECT_LT(difference, 6.5);
    }
}

} // namespace
