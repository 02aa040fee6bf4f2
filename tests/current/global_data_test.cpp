/*
 * Checks the process-wide settings object: its start values after construction, how the run stamp
 * is derived from a tick count, when the settings file turns inner mode on, and that the accessor
 * hands out one shared instance.
 */
#include "current/GlobalData.h"
#include "platform/base/Paths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>

using testsupport::TempFolder;

TEST(GlobalData, ConstructionGivesTheStartValues)
{
    TempFolder folder;
    // The program folder is set before construction because the curve picture path is built from
    // it, then cleared again.
    platform::SetProgramFolder(folder.Path());
    const CGlobalData data;
    platform::SetProgramFolder({});
    EXPECT_EQ(data.productLine, 0);
    EXPECT_TRUE(data.innerMode);
    EXPECT_EQ(data.languageCode, "cn");
    EXPECT_EQ(data.curvePicturePath, folder.Path() + "drawline.bmp");
    ASSERT_FALSE(data.runStamp.empty());
    // Round-tripping through stoll shows the stamp is a plain decimal integer with no padding.
    EXPECT_EQ(data.runStamp, std::to_string(std::stoll(data.runStamp)));
}

TEST(GlobalData, RunStampIsTheTickCountAsASigned32BitNumber)
{
    struct Case {
        std::uint64_t ticks;
        const char* stamp;
    };
    // The low 32 bits are read as signed: 2147483648 (2^31) gives -2^31, and 4294967296 + 42 keeps
    // only 42.
    const Case cases[] = {
        {0, "0"},
        {123456, "123456"},
        {2147483647ull, "2147483647"},
        {2147483648ull, "-2147483648"}, // 2^31 and more: a leading minus sign
        {4294967295ull, "-1"},
        {4294967296ull + 42, "42"}, // the count wraps at 2^32 as the original's did
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunStampFromTicks(c.ticks), c.stamp) << c.ticks;
}

TEST(GlobalData, InnerModeOnlyWhenTheSettingIsOne)
{
    TempFolder folder;
    struct Case {
        const char* content; // null: no file at all
        bool inner;
    };
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"[setting]\r\nurg=cn\r\n", false},
        {"[setting]\r\ninner=1\r\n", true},
        {"[SETTING]\r\nINNER=1\r\n", true}, // sections and keys regardless of letter case
        {"[setting]\r\ninner=true\r\n", false},
        {"[setting]\r\ninner=2\r\n", false},
        {"[setting]\r\ninner=0\r\n", false},
        {"[other]\r\ninner=1\r\n", false},
        // CP936 text elsewhere in the file does not disturb the key.
        {"; 岚朔风机选型软件\r\n[setting]\r\nurg=cn\r\nname=风机\r\ninner=1\r\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own subfolder, so a case without content never finds a file an earlier
        // case wrote; n was already incremented, hence n - 1 below.
        const std::string path = folder.File("case" + std::to_string(n++) + "/" + SettingsFileName);
        if (c.content)
            folder.WriteCp936("case" + std::to_string(n - 1) + "/" + SettingsFileName, c.content);
        EXPECT_EQ(ReadInnerModeSetting(path), c.inner) << (c.content ? c.content : "(no file)");
    }
}

TEST(GlobalData, TheProcessWideInstanceIsOneObject)
{
    // Equal addresses on two calls show one instance.
    EXPECT_EQ(&TheGlobalData(), &TheGlobalData());
}
