/*
 * Drives NorvoApplication::Start in a test folder. Without lib/resource/config.ini it shows one
 * message and returns false, starting no updater and building no window. With the file present, it
 * starts the updater Renovo when that exists, passing this process id, then loads the settings and
 * whole catalogue, fades the splash and builds the main window hidden. A project named first on
 * the command line is opened before the list shows; a file that cannot be opened is reported with
 * its path, and a new untitled project is used instead. The open project is shared, so NewProject
 * resets it around each test, and dialogs and processes are scripted or recorded.
 */
#include "classic/app/GlobalData.h"
#include "classic/app/LogWin.h"
#include "classic/app/NorvoApplication.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/ProjectFile.h"
#include "platform/gui/QtTranslations.h"
#include "platform/base/SafeFile.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Process.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/CutShortWhileRead.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/QtChinese.h"

#include <QApplication>
#include <QMessageBox>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include <csignal>
#include <optional>
#include <unistd.h>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::NorvoApplication;
using classic::TheProject;
using classic::TheGlobalData;
using norvo_test::NorvoFolder;

namespace {

// The open project of the run is new before and after each test.
class NewProject {
public:
    // Resetting at both ends keeps one test's open project from reaching the next.
    NewProject() { TheProject().Reset(); }
    ~NewProject() { TheProject().Reset(); }
    NewProject(const NewProject&) = delete;
    NewProject& operator=(const NewProject&) = delete;
};

class NorvoStartUp : public ::testing::Test {
protected:
    // Declared first, so the project is reset before the folder and dialogs are set up.
    NewProject newProject;
    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
};

} // namespace

TEST_F(NorvoStartUp, WithoutSettingsFileTheProgramEndsAfterItsMessage)
{
    folder.Write("Renovo", "#!/bin/sh\n");
    NorvoApplication norvo;
    // Renovo exists, yet the missing settings stop Start before it is launched and before the
    // splash and main window exist.
    EXPECT_FALSE(norvo.Start({}));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    // The message names the file with backslash separators.
    EXPECT_EQ(dialogs->shown[0].text, "File 'lib\\resource\\config.ini' Not Exists");
    EXPECT_TRUE(processes->started.empty());
    EXPECT_EQ(norvo.Splash(), nullptr);
    EXPECT_EQ(norvo.MainForm(), nullptr);
}

TEST_F(NorvoStartUp, StartsTheUpdaterWithThisProcessThenShowsTheSplashAndBuildsTheMainWindow)
{
    folder.Write("lib/resource/config.ini", "[base]\r\nclient=2\r\n");
    folder.Write("Renovo", "#!/bin/sh\n");
    NorvoApplication norvo;
    ASSERT_TRUE(norvo.Start({}));
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, folder.Path() + "Renovo");
    // The updater gets this process's id as its only argument.
    EXPECT_THAT(processes->started[0].arguments, ::testing::ElementsAre(std::to_string(::getpid())));

    // The settings were read before the windows were built from them.
    EXPECT_EQ(TheGlobalData().ClientLevel, 2);
    ASSERT_NE(norvo.Splash(), nullptr);
    EXPECT_TRUE(norvo.Splash()->isVisible());
    EXPECT_TRUE(norvo.Splash()->tmr1->isActive());
    ASSERT_NE(norvo.MainForm(), nullptr);
    // The main window is built but left hidden while the splash fades.
    EXPECT_FALSE(norvo.MainForm()->isVisible());
    EXPECT_EQ(platform::ApplicationTitle(), "岚朔风机选型软件");
}

TEST_F(NorvoStartUp, TheUpdatersCloseRequestClosesTheMainWindow)
{
    folder.Settings();
    NorvoApplication norvo;
    ASSERT_TRUE(norvo.Start({}));
    norvo.MainForm()->show();
    ASSERT_TRUE(norvo.MainForm()->isVisible());
    // Once the close request has gone through, the shown main window is hidden.
    testsupport::RequestCloseAndWait();
    EXPECT_FALSE(norvo.MainForm()->isVisible());
}

TEST_F(NorvoStartUp, TheWholeCatalogueIsOpenWhenTheMainWindowExists)
{
    folder.Settings();
    // All seven catalogue parts are copied from the staged folder. Six of them are checked as
    // loaded below, all under the single stored path Kestrane.par.
    for (const char* part : {"base", "fan", "pipe", "motor", "direct", "axial", "smart"}) {
        std::string bytes;
        const std::string name = std::string("Kestrane.") + part + ".para";
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_CLASSIC_DIR) + "/" + name, bytes)) << name;
        folder.Write(name, bytes);
    }
    NorvoApplication norvo;
    ASSERT_TRUE(norvo.Start({}));
    classic::CParaData& catalogue = classic::TheParaData();
    EXPECT_EQ(catalogue.StoredPath(), folder.Path() + "Kestrane.par");
    for (classic::ClassicFile part : {classic::ClassicFile::Base, classic::ClassicFile::Fan, classic::ClassicFile::Pipe,
                                      classic::ClassicFile::Motor, classic::ClassicFile::Direct,
                                      classic::ClassicFile::Axial})
        EXPECT_TRUE(catalogue.IsLoaded(part)) << static_cast<int>(part);
    EXPECT_EQ(catalogue.Categories.Count(), 6);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(NorvoStartUp, AMissingUpdaterIsSkippedSilently)
{
    folder.Settings();
    NorvoApplication norvo;
    ASSERT_TRUE(norvo.Start({}));
    // Without a Renovo file, no process starts and nothing is reported.
    EXPECT_TRUE(processes->started.empty());
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST(NorvoStartUpInEnglish, TitleAndLanguageOfTheSettings)
{
    NorvoFolder english("en");
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    english.Write("lib/resource/config.ini", "[base]\r\n");
    NorvoApplication norvo;
    ASSERT_TRUE(norvo.Start({}));
    // A folder in English gives the English title and language code, though the settings file sets
    // neither.
    EXPECT_EQ(platform::ApplicationTitle(), "Kestrane Fan Selection Software");
    EXPECT_EQ(TheGlobalData().LanguageCode, "en");
}

TEST_F(NorvoStartUp, TheProjectOnTheCommandLineIsOpenBeforeTheListIsShown)
{
    folder.Settings();
    const std::string path = folder.File("泵房.qnz");
    {
        FanSelProject saved;
        saved.Name = "泵房改造";
        for (const char* number : {"P-1", "P-2"}) {
            auto* item = new FanSelItem;
            item->EquipmentNo = number;
            // Index counts items from 1 in the order they are added.
            item->Index = saved.Items.Count() + 1;
            saved.Items.Add(item);
        }
        ASSERT_TRUE(saved.WriteFile(path));
    }
    NorvoApplication norvo;
    // Only the first command-line argument is opened; the second is ignored.
    ASSERT_TRUE(norvo.Start({path, "ignored.qnz"}));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(TheProject().FilePath, path);
    EXPECT_EQ(TheProject().Name, "泵房改造");
    // Opening a project does not mark it modified.
    EXPECT_FALSE(TheProject().Modified);

    norvo.MainForm()->show();
    QTreeWidget* list = norvo.MainForm()->findChild<QTreeWidget*>("lv1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Column 1 of the item list lv1 shows each item's equipment number, in file order.
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "P-1");
    EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "P-2");
    // The desktop shows this caption as it stands: Qt would append a display name of the program's
    // own to it (and to every other caption), naming the program twice.
    EXPECT_EQ(norvo.MainForm()->windowTitle().toStdString(), "岚朔风机选型软件 [" + path + "]");
    // No separate display name is set, so Qt's display name falls back to the application name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// A name without a file starts a new project under that name; a file that is no project, or one
// another program cuts short or writes over while it is read, is reported, naming the file, and the program goes
// on with a new untitled project.
TEST_F(NorvoStartUp, ACommandLineProjectThatCannotBeOpened)
{
    folder.Settings();
    const auto largeProject = [](const char* number) {
        FanSelProject large;
        for (int i = 1; i <= 60; ++i) {
            auto* item = new FanSelItem;
            item->Index = i;
            item->EquipmentNo = number;
            large.Items.Add(item);
        }
        return large.FileBytes();
    };
    // Two sixty-item projects that differ only in their equipment number letter give files of
    // equal length. This lets the written-over case replace the file without changing its size.
    const std::string largeBytes = largeProject("L");
    const std::string otherVersion = largeProject("K");
    ASSERT_EQ(otherVersion.size(), largeBytes.size());
    ASSERT_GT(largeBytes.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // none: no file
        bool reported;
        bool takesThePath;
        // Changed by another program while it is read (a sync client, a copy over the file): cut
        // short, or written over with its time put back.
        enum { Kept, CutShort, WrittenOver } change = Kept;
    };
    // A name with no file becomes the new project's path without a report. Junk, an empty file and
    // the two changed files are each reported once and leave the path empty.
    const Case cases[] = {
        {"新工程.qnz", std::nullopt, false, true},
        {"junk.qnz", "not a project file", true, false},
        {"empty.qnz", "", true, false},
        {"cut.qnz", largeBytes, true, false, Case::CutShort},
        {"written_over.qnz", largeBytes, true, false, Case::WrittenOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheProject().Reset();
        dialogs->shown.clear();
        const std::string path = c.bytes ? folder.Write(c.name, *c.bytes) : folder.File(c.name);
        std::unique_ptr<testsupport::ChangedWhileRead> change;
        if (c.change != Case::Kept)
            change = testsupport::ChangeWhileRead(path, c.change == Case::CutShort, otherVersion);
        NorvoApplication norvo;
        ASSERT_TRUE(norvo.Start({path}));
        if (change) {
            // The change must have happened, and the report then starts with the fixed
            // damaged-file text.
            EXPECT_TRUE(change->Changed());
            ASSERT_FALSE(dialogs->shown.empty());
            EXPECT_EQ(dialogs->shown[0].text.rfind("工程文件已损坏或不完整，无法打开：", 0), 0u) << dialogs->shown[0].text;
        }
        ASSERT_NE(norvo.MainForm(), nullptr);
        // In every case the program goes on with an empty, unmodified project.
        EXPECT_EQ(TheProject().Items.Count(), 0);
        EXPECT_EQ(TheProject().FilePath, c.takesThePath ? path : std::string());
        EXPECT_FALSE(TheProject().Modified);
        ASSERT_EQ(dialogs->shown.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_NE(dialogs->shown[0].text.find(path), std::string::npos) << dialogs->shown[0].text;
            // The error box, as every refusal.
            EXPECT_EQ(dialogs->shown[0].caption, "错误");
            EXPECT_EQ(dialogs->shown[0].flags, platform::MB_OK | platform::MB_ICONERROR);
        }
    }
}

// A project file of Norvo4 named on the command line is refused while the splash is on screen:
// the splash, which stays on top of everything, steps aside for the message and comes back to
// fade out afterwards.
TEST_F(NorvoStartUp, TheRefusalOfACommandLineProjectIsNotHiddenByTheSplash)
{
    folder.Settings();
    // A file starting with Norvo4ProjectFileStart is treated as a Norvo4 project, whatever
    // follows.
    const std::string path = folder.Write("norvo4.qnz", std::string(classic::Norvo4ProjectFileStart) + "rest");
    struct Seen {
        std::string text;
        bool splashVisible = true;
    } seen;
    NorvoApplication norvo;
    {
        // LiveDialogs answers the real message box and records its text and whether the splash was
        // visible at that moment.
        testsupport::LiveDialogs live([&](QDialog& dialog) {
            seen.text = static_cast<QMessageBox&>(dialog).text().toStdString();
            seen.splashVisible = norvo.Splash() && norvo.Splash()->isVisible();
        });
        ASSERT_TRUE(norvo.Start({path}));
        EXPECT_EQ(live.Answered(), 1);
    }
    EXPECT_EQ(seen.text.rfind("这是Norvo4的工程文件", 0), 0u) << seen.text;
    EXPECT_NE(seen.text.find(path), std::string::npos);
    // The splash was hidden while the box was up; afterwards it is visible again with its fade
    // timer running.
    EXPECT_FALSE(seen.splashVisible);
    ASSERT_NE(norvo.Splash(), nullptr);
    EXPECT_TRUE(norvo.Splash()->isVisible());
    EXPECT_TRUE(norvo.Splash()->tmr1->isActive());
}

// Qt's own texts (the standard buttons, the file dialogs) follow Norvo's language.
TEST(NorvoStartUpLanguage, QtsTextsFollowTheLanguageOfTheSettings)
{
    // Without Qt's Chinese translations the check cannot tell the languages apart, so the test is
    // skipped.
    if (!testsupport::QtChineseInstalled())
        GTEST_SKIP() << testsupport::QtChineseMissing;
    for (const char* language : {"cn", "en"}) {
        SCOPED_TRACE(language);
        NewProject newProject;
        NorvoFolder folder(language);
        platform::ScopedScriptedDialogs dialogs;
        platform::ScopedRecordingProcesses processes;
        folder.Settings();
        NorvoApplication norvo;
        ASSERT_TRUE(norvo.Start({}));
        // Qt's Yes button text differs from the English one exactly when the language is cn.
        EXPECT_EQ(testsupport::QtYesText() != "&Yes", std::string(language) == "cn");
    }
    // Qt's translations are set back to English, so later tests see English texts.
    platform::UseQtTranslations("en");
}
