// Norvo's curve pictures of one fan over the sample catalogue: the band layout with fixed text
// metrics, the duty marks, the scale captions, the twin case, the files and tiny pictures.
#include "classic/charts/ClassicSinglePictures.h"
#include "platform/base/Exception.h"
#include "tests/classic/charts/ChartFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>

namespace classic::test {
namespace {

constexpr int W = 417, H = 465;
const QRgb kBlue = qRgb(0, 0, 255);

// Draws the belt curves of series "KT4-72" with the given sub-type and model at the W by H size,
// over the sample catalogue. The 1.2 argument and the "T" text are the same for every call, and
// flowUnit is passed through so a test can pick the flow unit. It returns whether the drawing
// succeeded.
bool DrawBelt(Picture& p, const std::string& sub, const std::string& model, double speed, double flow,
              int flowUnit = 0)
{
    return RenderBeltSingleCurves(*p.canvas, "KT4-72", sub, model, speed, flow, 1.2, W, H, flowUnit, 0, true, "T",
                                  SampleCatalogue());
}

// Counts the pixels of column x that are exactly pure blue, scanning every row. A vertical duty
// line through that column gives a count close to the 465-row height, so a count over 300 shows a
// line across most of the plot.
int BlueInColumn(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixel(x, y) == kBlue ? 1 : 0;
    return n;
}

TEST(ClassicSinglePictures, BeltBandsAndDutyAtComputedPlaces)
{
    Picture p(W, H);
    ASSERT_TRUE(DrawBelt(p, "A", "5", 1450, 4000));
    // The state describes the belt drawing made last. The twin test below depends on this, because
    // it reads the state again after a second drawing.
    const SinglePictureState& st = BeltPictureState();
    // 417 - 14 * 6 = 333, cut to 330; 465 - 4 * 10 = 425, cut to 416 (rows of 26).
    EXPECT_EQ(st.PlotWidth, 330);
    // With left 43 and width 330 the right edge is 373, and that is the value checked for every
    // band below.
    EXPECT_EQ(st.PlotLeft, 43);
    EXPECT_EQ(st.Row, 26);
    EXPECT_EQ(st.PlotTop, 19);
    // Top and bottom of each band. The first band is 156 high, which is 6 rows of 26, and the
    // other two are 130 high, which is 5 rows each. Together they end at 435, which is 19 + 416.
    const int bands[3][2] = {{19, 175}, {175, 305}, {305, 435}};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(st.BandRect[static_cast<std::size_t>(b)].top, bands[b][0]) << b;
        EXPECT_EQ(st.BandRect[static_cast<std::size_t>(b)].bottom, bands[b][1]) << b;
        EXPECT_EQ(st.BandRect[static_cast<std::size_t>(b)].left, 43);
        EXPECT_EQ(st.BandRect[static_cast<std::size_t>(b)].right, 373);
    }
    // Model flows 2294.2 to 6882.7 at 1450 r/min: the duty 4000 at 43 + 330 * 1705.8 / 4588.5.
    EXPECT_EQ(st.DutyX, 165);
    const TextLog& texts = TextsOf(p);
    // Each of the three band captions must be found, drawn at angle -900 and size 10.
    for (const char* caption : {"Pres (Pa)", "Pow (kw)", "T.Eff. (%)"}) {
        const TextCall* t = FindText(texts, caption);
        ASSERT_NE(t, nullptr) << caption;
        EXPECT_EQ(t->angle, -900);
        EXPECT_EQ(t->size, 10);
    }
    EXPECT_NE(FindText(texts, "Flow (m3/h)"), nullptr);
    EXPECT_NE(FindText(texts, "3.6k"), nullptr); // ticks every 900 m3/h
    // The blue duty line is expected in column 165, the DutyX checked above.
    EXPECT_GT(BlueInColumn(p.Done(), 165), 300);
}

TEST(ClassicSinglePictures, BeltAtAnotherSpeedMovesTheDutyByTheFanLaws)
{
    Picture p(W, H);
    // Speed and flow are both scaled by 1.2, so flow per speed is unchanged. The duty lands at the
    // same model flow, and so in the same column, as 4000 at 1450.
    ASSERT_TRUE(DrawBelt(p, "A", "5", 1450 * 1.2, 4000 * 1.2));
    EXPECT_EQ(BeltPictureState().DutyX, 165); // the same model flow
}

TEST(ClassicSinglePictures, TwinHalvesTheDutyAndDrawsNoDutyMarks)
{
    Picture p(W, H);
    // Twin sub-type "D" with model "5D" at twice the single flow.
    ASSERT_TRUE(DrawBelt(p, "D", "5D", 1450, 8000));
    const SinglePictureState& st = BeltPictureState();
    const int x = st.DutyX;
    // The twin drawing has no pure blue pixel at all.
    EXPECT_EQ(CountColour(p.Done(), kBlue), 0);
    Picture single(W, H);
    ASSERT_TRUE(DrawBelt(single, "A", "5", 1450, 4000));
    // The state now holds the single drawing at 4000. Equal columns show that the twin placed its
    // duty where one fan carrying half of 8000 would.
    EXPECT_EQ(x, BeltPictureState().DutyX);
}

TEST(ClassicSinglePictures, DirectBandsAndCaptions)
{
    Picture p(W, H);
    ASSERT_TRUE(RenderDirectSingleCurves(*p.canvas, "KD-11", "400", "YE3D-6 0.75kW 380V 50Hz", 3200, W, H, 2, 1,
                                         true, "D", SampleCatalogue()));
    const SinglePictureState& st = DirectPictureState();
    EXPECT_EQ(st.Row, 25); // 465 - 5 * 10 = 415, cut to 400
    // The direct plot starts lower than the belt plot (35 against 19) and has five rows of text
    // below it instead of four.
    EXPECT_EQ(st.PlotTop, 35);
    // Four bands, each 100 high, which is 4 rows of 25. They end at 435, which is 35 + 400.
    const int tops[4] = {35, 135, 235, 335};
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(st.BandRect[static_cast<std::size_t>(b)].top, tops[b]);
    const TextLog& texts = TextsOf(p);
    for (const char* caption : {"Pres (mmH2O)", "Current (A)", "Noise [dB(A)]", "Speed (n)", "Flow (l/s)"})
        EXPECT_NE(FindText(texts, caption), nullptr) << caption;
    // The duty line is looked for in whatever column DutyX names, not at a fixed place.
    EXPECT_GT(BlueInColumn(p.Done(), st.DutyX), 300);
}

TEST(ClassicSinglePictures, ScaleLabelsFromTheBandBottomUp)
{
    Picture p(200, 200);
    // A fresh state with only the text height set. DrawBandScale needs no earlier drawing to lay
    // out its labels.
    SinglePictureState st;
    st.CharHeight = 10;
    // The band spans x 50 to 150 and y 20 to 120. The labels below are measured from 50, the
    // caption from 20 and the lowest line from 120.
    const BandEdges band{50, 20, 150, 120};
    // A line every 25 pixels over a 100-pixel band from 0 to 400 gives 5 lines worth 100 each.
    // Colour index 2 is used, and the true argument puts the labels left of the band.
    DrawBandScale(*p.canvas, st, 25, true, 0, 400, band, 2, "Cap", "0", true);
    const TextLog& texts = TextsOf(p);
    const char* labels[] = {"0", "100", "200", "300", "400"};
    for (int i = 0; i < 5; ++i) {
        const TextCall* t = FindText(texts, labels[i]);
        ASSERT_NE(t, nullptr) << labels[i];
        // Each label is centred on its line by rising half the text height: line i sits at 120 -
        // 25 i, so "300" is drawn at 120 - 75 - 5 = 40.
        EXPECT_EQ(t->y, 120 - 25 * i - 5);
        // Labels end 2 pixels left of the band at 6 pixels per character, so "400" starts at 50 -
        // 18 - 2 = 30.
        EXPECT_EQ(t->x, 50 - 6 * static_cast<int>(std::string(labels[i]).size()) - 2);
        EXPECT_EQ(t->color, SingleLabelColour(2));
    }
    const TextCall* caption = FindText(texts, "Cap");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->x, 28); // trunc(50 - 10 / 3 - 18): left of the widest label
    EXPECT_EQ(caption->y, 20);
    Picture none(200, 200);
    DrawBandScale(*none.canvas, st, 0, true, 0, 400, band, 2, "Cap", "0", false); // a step of 0: nothing
    EXPECT_TRUE(TextsOf(none).empty());
}

TEST(ClassicSinglePictures, ScaleLabelsNameTheValueOfTheirOwnLine)
{
    struct Case {
        double min, max;
        const char* format;
        std::vector<std::string> labels; // from the band bottom up
    };
    const Case cases[] = {
        // Lines at 0.0005 + j * 0.001 (kgf/cm2 in three decimals) and 4.5 + j * 5 (mmH2O in whole
        // numbers): the format's text would name a neighbouring value.
        {0.0005, 0.0065, "0.000", {"0.0005", "0.0015", "0.0025", "0.0035", "0.0045", "0.0055", "0.0065"}},
        {4.5, 34.5, "0", {"4.5", "9.5", "14.5", "19.5", "24.5", "29.5", "34.5"}},
        {0.105, 0.165, "0.00", {"0.105", "0.115", "0.125", "0.135", "0.145", "0.155", "0.165"}},
        // Values the format already names keep its text.
        {0.001, 0.007, "0.000", {"0.001", "0.002", "0.003", "0.004", "0.005", "0.006", "0.007"}},
        {0, 600, "0", {"0", "100", "200", "300", "400", "500", "600"}},
        {0.5, 3.5, "0.0", {"0.5", "1", "1.5", "2", "2.5", "3", "3.5"}},
        // A scale cut at 0 whose lines fall between whole numbers: within half a pixel (230 / 150)
        // the whole numbers name them.
        {0, 230, "0", {"0", "38", "77", "115", "153", "192", "230"}},
    };
    // One state is shared by all cases, but each case draws on a fresh picture, so the text log
    // holds only that case's labels.
    SinglePictureState st;
    st.CharHeight = 10;
    // This band is 150 pixels high, so a 25-pixel step gives seven lines, numbered 0 to 6.
    const BandEdges band{50, 20, 150, 170};
    for (const Case& c : cases) {
        Picture p(200, 200);
        // The false argument puts the labels right of the band, starting 2 pixels past its right
        // edge at 150.
        DrawBandScale(*p.canvas, st, 25, false, c.min, c.max, band, 0, "Cap", c.format, false);
        std::vector<std::string> labels;
        for (const TextCall& t : TextsOf(p)) {
            labels.push_back(t.text);
            EXPECT_EQ(t.x, 152) << t.text; // right of the band, however wide
        }
        EXPECT_EQ(labels, c.labels) << c.format << " " << c.min;
    }
}

TEST(ClassicSinglePictures, FilesOnlyForFoundFansAndAFailedSaveRaises)
{
    testsupport::TempFolder folder;
    const std::string file = folder.File("drawline.bmp");
    // Model "5" is in the catalogue, so a bitmap of the full picture size is written.
    DrawBeltSingleCurves("KT4-72", "A", "5", file, 1450, 4000, 1.2, W, H, 0, 0, true, "T", SampleCatalogue());
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(W, H));
    const std::string missing = folder.File("missing.bmp");
    // Model "99" is not in the catalogue, so nothing is saved.
    DrawBeltSingleCurves("KT4-72", "A", "99", missing, 1450, 4000, 1.2, W, H, 0, 0, true, "T", SampleCatalogue());
    // A direct fan with the motor "no motor" likewise saves nothing.
    DrawDirectSingleCurves("KD-11", "400", "no motor", missing, 3200, W, H, 0, 0, true, "T", SampleCatalogue());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
    // The save into a folder that does not exist fails, and the failure surfaces as
    // platform::Exception.
    EXPECT_THROW(DrawBeltSingleCurves("KT4-72", "A", "5", folder.Path() + "no/such/folder/x.bmp", 1450, 4000, 1.2, W,
                                      H, 0, 0, true, "T", SampleCatalogue()),
                 platform::Exception);
}

TEST(ClassicSinglePictures, TinyPicturesReturn)
{
    // Sizes 1, 5 and 30 leave less room than the text metrics need. The drawings' results are
    // ignored; only the lambda's return after all six calls is handed to Returns.
    testsupport::Returns("the single curves of tiny pictures", [] {
        for (int size : {1, 5, 30}) {
            Picture p(size, size);
            RenderBeltSingleCurves(*p.canvas, "KT4-72", "A", "5", 1450, 4000, 1.2, size, size, 0, 0, true, "T",
                                   SampleCatalogue());
            RenderDirectSingleCurves(*p.canvas, "KD-11", "400", "YE3D-6 0.75kW 380V 50Hz", 3200, size, size, 0,
                                     0, true, "D", SampleCatalogue());
        }
        return true;
    });
}

} // namespace
} // namespace classic::test
