// Where the smooth lines land: on the pixels of the picture they are drawn on, so a picture stored
// finer than the screen (or a printer) gets a curve's points at its own resolution, not in the
// whole-pixel steps of the screen.
#include "output/charts/MyAgg.h"
#include "output/charts/PictureResolution.h"
#include "tests/support/CurveRows.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::CentreRows;
using testsupport::LargestStep;

// A shallow curve (y = 20 + 0.3 x) through points a tenth of a laid-out pixel apart, the way the
// sheets pass their mapped points.
void DrawShallowLine(CMyAgg& agg)
{
    agg.MoveTo(5.0, 20 + 0.3 * 5.0);
    for (double x = 5.1; x <= 45.0; x += 0.1)
        agg.LineTo(x, 20 + 0.3 * x);
    agg.DrawPath(CMyAgg::Colour(0, 0, 0), 1);
}

TEST(MyAggPlaces, ACurveFollowsThePixelsOfItsPicture)
{
    constexpr double ratio = 4;
    // The same line on a picture stored at four pixels per laid-out pixel and on a recording
    // played there: slope 0.3 gives a row change of about 0.3 a column; steps of the screen's pixels
    // would jump by 4 rows every 13 columns.
    QImage stored = output::NewPicture(50, 40, ratio);
    {
        CMyAgg agg(stored);
        DrawShallowLine(agg);
    }
    QPicture recording;
    {
        QPainter painter(&recording);
        CMyAgg agg(painter);
        DrawShallowLine(agg);
    }
    QImage played = output::NewPicture(50, 40, ratio);
    {
        QPainter painter(&played);
        painter.drawPicture(0, 0, recording);
    }
    for (const QImage* picture : {&stored, &played}) {
        SCOPED_TRACE(picture == &stored ? "stored" : "played");
        const std::vector<double> rows = CentreRows(*picture, 10 * 4, 40 * 4);
        EXPECT_LT(LargestStep(rows), 1.0);
        EXPECT_NEAR(rows.back() - rows.front(), 0.3 * (rows.size() - 1), 1.0);
    }

    // On the screen's picture the points are cut to whole pixels, as they always were.
    QImage screen = output::NewPicture(50, 40), whole = output::NewPicture(50, 40);
    {
        CMyAgg agg(screen);
        DrawShallowLine(agg);
        CMyAgg cut(whole);
        cut.MoveTo(5, 21);
        for (double x = 5.1; x <= 45.0; x += 0.1)
            cut.LineTo(std::trunc(x), std::trunc(20 + 0.3 * x));
        cut.DrawPath(CMyAgg::Colour(0, 0, 0), 1);
    }
    EXPECT_EQ(screen, whole);
}

} // namespace
