// Axial fan selection and the recalculation at a flow: the chosen blade angle, the pole flags, the
// 60 Hz fan laws, the outline choice, the motor, and the sample catalogue's candidates.
#include "classic/selection/Selections.h"
#include "tests/classic/selection/SelectionFixture.h"

#include "platform/base/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace classic::test {

namespace {

// An axial series of one impeller, blade count and 4-pole variant whose blade angles have flat
// pressure curves meeting the parabola 300 (Q / 10000)^2 at the given flows.
CFanPole_Axial& AxialSeries(CParaData& data, const std::vector<double>& meetAt, bool usable = true)
{
    // Builds the catalogue bottom-up: angles go into the pole, the pole into the lamina, the
    // lamina into the impeller and the impeller into the series, which is then appended to data's
    // axial list, so each CParaData the tests create holds exactly this one series.
    auto* series = new CFanSeries_Axial;
    series->Name = "轴流";
    series->Code = "KA";
    series->Properties.Add("通风", "[AS0]");
    auto* impeller = new CFanImpeller_Axial;
    impeller->Diameter = 630;
    impeller->Name = "Φ630";
    impeller->OutletArea = 280000;
    // The column is the pole class (poles / 2 - 1), so this 4-pole fan compares against 4 kW in
    // the first row and 30 kW in the second; PowerMotorAndOutline lowers these to move the outline
    // into row two or out of both.
    impeller->OutlinePowerLimits = {{{7.5, 4, 2.2, 1.5}, {45, 30, 15, 11}}};
    for (int k = 0; k < 3; ++k)
        impeller->OutSizes[static_cast<std::size_t>(k)].Values = {100.0 + k, 0, 0};
    auto* lamina = new CFanLamina_Axial;
    lamina->BladeCount = 6;
    // One weight per outline: v[0] reads 60 for outline 0 and 80 once outline type 2 is forced.
    lamina->Weights = {60, 70, 80};
    auto* pole = new CFanPole_Axial;
    pole->Poles = 4;
    pole->RatedSpeed = 1450;
    for (double at : meetAt) {
        auto* angle = new CFanAgio_Axial;
        // The angle's label is its meeting flow / 1000, so a record's Text(4) tells which angle
        // was chosen; 9950 gives 9.95.
        angle->BladeAngle = at / 1000;
        angle->CoefficientCount = 1;
        // With one coefficient the curve is flat at 300 (at / 10000)^2, which the duty parabola
        // 300 (Q / 10000)^2 crosses exactly at Q = at; at 9950 that is 297.0 Pa.
        angle->Curve(CFanAgio_Axial::TotalPressure)[0] = 300 * std::pow(at / 10000, 2);
        angle->Curve(CFanAgio_Axial::StaticPressure)[0] = 200 * std::pow(at / 10000, 2);
        angle->Curve(CFanAgio_Axial::SoundLevel)[0] = 80;
        angle->Curve(CFanAgio_Axial::TotalEfficiency)[0] = 0.7;
        angle->Curve(CFanAgio_Axial::StaticEfficiency)[0] = 0.5;
        // At 60 Hz this range is searched as 6000 to 18000, which PoleFlagsUsableFlagAndSixtyHertz
        // relies on.
        angle->MinFlow = 5000;
        angle->MaxFlow = 15000;
        // Rounded up through StdMotorPowers to 1.5 kW, the standard power the outline choice reads
        // (v[63]).
        angle->MaxPower = 1.2;
        angle->Usable = usable;
        angle->Volt = 380;
        angle->Frequency = 50;
        pole->Angles.Add(angle);
    }
    lamina->Poles.Add(pole);
    impeller->Blades.Add(lamina);
    series->Impellers.Add(impeller);
    data.AxialSeriesList().Add(series);
    CMotorFile& motors = data.MotorData();
    for (double power : {1.1, 1.5, 2.2, 3.0, 4.0, 5.5}) {
        auto* m = new CMotor;
        m->Name = "M" + platform::FloatToStr(power);
        m->RatedPower = power;
        m->Weight = 10 * power;
        // First supply group, pole class 1, the list a 4-pole fan draws from; each motor weighs 10
        // kg per kW, so M1.5 gives v[59] = 15.
        motors.MotorLists[0][1].Add(m);
    }
    // The standard powers stop at 4.0 while the motors reach 5.5, so the two lists are read
    // separately.
    for (double p : {1.1, 1.5, 2.2, 3.0, 4.0})
        motors.StdMotorPowers.Add(p);
    return *pole;
}

AxialSelectionRequest Duty(double flow, double pressure)
{
    AxialSelectionRequest r;
    r.fanUse = "通风";
    r.flow = flow;
    r.pressure = pressure;
    r.lowerTolerance = 20;
    r.upperTolerance = 30;
    // Type 3 lets the outline follow the standard power; type 2 fixes one.
    r.outlineType = 3;
    return r;
}

} // namespace

// The cases show that the list order does not matter: 9950 wins whether it is listed second or
// third, and with nothing at or below 10000 the first angle above, 10300, is taken.
TEST(ClassicAxialSelection, TheAngleFoundLastAtOrBelowTheDutyFlow)
{
    const struct {
        std::vector<double> meetAt;
        double chosen;  // 0: none
    } cases[] = {
        {{9800, 9950, 10300}, 9950},
        {{10300, 9800, 9950}, 9950},
        {{10300, 10400}, 10300},
        {{9000}, 0},  // outside the tolerance window
    };
    for (const auto& c : cases) {
        CParaData data;
        AxialSeries(data, c.meetAt);
        // Both search modes run and must agree; the fast run's candidates are returned.
        const auto candidates = SelectBothWays([&] { return SelectAxialFans(data, Duty(10000, 300)); });
        if (c.chosen == 0) {
            EXPECT_TRUE(candidates.empty());
            continue;
        }
        ASSERT_EQ(candidates.size(), 1u);
        const CResultRecord& r = candidates[0];
        EXPECT_EQ(r.Text(4), platform::FloatToStr(c.chosen / 1000));
        // values[11] is the flow where the duty parabola meets the chosen curve, within 1 m3/h of
        // the angle's meeting flow.
        EXPECT_NEAR(r.values[11], c.chosen, 1);
        EXPECT_EQ(r.Text(0), "KA");
        EXPECT_EQ(r.Text(1), "630");
        EXPECT_EQ(r.Text(2), "6");
        EXPECT_EQ(r.Text(3), "4");
        EXPECT_EQ(r.Text(7), "Φ630");
        EXPECT_EQ(r.Text(9), "轴流");  // the category name, as for every kind
        EXPECT_EQ(r.kind, 2);
    }
}

TEST(ClassicAxialSelection, PowerMotorAndOutline)
{
    CParaData data;
    AxialSeries(data, {9950});
    AxialSelectionRequest request = Duty(10000, 300);
    request.margin = 10;
    request.useMargin = true;
    ASSERT_EQ(SelectAxialFans(data, request), 1);
    const CResultRecord r = Candidates()[0];
    const double* v = r.values;
    const double b = v[11];
    // Total pressure at the met flow: 300 x 9.95^2 / 100 = 297.0 Pa.
    EXPECT_DOUBLE_EQ(v[2], 300 * std::pow(9.950, 2) / 100);
    // Shaft power in kW from pressure x flow / (efficiency x 3600) / 1000: 297.0 x 9950 / 2520 /
    // 1000 = 1.173 kW.
    EXPECT_DOUBLE_EQ(v[17], v[2] * b / (0.7 * 3600) / 1000);
    EXPECT_EQ(v[6], v[17]);
    // With useMargin the margin of 10 scales it by 1.1 to 1.290 kW, which picks M1.5, the smallest
    // motor at or above it.
    EXPECT_DOUBLE_EQ(v[12], v[17] * 1.1);
    EXPECT_EQ(v[18], v[12]);
    EXPECT_EQ(v[23], 70);
    EXPECT_EQ(v[58], 50);
    EXPECT_DOUBLE_EQ(v[57], v[2] - v[3]);
    EXPECT_EQ(v[7], 1450);
    EXPECT_EQ(v[14], 4);
    // The smallest motor at or above the required power, everywhere the record names it.
    EXPECT_EQ(r.Text(5), "M1.5");
    EXPECT_EQ(r.Text(6), "M1.5");
    EXPECT_EQ(v[13], 1.5);
    EXPECT_EQ(v[19], 1.5);
    EXPECT_EQ(v[62], 1.5);
    EXPECT_EQ(v[59], 15);
    // Outline by the standard power of the fan's maximum: 1.5 kW < 4 kW (first row of 4 poles).
    EXPECT_EQ(v[63], 1.5);
    EXPECT_EQ(v[64], 0);
    EXPECT_EQ(v[0], 60);
    // The total weight is the fan's 60 plus the motor's 15.
    EXPECT_EQ(v[61], 75);
    EXPECT_EQ(v[90], 100);
    EXPECT_EQ(v[68], 3);
    // Outlet speed in m/s: 9950 m3/h over 0.28 m2 (280000 mm2 x 1e-6) x 3600 s is about 9.87.
    EXPECT_DOUBLE_EQ(v[60], b / (280000 * 3600e-6));

    // A fixed outline type; a standard power beyond the second row gives no candidate.
    request.outlineType = 2;
    SelectAxialFans(data, request);
    EXPECT_EQ(Candidates()[0].values[0], 80);
    request.outlineType = 3;
    auto& limits = data.AxialSeriesList().Get(0)->Impellers.Get(0)->OutlinePowerLimits;
    // 1 kW in the first row no longer admits 1.5, so the second row (30 kW) is used and v[64]
    // becomes 1.
    limits[0][1] = 1;
    EXPECT_EQ(SelectAxialFans(data, request), 1);
    EXPECT_EQ(Candidates()[0].values[64], 1);
    // Equal to the standard power of 1.5 no longer passes, so neither row admits it and the fan
    // yields no candidate.
    limits[1][1] = 1.5;
    EXPECT_EQ(SelectAxialFans(data, request), 0);
    // Restored so that only the margin changes in the next check.
    limits = {{{7.5, 4, 2.2, 1.5}, {45, 30, 15, 11}}};
    // No motor large enough: no candidate.
    request.margin = 500;
    // 1.173 kW x 6 is about 7.04 kW, above the largest motor of 5.5.
    EXPECT_EQ(SelectAxialFans(data, request), 0);
}

TEST(ClassicAxialSelection, PoleFlagsUsableFlagAndSixtyHertz)
{
    CParaData data;
    AxialSeries(data, {9950});
    AxialSelectionRequest request = Duty(10000, 300);
    // Flags are indexed by pole class; index 1 is false here, so the only 4-pole variant is
    // excluded.
    request.poles = {true, false, true, true};
    EXPECT_EQ(SelectAxialFans(data, request), 0);
    request.poles = {false, true, false, false};
    EXPECT_EQ(SelectAxialFans(data, request), 1);

    CParaData unusable;
    AxialSeries(unusable, {9950}, false);
    // Angles marked unusable are never offered.
    EXPECT_EQ(SelectAxialFans(unusable, Duty(10000, 300)), 0);

    // 60 Hz: flows x 1.2 and pressures x 1.44. The flat curve of 297 Pa reads 427.7 Pa, met at
    // 10000 sqrt(427.7 / 300) = 11940 m3/h.
    request.frequencyIndex = 1;
    request.flow = 11940;
    request.pressure = 300 * 1.44 * 0.99;
    ASSERT_EQ(SelectAxialFans(data, request), 1);
    const CResultRecord r = Candidates()[0];
    EXPECT_DOUBLE_EQ(r.values[2], 1.44 * 300 * std::pow(0.995, 2));
    // The rated speed follows the frequency: 1450 x 1.2 = 1740.
    EXPECT_EQ(r.values[7], 1450 * 1.2);
    EXPECT_NEAR(r.values[11], 11940, 30);
    // The catalogue's range 5000 to 15000 is searched as 6000 to 18000: a duty at 16000 is met.
    request.flow = 16500;
    request.pressure = 300 * 1.44 * 0.995 * 0.995;
    EXPECT_EQ(SelectAxialFans(data, request), 1);
}

TEST(ClassicAxialSelection, SampleCandidatesAndTheConvertedFlow)
{
    // Runs once at 50 Hz (0) and once at 60 Hz (1).
    for (int frequency : {0, 1}) {
        double outFlow = 0;
        // The duty is given in m3/s (flowUnit 1); outFlow must come back as the same 10000 m3/h.
        AxialSelectionRequest request = Duty(10000 / 3600.0, 250);
        request.category = "轴流风机";
        request.flowUnit = 1;  // m3/s
        request.outFlow = &outFlow;
        request.frequencyIndex = frequency;
        request.lowerTolerance = 0;
        request.upperTolerance = 50;
        const auto candidates = SelectBothWays([&] { return SelectAxialFans(SampleCatalogue(), request); });
        EXPECT_NEAR(outFlow, 10000, 1e-9);
        ASSERT_GT(candidates.size(), 2u) << frequency;
        std::set<std::string> poles;
        for (const CResultRecord& r : candidates) {
            CFanAgio_Axial* angle = nullptr;
            CFanImpeller_Axial* impeller = nullptr;
            ASSERT_TRUE(SampleCatalogue().FindAxialFan(r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), nullptr,
                                                       nullptr, nullptr, &impeller, &angle));
            poles.insert(r.Text(3));
            // At 60 Hz the record holds flows x d and pressures x d^2, so the curve is read at
            // flow / d and scaled back by d^2.
            const double d = frequency ? 1.2 : 1.0;
            double total = 0;
            EvalCurve(r.values[11] / d, total, angle->A_Averge, angle->Curve(CFanAgio_Axial::TotalPressure),
                      angle->CoefficientCount);
            EXPECT_DOUBLE_EQ(r.values[2], d * d * total);
            EXPECT_NEAR(r.values[2], 250 * std::pow(r.values[11] / 10000, 2), 1);
            // With lowerTolerance 0 every candidate meets the duty at 10000 m3/h or above.
            EXPECT_GE(r.values[11], 10000);
            EXPECT_GE(r.values[19], r.values[12]);
            EXPECT_EQ(r.Text(9), "轴流风机");
            EXPECT_GT(r.values[47], 0);  // octave rows cover the sample's curves
            EXPECT_EQ(r.values[5], r.values[38]);
            EXPECT_NEAR(r.values[48], r.values[39] - 8, 1e-9);
        }
        EXPECT_GT(poles.size(), 1u);
    }
}

TEST(ClassicAxialSelection, RecalculationAtAFlow)
{
    AxialSelectionRequest request = Duty(10000, 250);
    request.category = "轴流风机";
    request.lowerTolerance = 0;
    request.upperTolerance = 50;
    request.outlineType = 1;
    request.margin = 15;
    request.useMargin = true;
    ASSERT_GT(SelectAxialFans(SampleCatalogue(), request), 0);
    const auto candidates = Candidates();
    for (const CResultRecord& original : candidates) {
        // The pole class comes from the pole count text: "4" gives 1, "2" gives 0.
        const int poleClass = std::stoi(original.Text(3)) / 2 - 1;
        // At its own flow the candidate comes back as it was (slot 20 holds the factor used).
        CResultRecord same;
        same.Assign(original);
        ASSERT_TRUE(RecalcAxialResult(SampleCatalogue(), same, original.values[11], 15, true, poleClass, 0, 0));
        // The factor is 1 + 15 / 100.
        EXPECT_DOUBLE_EQ(same.values[20], 1.15);
        // Cleared so that the comparison covers every other field.
        same.values[20] = 0;
        EXPECT_TRUE(same == original) << original.Text(1) << " " << original.Text(4);
    }

    // Above the scaled maximum the flow is held at it.
    CResultRecord moved;
    moved.Assign(candidates[0]);
    CFanAgio_Axial* angle = nullptr;
    SampleCatalogue().FindAxialFan(moved.Text(0), moved.Text(1), moved.Text(2), moved.Text(3), moved.Text(4), nullptr,
                                   nullptr, nullptr, nullptr, &angle);
    const int poleClass = std::stoi(moved.Text(3)) / 2 - 1;
    // 1e7 lies far beyond any angle's range, so the flow is clamped at the catalogue's MaxFlow.
    RecalcAxialResult(SampleCatalogue(), moved, 1e7, 15, true, poleClass, 0, 0);
    EXPECT_EQ(moved.values[15], angle->MaxFlow);
    EXPECT_EQ(moved.values[2], candidates[0].values[2]);  // kept

    // At a lower flow on a steeper part the power and the motor change; every field that names the
    // motor follows it.
    bool changed = false;
    for (const CResultRecord& original : candidates) {
        CResultRecord r;
        r.Assign(original);
        ASSERT_TRUE(SampleCatalogue().FindAxialFan(r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), nullptr,
                                                   nullptr, nullptr, nullptr, &angle));
        const int p = std::stoi(r.Text(3)) / 2 - 1;
        // Each candidate is moved to its angle's MinFlow; candidates the recalculation refuses are
        // skipped, and only those whose motor name changed are checked.
        if (!RecalcAxialResult(SampleCatalogue(), r, angle->MinFlow, 15, true, p, 0, 0))
            continue;
        if (r.Text(5) == original.Text(5))
            continue;
        changed = true;
        const CMotor* motor = nullptr;
        // The same list the selection draws from: first supply group, this pole class.
        CMyList<CMotor>& motors = SampleCatalogue().GetMotorList(0, p);
        for (int m = 0; m < motors.Count(); ++m)
            if (motors.Get(m)->Name == r.Text(5))
                motor = motors.Get(m);
        ASSERT_NE(motor, nullptr);
        EXPECT_EQ(r.Text(6), r.Text(5));
        EXPECT_EQ(r.values[19], motor->RatedPower);
        EXPECT_EQ(r.values[62], motor->RatedPower);
        EXPECT_EQ(r.values[13], motor->RatedPower);
        EXPECT_EQ(r.values[59], motor->Weight);
        // The total weight is the new motor's weight plus the fan's v[0].
        EXPECT_EQ(r.values[61], motor->Weight + r.values[0]);
        // The motor still covers the required motor power of v[18].
        EXPECT_GE(motor->RatedPower, r.values[18]);
    }
    EXPECT_TRUE(changed);

    // Texts that no longer find the fan: false, nothing changed.
    CResultRecord lost;
    lost.Assign(candidates[0]);
    // No angle is labelled 99, so FindAxialFan fails and the recalculation must return false.
    lost.SetText(4, "99");
    EXPECT_FALSE(RecalcAxialResult(SampleCatalogue(), lost, 8000, 15, true, 1, 0, 0));
    lost.SetText(4, candidates[0].Text(4));
    // With the text restored the record equals the original, so the failed call left every value
    // untouched.
    EXPECT_TRUE(lost == candidates[0]);
}

} // namespace classic::test
