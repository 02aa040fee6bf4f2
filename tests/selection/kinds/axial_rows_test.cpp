#include "common/catalogue/CatalogueWriter.h"
#include "selection/Axialfanselect.h"
#include "tests/selection/kinds/KindsFixture.h"

namespace {

using catalogue::TableSpec;

void Replace(int slot, const TableSpec& spec)
{
    platform::ByteWriter out;
    catalogue::WriteTable(out, spec);
    platform::ByteReader in(out.Bytes());
    TheDataMgr().Table(slot).Load(in, catalogue::Slots[static_cast<std::size_t>(slot)].keyList);
}

// The sample performance table with extra rows, put back afterwards.
class AxialRowsTest : public SampleCatalogueTest {
protected:
    void SetUp() override
    {
        SampleCatalogueTest::SetUp();
        sample_ = catalogue::DescribeTable(TheDataMgr().Table(catalogue::SlotAxialPerformance));
    }
    void TearDown() override { Replace(catalogue::SlotAxialPerformance, sample_); }

    // A copy of every 4-pole row of one group under another pole count.
    void AddPoleCount(int poles)
    {
        TableSpec spec = catalogue::DescribeTable(TheDataMgr().Table(catalogue::SlotAxialPerformance));
        const int poleField = Field(spec, "tPole");
        const std::size_t count = spec.records.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto row = spec.records[i];
            if (row[static_cast<std::size_t>(poleField)].numbers[0] != 4)
                continue;
            row[static_cast<std::size_t>(poleField)].numbers = {static_cast<double>(poles)};
            spec.records.push_back(row);
        }
        Replace(catalogue::SlotAxialPerformance, spec);
    }

    static int Field(const TableSpec& spec, const char* name)
    {
        for (std::size_t i = 0; i < spec.fields.size(); ++i)
            if (spec.fields[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    static int Select(const bool* poles, bool range = false)
    {
        GlobalCalResult().Clear();
        return SelectAxialFans("0103", "ptfj", "KA-40", 12000, 0, 200, 0, 0, 1.2, nullptr, poles, 0, 0, 30, 40, range,
                               "[S0]", 3, -1);
    }

    TableSpec sample_;
};

TEST_F(AxialRowsTest, PoleFlagsAndPoleCountsWithoutAFlag)
{
    const bool all[4] = {true, true, true, true};
    const int plain = Select(all);
    ASSERT_GE(plain, 2);
    const bool noFour[4] = {true, false, true, true};
    Select(noFour);
    for (CResultRecord* c : Candidates())
        EXPECT_NE(c->Text(3), "4");

    // Rows of 5 or 12 poles have no flag: they are passed over, not read outside the flags.
    AddPoleCount(5);
    AddPoleCount(12);
    EXPECT_EQ(Select(all), plain);
    for (CResultRecord* c : Candidates())
        EXPECT_TRUE(c->Text(3) == "4" || c->Text(3) == "6") << c->Text(3);

    // 8-pole copies are offered, except for a range duty.
    AddPoleCount(8);
    EXPECT_GT(Select(all), plain);
    Select(all, true);
    for (CResultRecord* c : Candidates()) {
        EXPECT_NE(c->Text(3), "8");
        EXPECT_EQ(c->values[13], c->values[64]);  // the motor power itself, not a standard power
    }
}

} // namespace
