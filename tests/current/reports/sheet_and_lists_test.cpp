// What a customer receives for one project must agree with itself. One item of every fan kind is
// selected on the shipped sample catalogue as the fan-type page ticks a whole type; its data sheet
// is built, and the project's lists are exported as 整体输出 exports them and read back from the
// workbook. Sheet, equipment list and fittings list are compared field by field: model, supply,
// motor, noise, speed and weight. The workbench's candidate list is compared with the sheet too:
// every column shows the figure the sheet shows under the same name.
#include "tests/current/reports/ReportFixture.h"

#include "current/model/ResultViewMsg.h"
#include "platform/base/Numbers.h"
#include "platform/report/ReportTemplate.h"
#include "project/CatalogueLookup.h"
#include "project/SerieName.h"
#include "selection/Cal_kernel.h"
#include "tests/current/model/MemoryGrid.h"
#include "tests/platform/report/WorkbookTexts.h"
#include "tests/support/MotorTag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

using reports_test::ReportTest;
using reporttest::ListRow;
using reporttest::ReadWorkbook;
using reporttest::SheetTexts;
using testsupport::ParseMotorTag;

namespace {

// Where a kind's data sheet shows a field; null where that sheet does not show it.
struct SheetFields {
    const char* model;
    const char* supply;
    const char* motorTag;   // "2.2kW/2P"
    const char* motorName;  // the model's own motor by name
    const char* motorPower; // kW
    const char* motorPoles;
    const char* speed;
    const char* lwa;        // the A-weighted sound power in dB(A)
    const char* lwaBand;    // its eight octave bands: a pattern of the band number plus bandOffset
    int bandOffset;
    const char* fanWeight;
};

// The motor of a kind's fans: one the user chooses from the motor table, or the model's own that its
// catalogue row names.
enum class OwnMotor {
    None,
    Chosen, // the case takes the first fan whose row names its motor (single-phase rows name none)
    Always, // every variant names its built-in motor
};

struct KindCase {
    const char* word;
    const char* typeCode;
    int kind;
    double flow, pressure; // in the middle of what the type's series cover
    SheetFields sheet;
    OwnMotor ownMotor;
    // The workbench's candidate list column -> the sheet's field for it; "" where the sheet does
    // not show the column's figure.
    std::map<std::string, std::string> listOnSheet;
};

const KindCase Cases[] = {
    {"belt", "0101", 0, 6000, 600,
     {"ZV4", "ZV17", "ZV14", nullptr, nullptr, nullptr, "ZV12", "X8_9_2", "X8_%d_2", 0, "ZV11"}, OwnMotor::None,
     {{"风机型号", "ZV4"}, {"风量", "ZV5"}, {"全压", "ZV6"}, {"静压", "ZV7"}, {"转速", "ZV12"}, {"全压内效率", "ZV10"},
      {"轴功率", "ZV13"}, {"风速", "ZV9"}, {"噪声", "X8_9_2"}, {"推荐功率", ""}, {"整机重量", "TotalWeight"},
      {"系列", ""}}},
    {"direct", "0102", 1, 4000, 600,
     {"ZV4", "ZV13", nullptr, "ZV7", nullptr, nullptr, "ZV16", "ZV11", nullptr, 0, "ZV8"}, OwnMotor::Chosen,
     {{"风机型号", "ZV4"}, {"风量", "volumn_sel"}, {"全压", "ZV5"}, {"静压", "ZV6"}, {"转速", "ZV16"}, {"电压", "ZV13"},
      {"电机功率", ""}, {"风速", ""}, {"噪声", "ZV11"}, {"推荐功率", ""}, {"整机重量", "TotalWeight"}, {"系列", ""}}},
    {"axial", "0103", 2, 12000, 200,
     {"MODELNAME", "VOL", "motorinfo", nullptr, "D63", "D14", "D10", "D5", "D%d", 38, "D0"}, OwnMotor::None,
     {{"风机型号", "MODELNAME"}, {"风量", "D15"}, {"全压", "D16"}, {"静压", "D21"}, {"转速", "D10"}, {"全压效率", "D23"},
      {"轴功率", "D17"}, {"风速", "D60"}, {"噪声", "D5"}, {"推荐功率", ""}, {"整机重量", "TotalWeight"},
      {"系列", "S0"}}},
    {"pipe", "0104", 3, 1500, 300,
     {"ZV4", "DIANYA", "CNData6", "ZV7", nullptr, nullptr, "ZV16", "ZV11", nullptr, 0, "ZV8"}, OwnMotor::Always,
     {{"风机型号", "ZV4"}, {"风量", ""}, {"全压", "ZV5"}, {"静压", "ZV6"}, {"转速", "ZV16"}, {"电压", "ZV13"},
      {"电机功率", "CNData6"}, {"风速", "D15"}, {"噪声", "ZV11"}, {"推荐功率", ""}, {"整机重量", "TotalWeight"},
      {"系列", ""}}},
    // The roof sheet shows no fan speed: its list figure is compared with the workbench's.
    {"roof", "0105", 4, 6000, 250,
     {"ZV4", "ZV16", "motorinfo", nullptr, "ZV14", "ZV15", nullptr, "X8_9_2", "X8_%d_2", 0, "ZV11"}, OwnMotor::None,
     {{"风机型号", "ZV4"}, {"风量", "ZV5"}, {"全压", "ZV6"}, {"静压", "ZV7"}, {"转速", ""}, {"效率", "ZV10"},
      {"轴功率", "ZV13"}, {"风速", "ZV9"}, {"噪声", "X8_9_2"}, {"推荐功率", ""}, {"整机重量", "TotalWeight"},
      {"系列", ""}}},
};

constexpr std::array<const char*, 8> BandTitles = {"63Hz", "125Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz"};

// What a box of the sheet shows for a parameter.
std::string Shown(CMVQReport& sheet, const std::string& name)
{
    report::Parameter* p = sheet.GridReport->ParameterByName(name);
    return p ? p->DisplayText() : "<not declared>";
}

// The number a text starts with ("2.2kW/2P" gives 2.2); NaN without one.
double LeadingNumber(const std::string& text)
{
    std::size_t used = 0;
    const double value = platform::CStrtod(text, &used);
    return used == 0 ? std::nan("") : value;
}

int DecimalsShown(const std::string& text)
{
    std::size_t used = 0;
    platform::CStrtod(text, &used);
    const std::size_t point = text.find('.');
    return point == std::string::npos || point >= used ? 0 : static_cast<int>(used - point - 1);
}

// Two texts showing one figure: apart by no more than the rounding of the text with fewer decimals.
::testing::AssertionResult SameFigure(const std::string& a, const std::string& b)
{
    const double x = LeadingNumber(a), y = LeadingNumber(b);
    const double rounding = 0.5 * std::pow(10.0, -std::min(DecimalsShown(a), DecimalsShown(b)));
    if (std::isfinite(x) && std::isfinite(y) && std::fabs(x - y) <= rounding + 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << a << "\" and \"" << b << "\" show different figures";
}

// "380/3/50", or "50HZ/380V" as a belt sheet with a saved drive writes it: voltage and frequency.
std::pair<int, int> Supply(const std::string& text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return {0, 0};
    if (text.find("HZ") != std::string::npos)
        return {static_cast<int>(LeadingNumber(text.substr(slash + 1))), static_cast<int>(LeadingNumber(text))};
    return {static_cast<int>(LeadingNumber(text)), static_cast<int>(LeadingNumber(text.substr(text.rfind('/') + 1)))};
}

// The word a series' names begin with: its name up to the first "-" or blank ("KP" of "KP-100",
// "KR" of "KR-30 屋顶").
std::string SeriesWord(const std::string& series)
{
    return series.substr(0, series.find_first_of("- "));
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SheetAndListsTest : public ReportTest {
protected:
    // An item of the case's fan type, every series of the type ticked, selected at the duty.
    FanSelItem& AddCase(const KindCase& c)
    {
        auto* item = new FanSelItem(Project().NextFreeNumber(), 1, c.flow, 0, 0, c.pressure, 0);
        Project().items.Add(item);
        item->tagNo = std::string("F-") + c.word;
        item->useCode = "ptfj";
        item->fanTypeCode = c.typeCode;
        CMyList<CMyRecord> entries(false);
        project::SelectRecords(entries, catalogue::SlotSeriesEntries, {}, {c.typeCode});
        for (int i = 0; i < entries.Count(); ++i) {
            auto* s = new SerieName;
            s->name = entries.Get(i)->GetText("name");
            item->series.Add(s);
        }
        EXPECT_TRUE(item->Select()) << c.word;
        if (c.ownMotor == OwnMotor::Chosen) {
            int own = 0;
            while (own < item->results.GetCount() && item->results.GetItem(own)->Text(2).empty())
                ++own;
            EXPECT_TRUE(item->SelectResult(own)) << c.word << ": no fan with its own motor";
        }
        return *item;
    }

    // The catalogue row of the motor a fittings-list motor row names.
    static const CMyRecord* MotorRow(const FanSelItem& item, const ListRow& row)
    {
        return item.fixedMotor
                   ? project::FirstRecord(catalogue::SlotSeriesMotors, "specs", {row.at("规格")})
                   : project::FirstRecord(catalogue::SlotMotors, "Specs2", {row.at("配件"), row.at("品牌"), row.at("规格")});
    }
};

TEST_F(SheetAndListsTest, EachKindsSheetEquipmentListAndFittingsListAgree)
{
    std::vector<FanSelItem*> items;
    for (const KindCase& c : Cases) {
        items.push_back(&AddCase(c));
        ASSERT_EQ(items.back()->GetKind(), c.kind) << c.word;
    }
    COutputReport exporter;
    exporter.ExportProjectListToExcel(Path("清单.xlsx"));
    const std::vector<SheetTexts> workbook = ReadWorkbook(Path("清单.xlsx"));
    ASSERT_GE(workbook.size(), 2u);
    const std::vector<ListRow> equipment = workbook[0].ListRows("序号");
    const std::vector<ListRow> fittings = workbook[1].ListRows("序号");
    ASSERT_EQ(equipment.size(), std::size(Cases));

    for (std::size_t i = 0; i < std::size(Cases); ++i) {
        const KindCase& c = Cases[i];
        const SheetFields& f = c.sheet;
        FanSelItem& item = *items[i];
        SCOPED_TRACE(std::string(c.word) + " " + item.GetModelName());
        const CResultRecord& chosen = *item.GetSelectedResult();
        auto sheet = COutputReport().CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        const auto shown = [&](const char* name) { return Shown(*sheet, name); };
        const ListRow& listed = equipment[i];
        std::vector<ListRow> parts;
        for (const ListRow& row : fittings)
            if (row.at("序号") == platform::IntToStr(item.number))
                parts.push_back(row);
        ASSERT_FALSE(parts.empty()) << "the motor row";

        // Model: one text everywhere, naming its series once, whichever candidate is shown.
        EXPECT_EQ(listed.at("型号"), shown(f.model));
        for (const ListRow& row : parts)
            EXPECT_EQ(row.at("风机型号"), shown(f.model));
        for (int k = 0; k < item.results.GetCount(); ++k) {
            const CResultRecord& candidate = *item.results.GetItem(k);
            EXPECT_LE(Occurrences(candidate.Text(9), SeriesWord(candidate.Text(0))), 1u) << candidate.Text(9);
        }

        // Supply.
        EXPECT_EQ(Supply(listed.at("电源")), Supply(shown(f.supply))) << listed.at("电源") << " / " << shown(f.supply);

        // Motor: the list's tag is the tag of the motor the fittings list names, of the power and
        // poles the sheet shows; a model's own motor is the one its row names, of its rating.
        const std::string tag = listed.at("电机功率");
        double power = 0;
        int poles = 0;
        ASSERT_TRUE(ParseMotorTag(tag, power, poles)) << "motor tag \"" << tag << "\"";
        if (f.motorTag) {
            EXPECT_EQ(shown(f.motorTag), tag);
        }
        if (f.motorPower) {
            EXPECT_TRUE(SameFigure(shown(f.motorPower), platform::FloatToStr(power)));
        }
        if (f.motorPoles) {
            EXPECT_EQ(LeadingNumber(shown(f.motorPoles)), poles);
        }
        const ListRow& motor = parts.front();
        EXPECT_EQ(motor.at("配件"), item.motorType);
        const CMyRecord* motorRow = MotorRow(item, motor);
        ASSERT_NE(motorRow, nullptr) << motor.at("配件") << " " << motor.at("品牌") << " " << motor.at("规格");
        EXPECT_EQ(motorRow->GetText("tag"), tag);
        const std::string ownMotor = c.ownMotor == OwnMotor::None ? std::string() : chosen.Text(2);
        if (c.ownMotor != OwnMotor::None) {
            EXPECT_FALSE(ownMotor.empty()) << "the model's row names no motor";
        }
        if (!ownMotor.empty()) {
            EXPECT_TRUE(item.fixedMotor);
            EXPECT_EQ(motorRow->GetText("MotorName"), ownMotor);
            // The model's rating, a catalogue float.
            EXPECT_NEAR(power, chosen.values[6], 1e-4) << "the model's rated power";
            EXPECT_EQ(poles, static_cast<int>(chosen.values[20])) << "the model's poles";
        }
        if (f.motorName) {
            EXPECT_EQ(shown(f.motorName), ownMotor);
        }

        // Noise: the LwA total is the energy sum of its A-weighted bands; the sheet shows the same.
        const std::string lwa = listed.at("LwA(dB)");
        EXPECT_TRUE(SameFigure(lwa, shown(f.lwa)));
        if (f.lwaBand) {
            double energy = 0;
            for (int b = 0; b < 8; ++b) {
                const std::string band = listed.at(BandTitles[static_cast<std::size_t>(b)]);
                EXPECT_EQ(band, shown(platform::Sprintf(f.lwaBand, b + 1 + f.bandOffset).c_str())) << BandTitles[static_cast<std::size_t>(b)];
                energy += std::pow(10.0, LeadingNumber(band) / 10);
            }
            // Each shown band is rounded to a whole dB, and so is the total.
            EXPECT_NEAR(10 * std::log10(energy), LeadingNumber(lwa), 1.0) << "bands of LwA " << lwa;
        }

        // Speed.
        const std::string speed = listed.at("转速(r/min)");
        EXPECT_TRUE(SameFigure(speed, f.speed ? shown(f.speed) : item.displayMap.Get("Speed")));

        // Weight: the fan, its motor and every accessory of the fittings list, each once (a fan
        // standing on its base counts the base instead of the accessories, an axial fan standing
        // alone itself only).
        std::set<std::pair<std::string, std::string>> accessories;
        double accessoryWeight = 0;
        for (std::size_t p = 1; p < parts.size(); ++p) {
            EXPECT_TRUE(accessories.insert({parts[p].at("配件"), parts[p].at("规格")}).second) << parts[p].at("规格");
            const CMyRecord* part = project::FirstRecord(catalogue::SlotAccessorySpecs, "specs",
                                                         {item.fanTypeCode, parts[p].at("配件"), parts[p].at("规格")});
            ASSERT_NE(part, nullptr) << parts[p].at("规格");
            accessoryWeight += part->GetFloat("weight");
        }
        const double fan = LeadingNumber(shown(f.fanWeight));
        const bool standing = item.arrangement == "II1" || item.arrangement == "II2" || item.arrangement == "II3";
        const double expected = item.arrangement == "II1" && item.GetSizeTypeName() == "A" ? fan
                                : standing ? fan + (c.kind == 0 ? chosen.values[54] : 0) + motorRow->GetFloat("Weight")
                                           : fan + accessoryWeight + motorRow->GetFloat("Weight");
        EXPECT_NEAR(LeadingNumber(shown("TotalWeight")), expected, 0.1);
        EXPECT_TRUE(SameFigure(listed.at("重量(kg)"), shown("TotalWeight")));
    }
}

TEST_F(SheetAndListsTest, EveryColumnOfTheCandidateListShowsWhatTheSheetShows)
{
    MemoryGrid grid;
    ResultViewMsg view(grid, Project());
    ASSERT_TRUE(view.LoadConfigFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml"));
    for (const KindCase& c : Cases) {
        FanSelItem& item = AddCase(c);
        SCOPED_TRACE(std::string(c.word) + " " + item.GetModelName());
        auto sheet = COutputReport().CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        view.ShowCandidates(item);
        const int row = item.selectedIndex + 2;
        ASSERT_EQ(grid.Cells(0, row), platform::IntToStr(item.selectedIndex));
        ASSERT_EQ(static_cast<std::size_t>(grid.ColCount() - 1), c.listOnSheet.size()) << "a column of no known figure";
        for (int col = 1; col < grid.ColCount(); ++col) {
            const std::string title = grid.Cells(col, 0);
            SCOPED_TRACE(title);
            const auto onSheet = c.listOnSheet.find(title);
            ASSERT_NE(onSheet, c.listOnSheet.end()) << "a column of no known figure";
            if (onSheet->second.empty())
                continue;
            const std::string listed = grid.Cells(col, row);
            const std::string shown = Shown(*sheet, onSheet->second);
            if (std::isfinite(LeadingNumber(listed)))
                EXPECT_TRUE(SameFigure(listed, shown)) << onSheet->second;
            else
                EXPECT_EQ(listed, shown) << onSheet->second;
        }
    }
}

} // namespace
