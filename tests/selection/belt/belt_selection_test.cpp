/*
 * Checks belt-drive selection over the sample catalogue. Each test sets up a Duty, runs it, copies
 * the process-wide candidate list through Candidates, and compares the candidates with their model
 * rows, the fan laws, pinned numbers or a second run. Candidates are read by fixed indices into
 * values and texts, so an index used here must mean what the engine writes there. Host and table
 * changes go through scoped objects that live inside one test. The recalculation tests read the
 * scratch candidate, ResultValues and ResultTexts, which RecalcBeltResult fills.
 */
#include "tests/selection/belt/SampleCatalogue.h"

#include "platform/base/Dialogs.h"
#include "selection/Beltselect.h"
#include "selection/Cal_kernel.h"
#include "selection/CheckCommon.h"
#include "selection/SelectionHost.h"
#include "tests/support/ScopedTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using belt_test::Candidates;
using belt_test::Duty;
using belt_test::DutyAt;
using belt_test::ModelRow;
using belt_test::ShownNames;

// SetUp runs before each test, and the static flag inside LoadSampleCatalogue makes only the first
// call load. The scripted dialogs object lives as long as the test, so a test can check through
// dialogs->shown that no dialog was raised.
class BeltSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { belt_test::LoadSampleCatalogue(); }
    platform::ScopedScriptedDialogs dialogs;
};

// Reads the named field's doubles and passes them to EvalCurveQuiet, together with the model's
// A_Averge value and 6. ExpectConsistentCandidates uses it for the TPRS_FLOW and TEFF_FLOW curves
// at the stored rated flow.
double Curve(const CMyRecord& model, const char* name, double q)
{
    return EvalCurveQuiet(q, model.GetFloat("A_Averge"), model.GetValuePtr(name).Doubles(), 6);
}

// A power counts as standard only when NextStandardPower returns it unchanged. The comparison is
// exact, so any rounding left in a motor size fails it.
bool IsStandardPower(double p)
{
    return TheDataMgr().NextStandardPower(p) == p;
}

// The fan laws and the definitions of every value, checked on each candidate of a run.
void ExpectConsistentCandidates(const Duty& duty, const std::vector<CResultRecord>& candidates)
{
    const double dutyFlow = FlowToM3h(duty.flowUnit, duty.flow);
    // The allowance switches at 5000 m3/h after unit conversion: 6000 m3/h gives 80 Pa and exactly
    // 5000 gives 50.
    const double allowance = dutyFlow > 5000 ? 80 : 50;
    for (const CResultRecord& c : candidates) {
        SCOPED_TRACE(c.Text(9));
        const CMyRecord* model = ModelRow(c);
        ASSERT_NE(model, nullptr);
        const double* v = c.values;
        const bool doubleInlet = model->GetText("DoubleFan") == "是";
        const double inlets = doubleInlet ? 2 : 1;
        // A double-inlet model splits the duty flow between its two inlets, so 6000 m3/h gives
        // each inlet q = 3000.
        const double q = dutyFlow / inlets;
        const double ratedFlow = v[46];
        // The stored speed of a double-inlet candidate is 1.05 times its fan-law speed. Dividing
        // undoes that factor before the speed is compared with rated speed x q / rated flow.
        const double fanLawSpeed = v[0] / (doubleInlet ? 1.05 : 1);
        const double extra = c.Text(0) == "MOXT" ? 0 : allowance;  // MOXT's entry asks for none

        EXPECT_EQ(c.kind, 0);
        EXPECT_EQ(v[50], dutyFlow);
        EXPECT_EQ(v[51], inlets);
        // Fan law: speed scales with flow, so the rated speed scaled by q over the rated operating
        // flow must equal the fan-law speed to a relative 1e-9.
        EXPECT_NEAR(fanLawSpeed, model->GetFloat("NormalSped") * q / ratedFlow, 1e-9 * fanLawSpeed);
        // The rated curve at the operating flow, taken to the fan's speed and the air density,
        // gives the duty's total pressure, within the 2 Pa the operating-point search allows on
        // the rated curve.
        const double speedRatio = fanLawSpeed / model->GetFloat("NormalSped");
        // Pressure scales with speed squared and with density against the 1.2 reference. For
        // example, 1.1 times rated speed at density 1.2 gives a factor of 1.21.
        const double toDuty = speedRatio * speedRatio * duty.density / 1.2;
        // The 2.5 Pa margin is scaled by the same factor, so it stays a margin on the rated curve.
        EXPECT_NEAR(Curve(*model, "TPRS_FLOW", ratedFlow) * toDuty, v[8], 2.5 * toDuty);
        const double velocity = q / (model->GetFloat("OutwindArea") * 3600e-6);
        // v[6] must equal q / (OutwindArea x 3600e-6), and v[39] must equal the dynamic pressure
        // 0.5 x density x that velocity squared.
        EXPECT_NEAR(v[6], velocity, 1e-9 * velocity);
        EXPECT_NEAR(v[39], 0.5 * duty.density * velocity * velocity, 1e-9 * v[39]);
        // With pressureKind 1 the duty gives static pressure: v[9] carries the allowance and total
        // = static + dynamic. Otherwise the duty gives total pressure and static = total -
        // dynamic.
        if (duty.pressureKind == 1) {
            EXPECT_NEAR(v[9], duty.pressure + extra, 1e-9);
            EXPECT_NEAR(v[8], v[9] + v[39], 1e-9);
        } else {
            EXPECT_NEAR(v[8], duty.pressure + extra, 1e-9);
            EXPECT_NEAR(v[9], v[8] - v[39], 1e-9);
        }
        // Absorbed power = flow x pressure / efficiency, 2.15 inlets' worth for a double-inlet fan.
        const double efficiency = Curve(*model, "TEFF_FLOW", ratedFlow);
        // Pa times m3/h is divided by efficiency x 3600 and by 1000 to give v[3]. The efficiency
        // is a fraction here, since v[1] below multiplies by 100 to give a percentage.
        const double power = v[8] * q / (efficiency * 3600) / 1000 * (doubleInlet ? 2.15 : 1);
        EXPECT_NEAR(v[3], power, 1e-9 * power);
        EXPECT_NEAR(v[1], dutyFlow * v[8] * 100 / (3600 * v[3] * 1000), 1e-9 * v[1]);
        // Static pressure v[9] = v[8] - v[39] can fall below zero, and so can the static
        // efficiency; that is why its tolerance uses fabs.
        EXPECT_NEAR(v[2], dutyFlow * v[9] * 100 / (3600 * v[3] * 1000), 1e-9 * std::fabs(v[2]));
        EXPECT_LE(v[1], 100);
        // For a double-inlet fan the efficiency is twice the flow over 2.15 times the power, which
        // is 2/2.15 of the per-inlet value. The MinFEff floor is scaled the same way, less 1e-9 of
        // slack.
        EXPECT_GE(v[1], model->GetFloat("MinFEff") * (doubleInlet ? 2 / 2.15 : 1) - 1e-9);
        // Peripheral speed is pi x ImplDiam x v[0] / 60000.
        EXPECT_NEAR(v[5], M_PI * model->GetFloat("ImplDiam") * v[0] / 60000, 1e-9 * v[5]);
        // The operating flow and the fan-law speed must both lie within the model's catalogued
        // flow and speed limits.
        EXPECT_GE(ratedFlow, model->GetFloat("MinFlow"));
        EXPECT_LE(ratedFlow, model->GetFloat("MaxFlow"));
        EXPECT_GE(fanLawSpeed, model->GetFloat("MinSped"));
        EXPECT_LE(fanLawSpeed, model->GetFloat("MaxSped"));
        // Poles are looked up from the speed under type 0101 whatever duty.typeCode is; every duty
        // passed in by this file keeps that default.
        EXPECT_EQ(v[38], TheDataMgr().GetPoleBySpeed("0101", v[0]));
        // Required motor power v[10] is absorbed power times the safety factor. The switch passed
        // is safetyValue != -1, the same test Duty::Run applies.
        EXPECT_NEAR(v[10], v[3] * MotorSafetyFactor(c.Text(0), v[3], duty.safetyValue, duty.safetyValue != -1),
                    1e-12);
        // A range duty leaves the motor at the unrounded required power. Otherwise the chosen
        // motor v[47] must be at least the required power and a standard size.
        if (duty.range) {
            EXPECT_EQ(v[47], v[10]);
        } else {
            EXPECT_GE(v[47], v[10]);
            EXPECT_TRUE(IsStandardPower(v[47])) << v[47];
        }
        // The octave bands decide the sound power; the sound pressure is 8 dB below it.
        EXPECT_EQ(v[4], v[28]);
        EXPECT_NEAR(v[37], v[28] - 8, 1e-9);
        // When SameSpedLineData1 is positive this compares v[45] with itself; otherwise v[45] must
        // be exactly 0.
        EXPECT_NEAR(v[45], model->GetFloat("SameSpedLineData1") > 0 ? v[45] : 0, 0);
        // These fixed fields are expected in every candidate: 380, the impeller diameter, the base
        // weight parsed from its text, the maximum speed as v[55], the type code as text 3, and a
        // zero v[99].
        EXPECT_EQ(v[52], 380);
        EXPECT_EQ(v[53], model->GetFloat("ImplDiam"));
        EXPECT_EQ(v[54], std::stod(model->GetText("BaseWeight")));
        EXPECT_EQ(v[55], model->GetFloat("MaxSped"));
        EXPECT_EQ(c.Text(3), "0101");
        EXPECT_EQ(v[99], 0);
    }
}

// The default duty of 6000 m3/h at 600 Pa must give at least six candidates, covering both single-
// and double-inlet models, without raising any dialog.
TEST_F(BeltSelectionTest, RealisticDutySelectsSeveralModelsOfBothInletKinds)
{
    Duty duty;
    ASSERT_GE(duty.Run(), 6);
    const auto candidates = Candidates();
    std::set<double> inlets;
    for (const CResultRecord& c : candidates)
        inlets.insert(c.values[51]);
    EXPECT_EQ(inlets, (std::set<double>{1, 2}));
    EXPECT_TRUE(dialogs->shown.empty());
}

// The sample catalogue's candidates are pinned: a faster engine must give exactly these.
TEST_F(BeltSelectionTest, SampleCandidatesArePinned)
{
    Duty duty;
    // Run's return value is not checked here. The names, and five values per candidate, must match
    // entry by entry in list order.
    duty.Run();
    const auto candidates = Candidates();
    EXPECT_EQ(ShownNames(candidates),
              (std::vector<std::string>{"KT11-74-No5", "KT11-74-No6.3", "KT11-74-No4D", "KT4-72-No4.5",
                                        "KT4-72-No5", "KT4-72-No5.6", "KT4-72-No6.3", "KT4-72-No7.1", "KT4-72-No8",
                                        "MOXT-5", "MOXT-5.6"}));
    const struct {
        double speed, power, lwa, motor, poles;
    } pinned[] = {
        {1423.1, 1.49, 85.7, 2.2, 4}, {1057.8, 1.74, 87.4, 2.2, 4}, {1788.5, 1.72, 87.0, 2.2, 2},
        {1901.8, 1.38, 84.9, 2.2, 2}, {1559.4, 1.33, 84.1, 2.2, 2}, {1291.6, 1.32, 84.3, 2.2, 4},
        {1087.9, 1.38, 84.6, 2.2, 4}, {932.1, 1.49, 85.6, 2.2, 6},  {810.3, 1.67, 86.8, 2.2, 6},
        {1717.7, 1.33, 83.5, 2.2, 2}, {1345.3, 1.24, 82.4, 2.2, 4},
    };
    // The size is checked first so that indexing pinned by the candidates' index stays in range.
    ASSERT_EQ(candidates.size(), std::size(pinned));
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double* v = candidates[i].values;
        EXPECT_NEAR(v[0], pinned[i].speed, 0.05) << i;
        EXPECT_NEAR(v[3], pinned[i].power, 0.005) << i;
        EXPECT_NEAR(v[4], pinned[i].lwa, 0.05) << i;
        EXPECT_EQ(v[47], pinned[i].motor) << i;
        EXPECT_EQ(v[38], pinned[i].poles) << i;
    }
}

// Six duties cover total and static pressure, three densities, explicit safety factors and one
// range duty. Each run's candidates must pass ExpectConsistentCandidates, and together the runs
// must give more than 30 candidates.
TEST_F(BeltSelectionTest, EveryCandidateFollowsTheFanLaws)
{
    const struct {
        double flow, pressure;
        int pressureKind;
        double density, safety;
        bool range;
    } duties[] = {
        {6000, 600, 0, 1.2, -1, false}, {3000, 650, 0, 1.2, -1, false}, {12000, 600, 0, 1.2, -1, false},
        {6000, 450, 1, 1.2, 15, false}, {8000, 500, 0, 1.0, -1, false}, {9000, 700, 1, 1.1, 20, true},
    };
    int total = 0;
    for (const auto& d : duties) {
        Duty duty;
        duty.flow = d.flow;
        duty.pressure = d.pressure;
        duty.pressureKind = d.pressureKind;
        duty.density = d.density;
        duty.safetyValue = d.safety;
        duty.range = d.range;
        duty.Run();
        const auto candidates = Candidates();
        // The trace is set after Run, so failures inside the helper report the duty's flow.
        SCOPED_TRACE(d.flow);
        EXPECT_FALSE(candidates.empty());
        total += static_cast<int>(candidates.size());
        // Stops the whole test if the helper hit a fatal assertion, such as a candidate with no
        // model row.
        ASSERT_NO_FATAL_FAILURE(ExpectConsistentCandidates(duty, candidates));
    }
    EXPECT_GT(total, 30);
}

TEST_F(BeltSelectionTest, DoubleInletModelRunsFasterAndDrawsMoreThanOneInlet)
{
    // KT11-74 sub-type D is sub-type S with two inlets: 5D at 8000 m3/h takes 4000 per inlet, as 5
    // does at 4000.
    const auto run = [](double flow, double pressure, const char* series) {
        // Returns the first candidate whose model name is 5 or 5D. If there is none, the failure
        // is recorded and a blank record is returned, which the ASSERT on the model name then
        // stops.
        Duty duty;
        duty.flow = flow;
        duty.pressure = pressure;
        duty.series = series;
        duty.Run();
        for (const CResultRecord& c : Candidates())
            if (c.Text(2) == "5" || c.Text(2) == "5D")
                return c;
        ADD_FAILURE() << series;
        return CResultRecord{};
    };
    // Both at 680 Pa: the allowance is 50 Pa up to 5000 m3/h and 80 Pa above.
    const CResultRecord single = run(4000, 630, "KT11-74[S]");
    const CResultRecord twin = run(8000, 600, "KT11-74[D]");
    ASSERT_EQ(twin.Text(2), "5D");
    EXPECT_EQ(twin.values[51], 2);
    EXPECT_EQ(single.values[51], 1);
    // The same per-inlet flow gives the same rated operating point and the same outlet velocity.
    // The speed carries the 1.05 factor and the absorbed power the 2.15 factor.
    EXPECT_NEAR(twin.values[46], single.values[46], 1e-9);
    EXPECT_NEAR(twin.values[0], single.values[0] * 1.05, 1e-9);
    EXPECT_NEAR(twin.values[3], single.values[3] * 2.15, 1e-12);
    // Twice the flow at the same pressure over 2.15 times the power gives 2/2.15 of the
    // single-inlet efficiency.
    EXPECT_NEAR(twin.values[1], single.values[1] * 2 / 2.15, 1e-9);
    EXPECT_NEAR(twin.values[6], single.values[6], 1e-12);
    // v[7] of the twin is lower by 10 log10 2, about 3.01.
    EXPECT_NEAR(twin.values[7], single.values[7] - 10 * std::log10(2.0), 1e-9);
    // Octave bands: 2 dB for the second inlet plus the higher speed.
    EXPECT_GT(twin.values[28], single.values[28] + 2);
}

TEST_F(BeltSelectionTest, SubTypeFilterAdmitsEqualNamesWhichAreOtherwiseTakenOnce)
{
    // Without a filter each model name is taken once, by sub-type A. With [A,C] both sub-types may
    // supply a 5. With [C] only sub-type C remains, and some candidates must still come out.
    Duty duty;
    duty.series = "KT4-72";
    duty.Run();
    std::multiset<std::string> names;
    for (const CResultRecord& c : Candidates()) {
        names.insert(c.Text(2));
        EXPECT_EQ(c.Text(1), "A");  // sub-type A comes first in the look-up and takes the name
    }
    EXPECT_EQ(names.count("5"), 1u);

    duty.series = "KT4-72[A,C]";
    duty.Run();
    std::multiset<std::string> subTypes, filtered;
    for (const CResultRecord& c : Candidates()) {
        subTypes.insert(c.Text(1));
        filtered.insert(c.Text(2));
    }
    EXPECT_EQ(filtered.count("5"), 2u);
    EXPECT_GT(subTypes.count("C"), 0u);

    duty.series = "KT4-72[C]";
    duty.Run();
    for (const CResultRecord& c : Candidates())
        EXPECT_EQ(c.Text(1), "C");
    EXPECT_GT(GlobalCalResult().GetCount(), 0);
}

TEST_F(BeltSelectionTest, UseCodeMustBeListedInTheSeriesUsage)
{
    // With a use code that KT11-74 does not list, only the other two series of the default list
    // give candidates.
    Duty duty;
    duty.useCode = "xffj";  // KT11-74 is not offered for smoke exhaust
    duty.Run();
    std::set<std::string> series;
    for (const CResultRecord& c : Candidates())
        series.insert(c.Text(0));
    EXPECT_EQ(series, (std::set<std::string>{"KT4-72", "MOXT"}));
}

TEST_F(BeltSelectionTest, RangeDutyOffersNoEightPoleModelAndNoRoundedMotor)
{
    // At 250 Pa the plain run must include 8-pole candidates. The range run must drop exactly
    // those and leave each motor equal to its unrounded required power.
    Duty duty = DutyAt(6000, 250);
    duty.Run();
    const auto plain = Candidates();
    const auto eightPoles = std::count_if(plain.begin(), plain.end(), [](const CResultRecord& c) {
        return c.values[38] == 8;
    });
    ASSERT_GT(eightPoles, 0);
    duty.range = true;
    duty.Run();
    const auto ranged = Candidates();
    // The count shows nothing else is dropped: for example, 12 plain candidates with 3 eight-pole
    // ones must leave 9.
    EXPECT_EQ(ranged.size(), plain.size() - static_cast<std::size_t>(eightPoles));
    for (const CResultRecord& c : ranged) {
        EXPECT_NE(c.values[38], 8);
        EXPECT_EQ(c.values[47], c.values[10]);
    }
}

TEST_F(BeltSelectionTest, SmartSpeedShareCapsTheSpeedAtAShareOfTheModelLimit)
{
    // With smart on and maxSpeedShare 55, exactly those plain candidates whose speed is at most 55
    // % of v[55], the model's maximum speed, must remain.
    Duty duty = DutyAt(3000, 650);
    duty.Run();
    const auto plain = Candidates();
    duty.smart = true;
    duty.maxSpeedShare = 55;
    duty.Run();
    const auto smart = Candidates();
    std::size_t expected = 0;
    for (const CResultRecord& c : plain)
        if (c.values[0] <= c.values[55] * 0.55)
            ++expected;
    // The cap must remove at least one candidate; otherwise equal counts would not show that it
    // acts.
    ASSERT_LT(expected, plain.size());
    EXPECT_EQ(smart.size(), expected);
    for (const CResultRecord& c : smart)
        EXPECT_LE(c.values[0], c.values[55] * 0.55);
}

TEST_F(BeltSelectionTest, SmartInletChoiceOfAirConditioningFans)
{
    // Under the air-conditioning host, inletChoice 0 must give only single-inlet candidates, 2
    // only double-inlet ones, and 1 both kinds.
    selection::ScopedSelectionHost host(selection::ProductLineAirConditioning);
    Duty duty;
    duty.flow = 12000;
    duty.series = "KT11-74";
    duty.smart = true;
    std::map<int, std::set<double>> inletsByChoice;
    for (int choice : {0, 1, 2}) {
        duty.inletChoice = choice;
        duty.Run();
        for (const CResultRecord& c : Candidates())
            inletsByChoice[choice].insert(c.values[51]);
    }
    EXPECT_EQ(inletsByChoice[0], (std::set<double>{1}));
    EXPECT_EQ(inletsByChoice[2], (std::set<double>{2}));
    EXPECT_EQ(inletsByChoice[1], (std::set<double>{1, 2}));
}

TEST_F(BeltSelectionTest, SmartMotorSpeedBandOfEngineeringFans)
{
    // The plain run happens before the engineering host is installed, so it serves as the
    // reference. Candidates of the two runs are matched by their shown name, text 9.
    Duty duty = DutyAt(3000, 650);
    duty.Run();
    const auto plain = Candidates();

    selection::ScopedSelectionHost host(selection::ProductLineEngineering);
    duty.smart = true;
    duty.inletChoice = 0;  // not asked of engineering fans
    duty.Run();
    const auto smart = Candidates();

    std::map<std::string, const CResultRecord*> kept;
    for (const CResultRecord& c : smart)
        kept[c.Text(9)] = &c;
    int droppedMoxt = 0, keptMoxt = 0, raised = 0;
    for (const CResultRecord& c : plain) {
        SCOPED_TRACE(c.Text(9));
        const auto found = kept.find(c.Text(9));
        if (c.Text(0) != "MOXT") {
            EXPECT_NE(found, kept.end());  // other series of the line pass
            continue;
        }
        const double motorSpeed = TheCheckCommon().GetMotorSpeed(c.values[47], static_cast<int>(c.values[38]));
        // A MOXT candidate stays only when its speed lies within 0.85 to 1.10 of the speed
        // GetMotorSpeed gives for its motor and poles; these shares match the Duty defaults
        // lowMotorSpeedShare and highMotorSpeedShare.
        const bool inBand = motorSpeed * 0.85 <= c.values[0] && c.values[0] <= motorSpeed * 1.10;
        EXPECT_EQ(found != kept.end(), inBand);
        if (!inBand) {
            ++droppedMoxt;
            continue;
        }
        ++keptMoxt;
        const double power = found->second->values[47];
        EXPECT_GE(power, c.values[47]);
        if (c.values[0] < motorSpeed) {
            // Below motor speed, a kept motor must either be unchanged or exceed the absorbed
            // power times the cube of the speed ratio times 1.15. For example, a ratio of 1.1 asks
            // for more than about 1.53 times the absorbed power.
            const double needed = std::pow(motorSpeed / c.values[0], 3) * c.values[3] * 1.15;
            EXPECT_TRUE(power > needed || power == c.values[47]);
            raised += power > c.values[47];
        }
    }
    // Each branch must occur at least once, so this duty really exercises dropping, keeping and
    // raising a motor.
    EXPECT_GT(droppedMoxt, 0);
    EXPECT_GT(keptMoxt, 0);
    EXPECT_GT(raised, 0);
}

// The sample lists no series on the check list (its series are belt-driven); one named there for the
// test gets its candidates checked, the other series pass unchanged.
TEST_F(BeltSelectionTest, MotorCheckAppliesOnceTheWorkbenchExists)
{
    // The scoped table puts KT4-72 on the check list. The plain run comes first and the run under
    // the host created with true comes second. Candidates of other series must come through
    // unchanged.
    testsupport::ScopedTable checkList(catalogue::SlotCheckList, {{"Series"}}, {{"KT4-72"}});
    Duty duty = DutyAt(3000, 650);
    duty.Run();
    const auto without = Candidates();
    selection::ScopedSelectionHost host(selection::ProductLineAirConditioning, true);
    duty.Run();
    const auto with = Candidates();
    std::map<std::string, const CResultRecord*> checked;
    for (const CResultRecord& c : with)
        checked[c.Text(9)] = &c;
    ASSERT_TRUE(TheCheckCommon().IsCheckedSeries("KT4-72"));
    ASSERT_FALSE(TheCheckCommon().IsCheckedSeries("MOXT"));
    int changed = 0;
    for (const CResultRecord& c : without) {
        SCOPED_TRACE(c.Text(9));
        const auto found = checked.find(c.Text(9));
        if (c.Text(0) != "KT4-72") {
            ASSERT_NE(found, checked.end());
            EXPECT_EQ(found->second->values[47], c.values[47]);
            continue;
        }
        const double motorSpeed = TheCheckCommon().GetMotorSpeed(c.values[47], static_cast<int>(c.values[38]));
        const double required = c.values[10];
        // A candidate is covered when it runs at or above motor speed, or when the motor power
        // scaled by speed / motor speed still meets the requirement. For example, 2.2 at 900 of
        // 1000 gives 1.98, which covers 1.9.
        const bool covered = c.values[0] >= motorSpeed || required <= c.values[0] / motorSpeed * c.values[47];
        if (covered) {
            ASSERT_NE(found, checked.end());
            EXPECT_EQ(found->second->values[47], c.values[47]);
        } else if (found != checked.end()) {
            ++changed;
            EXPECT_GT(found->second->values[47], c.values[47]);
            EXPECT_LE(required, c.values[0] / motorSpeed * found->second->values[47]);
        }
    }
    EXPECT_GT(changed, 0);
}

TEST_F(BeltSelectionTest, RecalculationAtTheOwnDutyReproducesTheCandidate)
{
    // Recalculating each candidate at its own duty flow v[50] and total pressure v[8], with the
    // same density and safety value 10, must reproduce speed, poles, motor, operating point and
    // name exactly, and the derived values to 1e-9.
    for (double flow : {3000.0, 6000.0, 12000.0}) {
        Duty duty;
        duty.flow = flow;
        duty.safetyValue = 10;
        duty.Run();
        for (const CResultRecord& c : Candidates()) {
            SCOPED_TRACE(c.Text(9));
            ASSERT_TRUE(RecalcBeltResult(c.texts, c.values, c.values[50], c.values[8], duty.density, 10));
            EXPECT_EQ(ResultValues[0], c.values[0]);
            EXPECT_EQ(ResultValues[38], c.values[38]);
            EXPECT_NEAR(ResultValues[6], c.values[6], 1e-9);
            EXPECT_NEAR(ResultValues[3], c.values[3], 1e-9);
            EXPECT_NEAR(ResultValues[1], c.values[1], 1e-9);
            EXPECT_NEAR(ResultValues[9], c.values[9], 1e-9);
            EXPECT_EQ(ResultValues[47], c.values[47]);
            EXPECT_EQ(ResultValues[46], c.values[46]);  // the stored operating point is kept
            EXPECT_EQ(ResultTextAt(ResultTexts, 9), c.Text(9));
            // At its own speed the octave bands stand as rated at the operating point.
            EXPECT_NEAR(ResultValues[37], ResultValues[28] - 8, 1e-9);
        }
    }
}

TEST_F(BeltSelectionTest, RecalculationThatFindsNoPointLeavesTheScratchCandidate)
{
    Duty duty;
    duty.Run();
    const auto candidates = Candidates();
    ASSERT_FALSE(candidates.empty());
    const CResultRecord& c = candidates.front();
    // The scratch candidate is primed with marker values so the test can see that a failed
    // recalculation writes nothing there.
    ClearScratchCandidate();
    ResultValues[0] = 12345;
    SetResultTextAt(ResultTexts, 0, "before");
    // So little pressure that the system parabola meets the rated curve nowhere in its range.
    EXPECT_FALSE(RecalcBeltResult(c.texts, c.values, c.values[50], 1e-3, 1.2, -1));
    EXPECT_EQ(ResultValues[0], 12345);
    EXPECT_EQ(ResultTextAt(ResultTexts, 0), "before");

    // The copy with a changed model name makes the model lookup fail, and the marker speed must
    // still be in place afterwards.
    CResultRecord unknown;
    unknown.Assign(c);
    unknown.SetText(2, "no such model");
    EXPECT_FALSE(RecalcBeltResult(unknown.texts, unknown.values, c.values[50], c.values[8], 1.2, -1));
    EXPECT_EQ(ResultValues[0], 12345);
}

TEST_F(BeltSelectionTest, RecalculationAtAnotherPointMovesAlongTheSystemCurve)
{
    Duty duty;
    duty.series = "KT4-72";
    duty.Run();
    const auto candidates = Candidates();
    ASSERT_FALSE(candidates.empty());
    const CResultRecord& c = candidates.front();
    // Flow times 1.1 and pressure times 1.21 lie on the same parabola p ∝ q², so at equal
    // efficiency the power grows by 1.1 x 1.21 = 1.331 and the velocity by 1.1, while the speed is
    // not solved again.
    ASSERT_TRUE(RecalcBeltResult(c.texts, c.values, c.values[50] * 1.1, c.values[8] * 1.21, 1.2, -1));
    // The same system parabola at 10 % more flow: 1.331 times the power at the same efficiency.
    EXPECT_NEAR(ResultValues[3], c.values[3] * 1.331, 1e-6 * c.values[3]);
    EXPECT_NEAR(ResultValues[6], c.values[6] * 1.1, 1e-9);
    EXPECT_EQ(ResultValues[50], c.values[50] * 1.1);
    EXPECT_EQ(ResultValues[0], c.values[0]);  // the speed stays the candidate's
}

} // namespace
