#include "common/catalogue/DataMgr.h"
#include "controls/ImageButton.h"
#include "current/GlobalData.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "current/PrjUnit.h"
#include "current/Startup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Process.h"
#include "platform/gui/CloseRequest.h"
#include "platform/gui/QtTranslations.h"
#include "project/FanSelProject.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/QtChinese.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;
using norvo4_test::ProgramFolder;

namespace {

// What the splash window saw of the start-up when it was shown.
struct AtSplash {
    bool mainWindowExists = false;
    bool mainWindowVisible = true;
    std::vector<platform::StartRequest> started;
    std::vector<std::string> messages;
    bool updateLogPresent = false;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        TheGlobalData().productLine = 0;
    }
    void TearDown() override
    {
        TheGlobalData().productLine = 0;
        TheGlobalData().innerMode = true;
        TheGlobalData().languageCode = "cn";
        TheFanSelProject().NewUntitled();
    }

    ProgramFolder folder{"en"};
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
};

Norvo4Startup::Options Answering(const char* button, AtSplash& seen, const std::string& updateLog,
                                 platform::ScriptedDialogs& dialogs, platform::RecordingProcesses& processes)
{
    Norvo4Startup::Options options;
    options.runMessageLoop = false;
    options.runSplash = [&seen, button, updateLog, &dialogs, &processes](TLogWin& splash) {
        seen.mainWindowExists = MainUnit != nullptr;
        seen.mainWindowVisible = MainUnit && MainUnit->isVisible();
        seen.started = processes.started;
        for (const platform::ShownMessage& m : dialogs.shown)
            seen.messages.push_back(m.caption + ": " + m.text);
        seen.updateLogPresent = fs::exists(updateLog);
        splash.open();
        auto* clicked = splash.findChild<TImageButton*>(button);
        controls_test::Click(clicked, clicked->rect().center());
    };
    return options;
}

} // namespace

TEST_F(StartupTest, StepsRunInOrderAndTheMainWindowOpensOnANewProject)
{
    folder.Write("norvo4.qnzx", "[setting]\r\ninner=1\r\n");
    folder.Write("upgradelog.txt", "updated");
    folder.Write("Renovo", "the updater");
    if (TheDataMgr().IsLoaded(0))
        GTEST_SKIP() << "the catalogue was loaded by an earlier test of this program";
    folder.Write("Kestrane.series.para", "damaged"); // the catalogue fails to load
    AtSplash seen;
    const std::string updateLog = folder.Path() + "upgradelog.txt";
    Norvo4Startup startup(Answering("ImageButton2", seen, updateLog, *dialogs, *processes));
    EXPECT_EQ(startup.Run(), 0);

    // Before the splash: settings, language, title, the catalogue's failure once, the hidden main
    // window, the updater with this process's id alone, the update log opened.
    EXPECT_TRUE(seen.mainWindowExists);
    EXPECT_FALSE(seen.mainWindowVisible);
    EXPECT_EQ(seen.messages, std::vector<std::string>{"Error: Data file read failed"});
    ASSERT_EQ(seen.started.size(), 2u);
    EXPECT_EQ(seen.started[0].kind, platform::StartRequest::Kind::Program);
    EXPECT_EQ(seen.started[0].program, folder.Path() + "Renovo");
    EXPECT_EQ(seen.started[0].arguments, std::vector<std::string>{std::to_string(::getpid())});
    EXPECT_EQ(seen.started[0].workingFolder, "");
    EXPECT_EQ(seen.started[1].kind, platform::StartRequest::Kind::Document);
    EXPECT_EQ(seen.started[1].program, updateLog);
    EXPECT_TRUE(seen.updateLogPresent);
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_ICONWARNING);

    // After it: the log gone, the product line chosen, the main window shown on the project page.
    EXPECT_FALSE(fs::exists(updateLog));
    EXPECT_EQ(TheGlobalData().productLine, 1);
    EXPECT_TRUE(TheGlobalData().innerMode);
    EXPECT_EQ(TheGlobalData().languageCode, "en");
    EXPECT_EQ(platform::ApplicationTitle(), "Kestrane Fan Selection Software");
    ASSERT_NE(startup.MainWindow(), nullptr);
    EXPECT_TRUE(startup.MainWindow()->isVisible());
    EXPECT_TRUE(PrjUnit && PrjUnit->isVisible());
    EXPECT_TRUE(TheFanSelProject().IsUntitled());
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(processes->started.size(), 2u);
}

TEST_F(StartupTest, WithoutLanguageOrSettingsTheRunIsChineseAndNotInner)
{
    ProgramFolder bare("");
    AtSplash seen;
    Norvo4Startup startup(Answering("ImageButton1", seen, bare.Path() + "upgradelog.txt", *dialogs, *processes));
    startup.Run();
    EXPECT_EQ(TheGlobalData().languageCode, "cn");
    EXPECT_EQ(platform::ApplicationTitle(), "岚朔风机选型软件");
    EXPECT_FALSE(TheGlobalData().innerMode);
    EXPECT_EQ(TheGlobalData().productLine, 0);
    // No updater and no update log: nothing started, nothing opened, nothing said.
    EXPECT_TRUE(seen.started.empty());
    EXPECT_TRUE(seen.messages.empty() || seen.messages == std::vector<std::string>{"Error: Data file read failed"});
    EXPECT_TRUE(startup.MainWindow()->isVisible());
}

TEST_F(StartupTest, TheSplashCloseButtonEndsTheRunBeforeTheMainWindowIsShown)
{
    folder.Write("upgradelog.txt", "updated");
    AtSplash seen;
    Norvo4Startup startup(Answering("ImageButton3", seen, folder.Path() + "upgradelog.txt", *dialogs, *processes));
    EXPECT_EQ(startup.Run(), 0);
    EXPECT_FALSE(startup.MainWindow()->isVisible());
    EXPECT_TRUE(fs::exists(folder.Path() + "upgradelog.txt")); // shown again next time
    EXPECT_FALSE(PrjUnit);
}

TEST_F(StartupTest, ACloseRequestDuringTheSplashIsAnsweredOnceTheMainWindowIsShown)
{
    platform::CloseRequests::Install();
    AtSplash seen;
    Norvo4Startup::Options options = Answering("ImageButton1", seen, folder.Path() + "upgradelog.txt", *dialogs, *processes);
    const auto answerSplash = options.runSplash;
    options.runSplash = [&](TLogWin& splash) {
        ::kill(::getpid(), SIGTERM); // the updater's request, while the splash is open
        EXPECT_TRUE(testsupport::WaitFor("the close request to be read and kept",
                                         [] { return platform::CloseRequests::Pending(); }));
        answerSplash(splash);
    };
    Norvo4Startup startup(options);
    startup.Run();
    // Answered through the close query: an empty project without a copy closes without a question.
    EXPECT_TRUE(testsupport::WaitFor("the kept request to close the main window", [&] {
        return !platform::CloseRequests::Pending() && !startup.MainWindow()->isVisible();
    }));
}

// The updater's request after start-up is the close button's close, with its save question; once
// start-up has ended no request reaches the window it made: the request is only kept.
TEST_F(StartupTest, TheUpdatersCloseRequestReachesTheMainWindowOnlyWhileItLives)
{
    platform::CloseRequests::Install();
    {
        AtSplash seen;
        Norvo4Startup startup(Answering("ImageButton1", seen, folder.Path() + "upgradelog.txt", *dialogs, *processes));
        startup.Run();
        ASSERT_TRUE(startup.MainWindow()->isVisible());
        TheFanSelProject().items.Add(new FanSelItem);
        TheFanSelProject().WriteRecoveryCopy();
        dialogs->shown.clear();
        dialogs->answers = {platform::IDCANCEL};
        ::kill(::getpid(), SIGTERM);
        ASSERT_TRUE(testsupport::WaitFor("the close request's save question", [&] { return !dialogs->shown.empty(); }));
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, "Save the current project?"); // the run is in English
        EXPECT_TRUE(startup.MainWindow()->isVisible()); // Cancel keeps the program running
        EXPECT_FALSE(platform::CloseRequests::Pending());
    }
    dialogs->shown.clear();
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(
        testsupport::WaitFor("the close request to be kept", [] { return platform::CloseRequests::Pending(); }));
    EXPECT_TRUE(dialogs->shown.empty());

    // Answer the kept request here, so that it reaches no later test.
    bool answered = false;
    platform::CloseRequests::SetHandler([&answered] { return answered = true; });
    EXPECT_TRUE(testsupport::WaitFor("the kept request to reach its handler", [&] { return answered; }));
    platform::CloseRequests::SetHandler(nullptr);
    fs::remove(TheFanSelProject().RecoveryFileName());
}

// A message asked while the splash window is up (it holds start-up in its modal loop) belongs to
// the splash, so it comes above it.
TEST_F(StartupTest, AQuestionAskedOverTheSplashComesAboveIt)
{
    QWidget* owner = nullptr;
    const QWidget* splashShown = nullptr;
    AtSplash seen;
    Norvo4Startup::Options options = Answering("ImageButton1", seen, folder.Path() + "upgradelog.txt", *dialogs, *processes);
    const auto answerSplash = options.runSplash;
    options.runSplash = [&](TLogWin& splash) {
        splash.open();
        splashShown = &splash;
        testsupport::LiveDialogs live([&](QDialog& dialog) {
            owner = dialog.parentWidget();
            static_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click();
        });
        splash.CnMenu->trigger(); // the language question
        EXPECT_EQ(live.Answered(), 1);
        answerSplash(splash);
    };
    Norvo4Startup startup(options);
    startup.Run();
    EXPECT_EQ(owner, splashShown);
    EXPECT_EQ(TheGlobalData().languageCode, "en"); // answered No
    EXPECT_TRUE(startup.MainWindow()->isVisible());
}

// Qt's own texts (the standard buttons, the file dialogs) follow the language of the run.
TEST_F(StartupTest, QtsTextsFollowTheLanguageOfTheRun)
{
    if (!testsupport::QtChineseInstalled())
        GTEST_SKIP() << testsupport::QtChineseMissing;
    for (const char* language : {"cn", "en"}) {
        SCOPED_TRACE(language);
        ProgramFolder run(language);
        AtSplash seen;
        Norvo4Startup startup(Answering("ImageButton1", seen, run.Path() + "upgradelog.txt", *dialogs, *processes));
        startup.Run();
        EXPECT_EQ(testsupport::QtYesText() != "&Yes", std::string(language) == "cn");
    }
    platform::UseQtTranslations("en");
}
