/*
 * Tests the settings reader: the defaults it falls back to with no settings file, the base,
 * fan-use key and default-model sections, the client level and what it hides, pictures chosen by
 * the start-up language, and picture paths matched whatever their letter case. Each test creates a
 * NorvoFolder first. It then reads either through a fresh CGlobalData with Load(), or through the
 * shared TheGlobalData() after folder.Settings has written a file.
 */
#include "classic/app/GlobalData.h"
#include "classic/project/FanSelItem.h"
#include "tests/classic/app/NorvoFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using classic::CGlobalData;
using classic::TheGlobalData;
using norvo_test::NorvoFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// With no settings file, the pictures and the recent-file list fall back to fixed names under the
// folder's lib directory, and the language is "cn". With no fan-use keys, a new item gets an empty
// fan use.
TEST(NorvoSettings, MissingFileGivesTheDefaults)
{
    NorvoFolder folder;
    CGlobalData settings;
    settings.Load();
    EXPECT_EQ(settings.DefaultModels.Count(), 0);
    EXPECT_THAT(settings.FanUseKeys, IsEmpty());
    EXPECT_EQ(settings.LanguageCode, "cn");
    EXPECT_EQ(settings.BackgroundPicture, folder.Path() + "lib/img/bkground.jpg");
    EXPECT_EQ(settings.MainLogo, folder.Path() + "lib/img/mainlogo.jpg");
    EXPECT_EQ(settings.ApplicationIcon, folder.Path() + "lib/img/logo.ico");
    EXPECT_EQ(settings.SplashPicture, folder.Path() + "lib/img/loading.jpg");
    EXPECT_EQ(settings.RecentFileListPath, folder.Path() + "lib/lastopen.cfg");
    EXPECT_EQ(settings.VersionText, "0");
    EXPECT_EQ(settings.ClientLevel, 0);
    EXPECT_EQ(classic::NewItemFanUse(), "");
}

TEST(NorvoSettings, SectionsAreReadInFileOrder)
{
    NorvoFolder folder;
    // The file uses CRLF line ends. 排烟 has a value while 通风 and 空调 are empty, yet all three count
    // as keys, kept in file order. KT4-72 appears twice under default-model, so the count is 2,
    // not 3.
    folder.Settings("[base]\r\niversion=3.7\r\nclient=1\r\n"
                    "[fantype-key]\r\n排烟=x\r\n通风=\r\n空调=\r\n"
                    "[default-model]\r\nKT4-72=A\r\nMOXT=B\r\nKT4-72=D\r\n");
    const CGlobalData& settings = TheGlobalData();
    EXPECT_THAT(settings.FanUseKeys, ElementsAre("排烟", "通风", "空调"));
    // The first key is a new item's fan use.
    EXPECT_EQ(classic::NewItemFanUse(), "排烟");
    EXPECT_EQ(classic::FanSelItem().FanUse, "排烟");
    EXPECT_EQ(settings.DefaultModels.Count(), 2);
    EXPECT_EQ(settings.DefaultModels.Get("KT4-72"), "A"); // a series named twice keeps its first line
    EXPECT_EQ(settings.DefaultModels.Get("MOXT"), "B");
    // A series missing from the section reads as an empty string.
    EXPECT_EQ(settings.DefaultModels.Get("KD-11"), "");
    EXPECT_EQ(settings.VersionText, "3.7");
    EXPECT_EQ(settings.ClientLevel, 1);
}

TEST(NorvoSettings, ClientLevelDecidesWhatIsShown)
{
    // Each case pairs a client= text with the level read and the two visibility flags. Per the
    // table, level 0 shows both, level 2 hides both, and every other level hides only the
    // accessories. Any text that is not a whole 32-bit number reads as 0, for example "2.5", "abc"
    // or an empty value.
    const struct {
        const char* text;
        int level;
        bool accessories;
        bool fanUse;
    } cases[] = {
        {"0", 0, true, true},   {"1", 1, false, true},  {"2", 2, false, false},
        {"3", 3, false, true},  {"-1", -1, false, true}, {"abc", 0, true, true},
        {"", 0, true, true},    {"2.5", 0, true, true}, {"8589934594", 0, true, true}, // beyond 32 bits
    };
    NorvoFolder folder;
    for (const auto& c : cases) {
        // One folder is rewritten on each pass, and << c.text makes a failing check name its
        // input.
        folder.Settings(std::string("[base]\r\nclient=") + c.text + "\r\n");
        EXPECT_EQ(TheGlobalData().ClientLevel, c.level) << c.text;
        EXPECT_EQ(TheGlobalData().ShowsAccessories(), c.accessories) << c.text;
        EXPECT_EQ(TheGlobalData().ShowsFanUse(), c.fanUse) << c.text;
    }
}

TEST(NorvoSettings, PicturesFollowTheLanguageOfStartUp)
{
    // The start-up language is "en", so the _en keys win over the _cn ones. Backslash paths, with
    // or without a leading backslash, come out as forward-slash paths under the folder.
    NorvoFolder folder("en");
    folder.Settings("[img]\r\nbk_cn=\\lib\\img\\cn.jpg\r\nbk_en=\\lib\\img\\en.jpg\r\n"
                    "loading_en=lib\\img\\splash_en.jpg\r\nmainlogo_cn=\\lib\\img\\logo_cn.jpg\r\n");
    const CGlobalData& settings = TheGlobalData();
    EXPECT_EQ(settings.LanguageCode, "en");
    EXPECT_EQ(settings.BackgroundPicture, folder.Path() + "lib/img/en.jpg");
    EXPECT_EQ(settings.SplashPicture, folder.Path() + "lib/img/splash_en.jpg");
    // No key for this language: the default picture.
    EXPECT_EQ(settings.MainLogo, folder.Path() + "lib/img/mainlogo.jpg");

    // Read once: a later language change does not move the pictures.
    CMultiLanguage::GetInstance().SetLanguage("cn");
    EXPECT_EQ(settings.LanguageCode, "en");
}

TEST(NorvoSettings, PicturePathsFindFilesWhateverTheirLetterCase)
{
    NorvoFolder folder;
    // The file on disk is BkGround.JPG while the key says \LIB\img\bkground.jpg. The expected
    // value carries the disk's own casing.
    folder.Picture("lib/img/BkGround.JPG", 4, 4, Qt::white, "JPEG");
    folder.Settings("[img]\r\nbk_cn=\\LIB\\img\\bkground.jpg\r\n");
    EXPECT_EQ(TheGlobalData().BackgroundPicture, folder.Path() + "lib/img/BkGround.JPG");
}
