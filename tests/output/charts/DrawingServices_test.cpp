/*
 * Checks the drawing services the charts use: CMyAgg's anti-aliased paths and polygons on a 32-bit
 * picture, DrawRotatedText, and ChartCanvas text measuring and text boxes. Every picture starts
 * white, so any pixel that is no longer white counts as ink. A Picture must be finished with Done
 * before its pixels are read.
 */
#include "output/charts/MyAgg.h"
#include "output/charts/RotatedText.h"
#include "platform/gui/Fonts.h"
#include "tests/output/charts/FixedCanvas.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Format_RGB32 keeps four bytes per pixel, so pixel x starts 4 * x bytes into row y. The bytes are
// read raw, in the order the image stores them.
const unsigned char* PixelBytes(const QImage& image, int x, int y)
{
    return image.constScanLine(y) + 4 * x;
}

TEST(MyAgg, FullyCoveredPixelsGetBlueGreenRedOpaque)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CMyAgg agg(image);
    agg.MoveTo(2, 10);
    agg.LineTo(38, 10);
    agg.DrawPath(CMyAgg::Colour(18, 158, 56), 4);
    const unsigned char* p = PixelBytes(image, 20, 10);
    // The stored bytes run blue, green, red, then an opaque 255, which is the reverse of the
    // Colour(18, 158, 56) arguments.
    EXPECT_EQ(p[0], 56);
    EXPECT_EQ(p[1], 158);
    EXPECT_EQ(p[2], 18);
    EXPECT_EQ(p[3], 255);
    // Red and Blue report the last drawn colour as fractions of 255.
    EXPECT_DOUBLE_EQ(agg.Red(), 18 / 255.0);
    EXPECT_DOUBLE_EQ(agg.Blue(), 56 / 255.0);
    // Away from the line nothing changed; at its soft edge the colour is blended with white.
    EXPECT_EQ(image.pixel(20, 2), qRgb(255, 255, 255));
}

TEST(MyAgg, ThinLineBlendsAndSecondDrawIsEmpty)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CMyAgg agg(image);
    agg.MoveTo(0, 5);
    agg.LineTo(39, 15);
    // Colour 0 is black, and width -1 draws the thin line that the message below describes. The
    // loop then counts every non-white pixel and every pure-black pixel.
    agg.DrawPath(0, -1);
    int touched = 0, black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            QRgb c = image.pixel(x, y);
            if (c != qRgb(255, 255, 255))
                ++touched;
            if (c == qRgb(0, 0, 0))
                ++black;
        }
    EXPECT_GT(touched, 30);
    EXPECT_EQ(black, 0) << "a 0.8 pixel line covers no pixel fully";

    // DrawPath uses up the path it renders. A second call with no new moves therefore leaves the
    // picture unchanged, even with another colour and width.
    QImage before = image.copy();
    agg.DrawPath(CMyAgg::Colour(255, 0, 0), 5);
    EXPECT_EQ(image, before);
}

TEST(MyAgg, PolygonIsFilledAndClippedToThePicture)
{
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    CMyAgg agg(image);
    // The square reaches 10 pixels past the top-left corner. Only its part inside the picture,
    // columns and rows 0..19, is filled, and (25, 25) stays white.
    agg.PolyMoveTo(-10, -10);
    agg.PolyLineTo(20, -10);
    agg.PolyLineTo(20, 20);
    agg.PolyLineTo(-10, 20);
    agg.DrawPath(CMyAgg::Colour(210, 231, 208), -1);
    EXPECT_EQ(image.pixel(0, 0), qRgb(210, 231, 208));
    EXPECT_EQ(image.pixel(19, 19), qRgb(210, 231, 208));
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));
    // Two polygons in one render: the open first one is closed by the second move.
    agg.PolyMoveTo(22, 22);
    agg.PolyLineTo(29, 22);
    agg.PolyLineTo(29, 29);
    agg.PolyLineTo(22, 29);
    // Both shapes are filled by the one DrawPath in one colour, and (25, 25) lies inside the
    // square.
    agg.PolyMoveTo(0, 25);
    agg.PolyLineTo(5, 25);
    agg.PolyLineTo(5, 29);
    agg.DrawPath(CMyAgg::Colour(0, 0, 255), -1);
    EXPECT_EQ(image.pixel(25, 25), qRgb(0, 0, 255));
}

TEST(MyAgg, SharesThePictureWithThePainter)
{
    // The canvas's painter stays active while CMyAgg writes into the same image. The red lines
    // drawn before and after and the black one between all survive, so the two take turns on one
    // picture.
    Picture pic(40, 40);
    pic.canvas->pen.color = Qt::red;
    pic.canvas->MoveTo(0, 5);
    pic.canvas->LineTo(39, 5);
    {
        CMyAgg agg(pic.image);
        agg.MoveTo(0, 20);
        agg.LineTo(39, 20);
        agg.DrawPath(0, 3);
    }
    pic.canvas->MoveTo(0, 30);
    pic.canvas->LineTo(39, 30);
    QImage& image = pic.Done();
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 30), qRgb(255, 0, 0));
}

TEST(MyAgg, RefusesPicturesThatAreNot32Bit)
{
    QImage image(10, 10, QImage::Format_RGB888);
    // The braces make this a temporary; with parentheses the statement would declare a CMyAgg
    // named image.
    EXPECT_ANY_THROW(CMyAgg{image});
}

// Counts the non-white pixels and returns their bounding box through the references. With no ink
// the box stays inverted (top = height, bottom = -1), so callers check the count first.
int InkRows(const QImage& image, int& top, int& bottom, int& left, int& right)
{
    top = image.height(), bottom = -1, left = image.width(), right = -1;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++count;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    return count;
}

TEST(RotatedText, UpwardTextRestoresTheFontAndLeavesTheBrushClear)
{
    // false gives the real-metrics ChartCanvas, so the text is drawn and measured with an actual
    // font.
    Picture pic(100, 100, false);
    pic.canvas->font = {"宋体", 12, Qt::blue};
    pic.canvas->brush.style = BrushStyle::Solid;
    // The angle is in tenths of a degree, so 900 is a quarter turn.
    DrawRotatedText("Pt(Pa)", 50, 90, *pic.canvas, 900);
    EXPECT_EQ(pic.canvas->font.name, "宋体");
    EXPECT_EQ(pic.canvas->font.size, 12);
    EXPECT_EQ(pic.canvas->font.color, QColor(Qt::blue));
    EXPECT_EQ(pic.canvas->brush.style, BrushStyle::Clear);
    QImage& image = pic.Done();
    int top, bottom, left, right;
    ASSERT_GT(InkRows(image, top, bottom, left, right), 0);
    // Written upwards from (50, 90): taller than wide, above the start, right of it.
    EXPECT_GT(bottom - top, right - left);
    EXPECT_LE(bottom, 90);
    EXPECT_GE(left, 50);
    EXPECT_LT(top, 70);
}

TEST(RotatedText, UnturnedTextRunsRightFromItsCorner)
{
    Picture pic(100, 40, false);
    DrawRotatedText("SPower", 10, 10, *pic.canvas, 0);
    QImage& image = pic.Done();
    int top, bottom, left, right;
    ASSERT_GT(InkRows(image, top, bottom, left, right), 0);
    EXPECT_GT(right - left, bottom - top);
    EXPECT_GE(top, 10);
    EXPECT_GE(left, 10);
}

} // namespace

namespace {

TEST(ChartCanvas, MeasuresWithTheMappedFontAt96Dpi)
{
    Picture pic(50, 50, false);
    pic.canvas->font = {"Arial", 8, Qt::black};
    // An 8-point design font becomes 11 pixels: 8 x 96 / 72 is 10.67, rounded.
    const QFont arial = platform::DesignFont("Arial", 8);
    EXPECT_EQ(arial.pixelSize(), 11);
    EXPECT_EQ(pic.canvas->TextHeight("X"), QFontMetrics(arial, &pic.image).height());
    // Changing the font size afterwards changes the measure, so TextHeight reads the canvas's
    // current font on each call.
    pic.canvas->font.size = 12;
    EXPECT_GT(pic.canvas->TextHeight("X"), QFontMetrics(arial, &pic.image).height());
    EXPECT_GT(pic.canvas->TextWidth("999999"), pic.canvas->TextWidth("99"));
}

TEST(ChartCanvas, OpaqueBrushPaintsTheTextBox)
{
    Picture pic(60, 30);
    // A solid brush fills the text's box behind the glyphs; a clear brush leaves the box white.
    pic.canvas->brush = {Qt::yellow, BrushStyle::Solid};
    pic.canvas->TextOut(5, 5, "ab");
    pic.canvas->brush.style = BrushStyle::Clear;
    pic.canvas->TextOut(35, 5, "ab");
    QImage& image = pic.Done();
    // The fixed canvas measures "ab" as 12 x 10: its box is yellow where no glyph covers it.
    EXPECT_EQ(image.pixel(6, 5), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(36, 5), qRgb(255, 255, 255));
}

} // namespace
