/*
 * Checks how the project header record is reset, written and read back. It compares the header's
 * bytes with blocks that the test generator lays out from JSON. Each test installs a parts table
 * through ScopedTable, because Reset fills the brand map from that table. HeaderBytes serialises a
 * header through RecordWriter, and GeneratedHeaderBlock cuts the header block out of a whole
 * generated file so the two can be compared. Reads go through ByteReader with a file version,
 * which decides whether the trailing smart-selection settings must be present.
 */
#include "tests/project/ProjectTestSupport.h"

#include "platform/base/ByteStream.h"
#include "project/CBaseInfo.h"
#include "project/RecordText.h"

#include <gtest/gtest.h>

using projecttest::Column;
using projecttest::ProjectTest;
using projecttest::ScopedTable;

namespace {

std::string HeaderBytes(const CBaseInfo& header)
{
    project::RecordWriter out;
    header.Write(out);
    return out.Take();
}

// The header block of a generated file: behind the signature, the version and an empty view block.
std::string GeneratedHeaderBlock(const std::string& file)
{
    // The block starts after 32 bytes (4 + 20 + 4 + 4) and stops 4 bytes before the file's end, so
    // a file generated without its item count has to be padded with 4 bytes first.
    const std::size_t start = 4 + 20 + 4 + 4;
    return file.substr(start, file.size() - start - 4); // without the item count
}

class HeaderTest : public ProjectTest {
protected:
    // The parts table of a test: code, brandfirst.
    ScopedTable Parts(const std::vector<std::vector<std::string>>& rows)
    {
        return ScopedTable(catalogue::SlotAccessoryParts, {{"code"}, {"brandfirst"}, {"cn_name"}, {"en_name"}}, rows);
    }
};

TEST_F(HeaderTest, ResetGivesTheDefaultsAndTheBrandOfEveryPart)
{
    // Code ptdj appears twice, so Reset must collapse it to one entry holding the later brand
    // SIEM, leaving two entries in all.
    ScopedTable parts = Parts({{"ptdj", "VORK"}, {"fbdj", "ABB"}, {"ptdj", "SIEM"}});
    CBaseInfo h;
    h.projectName = "x";
    // A changed name and a stale brand show that Reset replaces what was there rather than merging
    // with it.
    h.brandByPart.Add("old", "1");
    h.Reset();
    EXPECT_EQ(h.projectName, "Untitled");
    EXPECT_GT(h.createTime, 40000.0); // a day of this century
    EXPECT_EQ(h.temperature, 20);
    EXPECT_EQ(h.airDensity, 1.2);
    EXPECT_EQ(h.threePhaseVoltageIndex, 1);
    EXPECT_EQ(h.axialVelocityFire, 12);
    EXPECT_EQ(h.velocityPriority, 5);
    EXPECT_EQ(h.speedLimitPercent, "85");
    EXPECT_EQ(h.motorSpeedMaxPercent, "110");
    // One entry per code, the later record's brand winning; nothing of before.
    EXPECT_EQ(h.brandByPart.Count(), 2);
    EXPECT_EQ(h.brandByPart.Get("ptdj"), "SIEM");
    EXPECT_EQ(h.brandByPart.Get("fbdj"), "ABB");
    EXPECT_FALSE(h.brandByPart.Exists("old"));
}

TEST_F(HeaderTest, DefaultHeaderBlockIsByteForByteTheLaidOutBlock)
{
    ScopedTable parts = Parts({{"ptdj", "VORK"}, {"sddj", "双速"}});
    CBaseInfo h;
    h.Reset();
    // Pinned to the same value the generator is given, so the comparison does not depend on the
    // time Reset put there.
    h.createTime = 45292.75;
    // Only createTime and the brands are spelled out, so every other field of the laid-out block
    // must equal what Reset produced.
    const std::string expected = GeneratedHeaderBlock(Generate(R"({
        "header": {"createTime": 45292.75, "brandByPart": [["ptdj", "VORK"], ["sddj", "双速"]]}})"));
    EXPECT_EQ(HeaderBytes(h), expected);
}

TEST_F(HeaderTest, EveryFieldReadsBackAsWritten)
{
    // An empty parts table keeps Reset from adding brands, so the brand map is written empty and
    // reads back empty.
    ScopedTable parts = Parts({});
    CBaseInfo h;
    h.Reset();
    h.projectName = "";                  // an empty text is its length alone
    h.customerName = "岚朔 客户";
    h.remark = std::string("a\xE9z");    // not valid UTF-8: kept byte for byte
    h.altitude = 1500.5;
    h.singlePhaseFrequencyIndex = 1;
    h.useMotorSafetyFactor = true;
    h.motorSafetyFactor = -1;            // shown as an empty field, stored as it is
    h.flowUnit = 3;
    h.pressureUnit = 2;
    h.centrifugalVelocityFire = 17.25;
    h.velocityPriority = 0;
    h.speedLimitPercent = "";             // empty texts read back empty, not as their defaults
    h.velocityLimitFire = "15.5";
    const std::string bytes = HeaderBytes(h);
    // The empty project name is the first field written, so the record opens with four zero bytes
    // of length.
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));

    CBaseInfo back;
    platform::ByteReader in(bytes);
    ASSERT_TRUE(back.Read(in, 6));
    // The read must consume the whole block; leftover bytes would mean Read and Write disagree on
    // the layout.
    EXPECT_TRUE(in.AtEnd());
    // Writing the read header again and matching the bytes covers every field at once, including
    // the invalid remark bytes and the negative safety factor.
    EXPECT_EQ(HeaderBytes(back), bytes);
    EXPECT_EQ(back.customerName, "岚朔 客户");
    EXPECT_EQ(back.motorSafetyFactor, -1);
    EXPECT_EQ(back.brandByPart.Count(), 0);
    EXPECT_EQ(back.speedLimitPercent, "");
    EXPECT_EQ(back.velocityLimitFire, "15.5");
}

TEST_F(HeaderTest, ReadingAddsToTheBrandsAlreadyThere)
{
    ScopedTable parts = Parts({});
    CBaseInfo file;
    file.Reset();
    // In the file's brands, ptdj differs from h's entry and new is absent from h.
    file.brandByPart.Add("ptdj", "ABB");
    file.brandByPart.Add("new", "X");
    CBaseInfo h;
    h.Reset();
    h.brandByPart.Add("ptdj", "VORK");
    h.brandByPart.Add("fbdj", "VORK");
    const std::string bytes = HeaderBytes(file);
    platform::ByteReader in(bytes);
    ASSERT_TRUE(h.Read(in, 6));
    // Three entries result: ptdj taken from the file, fbdj kept from before the read, and new
    // added. Nothing is cleared before the read.
    EXPECT_EQ(h.brandByPart.Count(), 3);
    EXPECT_EQ(h.brandByPart.Get("ptdj"), "ABB");
    EXPECT_EQ(h.brandByPart.Get("fbdj"), "VORK");
}

TEST_F(HeaderTest, IndexesOutsideTheirRangeReadAsZero)
{
    struct Case {
        const char* field;
        int stored;
        // Pointer to the int member that the stored value lands in, so one loop checks every index
        // field.
        int CBaseInfo::*member;
        int expected;
    };
    // Each field has its own range: flowUnit keeps 3 but drops 4, and threePhaseVoltageIndex keeps
    // 1 while singlePhaseVoltageIndex drops 2.
    const Case cases[] = {
        {"singlePhaseVoltageIndex", 2, &CBaseInfo::singlePhaseVoltageIndex, 0},
        {"singlePhaseFrequencyIndex", -1, &CBaseInfo::singlePhaseFrequencyIndex, 0},
        {"threePhaseVoltageIndex", 1, &CBaseInfo::threePhaseVoltageIndex, 1},
        {"threePhaseFrequencyIndex", 7, &CBaseInfo::threePhaseFrequencyIndex, 0},
        {"flowUnit", 3, &CBaseInfo::flowUnit, 3},
        {"flowUnit", 4, &CBaseInfo::flowUnit, 0},
        {"pressureUnit", 1000, &CBaseInfo::pressureUnit, 0},
    };
    for (const Case& c : cases) {
        // The file's header sets only the one field under test; every other field keeps the
        // generator's default.
        const std::string file =
            Generate(std::string(R"({"header": {")") + c.field + "\": " + std::to_string(c.stored) + "}}");
        const std::string block = GeneratedHeaderBlock(file);
        platform::ByteReader in(block);
        CBaseInfo h;
        ASSERT_TRUE(h.Read(in, 6)) << c.field;
        EXPECT_EQ(h.*c.member, c.expected) << c.field << " " << c.stored;
    }
}

TEST_F(HeaderTest, OnlyAnOlderFileMayEndBeforeTheSmartSettings)
{
    const std::string full = GeneratedHeaderBlock(Generate(R"({"header": {"velocityPriority": 9,
        "speedLimitPercent": "70"}})"));
    // Generated without the smart settings and without an item count. GeneratedHeaderBlock trims
    // the four appended bytes off the end, so the block ends right before the settings.
    const std::string shortBlock =
        GeneratedHeaderBlock(Generate(R"({"header": {"smartSettings": false}, "noItemCount": true})") + "xxxx");
    // A file older than version 4 may end there: the settings take their defaults.
    for (int version : {3, 0}) {
        CBaseInfo h;
        // Set away from its default so the test can see an early end restore it to 5.
        h.velocityPriority = 1;
        // Read reports through this flag that it stopped before the smart settings.
        bool early = false;
        platform::ByteReader in(shortBlock);
        ASSERT_TRUE(h.Read(in, version, &early)) << version;
        EXPECT_TRUE(early);
        EXPECT_EQ(h.velocityPriority, 5);
        EXPECT_EQ(h.speedLimitPercent, "85");
        EXPECT_EQ(h.motorSpeedMaxPercent, "110");
    }
    // The versions that write the settings are cut short there.
    for (int version : {4, 5, 6}) {
        CBaseInfo h;
        platform::ByteReader in(shortBlock);
        EXPECT_FALSE(h.Read(in, version)) << version;
    }
    // Cut anywhere inside the smart-selection rows, or before them: the read fails.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        // At exactly this length a version-3 read stops early and succeeds, so this cut is left
        // out of the loop.
        if (cut == shortBlock.size())
            continue;
        for (int version : {3, 6}) {
            CBaseInfo h;
            platform::ByteReader in(std::string_view(full).substr(0, cut));
            EXPECT_FALSE(h.Read(in, version)) << cut << " v" << version;
        }
    }
    // An impossible text length in the last rows fails too.
    std::string bad = full;
    // Stepping back over the trimmed count's 4 bytes and the 3 text bytes lands on the start of
    // that text's length field.
    const std::size_t lastText = bad.size() - 4 - 3; // the length of "110"
    // Whatever the byte order, setting the last length byte to 0x7F makes the length far exceed
    // the three bytes left.
    bad[lastText + 3] = 0x7F;
    CBaseInfo h;
    platform::ByteReader in(bad);
    EXPECT_FALSE(h.Read(in, 6));
}

TEST_F(HeaderTest, SmartLimitsAreNumbersReadWithoutTheLocale)
{
    CBaseInfo h;
    h.Reset();
    // Reset's text "85" reads as the number 85, and none of the default limit texts counts as
    // invalid.
    EXPECT_EQ(h.SpeedLimitPercentValue(), 85);
    EXPECT_TRUE(h.InvalidLimitCaptions().empty());
    h.speedLimitPercent = "90.5";
    h.velocityLimitNormal = "12,5"; // a decimal comma is no number here
    h.velocityLimitFire = "abc";
    // Spaces around a number are accepted, as the value 80 shows.
    h.motorSpeedMinPercent = " 80 ";
    h.motorSpeedMaxPercent = "";
    EXPECT_EQ(h.SpeedLimitPercentValue(), 90.5);
    // Texts that are not numbers fall back: 14 for the normal velocity, 16 for the fire velocity
    // and 110 for the empty maximum speed.
    EXPECT_EQ(h.VelocityLimitNormalValue(), 14);
    EXPECT_EQ(h.VelocityLimitFireValue(), 16);
    EXPECT_EQ(h.MotorSpeedMinPercentValue(), 80);
    EXPECT_EQ(h.MotorSpeedMaxPercentValue(), 110);
    // Three captions: "12,5", "abc" and the empty text are invalid, while " 80 " and "90.5" are
    // valid.
    EXPECT_EQ(h.InvalidLimitCaptions().size(), 3u);
    EXPECT_FALSE(CBaseInfo::IsValidLimitText("nan"));
    // Neither NaN nor a value that overflows a double is accepted as a limit.
    EXPECT_FALSE(CBaseInfo::IsValidLimitText("1e999"));
}

} // namespace
