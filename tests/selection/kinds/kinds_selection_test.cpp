#include "selection/Axialfanselect.h"
#include "selection/Directfanselect.h"
#include "selection/FanSelection.h"
#include "selection/Pipefanselect.h"
#include "selection/Rooffanselect.h"
#include "platform/base/Dialogs.h"
#include "tests/selection/kinds/AxialSearchReference.h"
#include "tests/selection/kinds/KindsFixture.h"

#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Realistic duties of the sample series, one per kind, through the driver.
struct KindDuty {
    const char* typeCode;
    const char* series;
    int kind;
    double flow, pressure;
};
constexpr KindDuty Duties[] = {
    {"0102", "KD-11", 1, 4000, 600},
    {"0102", "KD-11 直联", 1, 4000, 600},
    {"0103", "KA-40", 2, 12000, 200},
    {"0104", "KP-100", 3, 1500, 300},
    {"0104", "KP-100 管道", 3, 1500, 300},
    {"0105", "KR-30", 4, 6000, 250},
    {"0105", "KR-30 屋顶", 4, 6000, 250},
};

// The duty of a series by name, so that the table may grow without moving the cases that read it.
const KindDuty& DutyOf(std::string_view series)
{
    for (const KindDuty& d : Duties)
        if (series == d.series)
            return d;
    throw std::invalid_argument(std::string(series));
}

int RunDuty(const KindDuty& d, double density = 1.2, int single = 0, int three = 0, bool range = false)
{
    return RunFanSelection(d.typeCode, "ptfj", d.series, d.flow, 0, d.pressure, 0, 0, density, single, three, false,
                           -1, range, 1, 0, 0, 0, false);
}

class KindsSelectionTest : public SampleCatalogueTest {};

TEST_F(KindsSelectionTest, TheDriverSelectsEveryKindWithExpandedNames)
{
    platform::ScopedScriptedDialogs dialogs;
    for (const KindDuty& d : Duties) {
        SCOPED_TRACE(d.series);
        ASSERT_GE(RunDuty(d), 2);
        const SeriesEntry entry = ReadEntry(d.typeCode, d.series);
        for (CResultRecord* c : Candidates()) {
            EXPECT_EQ(c->kind, d.kind);
            EXPECT_EQ(c->values[99], d.kind);
            EXPECT_EQ(c->values[97], entry.minSpeed);
            EXPECT_EQ(c->values[98], entry.maxSpeed);
            EXPECT_EQ(c->Text(8), d.series);
            EXPECT_EQ(c->Text(0), entry.nameR);
            // The name template expanded: no token is left and the model's own text is in it.
            EXPECT_EQ(c->Text(9).find('['), std::string::npos);
            EXPECT_NE(c->Text(9).find(c->Text(1)), std::string::npos) << c->Text(9);
        }
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(KindsSelectionTest, NoDutyNoCandidates)
{
    for (const KindDuty& d : Duties) {
        for (double zero : {0.0, -5.0}) {
            KindDuty noFlow = d, noPressure = d;
            noFlow.flow = zero;
            noPressure.pressure = zero;
            EXPECT_EQ(RunDuty(noFlow), 0);
            EXPECT_EQ(RunDuty(noPressure), 0);
        }
    }
    // Straight to an engine, as the driver's guard does not protect it.
    bool poles[4] = {true, true, true, true};
    EXPECT_EQ(SelectDirectFans("0102", "ptfj", "KD-11", 4000, 0, 0, 0, 0, 0, 0, 1.2, 0, 0, 0, false, "[S0]", 0, -1), 0);
    EXPECT_EQ(SelectAxialFans("0103", "ptfj", "KA-40", 12000, 0, 0, 0, 0, 1.2, nullptr, poles, 0, 0, 0, 0, false,
                              "[S0]", 0, -1),
              0);
    EXPECT_EQ(SelectRoofFans("0105", "ptfj", "KR-30", 0, 0, 250, 0, 0, 0, 0, 1.2, 0, -1, 0, 0, false, "[S0]", 0, -1), 0);
}

// Direct-driven and pipe fans: the operating point lies on the catalogue curve where it meets the
// system curve through the duty, within the duty window; the recalculation at the candidate's
// own flow reproduces it.
TEST_F(KindsSelectionTest, DirectAndPipeOperatingPointsAndRecalculation)
{
    for (const KindDuty& d : {DutyOf("KD-11"), DutyOf("KP-100")}) {
        SCOPED_TRACE(d.series);
        const double density = 1.1;
        ASSERT_GE(RunDuty(d, density), 2);
        const bool direct = d.kind == 1;
        for (CResultRecord* c : Candidates()) {
            const double q = c->values[11];
            const double dutyTotal = c->values[17];
            const double onCurve = c->values[2] / (density / 1.2);
            EXPECT_LT(std::fabs(dutyTotal * (q / d.flow) * (q / d.flow) - onCurve), 1.0);
            EXPECT_GE(q, d.flow * std::sqrt(0.8) - 1);
            EXPECT_LE(q, d.flow * std::sqrt(1.2) + 1);
            EXPECT_EQ(c->values[16], d.flow);
            // The motor's rated current, and the running current at the operating point below it.
            EXPECT_GT(c->values[4], 0);
            EXPECT_GT(c->values[1], c->values[4]);
            const int done = direct ? RecalcDirectResult(c->texts, c->values, q, density)
                                    : RecalcPipeResult(c->texts, c->values, q, density);
            ASSERT_EQ(done, 1);
            for (int slot : {2, 3, 4, 5, 7, 11})
                EXPECT_DOUBLE_EQ(ResultValues[slot], c->values[slot]) << slot;
            // Beyond the range: the values at the range's end.
            ASSERT_EQ(direct ? RecalcDirectResult(c->texts, c->values, 1e6, density)
                             : RecalcPipeResult(c->texts, c->values, 1e6, density),
                      1);
            EXPECT_EQ(ResultValues[11], direct ? 6000 : 2600);
            EXPECT_EQ(ResultValues[direct ? 13 : 12], q);  // the selection's point is kept
        }
    }
}

TEST_F(KindsSelectionTest, TheSupplyDecidesTheRows)
{
    // 50 Hz on both supplies: no 60 Hz row; pipe fans take per model the row whose operating
    // flow is the lowest above the duty.
    ASSERT_EQ(RunDuty(DutyOf("KD-11")), 3);
    for (CResultRecord* c : Candidates())
        EXPECT_EQ(c->values[9], 50);
    ASSERT_EQ(RunDuty(DutyOf("KP-100")), 2);
    auto pipes = Candidates();
    EXPECT_EQ(pipes[0]->Text(1), "KP-315");
    EXPECT_EQ(pipes[0]->Text(3), "220V");
    EXPECT_EQ(pipes[1]->Text(1), "KP-355");
    EXPECT_EQ(pipes[1]->Text(3), "380V");
    EXPECT_EQ(pipes[1]->Text(2), "YSK-110-2");
    for (CResultRecord* c : pipes)
        EXPECT_GT(c->values[11], 1500);

    // 60 Hz three-phase: the 380 V/60 Hz rows with their named motor.
    ASSERT_GE(RunDuty(DutyOf("KD-11"), 1.2, 0, 1), 1);
    for (CResultRecord* c : Candidates())
        EXPECT_TRUE(c->values[8] == 220 ? c->values[9] == 50 : c->values[9] == 60);

    // A range duty takes no row with a named motor.
    ASSERT_GE(RunDuty(DutyOf("KD-11"), 1.2, 0, 0, true), 1);
    for (CResultRecord* c : Candidates())
        EXPECT_TRUE(c->Text(2).empty());
}

TEST_F(KindsSelectionTest, RoofVariantsAndRecalculation)
{
    ASSERT_EQ(RunDuty(DutyOf("KR-30")), 2);
    auto roofs = Candidates();
    // KR-30-500 crosses at about 5680 (6 poles) and 6140 (4 poles): the one above the duty.
    EXPECT_EQ(roofs[0]->Text(1), "KR-30-500");
    EXPECT_EQ(roofs[0]->Text(2), "4");
    // KR-30-560 crosses at about 6020 (6 poles) and 6550 (4 poles).
    EXPECT_EQ(roofs[1]->Text(1), "KR-30-560");
    EXPECT_EQ(roofs[1]->Text(2), "6");
    // The power each needs with the safety factor, and the first standard power at least that.
    const double needs[] = {1.00836, 0.94858}, motors[] = {1.1, 1.1};
    for (std::size_t i = 0; i < roofs.size(); ++i) {
        CResultRecord* c = roofs[i];
        const double q = c->values[1];
        EXPECT_GT(q, 6000);
        EXPECT_EQ(c->values[42], 6000);
        EXPECT_NEAR(c->values[11], needs[i], 5e-5);
        EXPECT_EQ(c->values[12], motors[i]);
        EXPECT_EQ(c->values[40], c->values[30]);
        ASSERT_TRUE(RecalcRoofResult(c->texts, c->values, q, 1.2, -1));
        for (int slot : {1, 2, 8, 9, 10, 11, 12, 30, 40, 41})
            EXPECT_NEAR(ResultValues[slot], c->values[slot], 1e-9 * std::fabs(c->values[slot])) << slot;
    }
    // A range duty: the motor power is the required power itself.
    ASSERT_EQ(RunDuty(DutyOf("KR-30"), 1.2, 0, 0, true), 2);
    for (CResultRecord* c : Candidates())
        EXPECT_EQ(c->values[12], c->values[11]);
}

TEST_F(KindsSelectionTest, AxialBracketsTheDutyAndRecalculates)
{
    ASSERT_GE(RunDuty(DutyOf("KA-40")), 2);
    auto axials = Candidates();
    // Group the offers by diameter, blade count and poles: at most one at or below the duty flow
    // and one above, the lower first.
    std::map<std::string, std::vector<CResultRecord*>> groups;
    for (CResultRecord* c : axials)
        groups[c->Text(1) + "/" + c->Text(2) + "/" + c->Text(3)].push_back(c);
    bool bracketed = false;
    for (const auto& [key, offers] : groups) {
        ASSERT_LE(offers.size(), 2u) << key;
        if (offers.size() == 2) {
            bracketed = true;
            EXPECT_LE(offers[0]->values[11], 12000) << key;
            EXPECT_GT(offers[1]->values[11], 12000) << key;
            EXPECT_LT(std::stod(offers[0]->Text(4)), std::stod(offers[1]->Text(4))) << key;
        }
    }
    EXPECT_TRUE(bracketed);
    for (CResultRecord* c : axials) {
        const double q = c->values[11];
        EXPECT_GE(q, 12000 * std::sqrt(1 - 30.0 / 200) - 1);
        EXPECT_LE(q, 12000 * std::sqrt(1 + 40.0 / 200) + 1);
        // The arrangement follows the motor power against the diameter's limits.
        CMyList<CMyRecord> rows(false);
        TheDataMgr().Table(catalogue::SlotAxialDiameters).Select(&rows, "KA-40", c->Text(1));
        ASSERT_EQ(rows.Count(), 1);
        const double lh1 = rows.Get(0)->GetFloat("LH1_" + c->Text(3));
        // Both are catalogue powers, the limit of single precision: compared at that precision.
        EXPECT_EQ(c->values[68], static_cast<float>(c->values[13]) < static_cast<float>(lh1) ? 1 : 2);
        EXPECT_EQ(c->Text(5), c->values[68] == 1 ? "LH1" : "LH2");
        EXPECT_EQ(c->values[47], c->values[5]);
        ASSERT_TRUE(RecalcAxialResult(c->texts, c->values, q, 0, 0, 1.2));
        for (int slot : {2, 3, 5, 11, 15, 16, 17, 19, 21, 23, 30, 38, 47, 56, 58, 60, 62})
            EXPECT_NEAR(ResultValues[slot], c->values[slot], 1e-9 * std::fabs(c->values[slot]) + 1e-12) << slot;
    }
}

TEST_F(KindsSelectionTest, AxialSixtyHertzFollowsTheFanLaws)
{
    ASSERT_GE(RunDuty(DutyOf("KA-40")), 1);
    CResultRecord c;
    c.Assign(*GlobalCalResult().GetItem(0));
    const double q = c.values[11];
    ASSERT_TRUE(RecalcAxialResult(c.texts, c.values, q, 0, 0, 1.2));
    ResultValueBlock fifty;
    std::memcpy(fifty, ResultValues, sizeof fifty);
    ASSERT_TRUE(RecalcAxialResult(c.texts, c.values, q * 1.2, 0, 1, 1.2));
    EXPECT_NEAR(ResultValues[15], q * 1.2, 1e-9);
    EXPECT_NEAR(ResultValues[2], fifty[2] * 1.44, 1e-9 * fifty[2]);
    EXPECT_NEAR(ResultValues[3], fifty[3] * 1.44, 1e-9 * fifty[3]);
    for (int band = 30; band <= 56; ++band)
        EXPECT_NEAR(ResultValues[band] - fifty[band], 50 * std::log10(1.2), 1e-9) << band;

    // A selection on a 60 Hz supply runs the same rows 1.2 times faster.
    std::map<std::string, double> fiftySpeeds;
    ASSERT_GE(RunDuty(DutyOf("KA-40")), 1);
    for (CResultRecord* r : Candidates()) {
        fiftySpeeds[r->Text(9)] = r->values[7];
        EXPECT_EQ(r->values[9], 50);
    }
    KindDuty sixty = DutyOf("KA-40");
    sixty.flow *= 1.2;
    sixty.pressure *= 1.44;
    ASSERT_GE(RunDuty(sixty, 1.2, 0, 1), 1);
    int same = 0;
    for (CResultRecord* r : Candidates()) {
        EXPECT_GE(r->values[11], sixty.flow * 0.9);
        EXPECT_LE(r->values[11], sixty.flow * 1.2);
        EXPECT_EQ(r->values[9], 60); // the supply it is scaled to, not the rows' own 50 Hz
        if (fiftySpeeds.count(r->Text(9))) {
            ++same;
            EXPECT_DOUBLE_EQ(r->values[7], fiftySpeeds[r->Text(9)] * 1.2);
        }
    }
    EXPECT_GT(same, 0);
}

TEST_F(KindsSelectionTest, AxialSelectionIsTheSameWithThePointByPointSearch)
{
    bool poles[4] = {true, true, true, true};
    for (double flow : {9000.0, 12000.0, 15000.0, 21000.0}) {
        for (int kind : {0, 1}) {
            SCOPED_TRACE(flow);
            GlobalCalResult().Clear();
            SelectAxialFans("0103", "ptfj", "KA-40", flow, 0, 200, 0, kind, 1.2, nullptr, poles, 0, 0, 30, 40, false,
                            "[S0]", 3, -1, &FindAxialOperatingFlowPointByPoint);
            CCalResult reference;
            reference.CopyFrom(GlobalCalResult());
            GlobalCalResult().Clear();
            SelectAxialFans("0103", "ptfj", "KA-40", flow, 0, 200, 0, kind, 1.2, nullptr, poles, 0, 0, 30, 40, false,
                            "[S0]", 3, -1);
            ASSERT_EQ(GlobalCalResult().GetCount(), reference.GetCount());
            for (int i = 0; i < reference.GetCount(); ++i) {
                EXPECT_EQ(std::memcmp(GlobalCalResult().GetItem(i)->values, reference.GetItem(i)->values,
                                      sizeof(ResultValueBlock)),
                          0);
                EXPECT_EQ(std::memcmp(GlobalCalResult().GetItem(i)->texts, reference.GetItem(i)->texts,
                                      sizeof(ResultTextBlock)),
                          0);
            }
        }
    }
}

} // namespace
