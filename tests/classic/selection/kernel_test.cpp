// Norvo's engine kernel: candidate records, number texts, the rated-flow search, the motor safety
// factor and the octave noise of centrifugal fans, with the places where Norvo's engine differs
// from Norvo4's pinned side by side.
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/ResultRecord.h"
#include "classic/selection/Selections.h"
#include "tests/classic/catalogue/ClassicFixture.h"

#include "selection/Cal_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

namespace classic::test {

namespace {

CFanModel& OctaveModel(CFanSubType& sub, const std::vector<std::pair<double, double>>& keysAndSimilarity)
{
    auto* model = new CFanModel(&sub);
    model->CoefficientCount = static_cast<int>(keysAndSimilarity.size());
    model->Data[4] = 500;   // impeller diameter
    model->Data[15] = 1000; // octave reference speed
    for (const auto& [key, similarity] : keysAndSimilarity) {
        auto* row = new CFrequency8;
        row->Key = key;
        row->Bands = {90, 88, 86, 84, 80, 78, 74, 70};
        row->Further = {0, 0, 0.5, similarity};
        model->Octaves.Add(row);
    }
    sub.Models.Add(model);
    return *model;
}

} // namespace

TEST(ClassicResultRecord, StoredFormKeepsEveryByte)
{
    CResultRecord r;
    r.kind = -1;
    r.SetText(0, "YE3-132M-4");
    r.SetText(9, "离心风机");
    r.texts[3][200] = 'x';  // a byte behind a text's terminator
    for (int i = 0; i < 100; ++i)
        r.values[i] = i * 0.5 - 7;
    ClassicWriter out;
    r.Write(out);
    ASSERT_EQ(out.Bytes().size(), 3354u);
    EXPECT_EQ(out.Bytes().substr(0, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(out.Bytes().substr(4 + 9 * 255, 8), "\xC0\xEB\xD0\xC4\xB7\xE7\xBB\xFA");
    ClassicReader in(out.Bytes());
    CResultRecord back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back == r);
    EXPECT_EQ(back.Text(9), "离心风机");
    ClassicWriter again;
    back.Write(again);
    EXPECT_EQ(again.Bytes(), out.Bytes());

    // A short read fails and leaves the record as it was.
    const std::string head = out.Bytes().substr(0, 3000); // the reader reads the bytes in place
    ClassicReader cut(head);
    CResultRecord untouched;
    EXPECT_FALSE(untouched.Read(cut));
    EXPECT_TRUE(untouched == CResultRecord());

    COutSize size;
    size.Values = {1, 2, 3};
    CResultRecord zero;
    zero.GetOutlineSize(size);
    EXPECT_EQ(size.Values, (std::array<double, 3>{0, 0, 0}));
    r.values[90] = 900;
    r.values[91] = -1;
    r.values[92] = 700;
    r.GetOutlineSize(size);
    EXPECT_EQ(size.Text(), "900*-1*700");
}

TEST(ClassicResultRecord, LongCatalogueTextsAreCutOnACharacterBoundary)
{
    CResultRecord r;
    std::string text(253, 'a');
    text += "风机";  // 253 + 4 bytes in CP936: the second character no longer fits in 254
    r.SetText(1, text);
    EXPECT_EQ(r.Text(1), std::string(253, 'a'));
    EXPECT_EQ(r.texts[1][253], '\0');
    r.SetText(1, std::string(252, 'b') + "风");
    EXPECT_EQ(r.Text(1), std::string(252, 'b') + "风");
}

TEST(ClassicResultRecord, ListCopies)
{
    CCalResult source, target;
    target.CopyFrom(source);
    EXPECT_EQ(target.Count(), 0);
    CResultRecord r;
    r.kind = 2;
    r.values[5] = 5;
    source.Append(r);
    source.Append(r.texts, r.values, 3);
    target.AppendFrom(CCalResult());
    EXPECT_EQ(target.Count(), 0);
    target.AppendFrom(source);
    target.AppendFrom(source);
    ASSERT_EQ(target.Count(), 4);
    EXPECT_EQ(target.Get(1)->kind, 3);
    EXPECT_NE(target.Get(0), source.Get(0));
    target.CopyFrom(source);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Get(0)->values[5], 5);
}

TEST(ClassicKernel, WholeNumbersByTheFirstDecimal)
{
    const struct {
        double x;
        int whole;
    } cases[] = {{2.6, 3}, {2.55, 2}, {2.5, 2}, {-2.7, -2}, {1499.5, 1499}, {1499.7, 1500}, {0.99, 1},
                 {-0.6, 0}, {1e20, 2147483647}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundByFirstDecimal(c.x), c.whole) << c.x;

    const struct {
        const char* format;
        double x;
        const char* unit;
        const char* text;
    } texts[] = {
        {"0", 1499.5, "", "1499"},    {"0", 1499.7, "", "1500"}, {"0", 2.6, " Pa", "3 Pa"},
        {"0.000", 2.5, "", "2.5"},    {"0.0", 7.0, "", "7"},     {"0.00", 12.50, "", "12.5"},
        {"0.00", 3.00, "", "3"},      {"0.0", 12.25, "m", "12.3m"},  // half away from zero
        {"0.00", 1000, "", "1000"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(FormatValueUnit(t.format, t.x, t.unit), t.text) << t.format << " " << t.x;
    EXPECT_EQ(FormatFlow(1, 7200), "2");
    EXPECT_EQ(FormatFlow(2, 360), "100");
    EXPECT_EQ(FormatPressure(1, 98.067), "10");
    EXPECT_EQ(FormatPressure(2, 800), "0.008");
    EXPECT_EQ(FormatPressure(3, 800), "3.21");
}

TEST(ClassicKernel, PowersDynamicPressureAndSplits)
{
    EXPECT_EQ(IntPower(0, -2), 1e-30);
    EXPECT_EQ(IntPower(2, -2), 0.25);
    EXPECT_EQ(GuardedPower(-8, 0.5), 1);
    EXPECT_EQ(GuardedPower(0, 0), 1);
    EXPECT_EQ(DynamicPressure(3600, 0, 1.2), -1);
    EXPECT_DOUBLE_EQ(DynamicPressure(3600, 10000, 1.2), 6000);
    CMyMap<std::string, bool> set(false);
    SplitToSet("A;;B;", set);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Exists("A"));
    EXPECT_TRUE(set.Exists("B"));
    SplitToSet("", set);
    EXPECT_EQ(set.Count(), 0);
    SplitToSet(" A ;风机", set);
    EXPECT_TRUE(set.Exists(" A "));
    EXPECT_TRUE(set.Exists("风机"));
}

TEST(ClassicKernel, MotorSafetyFactorByTheFirstMatchingRow)
{
    CMyList<CDefMotorSafeCoff> rows;
    rows.Add(new CDefMotorSafeCoff{-1, 5, 1.3});
    rows.Add(new CDefMotorSafeCoff{5, -1, 1.15});
    const CMyList<CDefMotorSafeCoff> none;
    const struct {
        const CMyList<CDefMotorSafeCoff>* rows;
        double power, margin;
        bool useMargin;
        double factor;
    } cases[] = {
        {&rows, 5, 0, false, 1.3},     {&rows, 5.5, 0, false, 1.15}, {&rows, 0.1, 0, false, 1.3},
        {&rows, 5.5, 10, true, 1.1},   {&none, 3, 0, false, 1.2},    {&none, 3, -1, true, 0.99},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MotorSafetyFactor(*c.rows, c.power, c.margin, c.useMargin), c.factor) << c.power;
}

TEST(ClassicKernel, RatedFlowSettlesOnTheParabolaThroughTheDuty)
{
    // p = 1000 - 0.00001 Q^2; duty 2000 m3/h at 300 Pa: the parabola 300 (Q / 2000)^2 meets it at
    // Q^2 = 1000 / (1e-5 + 7.5e-5).
    const double c[] = {1000, 0, -0.00001};
    const double root = std::sqrt(1000 / (1e-5 + 300 / 4e6));
    const double q = FindRatedFlowOnCurve(2000, 300, 1.2, 1000, 5000, c, 3, 0);
    EXPECT_NEAR(q, root, 1);
    // At 1.0 kg/m3 the duty is 360 Pa at catalogue density: a smaller flow.
    EXPECT_LT(FindRatedFlowOnCurve(2000, 300, 1.0, 1000, 5000, c, 3, 0), q);
    // No parabola without a pressure, a density or a flow.
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 0, 1.2, 1000, 5000, c, 3, 0), -1);
    EXPECT_EQ(FindRatedFlowOnCurve(0, 300, 1.2, 1000, 5000, c, 3, 0), -1);
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 0, 1000, 5000, c, 3, 0), -1);
    // A curve negative at 100 m3/h scans from the lowest flow and passes the highest: -1.
    const double negative[] = {-10, 0, 0};
    EXPECT_EQ(FindRatedFlowOnCurve(2000, 300, 1.2, 1000, 1100, negative, 3, 0), -1);
}

TEST(ClassicKernel, OctaveNoiseOfCentrifugalFans)
{
    CFanSeries series;
    CFanSubType single(&series), twin(&series);
    twin.DoubleInlet = true;
    CFanModel& model = OctaveModel(single, {{1000, 40}, {2000, 20}, {3000, 10}});
    OctaveBands out;

    // A rated flow above every key has no bracket: false, every output 0.
    out.lw[3] = 5;
    EXPECT_FALSE(OctaveNoiseCentrifugal(model, 1000, 500, 2500, out, 3500, 0));
    EXPECT_EQ(out.lw[3], 0);
    EXPECT_EQ(out.totalLwA, 0);

    // An exact key: the row alone, its own exponent from the bands, moved by the speed.
    ASSERT_TRUE(OctaveNoiseCentrifugal(model, 2000, 500, 2000, out, 2000, -1.5));
    const double e = ((90 + 74 - 2 * 70) / 24.0 + (90 - 70) / 24.0) / 2;
    EXPECT_NEAR(out.lw[0], 90 + (e + 5) * 10 * std::log10(2.0) - 1.5, 1e-9);
    EXPECT_NEAR(out.lwa[0], out.lw[0] - 26.2, 1e-9);
    EXPECT_NEAR(out.lpa[0], out.lwa[0] - 8, 1e-9);
    double sum = 0;
    for (double level : out.lwa)
        sum += std::pow(10, level / 10);
    EXPECT_NEAR(out.totalLwA, 10 * std::log10(sum), 1e-9);

    // Between two keys: interpolated by the similarity of the duty; a double inlet adds 2 dB.
    CFanModel& twinModel = OctaveModel(twin, {{1000, 40}, {2000, 20}, {3000, 10}});
    OctaveBands single1, twin1;
    ASSERT_TRUE(OctaveNoiseCentrifugal(model, 1000, 500, 1500, single1, 1500, 0));
    ASSERT_TRUE(OctaveNoiseCentrifugal(twinModel, 1000, 500, 3000, twin1, 1500, 0));
    EXPECT_NEAR(twin1.lw[4], single1.lw[4] + 2, 1e-9);  // twice the flow on two inlets: the same similarity
    const double sim = std::pow(0.5, 4) * 500 / std::pow(1500.0 / 3600, 2);
    const double x = (sim - 40) / (40 - 20);
    EXPECT_NEAR(single1.lw[4], (x + 1) * 80 - x * 80 + 0, 1e-9);

    // Below the first key the first two rows extrapolate.
    EXPECT_TRUE(OctaveNoiseCentrifugal(model, 1000, 500, 500, out, 500, 0));
    // Fewer rows than coefficients, or equal similarity values of the bracket: false.
    model.CoefficientCount = 4;
    EXPECT_FALSE(OctaveNoiseCentrifugal(model, 1000, 500, 1500, out, 1500, 0));
    CFanModel& flat = OctaveModel(single, {{1000, 20}, {2000, 20}});
    EXPECT_FALSE(OctaveNoiseCentrifugal(flat, 1000, 500, 1500, out, 1500, 0));
}

// Norvo's engine is an older revision of the same mathematics: each row gives Norvo's answer and
// Norvo4's for the same input, and each program keeps its own.
TEST(ClassicKernel, DifferencesFromNorvo4)
{
    // Octave rows shared by the noise rows below: keys, similarity values and levels.
    const std::vector<double> keys = {1000, 2000, 3000, 4000, 5000, 6000};
    const std::vector<double> similarity = {40, 20, 10, 6, 4, 3};
    std::vector<OctaveRow> rows;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        OctaveRow row;
        row.data = {keys[i], 0, 0, 0, 0.5, similarity[i]};
        row.levels = {90, 88, 86, 84, 80, 78, 74, 70};
        rows.push_back(row);
    }
    CFanSeries series;
    CFanSubType sub(&series);
    CFanModel& fiveRows = OctaveModel(sub, {{1000, 40}, {2000, 20}, {3000, 10}, {4000, 6}, {5000, 4}});
    fiveRows.CoefficientCount = 5;
    CFanAgio_Axial angle;
    angle.CoefficientCount = 6;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto* row = new CFrequency8;
        row->Key = keys[i];
        row->Bands = {90, 88, 86, 84, 80, 78, 74, 70};
        row->Further = {0, 0, 0.5, similarity[i]};
        angle.Octaves.Add(row);
    }
    const double flat[] = {400, 0, -2e-6};

    const struct {
        const char* what;
        std::function<double()> classic, norvo4;
    } rowsOfTable[] = {
        {"\"0\" text of 1499.5 (by the first decimal / half away from zero)",
         [] { return std::stod(FormatValueUnit("0", 1499.5, "")); },
         [] { return std::stod(::FormatValueUnit("0", 1499.5, "")); }},
        {"\"0\" text of 2.56", [] { return std::stod(FormatValueUnit("0", 2.56, "")); },
         [] { return std::stod(::FormatValueUnit("0", 2.56, "")); }},
        // The rated-flow iteration settles once the whole-number part of a change is 0 in Norvo,
        // on a change below 0.01 m3/h in Norvo4.
        {"rated flow on a flat curve", [&] { return FindRatedFlowOnCurve(9000, 250, 1.2, 5000, 14000, flat, 3, 0); },
         [&] { return ::FindRatedFlowOnCurve(9000, 250, 1.2, 5000, 14000, flat, 3, 0); }},
        // Norvo asks for as many octave rows as the curves have coefficients, Norvo4 for six.
        {"octave noise from five rows (1: computed)",
         [&] {
             OctaveBands out;
             return OctaveNoiseCentrifugal(fiveRows, 1000, 500, 1500, out, 1500, 0) ? 1.0 : 0.0;
         },
         [&] {
             OctaveLevels out;
             return ::OctaveNoiseCentrifugal(false, std::span(rows).first(5), 1000, 500, 1000, 500, 1500, out, 1500, 0)
                        ? 1.0
                        : 0.0;
         }},
        // An axial fan's sound pressure band is its A-weighted sound power band less 8 dB in Norvo,
        // less 7 dB in Norvo4.
        {"axial LwA - LpA at 63 Hz",
         [&] {
             OctaveBands out;
             OctaveNoiseAxial(angle, 500, 300, 2500, out, 2500, 0, 0);
             return out.lwa[0] - out.lpa[0];
         },
         [&] {
             OctaveLevels out;
             ::OctaveNoiseAxial(rows, 500, 300, 2500, out, 2500, false, 0);
             return out.lwa[0] - out.lpa[0];
         }},
    };
    const double expected[][2] = {{1499, 1500}, {2, 3}, {0, 0}, {1, 0}, {8, 7}};
    for (std::size_t i = 0; i < std::size(rowsOfTable); ++i) {
        const double classic = rowsOfTable[i].classic();
        const double norvo4 = rowsOfTable[i].norvo4();
        EXPECT_NE(classic, norvo4) << rowsOfTable[i].what;
        if (i == 2) {
            EXPECT_NEAR(classic, norvo4, 2) << rowsOfTable[i].what;  // both on the curve, stopped apart
        } else {
            EXPECT_NEAR(classic, expected[i][0], 1e-9) << rowsOfTable[i].what;
            EXPECT_NEAR(norvo4, expected[i][1], 1e-9) << rowsOfTable[i].what;
        }
    }
}

} // namespace classic::test
