// The axis rules of Norvo's charts: a unit per division for the banded pictures, one whole step per
// axis for the axial and pipe charts, and the flow ticks of the pictures.
#include "classic/charts/ClassicAxisSteps.h"
#include "classic/charts/ClassicSinglePictures.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>

namespace classic {
namespace {

struct RangeCase {
    double max, min;
    int count;
    double wantMax, wantMin;
};

TEST(ClassicAxisSteps, NiceAxisRangeWidensToWholeUnitsAboveTheStep)
{
    const RangeCase cases[] = {
        {1200, 0, 7, 1700, 0},     // a step of exactly 200 takes a unit of 300; the start -100 is clamped to 0
        {950, 310, 6, 1200, 200},  // step 128: unit 200 from 200
        {5000, 0, 6, 7000, 0},     // step 1000 fits 500 (not 1000): unit 1500, start -500 clamped
        {0.86, 0.62, 6, 0.86, 0.61}, // fractions: unit 0.05 from 0.61
        {100, 100, 7, 100, 100},   // no span: as it was
        {100, 0, 1, 100, 0},       // one mark: no divisions, as it was
    };
    for (const RangeCase& c : cases) {
        double max = c.max, min = c.min;
        NiceAxisRange(max, min, c.count);
        EXPECT_NEAR(max, c.wantMax, 1e-9) << c.max << " " << c.min << " " << c.count;
        EXPECT_NEAR(min, c.wantMin, 1e-9) << c.max << " " << c.min << " " << c.count;
    }
}

struct StepCase {
    bool pipe;
    double max, min;
    int wantStep;
    double wantMax, wantMin;
};

TEST(ClassicAxisSteps, WholeAxisStepsOfTheAxialAndPipeTables)
{
    const StepCase cases[] = {
        {false, 1000, 0, 200, 1000, 0},
        {false, 800, 0, 50, 800, 0},      // 800 / 100 is 8, which the axial rule passes over
        {true, 800, 0, 100, 800, 0},      // the pipe rule takes it: (8 + 1) * 100 from -100, clamped
        {true, 600, 0, 50, 600, 0},       // 600 / 100 is 6, which the pipe rule passes over
        {false, 600, 0, 100, 600, 0},
        {true, 12000, 2000, 2000, 12000, 0}, // the pipe table has 2000
        {false, 12000, 2000, 1000, 12000, 1000},
        {false, 12072, 4694, 1000, 12400, 4400},
        {false, 2, 0, 0, 2, 0},           // a step below 1 cuts to 0: the chart is a frame only
        {false, 5, 5, 0, 5, 5},           // no span
    };
    for (const StepCase& c : cases) {
        double max = c.max, min = c.min;
        const int step = c.pipe ? NiceAxisStepPipe(max, min) : NiceAxisStepAxial(max, min);
        EXPECT_EQ(step, c.wantStep) << c.pipe << " " << c.max << " " << c.min;
        EXPECT_NEAR(max, c.wantMax, 1e-9) << c.pipe << " " << c.max << " " << c.min;
        EXPECT_NEAR(min, c.wantMin, 1e-9) << c.pipe << " " << c.max << " " << c.min;
    }
}

TEST(ClassicAxisSteps, PipeTableEndsWithZeroWhichGivesNoStep)
{
    double max = 1e-8, min = 0;
    EXPECT_EQ(NiceAxisStepPipe(max, min), 0);
}

TEST(ClassicAxisSteps, FlowTickStepsAndTicks)
{
    const std::pair<double, double> steps[] = {
        {500, 100},   // span / d exactly 5 would give 0: d itself
        {5000, 1000}, {1000, 100}, {2500, 400}, {7000, 1000}, {0, 0}, {-10, 0},
    };
    for (const auto& [span, step] : steps)
        EXPECT_DOUBLE_EQ(FlowTickStep(span), step) << span;

    double outMax = 0, outMin = 0;
    std::vector<double> ticks;
    FlowAxisTicks(2600, 300, outMax, outMin, ticks);
    EXPECT_EQ(outMax, 2600);
    EXPECT_EQ(outMin, 300);
    EXPECT_EQ(ticks, (std::vector<double>{400, 800, 1200, 1600, 2000, 2400}));

    FlowAxisTicks(1e7 + 2, 1e7, outMax, outMin, ticks); // far from 0: counting starts near the minimum
    EXPECT_FALSE(ticks.empty());
}

TEST(ClassicAxisSteps, FlowTickLabelsInThousands)
{
    const std::pair<double, const char*> cases[] = {
        {1000, "1k"}, {2500, "2.5k"}, {12000, "12k"}, {999, "999"}, {400, "400"}, {0.5, "0.5"}};
    for (const auto& [tick, label] : cases)
        EXPECT_EQ(FlowTickLabel(tick), label);
}

TEST(ClassicAxisSteps, SpansThatAreNoNumbersReturnAtOnce)
{
    testsupport::Returns("the axis steps of spans that are no numbers", [] {
        double max = std::numeric_limits<double>::infinity(), min = 0;
        NiceAxisRange(max, min, 7);
        NiceAxisStepAxial(max, min);
        double nanMax = std::nan(""), nanMin = 0;
        NiceAxisStepPipe(nanMax, nanMin);
        double outMax = 0, outMin = 0;
        std::vector<double> ticks;
        FlowAxisTicks(max, 0, outMax, outMin, ticks);
        FlowAxisTicks(1e300, 0, outMax, outMin, ticks);
        return ticks.size();
    });
}

} // namespace
} // namespace classic
