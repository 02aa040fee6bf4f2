// The report run of a project: the sheets of the ticked workbench rows in one document, the
// handbook pages of their fan types once each, the missing templates, a catalogue fault met on the
// way, and the document exported from the preview as the user does it.
#include "tests/current/reports/ReportFixture.h"

#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/CatalogueWriter.h"
#include "current/DgvUnit.h"
#include "platform/base/Process.h"
#include "platform/gui/StringGrid.h"
#include "platform/spreadsheet/Workbook.h"

#include <QApplication>
#include <QWidget>

#include <map>

using reports_test::Duties;
using reports_test::ReportTest;

namespace {

// One table of the process-wide catalogue without one of its fields for the scope of a test.
class ScopedTableWithoutField {
public:
    ScopedTableWithoutField(int slot, const std::string& field)
        : slot_(slot), saved_(catalogue::DescribeTable(TheDataMgr().Table(slot)))
    {
        catalogue::TableSpec spec = saved_;
        for (std::size_t i = 0; i < spec.fields.size(); ++i)
            if (spec.fields[i].name == field) {
                spec.fields.erase(spec.fields.begin() + static_cast<std::ptrdiff_t>(i));
                for (auto& record : spec.records)
                    record.erase(record.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        Load(spec);
    }
    ~ScopedTableWithoutField() { Load(saved_); }
    ScopedTableWithoutField(const ScopedTableWithoutField&) = delete;
    ScopedTableWithoutField& operator=(const ScopedTableWithoutField&) = delete;

private:
    void Load(const catalogue::TableSpec& spec)
    {
        platform::ByteWriter out;
        catalogue::WriteTable(out, spec);
        platform::ByteReader in(out.Bytes());
        const catalogue::SlotLayout& layout = catalogue::Slots[static_cast<std::size_t>(slot_)];
        CMyTable& table = TheDataMgr().Table(slot_);
        table.Load(in, layout.keyList);
        for (const catalogue::NamedIndex& index : layout.indexes)
            if (!index.name.empty())
                table.AddIndex(std::string(index.name), index.keyList);
    }
    int slot_;
    catalogue::TableSpec saved_;
};

class ReportRunTest : public ReportTest {
protected:
    void TearDown() override
    {
        DestroyDgvUnit();
        ReportTest::TearDown();
    }
    // The workbench listing the project's items, the given rows ticked (0 the first item).
    void ShowList(std::initializer_list<int> ticked)
    {
        host.resize(1008, 560);
        TDgvUnit& unit = ShowDgvUnit(&host);
        unit.RefreshItemList();
        for (int i : ticked)
            ASSERT_TRUE(unit.lv1->SetCheckBoxState(1, 2 + i, true)) << i;
    }
    // Handbook pages of an item's fan type in "lib/data/", titled after it.
    void WriteHandbook(const FanSelItem& item, const std::string& title, int pages)
    {
        folder.Write("lib/data/" + EnsureHandbookFile(item.GetHandbookName()), HandbookTemplate(title, pages));
    }
    bool Run()
    {
        COutputReport output;
        return output.PreviewCheckedSheets();
    }
    QWidget host;
};

TEST_F(ReportRunTest, TickedItemsGiveTheirSheetsInListOrderAndEachHandbookOnce)
{
    FanSelItem& belt = AddItem(Duties[0], "B-1");
    FanSelItem& axial = AddItem(Duties[2], "A-1");
    AddItem(Duties[1], "D-1");                   // not ticked
    FanSelItem& roof = AddItem(Duties[4], "R-1");
    FanSelItem& belt2 = AddItem(Duties[0], "B-2"); // same fan type as the first
    FanSelItem& unselected = AddItem(Duties[3], "P-1");
    unselected.selectedIndex = -1; // ticked, but no chosen candidate: contributes nothing
    WriteHandbook(belt, "皮带手册", 2);
    WriteHandbook(axial, "轴流手册", 1);
    WriteHandbook(roof, "屋顶手册", 1);
    WriteHandbook(unselected, "管道手册", 1);
    ASSERT_NO_FATAL_FAILURE(ShowList({0, 1, 3, 4, 5}));
    // Selected but not ticked: ignored.
    DgvUnit()->lv1->SelectRows(4, 4);
    ASSERT_EQ(belt2.GetHandbookName(), belt.GetHandbookName());

    struct Case {
        int answer;
        std::vector<std::string> titles;
        int pages;
    };
    const std::vector<std::string> sheets = {"风机技术数据表", "离心风机(皮带)数据表", "轴流风机数据表", "屋顶风机数据表",
                                             "离心风机(皮带)数据表"};
    std::vector<std::string> withHandbooks = sheets;
    withHandbooks.insert(withHandbooks.end(), {"皮带手册", "轴流手册", "屋顶手册"});
    const Case cases[] = {
        {platform::IDNO, sheets, 4},         // a page a sheet
        {platform::IDYES, withHandbooks, 8}, // two, one and one handbook pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        previews.clear();
        dialogs->shown.clear();
        dialogs->answers = {c.answer};
        EXPECT_TRUE(Run());
        ASSERT_EQ(previews.size(), 1u);
        std::vector<std::string> titles = previews[0].partTitles;
        EXPECT_EQ(titles, c.titles);
        ASSERT_EQ(previews[0].pageTexts.size(), static_cast<std::size_t>(c.pages));
        // The sheets in list order, each with its own tag.
        std::string tags;
        for (const std::string& page : previews[0].pageTexts)
            for (const char* tag : {"B-1", "A-1", "D-1", "R-1", "B-2", "P-1"})
                if (page.find(tag) != std::string::npos)
                    tags += std::string(tag) + " ";
        EXPECT_EQ(tags.substr(0, 16), "B-1 A-1 R-1 B-2 ");
        EXPECT_EQ(Messages(), (std::vector<std::string>{"是否导出技术规范？|注意"}));
        EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    }
}

TEST_F(ReportRunTest, HandbookPagesFallBackAndEmptyNamesMeanTheDefault)
{
    FanSelItem& first = AddItem(Duties[1], "D-1");
    FanSelItem& second = AddItem(Duties[3], "P-1");
    FanSelItem& third = AddItem(Duties[4], "R-1");
    // Two items whose fan type names no handbook share the default one.
    first.fanTypeCode = "no-such-type";
    second.fanTypeCode = "no-such-type";
    ASSERT_EQ(first.GetHandbookName(), "");
    folder.Write("lib/data/default_cn.out.grf", HandbookTemplate("通用手册", 1));
    ASSERT_NO_FATAL_FAILURE(ShowList({0, 1, 2}));
    struct Case {
        const char* what;
        bool fallback;
        std::vector<std::string> handbooks;
    };
    const Case cases[] = {
        {"the roof handbook missing: the common pages stand in", true, {"通用手册", "共用手册"}},
        // A fallback that is missing as well would only add blank pages.
        {"no fallback either", false, {"通用手册"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fallback = Path("lib/Report/Handbook _Out.grf");
        if (c.fallback)
            folder.Write("lib/Report/Handbook _Out.grf", HandbookTemplate("共用手册", 1));
        else
            platform::DeleteFile(fallback);
        previews.clear();
        dialogs->answers = {platform::IDYES};
        EXPECT_TRUE(Run());
        ASSERT_EQ(previews.size(), 1u);
        const std::vector<std::string>& titles = previews[0].partTitles;
        ASSERT_EQ(titles.size(), 4 + c.handbooks.size());
        EXPECT_EQ(std::vector<std::string>(titles.begin() + 4, titles.end()), c.handbooks);
    }
    (void)third;
}

TEST_F(ReportRunTest, MissingTemplatesAreNamedAndTheRunGoesOnWhereItCan)
{
    AddItem(Duties[0], "B-1");
    AddItem(Duties[2], "A-1");
    ASSERT_NO_FATAL_FAILURE(ShowList({0, 1}));
    const std::string message = "unable open report source \n " + Path("lib/Report/");
    const std::string title = "|" + platform::ApplicationTitle();

    // An item kind without its sheet: the other sheet is shown, the missing one named.
    platform::DeleteFile(Path("lib/Report/axial_cn.grf"));
    dialogs->answers = {platform::IDNO};
    EXPECT_TRUE(Run());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].partTitles, (std::vector<std::string>{"风机技术数据表", "离心风机(皮带)数据表"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{message + "axial_cn.grf" + title, "是否导出技术规范？|注意"}));

    // No container: named once, nothing shown, the remaining rows not visited.
    previews.clear();
    dialogs->shown.clear();
    platform::DeleteFile(Path("lib/Report/all_cn.grf"));
    EXPECT_FALSE(Run());
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{message + "all_cn.grf" + title}));

    // Nothing ticked: the container is not even looked for.
    dialogs->shown.clear();
    DestroyDgvUnit();
    ASSERT_NO_FATAL_FAILURE(ShowList({}));
    EXPECT_FALSE(Run());
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(previews.empty());
}

TEST_F(ReportRunTest, AMotorRowWithoutItsSpeedFieldAbandonsTheRunWithTheCataloguesMessage)
{
    AddItem(Duties[2], "A-1");
    FanSelItem& belt = AddItem(Duties[0], "B-1");
    belt.motorType = "ptdj";
    belt.motorBrand = "VORK";
    belt.SetMotorSpecs("71M1-2");
    belt.beltDriveSaved = false;
    belt.GetSelectedResult()->values[52] = 380;
    ASSERT_NO_FATAL_FAILURE(ShowList({0, 1}));
    ScopedTableWithoutField motors(catalogue::SlotMotors, "Sped_50");
    EXPECT_ANY_THROW(Run());
    EXPECT_TRUE(previews.empty());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_NE(dialogs->shown[0].text.find("Sped_50"), std::string::npos) << dialogs->shown[0].text;

    // One item's preview is abandoned the same way, before the handbook question.
    dialogs->shown.clear();
    COutputReport output;
    EXPECT_ANY_THROW(output.PreviewItemSheet(belt));
    EXPECT_TRUE(previews.empty());
    ASSERT_EQ(dialogs->shown.size(), 1u);
}

TEST_F(ReportRunTest, TheDocumentExportsFromThePreviewToPdfAndSpreadsheet)
{
    FanSelItem& belt = AddItem(Duties[0], "B-1");
    FanSelItem& pipe = AddItem(Duties[3], "P-1");
    FanSelItem& roof = AddItem(Duties[4], "R-1");
    ASSERT_NO_FATAL_FAILURE(ShowList({0, 1, 2}));
    platform::ScopedRecordingProcesses processes;
    onPreview = [&](TTMVQPreviewForm_5& preview) {
        dialogs->fileAnswers.push_back(platform::FileDialogResult{Path("project"), 1});
        output::ClickReportButton(preview.BMPButton3);
        dialogs->fileAnswers.push_back(platform::FileDialogResult{Path("project"), 2});
        output::ClickReportButton(preview.BMPButton3);
    };
    dialogs->answers = {platform::IDNO};
    ASSERT_TRUE(Run());

    const std::string pdf = Path("project.pdf"), xlsx = Path("project.xlsx");
    ASSERT_TRUE(platform::FileExists(pdf));
    EXPECT_EQ(reporttest::PdfPages(pdf), 3);
    EXPECT_EQ(PdfPictures(pdf), 3); // the stand-in outlines; the curves are drawn by the PDF itself
    const std::string text = Squeezed(reporttest::PdfText(pdf));
    std::size_t at = 0;
    for (const FanSelItem* item : {&belt, &pipe, &roof}) {
        const std::size_t found = text.find(Squeezed(item->GetModelName()), at);
        ASSERT_NE(found, std::string::npos) << item->GetModelName();
        at = found;
    }

    ASSERT_TRUE(platform::FileExists(xlsx));
    platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(xlsx);
    std::string cells;
    for (std::size_t s = 0; s < book.SheetCount(); ++s) {
        const platform::spreadsheet::Sheet sheet = book.ReadSheet(s);
        for (std::uint32_t row = 1; row <= 1000; ++row)
            for (std::uint32_t col = 1; col <= 64; ++col)
                if (sheet.At(row, col).kind == platform::spreadsheet::CellKind::Text)
                    cells += sheet.At(row, col).text + "\n";
    }
    for (const FanSelItem* item : {&belt, &pipe, &roof}) {
        EXPECT_NE(cells.find(item->GetModelName()), std::string::npos) << item->GetModelName();
        EXPECT_NE(cells.find(item->tagNo), std::string::npos) << item->tagNo;
        EXPECT_NE(cells.find(item->GetMotorTag()), std::string::npos) << item->GetMotorTag();
    }
    EXPECT_NE(cells.find("岚朔一号厂房"), std::string::npos);
}

} // namespace
