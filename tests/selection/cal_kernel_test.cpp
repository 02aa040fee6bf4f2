#include "selection/Cal_kernel.h"

#include "platform/base/Dialogs.h"
#include "tests/selection/RatedFlowReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

const double Inf = std::numeric_limits<double>::infinity();

TEST(PowerTest, IntPowerAndGuardedPowerEdgeValues)
{
    EXPECT_EQ(IntPower(0, -2), 1e-30);
    EXPECT_EQ(IntPower(0, 3), 0);
    EXPECT_EQ(IntPower(0, 0), 1);
    EXPECT_EQ(IntPower(2, -2), 0.25);
    EXPECT_EQ(IntPower(-3, 3), -27);
    EXPECT_EQ(IntPower(1.5, 0), 1);

    EXPECT_EQ(GuardedPower(-8, 0.5), 1);
    EXPECT_EQ(GuardedPower(0, 0), 1);
    EXPECT_EQ(GuardedPower(10, 0.1 * 60), 1e6);
    EXPECT_EQ(GuardedPower(-2, 2), 4);
    EXPECT_EQ(GuardedPower(4, 0.5), 2);
}

TEST(CurveTest, DynamicPressure)
{
    EXPECT_EQ(DynamicPressure(3600, 0, 1.2), -1);
    EXPECT_EQ(DynamicPressure(3600, -5, 1.2), -1);
    EXPECT_NEAR(DynamicPressure(3600, 10000, 1.2), 6000, 1e-9);
    EXPECT_EQ(DynamicPressure(3600, std::nan(""), 1.2), -1);
}

TEST(CurveTest, EvalCurveSumsAroundTheOffset)
{
    const double c[] = {1000, 2, -0.5};
    double y = 0;
    EXPECT_TRUE(EvalCurve(12, y, 10, c, 3));
    EXPECT_EQ(y, 1000 + 4 - 2);
    EXPECT_EQ(EvalCurveQuiet(12, 10, c, 3), 1002);
}

TEST(CurveTest, NonFiniteSumShowsTheMessageOncePerScope)
{
    platform::ScopedScriptedDialogs dialogs;
    const double c[] = {5, 1e300, 1e300};
    double y = 0;
    EXPECT_FALSE(EvalCurve(1e10, y, 0, c, 3));
    EXPECT_EQ(y, 5);  // the last finite partial sum
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Error In Equation Function");
    {
        CurveFaultNoticeScope run;
        EXPECT_FALSE(EvalCurve(1e10, y, 0, c, 3));
        EXPECT_FALSE(EvalCurve(2e10, y, 0, c, 3));
    }
    EXPECT_EQ(dialogs->shown.size(), 2u);
    EXPECT_FALSE(EvalCurve(1e10, y, 0, c, 3));  // outside a run: each failure shows it
    EXPECT_EQ(dialogs->shown.size(), 3u);
    EXPECT_THROW(EvalCurveQuiet(1e10, 0, c, 3), CurveFault);
    EXPECT_EQ(dialogs->shown.size(), 3u);
}

// The curve sum is taken whole and tested once; it must give the bits, the failures, the last
// finite partial sum and the messages of the sum tested term by term, for every length and for
// sums that overflow or meet no number at any term.
TEST(CurveTest, WholeSumEqualsTheSumTestedTermByTerm)
{
    platform::ScopedScriptedDialogs dialogs;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(-40, 40), length(0, 9), special(0, 11);
    const double Nan = std::numeric_limits<double>::quiet_NaN();
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        const int n = length(random);
        std::vector<double> c(static_cast<std::size_t>(std::max(n, 1)));
        for (double& v : c) {
            v = unit(random) * std::pow(10.0, scale(random));
            switch (special(random)) {
            case 0: v = 0; break;
            case 1: v = round % 7 == 0 ? Nan : Inf; break;
            case 2: v = round % 5 == 0 ? -Inf : 1e300; break;
            default: break;
            }
        }
        const double x0 = unit(random) * 1000;
        double x = x0 + unit(random) * std::pow(10.0, scale(random) / 4);
        if (round % 13 == 0)
            x = x0;  // every power of a zero distance
        if (round % 17 == 0) {
            x = -0.0;  // a distance of -0 from 0
            c[0] = round % 2 ? 0.0 : -0.0;
        }
        const double at0 = round % 17 == 0 ? 0.0 : x0;

        double expected = -7, actual = -7;
        const bool expectedOk = EvalCurveTermByTerm(x, expected, at0, c.data(), n);
        const std::size_t shown = dialogs->shown.size();
        const bool actualOk = EvalCurve(x, actual, at0, c.data(), n);
        ASSERT_EQ(actualOk, expectedOk) << round;
        ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << round << ": " << actual << " " << expected;
        ASSERT_EQ(dialogs->shown.size(), shown + (expectedOk ? 0 : 1)) << round;
        if (expectedOk) {
            const double quiet = EvalCurveQuiet(x, at0, c.data(), n);
            ASSERT_EQ(std::memcmp(&quiet, &expected, sizeof quiet), 0) << round;
        } else {
            ++failures;
            EXPECT_THROW(EvalCurveQuiet(x, at0, c.data(), n), CurveFault);
        }
    }
    // Both kinds of sums must have been met often.
    EXPECT_GT(failures, 2000);
    EXPECT_LT(failures, 18000);
}

// p = 1000 - 0.00001 Q^2 meets K (Q / 2000)^2 where Q^2 = 1000 / (0.00001 + K / 2000^2).
TEST(RatedFlowTest, FixedPointFindsTheOperatingPoint)
{
    const double c[] = {1000, 0, -0.00001};
    for (double density : {1.2, 1.0}) {
        const double k = 1.2 / density * 300;
        const double root = std::sqrt(1000 / (0.00001 + k / 4e6));
        const double q = FindRatedFlowOnCurve(2000, 300, density, 100, 10000, c, 3, 0);
        EXPECT_NEAR(q, root, 0.01) << density;
    }
    EXPECT_LT(FindRatedFlowOnCurve(2000, 300, 1.0, 100, 10000, c, 3, 0),
              FindRatedFlowOnCurve(2000, 300, 1.2, 100, 10000, c, 3, 0));
}

TEST(RatedFlowTest, ScanReturnsTheFlowOneStepPastTheMatch)
{
    // P = Q - 1000 is negative at 100 m3/h, so the scan decides. With K = 300 and Qd = 2000,
    // g = P - 300 (Q/2000)^2 rises through -2 near 1086.5 m3/h.
    const double c[] = {-1000, 1};
    const double q = FindRatedFlowOnCurve(2000, 300, 1.2, 1000, 3000, c, 2, 0);
    EXPECT_EQ(q, FindRatedFlowOnCurvePointByPoint(2000, 300, 1.2, 1000, 3000, c, 2, 0));
    const auto g = [&](double flow) { return EvalCurveQuiet(flow, 0, c, 2) - GuardedPower(flow / 2000, 2) * 300; };
    EXPECT_GT(g(q - 0.1), -2);  // the point that met the test lies one step back
    EXPECT_LE(g(q - 0.2), -2);
    EXPECT_NEAR(q, 1086.6, 0.2);
}

TEST(RatedFlowTest, CurveNegativeEverywhereGivesMinusOne)
{
    platform::ScopedScriptedDialogs dialogs;
    const double c[] = {-50};
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, 500, 3000, c, 1, 0), -1);
    EXPECT_EQ(FindRatedFlowOnCurvePointByPoint(2000, 300, 1.2, 500, 3000, c, 1, 0), -1);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST(RatedFlowTest, ZeroDivisorsAndEndlessRangesFail)
{
    const double c[] = {-50, 0.1};
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 0, 500, 3000, c, 2, 0), -1);     // no density
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 0, 1.2, 500, 3000, c, 2, 0), -1);     // no pressure
    EXPECT_EQ(FindRatedFlowOnCurve(0, 300, 1.2, 500, 3000, c, 2, 0), -1);      // no flow, in the scan
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, 500, Inf, c, 2, 0), -1);
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, std::nan(""), 3000, c, 2, 0), -1);
    // A flow so large that adding 0.1 no longer changes it.
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, 1e17, 2e17, c, 2, 0), -1);
}

TEST(RatedFlowTest, OverflowDuringTheScanFailsWithOneMessage)
{
    platform::ScopedScriptedDialogs dialogs;
    CurveFaultNoticeScope run;
    // Negative at 100 m3/h; at 1e8 m3/h the 39th power overflows.
    std::vector<double> c(40, 0.0);
    c[0] = -1;
    c[39] = 1e-300;
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, 1e8, 1e8 + 10, c.data(), 40, 0), -1);
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, 1e8, 1e8 + 10, c.data(), 40, 0), -1);
    EXPECT_EQ(dialogs->shown.size(), 1u);
}

struct Curve {
    std::vector<double> c;
    double x0, lowest, highest, dutyFlow, dutyPressure, density;
};

std::vector<double> Multiply(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    return r;
}

// Catalogue-like fan curves k (Q - r1)(Q - r2)(1 + e1 t)(1 + e2 t) around the mean flow, negative
// at 100 m3/h, with duties met early, late or not at all.
std::vector<Curve> CatalogueLikeCurves(std::mt19937_64& rng, int count)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Curve> curves;
    for (int i = 0; i < count; ++i) {
        Curve s;
        s.lowest = 150 + u(rng) * 3000;
        s.highest = s.lowest + 500 + u(rng) * 12000;
        s.x0 = std::round((s.lowest + s.highest) / 2);
        const double r1 = 100 + u(rng) * (s.lowest - 100);
        const double r2 = s.highest * (1.05 + u(rng));
        const double mid = (r1 + r2) / 2;
        const double peak = 300 + u(rng) * 2000;
        const double k = -peak / ((mid - r1) * (r2 - mid));
        s.c = {k};
        s.c = Multiply(s.c, {s.x0 - r1, 1});
        s.c = Multiply(s.c, {s.x0 - r2, 1});
        if (u(rng) < 0.7)
            s.c = Multiply(s.c, {1, (u(rng) - 0.5) * 4e-5});
        if (u(rng) < 0.5)
            s.c = Multiply(s.c, {1, (u(rng) - 0.5) * 4e-5});
        s.dutyFlow = s.lowest + u(rng) * (s.highest - s.lowest);
        s.dutyPressure = u(rng) < 0.2 ? peak * 3 : 50 + u(rng) * peak;
        s.density = 0.9 + u(rng) * 0.4;
        curves.push_back(s);
    }
    return curves;
}

// Curves that touch the test's edge: g = P - K (Q/Qd)^2 = b + e (Q - Qm)^2 with b near 2 or -2,
// reached with a negative pressure so that the scan runs at once.
std::vector<Curve> GrazingCurves(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Curve> curves;
    for (double b : {1.9, 1.999999, 2.0, 2.000001, 2.01, 3.0, -2.0, -1.9999999, -2.0000001, -3.0}) {
        for (int i = 0; i < 4; ++i) {
            Curve s;
            s.lowest = 500 + u(rng) * 500;
            s.highest = s.lowest + 3000 + u(rng) * 3000;
            const double qm = s.lowest + 200 + u(rng) * 2500;
            const double e = (b > 0 ? 1 : -1) * std::pow(10.0, -7 - 3 * u(rng));
            s.dutyFlow = 1000 + u(rng) * 2000;
            s.dutyPressure = -(20 + u(rng) * 100);
            s.density = 1.2;
            const double kq = 1.2 / s.density * s.dutyPressure / (s.dutyFlow * s.dutyFlow);
            s.x0 = 0;
            // g + K (Q/Qd)^2 with K < 0 here: b + e Qm^2 - 2 e Qm Q + (e + kq) Q^2.
            s.c = {b + e * qm * qm, -2 * e * qm, e + kq};
            curves.push_back(s);
        }
    }
    return curves;
}

// Catalogue-like curves whose system parabola touches them at a flow of their rising part: passing
// a few pascals above without meeting the scan's test (the scan's worst case), grazing the test's
// edge of 2 Pa, or cutting the curve twice close together.
std::vector<Curve> TouchingCurves(std::mt19937_64& rng, int count)
{
    std::uniform_real_distribution<double> u(0, 1);
    constexpr double Gaps[] = {-5, -3, -2.05, -2.000001, -2, -1.999999, -1, 0.5};
    std::vector<Curve> curves;
    for (Curve s : CatalogueLikeCurves(rng, count)) {
        const double gap = Gaps[curves.size() % std::size(Gaps)];
        const double qt = s.lowest + (s.highest - s.lowest) * u(rng) * 0.5;
        s.density = 1.2;
        if (TouchingDuty(s.c.data(), static_cast<int>(s.c.size()), s.x0, qt, gap, s.dutyFlow, s.dutyPressure))
            curves.push_back(s);
    }
    return curves;
}

// Any polynomial: degrees up to 7, offsets, short ranges that start below 0.5 or below zero.
std::vector<Curve> WildCurves(std::mt19937_64& rng, int count)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Curve> curves;
    for (int i = 0; i < count; ++i) {
        Curve s;
        const int n = 1 + static_cast<int>(u(rng) * 7);
        s.x0 = u(rng) < 0.5 ? 0 : (u(rng) - 0.3) * 2000;
        for (int j = 0; j < n; ++j)
            s.c.push_back((u(rng) - 0.5) * 2000 * std::pow(10.0, -3.0 * j * u(rng)));
        s.c[0] = -std::fabs(s.c[0]);
        s.lowest = u(rng) < 0.3 ? (u(rng) - 0.7) * 20 : u(rng) * 3000;
        s.highest = s.lowest + u(rng) * 2000;
        s.dutyFlow = (u(rng) < 0.1 ? -1 : 1) * (10 + u(rng) * 3000);
        s.dutyPressure = (u(rng) < 0.2 ? -1 : 1) * (1 + u(rng) * 1500);
        s.density = 0.8 + u(rng) * 0.6;
        curves.push_back(s);
    }
    return curves;
}

void ExpectSameAsPointByPoint(const std::vector<Curve>& curves, int& scanned)
{
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& s = curves[i];
        const int n = static_cast<int>(s.c.size());
        platform::ScopedScriptedDialogs dialogs;
        const double expected = FindRatedFlowOnCurvePointByPoint(s.dutyFlow, s.dutyPressure, s.density, s.lowest,
                                                                 s.highest, s.c.data(), n, s.x0);
        const std::size_t expectedShown = dialogs->shown.size();
        const double actual =
            FindRatedFlowOnCurve(s.dutyFlow, s.dutyPressure, s.density, s.lowest, s.highest, s.c.data(), n, s.x0);
        // Bit for bit, -1 included.
        EXPECT_EQ(std::memcmp(&expected, &actual, sizeof actual), 0)
            << "curve " << i << ": expected " << expected << " got " << actual;
        EXPECT_EQ(dialogs->shown.size(), 2 * expectedShown);
        double y;
        if (EvalCurve(100, y, s.x0, s.c.data(), n) && (y / (1.2 / s.density * s.dutyPressure)) < 0)
            ++scanned;
    }
}

TEST(RatedFlowTest, SkippingScanEqualsPointByPointScan)
{
    std::mt19937_64 rng(20261213);
    int scanned = 0;
    ExpectSameAsPointByPoint(CatalogueLikeCurves(rng, 120), scanned);
    ExpectSameAsPointByPoint(GrazingCurves(rng), scanned);
    ExpectSameAsPointByPoint(WildCurves(rng, 300), scanned);
    const auto touching = TouchingCurves(rng, 300);
    EXPECT_GT(touching.size(), 150u);
    ExpectSameAsPointByPoint(touching, scanned);
    // Most of them must have gone through the scan for the comparison to mean something.
    EXPECT_GT(scanned, 400);
}

TEST(SoundTest, TipSpeedAndSoundPowerEstimate)
{
    EXPECT_NEAR(ImpellerTipSpeed(500, 1200), M_PI * 10, 1e-12);
    double lwa = 0;
    ASSERT_TRUE(EstimateSoundPower(20, 1000, 6000, lwa));
    EXPECT_NEAR(lwa, 20 + 80 - 19.8, 1e-9);  // 10 log10(1e6 * 100) = 80
    lwa = 7;
    EXPECT_FALSE(EstimateSoundPower(20, 1000, 0, lwa));
    EXPECT_EQ(lwa, 7);
}

std::vector<OctaveRow> Rows(int count)
{
    std::vector<OctaveRow> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[i].data = {1000.0 * (i + 1), 0, 0, 0, 0.5 * i, 1.0 + 2 * i};
        rows[i].levels.fill(80 + i);
    }
    return rows;
}

TEST(OctaveTest, CentrifugalNeedsSixRowsAndARowAboveTheRatedFlow)
{
    OctaveLevels out;
    out.totalLw = out.totalLwA = out.totalLpA = 5;
    out.lw[0] = 33;
    EXPECT_FALSE(OctaveNoiseCentrifugal(false, Rows(5), 1000, 1000, 1000, 2, 3600, out, 2000, 0));
    EXPECT_EQ(out.totalLw, 0);
    EXPECT_EQ(out.totalLwA, 0);
    EXPECT_EQ(out.totalLpA, 0);
    EXPECT_EQ(out.lw[0], 33);  // the bands keep what they held
    EXPECT_FALSE(OctaveNoiseCentrifugal(false, Rows(6), 1000, 1000, 1000, 2, 3600, out, 6001, 0));
    auto equal = Rows(6);
    equal[2].data[5] = equal[1].data[5];
    EXPECT_FALSE(OctaveNoiseCentrifugal(false, equal, 1000, 1000, 1000, 2, 3600, out, 2500, 0));
    EXPECT_FALSE(OctaveNoiseCentrifugal(false, Rows(6), 0, 1000, 1000, 2, 3600, out, 2000, 0));  // no reference speed
}

TEST(OctaveTest, CentrifugalOneRowAtTheReferenceSpeed)
{
    OctaveLevels out;
    // Rated flow equal to row 2's flow; fan speed = reference speed, so no speed scaling.
    ASSERT_TRUE(OctaveNoiseCentrifugal(false, Rows(6), 1450, 1000, 1450, 2, 3600, out, 3000, -1.5));
    const double total = 80.5 + 10 * std::log10(8.0);
    for (int j = 0; j < 8; ++j) {
        EXPECT_NEAR(out.lw[j], 80.5, 1e-12);
        EXPECT_NEAR(out.lwa[j], 80.5 + AWeighting[j], 1e-12);
        EXPECT_NEAR(out.lpa[j], out.lwa[j] - 8, 1e-12);
    }
    EXPECT_NEAR(out.totalLw, total, 1e-9);
    double sum = 0;
    for (double a : AWeighting)
        sum += std::pow(10.0, 0.1 * (80.5 + a));
    EXPECT_NEAR(out.totalLwA, 10 * std::log10(sum), 1e-9);
    EXPECT_NEAR(out.totalLpA, out.totalLwA - 8, 1e-9);

    // Twice the reference speed with flat levels: s = 0, so +5 * 10 log10(2) per band.
    ASSERT_TRUE(OctaveNoiseCentrifugal(false, Rows(6), 1450, 1000, 2900, 2, 3600, out, 3000, 0));
    EXPECT_NEAR(out.lw[3], 82 + 50 * std::log10(2.0), 1e-9);
}

TEST(OctaveTest, CentrifugalTwoRowsInterpolateBySystemFigure)
{
    OctaveLevels out;
    // Rows 1 and 2 (figures 3 and 5) bracket a rated flow of 2500; D = 1 m and q = 1 m3/s give
    // X = p = 4, halfway: t = -0.5, levels 81.5, exponent addend 0.75.
    ASSERT_TRUE(OctaveNoiseCentrifugal(false, Rows(6), 1000, 1000, 1000, 4, 3600, out, 2500, 0));
    EXPECT_NEAR(out.lw[0], 81.5, 1e-12);
    ASSERT_TRUE(OctaveNoiseCentrifugal(false, Rows(6), 1000, 1000, 2000, 4, 3600, out, 2500, 0));
    EXPECT_NEAR(out.lw[0], 81.5 + 5.75 * 10 * std::log10(2.0), 1e-9);
    // A double-inlet fan: each inlet takes half the flow, and 2 dB more.
    ASSERT_TRUE(OctaveNoiseCentrifugal(true, Rows(6), 1000, 1000, 1000, 4, 7200, out, 2500, 0));
    EXPECT_NEAR(out.lw[0], 83.5, 1e-12);
    // Row 0 is never the upper row: a rated flow below it takes rows 0 and 1.
    ASSERT_TRUE(OctaveNoiseCentrifugal(false, Rows(6), 1000, 1000, 1000, 1, 3600, out, 10, 0));
    EXPECT_NEAR(out.lw[0], 80, 1e-12);
}

TEST(OctaveTest, AxialScalesBackToFiftyHertz)
{
    OctaveLevels out;
    out.lw[0] = 9;
    EXPECT_FALSE(OctaveNoiseAxial(Rows(5), 1000, 100, 3600, out, 2000, false, 0));
    EXPECT_EQ(out.lw[0], 0);  // everything cleared

    ASSERT_TRUE(OctaveNoiseAxial(Rows(6), 1000, 100, 3600, out, 2000, false, 1));
    EXPECT_NEAR(out.lw[0], 80, 1e-12);
    EXPECT_NEAR(out.lpa[4], 80 - 7, 1e-12);
    // At 60 Hz the rated flow 2400 is 2000 at 50 Hz; the fan laws add 10 log10(1.2^5).
    ASSERT_TRUE(OctaveNoiseAxial(Rows(6), 1000, 100, 3600, out, 2400, true, 0));
    const double w = 50 * std::log10(1.2);
    EXPECT_NEAR(out.lw[0], 81 + w, 1e-9);
    EXPECT_NEAR(out.lwa[0], 81 - 26.2 + w, 1e-9);
    EXPECT_NEAR(out.totalLw, 81 + w + 10 * std::log10(8.0), 1e-9);
}

TEST(OctaveTest, LevelsStoreInTheCandidateLayout)
{
    OctaveLevels levels;
    for (int j = 0; j < 8; ++j) {
        levels.lw[j] = j;
        levels.lwa[j] = 10 + j;
        levels.lpa[j] = 20 + j;
    }
    levels.totalLw = 100;
    levels.totalLwA = 101;
    levels.totalLpA = 102;
    double values[100] = {};
    levels.StoreTo(values, 11);
    EXPECT_EQ(values[11], 0);
    EXPECT_EQ(values[18], 7);
    EXPECT_EQ(values[19], 100);
    EXPECT_EQ(values[20], 10);
    EXPECT_EQ(values[28], 101);
    EXPECT_EQ(values[36], 27);
    EXPECT_EQ(values[37], 102);
    EXPECT_EQ(values[38], 0);
}

} // namespace
