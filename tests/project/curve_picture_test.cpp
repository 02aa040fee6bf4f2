/*
 * Runs real selections against the loaded catalogue. It checks the BMP that SaveCurvePicture
 * writes to the settings path by its size and its count of non-white pixels. It also follows the
 * item's read-out point across successive DrawCurve calls, with and without a requested reset.
 */
#include "tests/project/ProjectTestSupport.h"

#include "output/charts/Canvas.h"
#include "project/FanSelItem.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using projecttest::ProjectTest;

namespace {

class CurvePictureTest : public ProjectTest {
protected:
    // Its ASSERT only ends this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test.
    void Selected(FanSelItem& item, const char* type, const char* series, double flow, double pressure)
    {
        item.fanTypeCode = type;
        item.useCode = "ptfj";
        item.flow = flow;
        item.pressure = pressure;
        auto* s = new SerieName;
        s->name = series;
        item.series.Add(s);
        ASSERT_TRUE(item.Select());
    }
    static int NonWhitePixels(const QImage& picture)
    {
        int count = 0;
        // Compares each pixel exactly with opaque white, so any tint counts as ink.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixel(x, y) != qRgb(255, 255, 255);
        return count;
    }
};

TEST_F(CurvePictureTest, SavedPictureOfEveryKind)
{
    const struct {
        const char* type;
        const char* series;
        double flow, pressure;
        bool sheet;
    } cases[] = {
        {"0101", "KT4-72", 6000, 600, false}, {"0101", "KT4-72", 6000, 600, true}, {"0102", "KD-11", 4000, 600, false},
        {"0103", "KA-40", 12000, 200, false}, {"0104", "KP-100", 1500, 300, false}, {"0105", "KR-30", 6000, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        FanSelItem item(1, 1, c.flow, 0, 0, c.pressure, 0);
        ASSERT_NO_FATAL_FAILURE(Selected(item, c.type, c.series, c.flow, c.pressure));
        // This text is not a BMP, so the load below fails unless the save overwrote it.
        folder.Write("drawline.bmp", "an old picture");
        ASSERT_TRUE(item.SaveCurvePicture(item.GetSelectedResult(), 480, 360, c.sheet));
        QImage picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(settings.curvePicturePath), "BMP"));
        EXPECT_EQ(picture.size(), QSize(480, 360));
        // A chart was drawn: many pixels are not the background, and the picture is not all ink.
        const int ink = NonWhitePixels(picture);
        EXPECT_GT(ink, 2000);
        // The upper bound is 155520 pixels, nine tenths of 480 × 360.
        EXPECT_LT(ink, 480 * 360 * 9 / 10);
        EXPECT_FALSE(item.curveReset);
    }
    FanSelItem none;
    // A default item given no candidate saves nothing.
    EXPECT_FALSE(none.SaveCurvePicture(nullptr, 100, 100, false));
}

TEST_F(CurvePictureTest, TheReadOutPointStaysUntilAReset)
{
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    ASSERT_NO_FATAL_FAILURE(Selected(item, "0101", "KT4-72", 6000, 600));
    const CResultRecord* c = item.GetSelectedResult();
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    ChartCanvas canvas(painter, &picture);
    // -1 means no point has been read out yet.
    EXPECT_EQ(item.curvePointFlow, -1);
    ASSERT_TRUE(item.DrawCurve(c, 400, 300, canvas, false, false));
    EXPECT_EQ(item.curvePointFlow, 6000); // the duty flow and the operating pressure
    EXPECT_EQ(item.curvePointPressure, c->values[8]);
    // A point set by hand survives a drawing that does not ask for a reset.
    item.curvePointFlow = 5000;
    item.curvePointPressure = 700;
    ASSERT_TRUE(item.DrawCurve(c, 400, 300, canvas, false, false));
    EXPECT_EQ(item.curvePointFlow, 5000);
    ASSERT_TRUE(item.DrawCurve(c, 400, 300, canvas, false, true));
    EXPECT_EQ(item.curvePointFlow, 6000);
    EXPECT_FALSE(item.curveReset);
    // With no candidate DrawCurve fails, but the requested reset stays pending.
    EXPECT_FALSE(item.DrawCurve(nullptr, 400, 300, canvas, false, true));
    EXPECT_TRUE(item.curveReset); // asked for, kept for the next drawing
    CResultRecord unknown;
    unknown.kind = 9;
    // A kind outside 0 to 4 still draws, and this drawing uses up the pending reset.
    EXPECT_TRUE(item.DrawCurve(&unknown, 400, 300, canvas, false, false));
    EXPECT_FALSE(item.curveReset);
}

} // namespace
