// Norvo's curve pictures recorded for print: played at a printer's resolution, a curve runs in the
// device's own pixels, not in the steps of the screen's.
#include "classic/charts/ClassicSinglePictures.h"
#include "tests/classic/charts/ChartFixture.h"
#include "tests/support/CurveRows.h"

#include <gtest/gtest.h>

namespace classic::test {
namespace {

// Device pixels per laid-out pixel. Lines are not smoothed, so a curve's row may move by a device
// pixel or so from one column to the next; points cut to the screen's pixels move it by up to 8.
constexpr double kRatio = 8;

TEST(ClassicCurvePlaces, ABeltFansPressureCurvesPrintWithoutScreenPixelSteps)
{
    constexpr int W = 417, H = 465;
    const QImage played = PrintedChart(W, H, kRatio, [](ChartCanvas& canvas) {
        RenderBeltSingleCurves(canvas, "KT4-72", "A", "5", 1450, 4000, 1.2, W, H, 0, 0, true, "T", SampleCatalogue());
    });
    ASSERT_FALSE(played.isNull());
    const SinglePictureState& st = BeltPictureState();
    const BandEdges& band = st.BandRect[0];
    // Total and static pressure, each in its own colour inside the band, left of the duty's marks.
    for (int colour : {0, 1}) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        const std::vector<double> rows = testsupport::CentreRows(
            played, static_cast<int>((band.left + 2) * kRatio), static_cast<int>((st.DutyX - 5) * kRatio),
            testsupport::OfColour(SingleCurveColour(colour).rgb()), static_cast<int>((band.top + 1) * kRatio),
            static_cast<int>((band.bottom - 1) * kRatio));
        EXPECT_LE(testsupport::LargestStep(rows), 1.5);
    }
}

} // namespace
} // namespace classic::test
