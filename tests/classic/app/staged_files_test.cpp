// What the build stages into Norvo's program folder for the windows: the pictures and the settings.
#include "classic/app/GlobalData.h"
#include "platform/base/Paths.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A missing or undecodable file gives a null image of size 0x0, so the size check catches both.
TEST(NorvoStagedFiles, EveryPictureTheWindowsNameLoads)
{
    const struct {
        const char* name;
        int width;
        int height;
    } pictures[] = {
        {"lib/img/bkground.jpg", 1023, 609}, {"lib/img/mainlogo.jpg", 200, 62}, {"lib/img/mainlogo_en.jpg", 200, 62},
        {"lib/img/logo.ico", 32, 32},        {"lib/img/loading.jpg", 523, 362}, {"lib/img/loading_en.jpg", 523, 362},
        {"lib/img/SFIn.bmp", 16, 16},        {"lib/img/SFOut.bmp", 16, 16},
        {"lib/resource/typepic/default.bmp", 64, 64},
    };
    for (const auto& p : pictures) {
        const QImage image(QString::fromStdString(std::string(NORVO_CLASSIC_DIR) + "/" + p.name));
        EXPECT_EQ(image.size(), QSize(p.width, p.height)) << p.name;
    }
}

TEST(NorvoStagedFiles, TheSettingsNameTheStagedPicturesInBothLanguages)
{
    norvo_test::NorvoFolder folder;
    // Settings and pictures are read from the staged program folder, not from the test folder.
    platform::SetProgramFolder(NORVO_CLASSIC_DIR "/");
    for (const char* language : {"cn", "en"}) {
        // The language is set before each Load, and each picture the loaded settings name must
        // decode.
        CMultiLanguage::GetInstance().SetLanguage(language);
        classic::CGlobalData settings;
        settings.Load();
        // In both languages, the loaded settings carry three fan uses, KT4-72's default model "A"
        // and client level 0.
        EXPECT_THAT(settings.FanUseKeys, ::testing::ElementsAre("通风", "空调", "排烟"));
        EXPECT_EQ(settings.DefaultModels.Get("KT4-72"), "A");
        EXPECT_EQ(settings.ClientLevel, 0);
        for (const std::string& picture :
             {settings.BackgroundPicture, settings.MainLogo, settings.ApplicationIcon, settings.SplashPicture})
            EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull()) << language << " " << picture;
    }
    // A picture for every category of the sample catalogue.
    for (const char* category : {"空调离心风机", "直联风机", "轴流风机", "管道风机", "工程风机"}) {
        // Each sample category has its own 64x64 type picture.
        const std::string path = platform::ProgramFile(std::string("lib/resource/typepic/") + category + ".bmp");
        EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(64, 64)) << category;
    }
}
