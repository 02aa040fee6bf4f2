// A report filled through the report object and exported to every format, each file read back
// with the programs an engineer's customer would use (pdftotext, unzip + XML, plain text).
#include "output/report/MVQReport.h"
#include "output/report/MVQReportConfig.h"
#include "platform/base/Numbers.h"
#include "platform/report/ReportEngine.h"
#include "tests/platform/report/ReportTestUtil.h"

#include "platform/spreadsheet/Workbook.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <array>
#include <map>
#include <regex>
#include <sstream>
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
        // The templates show these rounded: 12345.7 and 851 in the outputs below.
        r->SetParameterFloat("Flow", 12345.65);
        r->SetParameterFloat("Pressure", 850.5);
        r->SetParameterValue("Items", rows);
        r->SetParameter("Remark", "样本");
        // The fields are added in the column order the cells use: index, model, flow, pressure,
        // power, remark.
        for (const char* f : {"Index", "Model", "Flow", "Pressure", "Power", "Remark"})
            r->AddField(f);
        // Row i, counted from 0, holds index i+1, model KT4-72-(i+1), flow 1000+10i and pressure
        // 500+i as whole-number text, power 5.5, and a remark on odd rows only; row 6, for
        // example, gives 7, KT4-72-7, 1060 and 506.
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
            // The 300 x 180 size is what the picture checks below look for to tell the drawing
            // apart from the logo.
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
    // Export returns whether the file was written; nullptr passes no run options, so the
    // exporter's defaults apply.
    ASSERT_TRUE(r->Export(pdf, EXPORT_PDF, nullptr));
    // List over two pages, the handbook page, then the landscape drawing.
    EXPECT_EQ(PdfPages(pdf), 4);
    // The whole extract is the scoped trace, so any failed lookup below prints it.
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
    // 595 x 842 points is A4 portrait; the drawing page is the same sheet turned.
    EXPECT_EQ(PdfPageSize(pdf, 1), "595 x 842");
    EXPECT_EQ(PdfPageSize(pdf, 4), "842 x 595");
}

TEST_F(ExportTest, XlsxSheetsFollowTheNewSheetOption)
{
    auto r = SampleReport(3);
    const std::string one = Path("one.xlsx"), two = Path("two.xlsx");
    // Without options the workbook gets a single sheet.
    ASSERT_TRUE(r->Export(one, EXPORT_XLS, nullptr));
    // An empty rpt.config reads as defaults; ExportNewSheet is then set in memory only.
    WriteFile(Path("rpt.config"), "");
    CMVQReportConfig options(Path("rpt.config"));
    options.SetInt("ExportNewSheet", 1);
    ASSERT_TRUE(r->Export(two, EXPORT_XLS, &options));
    // Counting "<sheet " in workbook.xml counts the sheets: one without the option, two with it.
    EXPECT_EQ(Count(Unzip(one, "xl/workbook.xml"), "<sheet "), 1);
    EXPECT_EQ(Count(Unzip(two, "xl/workbook.xml"), "<sheet "), 2);
    std::string strings = Unzip(one, "xl/sharedStrings.xml");
    for (const char* expected : {"KT4-72-3", "Acme HVAC", "风量(m3/h)", "Outline KT4-72-1"})
        EXPECT_NE(strings.find(expected), std::string::npos) << expected;
    EXPECT_NE(Unzip(one, "xl/worksheets/sheet1.xml").find("<v>12345.7</v>"), std::string::npos); // a number cell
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
    // A field holding a comma or a quote is quoted with its inner quotes doubled, and rows end in
    // CRLF.
    EXPECT_NE(c.find("3,KT4-72-3,1020,502,5.5,\"quoted, \"\"text\"\"\"\r\n"), std::string::npos);
    EXPECT_EQ(Count(c, "KT4-72-"), 13); // the rows and the first model in the header
    std::string t = ReadFile(txt);
    EXPECT_NE(t.find("KT4-72-12"), std::string::npos);
    // Row 11 comes before row 12 in the text file, so rows keep their order.
    EXPECT_LT(t.find("KT4-72-11"), t.find("KT4-72-12"));
    EXPECT_NE(t.find("合计 12 台"), std::string::npos);
    // The text export has the column titles once, where the PDF repeats them on the list's second
    // page.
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
    // Each format is recognised by its first bytes: the PDF header, a ZIP entry for the workbook,
    // the project name leading the text, the HTML doctype, the UTF-8 byte order mark, the RTF
    // group and the little-endian TIFF mark.
    const Case cases[] = {
        {EXPORT_PDF, "s.pdf", "%PDF-"},       {EXPORT_XLS, "s.xlsx", "PK\x03\x04"},
        {EXPORT_TXT, "s.txt", "岚朔一号厂房"}, {EXPORT_HTM, "s.htm", "<!DOCTYPE html>"},
        {EXPORT_CSV, "s.csv", "\xEF\xBB\xBF"}, {EXPORT_RTF, "s.rtf", "{\\rtf1"},
        {EXPORT_TIF, "s.tif", "II*"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r->Export(Path(c.name), c.type, nullptr)) << c.name;
        std::string bytes = ReadFile(Path(c.name));
        // rfind(magic, 0) == 0 is a prefix test.
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u) << c.name;
    }
    std::string html = ReadFile(Path("s.htm"));
    EXPECT_NE(html.find("class=\"g\" style=\"text-align:left\">KT4-72-5</td>"), std::string::npos);
    EXPECT_NE(html.find("Acme HVAC"), std::string::npos);
    std::string rtf = ReadFile(Path("s.rtf"));
    EXPECT_NE(rtf.find("KT4-72-5\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\u-29762?\\u22791?"), std::string::npos); // 设备
    // Equal brace counts catch an unbalanced RTF group.
    EXPECT_EQ(Count(rtf, "{"), Count(rtf, "}"));

    TIFF* tif = TIFFOpen(Path("s.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // The first directory is open after TIFFOpen, and each successful TIFFReadDirectory adds a
    // page.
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
    // The export has to use the red picture loaded before the file was overwritten with blue; the
    // pixel check below finds red inside ChartBox.
    ASSERT_TRUE(r->Export(Path("p.tif"), EXPORT_TIF, nullptr));
    TIFF* tif = TIFFOpen(Path("p.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(static_cast<std::size_t>(w) * h);
    // ORIENTATION_TOPLEFT makes raster row 0 the top of the page, matching y measured in mm from
    // the top.
    ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(tif);
    // ChartBox: x 15 + 101 .. 15 + 179 mm, y 12 + 14 + 33 .. + 34 mm, at 150 dpi.
    auto px = [](double mm) { return static_cast<uint32_t>(mm * 150 / 25.4); };
    // The sample point, 76 mm down and 155 mm across, lies inside the box's ranges given above;
    // the raster is row-major, hence row * w + column.
    uint32_t pixel = raster[static_cast<std::size_t>(px(12 + 14 + 50)) * w + px(15 + 140)];
    EXPECT_EQ(TIFFGetR(pixel), 255u);
    EXPECT_EQ(TIFFGetB(pixel), 0u);
}

// The merged ranges of a worksheet part as [first row, first column, last row, last column].
std::vector<std::array<int, 4>> MergedRanges(const std::string& sheetXml)
{
    std::vector<std::array<int, 4>> out;
    // A ref such as "B3:D4" gives letters and a row for each of its two corners.
    const std::regex ref("<mergeCell ref=\"([A-Z]+)([0-9]+):([A-Z]+)([0-9]+)\"");
    // Letters become a 1-based column in base 26 with A as 1: "B" gives 2 and "AA" gives 26 + 1 =
    // 27.
    auto column = [](const std::string& letters) {
        int c = 0;
        for (char ch : letters)
            c = c * 26 + (ch - 'A' + 1);
        return c;
    };
    for (std::sregex_iterator it(sheetXml.begin(), sheetXml.end(), ref), end; it != end; ++it)
        out.push_back({std::stoi((*it)[2]), column((*it)[1]), std::stoi((*it)[4]), column((*it)[3])});
    return out;
}

// The sizes of the PNG pictures stored in a workbook.
std::vector<QSize> WorkbookPictures(const std::string& xlsx)
{
    std::vector<QSize> sizes;
    // Pictures are read as image1.png, image2.png and so on; the scan ends at the first entry
    // Unzip cannot give, or after image19.
    for (int i = 1; i < 20; ++i) {
        const std::string png = Unzip(xlsx, "xl/media/image" + std::to_string(i) + ".png");
        if (png == "<failed>" || png.empty())
            break;
        sizes.push_back(QImage::fromData(QByteArray::fromStdString(png), "PNG").size());
    }
    return sizes;
}

TEST_F(ExportTest, XlsxHoldsNumbersPicturesAndThePrintSetUpWithoutOverlappingCells)
{
    auto r = SampleReport(40);
    WriteFile(Path("rpt.config"), "");
    CMVQReportConfig options(Path("rpt.config"));
    options.SetInt("ExportNewSheet", 1);
    const std::string xlsx = Path("sheet.xlsx");
    ASSERT_TRUE(r->Export(xlsx, EXPORT_XLS, &options));

    // The page header's title box reaches into the box beside it: each keeps its own cells.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        const auto ranges = MergedRanges(Unzip(xlsx, part));
        for (std::size_t i = 0; i < ranges.size(); ++i)
            for (std::size_t j = i + 1; j < ranges.size(); ++j) {
                const auto &a = ranges[i], &b = ranges[j];
                // Two ranges overlap when both their rows and their columns intersect; each
                // overlapping pair fails with its sheet and indices.
                EXPECT_FALSE(a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]) << part << " " << i << "/" << j;
            }
    }

    // The workbook is also read back through the program's own spreadsheet reader, cell by cell.
    platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(xlsx);
    const platform::spreadsheet::Sheet list = book.ReadSheet(0);
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> where;
    // Rows 1 to 79 and columns 1 to 29 are scanned; emplace keeps the first cell of a text that
    // occurs more than once.
    for (std::uint32_t row = 1; row < 80; ++row)
        for (std::uint32_t col = 1; col < 30; ++col)
            if (list.At(row, col).kind == platform::spreadsheet::CellKind::Text)
                where.emplace(list.At(row, col).text, std::pair{row, col});
    // ASSERT, because the row looked up below comes from this entry.
    ASSERT_TRUE(where.count("KT4-72-7"));
    using platform::spreadsheet::CellKind;
    // The list row's index, flow, pressure and power are numbers, its model a text.
    const std::uint32_t row = where["KT4-72-7"].first;
    std::vector<double> numbers;
    for (std::uint32_t col = 1; col < 30; ++col)
        if (list.At(row, col).kind == CellKind::Number)
            numbers.push_back(list.At(row, col).number);
    // Data row 6, the seventh item, as SampleReport fills it: index 7, flow 1060, pressure 506 and
    // power 5.5, read left to right.
    EXPECT_EQ(numbers, (std::vector<double>{7, 1060, 506, 5.5}));
    // The flow and pressure parameters beside their captions.
    for (const auto& [caption, value] : {std::pair{"风量(m3/h)", 12345.7}, {"全压(Pa)", 851.0}}) {
        ASSERT_TRUE(where.count(caption)) << caption;
        const auto [captionRow, captionCol] = where[caption];
        bool found = false;
        // Any number cell right of the caption on its row counts, compared with the rounded values
        // 12345.7 and 851.
        for (std::uint32_t col = captionCol + 1; col < 30; ++col)
            found = found || (list.At(captionRow, col).kind == CellKind::Number && list.At(captionRow, col).number == value);
        EXPECT_TRUE(found) << caption;
    }

    // The logo on the list's sheet, the outline drawing on its own, each as it was given.
    const std::vector<QSize> pictures = WorkbookPictures(xlsx);
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), QSize(300, 180)), pictures.end());
    EXPECT_GE(pictures.size(), 2u);
    EXPECT_NE(Unzip(xlsx, "xl/worksheets/sheet2.xml").find("<drawing "), std::string::npos);

    // Each sheet carries its page's orientation: the list portrait, the drawing landscape.
    EXPECT_NE(Unzip(xlsx, "xl/worksheets/sheet1.xml").find("orientation=\"portrait\""), std::string::npos);
    EXPECT_NE(Unzip(xlsx, "xl/worksheets/sheet2.xml").find("orientation=\"landscape\""), std::string::npos);
}

TEST_F(ExportTest, HtmlCarriesThePicturesInsideThePage)
{
    auto r = SampleReport(3);
    ASSERT_TRUE(r->Export(Path("s.htm"), EXPORT_HTM, nullptr));
    const std::string html = ReadFile(Path("s.htm"));
    std::vector<QSize> sizes;
    // Pictures are embedded as base64 PNG data URIs, and each one is decoded to read its size.
    const std::regex img("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\"");
    for (std::sregex_iterator it(html.begin(), html.end(), img), end; it != end; ++it)
        sizes.push_back(QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString((*it)[1])), "PNG").size());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), QSize(300, 180)), sizes.end()); // the outline drawing
    EXPECT_GE(sizes.size(), 2u);                                                       // and the logo
}

// Python's workbook library, as scripts that read our workbooks use it.
TEST_F(ExportTest, XlsxReadsAsExpectedInOpenpyxl)
{
    // An empty path means no python with openpyxl was found, and the test is skipped instead of
    // failed.
    const QString python = reporttest::PythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl (Debian: python3-openpyxl) is not installed";
    auto r = SampleReport(40);
    WriteFile(Path("rpt.config"), "");
    CMVQReportConfig options(Path("rpt.config"));
    options.SetInt("ExportNewSheet", 1);
    ASSERT_TRUE(r->Export(Path("o.xlsx"), EXPORT_XLS, &options));
    // The script prints one line per worksheet: title, orientation, paper size, fit width, fit
    // height, the fit-to-page flag, the count of overlapping merged ranges and the count of number
    // cells.
    const char* script = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for ws in book.worksheets:
    ranges = [r.bounds for r in ws.merged_cells.ranges]
    overlaps = sum(1 for i, a in enumerate(ranges) for b in ranges[i + 1:]
                   if a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3])
    numbers = sum(1 for row in ws.iter_rows() for c in row if c.data_type == 'n' and c.value is not None)
    print(ws.title, ws.page_setup.orientation, ws.page_setup.paperSize, ws.page_setup.fitToWidth,
          ws.page_setup.fitToHeight, ws.sheet_properties.pageSetUpPr.fitToPage, overlaps, numbers)
)";
    const std::string out = reporttest::Run(python, {"-c", script, QString::fromStdString(Path("o.xlsx"))});
    SCOPED_TRACE(out);
    std::istringstream lines(out);
    std::string title, orientation, paper, width, height, fit;
    int overlaps = -1, numbers = -1;
    // The first line belongs to the list's sheet.
    ASSERT_TRUE(lines >> title >> orientation >> paper >> width >> height >> fit >> overlaps >> numbers);
    EXPECT_EQ(orientation, "portrait");
    EXPECT_EQ(paper, "9");
    EXPECT_TRUE(width == "1" || width == "None") << width; // None: the default, one page across
    // fitToPage with a fit height of 0 fits the width to one page and lets the height run over as
    // many pages as needed.
    EXPECT_EQ(height, "0");
    EXPECT_EQ(fit, "True");
    EXPECT_EQ(overlaps, 0);
    // 40 rows with 4 number columns give 160 cells, and the 2 parameters bring the least count to
    // 162.
    EXPECT_GE(numbers, 40 * 4 + 2); // four number columns of the list, flow and pressure
    // The second line is the drawing's sheet, and only its orientation is checked.
    ASSERT_TRUE(lines >> title >> orientation);
    EXPECT_EQ(orientation, "landscape");
}

// "w x h" of a page in points, to a tenth of a point.
std::string Rounded(const std::string& size)
{
    // Text that does not parse as "w x h" comes back unchanged; otherwise each side is formatted
    // with "0", so "595.3 x 841.9" becomes "595 x 842".
    double w = 0, h = 0;
    if (std::sscanf(size.c_str(), "%lf x %lf", &w, &h) != 2)
        return size;
    return platform::FormatFloat("0", w) + " x " + platform::FormatFloat("0", h);
}

// LibreOffice, as a colleague opens and prints what we send.
class OfficeTest : public ExportTest {
protected:
    // The PDF LibreOffice prints of `file`; empty when it could not.
    std::string PrintedByOffice(const std::string& file)
    {
        // A profile under the temporary folder, given as a file URL, keeps LibreOffice away from
        // the user's own profile.
        const QString profile = QUrl::fromLocalFile(dir.path() + "/office-profile").toString();
        reporttest::Run("soffice", {"-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf", "--outdir",
                        dir.path() + "/office", QString::fromStdString(file)});
        // The converted file is named after the input's complete base name plus .pdf in the office
        // folder; if it is missing, the conversion failed.
        const std::string pdf = dir.path().toStdString() + "/office/" +
                                QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString() + ".pdf";
        return QFileInfo::exists(QString::fromStdString(pdf)) ? pdf : std::string();
    }
    void SetUp() override
    {
        ExportTest::SetUp();
        // The test is skipped, not failed, when soffice or pdfinfo cannot be found on the PATH.
        if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
    }
};

TEST_F(OfficeTest, RtfPrintsTheReportsPagesWithTheirPictures)
{
    auto r = SampleReport(40);
    ASSERT_TRUE(r->Export(Path("s.rtf"), EXPORT_RTF, nullptr));
    const std::string pdf = PrintedByOffice(Path("s.rtf"));
    ASSERT_FALSE(pdf.empty());
    // The list's two pages, the handbook page and the landscape drawing, as in the report's PDF.
    EXPECT_EQ(PdfPages(pdf), 4);
    EXPECT_EQ(Rounded(PdfPageSize(pdf, 1)), "595 x 842");
    EXPECT_EQ(Rounded(PdfPageSize(pdf, 4)), "842 x 595");
    const std::string text = PdfText(pdf);
    EXPECT_EQ(Count(text, "序号"), 2);
    // pdfimages -list prints each image's width and height in aligned columns, which is what the
    // spaced "300   180" matches.
    const std::string images = reporttest::Run("pdfimages", {"-list", QString::fromStdString(pdf)});
    EXPECT_NE(images.find("300   180"), std::string::npos) << images; // the outline drawing, at its own size
}

TEST_F(OfficeTest, XlsxPrintsOnTheReportsPageSizes)
{
    auto r = SampleReport(40);
    WriteFile(Path("rpt.config"), "");
    CMVQReportConfig options(Path("rpt.config"));
    options.SetInt("ExportNewSheet", 1);
    ASSERT_TRUE(r->Export(Path("s.xlsx"), EXPORT_XLS, &options));
    const std::string pdf = PrintedByOffice(Path("s.xlsx"));
    ASSERT_FALSE(pdf.empty());
    const int pages = PdfPages(pdf);
    // At least the list and the drawing were printed.
    ASSERT_GE(pages, 2);
    EXPECT_LE(pages, 4); // the list's columns on one page across, not a page per column band
    EXPECT_EQ(Rounded(PdfPageSize(pdf, 1)), "595 x 842");
    // The last printed page is the drawing's landscape sheet.
    EXPECT_EQ(Rounded(PdfPageSize(pdf, pages)), "842 x 595");
    const std::string images = reporttest::Run("pdfimages", {"-list", QString::fromStdString(pdf)});
    EXPECT_NE(images.find("300   180"), std::string::npos) << images;
}

} // namespace

