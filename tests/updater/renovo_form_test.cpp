// Renovo's window over the loopback server: the offer, the upgrade with its order of download,
// close of the caller and installer run, and what the user sees when a step fails.
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "tests/support/FormKeys.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/QtTranslations.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/QtChinese.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/RenovoLanguage.h"
#include "updater/RenovoUpdate.h"
#include "updater/TMVQRenovo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using updatertest::FilesIn;
using updatertest::OnCloseRequest;

namespace {

// Stands in for the platform's launcher: records the installer run and what held at that moment.
class InstallerLauncher : public platform::ProcessBackend {
public:
    std::vector<platform::StartRequest> opened; // documents and detached programs
    std::vector<platform::StartRequest> runs;
    std::function<void()> atRun;
    int exitCode = 0;

    bool Start(const platform::StartRequest& r) override
    {
        opened.push_back(r);
        return true;
    }
    std::optional<int> Run(const platform::StartRequest& r, const std::function<void()>&) override
    {
        runs.push_back(r);
        if (atRun)
            atRun();
        return exitCode;
    }
};

class RenovoForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<InstallerLauncher>();
        launcher = owned.get();
        previous = platform::SetProcessBackend(std::move(owned));
        site.WriteLocalIni("2014-8-1");
        site.Publish("2014-9-3");
        limits.callerClose = 5s;
    }
    void TearDown() override { platform::SetProcessBackend(std::move(previous)); }

    std::unique_ptr<TMVQRenovo> Offer(renovo::CRenovoUpdate& update)
    {
        EXPECT_TRUE(update.CheckForNewRelease());
        auto form = std::make_unique<TMVQRenovo>(update);
        form->ShowOffer();
        QApplication::processEvents();
        return form;
    }
    static QLabel* Label(TMVQRenovo& form, const char* name) { return form.findChild<QLabel*>(name); }
    std::string InstalledDate() const
    {
        return platform::IniFile(site.program.File("local.ini")).ReadString("time", "date", "");
    }

    updatertest::UpdateSite site;
    renovo::UpdateLimits limits;
    platform::ScopedScriptedDialogs dialogs;
    InstallerLauncher* launcher = nullptr;
    std::unique_ptr<platform::ProcessBackend> previous;
};

} // namespace

TEST_F(RenovoForm, UpgradeDownloadsThenClosesTheCallerThenInstallsAndRecordsTheDate)
{
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Close);
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    form->SetCallerHandle(caller.Pid());

    bool callerEndedAtRun = false;
    bool closeButtonAtRun = true;
    bool stayedOpenAtRun = false;
    std::string installerAtRun;
    launcher->atRun = [&] {
        callerEndedAtRun = renovo::HasEnded(caller.Pid(), site.Folder());
        installerAtRun = site.program.Read("upgrade/kestrane.msi");
        // Nothing to cancel once the installer runs: the window keeps to the end.
        closeButtonAtRun = form->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        form->close();
        stayedOpenAtRun = form->isVisible();
    };
    dialogs->answers = {platform::IDYES};
    form->Label5Click();

    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "软件升级需要关闭主程序，是否继续?");
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING);
    ASSERT_EQ(launcher->runs.size(), 1u);
    EXPECT_TRUE(callerEndedAtRun);
    EXPECT_TRUE(caller.EndedBySigterm(2s));
    EXPECT_TRUE(installerAtRun == site.installer);
    const platform::StartRequest& run = launcher->runs[0];
    EXPECT_EQ(run.program, site.Folder() + "upgrade/kestrane.msi");
    EXPECT_EQ(run.arguments, std::vector<std::string>{site.Folder()});
    EXPECT_EQ(run.workingFolder, site.Folder() + "upgrade/");
    EXPECT_TRUE(run.waited);
    EXPECT_FALSE(closeButtonAtRun);
    EXPECT_TRUE(stayedOpenAtRun);
    EXPECT_EQ(InstalledDate(), "2014-09-03");
    EXPECT_FALSE(form->isVisible());
}

// The caller asks its user whether to save before it closes; while Renovo waits for that, its
// window covers nothing and says what it waits for. Only with the caller gone does it go on top.
TEST_F(RenovoForm, TheCallersSaveQuestionIsNotCoveredWhileRenovoWaitsForIt)
{
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Hold);
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    form->SetCallerHandle(caller.Pid());

    bool asked = false, onTopWhileAsked = true, visibleWhileAsked = false;
    std::string textWhileAsked;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (asked || !caller.CloseRequestPending())
            return;
        asked = true;
        onTopWhileAsked = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        visibleWhileAsked = form->isVisible();
        textWhileAsked = Label(*form, "Label6")->text().toStdString();
        // For looking at: the window while the caller asks its user.
        QDir().mkpath(QString(NORVO_BINARY_DIR) + "/appshots");
        form->grab().save(QString(NORVO_BINARY_DIR) + "/appshots/renovo-waiting-for-caller.png");
        caller.End(); // its user answered and it closed
    });
    probe.start(0);
    bool onTopAtRun = false;
    launcher->atRun = [&] { onTopAtRun = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    dialogs->answers = {platform::IDYES};
    form->Label5Click();

    ASSERT_TRUE(asked);
    EXPECT_FALSE(onTopWhileAsked);
    EXPECT_TRUE(visibleWhileAsked);
    EXPECT_EQ(textWhileAsked, "正在等待主程序关闭，请稍候...");
    EXPECT_TRUE(onTopAtRun);
    EXPECT_EQ(launcher->runs.size(), 1u);
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(InstalledDate(), "2014-09-03");
}

TEST_F(RenovoForm, AnsweringNoLeavesTheWindowAndTheFadeStopped)
{
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    EXPECT_LT(form->Alpha(), 250);
    dialogs->answers = {platform::IDNO};
    form->Label5Click();
    const int alpha = form->Alpha();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->Alpha(), alpha);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Label(*form, "Label5")->isVisible());
    EXPECT_TRUE(launcher->runs.empty());
    EXPECT_FALSE(platform::FileExists(site.program.File("upgrade/kestrane.msi")));
    EXPECT_EQ(InstalledDate(), "2014-8-1");
}

TEST_F(RenovoForm, TheWindowFadesInFromTwoToTwoHundredFiftyTwo)
{
    renovo::CRenovoUpdate update(site.Folder(), limits);
    ASSERT_TRUE(update.CheckForNewRelease());
    TMVQRenovo form(update);
    EXPECT_EQ(form.Alpha(), 2);
    form.show();
    QElapsedTimer clock;
    clock.start();
    while (form.Alpha() < 252 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form.Alpha(), 252);
    EXPECT_EQ(form.size(), QSize(439, 130));
    EXPECT_EQ(form.windowTitle(), "Upgrade");
}

TEST_F(RenovoForm, EachFailedStepIsSaidAndNothingIsRun)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        OnCloseRequest callerOnClose;
        int installerExit;
        const char* message;
        bool installerRun;
    };
    const std::vector<Case> table = {
        {"checksum mismatch", [&] { site.Publish("2014-9-3", std::string(64, 'a')); }, OnCloseRequest::Close, 0,
         "安装程序校验失败，未运行安装程序。", false},
        {"no checksum published", [&] { site.Publish("2014-9-3", ""); }, OnCloseRequest::Close, 0,
         "安装程序校验失败，未运行安装程序。", false},
        {"installer not on the server", [&] { site.server.Remove("/kestrane.msi"); }, OnCloseRequest::Close, 0,
         "download file  failed",
         false},
        {"caller stays open", [] {}, OnCloseRequest::Ignore, 0, "主程序没有关闭，未运行安装程序。", false},
        {"installer fails", [] {}, OnCloseRequest::Close, 1, "安装程序运行失败。", true},
    };
    limits.callerClose = 300ms;
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        site.Publish("2014-9-3");
        site.WriteLocalIni("2014-8-1");
        std::filesystem::remove_all(site.program.File("upgrade"));
        c.arrange();
        dialogs->shown.clear();
        launcher->runs.clear();
        launcher->exitCode = c.installerExit;
        updatertest::StandInCaller caller(site.Folder(), "Norvo4", c.callerOnClose);

        renovo::CRenovoUpdate update(site.Folder(), limits);
        auto form = Offer(update);
        form->SetCallerHandle(caller.Pid());
        dialogs->answers = {platform::IDYES};
        form->Label5Click();

        ASSERT_EQ(dialogs->shown.size(), 2u);
        EXPECT_EQ(dialogs->shown[1].text, c.message);
        // A last word that may come while the user types into the caller takes no keyboard.
        EXPECT_EQ(dialogs->shown[1].flags, platform::MB_OK | platform::MB_NOFOCUS);
        EXPECT_EQ(launcher->runs.size(), c.installerRun ? 1u : 0u);
        EXPECT_EQ(InstalledDate(), "2014-8-1");
        EXPECT_FALSE(form->isVisible());
        // The caller was asked to close only for an installer that could run.
        const bool downloadFailed = std::string(c.what).find("checksum") != std::string::npos ||
                                    std::string(c.what).find("server") != std::string::npos;
        if (downloadFailed) {
            EXPECT_FALSE(caller.EndedBySigterm());
        }
    }
}

// The user can always cancel a download: closing the window ends it, and nothing of it stays or
// runs. The server sends a few bytes now and then, so the download is still going when the window
// is closed.
TEST_F(RenovoForm, ClosingTheWindowDuringTheDownloadCancelsIt)
{
    testsupport::HttpRoute trickle{200, site.installer};
    trickle.trickleBytes = 64;
    trickle.trickleInterval = 20ms;
    site.server.Set("/kestrane.msi", trickle);
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Close);
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    form->SetCallerHandle(caller.Pid());
    bool sawBusy = false, linksEnabled = true, progressShown = false, closeButton = false, onTop = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!form->Busy() || sawBusy)
            return;
        sawBusy = true;
        linksEnabled = Label(*form, "Label4")->isEnabled() || Label(*form, "Label5")->isVisible();
        progressShown = form->findChild<QProgressBar*>("FlatProgressBar1")->isVisible();
        closeButton = form->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        onTop = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // For looking at: the window while it downloads.
        QDir().mkpath(QString(NORVO_BINARY_DIR) + "/appshots");
        form->grab().save(QString(NORVO_BINARY_DIR) + "/appshots/renovo-downloading.png");
        form->close();
    });
    probe.start(0);
    dialogs->answers = {platform::IDYES};
    form->Label5Click();
    EXPECT_TRUE(sawBusy);
    EXPECT_FALSE(linksEnabled);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(closeButton);
    // The caller, still to be closed, may yet ask its user a question: nothing may cover it.
    EXPECT_FALSE(onTop);
    // Ended without a word, nothing run, the caller left alone, no file left behind.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_TRUE(launcher->runs.empty());
    EXPECT_FALSE(caller.EndedBySigterm());
    EXPECT_EQ(FilesIn(site.program.File("upgrade")), std::vector<std::string>{"config.txt"});
    EXPECT_EQ(InstalledDate(), "2014-8-1");
}

// A server that sends a few bytes a second cannot keep the download going: below the low-speed
// limit for its time the download fails with the download message. (The limit's time is short
// here; the program's is a minute.)
TEST_F(RenovoForm, ATricklingServerEndsInTheDownloadMessage)
{
    testsupport::HttpRoute trickle{200, site.installer};
    trickle.trickleBytes = 3;
    trickle.trickleInterval = 200ms;
    site.server.Set("/kestrane.msi", trickle);
    limits.installer.lowSpeedBytesPerSecond = 1024;
    limits.installer.lowSpeedSeconds = 1;
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    dialogs->answers = {platform::IDYES};
    form->Label5Click();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "download file  failed");
    EXPECT_TRUE(launcher->runs.empty());
    EXPECT_EQ(FilesIn(site.program.File("upgrade")), std::vector<std::string>{"config.txt"});
    EXPECT_FALSE(form->isVisible());
}

// An installer that ran but whose release date cannot be recorded is not reported as a plain
// success: the same release would be offered again at every start.
TEST_F(RenovoForm, AnUpdateThatCannotBeRecordedSaysSoNamingTheFile)
{
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    // The installer leaves something in the way of "local.ini".
    launcher->atRun = [&] {
        std::filesystem::remove(site.program.File("local.ini"));
        std::filesystem::create_directory(site.program.File("local.ini"));
    };
    dialogs->answers = {platform::IDYES};
    form->Label5Click();
    ASSERT_EQ(launcher->runs.size(), 1u);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text,
              "新版本已安装，但无法在以下文件中记录其发布日期：\n" + site.program.File("local.ini"));
    EXPECT_FALSE(form->isVisible());
}

// Every message comes above the window the user is looking at: once the caller has gone the window
// is on top of the others, and so is the message that the installer failed.
TEST_F(RenovoForm, MessagesComeAboveTheStayOnTopWindow)
{
    launcher->exitCode = 1;
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    struct Seen {
        std::string text;
        QWidget* owner;
        bool onTop;
    };
    std::vector<Seen> seen;
    testsupport::LiveDialogs live([&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        seen.push_back({box.text().toStdString(), box.parentWidget(),
                        box.windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
        if (QAbstractButton* yes = box.button(QMessageBox::Yes))
            yes->click();
    });
    form->Label5Click();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "软件升级需要关闭主程序，是否继续?");
    EXPECT_EQ(seen[0].owner, form.get());
    EXPECT_FALSE(seen[0].onTop); // the window itself is not on top yet
    EXPECT_EQ(seen[1].text, "安装程序运行失败。");
    EXPECT_EQ(seen[1].owner, form.get());
    EXPECT_TRUE(seen[1].onTop);
    EXPECT_EQ(launcher->runs.size(), 1u);
}

TEST_F(RenovoForm, DownloadSeparatelyHandsTheAddressToTheBrowserAndEnds)
{
    renovo::CRenovoUpdate update(site.Folder(), limits);
    auto form = Offer(update);
    form->Label4Click();
    ASSERT_EQ(launcher->opened.size(), 1u);
    EXPECT_EQ(launcher->opened[0].kind, platform::StartRequest::Kind::Document);
    EXPECT_EQ(launcher->opened[0].program, site.server.Base() + "kestrane.msi");
    EXPECT_FALSE(form->isVisible());
}

TEST(RenovoCommandLine, TheWholeArgumentTextIsReadAsAtolReadsIt)
{
    struct Case {
        std::vector<const char*> args;
        long long handle;
    };
    const std::vector<Case> table = {
        {{"Renovo", "12345"}, 12345}, {{"Renovo"}, 0},          {{"Renovo", "abc"}, 0},
        {{"Renovo", " 42abc"}, 42},   {{"Renovo", "3.2.1"}, 3}, {{"Renovo", "-7"}, -7},
        {{"Renovo", "", "88"}, 88},    {{"Renovo", "77", "88"}, 77},
    };
    for (const Case& c : table) {
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(TMVQRenovo::HandleFromCommandLine(static_cast<int>(argv.size()), argv.data()), c.handle);
    }
}

TEST(RenovoProgress, TheBarPositionCannotOverflow)
{
    constexpr std::uint64_t GiB = 1ull << 30;
    struct Case {
        std::uint64_t received, total;
        int position;
    };
    const std::vector<Case> table = {
        {0, 0, 0},          {123, 0, 0},           {1, 2, 500},
        {3 * GiB, 6 * GiB, 500}, {5 * GiB - 1, 5 * GiB, 999}, {5 * GiB, 5 * GiB, 1000},
        {7, 3, 1000},       {~0ull - 1, ~0ull, 999},
    };
    for (const Case& c : table)
        EXPECT_EQ(TMVQRenovo::ProgressPosition(c.received, c.total), c.position) << c.received << "/" << c.total;
}

// Renovo is staged beside both selection programs and reads the language files of either.
TEST(RenovoLanguages, TheEnglishFilesTranslateTheWindowAndEveryMessage)
{
    for (const std::string folder : {NORVO4_DIR, NORVO_CLASSIC_DIR}) {
        SCOPED_TRACE(folder);
        const std::string file = folder + "/lib/lg/en.lg";
        CMultiLanguage service(LgRevision::Current);
        service.LoadLanguageFile(file);
        for (const char* chinese :
             {"警告", "软件升级需要关闭主程序，是否继续?", "正在下载，请稍候...", "正在等待主程序关闭，请稍候...",
              "正在安装，请稍候...", "安装程序校验失败，未运行安装程序。", "主程序没有关闭，未运行安装程序。",
              "安装程序运行失败。", "新版本已安装，但无法在以下文件中记录其发布日期："}) {
            const std::string english = service.GetGroup("TMVQRenovo *")->Translate(chinese, chinese);
            EXPECT_NE(english, chinese);
        }
        testsupport::TempFolder temp;
        renovo::CRenovoUpdate update(temp.Path());
        TMVQRenovo form(update);
        EXPECT_THAT(testsupport::MissingFormKeys(&form, file), ::testing::IsEmpty());
    }
}

// Renovo speaks the language the calling program chose, Qt's own texts (the buttons of its
// question) included.
TEST(RenovoLanguages, QtsTextsFollowTheCallersLanguage)
{
    if (!testsupport::QtChineseInstalled())
        GTEST_SKIP() << testsupport::QtChineseMissing;
    testsupport::TempFolder folder;
    // Chinese last: the service is left without a language file.
    for (const char* language : {"en", "cn"}) {
        SCOPED_TRACE(language);
        folder.Write("lib/lg/config.ini", std::string("[setting]\r\ndefault=") + language +
                                              "\r\n\r\n[cn]\r\nfilename=\r\n\r\n[en]\r\nfilename=en.lg\r\n");
        std::string english;
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO4_DIR) + "/lib/lg/en.lg", english));
        folder.Write("lib/lg/en.lg", english);
        renovo::SetUpLanguage(folder.Path());
        EXPECT_EQ(testsupport::QtYesText() != "&Yes", std::string(language) == "cn");
        EXPECT_EQ(LgText("TMVQRenovo *", "正在下载，请稍候...") == "正在下载，请稍候...", std::string(language) == "cn");
    }
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "no-such-folder/");
    platform::UseQtTranslations("en");
}
