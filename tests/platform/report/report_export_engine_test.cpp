// The exporters on their own: empty documents, files that cannot be written, and the flow of
// texts that the table-like formats are built from.
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "tests/platform/report/ReportTestUtil.h"

#include "platform/base/Numbers.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDir>
#include <QStandardPaths>
#include <array>
#include <csignal>
#include <locale.h>
#include <pugixml.hpp>
#include <regex>
#include <sys/resource.h>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Builds a 30 x 6 mm text item with the given role and place. Items that share a y become one line
// of the flow.
PageItem Text(ItemRole role, double x, double y, const std::string& text, bool repeated = false)
{
    PageItem item;
    item.role = role;
    item.rect = QRectF(x, y, 30, 6);
    item.text = text;
    item.repeated = repeated;
    return item;
}

// Two parts: a list over two pages (page header and footer, grid title repeated), then a
// sub-report that asks for a sheet of its own.
Document TwoParts()
{
    Document doc;
    doc.title = "Doc";
    // Page p3 is tied to "Drawing" through its part index of 1.
    doc.parts = {DocumentPart{"List", false, 0, {}}, DocumentPart{"Drawing", true, 1, {}}};
    Page p1, p2, p3;
    p1.items = {Text(ItemRole::PageHeader, 0, 0, "Head"), Text(ItemRole::GridTitle, 0, 10, "T1"),
                Text(ItemRole::GridTitle, 30, 10, "T2"), Text(ItemRole::GridCell, 0, 16, "a"),
                Text(ItemRole::GridCell, 30, 16, ""), Text(ItemRole::PageFooter, 0, 280, "Page 1")};
    p2.items = {Text(ItemRole::PageHeader, 0, 0, "Head"), Text(ItemRole::GridTitle, 0, 10, "T1", true),
                Text(ItemRole::GridTitle, 30, 10, "T2", true), Text(ItemRole::GridCell, 0, 16, "b"),
                Text(ItemRole::GridCell, 30, 16, "c"), Text(ItemRole::PageFooter, 0, 280, "Page 2")};
    p3.part = 1;
    p3.items = {Text(ItemRole::ReportHeader, 0, 0, "Outline")};
    doc.pages = {p1, p2, p3};
    return doc;
}

TEST(ExportFlow, ContinuousAndPrintedLayouts)
{
    Document doc = TwoParts();
    // In the continuous layout the page header appears only once, footers and repeated titles are
    // dropped, and the second part follows in the same flow.
    auto flow = BuildFlow(doc, false, false);
    ASSERT_EQ(flow.size(), 1u);
    EXPECT_EQ(FlowText(flow, "|"), "Head\nT1|T2\na|\nb|c\nOutline\n");
    // Asking for a split gives one flow per part, each named after its part.
    auto split = BuildFlow(doc, false, true);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].name, "Drawing");
    // In the printed layout every page keeps its header, titles and footer.
    auto printed = BuildFlow(doc, true, false);
    EXPECT_EQ(FlowText(printed, "|"), "Head\nT1|T2\na|\nPage 1\nHead\nT1|T2\nb|c\nPage 2\nOutline\n");
    EXPECT_TRUE(printed[0].lines[4].pageBreak);
    EXPECT_FALSE(printed[0].lines[3].pageBreak);
}

TEST(ExportFiles, EmptyDocumentsGiveValidFilesAndUnwritablePlacesFail)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    const std::pair<ExportType, const char*> types[] = {
        {ExportType::Pdf, "e.pdf"}, {ExportType::Xls, "e.xlsx"}, {ExportType::Txt, "e.txt"}, {ExportType::Htm, "e.htm"},
        {ExportType::Csv, "e.csv"}, {ExportType::Rtf, "e.rtf"},  {ExportType::Tif, "e.tif"},
    };
    // The sink throws trace lines away, because the failures below are expected.
    SetTraceSink([](const std::string&) {});
    for (auto [type, name] : types) {
        // A document with no pages must still give a file that opens.
        EXPECT_TRUE(ExportDocument(Document{}, type, ExportOption{base + name})) << name;
        std::string error;
        // A path in a folder that does not exist must fail and explain why in `error`.
        EXPECT_FALSE(ExportDocument(TwoParts(), type, ExportOption{base + "missing/" + name}, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_FALSE(ExportDocument(Document{}, ExportType::Pdf, ExportOption{}));
    // 8 is outside the export types used in this test, so the export must fail.
    EXPECT_FALSE(ExportDocument(Document{}, static_cast<ExportType>(8), ExportOption{base + "x"}));
    SetTraceSink(nullptr);
    // The empty PDF still has one page, and the empty workbook still has one sheet.
    EXPECT_EQ(PdfPages(base + "e.pdf"), 1);
    EXPECT_EQ(Count(Unzip(base + "e.xlsx", "xl/workbook.xml"), "<sheet "), 1);
    // Exactly 7 files: the seven empty exports. The failed exports and their temporary files must
    // leave nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 7); // no temporary files left
}

TEST(ExportFiles, AFailedRenameLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    // A folder where the file should go: everything is written, then the rename fails.
    SetTraceSink([](const std::string&) {});
    for (auto [type, name] : {std::pair{ExportType::Tif, "x.tif"}, {ExportType::Xls, "x.xlsx"}, {ExportType::Pdf, "x.pdf"}}) {
        const std::string blocked = dir.path().toStdString() + "/" + name;
        // A folder that is not empty sits at the target path, so the final rename cannot replace
        // it.
        QDir().mkpath(QString::fromStdString(blocked + "/inside"));
        EXPECT_FALSE(ExportDocument(TwoParts(), type, ExportOption{blocked})) << name;
    }
    SetTraceSink(nullptr);
    // Only the blocking folders may remain. Any leftover temporary file would show up as a file
    // here.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

// The spreadsheet writer formats column widths with the C library; under a German locale it would
// write "12,5" into the sheet's XML, which spreadsheet programs reject.
TEST(ExportFiles, SpreadsheetNumbersFollowTheCRulesUnderAnyLocale)
{
    // This changes only the number rules, and only for the current thread (uselocale), so other
    // threads are not affected.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const locale_t previous = uselocale(german);
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/g.xlsx";
    const bool written = ExportDocument(TwoParts(), ExportType::Xls, ExportOption{file});
    // The locale is restored and freed before the first ASSERT, so a failing check cannot return
    // early and leave the thread under German rules.
    uselocale(previous);
    freelocale(german);
    ASSERT_TRUE(written);
    const std::string sheet = Unzip(file, "xl/worksheets/sheet1.xml");
    ASSERT_NE(sheet.find("<col "), std::string::npos);
    // The first check rejects a width whose digits are followed by a comma, the German decimal
    // mark. The second requires at least one width made of digits and points only.
    EXPECT_FALSE(std::regex_search(sheet, std::regex("width=\"[0-9]*,"))) << sheet.substr(0, 600);
    EXPECT_TRUE(std::regex_search(sheet, std::regex("width=\"[0-9.]+\""))) << sheet.substr(0, 600);
}

namespace {

// Builds a report-header text box 6 mm high. `number` marks it as showing one number.
PageItem TextBox(double x, double y, double w, const std::string& text, bool number = false)
{
    PageItem item;
    item.role = ItemRole::ReportHeader;
    item.rect = QRectF(x, y, w, 6);
    item.text = text;
    item.number = number;
    return item;
}

// Builds a picture box in millimetres that holds the image.
PageItem PictureBox(double x, double y, double w, double h, const QImage& image)
{
    PageItem item;
    item.kind = BoxKind::Picture;
    item.role = ItemRole::ReportHeader;
    item.rect = QRectF(x, y, w, h);
    item.picture = ImagePicture(image);
    return item;
}

// Wraps the items in a one-page document whose single part is "Sheet".
Document OnePage(std::vector<PageItem> items)
{
    Document doc;
    doc.parts = {DocumentPart{"Sheet", false, 0, {}}};
    Page page;
    page.items = std::move(items);
    doc.pages = {page};
    return doc;
}

// Line art with hard edges and a few odd colours: a lossy encoder changes pixels of it.
QImage LineArt()
{
    // The image is 61 x 37 pixels: a black line at row 18, a sawtooth at y = 3x mod 37, and a blue
    // column that moves to x = 30 on every seventh row.
    QImage image(61, 37, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, 18, qRgb(0, 0, 0));
        image.setPixel(x, (x * 3) % image.height(), qRgb(200, 10, 90));
    }
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(y % 7 == 0 ? 30 : 31, y, qRgb(12, 120, 240));
    return image;
}

// Both images are converted to RGB32 and only the low 24 bits are compared, so alpha and the
// stored format do not matter. Images of different sizes never match.
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage ca = a.convertToFormat(QImage::Format_RGB32), cb = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < ca.height(); ++y)
        for (int x = 0; x < ca.width(); ++x)
            if ((ca.pixel(x, y) & 0xFFFFFF) != (cb.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

// The merged ranges of a worksheet part as [first row, first column, last row, last column].
std::vector<std::array<int, 4>> MergedRanges(const std::string& sheetXml)
{
    std::vector<std::array<int, 4>> out;
    const std::regex ref("<mergeCell ref=\"([A-Z]+)([0-9]+):([A-Z]+)([0-9]+)\"");
    // Column letters count in base 26 starting from 1: "A" is 1, "Z" is 26 and "AA" is 27.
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

bool Overlap(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    // Ranges are inclusive, so they overlap when both their row spans and their column spans meet.
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

} // namespace

TEST(ExportFiles, SpreadsheetCellsNeverOverlapAndKeepEveryText)
{
    // Boxes starting inside a wider box, spreading past it, and two boxes starting together.
    Document doc = OnePage({TextBox(10, 10, 60, "Wide"), TextBox(10, 10, 5, "Same"), TextBox(40, 10, 45, "Tail"),
                            TextBox(10, 20, 75, "Full"), TextBox(65, 30, 20, "Edge"), TextBox(40, 40, 10, "Narrow"),
                            TextBox(10, 40, 70, "Around")});
    // Columns start at 10, 40 and 65 mm.
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/m.xlsx";
    ASSERT_TRUE(ExportDocument(doc, ExportType::Xls, ExportOption{file}));
    // Boxes at x 10, 40 and 65 mm fall in columns 1 to 3, and boxes at y 10, 20, 30 and 40 mm fall
    // in rows 1 to 4.
    const auto ranges = MergedRanges(Unzip(file, "xl/worksheets/sheet1.xml"));
    for (std::size_t i = 0; i < ranges.size(); ++i)
        for (std::size_t j = i + 1; j < ranges.size(); ++j)
            EXPECT_FALSE(Overlap(ranges[i], ranges[j])) << i << " and " << j;
    // Only two merges are expected: Tail across B1:C1 and Full across A2:C2. Wide is not merged,
    // because Tail starts inside it. Around is not merged, because Narrow starts inside it.
    const std::vector<std::array<int, 4>> expected = {{1, 2, 1, 3}, {2, 1, 2, 3}};
    EXPECT_EQ(ranges, expected);

    platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(file);
    const platform::spreadsheet::Sheet sheet = book.ReadSheet(0);
    // Wide and Same start in the same cell and share it, joined by a newline in document order. C1
    // is empty because Tail's merge covers it.
    const std::pair<std::array<unsigned, 2>, const char*> cells[] = {
        {{1, 1}, "Wide\nSame"}, {{1, 2}, "Tail"}, {{2, 1}, "Full"},   {{3, 3}, "Edge"},
        {{4, 1}, "Around"},      {{4, 2}, "Narrow"}, {{1, 3}, ""},    {{4, 3}, ""},
    };
    for (const auto& [at, text] : cells)
        EXPECT_EQ(platform::spreadsheet::CellText(sheet.At(at[0], at[1])), text) << at[0] << "/" << at[1];
}

TEST(ExportFiles, NumberBoxesBecomeNumberCellsShowingTheirDecimals)
{
    struct Case {
        const char* text;
        bool number;
        bool numberCell;
        double value;
    };
    // Only plain decimals become number cells. Leading zeros, exponents, a plus sign, grouping
    // commas, units, or a bare leading or trailing point keep the text. "42" is a text cell
    // because its box is not marked.
    const Case cases[] = {
        {"1250", true, true, 1250},     {"-12.50", true, true, -12.5}, {"0.125", true, true, 0.125},
        {"0", true, true, 0},           {"007", true, false, 0},       {"1e5", true, false, 0},
        {"+3", true, false, 0},         {"1,234", true, false, 0},     {"12 m3/h", true, false, 0},
        {"3.", true, false, 0},         {".5", true, false, 0},        {"42", false, false, 0},
    };
    std::vector<PageItem> items;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        items.push_back(TextBox(10, 10.0 + 8 * static_cast<double>(i), 30, cases[i].text, cases[i].number));
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/n.xlsx";
    ASSERT_TRUE(ExportDocument(OnePage(items), ExportType::Xls, ExportOption{file}));
    platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(file);
    const platform::spreadsheet::Sheet sheet = book.ReadSheet(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& cell = sheet.At(static_cast<std::uint32_t>(i + 1), 1);
        SCOPED_TRACE(cases[i].text);
        if (cases[i].numberCell) {
            EXPECT_EQ(cell.kind, platform::spreadsheet::CellKind::Number);
            EXPECT_EQ(cell.number, cases[i].value);
        } else {
            EXPECT_EQ(cell.kind, platform::spreadsheet::CellKind::Text);
            EXPECT_EQ(cell.text, cases[i].text);
        }
    }
    // The cells show the decimals the report showed.
    const std::string styles = Unzip(file, "xl/styles.xml");
    // "-12.50" needs two decimals and "0.125" needs three, so both formats must be in the styles.
    EXPECT_NE(styles.find("formatCode=\"0.00\""), std::string::npos);
    EXPECT_NE(styles.find("formatCode=\"0.000\""), std::string::npos);
}

TEST(ExportFiles, SheetsPrintOnTheReportsPages)
{
    Document doc = TwoParts();
    doc.parts[0].page.left = 20;
    doc.parts[0].page.top = 12;
    doc.parts[0].page.right = 10;
    doc.parts[0].page.bottom = 8;
    doc.parts[1].page.paper = "A3";
    doc.parts[1].page.landscape = true;
    doc.pages[2].width = 420;
    doc.pages[2].height = 297;
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/p.xlsx";
    ASSERT_TRUE(ExportDocument(doc, ExportType::Xls, ExportOption{file}));
    struct Expected {
        const char* part;
        const char* orientation;
        const char* paper;
        double left, right, top, bottom; // inches
    };
    const Expected sheets[] = {
        {"xl/worksheets/sheet1.xml", "portrait", "9", 20 / 25.4, 10 / 25.4, 12 / 25.4, 8 / 25.4},
        {"xl/worksheets/sheet2.xml", "landscape", "8", 15 / 25.4, 15 / 25.4, 15 / 25.4, 15 / 25.4},
    };
    for (const Expected& e : sheets) {
        SCOPED_TRACE(e.part);
        pugi::xml_document xml;
        const std::string part = Unzip(file, e.part);
        ASSERT_TRUE(xml.load_string(part.c_str()));
        const pugi::xml_node ws = xml.child("worksheet");
        EXPECT_TRUE(ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool());
        const pugi::xml_node setup = ws.child("pageSetup");
        EXPECT_STREQ(setup.attribute("orientation").value(), e.orientation);
        EXPECT_STREQ(setup.attribute("paperSize").value(), e.paper);
        // as_int(1) reads a missing attribute as 1.
        EXPECT_EQ(setup.attribute("fitToWidth").as_int(1), 1);
        EXPECT_EQ(setup.attribute("fitToHeight").as_int(1), 0); // as many pages down as it takes
        const pugi::xml_node margins = ws.child("pageMargins");
        auto inches = [&](const char* side) { // read with the C rules, whatever the locale
            double v = -1;
            EXPECT_TRUE(platform::TryParseDouble(margins.attribute(side).value(), v)) << side;
            return v;
        };
        EXPECT_NEAR(inches("left"), e.left, 1e-6);
        EXPECT_NEAR(inches("right"), e.right, 1e-6);
        EXPECT_NEAR(inches("top"), e.top, 1e-6);
        EXPECT_NEAR(inches("bottom"), e.bottom, 1e-6);
    }
}

// Every format that carries pictures carries them pixel for pixel, at their own size.
TEST(ExportFiles, PicturesAreCarriedWithoutLoss)
{
    const QImage art = LineArt();
    const Document doc = OnePage({TextBox(10, 10, 40, "Beside"), PictureBox(60, 10, 61, 37, art)});
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    // The media in the workbook, the inline HTML image and the RTF hex data are all expected to be
    // PNG.
    auto decode = [](const QByteArray& png) { return QImage::fromData(png, "PNG"); };

    ASSERT_TRUE(ExportDocument(doc, ExportType::Xls, ExportOption{base + "p.xlsx"}));
    const std::string media = Unzip(base + "p.xlsx", "xl/media/image1.png");
    EXPECT_TRUE(SamePixels(decode(QByteArray::fromStdString(media)), art));
    EXPECT_NE(Unzip(base + "p.xlsx", "xl/drawings/drawing1.xml").find("<xdr:pic>"), std::string::npos);

    ASSERT_TRUE(ExportDocument(doc, ExportType::Htm, ExportOption{base + "p.htm"}));
    const std::string html = ReadFile(base + "p.htm");
    std::smatch inlinePng;
    ASSERT_TRUE(std::regex_search(html, inlinePng, std::regex("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\"")));
    EXPECT_TRUE(SamePixels(decode(QByteArray::fromBase64(QByteArray::fromStdString(inlinePng[1]))), art));
    // The picture stays in its place in the line, after the text box to its left.
    EXPECT_LT(html.find("Beside"), html.find("<img")); // in its place in the line, after the text box left of it

    ASSERT_TRUE(ExportDocument(doc, ExportType::Rtf, ExportOption{base + "p.rtf"}));
    const std::string rtf = ReadFile(base + "p.rtf");
    std::smatch hex;
    // The hex digits run from the line after the \pngblip control word to the closing brace. Line
    // breaks inside them are removed below.
    ASSERT_TRUE(std::regex_search(rtf, hex, std::regex("\\\\pngblip[^ \n]*\n([0-9a-f\n]+)\\}")));
    std::string digits = hex[1];
    digits.erase(std::remove(digits.begin(), digits.end(), '\n'), digits.end());
    EXPECT_TRUE(SamePixels(decode(QByteArray::fromHex(QByteArray::fromStdString(digits))), art));
    // The RTF braces must be balanced, or readers reject the file.
    EXPECT_EQ(Count(rtf, "{"), Count(rtf, "}"));

    ASSERT_TRUE(ExportDocument(doc, ExportType::Pdf, ExportOption{base + "p.pdf"}));
    // The PDF must not use DCTDecode, the JPEG filter, which would change the line art.
    EXPECT_EQ(ReadFile(base + "p.pdf").find("/DCTDecode"), std::string::npos);
    // This check is skipped without the tool, after the other formats have already been checked.
    if (QStandardPaths::findExecutable("pdfimages").isEmpty())
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
    ASSERT_NE(reporttest::Run("pdfimages", {"-png", QString::fromStdString(base + "p.pdf"), QString::fromStdString(base + "img")}),
              "<failed>");
    // With -png, pdfimages writes the first image as "img-000.png".
    EXPECT_TRUE(SamePixels(QImage(QString::fromStdString(base + "img-000.png")), art));
}

TEST(ExportFiles, RtfBreaksPagesWhereTheReportDoesAndKeepsTheirOrientation)
{
    Document doc = TwoParts();
    doc.parts[1].page.landscape = true;
    doc.pages[2].width = 297;
    doc.pages[2].height = 210;
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/b.rtf";
    ASSERT_TRUE(ExportDocument(doc, ExportType::Rtf, ExportOption{file}));
    const std::string rtf = ReadFile(file);
    // One section per page, each starting a new page of its own size.
    EXPECT_EQ(Count(rtf, "\\sect\n"), 2);
    EXPECT_EQ(Count(rtf, "\\sectd\\sbkpage"), 3);
    const std::size_t second = rtf.find("\\sect\n"), third = rtf.find("\\sect\n", second + 1);
    EXPECT_LT(rtf.find("a\\cell"), second);
    EXPECT_GT(rtf.find("b\\cell"), second);
    EXPECT_LT(rtf.find("b\\cell"), third);
    EXPECT_GT(rtf.find("Outline"), third);
    // 297 mm is 297 / 25.4 * 1440 ≈ 16838 twips and 210 mm ≈ 11906 twips, so the third section has
    // the landscape A4 size.
    EXPECT_NE(rtf.find("\\pgwsxn16838\\pghsxn11906", third), std::string::npos);
    EXPECT_NE(rtf.find("\\lndscpsxn", third), std::string::npos);
    // The first landscape mark is the one in the third section, so the list pages stay portrait.
    EXPECT_EQ(rtf.find("\\lndscpsxn"), rtf.find("\\lndscpsxn", third));
    // Each page has its page header and footer, as printed.
    EXPECT_EQ(Count(rtf, "Head\\cell"), 2);
    EXPECT_EQ(Count(rtf, "Page 2\\cell"), 1);
}

// A full disk as the exporters meet it: every write past a few kilobytes fails.
TEST(ExportFiles, AFullDiskFailsTheExportAndLeavesNoFile)
{
    Document doc = TwoParts();
    // 300 rows plus a picture make every format larger than the 4096-byte limit set below.
    for (int i = 0; i < 300; ++i)
        doc.pages[0].items.push_back(TextBox(10, 20 + i * 0.9, 60, "row " + std::to_string(i) + " of a long list"));
    doc.pages[0].items.push_back(PictureBox(100, 10, 61, 37, LineArt()));
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when the file-size limit is passed. Ignoring it makes
    // the write fail instead, so the exporter sees the error.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    SetTraceSink([](const std::string&) {});
    std::vector<std::pair<const char*, bool>> results;
    {
        // Only the soft limit is lowered. The hard limit stays the same, so the previous limit can
        // be restored.
        rlimit small{4096, previous.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        for (auto [type, name] : {std::pair{ExportType::Tif, "f.tif"}, {ExportType::Pdf, "f.pdf"}, {ExportType::Xls, "f.xlsx"},
                                  {ExportType::Txt, "f.txt"},          {ExportType::Htm, "f.htm"}, {ExportType::Csv, "f.csv"},
                                  {ExportType::Rtf, "f.rtf"}})
            results.emplace_back(name, ExportDocument(doc, type, ExportOption{base + name}));
        // The limit is restored before any check, so later file writes in this process are not cut
        // short.
        setrlimit(RLIMIT_FSIZE, &previous);
    }
    SetTraceSink(nullptr);
    std::signal(SIGXFSZ, previousHandler);
    for (const auto& [name, written] : results)
        EXPECT_FALSE(written) << name;
    // Hidden files are listed too, so a temporary file whose name starts with a dot also counts as
    // left over.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
