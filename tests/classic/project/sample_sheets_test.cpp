// Norvo's data sheets over the shipped sample catalogue, as a new user meets them: every fan kind
// finds a candidate at a duty in the middle of its sample range, its sheet prints no 0 and no
// empty value in a field the presenter fills, and the supply the sheet names fits the item's.
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "output/report/MVQReport.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/report/ReportEngine.h"
#include "tests/classic/catalogue/ClassicFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace classic {
namespace {

// A duty on the curves of one sample model, in m3/h and Pa (total pressure).
struct Duty {
    double flow = 0;
    double pressure = 0;
    std::string model;
};

double At(const double* c, int n, double x0, double q)
{
    double y = 0;
    EvalCurve(q, y, x0, c, n);
    return y;
}

template <typename Series>
Series& FirstOfCategory(CMyList<Series>& list, const std::string& category)
{
    for (int s = 0; s < list.Count(); ++s)
        if (list.Get(s)->Name == category)
            return *list.Get(s);
    throw std::runtime_error("no series of " + category);
}

template <typename List>
auto* Middle(List& list)
{
    return list.Get(list.Count() / 2);
}

// The middle model of the category's first series of the kind, at the middle of its flow range (on
// its curve of the given frequency, where the kind has curves of two).
Duty MiddleDuty(int kind, const std::string& category, double frequency = 50)
{
    CParaData& d = TheParaData();
    if (kind == 0) {
        CFanModel& m = *Middle(FirstOfCategory(d.GetFanSeries(), category).SubTypes.Get(0)->Models);
        const double q = (m.MinFlow() + m.MaxFlow()) / 2;
        return {q, At(m.Curve(CFanModel::TotalPressure), m.CoefficientCount, m.CurveOffset, q), m.ModelName};
    }
    if (kind == 1) {
        CFanModel_Direct& m = *Middle(FirstOfCategory(d.GetDirectSeries(), category).Models);
        for (int v = 0; v < m.Motors.Count(); ++v) {
            const CMotor_Direct& variant = *m.Motors.Get(v);
            if (variant.Frequency != frequency)
                continue;
            const double q = (variant.MinFlow + variant.MaxFlow) / 2;
            return {q,
                    At(variant.Curves.Curve(CVariantCurves::TotalPressure), variant.CoefficientCount,
                       variant.A_Averge, q),
                    m.ModelName};
        }
        throw std::runtime_error("no variant of that frequency");
    }
    if (kind == 2) {
        CFanImpeller_Axial& impeller = *Middle(FirstOfCategory(d.GetAxialSeries(), category).Impellers);
        CFanPole_Axial& pole = *Middle(impeller.Blades.Get(0)->Poles);
        CFanAgio_Axial& angle = *Middle(pole.Angles);
        const double q = (angle.MinFlow + angle.MaxFlow) / 2;
        return {q, At(angle.Curve(CFanAgio_Axial::TotalPressure), angle.CoefficientCount, angle.A_Averge, q),
                impeller.Name};
    }
    CFanModel_Pipe& m = *Middle(FirstOfCategory(d.GetPipeSeries(), category).Models);
    const CVoltage_Pipe& variant = *m.Voltages.Get(0);
    const double q = (variant.MinFlow + variant.MaxFlow) / 2;
    return {q, At(variant.Curves.Curve(CVariantCurves::TotalPressure), variant.CoefficientCount, variant.A_Averge, q),
            m.ModelName};
}

// A text that begins with a number that is 0 ("0", "0.00", "0.00 m/s", "0/0").
bool PrintsZero(const std::string& text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && (*begin == '-' || *begin == '+'))
        ++begin;
    double value = 1;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop != begin && value == 0;
}

// The parameters a template prints in the texts of its sheet ("${NAME}").
std::vector<std::string> PrintedParameters(const std::string& templatePath)
{
    std::string xml;
    EXPECT_TRUE(platform::ReadWholeFile(templatePath, xml)) << templatePath;
    std::vector<std::string> names;
    std::set<std::string> seen;
    const std::regex reference(R"(\$\{([A-Za-z0-9_]+)\})");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), reference); it != std::sregex_iterator(); ++it)
        if (seen.insert((*it)[1]).second)
            names.push_back((*it)[1]);
    return names;
}

std::string TemplatePath(const char* word, const char* language)
{
    return std::string(NORVO_CLASSIC_DIR) + "/lib/Report/" + word + "_" + language + ".grf";
}

class SampleSheetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TheParaData().OpenAll(test::StagedCataloguePath()); }
    void SetUp() override { platform::SetProgramFolder(folder_.Path()); }
    void TearDown() override { platform::SetProgramFolder({}); }

    // An item of the duty at the item's own supply, its selection run by its presenter and its
    // first candidate chosen; null (with the failure noted) when the selection finds nothing.
    static std::unique_ptr<FanSelItem> Selected(int kind, const std::string& category, const Duty& duty,
                                                int frequency = 0, int voltage = 0)
    {
        auto item = std::make_unique<FanSelItem>();
        item->Kind = kind;
        item->Category = category;
        item->FanUse = "通风";
        item->EquipmentNo = "EF-07";
        item->Remark = "二层机房";
        item->Flow = item->FlowM3h = duty.flow;
        item->Pressure = item->PressurePa = duty.pressure;
        item->BoxResistance = 0;
        item->Frequency = frequency;
        item->Voltage = voltage;
        if (kind == 3)
            item->AxialLowerDeviation = 40;
        EXPECT_TRUE(GetSelectCal(item.get())->RunSelection("", ""));
        if (item->Results.GetCount() == 0) {
            ADD_FAILURE() << "no candidate of kind " << kind << " at " << duty.flow << " m3/h, " << duty.pressure
                          << " Pa (" << duty.model << ")";
            return nullptr;
        }
        item->BeltDriveState = 0;
        item->CommitResult(0);
        return item;
    }

    testsupport::TempFolder folder_;
};

TEST_F(SampleSheetsTest, EveryKindFindsAFanInTheMiddleOfItsRangeAndItsSheetPrintsNoZeroAndNoGap)
{
    const struct {
        int kind;
        const char* word;
        const char* category;
        // Fields the presenter leaves empty by its own rule: the belt drive's, until it is designed.
        std::set<std::string> emptyByRule;
    } cases[] = {
        {0, "belt", "空调离心风机", {"ZV16", "ZV17", "ZV18", "ZV19", "ZV20", "ZV21", "ZV22"}},
        {1, "direct", "直联风机", {}},
        {2, "axial", "轴流风机", {}},
        {3, "pipe", "管道风机", {}},
    };
    TheProject().Name = "Harbour Tower";
    for (const auto& c : cases) {
        const Duty duty = MiddleDuty(c.kind, c.category);
        auto item = Selected(c.kind, c.category, duty);
        if (!item)
            continue;
        for (const char* language : {"cn", "en"}) {
            SCOPED_TRACE(std::string(c.word) + "_" + language + " at " + std::to_string(duty.flow) + " m3/h, " +
                         std::to_string(duty.pressure) + " Pa");
            const std::string path = TemplatePath(c.word, language);
            CMVQReport report;
            report.LoadFromFile(path);
            GetSelectCal(item.get())->FillReport(report);
            for (const std::string& name : PrintedParameters(path)) {
                report::Parameter* parameter = report.GridReport->ParameterByName(name);
                if (!parameter || parameter->Type() == report::ParameterType::Picture || c.emptyByRule.count(name))
                    continue;
                const std::string shown = parameter->DisplayText();
                EXPECT_FALSE(shown.empty()) << name;
                EXPECT_FALSE(PrintsZero(shown)) << name << " = " << shown;
            }
            // The customer's sheet is one page: no dump of the candidate's slots behind it.
            EXPECT_EQ(report.GridReport->Generate(report::OutputKind::Export).pages.size(), 1u);
            // The curve picture went into its box (the pipe sheet hands it over as a parameter).
            const auto box = report.GridReport->ControlByName("PIC1");
            report::Parameter* parameter = report.GridReport->ParameterByName("PIC1");
            EXPECT_TRUE((box && box->Picture()) || (parameter && parameter->Picture())) << "PIC1";
        }
    }
    TheProject().Name.clear();
}

// The direct-driven selection takes the variants of the item's frequency, and the pipe selection
// any variant, so the sample must hold pipe variants of the set-up it serves only. What the sheet
// says of the supply (voltage, frequency and, for a pipe fan, the series' supply) agrees with it.
TEST_F(SampleSheetsTest, TheSupplyOfEveryCandidateFitsTheItemsSetUp)
{
    const struct {
        int kind;
        const char* category;
        int frequency; // index: 0 50 Hz, 1 60 Hz
        int voltage;   // index: 0 380 V, 1 220 V
    } cases[] = {
        {1, "直联风机", 0, 0},
        {1, "直联风机", 1, 0},
        {1, "直联风机", 0, 1},
        {3, "管道风机", 0, 0},
    };
    for (const auto& c : cases) {
        const double hertz = c.frequency == 0 ? 50 : 60;
        const double volts = c.voltage == 0 ? 380 : 220;
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(hertz) + " Hz " + std::to_string(volts) + " V");
        auto item = Selected(c.kind, c.category, MiddleDuty(c.kind, c.category, hertz), c.frequency, c.voltage);
        if (!item)
            continue;
        bool ofTheVoltage = false;
        for (int i = 0; i < item->Results.GetCount(); ++i) {
            item->CommitResult(i);
            const ::CResultRecord& r = *item->Results.GetItem(i);
            EXPECT_EQ(r.values[9], hertz) << r.Text(1) << " " << r.Text(2);
            ofTheVoltage = ofTheVoltage || r.values[8] == volts;
            CMVQReport report;
            GetSelectCal(item.get())->FillReport(report);
            EXPECT_EQ(report.ParameterTexts.Get("ZV14"), platform::FormatFixed(hertz, 6));
            if (c.kind == 3) {
                // Pipe fans: one per model, whatever their supply, and the series names the supply.
                EXPECT_EQ(r.values[8], volts) << r.Text(1) << " " << r.Text(3);
                EXPECT_EQ(report.ParameterTexts.Get("ZV13"), platform::FormatFixed(volts, 6));
                EXPECT_EQ(report.ParameterTexts.Get("DIANYA"), c.voltage == 0 ? "380" : "220");
            }
        }
        // Direct-driven fans come in a variant of each voltage; the user picks from the list, which
        // shows it, but one of the set-up's own must be there.
        EXPECT_TRUE(ofTheVoltage);
    }
}

} // namespace
} // namespace classic
