// Renders every sample drawing of data/drawings through the binding and the real library into a
// PNG under the build folder (cad-renders/), the way the outline renderer does: four times the
// picture's size on white, then shrunk smoothly. The pictures are for looking at; the test checks
// that each drawing opened, left ink on the page and stayed inside it.
#include "cad/CadLibraryBinding.h"
#include "platform/base/Dialogs.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct Ink {
    int dark = 0;
    int onBorder = 0;
};

Ink CountInk(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++ink.dark;
                if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1)
                    ++ink.onBorder;
            }
    return ink;
}

} // namespace

class SampleDrawings : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleDrawings, RenderToPngInsideThePicture)
{
    platform::ScopedScriptedDialogs dialogs;
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, std::string(NORVO4_DIR) + "/CADImage.so");
    ASSERT_TRUE(cad.LibraryLoaded());
    const std::string path = std::string(NORVO_SOURCE_DIR) + "/data/drawings/" + GetParam();
    ASSERT_TRUE(cad.Open(path)) << path;
    EXPECT_TRUE(dialogs->shown.empty());

    const int width = 900, height = 700;
    QImage big(width * 4, height * 4, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        QPainter painter(&big);
        cad.SetCanvas(&painter);
        cad.FitToWindow(big.height(), big.width());
        cad.Draw();
    }
    const QImage picture = big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString folder = QString(NORVO_BINARY_DIR) + "/cad-renders";
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + "/" + QString(GetParam()) + ".png"));

    const Ink ink = CountInk(big);
    EXPECT_GT(ink.dark, big.width() * big.height() / 400) << "hardly anything was drawn";
    EXPECT_EQ(ink.onBorder, 0) << "the fitted drawing runs over the picture's edge";
}

INSTANTIATE_TEST_SUITE_P(Cad, SampleDrawings, ::testing::Values("centrifugal_fan.dxf", "axial_fan.dxf", "default.dwg",
                                                           "outline_centrifugal.dxf", "outline_axial.dxf",
                                                           "outline_box.dxf"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });
