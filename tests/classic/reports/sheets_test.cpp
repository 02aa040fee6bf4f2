// Norvo's data sheets: the template of the item's kind and language, filled by its presenter, with
// the outline drawing on a landscape sheet of its own, previewed and exported.
#include "tests/classic/reports/SheetsFixture.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/PrintedPictures.h"

#include <gmock/gmock.h>

using namespace sheets_test;
using classic::COutputReport;

namespace {

using SheetsOfItems = SheetsTest;

TEST_F(SheetsOfItems, TemplatesAreNamedByKindAndLanguage)
{
    const std::string reports = folder.Path() + "lib/Report/";
    EXPECT_EQ(COutputReport::DataSheetTemplatePath(2), reports + "axial_cn.grf");
    EXPECT_EQ(COutputReport::DataSheetTemplatePath(-1), "");
    EXPECT_EQ(COutputReport::DataSheetTemplatePath(4), "");
    EXPECT_EQ(COutputReport::DrawingSheetTemplatePath(), reports + "CadMap.grf");
    UseLanguage("en");
    const struct {
        int kind;
        const char* name;
    } cases[] = {{0, "belt_en.grf"}, {1, "direct_en.grf"}, {2, "axial_en.grf"}, {3, "pipe_en.grf"}};
    for (const auto& c : cases)
        EXPECT_EQ(COutputReport::DataSheetTemplatePath(c.kind), reports + c.name);
    EXPECT_EQ(COutputReport::EquipmentListTemplatePath(), reports + "ReportModule_en.grf");
    EXPECT_EQ(COutputReport::FittingsListTemplatePath(), reports + "fittingout_en.grf");
}

// Every kind in both languages: the preview shows the filled sheet and then its drawing sheet in
// landscape; the same sheet exported to PDF reads back with the item's values.
TEST_F(SheetsOfItems, EachKindsSheetIsPreviewedAndExportedWithItsDrawingSheet)
{
    for (const char* language : {"cn", "en"}) {
        UseLanguage(language);
        for (const SampleDuty& duty : Duties) {
            SCOPED_TRACE(std::string(duty.word) + "_" + language);
            Project().Items.Clear();
            FanSelItem& item = AddSelectedItem(duty, "EF-07");
            const std::string model = ModelOf(item);
            ASSERT_FALSE(model.empty());

            previews.clear();
            COutputReport().PreviewItemSheet(item);
            ASSERT_EQ(previews.size(), 1u);
            const Previewed& shown = previews[0];
            ASSERT_GE(shown.pageTexts.size(), 2u);
            EXPECT_THAT(shown.pageTexts[0], ::testing::HasSubstr("Harbour Tower"));
            EXPECT_THAT(shown.pageTexts[0], ::testing::HasSubstr("EF-07"));
            EXPECT_THAT(shown.pageTexts[0], ::testing::HasSubstr(model));
            EXPECT_FALSE(shown.landscape.front());
            EXPECT_TRUE(shown.landscape.back());
            EXPECT_THAT(shown.partTitles.back(), ::testing::HasSubstr("Outline drawing"));
            EXPECT_EQ(drawingRequests.back(), &item);

            std::unique_ptr<CMVQReport> sheet = COutputReport().CreateDataSheet(item);
            ASSERT_TRUE(sheet);
            const std::string pdf = folder.File(std::string(duty.word) + "_" + language + ".pdf");
            ASSERT_TRUE(sheet->Export(pdf, EXPORT_PDF, nullptr));
            const std::string text = Squeezed(reporttest::PdfText(pdf));
            EXPECT_THAT(text, ::testing::HasSubstr("HarbourTower"));
            EXPECT_THAT(text, ::testing::HasSubstr("EF-07"));
            EXPECT_THAT(text, ::testing::HasSubstr(Squeezed(model)));
            const int pages = reporttest::PdfPages(pdf);
            ASSERT_GE(pages, 2);
            EXPECT_EQ(reporttest::PdfPageSize(pdf, 1), "595 x 842"); // A4 portrait
            EXPECT_EQ(reporttest::PdfPageSize(pdf, pages), "842 x 595"); // the drawing, landscape
        }
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

// Printed, the curve and the outline drawing of every kind are drawn by the PDF at the printer's
// resolution, where the screen's pictures put them, so the drawing's dimensions can be read. What
// the sheet writes on the way (the pictures handed to the report) stays small.
TEST_F(SheetsOfItems, PicturesPrintSharpInTheirBoxes)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.File("lib/dwg"));
    fs::copy_file(NORVO_CLASSIC_DIR "/lib/dwg/KT4-72.dxf", folder.File("lib/dwg/KT4-72.dxf"));
    classic::SetDrawingBitmapMaker(nullptr); // the program's own outline renderer
    for (const SampleDuty& duty : Duties) {
        SCOPED_TRACE(duty.word);
        Project().Items.Clear();
        FanSelItem& item = AddSelectedItem(duty, "EF-07");
        item.DrawingName = "KT4-72.dxf";
        const auto start = fs::file_time_type::clock::now();
        std::unique_ptr<CMVQReport> sheet = COutputReport().CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->SubReports.Count(), 1);
        const std::string pdf = folder.File(std::string(duty.word) + "_print.pdf");
        ASSERT_TRUE(sheet->Export(pdf, EXPORT_PDF, nullptr));
        EXPECT_LT(testsupport::LargestFileWritten(folder.Path(), start, pdf), 2'000'000u);
        testsupport::ExpectPicturesDrawnInPlace(sheet->GridReport->Generate(report::OutputKind::Export), pdf, 2);
        EXPECT_LT(fs::file_size(pdf), 1'000'000u);
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

// The outline drawing has a sheet of its own, so no box of a data sheet waits for it: every picture
// box of every kind's sheet shows a picture, and the curve has the width between the margins.
TEST_F(SheetsOfItems, EveryPictureBoxIsFilledAndTheCurveTakesTheWidth)
{
    for (const char* language : {"cn", "en"}) {
        UseLanguage(language);
        for (const SampleDuty& duty : Duties) {
            SCOPED_TRACE(std::string(duty.word) + "_" + language);
            Project().Items.Clear();
            FanSelItem& item = AddSelectedItem(duty, "EF-07");
            std::unique_ptr<CMVQReport> sheet = COutputReport().CreateDataSheet(item);
            ASSERT_TRUE(sheet);
            ASSERT_EQ(sheet->SubReports.Count(), 1);

            // As the preview shows it: the data sheet and then the drawing sheet.
            const report::Document doc = sheet->GridReport->Generate(report::OutputKind::Screen);
            int boxes = 0, empty = 0;
            for (const report::Page& page : doc.pages)
                for (const report::PageItem& box : page.items)
                    if (box.kind == report::BoxKind::Picture) {
                        ++boxes;
                        empty += box.picture ? 0 : 1;
                    }
            EXPECT_EQ(empty, 0);
            EXPECT_EQ(boxes, 2); // the curve, and the drawing on its sheet

            const report::PageSetup& page = sheet->GridReport->GetTemplate().page;
            int width = 0, height = 0;
            ASSERT_TRUE(sheet->GetControlSize("PIC1", width, height));
            EXPECT_GE(width, report::Report::UnitToPixels(page.width - page.left - page.right - 2));
        }
    }
}

TEST_F(SheetsOfItems, WithoutADrawingTheSheetStandsAlone)
{
    FanSelItem& item = AddSelectedItem(Duties[0], "EF-01");
    drawingsMade = false;
    std::unique_ptr<CMVQReport> sheet = COutputReport().CreateDataSheet(item);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->SubReports.Count(), 0);
    EXPECT_EQ(drawingRequests.size(), 1u);

    drawingsMade = true;
    sheet = COutputReport().CreateDataSheet(item);
    ASSERT_EQ(sheet->SubReports.Count(), 1);
    // The drawing sheet is turned to landscape and left out of the printout.
    EXPECT_TRUE(sheet->SubReports.Get(0)->Landscape);
    EXPECT_FALSE(sheet->SubReports.Get(0)->SubPrintFlag);
}

// A missing sheet template stops that sheet with its path; a missing drawing template only drops
// the drawing sheet, after saying so.
TEST_F(SheetsOfItems, MissingTemplatesAreNamed)
{
    FanSelItem& axial = AddSelectedItem(Duties[2], "EF-02");
    const std::string sheetPath = folder.File("lib/Report/axial_cn.grf");
    std::filesystem::remove(sheetPath);
    COutputReport().PreviewItemSheet(axial);
    EXPECT_TRUE(previews.empty());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, platform::ApplicationTitle());
    EXPECT_EQ(dialogs->shown[0].text, "unable open report source \n " + sheetPath);
    EXPECT_TRUE(drawingRequests.empty());

    dialogs->shown.clear();
    FanSelItem& belt = AddSelectedItem(Duties[0], "EF-03");
    const std::string drawingPath = folder.File("lib/Report/CadMap.grf");
    std::filesystem::remove(drawingPath);
    COutputReport().PreviewItemSheet(belt);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "there is a lack of report source \n " + drawingPath);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_THAT(previews[0].pageTexts[0], ::testing::HasSubstr(ModelOf(belt)));
    EXPECT_EQ(previews[0].partTitles.size(), 1u);
    EXPECT_TRUE(drawingRequests.empty());
}

} // namespace
