// The outline drawings the sample ships, read as a reader of the drawing reads them: Norvo4's
// templates (each data sheet's drawing is filled from one) and its drawing library (what 出图
// copies), and Norvo's templates of the same centrifugal drawing.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "tests/support/DxfTextEntities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::DxfText;

std::vector<DxfText> DrawingTexts(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return testsupport::DxfTextEntities(bytes);
}

// The texts standing on the vertical line through x, from the top down: a dimension's text is
// centred on its dimension line.
std::vector<std::string> TextsCentredOn(const std::vector<DxfText>& texts, double x)
{
    std::vector<DxfText> on;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(on), [x](const DxfText& t) { return std::abs(t.x - x) < 0.5; });
    std::sort(on.begin(), on.end(), [](const DxfText& a, const DxfText& b) { return a.y > b.y; });
    std::vector<std::string> out;
    for (const DxfText& t : on)
        out.push_back(t.text);
    return out;
}

class SampleDrawings : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        ASSERT_TRUE(loaded);
    }
};

// The side view's width is dimensioned twice, at the top and on the plan of the base: both read the
// casing's width B, the figure of the front's width A standing nowhere in that view.
TEST_F(SampleDrawings, EveryCentrifugalDrawingGivesItsSideViewOneWidth)
{
    const std::string centrifugal = "outline_centrifugal.dxf";
    const std::string templatePath = NORVO4_DIR "/lib/data/dxf/" + centrifugal;
    const std::vector<DxfText> templateTexts = DrawingTexts(templatePath);
    const auto width = std::find_if(templateTexts.begin(), templateTexts.end(), [](const DxfText& t) { return t.text == "[B]"; });
    ASSERT_NE(width, templateTexts.end());
    const double sideView = width->x;

    struct Drawing {
        std::string path;
        std::string width; // the figure both dimensions read; empty where the drawing's own
    };
    std::vector<Drawing> drawings = {{templatePath, "[B]"},
                                     {NORVO_CLASSIC_DIR "/lib/dwg/KT4-72.dxf", ""},
                                     {NORVO_CLASSIC_DIR "/lib/dwg/KD-11.dxf", ""}};
    const CMyTable& outlines = TheDataMgr().Table(catalogue::SlotOutlineDrawings);
    for (int i = 0; i < outlines.RecordCount(); ++i) {
        const CMyRecord& row = *outlines.RecordAt(i);
        if (row.GetText("dxfname") != centrifugal)
            continue;
        for (int k = 1; k <= 30 && !row.GetText("k" + std::to_string(k)).empty(); ++k)
            if (row.GetText("k" + std::to_string(k)) == "B")
                drawings.push_back({NORVO4_DIR "/lib/dwg/" + row.GetText("dwgname"),
                                    platform::FloatToStr(row.GetDouble("V" + std::to_string(k)))});
    }
    ASSERT_GT(drawings.size(), 10u);

    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.path);
        ASSERT_TRUE(fs::exists(drawing.path));
        const std::vector<std::string> widths = TextsCentredOn(DrawingTexts(drawing.path), sideView);
        ASSERT_EQ(widths.size(), 2u) << ::testing::PrintToString(widths);
        EXPECT_EQ(widths[0], widths[1]);
        if (!drawing.width.empty()) {
            EXPECT_EQ(widths[0], drawing.width);
        }
    }
}

} // namespace
