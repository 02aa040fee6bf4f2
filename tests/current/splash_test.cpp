#include "controls/ImageButton.h"
#include "current/GlobalData.h"
#include "current/LogWin.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Process.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/FormKeys.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using norvo4_test::ProgramFolder;

namespace {

// A missing name is reported as a failure that does not stop the test.
TImageButton* Button(QWidget& form, const char* name)
{
    auto* button = form.findChild<TImageButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
}

void ClickButton(QWidget& form, const char* name)
{
    TImageButton* button = Button(form, name);
    controls_test::Click(button, button->rect().center());
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TheGlobalData().productLine = 7;
        TheGlobalData().languageCode = "cn";
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    }
    void TearDown() override { TheGlobalData().productLine = 0; }

    ProgramFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
};

} // namespace

TEST_F(SplashTest, EachButtonClosesTheWindowWithItsOutcome)
{
    struct Case {
        const char* button;
        int productLine; // 7: left as it was
        TLogWin::Outcome outcome;
        bool endsProgram;
    };
    const Case cases[] = {
        {"ImageButton1", 0, TLogWin::Outcome::ProductChosen, false}, // 空调风机
        {"ImageButton2", 1, TLogWin::Outcome::ProductChosen, false}, // 工程风机
        {"ImageButton3", 7, TLogWin::Outcome::ExitNow, true},        // the close button
    };
    for (const Case& c : cases) {
        // Put back to 7 for each case, since the case before may have changed it.
        TheGlobalData().productLine = 7;
        TLogWin splash;
        splash.open();
        ASSERT_TRUE(splash.isVisible());
        ClickButton(splash, c.button);
        EXPECT_FALSE(splash.isVisible()) << c.button;
        EXPECT_EQ(TheGlobalData().productLine, c.productLine) << c.button;
        EXPECT_EQ(splash.GetOutcome(), c.outcome) << c.button;
        EXPECT_EQ(splash.EndsProgram(), c.endsProgram) << c.button;
    }
    // Closed by the system: start-up goes on with the product line as it was.
    TheGlobalData().productLine = 0;
    TLogWin splash;
    splash.open();
    splash.reject();
    EXPECT_FALSE(splash.EndsProgram());
    EXPECT_EQ(TheGlobalData().productLine, 0);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(processes->started.empty());
}

TEST_F(SplashTest, ControlsStandWhereTheFormPutsThem)
{
    TLogWin splash;
    // The picture fills the form's lower part: 152 plus 348 is the form's 500.
    EXPECT_EQ(splash.size(), QSize(752, 500));
    EXPECT_EQ(splash.findChild<QLabel*>("Image2")->geometry(), QRect(0, 152, 752, 348));
    // Product-line buttons 34 pixels above the large picture; the language button's bottom on theirs.
    EXPECT_EQ(Button(splash, "ImageButton1")->geometry(), QRect(645, 118, 85, 25));
    EXPECT_EQ(Button(splash, "ImageButton2")->geometry(), QRect(556, 118, 85, 25));
    EXPECT_EQ(Button(splash, "btnCn")->geometry(), QRect(522, 124, 29, 19));
    EXPECT_EQ(Button(splash, "ImageButton3")->geometry(), QRect(717, 3, 19, 15));
    EXPECT_EQ(Button(splash, "ImageButton2")->NormalPicName(), "normal_btn.bmp");
    EXPECT_EQ(Button(splash, "ImageButton2")->Caption(), "工程风机");
    EXPECT_EQ(Button(splash, "btnCn")->Caption(), "CN");
}

TEST_F(SplashTest, TheBandAboveThePictureTilesTheBackgroundAndAMissingOneDrawsNothing)
{
    {
        TLogWin splash;
        // With no bk2.bmp in the folder the band keeps the form's colour.
        const QImage image = splash.grab().toImage();
        EXPECT_EQ(image.pixelColor(300, 20), QColor(192, 192, 192)); // the form's own silver
    }
    ASSERT_NO_FATAL_FAILURE(folder.Picture("bk2.bmp", 8, 8, QColor(10, 80, 160)));
    TLogWin splash;
    const QImage image = splash.grab().toImage();
    EXPECT_EQ(image.pixelColor(300, 20), QColor(10, 80, 160));
    // Pixel (747, 147) lies far beyond the 8 by 8 picture, near the band's bottom right, so its
    // colour shows the picture repeated across the band.
    EXPECT_EQ(image.pixelColor(747, 147), QColor(10, 80, 160));
}

TEST_F(SplashTest, LanguageButtonShowsTheCodeAndTicksTheCurrentLanguage)
{
    TLogWin splash;
    splash.show();
    // Cleared first, so the "cn" seen afterwards was written by the click; the caption changes
    // from the form's "CN" to that stored code.
    TheGlobalData().languageCode.clear();
    ClickButton(splash, "btnCn");
    EXPECT_EQ(TheGlobalData().languageCode, "cn");
    EXPECT_EQ(Button(splash, "btnCn")->Caption(), "cn");
    auto* menu = splash.findChild<QMenu*>("pm1");
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(splash.findChild<QAction*>("CnMenu")->isChecked());
    EXPECT_FALSE(splash.findChild<QAction*>("EnMenu")->isChecked());
    // The menu opens to the left of the button's bottom right corner.
    const QWidget* button = Button(splash, "btnCn");
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    // QRect::topRight's x is one pixel left of the right edge, hence the added 1.
    EXPECT_EQ(menu->geometry().topRight().x() + 1, corner.x());
    EXPECT_EQ(menu->geometry().top(), corner.y());
    // The menu is hidden so it stays open in no later test.
    menu->hide();
}

TEST_F(SplashTest, ChangingTheLanguageAsksThenSavesItAndStartsTheProgramAnew)
{
    TLogWin splash;
    splash.open();
    ClickButton(splash, "btnCn");
    auto* cn = splash.findChild<QAction*>("CnMenu");
    auto* en = splash.findChild<QAction*>("EnMenu");

    // The language already ticked: nothing at all.
    cn->trigger();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(cn->isChecked());

    // English, answered No: everything as it was.
    dialogs->answers = {platform::IDNO};
    en->trigger();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "修改语言，软件将重新启动，是否继续？");
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING);
    EXPECT_FALSE(en->isChecked());
    EXPECT_TRUE(cn->isChecked());
    EXPECT_THAT(folder.LanguageConfig(), ::testing::HasSubstr("default=cn"));
    EXPECT_TRUE(processes->started.empty());
    EXPECT_TRUE(splash.isVisible());

    // English, answered Yes: saved as the default, the program started anew, this one ends.
    dialogs->answers = {platform::IDYES};
    en->trigger();
    EXPECT_THAT(folder.LanguageConfig(), ::testing::HasSubstr("default=en"));
    EXPECT_EQ(CMultiLanguage::GetInstance().CurrentLanguage(), "en");
    ASSERT_EQ(processes->started.size(), 1u);
    const platform::StartRequest& start = processes->started[0];
    EXPECT_EQ(start.kind, platform::StartRequest::Kind::Program);
    EXPECT_EQ(start.program, platform::ProgramExecutable());
    EXPECT_EQ(platform::ExtractFilePath(start.program), folder.Path());
    EXPECT_TRUE(start.arguments.empty());
    EXPECT_EQ(start.workingFolder, folder.Path());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.GetOutcome(), TLogWin::Outcome::Restart);
    EXPECT_TRUE(splash.EndsProgram());
}

TEST_F(SplashTest, EnglishTextsComeFromTheLanguageFile)
{
    // The English default is written and loaded before the window is made, so its texts are read
    // from en.lg.
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    TLogWin splash;
    EXPECT_EQ(splash.findChild<QLabel*>("lab3")->text().toStdString(), "Kestrane Fan Selection Software");
    EXPECT_EQ(Button(splash, "ImageButton1")->Caption(), "HVAC Fans");
    // The test expects MissingFormKeys to find none of the form's keys missing from en.lg.
    EXPECT_THAT(testsupport::MissingFormKeys(&splash, folder.File("lib/lg/en.lg")), ::testing::IsEmpty());
}
