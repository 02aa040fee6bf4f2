/*
 * Tests two look-ups of the selection kernel against catalogue tables built in memory. Each table
 * is described as fields and records, written to bytes by the catalogue writer and loaded back, so
 * it goes through the same loading path as a stored catalogue. One test puts a motor safety table
 * into the process-wide data manager and checks band matching and its fallbacks. The other checks
 * how many octave rows a record yields when its fields hold fewer rows than it declares.
 */
#include "selection/Cal_kernel.h"

#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"

#include <gtest/gtest.h>

namespace {

using catalogue::FieldSpec;
using catalogue::TableSpec;
using catalogue::ValueSpec;

ValueSpec Text(std::string s) { return ValueSpec{{std::move(s)}, {}}; }
ValueSpec Numbers(std::vector<double> d) { return ValueSpec{{}, std::move(d)}; }

void LoadTable(CMyTable& table, const TableSpec& spec, std::string_view keyList)
{
    platform::ByteWriter out;
    catalogue::WriteTable(out, spec);
    platform::ByteReader in(out.Bytes());
    table.Load(in, keyList);
}

class MotorSafetyFactorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableSpec spec;
        spec.fields = {{"Series", CT_TEXT, 1, CT_TEXT},
                       {"MinMotorPow", CT_DOUBLE, 1, CT_DOUBLE},
                       {"MaxMotorPow", CT_DOUBLE, 1, CT_DOUBLE},
                       {"SafeEff", CT_DOUBLE, 1, CT_DOUBLE}};
        // Each row pairs a series with a lower and an upper motor power and a factor, where -1
        // marks an open end.
        const auto row = [&](const char* series, double low, double high, double factor) {
            spec.records.push_back({Text(series), Numbers({low}), Numbers({high}), Numbers({factor})});
        };
        row("KT4-72", -1, 5.5, 1.3);
        row("KT4-72", 5.5, 11, 1.15);
        row("KT4-72", 11, -1, 1.1);
        row("KD-11", 2, 4, 1.25);
        LoadTable(Table(), spec, "Series;MinMotorPow;MaxMotorPow;SafeEff");
    }
    // The table lives in the shared data manager, so it is cleared after each test to keep its
    // rows from other tests.
    void TearDown() override { Table().Clear(); }
    static CMyTable& Table() { return TheDataMgr().Table(catalogue::SlotMotorSafety); }
};

TEST_F(MotorSafetyFactorTest, ProjectValueOrTheFirstMatchingBand)
{
    // With the last argument true, the result is 1.15 for a listed series and an unknown one
    // alike, so it does not depend on the series.
    EXPECT_DOUBLE_EQ(MotorSafetyFactor("KT4-72", 3, 15, true), 1.15);
    EXPECT_DOUBLE_EQ(MotorSafetyFactor("nothing", 3, 15, true), 1.15);
    // A power of 5.5 lies on the boundary of the first two KT4-72 bands. The earlier row wins, so
    // an upper end counts as inside its band.
    EXPECT_EQ(MotorSafetyFactor("KT4-72", 5.5, 15, false), 1.3);   // first row in look-up order
    EXPECT_EQ(MotorSafetyFactor("KT4-72", 5.6, 15, false), 1.15);
    EXPECT_EQ(MotorSafetyFactor("KT4-72", 90, 15, false), 1.1);    // -1: no upper bound
    EXPECT_EQ(MotorSafetyFactor("KT4-72", 0.1, 15, false), 1.3);   // -1: no lower bound
    // 1.2 is returned when no band of the series matches, just as for an unknown series.
    EXPECT_EQ(MotorSafetyFactor("KD-11", 5, 15, false), 1.2);      // outside its only band
    EXPECT_EQ(MotorSafetyFactor("nothing", 3, 15, false), 1.2);
}

TEST(OctaveRowsTest, RowCountIsBoundedByTheFieldsTheRowHolds)
{
    platform::ScopedScriptedDialogs dialogs;
    TableSpec spec;
    spec.fields = {{"ModelName", CT_TEXT, 1, CT_TEXT},
                   {"F8Count", CT_INT, 1, CT_INT},
                   {"F0", CT_DOUBLE, 6, CT_DOUBLE},
                   {"F0D", CT_FLOAT, 8, CT_FLOAT},
                   {"F1", CT_DOUBLE, 6, CT_DOUBLE},
                   {"F1D", CT_DOUBLE, 8, CT_DOUBLE},
                   {"F2", CT_DOUBLE, 6, CT_DOUBLE},
                   {"F2D", CT_DOUBLE, 7, CT_DOUBLE}};  // short: row 2 is not read
    // F8Count declares 9 rows, but only F0 to F2 exist and F2D holds 7 levels instead of 8. That
    // makes rows 0 and 1 the only complete ones.
    spec.records.push_back({Text("M1"), Numbers({9}),
                            Numbers({1000, 0, 0, 0, 0.5, 3}), Numbers({80, 81, 82, 83, 84, 85, 86, 87}),
                            Numbers({2000, 0, 0, 0, 0.5, 5}), Numbers({70, 71, 72, 73, 74, 75, 76, 77}),
                            Numbers({3000, 0, 0, 0, 0.5, 7}), Numbers({60, 61, 62, 63, 64, 65, 66})});
    spec.records.push_back({Text("M2"), Numbers({1}),
                            Numbers({1000, 0, 0, 0, 0.5, 3}), Numbers({80, 81, 82, 83, 84, 85, 86, 87}),
                            Numbers({2000, 0, 0, 0, 0.5, 5}), Numbers({70, 71, 72, 73, 74, 75, 76, 77}),
                            Numbers({3000, 0, 0, 0, 0.5, 7}), Numbers({60, 61, 62, 63, 64, 65, 66})});
    CMyTable table;
    LoadTable(table, spec, "ModelName");

    const auto rows = ReadOctaveRows(*table.RecordAt(0));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].data[0], 2000);
    EXPECT_EQ(rows[1].data[5], 5);
    EXPECT_EQ(rows[0].levels[7], 87);
    EXPECT_EQ(ReadOctaveRows(*table.RecordAt(1)).size(), 1u);  // the declared count when it fits
    // Cutting the declared count down to the rows the record holds shows no dialog.
    EXPECT_TRUE(dialogs->shown.empty());
}

} // namespace
