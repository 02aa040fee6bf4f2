// The exporters on their own: empty documents, files that cannot be written, and the flow of
// texts that the table-like formats are built from.
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QDir>
#include <locale.h>
#include <regex>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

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
    doc.parts = {DocumentPart{"List", false, 0}, DocumentPart{"Drawing", true, 1}};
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
    auto flow = BuildFlow(doc, false, false);
    ASSERT_EQ(flow.size(), 1u);
    EXPECT_EQ(FlowText(flow, "|"), "Head\nT1|T2\na|\nb|c\nOutline\n");
    auto split = BuildFlow(doc, false, true);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].name, "Drawing");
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
    SetTraceSink([](const std::string&) {});
    for (auto [type, name] : types) {
        EXPECT_TRUE(ExportDocument(Document{}, type, ExportOption{base + name})) << name;
        std::string error;
        EXPECT_FALSE(ExportDocument(TwoParts(), type, ExportOption{base + "missing/" + name}, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_FALSE(ExportDocument(Document{}, ExportType::Pdf, ExportOption{}));
    EXPECT_FALSE(ExportDocument(Document{}, static_cast<ExportType>(8), ExportOption{base + "x"}));
    SetTraceSink(nullptr);
    EXPECT_EQ(PdfPages(base + "e.pdf"), 1);
    EXPECT_EQ(Count(Unzip(base + "e.xlsx", "xl/workbook.xml"), "<sheet "), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 7); // no temporary files left
}

TEST(ExportFiles, AFailedRenameLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    // A folder where the file should go: everything is written, then the rename fails.
    SetTraceSink([](const std::string&) {});
    for (auto [type, name] : {std::pair{ExportType::Tif, "x.tif"}, {ExportType::Xls, "x.xlsx"}, {ExportType::Pdf, "x.pdf"}}) {
        const std::string blocked = dir.path().toStdString() + "/" + name;
        QDir().mkpath(QString::fromStdString(blocked + "/inside"));
        EXPECT_FALSE(ExportDocument(TwoParts(), type, ExportOption{blocked})) << name;
    }
    SetTraceSink(nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

// The spreadsheet writer formats column widths with the C library; under a German locale it would
// write "12,5" into the sheet's XML, which spreadsheet programs reject.
TEST(ExportFiles, SpreadsheetNumbersFollowTheCRulesUnderAnyLocale)
{
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const locale_t previous = uselocale(german);
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/g.xlsx";
    const bool written = ExportDocument(TwoParts(), ExportType::Xls, ExportOption{file});
    uselocale(previous);
    freelocale(german);
    ASSERT_TRUE(written);
    const std::string sheet = Unzip(file, "xl/worksheets/sheet1.xml");
    ASSERT_NE(sheet.find("<col "), std::string::npos);
    EXPECT_FALSE(std::regex_search(sheet, std::regex("width=\"[0-9]*,"))) << sheet.substr(0, 600);
    EXPECT_TRUE(std::regex_search(sheet, std::regex("width=\"[0-9.]+\""))) << sheet.substr(0, 600);
}
