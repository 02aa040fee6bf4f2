/*
 * Checks the kernel's unit conversions and text formatting against fixed values. It covers the
 * flow and pressure factors, unit indexes outside the table counting as the base unit, pattern and
 * template formatting, and the splitting of delimited strings into a list or a set. Each test
 * stands alone and needs no catalogue.
 */
#include "selection/Cal_kernel.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitsTest, ConversionsUseTheUnitFactors)
{
    // Unit 1 scales by 3600, so 2 gives 7200; unit 2 divides by 3.6 on the way back, so 36 gives
    // 10.
    EXPECT_DOUBLE_EQ(FlowToM3h(1, 2), 7200);
    EXPECT_DOUBLE_EQ(FlowFromM3h(2, 36), 10);
    // Exact equality, so the conversion must use the stored factor to its last bit.
    EXPECT_EQ(FlowToM3h(3, 1), 1.6979994736201631);  // the stored factor, not 1.699
    EXPECT_DOUBLE_EQ(PressureToPa(3, 2), 498.18);
    EXPECT_DOUBLE_EQ(PressureFromPa(2, 98067), 1);
    double flow = 1, pressure = 10;
    DutyToSI(flow, pressure, 1, 1);
    EXPECT_DOUBLE_EQ(flow, 3600);
    EXPECT_DOUBLE_EQ(pressure, 98.067);
}

TEST(UnitsTest, UnitIndexFromADamagedFileCountsAsBaseUnit)
{
    // A negative index, the first one past the table and one far past it: each must act as the
    // base unit, unscaled and formatted as a whole number, so 1234.4 gives "1234" and 12.6 gives
    // "13".
    for (int unit : {-1, 4, 1000000}) {
        EXPECT_EQ(FlowToM3h(unit, 5), 5);
        EXPECT_EQ(PressureFromPa(unit, 5), 5);
        EXPECT_EQ(FormatFlow(unit, 1234.4), "1234");
        EXPECT_EQ(FormatPressure(unit, 12.6), "13");
    }
}

struct PatternCase {
    const char* pattern;
    double value;
    const char* unit;
    const char* expected;
};

TEST(FormatTest, FormatValueUnitDropsTrailingZerosOnlyBehindAPoint)
{
    // 2.005 is held in binary just below 2.005, yet "2.01" is expected, so the rounding must not
    // simply truncate the stored value.
    const PatternCase cases[] = {
        {"0.00", 12.5, "", "12.5"},
        {"0.00", 12, "", "12"},
        {"0", 1250.6, "", "1251"},
        {"0", 1500, "", "1500"},      // no point: the zeros are digits
        {"0.000", 0, "", "0"},
        {"0.0", 12.25, "", "12.3"},   // ties round away from zero
        {"0", 1499.5, "", "1500"},
        {"0.00", 2.005, " r/min", "2.01 r/min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValueUnit(c.pattern, c.value, c.unit), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatTest, FlowAndPressureInDisplayUnits)
{
    EXPECT_EQ(FormatFlow(1, 3600), "1");
    EXPECT_EQ(FormatFlow(2, 3600), "1000");
    EXPECT_EQ(FormatFlow(1, 4500), "1.25");
    EXPECT_EQ(FormatFlowValue(2, 12.34), "12.3");
    EXPECT_EQ(FormatPressure(1, 98.067), "10");
    EXPECT_EQ(FormatPressure(3, 249.09 * 1.505), "1.51");
    EXPECT_EQ(FormatPressureValue(0, 99.5), "100");
}

struct TemplateCase {
    double value;
    const char* unit;
    int index;
    const char* expected;
};

TEST(FormatTest, FormatValueTemplateUsesTheCTemplates)
{
    // Index -1 prints the shortest form with no trailing zeros, as 2 and 5.5 show; 0.001 under
    // index 2 rounds to "0".
    const TemplateCase cases[] = {
        {3.10, "", 2, "3.1"},
        {3.6, "", 0, "4"},
        {100, "", 0, "100"},
        {2, "", -1, "2"},
        {5.5, "kW", -1, "5.5 kW"},
        {0.94, "kW", 2, "0.94 kW"},
        {0.001, "", 2, "0"},
        {7.25, "", 7, "7.25"},  // beyond the table: "%f"
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValueTemplate(c.value, c.unit, c.index), c.expected) << c.value << " " << c.index;
}

TEST(SplitTest, SplitToListSkipsEmptyPiecesAndTrimsNothing)
{
    CMyList_S<std::string> list;
    list.Add("stale");
    // The stale entry must be gone afterwards, and the result is the input's length: 7 for ";A;;B
    // ;".
    EXPECT_EQ(SplitToList(";A;;B ;", list, ';'), 7);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), "A");
    EXPECT_EQ(list.Get(1), "B ");
    EXPECT_EQ(SplitToList("", list, ';'), 0);
    EXPECT_EQ(list.Count(), 0);
    // The returned length counts the 8-bit form: two bytes per Chinese character.
    EXPECT_EQ(SplitToList("风机;x", list, ';'), 6);
    EXPECT_EQ(list.Get(0), "风机");
}

TEST(SplitTest, SplitToSetKeepsEachPieceOnce)
{
    CMyMap<std::string, bool> set;
    set.Add("stale", true);
    // The repeated "a" and the empty piece after the last comma add nothing, and the earlier
    // "stale" entry is dropped.
    SplitToSet("a,b,a,", set, ',');
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Get("a"));
    EXPECT_FALSE(set.Exists("stale"));
}

} // namespace
