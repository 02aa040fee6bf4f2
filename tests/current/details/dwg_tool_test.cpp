// The outline-drawing renderer over the real CAD library and the sample drawings: the picture's
// size and pixels, what happens to the picture file on each failure, and the renderer of the run.
#include "current/DwgTool.h"

#include "output/charts/PictureResolution.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/report/ReportPicture.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Each fixture test gets scripted dialogs, its own temporary folder, a renderer over the CAD
// library and the path of a picture in that folder. It then calls RenderToBitmap, which returns
// the target path on success and an empty string on failure, and inspects the file on disk through
// Bytes or QImage. The two free tests install their own renderer as the run's renderer and restore
// or replace it themselves. The rendered picture is checked in several ways: its size, its pixels,
// whether it repeats byte for byte and what it carries for print. The failure cases check whether
// the old picture survives and which message is recorded.
const std::string Library = std::string(NORVO4_DIR) + "/CADImage.so";
const std::string Centrifugal = std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf";
const std::string Axial = std::string(NORVO_SOURCE_DIR) + "/data/drawings/axial_fan.dxf";

// Gives the whole file as a string so pictures can be compared byte for byte; the read's success
// is not checked here.
std::string Bytes(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

class DwgToolTest : public ::testing::Test {
protected:
    // Declared first so the scripted dialogs are in place before the renderer is made, and still
    // in place when it is destroyed.
    platform::ScopedScriptedDialogs dialogs;
    testsupport::TempFolder folder;
    CDwgTool tool{Library};
    // Relies on member order: the folder is built before this path is taken from it.
    std::string picture = folder.File("tmpshow.bmp");
};

TEST_F(DwgToolTest, PictureOfTheAskedSizeDrawnSmoothlyInsideAWhiteBorder)
{
    ASSERT_TRUE(tool.LibraryLoaded());
    // Height is passed before width, so 241, 370 asks for a picture 370 wide and 241 high, as
    // checked below.
    ASSERT_EQ(tool.RenderToBitmap(Centrifugal, 241, 370, picture), picture);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(Bytes(picture).substr(0, 2), "BM");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture)));
    EXPECT_EQ(image.size(), QSize(370, 241));

    int dark = 0;
    std::set<int> greys;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            greys.insert(g);
            // A grey below 224 counts as drawn ink.
            if (g < 224)
                ++dark;
            const bool border = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            if (border) {
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    // Integer division gives 89170 / 100 = 891, so more than about one percent of the pixels must
    // be dark.
    EXPECT_GT(dark, 370 * 241 / 100) << "hardly anything was drawn: " << dark;
    // Lines thinner than a picture pixel come out in shades between ink and paper.
    EXPECT_GT(greys.size(), 8u);

    // The same drawing again gives the same file; another drawing another picture.
    const std::string first = Bytes(picture);
    ASSERT_EQ(tool.RenderToBitmap(Centrifugal, 241, 370, picture), picture);
    EXPECT_EQ(Bytes(picture), first);
    ASSERT_EQ(tool.RenderToBitmap(Axial, 241, 370, picture), picture);
    EXPECT_NE(Bytes(picture), first);
    EXPECT_TRUE(tool.IsOpen()) << "the drawing stays open until the next render";
}

// A picture for print keeps the screen's size and carries the drawing, which a printer draws at
// its own resolution where the screen's picture has it.
TEST_F(DwgToolTest, PictureForPrintCarriesTheDrawingInTheSamePlace)
{
    ASSERT_EQ(tool.RenderToBitmap(Centrifugal, 241, 370, picture), picture);
    QImage screen;
    ASSERT_TRUE(screen.load(QString::fromStdString(picture)));
    // Read back through the report loader at print ratio, the plain screen picture still comes out
    // at screen size.
    EXPECT_EQ(report::LoadPictureFile(picture)->Pixels(output::PrintPixelRatio).size(), QSize(370, 241))
        << "no drawing goes with the screen's picture";
    {
        // Scoped in braces so print rendering ends before the file is compared with the screen
        // picture.
        const output::PrintPictureScope forPrint;
        ASSERT_EQ(tool.RenderToBitmap(Centrifugal, 241, 370, picture), picture);
    }
    QImage file;
    ASSERT_TRUE(file.load(QString::fromStdString(picture)));
    EXPECT_EQ(file, screen);
    const QImage print = report::LoadPictureFile(picture)->Pixels(output::PrintPixelRatio);
    EXPECT_EQ(print.size(), output::StoredPictureSize(370, 241, output::PrintPixelRatio));
    // Compares where the ink lies once the print picture is scaled back to screen size; each
    // corner may move at most 3 pixels in total.
    const QRect near = testsupport::InkBox(screen), far = testsupport::InkBox(testsupport::ScaledTo(print, screen.size()));
    EXPECT_FALSE(near.isEmpty());
    EXPECT_LE((near.topLeft() - far.topLeft()).manhattanLength(), 3);
    EXPECT_LE((near.bottomRight() - far.bottomRight()).manhattanLength(), 3);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(DwgToolTest, FailuresAreNeverReportedAsAPicture)
{
    // A small good picture made first; every case below starts from these bytes.
    ASSERT_EQ(tool.RenderToBitmap(Centrifugal, 60, 80, picture), picture);
    const std::string good = Bytes(picture);
    const std::string garbage = folder.Write("garbage.dxf", "this is not a drawing\n");
    struct Case {
        const char* name;
        std::string drawing;
        int height, width;
        std::string target;
        bool pictureKept; // false: the picture file is gone afterwards
        const char* message;
    };
    const Case cases[] = {
        {"no drawing named", "", 60, 80, picture, true, ""},
        {"drawing missing", folder.File("gone.dxf"), 60, 80, picture, true, ""},
        {"zero width", Centrifugal, 60, 0, picture, true, ""},
        {"zero height", Centrifugal, 0, 80, picture, true, ""},
        {"negative size", Centrifugal, -60, -80, picture, true, ""},
        {"picture below a file", Centrifugal, 60, 80, garbage + "/tmpshow.bmp", true, ""},
        {"picture is a folder", Centrifugal, 60, 80, folder.Path(), true, ""},
        {"drawing unreadable", garbage, 60, 80, picture, false, "CAD文件读取失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->shown.clear();
        // Only the unreadable-drawing case removes the picture, so it is written back before the
        // next case.
        if (!platform::FileExists(picture))
            folder.Write("tmpshow.bmp", good);
        // Every case must return an empty string rather than a path.
        EXPECT_EQ(tool.RenderToBitmap(c.drawing, c.height, c.width, c.target), "");
        EXPECT_EQ(platform::FileExists(picture), c.pictureKept);
        if (c.pictureKept) {
            EXPECT_EQ(Bytes(picture), good);
        }
        std::vector<std::string> shown;
        for (const auto& m : dialogs->shown)
            shown.push_back(m.text);
        EXPECT_EQ(shown, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(DwgToolRun, WithoutTheLibraryEveryRenderFailsAfterOneMessage)
{
    platform::ScopedScriptedDialogs dialogs;
    testsupport::TempFolder folder;
    const std::string picture = folder.Write("tmpshow.bmp", "old");
    // The library path points into the empty temporary folder, so loading fails.
    auto previous = InstallDwgTool(std::make_unique<CDwgTool>(folder.File("CADImage.so")));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "CADImage.dll not loaded!");
    EXPECT_EQ(TheDwgTool().RenderToBitmap(Centrifugal, 60, 80, picture), "");
    EXPECT_EQ(TheDwgTool().RenderToBitmap(Axial, 60, 80, picture), "");
    // Later renders add no message to the one shown at load.
    EXPECT_EQ(dialogs->shown.size(), 1u);
    InstallDwgTool(std::move(previous));
}

TEST(DwgToolRun, TheRunsRendererClosesItsDrawingWhenTheProgramEnds)
{
    // The run's renderer outlives the entry point: it closes its open drawing from the exit
    // handlers, after the library's first use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool rendered = false;
            {
                platform::ScopedScriptedDialogs dialogs;
                testsupport::TempFolder folder;
                InstallDwgTool(nullptr);
                InstallDwgTool(std::make_unique<CDwgTool>(Library));
                rendered = !TheDwgTool().RenderToBitmap(Centrifugal, 60, 80, folder.File("tmpshow.bmp")).empty() &&
                           dialogs->shown.empty();
            }
            std::exit(rendered ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
