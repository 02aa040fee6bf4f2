// The technical-handbook page offscreen: which template a handbook name shows, with the fallbacks,
// what the viewer then holds, and the handbooks shipped for the sample catalogue.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/DataMgr.h"
#include "current/GlobalData.h"
#include "current/HandbookUnit.h"
#include "platform/base/Paths.h"
#include "platform/report/PrintViewer.h"
#include "project/FanSelItem.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"

#include <memory>

namespace {

// A minimal A5 report whose header holds one text. Shown() reads that text back, so each test file
// is recognised by it.
std::string Template(const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report title=\"t\">\n"
           "  <page paper=\"A5\"/>\n  <reportHeader height=\"20\">\n    <text x=\"0\" y=\"0\" w=\"100\" h=\"8\">" +
           text + "</text>\n  </reportHeader>\n</report>\n";
}

class HandbookPageTest : public ::testing::Test {
protected:
    void SetUp() override { TheGlobalData().languageCode = "cn"; }
    void TearDown() override
    {
        // The page is destroyed before the language is reset, so the next test builds a fresh page
        // through Page().
        page.reset();
        TheGlobalData().languageCode = "cn";
    }

    // Built on first use: the host is 397 × 489, and the page fills it and is shown. Events are
    // processed so the layout is done before any handbook is shown.
    THandbookUnit& Page()
    {
        if (!page) {
            host.resize(397, 489);
            page = std::make_unique<THandbookUnit>(&host);
            page->resize(host.size());
            host.show();
            QApplication::processEvents();
        }
        return *page;
    }
    // The texts of the page the viewer shows, or "(empty)".
    std::string Shown()
    {
        const report::Document& doc = Page().grdsplyvwr1->GetDocument();
        // CurPage counts from 1, so no pages or a current page below 1 reads "(empty)".
        if (doc.pages.empty() || Page().grdsplyvwr1->CurPage() < 1)
            return "(empty)";
        return doc.pages[static_cast<std::size_t>(Page().grdsplyvwr1->CurPage() - 1)].Text();
    }
    // The shown path inside the program folder.
    std::string ShownFile() const
    {
        const std::string& path = page->shownPath;
        // rfind(prefix, 0) == 0 is a starts-with test; a path outside the folder comes back whole.
        return path.rfind(folder.Path(), 0) == 0 ? path.substr(folder.Path().size()) : path;
    }

    norvo4_test::ProgramFolder folder;
    QWidget host;
    std::unique_ptr<THandbookUnit> page;
};

} // namespace

TEST_F(HandbookPageTest, TemplateNames)
{
    struct Case {
        std::string name, language, expected;
    };
    // A missing extension gets ".grf". "abc.GRF" gets another one, because the check is
    // case-sensitive. An empty name gives default_<language>.grf, and a backslash is kept.
    const Case cases[] = {
        {"ABC", "cn", "ABC.grf"},
        {"ABC.grf", "cn", "ABC.grf"},
        {"", "en", "default_en.grf"},
        {"", "cn", "default_cn.grf"},
        {"abc.GRF", "cn", "abc.GRF.grf"},
        {"手册\\0101", "cn", "手册\\0101.grf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(THandbookUnit::TemplateNameFor(c.name, c.language), c.expected) << c.name;
}

TEST_F(HandbookPageTest, TheHandbookOfTheNameOrTheFallback)
{
    folder.Write("lib/data/ABC.grf", Template("ABC手册"));
    folder.Write("lib/data/default_en.grf", Template("General handbook"));
    folder.Write("lib/data/手册/Book.grf", Template("子目录手册"));
    folder.Write("lib/Report/Handbook.grf", Template("通用技术规范"));
    struct Case {
        std::string name, language, file, text;
    };
    // First comes lib/data, matched in any letter case and with backslashes taken as folders; the
    // fallback is lib/Report/Handbook.grf. An empty name in cn falls back to the common handbook,
    // since no default_cn.grf is written.
    const Case cases[] = {
        {"ABC", "cn", "lib/data/ABC.grf", "ABC手册"},
        {"ABC.grf", "cn", "lib/data/ABC.grf", "ABC手册"},
        // Names from the catalogue: any letter case, the design's separators.
        {"abc", "cn", "lib/data/ABC.grf", "ABC手册"},
        {"手册\\book", "cn", "lib/data/手册/Book.grf", "子目录手册"},
        {"XYZ", "cn", "lib/Report/Handbook.grf", "通用技术规范"},
        {"", "en", "lib/data/default_en.grf", "General handbook"},
        {"", "cn", "lib/Report/Handbook.grf", "通用技术规范"},
    };
    for (const Case& c : cases) {
        TheGlobalData().languageCode = c.language;
        Page().ShowHandbook(c.name);
        EXPECT_EQ(ShownFile(), c.file) << c.name;
        EXPECT_EQ(Shown(), c.text) << c.name;
        EXPECT_EQ(Page().grdsplyvwr1->PageCount(), 1) << c.name;
    }
}

TEST_F(HandbookPageTest, WithoutAnyTemplateTheViewStaysEmpty)
{
    folder.Write("lib/data/ABC.grf", Template("ABC手册"));
    Page().ShowHandbook("ABC");
    ASSERT_EQ(Shown(), "ABC手册");
    // Neither the named handbook nor the common one: the earlier handbook does not stay either.
    Page().ShowHandbook("XYZ");
    // The computed template name is still recorded even though nothing is shown.
    EXPECT_EQ(Page().templateName, "XYZ.grf");
    EXPECT_EQ(Page().shownPath, "");
    EXPECT_EQ(Shown(), "(empty)");
    EXPECT_EQ(Page().grdsplyvwr1->PageCount(), 0);
}

TEST_F(HandbookPageTest, TheHandbookTakesTheWidthOfTheSheet)
{
    folder.Write("lib/data/ABC.grf", Template("ABC手册"));
    Page().ShowHandbook("ABC");
    // A5 is 148 mm wide, so at zoom 1 the sheet is 148 × 96 / 25.4 ≈ 559 pixels. Fitting it
    // between 300 and the page width of 397 needs a zoom of roughly 0.54 to 0.71.
    const double pagePixels = 148 * Page().grdsplyvwr1->Zoom() * 96 / 25.4;
    EXPECT_GT(pagePixels, 300);
    EXPECT_LT(pagePixels, Page().width());
}

// Every fan type of the sample catalogue has its handbook in both languages, and the default
// handbooks and the common one are shipped.
TEST_F(HandbookPageTest, TheSampleCatalogueHasAHandbookForEveryFanType)
{
    // The real catalogue and program folder are used here; the folder is set back to the fixture's
    // at the end.
    ASSERT_TRUE(TheDataMgr().Load(NORVO4_DIR "/"));
    platform::SetProgramFolder(NORVO4_DIR "/");
    project::ScopedProjectSettings settings;
    CMyList<CMyRecord> types(false);
    TheDataMgr().Table(catalogue::SlotSelectionEntries).Select(&types);
    ASSERT_GT(types.Count(), 0);
    for (const std::string language : {"cn", "en"}) {
        settings.languageCode = language;
        TheGlobalData().languageCode = language;
        for (int i = 0; i < types.Count(); ++i) {
            FanSelItem item;
            item.fanTypeCode = types.Get(i)->GetText("code");
            const std::string name = item.GetHandbookName();
            EXPECT_FALSE(name.empty()) << item.fanTypeCode;
            Page().ShowHandbook(name);
            // Every fan type's handbook is found in lib/data, not through the common fallback.
            EXPECT_EQ(page->shownPath, std::string(NORVO4_DIR "/lib/data/") + page->templateName) << name;
            // The handbook names its fan type as the catalogue does.
            EXPECT_NE(Shown().find(item.GetFanTypeName()), std::string::npos) << name << ": " << Shown();
        }
        Page().ShowHandbook("");
        // An empty name shows that language's default handbook.
        EXPECT_EQ(page->shownPath, std::string(NORVO4_DIR "/lib/data/default_") + language + ".grf");
    }
    Page().ShowHandbook("no such handbook");
    // An unknown name falls back to the common handbook, which is shipped and not empty.
    EXPECT_EQ(page->shownPath, NORVO4_DIR "/lib/Report/Handbook.grf");
    EXPECT_NE(Shown(), "(empty)");
    platform::SetProgramFolder(folder.Path());
}
