#include "platform/base/Encoding.h"
#include "platform/base/Process.h"
#include "platform/spreadsheet/Workbook.h"
#include "selection/Cal_kernel.h"
#include "tests/current/reports/ReportFixture.h"
#include "tests/platform/report/WorkbookTexts.h"

#include <QStandardPaths>
#include <QUrl>

#include <map>

using namespace reports_test;

namespace {

using reporttest::ReadWorkbook;
using reporttest::SheetTexts;
using Row = reporttest::ListRow;

class ProjectListTest : public ReportTest {
protected:
    // A belt-driven item whose drive was designed and saved on the belt-drive page.
    static void SaveDrive(FanSelItem& item)
    {
        item.beltDriveState = 1;
        item.beltDriveSaved = true;
        item.beltDrive.Edit() = CResultRecord();
        item.beltDrive.Edit().kind = -1;
        auto& d = item.beltDrive.Edit().values;
        d[37] = 85;
        for (int b = 0; b < 8; ++b)
            d[29 + static_cast<std::size_t>(b)] = 60 + b;
        d[4] = 1.7;    // SPA
        d[5] = 125.7;  // motor pulley
        d[6] = 200;    // fan pulley
        d[9] = 2.9;    // belts
        d[47] = 1610.9; // motor bush
        d[48] = 2012;  // fan bush
        d[49] = 1250.04; // belt length
        d[50] = 480.6; // centre distance
        d[52] = 35;    // fan shaft
        d[53] = 28.4;  // motor shaft
    }

    std::string Export(const std::string& name)
    {
        COutputReport report;
        report.ExportProjectListToExcel(Path(name));
        return Path(name);
    }

    platform::ScopedRecordingProcesses processes;
};

// The equipment list as it reads back from the workbook: the header data, then a row per item; a
// belt-driven fan with a saved drive sounds as its drive, one without sounds as its candidate; the
// pressure stands under its kind; an item without a chosen candidate still has its row.
TEST_F(ProjectListTest, TheEquipmentListReadsBackCellByCell)
{
    Project().customerName = "北方暖通";
    Project().contact = "林工";
    Project().telephone = "010-5555";
    Project().creator = "选型员";
    Project().flowUnit = 2; // l/s
    FanSelItem& saved = AddItem(Duties[0], "AHU-1");
    SaveDrive(saved);
    saved.pressureType = 1;
    saved.RefreshDisplayMap();
    FanSelItem& plain = AddItem(Duties[0], "AHU-2");
    auto* bare = new FanSelItem(3, 4, 3600, 0, 0, 500, 0);
    bare->tagNo = "未选-3";
    bare->remark = "待定";
    Project().items.Add(bare);

    const std::string path = Export("清单.xlsx");
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].kind, platform::StartRequest::Kind::Document);
    EXPECT_EQ(processes->started[0].program, path);
    const std::vector<SheetTexts> sheets = ReadWorkbook(path);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, "设备清单");
    EXPECT_EQ(sheets[1].name, "配件清单");
    EXPECT_EQ(sheets[2].name, "皮带轮及皮带清单");

    const SheetTexts& list = sheets[0];
    for (const char* text : {"岚朔一号厂房", "北方暖通", "林工", "010-5555", "选型员", "2024-03-15 18:00:00", "l/s", "Pa"})
        EXPECT_TRUE(list.Holds(text)) << text;
    const std::vector<Row> rows = list.ListRows("序号");
    ASSERT_EQ(rows.size(), 3u);

    const CResultRecord& c = *plain.GetSelectedResult();
    const Row& r0 = rows[0];
    EXPECT_EQ(r0.at("序号"), "1");
    EXPECT_EQ(r0.at("设备编号"), "AHU-1");
    EXPECT_EQ(r0.at("风机类型"), "离心风机(皮带)");
    EXPECT_EQ(r0.at("风量"), "1666.7"); // 6000 m3/h in l/s
    EXPECT_EQ(r0.at("静压"), "600");
    EXPECT_EQ(r0.at("全压"), "");
    EXPECT_EQ(r0.at("型号"), saved.GetModelName());
    EXPECT_EQ(r0.at("LwA(dB)"), "85");
    EXPECT_EQ(r0.at("LpA(dB)"), "78");
    EXPECT_EQ(r0.at("63Hz"), "60");
    EXPECT_EQ(r0.at("8kHz"), "67");
    EXPECT_EQ(r0.at("品牌"), "Kestrane");
    EXPECT_EQ(r0.at("数量"), "1");

    const Row& r1 = rows[1];
    EXPECT_EQ(r1.at("设备编号"), "AHU-2");
    EXPECT_EQ(r1.at("静压"), "");
    EXPECT_EQ(r1.at("全压"), "600");
    EXPECT_EQ(r1.at("LwA(dB)"), FormatValueUnit("0", c.values[28], ""));
    EXPECT_EQ(r1.at("63Hz"), FormatValueUnit("0", c.values[20], ""));
    EXPECT_EQ(r1.at("转速(r/min)"), FormatValueUnit("0", c.values[0], ""));
    EXPECT_EQ(r1.at("电机功率"), plain.GetMotorTag());
    EXPECT_EQ(r1.at("重量(kg)"), FormatValueUnit("0", plain.GetTotalWeight(), ""));
    EXPECT_EQ(r1.at("外形尺寸"), plain.outlineSize);

    const Row& r2 = rows[2];
    EXPECT_EQ(r2.at("序号"), "3");
    EXPECT_EQ(r2.at("设备编号"), "未选-3");
    EXPECT_EQ(r2.at("风量"), "1000");
    EXPECT_EQ(r2.at("全压"), "500");
    EXPECT_EQ(r2.at("型号"), "");
    EXPECT_EQ(r2.at("LwA(dB)"), "");
    EXPECT_EQ(r2.at("LpA(dB)"), "");
    EXPECT_EQ(r2.at("数量"), "4");
    EXPECT_EQ(r2.at("备注"), "待定");
    EXPECT_EQ(r2.at("品牌"), "Kestrane");

    // Flows and pressures are number cells like the other numbers; texts and empty cells are not.
    using platform::spreadsheet::CellKind;
    const std::vector<reporttest::CellKinds> kinds = list.ListKinds("序号");
    ASSERT_EQ(kinds.size(), 3u);
    const struct {
        const char* title;
        CellKind saved, plain, unselected;
    } columns[] = {
        {"序号", CellKind::Number, CellKind::Number, CellKind::Number},
        {"设备编号", CellKind::Text, CellKind::Text, CellKind::Text},
        {"风量", CellKind::Number, CellKind::Number, CellKind::Number},
        {"静压", CellKind::Number, CellKind::Empty, CellKind::Empty},
        {"全压", CellKind::Empty, CellKind::Number, CellKind::Number},
        {"型号", CellKind::Text, CellKind::Text, CellKind::Empty},
        {"LwA(dB)", CellKind::Number, CellKind::Number, CellKind::Empty},
        {"重量(kg)", CellKind::Number, CellKind::Number, CellKind::Number},
        {"数量", CellKind::Number, CellKind::Number, CellKind::Number},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(kinds[0].at(c.title), c.saved) << c.title;
        EXPECT_EQ(kinds[1].at(c.title), c.plain) << c.title;
        EXPECT_EQ(kinds[2].at(c.title), c.unselected) << c.title;
    }
}

// The columns that depend on the chosen candidate's fan kind, and the supply: three phases exactly
// at 380 V; a belt-driven fan's frequency is the project's choice for its phases.
TEST_F(ProjectListTest, KindColumnsComeFromTheirSlots)
{
    struct Case {
        const char* name;
        int kind;
        std::vector<std::pair<int, double>> values;
        int threePhaseIndex, singlePhaseIndex;
        std::map<int, std::string> expected; // column -> text
    };
    const std::vector<Case> cases = {
        {"belt 380 V", 0, {{0, 1450.4}, {1, 78.26}, {3, 5.125}, {28, 85}, {20, 70}, {27, 77}, {6, 12.25}, {52, 380}},
         1, 0,
         {{10, "1450"}, {11, "78"}, {12, "5.13"}, {14, "85"}, {15, "70"}, {22, "77"}, {23, "12.3"}, {9, "380/3/60"}}},
        {"belt 220 V", 0, {{52, 220.9}}, 1, 0, {{9, "220/1/50"}, {14, "0"}}},
        {"direct", 1, {{7, 2900}, {5, 5}, {8, 220}, {9, 60}, {6, 99}}, 0, 0,
         {{10, "2900"}, {11, ""}, {12, ""}, {14, "5"}, {15, ""}, {23, ""}, {9, "220/1/60"}}},
        {"axial", 2, {{10, 1450.456}, {23, 80.5}, {17, 3.2}, {47, 90}, {39, 50}, {46, 57}, {60, 9.04}, {8, 380}, {9, 50}}, 0, 0,
         {{10, "1450.46"}, {11, "80.5"}, {12, "3.2"}, {14, "90"}, {15, "50"}, {22, "57"}, {23, "9"}, {9, "380/3/50"}}},
        {"pipe", 3, {{7, 2500.5}, {5, 60}, {15, 7}, {8, 220.7}, {9, 50}}, 0, 0,
         {{10, "2500.5"}, {11, ""}, {14, "60"}, {15, ""}, {23, "7"}, {9, "220/1/50"}}},
        {"roof", 4, {{4, 960}, {8, 55}, {10, 0.75}, {30, 70}, {22, 40}, {29, 47}, {41, 6.66}, {5, 380}, {6, 60}}, 0, 0,
         {{10, "960"}, {11, "55"}, {12, "0.75"}, {14, "70"}, {15, "40"}, {22, "47"}, {23, "6.7"}, {9, "380/3/60"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project().threePhaseFrequencyIndex = c.threePhaseIndex;
        Project().singlePhaseFrequencyIndex = c.singlePhaseIndex;
        FanSelItem item;
        CResultRecord candidate;
        candidate.kind = c.kind;
        candidate.SetText(9, "M-1");
        for (const auto& [slot, value] : c.values)
            candidate.values[static_cast<std::size_t>(slot)] = value;
        item.results.AddCopy(candidate);
        item.selectedIndex = 0;
        COutputReport::SummaryRow row;
        COutputReport::FillSummaryRow(item, row);
        EXPECT_EQ(row.Get(6), "M-1");
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(row.Get(column), text) << "column " << column;
        for (int t = COutputReport::SummaryColumns; t < COutputReport::SummaryTextCount; ++t)
            EXPECT_EQ(row.Get(t), "");
    }
}

// Row texts are cut to 254 bytes of code page 936, at a character boundary; the sound pressure is
// the sound power less 7 only when that is not negative.
TEST_F(ProjectListTest, LongTextsAreCutBetweenCharactersAndLowSoundHasNoPressure)
{
    auto* item = new FanSelItem(1, 1, 3600, 0, 0, 500, 0);
    std::string remark = "a";
    for (int i = 0; i < 150; ++i)
        remark += "风"; // two bytes each: byte 254 falls inside the 127th
    item->remark = remark;
    Project().items.Add(item);
    COutputReport::SummaryRow row;
    COutputReport::FillSummaryRow(*item, row);
    EXPECT_EQ(platform::Cp936ByteCount(row.Get(26)), 253u);
    EXPECT_EQ(row.Get(26), remark.substr(0, 1 + 126 * 3));

    for (const auto& [lwa, lpa] : std::vector<std::pair<double, std::string>>{{85, "78"}, {7, "0"}, {5, ""}}) {
        CResultRecord candidate;
        candidate.kind = 1;
        candidate.values[5] = lwa;
        item->results.Clear();
        item->results.AddCopy(candidate);
        item->selectedIndex = 0;
        COutputReport report;
        report.ExportProjectListToExcel(Path("sound.xlsx"));
        ASSERT_GE(report.Records.Count(), 1);
        EXPECT_EQ(report.Records.Get(0)->Values[13], lpa) << lwa;
    }
}

// The fittings list numbers its rows on across items: the motor row, then a row per accessory the
// catalogue knows; outside inner mode the workbook has no fittings list.
TEST_F(ProjectListTest, TheFittingsListHoldsMotorsAndKnownAccessoriesInInnerModeOnly)
{
    FanSelItem& first = AddItem(Duties[0], "AHU-1");
    first.remark = "一层";
    first.accessories.Clear();
    first.accessories.Add("jzq", "JZ-60");
    first.accessories.Add("rjt", "RJ-500");
    first.accessories.Add("zzz", "NOT-THERE");
    FanSelItem& second = AddItem(Duties[1], "EF-2");
    second.accessories.Clear();

    const std::vector<SheetTexts> sheets = ReadWorkbook(Export("fittings.xlsx"));
    ASSERT_EQ(sheets.size(), 3u);
    const std::vector<Row> rows = sheets[1].ListRows("序号");
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::vector<std::string>> expected = {
        {"1", "AHU-1", first.GetModelName(), first.motorType, first.motorBrand, first.motorSpecs, "1", "一层"},
        {"1", "AHU-1", first.GetModelName(), "jzq", "VORK", "JZ-60", "4", "一层"},
        {"1", "AHU-1", first.GetModelName(), "rjt", "VORK", "RJ-500", "1", "一层"},
        {"2", "EF-2", second.GetModelName(), second.motorType, second.motorBrand, second.motorSpecs, "1", ""},
    };
    const char* titles[] = {"序号", "设备编号", "风机型号", "配件", "品牌", "规格", "数量", "备注"};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 8; ++c)
            EXPECT_EQ(rows[r].at(titles[c]), expected[r][c]) << "row " << r << " " << titles[c];

    settings.innerMode = false;
    const std::vector<SheetTexts> outside = ReadWorkbook(Export("outside.xlsx"));
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[1].name, "皮带轮及皮带清单");
}

// Only belt-driven items with a saved drive are in the pulley and belt list, described by the drive.
TEST_F(ProjectListTest, ThePulleyListDescribesTheSavedDrives)
{
    FanSelItem& saved = AddItem(Duties[0], "AHU-1");
    SaveDrive(saved);
    FanSelItem& unsaved = AddItem(Duties[0], "AHU-2");
    unsaved.beltDriveState = 1; // designed on the page but not saved
    AddItem(Duties[1], "EF-3");

    const std::vector<SheetTexts> sheets = ReadWorkbook(Export("pulleys.xlsx"));
    const std::vector<Row> rows = sheets.back().ListRows("序号");
    ASSERT_EQ(rows.size(), 1u);
    const Row expected = {
        {"序号", "1"}, {"设备编号", "AHU-1"}, {"风机型号", saved.GetModelName()}, {"电机皮带轮", "SPA125"},
        {"电机轮锥套-轴径", "1610-28"}, {"风机皮带轮", "SPA200"}, {"风机轮锥套-轴径", "2012-35"},
        {"皮带", "SPA1250"}, {"皮带根数", "2"}, {"电机品牌", saved.motorBrand}, {"电机规格", saved.motorSpecs},
        {"电机型号", saved.motorName}, {"中心距(mm)", "481"}, {"出风口形式", saved.GetOutletFormName()},
    };
    EXPECT_EQ(rows[0], expected);
}

// The centre distance is rounded as the belt-drive page rounds it ("0": halves away from zero),
// never cut.
TEST_F(ProjectListTest, ThePulleyListRoundsTheCentreDistanceAsTheBeltPageDoes)
{
    const struct {
        double distance;
        const char* shown;
    } cases[] = {{457.5, "458"}, {638.6, "639"}, {457.4, "457"}, {1499.5, "1500"}, {300, "300"}};
    for (const auto& c : cases) {
        FanSelItem& item = AddItem(Duties[0], "AHU");
        SaveDrive(item);
        item.beltDrive.Edit().values[50] = c.distance;
    }
    const std::vector<SheetTexts> sheets = ReadWorkbook(Export("distances.xlsx"));
    const std::vector<Row> rows = sheets.back().ListRows("序号");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("中心距(mm)"), cases[i].shown) << cases[i].distance;
        EXPECT_EQ(rows[i].at("中心距(mm)") + "mm", FormatValueUnit("0", cases[i].distance, "mm"));
    }
}

// A missing equipment-list template stops everything; a missing fittings or pulley template leaves
// that list out; a workbook that cannot be written is reported and not opened.
TEST_F(ProjectListTest, MissingTemplatesAndFailedWritesAreReported)
{
    AddItem(Duties[0], "AHU-1");
    const std::string reportFolder = Path("lib/Report/");

    std::filesystem::rename(reportFolder + "ReportModule_cn.grf", Path("saved.grf"));
    Export("none.xlsx");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"File Not Exist:" + reportFolder + "ReportModule_cn.grf|" +
                                                    platform::ApplicationTitle()}));
    EXPECT_FALSE(platform::FileExists(Path("none.xlsx")));
    EXPECT_TRUE(processes->started.empty());
    std::filesystem::rename(Path("saved.grf"), reportFolder + "ReportModule_cn.grf");

    dialogs->shown.clear();
    std::filesystem::remove(reportFolder + "fittingout_cn.grf");
    std::filesystem::remove(reportFolder + "wheelout_cn.grf");
    const std::vector<SheetTexts> sheets = ReadWorkbook(Export("alone.xlsx"));
    EXPECT_EQ(sheets.size(), 1u);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"File Not Exist:" + reportFolder + "fittingout_cn.grf|" + platform::ApplicationTitle(),
                                        "File Not Exist:" + reportFolder + "wheelout_cn.grf|" + platform::ApplicationTitle()}));
    ASSERT_EQ(processes->started.size(), 1u);

    dialogs->shown.clear();
    processes->started.clear();
    std::filesystem::copy(NORVO_SOURCE_DIR "/data/norvo4/lib/Report", reportFolder,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    Export("no-such-folder/list.xlsx");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"导出失败：" + Path("no-such-folder/list.xlsx") + "|错误"}));
    EXPECT_TRUE(processes->started.empty());
}

// The target gets ".xlsx" unless it ends so exactly; the parts of a project without items are
// still written, with the header data and no rows.
TEST_F(ProjectListTest, TheTargetEndsInXlsxAndAnEmptyProjectGivesItsHeader)
{
    Export("upper.XLSX");
    EXPECT_TRUE(platform::FileExists(Path("upper.XLSX.xlsx")));
    const std::vector<SheetTexts> sheets = ReadWorkbook(Path("upper.XLSX.xlsx"));
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_TRUE(sheets[0].Holds("岚朔一号厂房"));
    EXPECT_TRUE(sheets[0].ListRows("序号").empty());
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, Path("upper.XLSX.xlsx"));
}

} // namespace

namespace {

// LibreOffice, as the user's spreadsheet program, opens the exported workbook: every sheet saved as
// comma-separated text holds the list's rows.
TEST_F(ProjectListTest, LibreOfficeOpensEverySheetOfTheExportedLists)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    FanSelItem& saved = AddItem(Duties[0], "AHU-1");
    SaveDrive(saved);
    AddItem(Duties[1], "EF-2");
    const std::string path = Export("lists.xlsx");
    const QString profile = QUrl::fromLocalFile(QString::fromStdString(Path("office-profile"))).toString();
    // The filter's last token -1 writes every sheet to a file of its own, "lists-<sheet>.csv".
    const std::string converted =
        reporttest::Run("soffice", {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                    "--outdir", QString::fromStdString(Path("office")), QString::fromStdString(path)});
    ASSERT_NE(converted, "<failed>") << "LibreOffice did not end its conversion normally";
    const struct {
        const char* sheet;
        std::vector<std::string> texts;
    } expected[] = {
        {"设备清单", {"AHU-1", "EF-2", "Kestrane", "85", "78"}},
        {"配件清单", {"AHU-1", "EF-2"}},
        {"皮带轮及皮带清单", {"AHU-1", "SPA125", "1610-28"}},
    };
    for (const auto& e : expected) {
        std::string csv;
        ASSERT_TRUE(platform::ReadWholeFile(Path("office/lists-" + std::string(e.sheet) + ".csv"), csv)) << e.sheet;
        for (const std::string& text : e.texts)
            EXPECT_NE(csv.find(text), std::string::npos) << e.sheet << ": " << text;
    }
}

} // namespace
