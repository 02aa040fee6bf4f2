// The rows of the item list without a window: what each column shows per fan kind and how two
// cells of a column compare.
#include "classic/app/ItemListRows.h"
#include "classic/project/FanSelItem.h"
#include "tests/classic/app/NorvoFolder.h"

#include <gtest/gtest.h>

using classic::CompareCells;
using classic::FanSelItem;
using classic::ItemRowTexts;
using classic::RowTexts;
using norvo_test::NorvoFolder;

namespace {

// Gives the item one chosen candidate of the kind with the values at the slots.
void Choose(FanSelItem& item, int kind, std::initializer_list<std::pair<int, double>> values)
{
    CResultRecord record{};
    record.kind = kind;
    for (auto [slot, value] : values)
        record.values[slot] = value;
    item.Results.AddCopy(record);
    item.Selected = 0;
}

} // namespace

TEST(NorvoItemRows, AnItemWithoutCandidateShowsItsDuty)
{
    NorvoFolder folder;
    const struct {
        int pressureType;
        const char* total;
        const char* stat;
    } cases[] = {{0, "800", ""}, {1, "", "800"}};
    for (const auto& c : cases) {
        FanSelItem item;
        item.Index = 7;
        item.EquipmentNo = "007";
        item.Count = 3;
        item.Remark = "屋顶";
        item.RecommendedType = "KT4-72";
        item.MotorBrand = "B";
        item.MotorSpec = "S";
        item.RecommendedPower = "5.5";
        item.RecommendedNoise = "70";
        item.FanUse = "通风";
        item.PressureType = c.pressureType;
        const ItemRowTexts row = RowTexts(item);
        const ItemRowTexts expected = {"7", "007", "KT4-72", "", "", "6000", c.total, c.stat, "", "", "", "5.5", "70",
                                       "B", "S", "3", "通风", "屋顶", std::to_string(item.Id())};
        EXPECT_EQ(row, expected) << c.pressureType;
    }
}

TEST(NorvoItemRows, EachKindShowsItsCandidatesSlots)
{
    NorvoFolder folder;
    // Slots: speed, power, noise (and the direct-driven fan's own pressures).
    const struct {
        int kind;
        std::initializer_list<std::pair<int, double>> values;
        const char* total;
        const char* stat;
    } cases[] = {
        {0, {{0, 1450.4}, {19, 5.5}, {4, 71.5}}, "800", ""},
        {1, {{7, 1450.4}, {6, 5.5}, {5, 71.5}, {2, 812.6}, {3, 640.2}}, "813", "640"},
        {2, {{7, 1450.4}, {63, 5.5}, {47, 71.5}}, "800", ""},
        {3, {{7, 1450.4}, {6, 5.5}, {5, 71.5}}, "800", ""},
    };
    for (const auto& c : cases) {
        FanSelItem item;
        item.Flow = 5999.5;
        Choose(item, c.kind, c.values);
        const ItemRowTexts row = RowTexts(item);
        EXPECT_EQ(row[5], "5999") << c.kind; // a first decimal of 5 does not round up
        EXPECT_EQ(row[6], c.total) << c.kind;
        EXPECT_EQ(row[7], c.stat) << c.kind;
        EXPECT_EQ(row[8], "1450") << c.kind;
        EXPECT_EQ(row[9], "5.5") << c.kind; // no trailing zeros
        EXPECT_EQ(row[10], "71") << c.kind;
    }
}

TEST(NorvoItemRows, ValuesUseTheEnginesValueTextAndMinusOneIsAnEmptyCell)
{
    const struct {
        double value;
        const char* pattern;
        const char* cell;
    } cases[] = {
        {-1, "0", ""},
        {0, "0", "0"},
        {0, "0.000", "0"},
        {-1.0000001, "0", "-1"},
        {12.25, "0.0", "12.3"},
        // Whole numbers: up only from a first decimal of 6, never away from zero below it.
        {1499.5, "0", "1499"},
        {1499.59, "0", "1499"},
        {1499.6, "0", "1500"},
        {-2.7, "0", "-2"},
        // Motor powers: three decimals at most, trailing zeros and a bare point dropped.
        {7.5, "0.000", "7.5"},
        {0.37, "0.000", "0.37"},
        {11.0, "0.000", "11"},
        {0.0625, "0.000", "0.063"},
        {std::numeric_limits<double>::infinity(), "0", ""},
        {std::numeric_limits<double>::quiet_NaN(), "0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classic::ValueCell(c.value, c.pattern), c.cell) << c.value;
}

TEST(NorvoItemRows, TheCategoryColumnNeedsAKindOrACandidate)
{
    NorvoFolder folder;
    FanSelItem item;
    item.Category = "轴流风机";
    EXPECT_EQ(RowTexts(item)[3], "");
    item.Kind = 2;
    EXPECT_EQ(RowTexts(item)[3], "轴流风机");
    item.Kind = -1;
    Choose(item, 2, {});
    EXPECT_EQ(RowTexts(item)[3], "轴流风机");
}

TEST(NorvoItemRows, CellsCompareAsNumbersOrAsTexts)
{
    const struct {
        const char* a;
        const char* b;
        int column;
        int order;
    } cases[] = {
        {"5", "5.0", 5, 0},      // equal numbers are equal
        {"5.0", "5", 5, 0},
        {"100", "99", 5, 1},     // numbers: 100 after 99
        {"100", "99", 4, -1},    // texts: "100" before "99"
        {"", "0", 8, 0},         // an empty cell counts as 0
        {"", "-1", 8, 1},
        {"12abc", "12", 0, 0},   // the leading number counts
        {"abc", "0", 0, 0},
        {"1e3", "999", 9, 1},
        {"nan", "0", 9, 0},      // no finite number counts as 0
        {"B", "A", 1, 1},
        {"A", "A", 1, 0},
        {"风", "A", 4, 1},       // code-page bytes: a Chinese text after a Latin one
        {"10", "9", 15, 1},      // the count compares as a number
        {"10", "9", 17, -1},     // the remark as a text
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareCells(c.a, c.b, c.column), c.order) << c.a << " vs " << c.b << " in " << c.column;
}

TEST(NorvoItemRows, TheIdentityIsTheItemsStableId)
{
    FanSelItem a;
    FanSelItem b;
    EXPECT_NE(a.Id(), 0u);
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_EQ(classic::IdentityOfText(std::to_string(b.Id())), b.Id());
    for (const char* text : {"", "x", "12x", "-3", "99999999999999999999999"})
        EXPECT_EQ(classic::IdentityOfText(text), 0u) << text;
}
