// What long texts cost once read: a paint hands the device the lines the view shows, a fixed
// amount and some for each of its pixels however much text the drawing holds, and lays nothing
// out again; the texts were laid out when the drawing was read.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace dxftest;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// The drawing fitted into the view zoomed `zoom` times about its middle.
QRectF Zoomed(double zoom)
{
    return QRectF(kWidth / 2.0 - kWidth * zoom / 2, kHeight / 2.0 - kHeight * zoom / 2, kWidth * zoom, kHeight * zoom);
}

} // namespace

TEST(TextCost, LongTextsPaintWhatTheViewShowsAndAreNotLaidOutAgain)
{
    const GeneratedDrawing drawings[] = {
        {"16 MTEXTs of 60,000 characters in narrow columns", [] { return NarrowMTexts(16, 60000); }},
        {"48 MTEXTs of 60,000 characters in narrow columns", [] { return NarrowMTexts(48, 60000); }},
        {"one MTEXT of 1 M characters in a narrow column", [] { return LongNarrowMText(); }},
        {"200 MTEXTs of 4,000 characters in narrow columns", [] { return NarrowMTexts(200, 4000); }},
        {"a sheet's notes of 5,535 characters", DrawingNotes},
    };
    const double device = static_cast<double>(kWidth) * kHeight;
    for (const GeneratedDrawing& d : drawings) {
        SCOPED_TRACE(d.name);
        TempFolder folder;
        platform::UserText error;
        const auto drawing = cadimage::Drawing::Load(folder.Write("texts.dxf", d.text()), {}, error);
        ASSERT_TRUE(drawing) << error.Shown();
        const long long laid = drawing->TextLinesLaid();
        EXPECT_GT(laid, 0);
        for (const double zoom : {1.0, 1000.0}) {
            SCOPED_TRACE(zoom);
            PaintCounts first;
            for (int paint = 0; paint < 2; ++paint) {
                CountingPaintDevice counting(kWidth, kHeight);
                {
                    QPainter painter(&counting);
                    drawing->Draw(painter, Zoomed(zoom));
                }
                const PaintCounts& c = counting.Counts();
                RecordProperty(d.name + (zoom == 1 ? " at fit" : " at the zoom limit"),
                               std::to_string(c.textItems) + " text items, " + std::to_string(c.glyphs) +
                                   " glyphs, " + std::to_string(static_cast<long>(c.pixels)) + " pixels");
                EXPECT_LE(c.Calls(), 1000 + device / 100);
                EXPECT_LE(c.glyphs, 1000 + device / 16);
                EXPECT_LE(c.pixels, 4 * device);
                EXPECT_EQ(drawing->TextLinesLaid(), laid);
                if (paint == 0) {
                    first = c;
                } else {
                    EXPECT_EQ(c.textItems, first.textItems);
                    EXPECT_EQ(c.glyphs, first.glyphs);
                }
            }
        }
    }
}
