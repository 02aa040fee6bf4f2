// Belt-driven fan selection over the sample catalogue: the candidates obey the fan laws, the
// duty's pressure kind and the inlets, the filters admit what they should, and the skipping
// searches give the same candidates as the point-by-point ones.
#include "classic/selection/Selections.h"
#include "tests/classic/selection/SelectionFixture.h"

#include "platform/base/SafeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace classic::test {

namespace {

// Builds a duty in m3/h and Pa at 1.2 kg/m3. A margin of -1 leaves the motor factor to the series'
// safety rows, which is why the first test checks v[10] against MotorSafetyFactor with useMargin
// false. Outline index 2 makes v[90] and v[92] come from OutSizes[2].
BeltSelectionRequest Duty(double flow, double pressure)
{
    BeltSelectionRequest r;
    r.category = "空调离心风机";
    r.fanUse = "通风";
    r.flow = flow;
    r.pressure = pressure;
    r.density = 1.2;
    r.margin = -1;
    r.outlineIndex = 2;
    return r;
}

// Looks the record's model up by its texts 0, 1 and 2; the pointer stays null when FindBeltFan
// does not set it.
CFanModel* ModelOf(const CResultRecord& r)
{
    CFanModel* model = nullptr;
    SampleCatalogue().FindBeltFan(r.Text(0), r.Text(1), r.Text(2), nullptr, nullptr, &model);
    return model;
}

// Gives the model's total pressure curve value at flow q, before any speed or density scaling; the
// fan-law check scales it to the candidate.
double RatedPressure(const CFanModel& model, double q)
{
    double p = 0;
    EvalCurve(q, p, model.CurveOffset, model.Curve(CFanModel::TotalPressure), model.CoefficientCount);
    return p;
}

} // namespace

TEST(ClassicBeltSelection, CandidatesFollowTheFanLaws)
{
    // 1.05 kg/m3 checks that the moved curve pressure is scaled by density / 1.2.
    for (double density : {1.2, 1.05}) {
        BeltSelectionRequest request = Duty(12000, 900);
        request.density = density;
        double outFlow = 0;
        request.outFlow = &outFlow;
        // SelectBothWays runs the selection both ways and expects the same candidates from each.
        const auto candidates = SelectBothWays([&] { return SelectBeltFans(SampleCatalogue(), request); });
        EXPECT_EQ(outFlow, 12000);
        // More than three candidates, so both single- and double-inlet fans can appear.
        ASSERT_GT(candidates.size(), 3u);
        bool single = false, twin = false;
        for (const CResultRecord& r : candidates) {
            SCOPED_TRACE(r.Text(0) + " " + r.Text(1) + " " + r.Text(2));
            const CFanModel* model = ModelOf(r);
            ASSERT_NE(model, nullptr);
            const double* v = r.values;
            const bool double_ = model->SubType->DoubleInlet;
            (double_ ? twin : single) = true;
            // A double-inlet fan carries half the duty on each inlet, so 6000 m3/h is scaled
            // against its rated flow v[46].
            const double qs = double_ ? 6000 : 12000;
            const double qr = v[46];
            // Fan law n = n_rated * Q / Qr. For example, qs 12000, Qr 10000 and 1450 rpm give 1740
            // rpm.
            const double speed = qs * model->RatedSpeed() / qr;
            EXPECT_EQ(r.kind, 0);
            EXPECT_EQ(v[50], 12000);
            EXPECT_EQ(v[51], double_ ? 2 : 1);
            // A double-inlet fan runs 5 % above its fan-law speed.
            EXPECT_DOUBLE_EQ(v[0], double_ ? speed * 1.05 : speed);
            // The rated curve at Qr, moved to the fan's speed and the air's density, gives the duty.
            const double moved = RatedPressure(*model, qr) * std::pow(speed / model->RatedSpeed(), 2) * density / 1.2;
            EXPECT_NEAR(moved, v[8], 0.01 * v[8]);
            EXPECT_EQ(v[8], 900);
            // Static pressure is total pressure less the dynamic pressure v[39].
            EXPECT_DOUBLE_EQ(v[9], 900 - v[39]);
            // Dynamic pressure is 0.5 * density * velocity^2, with v[6] as the outlet velocity.
            EXPECT_NEAR(v[39], 0.5 * density * std::pow(v[6], 2), 1e-9 * v[39]);
            // Power = flow x pressure / efficiency.
            const double singleKw = v[8] * qs / (v[1] / 100 * 3600) / 1000;
            if (double_) {
                // Efficiency times power equals the power of two inlets at qs each, so the two may
                // vary together.
                EXPECT_NEAR(v[1] * v[3], 2 * qs * v[8] * 100 / 3600 / 1000, 1e-6 * v[3] * v[1]);
            } else {
                EXPECT_NEAR(v[3], singleKw, 1e-9 * v[3]);
            }
            // A double-inlet fan may drop to 45 % of the model's minimum efficiency.
            EXPECT_GE(v[1], model->MinEfficiency() * (double_ ? 0.45 : 1));
            EXPECT_LE(v[0], model->MaxSpeed() * 1.05);
            // Tip speed in m/s with the diameter in mm. For example, 500 mm at 1450 rpm gives
            // about 37.96 m/s.
            EXPECT_NEAR(v[5], model->ImpellerDiameter() * v[0] * M_PI / 60000, 1e-9);
            EXPECT_DOUBLE_EQ(v[10], v[3] * MotorSafetyFactor(model->SubType->Series->SafetyRows, v[3], -1, false));
            // With the sample's motor file, a motor is found: its rating v[19] exceeds the
            // required power v[10].
            EXPECT_GT(v[19], v[10]);
            EXPECT_FALSE(r.Text(3).empty());
            EXPECT_EQ(r.Text(9), "空调离心风机");
            EXPECT_EQ(v[90], model->OutSizes[2].Values[0]);
            EXPECT_EQ(v[92], model->OutSizes[2].Values[2]);
            EXPECT_EQ(v[42], model->Weight());
            // The sample's octave rows cover the flow range: the noise comes from the bands.
            EXPECT_EQ(v[4], v[29]);
            EXPECT_GT(v[38], 0);
            EXPECT_NEAR(v[30], v[21] - 8, 1e-9);
        }
        // Each density must yield both inlet kinds.
        EXPECT_TRUE(single);
        EXPECT_TRUE(twin);
    }
}

TEST(ClassicBeltSelection, StaticPressureDutiesAndTheDoubleInletFactors)
{
    BeltSelectionRequest request = Duty(20000, 500);
    // Kind 1 makes the duty 500 Pa a static pressure; the total v[8] adds the dynamic pressure.
    request.pressureKind = 1;
    // The subtype list keeps only the D fans, which are all double inlet (v[51] is 2).
    request.subTypeList = "D";
    const auto twin = SelectBothWays([&] { return SelectBeltFans(SampleCatalogue(), request); });
    ASSERT_FALSE(twin.empty());
    for (const CResultRecord& r : twin) {
        const double* v = r.values;
        EXPECT_EQ(r.Text(1), "D");
        EXPECT_EQ(v[9], 500);
        EXPECT_DOUBLE_EQ(v[8], 500 + v[39]);
        EXPECT_EQ(v[51], 2);
        EXPECT_EQ(v[50], 20000);
        const CFanModel* model = ModelOf(r);
        // 20000 m3/h split over two inlets gives 10000 m3/h per inlet for the fan law.
        const double lawSpeed = 10000 * model->RatedSpeed() / v[46];
        EXPECT_DOUBLE_EQ(v[0], lawSpeed * 1.05);
        // Twice the flow per inlet at 2.15 times the single-inlet power.
        EXPECT_NEAR(v[3], 2 * 10000 * v[8] * 100 / (v[1] * 3600 * 1000), 1e-9 * v[3]);
    }
}

TEST(ClassicBeltSelection, FiltersAndMargins)
{
    const struct {
        const char* what;
        BeltSelectionRequest request;
        std::set<std::string> series;
    } cases[] = {
        {"category", Duty(8000, 700), {"KT4-72", "KT11-74"}},
        {"series list", [] { auto r = Duty(8000, 700); r.seriesList = "KT11-74;;X"; return r; }(), {"KT11-74"}},
        {"other category", [] { auto r = Duty(3000, 2500); r.category = "工程风机"; return r; }(), {"MOXT"}},
        {"category code", [] { auto r = Duty(3000, 2500); r.category.clear(); r.categoryCode = 3; return r; }(),
         {"MOXT"}},
        {"any category", [] { auto r = Duty(8000, 700); r.category.clear(); return r; }(),
         {"KT4-72", "KT11-74", "MOXT"}},
        {"fan use", [] { auto r = Duty(8000, 700); r.fanUse = "无此用途"; return r; }(), {}},
        {"no flow", Duty(0, 700), {}},
        {"no pressure", [] { auto r = Duty(8000, 700); r.pressureAddition = -700; return r; }(), {}},
    };
    // Candidates() holds only the last call's result, so each case reads its own list.
    for (const auto& c : cases) {
        SelectBeltFans(SampleCatalogue(), c.request);
        std::set<std::string> series;
        for (const CResultRecord& r : Candidates())
            series.insert(r.Text(0));
        EXPECT_EQ(series, c.series) << c.what;
    }

    BeltSelectionRequest request = Duty(8000, 700);
    // An explicit 10 % margin replaces the series' safety rows: motor power is 1.1 times shaft
    // power.
    request.margin = 10;
    request.flowUnit = 1;  // m3/s
    // Inputs in m3/s and mmH2O are converted back, so the records still hold 8000 m3/h and 700 Pa.
    request.flow = 8000 / 3600.0;
    request.pressureUnit = 1;  // mmH2O
    request.pressure = 700 / 9.8067;
    ASSERT_GT(SelectBeltFans(SampleCatalogue(), request), 0);
    for (const CResultRecord& r : Candidates()) {
        EXPECT_DOUBLE_EQ(r.values[10], 1.1 * r.values[3]);
        EXPECT_NEAR(r.values[50], 8000, 1e-9);
        EXPECT_NEAR(r.values[8], 700, 1e-9);
    }
}

TEST(ClassicBeltSelection, WithoutAMotorLargeEnoughTheRequiredPowerStands)
{
    // The sample's fan file alone: no motor file, so no motor fits.
    CatalogueFolder folder;
    std::string fan;
    // The folder receives only the staged fan file.
    ASSERT_TRUE(platform::ReadWholeFile(CatalogueFileName(StagedCataloguePath(), ClassicFile::Fan), fan));
    folder.Write(ClassicFile::Fan, fan);
    CParaData catalogue;
    catalogue.OpenAll(folder.Path());
    ASSERT_GT(SelectBeltFans(catalogue, Duty(8000, 700)), 0);
    for (const CResultRecord& r : Candidates()) {
        // With no motor, the name stays empty and the motor rating equals the required power.
        EXPECT_EQ(r.Text(3), "");
        EXPECT_EQ(r.values[19], r.values[10]);
    }
}

} // namespace classic::test
