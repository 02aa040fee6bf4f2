// The outline drawings the sample ships, read as a reader of the drawing reads them: Norvo4's
// templates (each data sheet's drawing is filled from one) and its drawing library (what 出图
// copies), and Norvo's templates of the same centrifugal drawing.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "tests/support/DxfTextEntities.h"

#include <gtest/gtest.h>

#include <QString>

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

bool HasChinese(const std::string& utf8)
{
    const QString text = QString::fromStdString(utf8);
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

bool HasLatinLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The nearest text below `above` that starts where it starts: the next line of a block of lines.
const DxfText* LineBelow(const std::vector<DxfText>& texts, const DxfText& above)
{
    const DxfText* below = nullptr;
    for (const DxfText& t : texts)
        if (std::abs(t.x - above.x) < 0.5 && t.y < above.y && (!below || t.y > below->y))
            below = &t;
    return below;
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

// One drawing serves the Chinese and the English sheets: every Chinese line of a drawing that
// Norvo4's sheets show or 出图 copies has its English beneath it.
TEST_F(SampleDrawings, EveryChineseLineOfNorvo4sDrawingsHasItsEnglishBeneathIt)
{
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(NORVO4_DIR "/lib/data/dxf"))
        if (entry.path().filename().string().starts_with("outline_"))
            paths.push_back(entry.path().string());
    ASSERT_EQ(paths.size(), 3u);
    for (const fs::directory_entry& entry : fs::directory_iterator(NORVO4_DIR "/lib/dwg"))
        paths.push_back(entry.path().string());
    ASSERT_GT(paths.size(), 20u);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::vector<DxfText> texts = DrawingTexts(path);
        int chinese = 0;
        for (const DxfText& text : texts) {
            if (!HasChinese(text.text))
                continue;
            ++chinese;
            const DxfText* english = LineBelow(texts, text);
            EXPECT_TRUE(english && !HasChinese(english->text) && HasLatinLetter(english->text))
                << text.text << " over " << (english ? english->text : "nothing");
        }
        EXPECT_GT(chinese, 0);
    }
}

} // namespace
