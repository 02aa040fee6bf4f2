/*
 * Tests the picture description parser pictures::PaintDescription, its line-numbered error
 * messages and pictures::PictureFormat. It then checks that the staged pictures load through the
 * CMyImage cache. A description starts each picture with "picture name width height" and paints it
 * with the indented steps that follow. Lines starting with # and blank lines are skipped. The
 * parser reports a fault by throwing std::runtime_error, which ErrorOf turns into a string.
 */
#include "controls/MyImage.h"
#include "tools/pictures/PictureScript.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Returns the message of the std::runtime_error thrown, or an empty string when the description
// parses.
std::string ErrorOf(const std::string& description)
{
    try {
        pictures::PaintDescription(description);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(PictureDescription, PaintsStepsOnAWhiteCanvas)
{
    // "rect x y w h" fills (1, 1) to (2, 2), so (3, 3) stays on the white canvas. The line step
    // paints column 5 from y 0 to 3. A fill whose range has the same colour at both ends paints
    // b.bmp solid.
    const auto pictures = pictures::PaintDescription(
        "# comment\n"
        "picture a.bmp 6 4\n"
        "  rect 1 1 2 2 #ff0000\n"
        "  line 5 0 5 3 #0000ff\n"
        "\n"
        "picture b.bmp 4 4\n"
        "  fill #102030..#102030\n");
    ASSERT_EQ(pictures.size(), 2u);
    const QImage& a = pictures[0].image;
    EXPECT_EQ(pictures[0].name, "a.bmp");
    EXPECT_EQ(a.size(), QSize(6, 4));
    EXPECT_EQ(a.pixel(0, 0) | 0xff000000, 0xffffffffu);
    EXPECT_EQ(a.pixel(1, 1) | 0xff000000, 0xffff0000u);
    EXPECT_EQ(a.pixel(2, 2) | 0xff000000, 0xffff0000u);
    EXPECT_EQ(a.pixel(3, 3) | 0xff000000, 0xffffffffu);
    EXPECT_EQ(a.pixel(5, 2) | 0xff000000, 0xff0000ffu);
    EXPECT_EQ(pictures[1].image.pixel(3, 3) | 0xff000000, 0xff102030u);
}

TEST(PictureDescription, FaultsNameTheirLine)
{
    // Each message starts with the 1-based number of the line at fault, followed by the reason.
    const struct { const char* text; const char* error; } cases[] = {
        {"rect 0 0 1 1 #000000\n", "line 1: a drawing step before the first picture"},
        {"picture a.bmp 4 4\n  rect 0 0 x 1 #000000\n", "line 2: not a whole number: \"x\""},
        {"picture a.bmp 4 4\n  fill red\n", "line 2: not a colour #rrggbb: \"red\""},
        {"picture a.bmp 4 4\n  blur 3\n", "line 2: unknown step \"blur\""},
        {"picture a.bmp 0 4\n", "line 1: picture size out of range"},
        {"picture a.bmp 2 2\npicture a.bmp 2 2\n", "line 2: picture \"a.bmp\" described twice"},
        {"picture a.bmp 4 4\n  polygon #000000 1,1 2,2\n", "line 2: \"polygon\" takes a paint and at least three points"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(PictureDescription, TextIsDrawnInsideThePicture)
{
    const auto pictures = pictures::PaintDescription("picture lib/img/t.jpg 60 20\n"
                                                     "  fill #ffffff\n"
                                                     "  boldtext 2 2 14 #000000 风机 Fan\n");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].name, "lib/img/t.jpg");
    const QImage& image = pictures[0].image;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    // More than 20 dark pixels show that the text was painted inside the 60 x 20 picture.
    EXPECT_GT(dark, 20);
    EXPECT_EQ(ErrorOf("picture a.bmp 4 4\n  text 0 0 12\n"), "line 2: \"text\" takes 5 or more values");
}

TEST(PictureDescription, TheExtensionChoosesTheFormat)
{
    // The extension is matched without regard to case ("A.JPEG"). A name with no extension falls
    // back to BMP.
    const struct { const char* name; const char* format; } cases[] = {
        {"a.bmp", "BMP"}, {"lib/img/a.jpg", "JPEG"}, {"A.JPEG", "JPEG"}, {"x.png", "PNG"},
        {"logo.ico", "ICO"}, {"noext", "BMP"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(pictures::PictureFormat(c.name), c.format) << c.name;
}

// The build stages the look's pictures under the names the forms ask for.
TEST(StagedPictures, EveryFixedNameLoadsThroughTheCache)
{
    CMyImage& cache = CMyImage::Instance();
    // Points the shared cache at the res/img folder under the build's NORVO4_DIR, where the staged
    // pictures live.
    cache.SetFolder(std::string(NORVO4_DIR) + "/res/img/");
    const char* names[] = {
        "bk.bmp", "bk2.bmp", "menu.bmp", "menu_focus.bmp", "menu_down.bmp",
        "min.bmp", "minfocus.bmp", "mindown.bmp", "max.bmp", "maxfocus.bmp", "maxdown.bmp",
        "close.bmp", "closefocus.bmp", "closedown.bmp",
        "normal_btn.bmp", "focus_btn.bmp", "down_btn.bmp", "normal_btn2.bmp", "focus_btn2.bmp", "down_btn2.bmp",
        "normal_btn3.bmp", "focus_btn3.bmp", "down_btn3.bmp", "btncn.bmp", "btncnfocus.bmp", "btncndown.bmp",
        "normal_edit.bmp", "focus_edit.bmp", "cbbtn.bmp",
        "arrow_gray.bmp", "arrow_gray_focus.bmp", "arrow_green.bmp", "arrow_green_focus.bmp",
        "ventiq.bmp", "ventiq-focus.bmp", "ventiq-down.bmp",
    };
    for (const char* name : names)
        EXPECT_FALSE(cache.GetBitmap(name).isNull()) << name;

    // The bar button's rounded top corners are cut away from its window, the rest is kept.
    const QRegion bar = cache.GetOutlineRegion("menu.bmp", 99, 10, -1, -1);
    EXPECT_FALSE(bar.contains(QPoint(0, 0)));
    EXPECT_FALSE(bar.contains(QPoint(98, 0)));
    EXPECT_TRUE(bar.contains(QPoint(49, 0)));
    EXPECT_TRUE(bar.contains(QPoint(0, 31)));
    // The edit frame is a full rectangle.
    EXPECT_EQ(cache.GetOutlineRegion("normal_edit.bmp", 80, 3, 22, -1).intersected(QRect(0, 0, 80, 22)),
              QRegion(0, 0, 80, 22));
    // The folder setting persists in the singleton cache after this test, so it is moved off the
    // staged folder again.
    cache.SetFolder("e:/img/");
}
