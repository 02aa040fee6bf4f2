// A report filled through the report object and exported to every format, each file read back
// with the programs an engineer's customer would use (pdftotext, unzip + XML, plain text).
#include "output/report/MVQReport.h"
#include "output/report/MVQReportConfig.h"
#include "platform/base/Numbers.h"
#include "platform/report/ReportEngine.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <gtest/gtest.h>
#include <tiffio.h>

using namespace reporttest;

namespace {

class ExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }

    void SetUp() override { report::SetTraceSink([](const std::string&) {}); }
    void TearDown() override { report::SetTraceSink(nullptr); }

    // The sample data sheet with `rows` list rows and one outline-drawing sub-report.
    std::unique_ptr<CMVQReport> SampleReport(int rows, bool withDrawing = true)
    {
        auto r = std::make_unique<CMVQReport>();
        r->LoadFromFile(SourceFile("data/report/sample.grf"));
        r->SetParameter("Project", "岚朔一号厂房");
        r->SetParameter("Customer", "Acme HVAC");
        r->SetParameterFloat("Flow", 12345.65);
        r->SetParameterFloat("Pressure", 850.5);
        r->SetParameterValue("Items", rows);
        r->SetParameter("Remark", "样本");
        for (const char* f : {"Index", "Model", "Flow", "Pressure", "Power", "Remark"})
            r->AddField(f);
        for (int i = 0; i < rows; ++i) {
            r->SetCellInt(i, 0, i + 1);
            r->SetCellText(i, 1, "KT4-72-" + std::to_string(i + 1));
            r->SetCellText(i, 2, platform::FormatFloat("0", 1000.0 + 10 * i));
            r->SetCellText(i, 3, platform::FormatFloat("0", 500.0 + i));
            r->SetCellText(i, 4, "5.5");
            r->SetCellText(i, 5, i % 2 ? "含电机" : "");
        }
        if (withDrawing) {
            auto* drawing = new CMVQReport;
            drawing->LoadFromFile(SourceFile("data/report/drawing.grf"));
            drawing->SetParameter("Model", "KT4-72-1");
            WritePicture(Path("drawing.png"), Qt::darkGreen, 300, 180);
            drawing->LoadPicture("Drawing", Path("drawing.png"));
            r->AddSubReport(drawing);
        }
        return r;
    }
};

TEST_F(ExportTest, PdfHoldsTheValuesPagesAndPageSetups)
{
    auto r = SampleReport(40);
    const std::string pdf = Path("sheet.pdf");
    ASSERT_TRUE(r->Export(pdf, EXPORT_PDF, nullptr));
    // List over two pages, the handbook page, then the landscape drawing.
    EXPECT_EQ(PdfPages(pdf), 4);
    std::string text = PdfText(pdf);
    SCOPED_TRACE(text);
    // pdftotext leaves out the spaces between Chinese characters: compare without spaces.
    auto squeeze = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    const std::string squeezed = squeeze(text);
    for (const char* expected : {"岚朔一号厂房", "Acme HVAC", "12345.7", "851", "备注：样本", "首台型号：KT4-72-1",
                                 "KT4-72-40", "合计 40 台", "第 1 页 / 共 3 页", "第 3 页 / 共 3 页", "3/4", "技术手册",
                                 "Outline KT4-72-1", "价格 $ 以合同为准"})
        EXPECT_NE(squeezed.find(squeeze(expected)), std::string::npos) << expected;
    EXPECT_EQ(Count(text, "序号"), 2); // the list title repeated on its second page
    EXPECT_EQ(PdfPageSize(pdf, 1), "595 x 842");
    EXPECT_EQ(PdfPageSize(pdf, 4), "842 x 595");
}

TEST_F(ExportTest, XlsxSheetsFollowTheNewSheetOption)
{
    auto r = SampleReport(3);
    const std::string one = Path("one.xlsx"), two = Path("two.xlsx");
    ASSERT_TRUE(r->Export(one, EXPORT_XLS, nullptr));
    WriteFile(Path("rpt.config"), "");
    CMVQReportConfig options(Path("rpt.config"));
    options.SetInt("ExportNewSheet", 1);
    ASSERT_TRUE(r->Export(two, EXPORT_XLS, &options));
    EXPECT_EQ(Count(Unzip(one, "xl/workbook.xml"), "<sheet "), 1);
    EXPECT_EQ(Count(Unzip(two, "xl/workbook.xml"), "<sheet "), 2);
    std::string strings = Unzip(one, "xl/sharedStrings.xml");
    for (const char* expected : {"KT4-72-3", "12345.7", "Acme HVAC", "风量(m3/h)", "Outline KT4-72-1"})
        EXPECT_NE(strings.find(expected), std::string::npos) << expected;
    // Page headers and footers only when the sheet keeps the printed layout.
    EXPECT_EQ(strings.find("第 1 页"), std::string::npos);
    options.SetInt("SameAsPrint", 1);
    ASSERT_TRUE(r->Export(two, EXPORT_XLS, &options));
    EXPECT_NE(Unzip(two, "xl/sharedStrings.xml").find("第 1 页"), std::string::npos);
    // A sub-report whose sheet switch is off stays out of the spreadsheet.
    r->SubReports.Get(0)->SubSheetFlag = false;
    ASSERT_TRUE(r->Export(one, EXPORT_XLS, nullptr));
    EXPECT_EQ(Unzip(one, "xl/sharedStrings.xml").find("Outline"), std::string::npos);
}

TEST_F(ExportTest, CsvAndTextHoldTheRowsInOrder)
{
    auto r = SampleReport(12, false);
    r->SetCellText(2, 5, "quoted, \"text\"");
    const std::string csv = Path("list.csv"), txt = Path("list.txt");
    ASSERT_TRUE(r->Export(csv, EXPORT_CSV, nullptr));
    ASSERT_TRUE(r->Export(txt, EXPORT_TXT, nullptr));
    std::string c = ReadFile(csv);
    ASSERT_EQ(c.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(c.find("序号,型号,风量(m3/h),全压(Pa),功率(kW),备注\r\n1,KT4-72-1,1000,500,5.5,\r\n"), std::string::npos) << c;
    EXPECT_NE(c.find("3,KT4-72-3,1020,502,5.5,\"quoted, \"\"text\"\"\"\r\n"), std::string::npos);
    EXPECT_EQ(Count(c, "KT4-72-"), 13); // the rows and the first model in the header
    std::string t = ReadFile(txt);
    EXPECT_NE(t.find("KT4-72-12"), std::string::npos);
    EXPECT_LT(t.find("KT4-72-11"), t.find("KT4-72-12"));
    EXPECT_NE(t.find("合计 12 台"), std::string::npos);
    EXPECT_EQ(Count(t, "序号"), 1);
}

TEST_F(ExportTest, EverySevenFormatsIsWrittenAndRecognisable)
{
    auto r = SampleReport(5);
    struct Case {
        int type;
        const char* name;
        std::string magic;
    };
    const Case cases[] = {
        {EXPORT_PDF, "s.pdf", "%PDF-"},       {EXPORT_XLS, "s.xlsx", "PK\x03\x04"},
        {EXPORT_TXT, "s.txt", "岚朔一号厂房"}, {EXPORT_HTM, "s.htm", "<!DOCTYPE html>"},
        {EXPORT_CSV, "s.csv", "\xEF\xBB\xBF"}, {EXPORT_RTF, "s.rtf", "{\\rtf1"},
        {EXPORT_TIF, "s.tif", "II*"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r->Export(Path(c.name), c.type, nullptr)) << c.name;
        std::string bytes = ReadFile(Path(c.name));
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u) << c.name;
    }
    std::string html = ReadFile(Path("s.htm"));
    EXPECT_NE(html.find("class=\"g\" style=\"text-align:left\">KT4-72-5</td>"), std::string::npos);
    EXPECT_NE(html.find("Acme HVAC"), std::string::npos);
    std::string rtf = ReadFile(Path("s.rtf"));
    EXPECT_NE(rtf.find("KT4-72-5\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\u-29762?\\u22791?"), std::string::npos); // 设备
    EXPECT_EQ(Count(rtf, "{"), Count(rtf, "}"));

    TIFF* tif = TIFFOpen(Path("s.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    int pages = 1;
    while (TIFFReadDirectory(tif))
        ++pages;
    TIFFClose(tif);
    EXPECT_EQ(pages, 3); // list, handbook page, drawing
}

TEST_F(ExportTest, ThePictureSetFirstIsExportedAfterTheScratchFileWasReused)
{
    auto r = SampleReport(1, false);
    const std::string scratch = Path("scratch.png");
    WritePicture(scratch, Qt::red, 78, 34);
    r->LoadPicture("ChartBox", scratch);
    WritePicture(scratch, Qt::blue, 78, 34); // the next item's picture goes to the same file
    ASSERT_TRUE(r->Export(Path("p.tif"), EXPORT_TIF, nullptr));
    TIFF* tif = TIFFOpen(Path("p.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(static_cast<std::size_t>(w) * h);
    ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(tif);
    // ChartBox: x 15 + 101 .. 15 + 179 mm, y 12 + 14 + 33 .. + 34 mm, at 150 dpi.
    auto px = [](double mm) { return static_cast<uint32_t>(mm * 150 / 25.4); };
    uint32_t pixel = raster[static_cast<std::size_t>(px(12 + 14 + 50)) * w + px(15 + 140)];
    EXPECT_EQ(TIFFGetR(pixel), 255u);
    EXPECT_EQ(TIFFGetB(pixel), 0u);
}

} // namespace
