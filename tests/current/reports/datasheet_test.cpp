// The data sheet of one item: which slot of the chosen candidate, the saved belt drive, the motor
// table and the project each parameter shows, the pictures, the shipped templates of every kind and
// language exported to PDF, and the preview of one item with or without the handbook pages.
#include "tests/current/reports/ReportFixture.h"

#include "current/DwgTool.h"
#include "output/charts/SingleChart.h"
#include "tests/support/PictureTexts.h"
#include "tests/support/PrintedPictures.h"

#include "platform/base/Numbers.h"
#include "platform/report/ReportTemplate.h"
#include "selection/Cal_kernel.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

using reports_test::Duties;
using reports_test::KindDuty;
using reports_test::ReportTest;

namespace {

// A candidate whose value n is 1000 + n + 0.456 and whose text n is "T<n>", so every slot shows
// a text of its own.
CResultRecord SlotCandidate(int kind)
{
    CResultRecord r;
    r.kind = kind;
    for (int n = 0; n < ResultValueCount; ++n)
        r.values[n] = 1000 + n + 0.456;
    for (int n = 0; n < ResultTextCount; ++n)
        r.SetText(n, "T" + std::to_string(n));
    return r;
}

std::string Parameter(CMVQReport& sheet, const std::string& name) { return sheet.ParameterTexts.Get(name); }

// What a box of the sheet shows for a parameter: its display text in the engine.
std::string Shown(CMVQReport& sheet, const std::string& name)
{
    report::Parameter* p = sheet.GridReport->ParameterByName(name);
    return p ? p->DisplayText() : "<not declared>";
}

class DataSheetTest : public ReportTest {
protected:
    // An item holding one candidate, chosen, outside any selection run.
    void Hold(FanSelItem& item, const CResultRecord& candidate)
    {
        item.results.AddCopy(candidate);
        item.selectedIndex = 0;
        item.beltDriveState = 0;
        item.tagNo = "AHU-01";
        item.remark = "屋面 3 号";
        item.number = 7;
    }
    std::string KindsPdf(const std::string& name)
    {
        const std::string dir = NORVO_BINARY_DIR "/datasheets/";
        std::filesystem::create_directories(dir);
        return dir + name + ".pdf";
    }
};

TEST_F(DataSheetTest, EveryParameterComesFromItsSlot)
{
    struct Case {
        int kind;
        const char* parameter;
        const char* expected;
    };
    const Case cases[] = {
        // Belt-driven, no saved drive: a 1052 V motor is single-phase, at the single-phase 50 Hz.
        {0, "ZV5", "6000"}, {0, "ZV6", "1008"}, {0, "ZV7", "1009"}, {0, "ZV8", "1039"}, {0, "ZV9", "1006.46"},
        {0, "ZV10", "1001.5"}, {0, "ZV27", "1002.5"}, {0, "ZV12", "1000"}, {0, "ZV13", "1003.46"},
        {0, "ZV11", "1042.5"}, {0, "ZV17", "1052/1/50"}, {0, "ZV18", ""}, {0, "ZV22", ""},
        {0, "ZV23", "1045 r/min"}, {0, "ZV24", "1044.46 kw"}, {0, "ZV25", "1041~1040 ℃"}, {0, "ZV26", "1043.5 N"},
        {0, "X8_1_1", "1011"}, {0, "X8_8_1", "1018"}, {0, "X8_9_1", "1019"}, {0, "X8_1_2", "1020"},
        {0, "X8_9_2", "1028"}, {0, "X8_1_3", "1029"}, {0, "X8_8_3", "1036"}, {0, "X8_9_3", "1037"},
        {0, "ZV1", "6000"}, {0, "ZV2", "800"}, {0, "ZV2Title", "全压"}, {0, "ZV4", "T9"},
        {0, "FLOWUNIT", "m3/h"}, {0, "PRESUNIT", "Pa"},
        // Direct-driven.
        {1, "volumn_sel", "1011"}, {1, "ZV5", "1002"}, {1, "ZV6", "1003"}, {1, "ZV7", "T2"}, {1, "ZV8", "1000.46"},
        {1, "ZV9", "1001.46"}, {1, "ZV10", "1004.46"}, {1, "ZV11", "1005"}, {1, "lpa", "998"},
        {1, "ZV13", "1008/1/1009"}, {1, "ZV16", "1007"}, {1, "ZV4", "T9"},
        // Axial: every slot by number, a few converted.
        {2, "IFLOW", "6000"}, {2, "IPRES", "800"}, {2, "PRESTYPE", "全压"}, {2, "MODELNAME", "T9"},
        {2, "S0", "T0"}, {2, "S9", "T9"}, {2, "D0", "1000.46"}, {2, "D15", "1015.46"}, {2, "D16", "1016"},
        {2, "D21", "1021"}, {2, "D57", "1057"}, {2, "D29", "1029.46"}, {2, "D30", "1030"}, {2, "D56", "1056"},
        {2, "D60", "1060.5"}, {2, "D61", "1061.5"}, {2, "D99", "1099.46"}, {2, "VOL", "1008/1/1009"},
        // Pipe: the voltage once as a supply text, once as a number.
        {3, "ZV5", "1002"}, {3, "ZV6", "1003"}, {3, "ZV7", "T2"}, {3, "ZV8", "1000.46"}, {3, "ZV11", "1005"},
        {3, "lpa", "998"}, {3, "DIANYA", "1008/1/1009"}, {3, "ZV13", "1008.456000"}, {3, "ZV16", "1007"},
        {3, "D15", "1015.46 m/s"},
        // Roof.
        {4, "ZT1", "输入流量 m3/h"}, {4, "ZT2", "输入全压 Pa"}, {4, "ZV5", "1001"}, {4, "ZV6", "1002"},
        {4, "ZV7", "1003"}, {4, "ZV8", "-1"}, {4, "ZV9", "1041.46"}, {4, "ZV10", "1008.5"}, {4, "ZV27", "1009.5"},
        {4, "ZV11", "1000.5"}, {4, "ZV13", "1010.46"}, {4, "ZV14", "1012.46"}, {4, "ZV15", "1007"},
        {4, "ZV16", "1005/1/1006"}, {4, "X8_1_1", "1013"}, {4, "X8_9_1", "1021"}, {4, "X8_1_2", "1022"},
        {4, "X8_9_2", "1030"}, {4, "X8_1_3", "1031"}, {4, "X8_9_3", "1039"},
    };
    std::map<int, std::unique_ptr<CMVQReport>> sheets;
    for (int kind = 0; kind <= 4; ++kind) {
        FanSelItem item(1, 1, 6000, 0, 0, 800, 0);
        Hold(item, SlotCandidate(kind));
        COutputReport output;
        sheets[kind] = output.CreateDataSheet(item);
        ASSERT_TRUE(sheets[kind]) << kind;
        // The head, alike for every kind.
        CMVQReport& s = *sheets[kind];
        EXPECT_EQ(Parameter(s, "XPRJ"), "岚朔一号厂房");
        EXPECT_EQ(Parameter(s, "XNO"), "AHU-01");
        EXPECT_EQ(Parameter(s, "XDATE"), "2024-03-15");
        EXPECT_EQ(Parameter(s, "XREMARK"), "屋面 3 号");
        EXPECT_EQ(Shown(s, "Index"), "7");
        EXPECT_EQ(Parameter(s, "TotalWeight"), platform::FormatFloat("0.0", item.GetTotalWeight()));
    }
    for (const Case& c : cases) {
        CMVQReport& s = *sheets[c.kind];
        EXPECT_TRUE(s.ParameterTexts.Exists(c.parameter)) << c.kind << " " << c.parameter;
        EXPECT_EQ(Parameter(s, c.parameter), c.expected) << c.kind << " " << c.parameter;
    }
    EXPECT_EQ(Shown(*sheets[3], "ZV13"), "1008"); // shown by the template's pattern
}

TEST_F(DataSheetTest, EveryParameterSetIsDeclaredAndPlacedAndNothingDeclaredIsLeftEmpty)
{
    for (const char* language : {"cn", "en"}) {
        settings.languageCode = language;
        for (int kind = 0; kind <= 4; ++kind) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(kind));
            FanSelItem item(1, 1, 6000, 0, 0, 800, 0);
            Hold(item, SlotCandidate(kind));
            COutputReport output;
            auto sheet = output.CreateDataSheet(item);
            ASSERT_TRUE(sheet);
            const report::Template& t = sheet->GridReport->GetTemplate();
            std::string placed; // every text of every box of every band
            for (const report::Band* band : {&t.pageHeader, &t.reportHeader, &t.reportFooter, &t.pageFooter})
                for (const report::Box& box : band->boxes)
                    placed += box.text + "\n";
            for (const report::Band& band : t.staticPages)
                for (const report::Box& box : band.boxes)
                    placed += box.text + "\n";
            // The axial presenter fills every slot of the candidate ("S<n>", "D<n>"); its sheet
            // declares and prints those a customer reads.
            const std::regex slot("[SD][0-9]+");
            std::set<std::string> set{"Index"};
            for (sheet->ParameterTexts.First(); !sheet->ParameterTexts.IsEnd(); sheet->ParameterTexts.Next()) {
                const std::string& name = sheet->ParameterTexts.CurrentKey();
                if (kind != 2 || !std::regex_match(name, slot) || placed.find("${" + name + "}") != std::string::npos)
                    set.insert(name);
            }
            std::set<std::string> declared;
            for (const report::ParameterDef& p : t.parameters)
                declared.insert(p.name);
            EXPECT_EQ(set, declared);
            for (const std::string& name : set)
                EXPECT_NE(placed.find("${" + name + "}"), std::string::npos) << name;
            // Both pictures, by name.
            int w = 0, h = 0;
            EXPECT_TRUE(sheet->GetControlSize("PIC1", w, h));
            EXPECT_TRUE(sheet->GetControlSize("PIC2", w, h));
        }
    }
}

TEST_F(DataSheetTest, EveryKindOverTheSampleCatalogueExportsAReadableSheetWithBothPictures)
{
    for (const char* language : {"cn", "en"}) {
        settings.languageCode = language;
        for (const KindDuty& d : Duties) {
            SCOPED_TRACE(std::string(d.word) + "_" + language);
            FanSelItem item(3, 1, d.flow, 0, 0, d.pressure, 0);
            item.tagNo = "PF-3";
            ASSERT_NO_FATAL_FAILURE(Select(item, d));
            const CResultRecord& c = *item.GetSelectedResult();
            COutputReport output;
            auto sheet = output.CreateDataSheet(item);
            ASSERT_TRUE(sheet);
            const std::string pdf = KindsPdf(std::string(d.word) + "_" + language);
            ASSERT_TRUE(sheet->Export(pdf, EXPORT_PDF, nullptr));
            const std::string text = Squeezed(reporttest::PdfText(pdf));
            // Model, duty, operating pressure, motor, noise and supply as the kind shows them.
            const char* operatingPressure[] = {"ZV6", "ZV5", "D16", "ZV5", "ZV6"};
            const char* motor[] = {"ZV14", "ZV13", "motorinfo", "CNData6", "motorinfo"};
            const char* noise[] = {"X8_9_3", "ZV11", "D56", "ZV11", "X8_9_3"};
            const std::string pressure = Parameter(*sheet, operatingPressure[d.kind]);
            const std::string motorText = Parameter(*sheet, motor[d.kind]);
            const std::string noiseText = Parameter(*sheet, noise[d.kind]);
            for (const std::string& expected : {item.GetModelName(), item.GetFlowText(), item.GetPressureText(),
                                                pressure, motorText, noiseText, std::string("PF-3"),
                                                std::string("2024-03-15"), std::string("岚朔一号厂房")}) {
                ASSERT_FALSE(expected.empty());
                EXPECT_NE(text.find(Squeezed(expected)), std::string::npos) << expected << "\n" << text;
            }
            EXPECT_EQ(pressure, FormatPressure(0, c.values[std::array{8, 2, 16, 2, 2}[d.kind]]));
            // One page: what a customer receives, nothing for a technical check behind it.
            EXPECT_EQ(reporttest::PdfPages(pdf), 1);
            // The curve is drawn by the PDF itself; the stand-in outline is a picture file's pixels.
            EXPECT_EQ(PdfPictures(pdf), 1);
            int boxes = 0;
            const report::Document exported = sheet->GridReport->Generate(report::OutputKind::Export);
            for (const report::PageItem& placed : exported.pages[0].items)
                boxes += placed.kind == report::BoxKind::Picture && placed.picture != nullptr;
            EXPECT_EQ(boxes, 2);
            EXPECT_NE(text.find(language == std::string("cn") ? "风机技术数据表" : "FanDataSheet"), std::string::npos);
        }
    }
}

TEST_F(DataSheetTest, DisplayUnitsShowTheirOwnDecimals)
{
    Project().flowUnit = 1;     // m3/s
    Project().pressureUnit = 1; // mmH2O
    FanSelItem item(1, 1, 6300, 0, 1, 1000, 0);
    CResultRecord c = SlotCandidate(0);
    c.values[8] = 1000;   // Pa
    c.values[9] = 980.67; // 100 mmH2O
    c.values[6] = 3.1;
    Hold(item, c);
    COutputReport output;
    auto sheet = output.CreateDataSheet(item);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(Parameter(*sheet, "FLOWUNIT"), "m3/s");
    EXPECT_EQ(Parameter(*sheet, "PRESUNIT"), "mmH2O");
    EXPECT_EQ(Parameter(*sheet, "ZV2Title"), "静压");
    EXPECT_EQ(Parameter(*sheet, "ZV5"), "1.75");
    EXPECT_EQ(Parameter(*sheet, "ZV6"), "101.971"); // three decimals in mmH2O
    EXPECT_EQ(Parameter(*sheet, "ZV7"), "100");
    EXPECT_EQ(Parameter(*sheet, "ZV9"), "3.1");
}

TEST_F(DataSheetTest, ValuesThatAreNoNumberShowNothing)
{
    FanSelItem item(1, 1, 6000, 0, 0, 800, 0);
    CResultRecord c = SlotCandidate(2);
    c.values[16] = std::numeric_limits<double>::infinity();
    c.values[5] = std::numeric_limits<double>::quiet_NaN();
    c.values[8] = std::numeric_limits<double>::quiet_NaN();
    Hold(item, c);
    COutputReport output;
    auto sheet = output.CreateDataSheet(item);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(Parameter(*sheet, "D16"), "");
    EXPECT_EQ(Parameter(*sheet, "D5"), "");
    EXPECT_EQ(Parameter(*sheet, "VOL"), "0/1/1009");
}

// The belt-driven sheet: the saved drive, the supply frequency and the motor speed.
class BeltSheetTest : public DataSheetTest {
protected:
    void SetUp() override
    {
        DataSheetTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(item, Duties[0]));
        // A known motor of the sample: 2900 r/min at 50 Hz, 3480 r/min at 60 Hz.
        item.motorType = "ptdj";
        item.motorBrand = "VORK";
        item.SetMotorSpecs("71M1-2");
        item.GetSelectedResult()->values[52] = 380;
        drive.kind = -1;
        const std::map<int, double> values = {{2, 1460}, {4, 1}, {5, 112}, {6, 250}, {9, 3}, {11, 1320.4},
                                              {13, 14.44}, {14, 6100}, {15, 700}, {16, 640}, {17, 60},
                                              {18, 2.345}, {47, 1610}, {48, 2012}, {49, 1400}, {52, 30},
                                              {53, 24}, {54, 0}, {59, 42000}, {60, 168000}};
        for (const auto& [slot, value] : values)
            drive.values[slot] = value;
    }
    std::unique_ptr<CMVQReport> Sheet()
    {
        COutputReport output;
        return output.CreateDataSheet(item);
    }
    FanSelItem item{1, 1, 6000, 0, 0, 600, 0};
    CResultRecord drive;
};

TEST_F(BeltSheetTest, OnlyASavedDriveIsPrinted)
{
    const CResultRecord& c = *item.GetSelectedResult();
    struct Case {
        const char* what;
        bool saved;
        int state;
        std::map<std::string, std::string> expected;
    };
    const std::map<std::string, std::string> withoutDrive = {
        {"ZV5", "6000"}, {"ZV6", FormatPressure(0, c.values[8])}, {"ZV12", FormatValueUnit("0", c.values[0], "")},
        {"ZV13", FormatValueUnit("0.00", c.values[3], "")}, {"ZV16", "2900"}, {"ZV17", "380/3/50"},
        {"ZV18", ""}, {"ZV19", ""}, {"ZV20", ""}, {"ZV21", ""}, {"ZV22", ""}};
    const std::map<std::string, std::string> withDrive = {
        {"ZV5", "6100"}, {"ZV6", "700"}, {"ZV7", "640"}, {"ZV8", "60"}, {"ZV12", "1320"}, {"ZV13", "2.35"},
        {"ZV16", "1460"}, {"ZV17", "50HZ/380V"}, {"ZV18", "250mm/2012-30mm"}, {"ZV19", "112mm/1610-24mm"},
        {"ZV20", "SPA*3"}, {"ZV21", "1400 mm/14.4 m/s"}, {"ZV22", "42000/168000"}};
    const Case cases[] = {
        {"no design", false, 0, withoutDrive},
        {"saved", true, 1, withDrive},
        // A state left at 1 by a design that is no longer saved (another candidate was chosen):
        // the drive in the record belongs to another fan and must not be printed.
        {"stale state", false, 1, withoutDrive},
        {"no candidates state", false, -1, withoutDrive},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        item.beltDriveSaved = k.saved;
        item.beltDriveState = k.state;
        item.beltDrive.Edit().Assign(drive);
        auto sheet = Sheet();
        ASSERT_TRUE(sheet);
        for (const auto& [name, value] : k.expected)
            EXPECT_EQ(Parameter(*sheet, name), value) << name;
    }
}

// With a saved drive the sheet's figures are the operating point the drive gives (its speed and
// the flow at that speed), while its single curve stays the candidate's: drawn at the candidate's
// speed and marked at the item's duty flow.
TEST_F(BeltSheetTest, ASavedDrivesFiguresBesideTheCandidatesCurve)
{
    item.beltDriveSaved = true;
    item.beltDriveState = 1;
    item.beltDrive.Edit().Assign(drive);
    Project().viewSettings.Add("curvetype", "0");
    auto sheet = Sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(Parameter(*sheet, "ZV5"), "6100");
    EXPECT_EQ(Parameter(*sheet, "ZV12"), "1320");
    EXPECT_EQ(SingleDrawBuf.speed, item.GetSelectedResult()->values[0]);
    EXPECT_EQ(item.curvePointFlow, 6000);
    EXPECT_EQ(item.curvePointPressure, item.GetSelectedResult()->values[8]);
}

TEST_F(BeltSheetTest, SupplyFrequencyFollowsThePhasesOfTheMotor)
{
    struct Case {
        double voltage;
        int single, three;
        bool saved;
        double driveFrequencyFlag;
        const char* supply;
        const char* motorSpeed;
    };
    const Case cases[] = {
        {380, 0, 1, false, 0, "380/3/60", "3480"}, {380, 1, 0, false, 0, "380/3/50", "2900"},
        {220, 1, 0, false, 0, "220/1/60", "3480"}, {220, 0, 1, false, 0, "220/1/50", "2900"},
        {380.5, 0, 0, false, 0, "380/1/50", "2900"}, {380, 0, 0, true, 1, "60HZ/380V", "1460"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.supply);
        item.GetSelectedResult()->values[52] = k.voltage;
        Project().singlePhaseFrequencyIndex = k.single;
        Project().threePhaseFrequencyIndex = k.three;
        item.beltDriveSaved = k.saved;
        drive.values[54] = k.driveFrequencyFlag;
        item.beltDrive.Edit().Assign(drive);
        auto sheet = Sheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(Parameter(*sheet, "ZV17"), k.supply);
        EXPECT_EQ(Parameter(*sheet, "ZV16"), k.motorSpeed);
    }
}

TEST_F(BeltSheetTest, AMotorWithoutACatalogueRowShowsNoSpeed)
{
    item.SetMotorSpecs("no-such-motor");
    auto sheet = Sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(Parameter(*sheet, "ZV16"), "");
    EXPECT_EQ(Parameter(*sheet, "ZV14"), "");
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(BeltSheetTest, ThePerformancePictureFollowsTheCurvePageView)
{
    auto picture = [&](const char* curvetype) {
        if (curvetype)
            Project().viewSettings.Add("curvetype", curvetype);
        else
            Project().viewSettings.Delete("curvetype");
        auto sheet = Sheet();
        auto control = sheet->GridReport->ControlByName("PIC1");
        return control && control->Picture() ? control->Picture()->Pixels(1) : QImage();
    };
    const QImage multi = picture("1"), single = picture("0"), none = picture(nullptr), other = picture("2");
    ASSERT_FALSE(multi.isNull());
    ASSERT_FALSE(single.isNull());
    EXPECT_NE(multi, single);
    EXPECT_EQ(none, single);
    EXPECT_EQ(other, single);
    int w = 0, h = 0;
    ASSERT_TRUE(Sheet()->GetControlSize("PIC1", w, h));
    EXPECT_EQ(single.size(), QSize(w, h)); // the box's layout
    // The sheet has more pixels than its box, in the box's proportions: it fills the box.
    EXPECT_GT(multi.width(), w);
    EXPECT_NEAR(double(multi.width()) / multi.height(), double(w) / h, 0.01);

    // The other kinds draw their one picture whatever the setting.
    FanSelItem direct(1, 1, 4000, 0, 0, 600, 0);
    ASSERT_NO_FATAL_FAILURE(Select(direct, Duties[1]));
    auto directPicture = [&](const char* curvetype) {
        Project().viewSettings.Add("curvetype", curvetype);
        COutputReport output;
        auto sheet = output.CreateDataSheet(direct);
        return sheet->GridReport->ControlByName("PIC1")->Picture()->Pixels(1);
    };
    EXPECT_EQ(directPicture("0"), directPicture("1"));
}

// The single curve writes its pressure caption at the top of the column of pressure labels, so a
// tick just under the plot's top meets it at any size of the picture: those pairs are the chart's
// own layout, not the sheet's.
std::string WithoutCaptionOverTopLabel(const std::string& pairs)
{
    static const std::regex captionAndLabel("\"Pt \\(pa\\)\" and \"[0-9]+\"\n");
    return std::regex_replace(pairs, captionAndLabel, "");
}

// Every kind's chart as its sheet prints it: the labels (the scales' values, the axial fan's blade
// angles and maximum power, the belt-driven sheet's efficiencies, powers and speeds) and the
// captions each stand apart, in both languages. The belt-driven fan prints the curve page's view,
// the sheet with its many lines or the single curve.
TEST_F(DataSheetTest, EveryKindsChartLabelsStandApartOnThePrintedSheet)
{
    struct Case {
        const KindDuty& duty;
        const char* curveView;   // "curvetype": 1 the belt-driven sheet, 0 the single curve
        std::size_t fewestTexts; // fewer, and the chart is not the one meant
    };
    const Case cases[] = {
        {Duties[0], "1", 30}, {Duties[0], "0", 8}, {Duties[1], "0", 8},
        {Duties[2], "0", 12}, {Duties[3], "0", 8}, {Duties[4], "0", 8},
    };
    for (const char* language : {"cn", "en"}) {
        settings.languageCode = language;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.duty.word) + " view " + c.curveView + " " + language);
            Project().viewSettings.Add("curvetype", c.curveView);
            FanSelItem item(1, 1, c.duty.flow, 0, 0, c.duty.pressure, 0);
            ASSERT_NO_FATAL_FAILURE(Select(item, c.duty));
            COutputReport output;
            auto sheet = output.CreateDataSheet(item);
            ASSERT_TRUE(sheet);
            const auto box = sheet->GridReport->ControlByName("PIC1");
            ASSERT_TRUE(box && box->Picture());
            const std::vector<testsupport::PlacedText> texts = testsupport::TextsInside(*box->Picture());
            ASSERT_GT(texts.size(), c.fewestTexts);
            EXPECT_EQ(WithoutCaptionOverTopLabel(testsupport::TextsRunningTogether(texts)), "");
        }
    }
}

// The axial fan's flow scale as its sheet prints it, over the sample's axial fans at both supply
// frequencies (the flows of a 60 Hz chart are a fifth wider): however many ticks the scale steps,
// the labels it writes stand apart, and there are at least two to read it by.
TEST_F(DataSheetTest, TheAxialSheetsFlowLabelsStandApartOverTheSamplesRange)
{
    const double duties[][2] = {{5000, 150}, {8000, 200}, {12000, 200}, {16000, 250}, {20000, 300}};
    static const std::regex flowLabel("[0-9.]+ K");
    int sheets = 0;
    for (int threePhase : {0, 1}) {
        Project().threePhaseFrequencyIndex = threePhase;
        for (const auto& duty : duties) {
            FanSelItem item(1, 1, duty[0], 0, 0, duty[1], 0);
            ASSERT_NO_FATAL_FAILURE(Select(item, {"axial", "0103", "KA-40", 2, duty[0], duty[1]}));
            for (int i = 0; i < item.results.GetCount(); ++i) {
                item.selectedIndex = i;
                item.curveReset = true;
                SCOPED_TRACE(item.GetModelName() + " at " + std::to_string(threePhase ? 60 : 50) + " Hz");
                auto sheet = COutputReport().CreateDataSheet(item);
                ASSERT_TRUE(sheet);
                const auto box = sheet->GridReport->ControlByName("PIC1");
                ASSERT_TRUE(box && box->Picture());
                std::vector<testsupport::PlacedText> labels;
                for (testsupport::PlacedText& text : testsupport::TextsInside(*box->Picture()))
                    if (std::regex_match(text.text, flowLabel))
                        labels.push_back(std::move(text));
                EXPECT_GE(labels.size(), 2u);
                EXPECT_EQ(testsupport::TextsRunningTogether(labels), "");
                ++sheets;
            }
        }
    }
    EXPECT_GE(sheets, 20) << "the duties reach the sample's axial fans";
}

TEST_F(DataSheetTest, PicturesGoOnlyIntoTheBoxesTheTemplateHas)
{
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><report title="t">)";
    struct Case {
        const char* what;
        const char* boxes;
        bool curve;
        int outlineWidth; // mm of the box the outline is rendered for, 0: not rendered
        bool outlineShown;
    };
    const Case cases[] = {
        {"both", R"(<picture name="PIC1" x="0" y="0" w="80" h="60"/><picture name="PIC2" x="0" y="70" w="50" h="40"/>)",
         true, 50, true},
        {"curve only", R"(<picture name="PIC1" x="0" y="0" w="80" h="60"/>)", true, 80, false},
        {"outline only", R"(<picture name="PIC2" x="0" y="70" w="50" h="40"/>)", false, 50, true},
        {"none", "", false, 0, false},
        {"boxes of no size", R"(<picture name="PIC1" x="0" y="0" w="0" h="60"/><picture name="PIC2" x="0" y="0" w="50" h="0"/>)",
         false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("lib/Report/direct_cn.grf", head + "<reportHeader height=\"120\">" + c.boxes + "</reportHeader></report>");
        platform::DeleteFile(settings.curvePicturePath);
        outlineRequests.clear();
        FanSelItem item(1, 1, 4000, 0, 0, 600, 0);
        Hold(item, SlotCandidate(1));
        COutputReport output;
        auto sheet = output.CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(platform::FileExists(settings.curvePicturePath), c.curve);
        if (c.outlineWidth == 0) {
            EXPECT_TRUE(outlineRequests.empty());
        } else {
            ASSERT_EQ(outlineRequests.size(), 1u);
            EXPECT_EQ(outlineRequests[0].width, report::Report::UnitToPixels(c.outlineWidth));
        }
        auto outline = sheet->GridReport->ControlByName("PIC2");
        EXPECT_EQ(outline && outline->Picture() != nullptr, c.outlineShown);
    }
}

TEST_F(DataSheetTest, SheetsMadeOneAfterAnotherKeepTheirOwnPictures)
{
    FanSelItem belt(1, 1, 6000, 0, 0, 600, 0), axial(2, 1, 12000, 0, 0, 200, 0);
    ASSERT_NO_FATAL_FAILURE(Select(belt, Duties[0]));
    ASSERT_NO_FATAL_FAILURE(Select(axial, Duties[2]));
    // The stand-in renderer paints every outline in a colour of its own.
    int calls = 0;
    SetOutlinePictureMaker([&](FanSelItem&, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(calls++ == 0 ? Qt::red : Qt::green);
        const std::string path = folder.Path() + "lib/data/dxf/tmpshow.bmp";
        picture.save(QString::fromStdString(path), "BMP");
        return path;
    });
    COutputReport output;
    auto first = output.CreateDataSheet(belt);
    const QImage firstCurve = first->GridReport->ControlByName("PIC1")->Picture()->Pixels(1);
    auto second = output.CreateDataSheet(axial);
    EXPECT_EQ(first->GridReport->ControlByName("PIC1")->Picture()->Pixels(1), firstCurve);
    EXPECT_NE(second->GridReport->ControlByName("PIC1")->Picture()->Pixels(1), firstCurve);
    EXPECT_EQ(first->GridReport->ControlByName("PIC2")->Picture()->Pixels(1).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(second->GridReport->ControlByName("PIC2")->Picture()->Pixels(1).pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(DataSheetTest, AnItemWithoutOutlineDrawingShowsNone)
{
    SetOutlinePictureMaker([](FanSelItem&, int, int) { return std::string(); });
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    ASSERT_NO_FATAL_FAILURE(Select(item, Duties[0]));
    COutputReport output;
    auto sheet = output.CreateDataSheet(item);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GridReport->ControlByName("PIC2")->Picture(), nullptr);
    EXPECT_NE(sheet->GridReport->ControlByName("PIC1")->Picture(), nullptr);
}

TEST_F(DataSheetTest, AMissingTemplateIsNamedAndNothingIsShown)
{
    settings.languageCode = "de";
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    ASSERT_NO_FATAL_FAILURE(Select(item, Duties[0]));
    COutputReport output;
    EXPECT_EQ(output.CreateDataSheet(item), nullptr);
    output.PreviewItemSheet(item);
    const std::string message = "unable open report source \n " + folder.Path() + "lib/Report/belt_de.grf|";
    EXPECT_EQ(Messages(), (std::vector<std::string>{message + platform::ApplicationTitle(),
                                                    message + platform::ApplicationTitle()}));
    EXPECT_TRUE(previews.empty());
}

TEST_F(DataSheetTest, PreviewOfOneItemOffersTheHandbookPages)
{
    FanSelItem item(1, 1, 12000, 0, 0, 200, 0);
    ASSERT_NO_FATAL_FAILURE(Select(item, Duties[2]));
    const std::string handbook = item.GetHandbookName();
    folder.Write("lib/data/" + EnsureHandbookFile(handbook), HandbookTemplate("轴流风机手册", 2));
    struct Case {
        int answer;
        std::vector<std::string> titles;
        int pages;
    };
    const Case cases[] = {
        {platform::IDNO, {"轴流风机数据表"}, 1},
        {platform::IDYES, {"轴流风机数据表", "轴流风机手册"}, 3},
    };
    for (const Case& c : cases) {
        previews.clear();
        dialogs->shown.clear();
        dialogs->answers.push_back(c.answer);
        COutputReport output;
        output.PreviewItemSheet(item);
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_EQ(previews[0].partTitles, c.titles);
        EXPECT_EQ(previews[0].pageTexts.size(), static_cast<std::size_t>(c.pages));
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, "是否导出技术规范？");
        EXPECT_EQ(dialogs->shown[0].caption, "注意");
        EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    }
}

} // namespace

namespace {

TEST_F(DataSheetTest, EnglishSheetsTranslateTheirCaptionsAndQuestion)
{
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    settings.languageCode = "en";
    struct Case {
        int kind, pressureType;
        const char* parameter;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "ZV2Title", "Total"}, {0, 1, "ZV2Title", "Static"}, {2, 1, "PRESTYPE", "Static"},
        {4, 0, "ZT1", "Input flow m3/h"}, {4, 1, "ZT2", "Input Static Pa"},
    };
    for (const Case& c : cases) {
        FanSelItem item(1, 1, 6000, 0, c.pressureType, 800, 0);
        Hold(item, SlotCandidate(c.kind));
        COutputReport output;
        auto sheet = output.CreateDataSheet(item);
        ASSERT_TRUE(sheet) << c.kind;
        EXPECT_EQ(Parameter(*sheet, c.parameter), c.expected) << c.kind << " " << c.parameter;
    }
    FanSelItem item(1, 1, 6000, 0, 0, 800, 0);
    Hold(item, SlotCandidate(1));
    dialogs->answers = {platform::IDNO};
    COutputReport output;
    output.PreviewItemSheet(item);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Append the technical handbook pages?|Note"}));
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].partTitles, (std::vector<std::string>{"Data sheet, direct-driven centrifugal fan"}));
}

// The handbook pages shipped beside the program: one page per fan type and language, the general
// page and the common pages, each readable and naming what it describes.
TEST_F(DataSheetTest, TheShippedHandbookPagesReadAsTheirFanType)
{
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(NORVO_SOURCE_DIR "/data/norvo4/lib/data"))
        if (entry.path().string().ends_with(".out.grf"))
            fs::copy_file(entry.path(), folder.Path() + "lib/data/" + entry.path().filename().string());
    struct Case {
        const char* name;
        const char* heading; // what the page names
        int pages;
    };
    const Case cases[] = {
        {"handbook_0101_cn", "离心风机(皮带)", 1}, {"handbook_0101_en", "Centrifugal fan, belt-driven", 1},
        {"handbook_0102_cn", "离心风机(直联)", 1}, {"handbook_0102_en", "Centrifugal fan, direct-driven", 1},
        {"handbook_0103_cn", "轴流风机", 1},       {"handbook_0103_en", "Axial fan", 1},
        {"handbook_0104_cn", "管道风机", 1},       {"handbook_0104_en", "In-line duct fan", 1},
        {"handbook_0105_cn", "屋顶风机", 1},       {"handbook_0105_en", "Roof fan", 1},
        {"", "通用风机", 1},                       // an empty name: the general pages
        {"no-such-handbook", "General", 2},        // the common pages, Chinese then English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COutputReport output;
        auto pages = output.CreateHandbookPages(c.name);
        ASSERT_TRUE(pages);
        ASSERT_TRUE(platform::FileExists(pages->TemplatePath));
        const std::string pdf = KindsPdf(std::string("handbook_") + (*c.name ? c.name : "default"));
        ASSERT_TRUE(pages->Export(pdf, EXPORT_PDF, nullptr));
        EXPECT_EQ(reporttest::PdfPages(pdf), c.pages);
        const std::string text = reporttest::PdfText(pdf);
        EXPECT_NE(Squeezed(text).find(Squeezed(c.heading)), std::string::npos) << text;
        EXPECT_EQ(text.find("${"), std::string::npos) << text; // no reference left unresolved
    }
}

} // namespace

namespace {

// The run's own renderer draws each kind's outline drawing of the sample into the sheet's box.
// Printed, the curve and the drawing are drawn by the PDF at the printer's resolution, each where
// its picture at the screen's pixels puts it.
TEST_F(DataSheetTest, TheOutlineRendererDrawsEveryKindsDrawingIntoTheSheet)
{
    auto previousTool = InstallDwgTool(std::make_unique<CDwgTool>(std::string(NORVO4_DIR) + "/CADImage.so"));
    SetOutlinePictureMaker(nullptr);
    for (const KindDuty& d : Duties) {
        SCOPED_TRACE(d.word);
        FanSelItem item(1, 1, d.flow, 0, 0, d.pressure, 0);
        ASSERT_NO_FATAL_FAILURE(Select(item, d));
        const auto start = std::filesystem::file_time_type::clock::now();
        COutputReport output;
        auto sheet = output.CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        int w = 0, h = 0;
        ASSERT_TRUE(sheet->GetControlSize("PIC2", w, h));
        const std::shared_ptr<const report::Picture> outline = sheet->GridReport->ControlByName("PIC2")->Picture();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->Size(), QSize(w, h)); // the box's layout
        const QImage screen = outline->Pixels(1);
        int ink = 0; // the drawing's lines on the white ground
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                ink += screen.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 2 * (w + h)) << "(" << w << " x " << h << ")";
        // The file handed over keeps the screen's pixels.
        EXPECT_EQ(QImage(QString::fromStdString(OutlinePicturePath())).size(), QSize(w, h));

        const std::string pdf = KindsPdf(std::string(d.word) + "_cn_outline");
        ASSERT_TRUE(sheet->Export(pdf, EXPORT_PDF, nullptr));
        // What the sheet wrote on the way (the pictures handed to the report) stays small.
        EXPECT_LT(testsupport::LargestFileWritten(folder.Path(), start, pdf), 2'000'000u);
        testsupport::ExpectPicturesDrawnInPlace(sheet->GridReport->Generate(report::OutputKind::Export), pdf, 2);
        EXPECT_LT(std::filesystem::file_size(pdf), 1'000'000u);
    }
    InstallDwgTool(std::move(previousTool));
}

} // namespace
