// The skipping searches of the direct-driven, pipe and roof engines against the point-by-point
// walks: the same flows bit for bit, the same faults, the same candidates.
#include "selection/Cal_kernel.h"
#include "selection/Directfanselect.h"
#include "selection/FanKindCommon.h"
#include "selection/Pipefanselect.h"
#include "selection/Rooffanselect.h"
#include "platform/base/Dialogs.h"
#include "tests/selection/kinds/FixedCurveSearchReference.h"
#include "tests/selection/kinds/KindsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct SearchCase {
    FanCurve curve;
    double minFlow, maxFlow, lo, hi, dutyFlow, pressure;
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A row's range, a duty inside it and the duty window cut to the range, as the engines search it;
// every third window starts off the whole-number grid. Duties near 2048, 4096 and 8192 put binade
// ends inside the windows.
void PlaceDuty(SearchCase& s, std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    static constexpr double BinadeEnds[] = {2048, 4096, 8192};
    const double centre = u(rng) < 0.3 ? BinadeEnds[static_cast<int>(u(rng) * 3)] : 300 + u(rng) * 20000;
    s.minFlow = std::round(centre * (0.4 + 0.4 * u(rng))) + (u(rng) < 0.3 ? 0.25 : 0.0);
    s.maxFlow = std::round(centre * (1.2 + 0.6 * u(rng)));
    s.dutyFlow = centre * (0.9 + 0.2 * u(rng));
    DutyFlowWindow w;
    ASSERT_TRUE(FindDutyFlowWindow(s.dutyFlow, s.pressure, 5 + u(rng) * 150, 5 + u(rng) * 150, w));
    s.lo = std::trunc(std::max(w.lo, s.minFlow)) + (u(rng) < 0.33 ? 0.37 : 0.0);
    s.hi = std::trunc(std::min(w.hi, s.maxFlow));
}

// Catalogue-shaped curves (falling, 4 or 6 coefficients around the range's centre) whose
// crossing with the system parabola lies anywhere: inside the window, below it, above it.
void CrossingCase(std::mt19937_64& rng, int terms, SearchCase& s)
{
    std::uniform_real_distribution<double> u(0, 1);
    s.pressure = 50 + u(rng) * 1500;
    ASSERT_NO_FATAL_FAILURE(PlaceDuty(s, rng));
    const double x0 = std::round((s.minFlow + s.maxFlow) / 2);
    const double span = s.maxFlow - s.minFlow;
    const double top = s.pressure * (0.7 + 0.8 * u(rng));
    double c[6] = {top, -top / span * u(rng), -top / (span * span) * (0.5 + u(rng)), 0, 0, 0};
    for (int j = 3; j < terms; ++j)
        c[j] = (u(rng) - 0.5) * top / std::pow(span, j);
    MakeFanCurve(c, terms, x0, s.curve);
}

// Curves that touch the system parabola: the gap P - p (q/Q)^2 has its largest value delta at a
// flow qt of the window, so the curve grazes the 1 Pa band (delta near +-1), meets the parabola
// twice close together (delta a little above 0) or passes a few pascals below it without meeting
// it (delta below -1): the walks' worst case.
void TangentCase(std::mt19937_64& rng, int terms, double delta, SearchCase& s)
{
    std::uniform_real_distribution<double> u(0, 1);
    s.pressure = 50 + u(rng) * 1500;
    ASSERT_NO_FATAL_FAILURE(PlaceDuty(s, rng));
    const double x0 = std::round((s.minFlow + s.maxFlow) / 2);
    const double span = s.maxFlow - s.minFlow;
    const double qt = s.lo + (s.hi - s.lo) * u(rng);
    const double t = qt - x0;
    double c[6] = {0, 0, -s.pressure / (span * span) * (0.2 + 3 * u(rng)), 0, 0, 0};
    for (int j = 3; j < terms; ++j)
        c[j] = (u(rng) - 0.5) * 0.2 * s.pressure / std::pow(span, j);
    // The slope of the curve at qt equals that of the parabola; its value lies delta above it.
    double slope = 0, value = 0;
    for (int j = 2; j < terms; ++j) {
        slope += j * c[j] * std::pow(t, j - 1);
        value += c[j] * std::pow(t, j);
    }
    const double q2 = s.dutyFlow * s.dutyFlow;
    c[1] = 2 * s.pressure * qt / q2 - slope;
    c[0] = s.pressure * qt * qt / q2 + delta - value - c[1] * t;
    MakeFanCurve(c, terms, x0, s.curve);
}

// Both walks on one case, each way of reporting a fault: the flows bit for bit, the same
// messages shown, the same CurveFault raised. Counts the cases where a flow was found.
void ExpectSameWalks(const SearchCase& s, int& found, int& refound)
{
    platform::ScopedScriptedDialogs dialogs;
    const double expected = ClosestOnTenthGridPointByPoint(s.curve, s.lo, s.hi, s.dutyFlow, s.pressure, false);
    const std::size_t shown = dialogs->shown.size();
    const double actual = ClosestOnTenthGrid(s.curve, s.lo, s.hi, s.dutyFlow, s.pressure, false);
    ASSERT_TRUE(SameBits(expected, actual)) << "expected " << expected << " got " << actual;
    ASSERT_EQ(dialogs->shown.size(), 2 * shown);
    found += expected > 0;

    bool expectedFault = false, actualFault = false;
    double expectedQuiet = 0, actualQuiet = 0;
    try {
        expectedQuiet = ClosestOnTenthGridPointByPoint(s.curve, s.lo, s.hi, s.dutyFlow, s.pressure, true);
    } catch (const CurveFault&) {
        expectedFault = true;
    }
    try {
        actualQuiet = ClosestOnTenthGrid(s.curve, s.lo, s.hi, s.dutyFlow, s.pressure, true);
    } catch (const CurveFault&) {
        actualFault = true;
    }
    ASSERT_EQ(expectedFault, actualFault);
    ASSERT_TRUE(SameBits(expectedQuiet, actualQuiet));

    // The second search from the bottom of the range, from the window search's flow as the
    // engines start it.
    const std::size_t before = dialogs->shown.size();
    const double again =
        RefindOperatingFlowPointByPoint(s.curve, s.minFlow, s.maxFlow, expected, s.dutyFlow, s.pressure, false);
    const std::size_t between = dialogs->shown.size();
    const double refind = RefindOperatingFlow(s.curve, s.minFlow, s.maxFlow, expected, s.dutyFlow, s.pressure, false);
    ASSERT_TRUE(SameBits(again, refind)) << "expected " << again << " got " << refind;
    ASSERT_EQ(dialogs->shown.size() - between, between - before);
    refound += again > 0;
}

TEST(FixedCurveSearchTest, SameFlowsAsThePointByPointWalks)
{
    std::mt19937_64 rng(41);
    int found = 0, refound = 0;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        SearchCase s;
        ASSERT_NO_FATAL_FAILURE(CrossingCase(rng, i % 2 == 0 ? 4 : 6, s));
        ASSERT_NO_FATAL_FAILURE(ExpectSameWalks(s, found, refound));
    }
    EXPECT_GT(found, 600);
    EXPECT_GT(refound, 600);
}

TEST(FixedCurveSearchTest, SameFlowsOnCurvesThatTouchTheSystemCurve)
{
    std::mt19937_64 rng(4141);
    std::uniform_real_distribution<double> u(0, 1);
    const double deltas[] = {-5, -3, -1.5, -1.000001, -1, -0.999999, -0.5, 0, 0.3, 0.999999, 1, 1.000001, 2};
    int found = 0, refound = 0;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        const double delta = i % 4 == 0 ? -6 + 8 * u(rng) : deltas[static_cast<std::size_t>(i / 4) % std::size(deltas)];
        SearchCase s;
        ASSERT_NO_FATAL_FAILURE(TangentCase(rng, i % 2 == 0 ? 4 : 6, delta, s));
        ASSERT_NO_FATAL_FAILURE(ExpectSameWalks(s, found, refound));
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(refound, 500);
}

SearchCase Case(std::vector<double> c, double x0, double minFlow, double maxFlow, double lo, double hi,
                double dutyFlow, double pressure)
{
    SearchCase s;
    MakeFanCurve(c.data(), static_cast<int>(c.size()), x0, s.curve);
    s.minFlow = minFlow;
    s.maxFlow = maxFlow;
    s.lo = lo;
    s.hi = hi;
    s.dutyFlow = dutyFlow;
    s.pressure = pressure;
    return s;
}

// Curves that overflow inside the window, windows the bound must leave to single steps or that
// hold one point, and inputs no bound can be formed for.
TEST(FixedCurveSearchTest, FaultsAndOddWindowsAsThePointByPointWalks)
{
    const double nan = std::nan("");
    const std::vector<double> falling = {300, -0.1, -2e-5, 0};
    const SearchCase cases[] = {
        // The sum overflows near 1824 m3/h, before the curve comes near the parabola, and after.
        Case({100, 0, 0, 2.96e298}, 0, 500, 3000, 1000, 2000, 1500, 300),
        Case({-1e306, 1e303, 0, 2.96e298}, 0, 500, 3000, 1000, 2000, 1500, 300),
        Case({1e308, 1e308, 0, 0, 0, 0}, 0, 100, 300, 100, 200, 150, 100),
        // Grids from below 0.5 and below 0, where every point is stepped singly.
        Case(falling, 30, 0.2, 90, 0.2, 80, 40, 250),
        Case(falling, 30, -20, 90, -20, 80, 40, 250),
        // An empty window, a window of one point, the lowest flow as the window's answer.
        Case(falling, 1500, 600, 2600, 1800, 1800, 1500, 300),
        Case(falling, 1500, 600, 2600, 1800, 1700, 1500, 300),
        Case(falling, 1500, 1500, 2600, 1500, 1600, 1500, 300),
        Case(falling, 1500, 600, 601.5, 600, 601, 1500, 300),
        // No bound: a coefficient or the window's end that is not a number, a zero duty flow.
        Case({300, nan, 0, 0}, 1500, 600, 2600, 1400, 1600, 1500, 300),
        Case(falling, 1500, 600, nan, 1400, nan, 1500, 300),
        Case(falling, 1500, 600, 2600, 1400, 1600, 0, 300),
        // Flows where the 0.1 step is lost in rounding.
        Case(falling, 0, 1e17, 1e17 + 1000, 1e17, 1e17 + 100, 1e17, 300),
    };
    int found = 0, refound = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWalks(cases[i], found, refound));
    }
    EXPECT_GT(found, 0);
}

// Whole selections over the sample catalogue, both ways: the very same candidates, byte for byte.
class FixedCurveSelectionTest : public SampleCatalogueTest {
protected:
    template <class Run>
    static void ExpectSameCandidates(Run run, int& candidates)
    {
        GlobalCalResult().Clear();
        run(PointByPointSearches());
        CCalResult expected;
        expected.CopyFrom(GlobalCalResult());
        GlobalCalResult().Clear();
        run(FixedCurveSearches{});
        CCalResult& actual = GlobalCalResult();
        ASSERT_EQ(actual.GetCount(), expected.GetCount());
        for (int i = 0; i < actual.GetCount(); ++i) {
            EXPECT_EQ(std::memcmp(actual.GetItem(i)->texts, expected.GetItem(i)->texts, sizeof(ResultTextBlock)), 0);
            EXPECT_EQ(std::memcmp(actual.GetItem(i)->values, expected.GetItem(i)->values, sizeof(ResultValueBlock)),
                      0);
            EXPECT_EQ(actual.GetItem(i)->kind, expected.GetItem(i)->kind);
        }
        candidates += expected.GetCount();
    }
};

TEST_F(FixedCurveSelectionTest, SameCandidatesOnTheSampleCatalogue)
{
    platform::ScopedScriptedDialogs dialogs;
    int direct = 0, pipe = 0, roof = 0;
    for (int kind = 0; kind < 2; ++kind) {
        for (double tolerance : {5.0, 60.0, 150.0}) {
            for (double density : {1.2, 1.05}) {
                for (double share = 0.3; share <= 1.6; share += 0.1) {
                    const bool range = share > 1.2;
                    ASSERT_NO_FATAL_FAILURE(ExpectSameCandidates(
                        [&](const FixedCurveSearches& s) {
                            SelectDirectFans("0102", "ptfj", "KD-11", 1800 + 4600 * share / 1.6, 0, 700 * share, 0, kind,
                                             0, 1, density, 50, tolerance, tolerance, range, "[S0]-[S1]", 4, 12, s);
                        },
                        direct));
                    ASSERT_NO_FATAL_FAILURE(ExpectSameCandidates(
                        [&](const FixedCurveSearches& s) {
                            SelectPipeFans("0104", "ptfj", "KP-100", 500 + 2300 * share / 1.6, 0, 400 * share, 0, kind,
                                           0, 0, density, tolerance, tolerance, range, "[S0]-[S1]", 3, 10, s);
                        },
                        pipe));
                    ASSERT_NO_FATAL_FAILURE(ExpectSameCandidates(
                        [&](const FixedCurveSearches& s) {
                            SelectRoofFans("0105", "ptfj", "KR-30", 2500 + 7000 * share / 1.6, 0, 320 * share, 0, kind,
                                           0, 0, density, 0, -1, tolerance, tolerance, range, "[S0]-[S1]", 2, -1, s);
                        },
                        roof));
                }
            }
        }
    }
    // Every kind offered models at many of the duties.
    EXPECT_GT(direct, 40);
    EXPECT_GT(pipe, 30);
    EXPECT_GT(roof, 30);
}

} // namespace
