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
        diameters_ = catalogue::DescribeTable(TheDataMgr().Table(catalogue::SlotAxialDiameters));
    }
    void TearDown() override
    {
        Replace(catalogue::SlotAxialPerformance, sample_);
        Replace(catalogue::SlotAxialDiameters, diameters_);
    }

    // Every row of a table with the numbers of the named fields replaced.
    static void SetEveryRow(int slot, const std::vector<std::pair<std::string, double>>& values)
    {
        TableSpec spec = catalogue::DescribeTable(TheDataMgr().Table(slot));
        for (const auto& [name, value] : values) {
            const int field = Field(spec, name.c_str());
            ASSERT_GE(field, 0) << name;
            for (auto& row : spec.records)
                row[static_cast<std::size_t>(field)].numbers = {value};
        }
        Replace(slot, spec);
    }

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

    TableSpec sample_, diameters_;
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

// A row's motor power and the diameters' arrangement limits are single-precision catalogue powers.
// A row that needs a standard power gets that power, not the next, and a motor of the LH1 limit's
// power is not below it: the arrangement is LH2. A motor a step below the limit stays LH1.
TEST_F(AxialRowsTest, AMotorOfTheLimitsPowerIsNotBelowIt)
{
    const bool all[4] = {true, true, true, true};
    const struct {
        double power, lower; // a standard power and the one before it (0: none)
    } cases[] = {{0.37, 0}, {0.55, 0.37}, {1.1, 0.75}, {2.2, 1.5}, {1.5, 1.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        ASSERT_NO_FATAL_FAILURE(SetEveryRow(catalogue::SlotAxialDiameters, {{"LH1_2", c.power}, {"LH1_4", c.power}, {"LH1_6", c.power},
                                                    {"LH1_8", c.power}, {"LH2_2", 100}, {"LH2_4", 100},
                                                    {"LH2_6", 100}, {"LH2_8", 100}}));
        for (double need : {c.power, c.lower}) {
            if (need == 0)
                continue;
            const bool atLimit = need == c.power;
            ASSERT_NO_FATAL_FAILURE(SetEveryRow(catalogue::SlotAxialPerformance, {{"MaxPower", need}}));
            ASSERT_GE(Select(all), 1);
            for (CResultRecord* candidate : Candidates()) {
                EXPECT_EQ(candidate->values[13], need);
                EXPECT_EQ(candidate->Text(5), atLimit ? "LH2" : "LH1") << need;
                EXPECT_EQ(candidate->values[68], atLimit ? 2 : 1) << need;
            }
        }
    }
}

} // namespace
