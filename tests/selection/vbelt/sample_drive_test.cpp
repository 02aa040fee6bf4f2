#include "selection/BeltDrive.h"

#include "selection/BeltTables.h"
#include "selection/Beltselect.h"
#include "tests/selection/vbelt/BeltCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

struct Duty {
    const char* series;
    double flow, pressure;  // m3/h, Pa total
};

// Realistic duties of the sample's belt-driven series.
constexpr Duty Duties[] = {
    {"KT4-72", 3000, 400}, {"KT4-72", 6000, 600}, {"KT4-72", 10000, 800},
    {"KT11-74", 4000, 300}, {"KT11-74", 9000, 500}, {"KT11-74", 16000, 700},
    {"MOXT", 2500, 900},   {"MOXT", 5000, 1200},
};

TEST(SampleBeltDriveTest, EveryBeltDrivenCandidateGetsADrivePerSection)
{
    ASSERT_NO_FATAL_FAILURE(beltfixture::EnsureSampleCatalogue());
    int candidatesSeen = 0;
    for (const Duty& duty : Duties) {
        GlobalCalResult().Clear();
        double dutyFlow = 0;
        SelectBeltFans("0101", "ptfj", duty.series, "", duty.flow, 0, duty.pressure, 0, 0, 1.2, -1, dutyFlow, 0,
                       false, "[S0]-[S2]", 0, -1, 0, 1, 0, 0, false);
        CCalResult candidates;
        candidates.CopyFrom(GlobalCalResult());
        ASSERT_GT(candidates.GetCount(), 0) << duty.series << " " << duty.flow;

        for (int c = 0; c < candidates.GetCount(); ++c) {
            const CResultRecord& candidate = *candidates.GetItem(c);
            ++candidatesSeen;
            BeltDriveRequest rq;
            rq.TakeCandidate(candidate);
            rq.dutyFlow = dutyFlow;
            rq.poles = {true, true, true, true};
            rq.sections = {true, true, true, true};
            rq.centreDistance = 1000;
            rq.minBearingLife = 20000;
            DesignBeltDrive(rq);

            std::array<int, belt::SectionCount> perSection{};
            for (int i = 0; i < GlobalCalResult().GetCount(); ++i) {
                const CResultRecord& d = *GlobalCalResult().GetItem(i);
                ++perSection[static_cast<std::size_t>(d.values[4])];
                for (double value : d.values)
                    ASSERT_TRUE(std::isfinite(value));
                EXPECT_GE(d.values[59], 20000);
                EXPECT_TRUE(BeltCountAllowed(static_cast<int>(d.values[4]), static_cast<int>(d.values[9])));
                // Drive and candidate meet by the fan laws at the candidate's own speed.
                const double r = d.values[11] / rq.fanSpeed;
                EXPECT_NEAR(d.values[18], candidate.values[3] * r * r * r, 1e-6 * d.values[18])
                    << candidate.Text(0) << " " << candidate.Text(2);
            }
            for (int s = 0; s < belt::SectionCount; ++s)
                EXPECT_GT(perSection[static_cast<std::size_t>(s)], 0)
                    << candidate.Text(0) << " " << candidate.Text(2) << " at " << duty.flow << " m3/h, "
                    << duty.pressure << " Pa, " << candidate.values[0] << " 1/min, " << candidate.values[10]
                    << " kW: no drive of section " << s;
        }
    }
    EXPECT_GT(candidatesSeen, 10);
    GlobalCalResult().Clear();
}

// The belt page asks by default for drives within 50 1/min of the candidate's speed: the sample's
// pulleys must give every candidate such a drive, whatever motor speed it runs from, on a 50 or a
// 60 Hz supply, slowing the fan down or speeding it up.
TEST(SampleBeltDriveTest, EveryBeltDrivenCandidateGetsADriveWithinTheDefaultSpeedDifference)
{
    ASSERT_NO_FATAL_FAILURE(beltfixture::EnsureSampleCatalogue());
    constexpr double AllowedDifference = 50;
    // The sample motors' speeds of each pole count on a 50 and a 60 Hz supply.
    struct Motor {
        bool sixtyHertz;
        std::size_t pole;
        double speed;
    };
    constexpr Motor Motors[] = {{false, 0, 2900}, {false, 1, 1450}, {false, 2, 970}, {false, 3, 730},
                                {true, 0, 3480},  {true, 1, 1740},  {true, 2, 1165}, {true, 3, 875}};
    for (const Duty& duty : Duties) {
        GlobalCalResult().Clear();
        double dutyFlow = 0;
        SelectBeltFans("0101", "ptfj", duty.series, "", duty.flow, 0, duty.pressure, 0, 0, 1.2, -1, dutyFlow, 0,
                       false, "[S0]-[S2]", 0, -1, 0, 1, 0, 0, false);
        CCalResult candidates;
        candidates.CopyFrom(GlobalCalResult());
        for (int c = 0; c < candidates.GetCount(); ++c) {
            const CResultRecord& candidate = *candidates.GetItem(c);
            for (const Motor& motor : Motors) {
                BeltDriveRequest rq;
                rq.TakeCandidate(candidate);
                rq.sixtyHertz = motor.sixtyHertz;
                rq.dutyFlow = dutyFlow;
                rq.poles = {};
                rq.poles[motor.pole] = true;
                rq.sections = {true, true, true, true};
                rq.speedTolerance = true;
                rq.allowedSpeedDeviation = AllowedDifference;
                rq.centreDistance = 1000;
                // A pair slows the fan down by a ratio of up to 5, or speeds it up a little.
                const double ratio = motor.speed / rq.fanSpeed;
                if (ratio < 0.8 || ratio > 4.5)
                    continue;
                EXPECT_GT(DesignBeltDrive(rq), 0) << candidate.Text(0) << " " << candidate.Text(2) << " at "
                                                  << rq.fanSpeed << " 1/min from " << motor.speed << " 1/min";
                for (int i = 0; i < GlobalCalResult().GetCount(); ++i)
                    EXPECT_LE(std::fabs(GlobalCalResult().GetItem(i)->values[12]), AllowedDifference);
            }
        }
    }
    GlobalCalResult().Clear();
}

} // namespace
