/*
 * Tests the picture helpers TraceOutline, StretchNineSlice and StretchThreeSlice, and the CMyImage
 * picture cache built on them. The helper tests trace known pixel layouts and probe chosen pixels
 * against the source part each should come from. The cache tests go through the shared
 * CMyImage::Instance(). They show that a missing picture is remembered as empty until SetFolder,
 * that a file is loaded once, and that stretched copies are cached per request. They also cover
 * outline regions and a damaged file that is reported once.
 */
#include "controls/MyImage.h"
#include "tests/controls/ControlsTestSupport.h"

#include "platform/base/Exception.h"

#include <QFile>
#include <fstream>
#include <vector>

using controls_test::PictureFolder;

namespace {

// White is the background colour that TraceOutline skips; any other colour counts as drawn.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

std::vector<QPoint> Points(std::initializer_list<QPoint> list) { return std::vector<QPoint>(list); }

// A 6 x 6 picture whose nine parts (slice 2) each have their own colour.
QImage NinePartPicture()
{
    // Splits the picture into 2-pixel bands, so colours[row band][column band] gives each of the
    // nine parts its own colour.
    QImage image(6, 6, QImage::Format_RGB32);
    const QRgb colours[3][3] = {{0xff100000, 0xff200000, 0xff300000},
                                {0xff001000, 0xff002000, 0xff003000},
                                {0xff000010, 0xff000020, 0xff000030}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, colours[y < 2 ? 0 : y < 4 ? 1 : 2][x < 2 ? 0 : x < 4 ? 1 : 2]);
    return image;
}

// Forces alpha to 0xff so pixels compare equal to opaque qRgb constants.
QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000; }

} // namespace

TEST(TraceOutline, FollowsLeftAndRightBoundaryOneRowBeyond)
{
    QImage image = Canvas(4, 4);
    for (int x = 1; x <= 2; ++x) image.setPixel(x, 0, 0xff000000);
    for (int x = 0; x <= 3; ++x) image.setPixel(x, 1, 0xff000000);
    image.setPixel(2, 2, 0xff808080);   // any colour but white is drawn
    // The capacity here is 2 * height + 8 = 16; the test then checks that the points used stay
    // within 2 * 4 + 4 = 12.
    CMyPoints outline(2 * 4 + 8);
    TraceOutline(image, outline);
    // The left side runs downward from one row above the first drawn row to one row below the
    // last, taking each row's leftmost drawn x. Row 0 gives 1, row 1 gives 0, row 2 gives 2, and
    // the rows beyond repeat the nearest row. The right side comes back up using rightmost x + 1:
    // 3, 4, 3.
    EXPECT_EQ(outline.points, Points({{1, -1}, {1, 0}, {0, 1}, {2, 2}, {2, 3}, {3, 3}, {3, 2}, {4, 1}, {3, 0}, {3, -1}}));
    EXPECT_LE(outline.Count(), 2 * 4 + 4);
}

TEST(TraceOutline, HolesAndPiecesFollowOnlyTheOuterPixelsOfEachRow)
{
    QImage image = Canvas(5, 1);
    image.setPixel(0, 0, 0xff000000);
    image.setPixel(4, 0, 0xff000000);   // two pieces with white between
    CMyPoints outline(10);
    TraceOutline(image, outline);
    // Only the outermost drawn pixels of the single row count. The left x is 0 and the right x is
    // 4 + 1 = 5, so the white gap between the pieces is spanned.
    EXPECT_EQ(outline.points, Points({{0, -1}, {0, 0}, {0, 1}, {5, 1}, {5, 0}, {5, -1}}));
}

TEST(TraceOutline, AllWhitePictureHasNoOutline)
{
    CMyPoints outline(12);
    TraceOutline(Canvas(3, 2), outline);
    // Both an all-white picture and a null QImage leave the outline with no points.
    EXPECT_EQ(outline.Count(), 0);
    TraceOutline(QImage(), outline);
    EXPECT_EQ(outline.Count(), 0);
}

TEST(StretchNineSlice, KeepsCornersAndStretchesEdgesAndCentre)
{
    QImage target;
    // Arguments are the source, the target, the slice of 2, the height of 8 and the width of 10.
    // The 2 x 2 corners are copied as they are, and the 2-pixel middle bands stretch to 6 columns
    // across and 4 rows down.
    StretchNineSlice(NinePartPicture(), target, 2, 8, 10);
    ASSERT_EQ(target.size(), QSize(10, 8));
    struct Probe { int x, y; QRgb colour; };
    const Probe probes[] = {
        {0, 0, 0xff100000}, {1, 1, 0xff100000},   // top-left corner unchanged
        {5, 0, 0xff200000}, {7, 1, 0xff200000},   // top edge stretched along x
        {9, 0, 0xff300000}, {8, 1, 0xff300000},   // top-right corner
        {0, 4, 0xff001000}, {1, 5, 0xff001000},   // left edge stretched along y
        {5, 4, 0xff002000}, {2, 2, 0xff002000}, {7, 5, 0xff002000},   // centre both ways
        {9, 4, 0xff003000},                        // right edge
        {0, 7, 0xff000010}, {5, 6, 0xff000020}, {9, 7, 0xff000030},   // bottom row
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Rgb(target, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(StretchNineSlice, TargetSmallerThanTwoSlicesSkipsInvertedCopies)
{
    QImage target;
    // With 2-pixel slices in a 3-wide target the middle width is 3 - 2 * 2 = -1. The right and
    // bottom corners start at 1 and overlap the left and top ones.
    StretchNineSlice(NinePartPicture(), target, 2, 3, 3);
    ASSERT_EQ(target.size(), QSize(3, 3));
    // The corners overlap (the later right and bottom ones win); edges and centre are empty or
    // inverted and copy nothing, so no mirrored middle colours appear.
    EXPECT_EQ(Rgb(target, 0, 0), 0xff100000u);
    EXPECT_EQ(Rgb(target, 2, 0), 0xff300000u);
    EXPECT_EQ(Rgb(target, 0, 2), 0xff000010u);
    EXPECT_EQ(Rgb(target, 2, 2), 0xff000030u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb c = Rgb(target, x, y);
            EXPECT_NE(c, 0xff002000u);
            EXPECT_NE(c, 0xff200000u);
        }
}

TEST(StretchThreeSlice, KeepsLeftAndRightPartsAtThePicturesHeight)
{
    QImage source(6, 2, QImage::Format_RGB32);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 2; ++y)
            source.setPixel(x, y, x < 1 ? 0xffaa0000 : x < 4 ? 0xff00aa00 : 0xff0000aa);
    QImage target;
    // Arguments are the left slice of 1, the width of 12 and the right slice of 2. Source column 0
    // (red) stays at target column 0, source columns 4 and 5 (blue) land on target columns 10 and
    // 11, and the green middle fills columns 1 to 9.
    StretchThreeSlice(source, target, 1, 12, 2);
    ASSERT_EQ(target.size(), QSize(12, 2));
    EXPECT_EQ(Rgb(target, 0, 0), 0xffaa0000u);
    EXPECT_EQ(Rgb(target, 1, 1), 0xff00aa00u);
    EXPECT_EQ(Rgb(target, 9, 0), 0xff00aa00u);
    EXPECT_EQ(Rgb(target, 10, 0), 0xff0000aau);
    EXPECT_EQ(Rgb(target, 11, 1), 0xff0000aau);

    StretchThreeSlice(QImage(), target, 1, 12, 1);
    EXPECT_TRUE(target.isNull());   // an empty picture has height 0
}

TEST(PictureCache, MissingPictureIsCachedEmptyUntilTheFolderChanges)
{
    PictureFolder folder;
    CMyImage& cache = CMyImage::Instance();
    // The first request for a file that is not there returns an empty picture and remembers it.
    // The file written afterwards is therefore not seen, and LoadCount stays 0 until SetFolder
    // makes the cache read again.
    const QImage first = cache.GetBitmap("late.bmp");
    EXPECT_EQ(first.width(), 0);
    EXPECT_EQ(first.height(), 0);
    folder.Solid("late.bmp", 3, 3, Qt::red);
    EXPECT_TRUE(cache.GetBitmap("late.bmp").isNull());
    EXPECT_EQ(cache.LoadCount(), 0);
    cache.SetFolder(folder.Path());
    EXPECT_EQ(cache.GetBitmap("late.bmp").size(), QSize(3, 3));

    // A nine-slice copy of a missing picture stays blank white; a three-slice one is empty.
    const QImage nine = cache.GetStretchedBitmap("none.bmp", 4, 1, 3, -1);
    ASSERT_EQ(nine.size(), QSize(4, 3));
    EXPECT_EQ(Rgb(nine, 2, 1), 0xffffffffu);
    EXPECT_TRUE(cache.GetStretchedBitmap("none.bmp", 4, 1, -1, -1).isNull());
    EXPECT_TRUE(cache.GetOutlineRegion("none.bmp", 4, 1, 3, -1).isEmpty());
}

TEST(PictureCache, LoadsOnceAndKeysCopiesWithoutTheFirstSlice)
{
    PictureFolder folder;
    folder.Save("nine.bmp", NinePartPicture());
    CMyImage& cache = CMyImage::Instance();
    // The second request differs only in its slice, so it receives the copy the first request
    // cached with slice 2.
    const QImage a = cache.GetStretchedBitmap("nine.bmp", 10, 2, 8, -1);
    const QImage b = cache.GetStretchedBitmap("nine.bmp", 10, 1, 8, -1);
    EXPECT_EQ(a, b);   // the second request's slice is not part of the key
    cache.GetBitmap("nine.bmp");
    // Two stretched copies and one plain request count a single load of the file.
    EXPECT_EQ(cache.LoadCount(), 1);

    // Three-slice with right slice -1 uses the first slice on both sides.
    const QImage even = cache.GetStretchedBitmap("nine.bmp", 8, 2, -1, -1);
    QImage expected;
    StretchThreeSlice(NinePartPicture(), expected, 2, 8, 2);
    EXPECT_EQ(even, expected);
}

TEST(PictureCache, PicturesHandedOutStayValidAcrossAFolderChange)
{
    PictureFolder folder;
    folder.Solid("keep.bmp", 5, 4, Qt::blue);
    // The returned QImage is a value of its own, so it keeps its pixels after SetFolder empties
    // the cache. A new request for the name then finds nothing.
    QImage kept = CMyImage::Instance().GetBitmap("keep.bmp");
    CMyImage::Instance().SetFolder("/nonexistent/");
    ASSERT_EQ(kept.size(), QSize(5, 4));
    EXPECT_EQ(Rgb(kept, 4, 3), QColor(Qt::blue).rgb());
    EXPECT_TRUE(CMyImage::Instance().GetBitmap("keep.bmp").isNull());
}

TEST(PictureCache, OutlineRegionCoversTheDrawnShape)
{
    PictureFolder folder;
    QImage shape = Canvas(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            shape.setPixel(x, y, 0xff336699);
    folder.Save("shape.bmp", shape);
    // A three-slice outline of width 6: the drawn columns 1 to 4 fall inside the region, and the
    // white columns 0 and 5 fall outside.
    const QRegion region = CMyImage::Instance().GetOutlineRegion("shape.bmp", 6, 1, -1, -1);
    EXPECT_TRUE(region.contains(QPoint(1, 0)));
    EXPECT_TRUE(region.contains(QPoint(4, 3)));
    EXPECT_FALSE(region.contains(QPoint(0, 1)));
    EXPECT_FALSE(region.contains(QPoint(5, 2)));
    const CMyPoints& outline = CMyImage::Instance().GetOutline("shape.bmp", 6, 1, -1, -1);
    // Capacity is 2 * picture height + 8 = 16. The first point sits one row above the top row, at
    // the leftmost drawn x of 1.
    EXPECT_EQ(outline.Capacity(), 2 * 4 + 8);
    EXPECT_EQ(outline.points.front(), QPoint(1, -1));
}

TEST(PictureCache, DamagedPictureIsReportedOnceThenEmpty)
{
    PictureFolder folder;
    std::ofstream(folder.Path() + "broken.bmp") << "BM not really a bitmap";
    // The first request throws platform::Exception. The failure is remembered, so the next request
    // returns a null picture without throwing.
    EXPECT_THROW(CMyImage::Instance().GetBitmap("broken.bmp"), platform::Exception);
    EXPECT_TRUE(CMyImage::Instance().GetBitmap("broken.bmp").isNull());
}
