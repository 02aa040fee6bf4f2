// The whole view on devices of any pixel ratio: a drawing fitted into a picture whose pixels are
// finer than the painter's own (a screen scaled by 1.5 or 2) shows all of itself, as on one of a
// pixel to a pixel.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/support/PictureCompare.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace dxftest;

TEST(PixelRatio, AFittedDrawingInksItsFourCornersOnAPictureOfAnyPixelRatio)
{
    TempFolder folder;
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(folder.Write("frame.dxf", Frame()), {}, error);
    ASSERT_TRUE(drawing) << error.Shown();
    // 480 x 360 logical pixels, the drawing fitted with a margin of 20 on every side.
    const QRectF target(20, 20, 440, 330);
    // The painter's own transform, scaling the target back to the same place, changes nothing.
    const struct {
        double ratio, world;
    } cases[] = {{1, 1}, {1.25, 1}, {1.5, 1}, {2, 1}, {3, 1}, {1, 0.5}, {2, 0.5}, {1.5, 4}};
    for (const auto& [ratio, world] : cases) {
        SCOPED_TRACE(::testing::Message() << "pixel ratio " << ratio << ", world scale " << world);
        QImage picture(static_cast<int>(std::ceil(480 * ratio)), static_cast<int>(std::ceil(360 * ratio)),
                       QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.scale(world, world);
            drawing->Draw(painter, QRectF(target.topLeft() / world, target.size() / world));
        }
        EXPECT_EQ(testsupport::UninkedCorners(picture, target), "");
        // Nothing beyond the frame: the ink is the frame's, within a device pixel or two.
        const QRect ink = testsupport::InkBox(picture);
        EXPECT_NEAR(ink.left(), target.left() * ratio, 2);
        EXPECT_NEAR(ink.right(), target.right() * ratio, 2);
    }
}
