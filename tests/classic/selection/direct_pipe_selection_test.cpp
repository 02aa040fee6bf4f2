// Direct-driven and pipe fan selection: the tolerance windows, the chosen variants, density and
// frequency, the diagnostic log of a faulty variant, and the sample catalogue's candidates.
#include "classic/catalogue/MsgLog.h"
#include "platform/base/Numbers.h"
#include "classic/selection/Selections.h"
#include "tests/classic/selection/SelectionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace classic::test {

namespace {

// A direct-driven series of one model whose variants have flat curves (the value at any flow).
CFanSeries_Direct& DirectSeries(CParaData& data)
{
    // One direct-driven series of category code 2 with a single model, selectable for the
    // ventilation use.
    auto* series = new CFanSeries_Direct;
    series->Name = "直联";
    series->Code = "KD";
    series->CategoryCode = 2;
    series->Properties.Add("通风", "[DS0]");
    auto* model = new CFanModel_Direct;
    model->ModelName = "KD-1";
    // Outline index 1 reads these values, so a candidate's values[91] is 20.
    model->OutSizes[1].Values = {10, 20, 30};
    series->Models.Add(model);
    data.DirectSeriesList().Add(series);
    return *series;
}

// With one coefficient, each curve is its constant, whatever the flow. Static pressure is 50 Pa
// below total, and the speed curve is 20 rpm below the rated speed.
CMotor_Direct* FlatVariant(CFanSeries_Direct& series, const std::string& name, double pressure, double frequency,
                           double ratedSpeed, double minFlow = 500, double maxFlow = 2000)
{
    auto* v = new CMotor_Direct;
    v->MotorName = name;
    v->CoefficientCount = 1;
    v->Curves.Curve(CVariantCurves::TotalPressure)[0] = pressure;
    v->Curves.Curve(CVariantCurves::StaticPressure)[0] = pressure - 50;
    v->Curves.Curve(CVariantCurves::Current)[0] = 3.5;
    v->Curves.Curve(CVariantCurves::SoundLevel)[0] = 66;
    v->Curves.Curve(CVariantCurves::Speed)[0] = ratedSpeed - 20;
    v->MinFlow = minFlow;
    v->MaxFlow = maxFlow;
    v->Frequency = frequency;
    v->RatingSped = ratedSpeed;
    v->Power = 1.5;
    series.Models.Get(0)->Motors.Add(v);
    return v;
}

// Collects one text column from the last selection's candidates, in order.
std::vector<std::string> Names(int text)
{
    std::vector<std::string> names;
    for (const CResultRecord& r : Candidates())
        names.push_back(r.Text(text));
    return names;
}

// Runs the test inside a scratch folder made the current working folder.
class InFolder {
public:
    // The current folder is saved before switching to the scratch folder. The destructor restores
    // it before folder_ is destroyed, so the scratch folder is left before it goes away.
    InFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
    ~InFolder() { std::filesystem::current_path(previous_); }
    std::string Read(const char* name) const { return folder_.Read(name); }

private:
    testsupport::TempFolder folder_;
    std::filesystem::path previous_;
};

} // namespace

TEST(ClassicDirectSelection, RelativeToleranceDensityAndFrequency)
{
    CParaData data;
    CFanSeries_Direct& series = DirectSeries(data);
    // With a 0.1 relative tolerance around 1000 Pa, 1099 and 901 fall inside, while 1101 and 899
    // lie 10.1 % off and are dropped.
    FlatVariant(series, "1099", 1099, 50, 1450);
    FlatVariant(series, "901", 901, 50, 1000);
    FlatVariant(series, "1101", 1101, 50, 1450);
    FlatVariant(series, "899", 899, 50, 1450);
    // Skipped at the default 50 Hz and kept only when frequencyIndex is 1.
    FlatVariant(series, "60Hz", 1000, 60, 1740);
    FlatVariant(series, "edge", 1000, 50, 720, 1000, 1000);  // its range is the duty flow itself
    // Its minimum flow, 1200, lies above the 1000 m3/h duty, so it is not a candidate.
    FlatVariant(series, "below", 1000, 50, 2900, 1200, 2000);

    const double pressure = 1000;
    DirectSelectionRequest request;
    request.fanUse = "通风";
    request.flow = 1000;
    request.pressure = &pressure;
    request.tolerance = 0.1;
    request.outlineIndex = 1;
    EXPECT_EQ(SelectDirectFans(data, request), 3);
    // Candidates keep the order the variants were added.
    EXPECT_EQ(Names(2), (std::vector<std::string>{"1099", "901", "edge"}));
    const auto kept = Candidates();
    EXPECT_EQ(kept[0].values[11], 4);  // 1450 rpm
    EXPECT_EQ(kept[1].values[11], 6);  // 1000 rpm
    EXPECT_EQ(kept[2].values[11], 8);  // 720 rpm
    EXPECT_EQ(kept[0].values[2], 1099);
    // The values are read off the flat curves: static 1099 - 50, current 3.5 and speed 1450 - 20.
    EXPECT_EQ(kept[0].values[3], 1049);
    EXPECT_EQ(kept[0].values[4], 3.5);
    EXPECT_EQ(kept[0].values[7], 1430);
    EXPECT_EQ(kept[0].values[91], 20);
    EXPECT_EQ(kept[0].Text(9), "直联");
    // Kind 1 marks direct-driven records; belt records carry 0 and pipe records carry 3.
    EXPECT_EQ(kept[0].kind, 1);
    EXPECT_EQ(pressure, 1000);  // read, not changed

    request.frequencyIndex = 1;
    SelectDirectFans(data, request);
    EXPECT_EQ(Names(2), (std::vector<std::string>{"60Hz"}));
    EXPECT_EQ(Candidates()[0].values[11], 2);  // 1740 rpm

    // At 1.0 kg/m3 a curve value of 1200 Pa counts as 1000 Pa.
    request.frequencyIndex = 0;
    request.density = 1.0;
    // Curve values scale by density / 1.2, so 1200 * 1.0 / 1.2 = 1000 Pa falls in the window.
    FlatVariant(series, "1200", 1200, 50, 1450);
    SelectDirectFans(data, request);
    const auto thin = Candidates();
    ASSERT_EQ(Names(2).back(), "1200");
    EXPECT_NEAR(thin.back().values[2], 1000, 1e-9);

    // Static pressure compared on the static curve (50 Pa lower here).
    request.density = 1.2;
    request.pressureKind = 1;
    const double staticPressure = 1049;
    request.pressure = &staticPressure;
    // The window is 1049 * 0.001, about 1 Pa. It keeps only 1099's static value of 1049; 1101's
    // value of 1051 lies 0.19 % off.
    request.tolerance = 0.001;
    SelectDirectFans(data, request);
    EXPECT_EQ(Names(2), (std::vector<std::string>{"1099"}));

    request.categoryCode = 3;
    // A category code or name that matches no series, or a zero pressure, yields no candidates.
    EXPECT_EQ(SelectDirectFans(data, request), 0);
    request.categoryCode = 2;
    request.category = "other";
    EXPECT_EQ(SelectDirectFans(data, request), 0);
    request.category.clear();
    const double none = 0;
    request.pressure = &none;
    EXPECT_EQ(SelectDirectFans(data, request), 0);
}

TEST(ClassicDirectSelection, AFaultyVariantIsLoggedAndSkipped)
{
    // The log file is written in the current folder, so the scratch folder catches it.
    InFolder here;
    CParaData data;
    CFanSeries_Direct& series = DirectSeries(data);
    CMotor_Direct* faulty = FlatVariant(series, "faulty", 1000, 50, 1450);
    // Three coefficients let the third term multiply the square of the duty flow.
    faulty->CoefficientCount = 3;
    faulty->Curves.Curve(CVariantCurves::TotalPressure)[2] = 1e306;  // overflows at the duty flow
    FlatVariant(series, "good", 1000, 50, 1450);
    const double pressure = 1000;
    DirectSelectionRequest request;
    request.fanUse = "通风";
    request.flow = 1000;
    request.pressure = &pressure;
    // The faulty variant is skipped with one log line, and the search goes on to "good".
    EXPECT_EQ(SelectDirectFans(data, request), 1);
    EXPECT_EQ(Names(2), (std::vector<std::string>{"good"}));
    EXPECT_EQ(here.Read(MsgLogFileName), "Error In Equation Function\n");
}

TEST(ClassicDirectSelection, SampleCandidatesLieOnTheirCurves)
{
    const double pressure = 450;
    DirectSelectionRequest request;
    request.category = "直联风机";
    request.fanUse = "通风";
    request.flow = 4000;
    request.pressure = &pressure;
    request.tolerance = 0.3;
    request.density = 1.1;
    ASSERT_GT(SelectDirectFans(SampleCatalogue(), request), 0);
    for (const CResultRecord& r : Candidates()) {
        // Each candidate's total pressure lies within 30 % of 450 Pa.
        EXPECT_LT(std::fabs(r.values[2] - 450) / 450, 0.3);
        // values[9] holds 50, the frequency the default request selects.
        EXPECT_EQ(r.values[9], 50);
        EXPECT_GT(r.values[2], r.values[3]);
        EXPECT_EQ(r.Text(0), "KD-11");
    }
}

namespace {

CFanSeries_Pipe& PipeSeries(CParaData& data)
{
    auto* series = new CFanSeries_Pipe;
    series->Name = "管道";
    series->Code = "KP";
    // Copied into candidates as v[22], and OutSize's last value into v[92].
    series->Attribute = 4;
    series->Properties.Add("通风", "[PS0]");
    auto* model = new CFanModel_Pipe;
    model->ModelName = "KP-1";
    model->OutSize.Values = {7, 8, 9};
    series->Models.Add(model);
    data.PipeSeriesList().Add(series);
    return *series;
}

// A voltage variant with a flat static curve: it meets the parabola 400 (Q / 1000)^2 where that is its value.
void FlatVoltage(CFanSeries_Pipe& series, const std::string& voltage, double meetsAt)
{
    auto* v = new CVoltage_Pipe;
    v->Voltage = voltage;
    v->CoefficientCount = 1;
    // For example, meetsAt 1040 gives 400 * 1.0816 = 432.64 Pa, where the parabola meets the curve
    // at Q = 1040.
    v->Curves.Curve(CVariantCurves::StaticPressure)[0] = 400 * std::pow(meetsAt / 1000, 2);
    v->Curves.Curve(CVariantCurves::SoundLevel)[0] = 55;
    v->Curves.Curve(CVariantCurves::Speed)[0] = 2800;
    v->MinFlow = 500;
    v->MaxFlow = 1500;
    // The area is in mm². For example, 1040 m3/h gives 1040 / (31416 * 0.0036), about 9.2 m/s, as
    // the check on v[15] shows.
    v->OutletArea = 31416;
    series.Models.Get(0)->Voltages.Add(v);
}

// A ventilation duty of 1,000 m³/h at 400 Pa total pressure, 20 % below and 40 % above allowed.
PipeSelectionRequest DutyOf1000At400()
{
    PipeSelectionRequest request;
    request.fanUse = "通风";
    request.flow = 1000;
    request.pressure = 400;
    // Kind 1 makes 400 Pa the static duty: the checks find it in v[18], with the total in v[17].
    request.pressureKind = 1;
    request.lowerTolerance = 20;
    request.upperTolerance = 40;
    return request;
}

} // namespace

TEST(ClassicPipeSelection, TheVariantFoundClosestAboveTheDutyFlow)
{
    // The chosen variant is the nearest one meeting the parabola above 1000 m3/h, whatever the
    // order added. Only when none is above does the nearest below win, as 990 does.
    const struct {
        std::vector<double> meetAt;
        const char* chosen;
    } cases[] = {
        {{980, 1040}, "1040"},
        {{1040, 980}, "1040"},
        {{980, 990}, "990"},
        {{1010, 1030}, "1010"},
        {{1200}, ""},  // outside the tolerance window: no candidate
    };
    for (const auto& c : cases) {
        // A fresh catalogue for each case, so variants from earlier cases cannot compete.
        CParaData data;
        CFanSeries_Pipe& series = PipeSeries(data);
        for (double at : c.meetAt)
            FlatVoltage(series, platform::FloatToStr(at), at);
        const auto candidates = SelectBothWays([&] { return SelectPipeFans(data, DutyOf1000At400()); });
        if (*c.chosen == '\0') {
            EXPECT_TRUE(candidates.empty());
            continue;
        }
        ASSERT_EQ(candidates.size(), 1u);
        const CResultRecord& r = candidates[0];
        EXPECT_EQ(r.Text(3), c.chosen);
        const double* v = r.values;
        // For example, 1000 m3/h through 31416 mm² moves at about 8.84 m/s, giving about 46.9 Pa
        // at 1.2 kg/m3.
        const double pd = DynamicPressure(1000, 31416, 1.2);
        // The operating flow is found within 1.5 m3/h of the meeting flow.
        EXPECT_NEAR(v[11], std::stod(c.chosen), 1.5);  // the operating flow on that variant's curve
        EXPECT_EQ(v[17], 400 + pd);
        EXPECT_EQ(v[18], 400);
        // Static v[3] is read at the operating point, and the total adds the same dynamic pressure
        // computed from the duty flow.
        EXPECT_DOUBLE_EQ(v[2], v[3] + pd);
        EXPECT_EQ(v[12], v[11]);
        EXPECT_EQ(v[16], 1000);
        EXPECT_EQ(v[22], 4);
        EXPECT_EQ(v[92], 9);
        // Kind 3 marks pipe records.
        EXPECT_EQ(r.kind, 3);
    }
}

// The data sheet shows the currents and the outlet velocity of the operating point; a current the
// catalogue does not give stays 0 (an empty field on the sheet), the velocity is always known.
TEST(ClassicPipeSelection, CurrentsAndOutletVelocityOfTheOperatingPoint)
{
    const struct {
        const char* name;
        double rated, currentAtZero, currentSlope;
    } cases[] = {
        {"with a current curve and a rated current", 2.2, 0.5, 0.001},
        {"with neither", 0, 0, 0},
        {"with a rated current only", 1.4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParaData data;
        CFanSeries_Pipe& series = PipeSeries(data);
        FlatVoltage(series, "380V", 1040);
        CVoltage_Pipe& variant = *series.Models.Get(0)->Voltages.Get(0);
        // Two coefficients make the current linear in flow. For example, 0.5 + 0.001 * 1040 gives
        // 1.54 A.
        variant.CoefficientCount = 2;
        variant.RatedCurrent = c.rated;
        variant.Curves.Curve(CVariantCurves::Current)[0] = c.currentAtZero;
        variant.Curves.Curve(CVariantCurves::Current)[1] = c.currentSlope;
        const auto candidates = SelectBothWays([&] { return SelectPipeFans(data, DutyOf1000At400()); });
        ASSERT_EQ(candidates.size(), 1u);
        const double* v = candidates[0].values;
        ASSERT_NEAR(v[11], 1040, 1.5);
        // The rated current is copied as given, so it stays 0 when the catalogue lacks it.
        EXPECT_EQ(v[1], c.rated);
        EXPECT_DOUBLE_EQ(v[4], c.currentAtZero + c.currentSlope * v[11]);
        // The velocity divides the operating flow by the area in m² and by 3600 s.
        EXPECT_DOUBLE_EQ(v[15], v[11] / (31416 * 3600e-6));
    }
}

TEST(ClassicPipeSelection, SampleCandidatesAtBothPressureKinds)
{
    for (int kind : {0, 1}) {
        PipeSelectionRequest request;
        request.category = "管道风机";
        request.fanUse = "通风";
        request.flow = 700;
        request.pressure = 200;
        request.pressureKind = kind;
        request.lowerTolerance = 40;
        request.upperTolerance = 40;
        request.density = 1.15;
        // Both selection ways must agree for either pressure kind.
        const auto candidates = SelectBothWays([&] { return SelectPipeFans(SampleCatalogue(), request); });
        ASSERT_FALSE(candidates.empty()) << kind;
        for (const CResultRecord& r : candidates) {
            CFanSeries_Pipe* series = nullptr;
            CFanModel_Pipe* model = nullptr;
            CVoltage_Pipe* variant = nullptr;
            // Texts 0, 1 and 3 name the series, the model and the voltage variant.
            ASSERT_TRUE(SampleCatalogue().FindPipeFan(r.Text(0), r.Text(1), r.Text(3), &series, &model, &variant));
            double stat = 0;
            EvalCurve(r.values[11], stat, variant->A_Averge, variant->Curves.Curve(CVariantCurves::StaticPressure),
                      variant->CoefficientCount);
            // The static value at the operating flow is scaled by 1.15 / 1.2.
            EXPECT_DOUBLE_EQ(r.values[3], stat * 1.15 / 1.2);
            const double pd = DynamicPressure(700, variant->OutletArea, 1.15);
            // Kind 0 keeps 200 Pa as the total, and kind 1 as the static. The other pressure
            // differs by the dynamic pressure at 700 m3/h and 1.15 kg/m3.
            EXPECT_EQ(r.values[17], kind == 0 ? 200 : 200 + pd);
            EXPECT_EQ(r.values[18], kind == 0 ? 200 - pd : 200);
            // The operating flow stays within 100 m3/h of the 700 m3/h duty.
            EXPECT_GT(r.values[11], 600);
            EXPECT_LT(r.values[11], 800);
        }
    }
}

} // namespace classic::test
