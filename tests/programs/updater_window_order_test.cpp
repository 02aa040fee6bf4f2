// Renovo's offer and its wait for the program that started it, through the real windows of the
// staged programs on a desktop with a window manager (and, for the keys typed into the caller,
// without one): the stacking order and the active window as the window manager lists them
// (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW) or the server holds them.
//
// The calling program starts Renovo before its own splash and main window. Norvo4's main window
// comes only after its user has answered its start window, so there the offer is up first and the
// main window opens over it; Norvo's main window may come before or after the offer. Either way
// the offer must end in front, the active window. Pictures of the screen land in
// <build>/appshots/ for looking at.
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/gui/DesktopWindows.h"
#include "project/FanSelProject.h"
#include "tests/support/VirtualDesktop.h"
#include "tests/updater/UpdaterFixture.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::TopWindow;
using platform::WindowStack;

// Steps of 100 ms for the programs to start and the windows to settle, with room for a machine
// busy with other tests.
constexpr int kSettleSteps = 300;
// Time for the programs to draw what a change of the stacking uncovered.
constexpr int kRepaintMs = 1000;

std::string ExecutableOf(long long pid)
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : exe.string();
}

struct Seen {
    WindowStack stack;
    std::optional<TopWindow> offer;   // Renovo's window
    std::optional<TopWindow> main;    // the caller's main window
    std::optional<TopWindow> caller;  // the caller's dialog or splash, when one is up
    std::optional<TopWindow> warning; // Renovo's question, when it is up
};

class RenovoOverItsCaller : public ::testing::Test {
protected:
    explicit RenovoOverItsCaller(testsupport::VirtualDesktop::Manager manager = testsupport::VirtualDesktop::Manager::Openbox)
        : desktop(manager)
    {
    }

    void SetUp() override
    {
        if (!desktop.Ready())
            GTEST_SKIP() << "no desktop for the real windows: "
                         << (desktop.Missing().empty() ? "Xvfb or openbox did not start"
                                                       : desktop.Missing() + " not installed")
                         << " (scripts/install-deps.sh installs them)";
        windows = std::make_unique<platform::DesktopWindows>(desktop.Display());
    }
    void TearDown() override
    {
        if (renovoPid > 1)
            ::kill(static_cast<pid_t>(renovoPid), SIGKILL);
        if (caller.state() != QProcess::NotRunning) {
            caller.kill();
            caller.waitForFinished(5000);
        }
    }

    // A copy of the staged program folder whose update server publishes a later release.
    void Stage(const char* stagedFolder)
    {
        fs::copy(stagedFolder, site.Folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        site.WriteLocalIni("2012-1-1");
        site.Publish("2014-9-3");
    }

    void StartCaller(const char* program, const QStringList& arguments = {})
    {
        caller.setProcessEnvironment(desktop.Environment());
        caller.setWorkingDirectory(QString::fromStdString(site.Folder()));
        caller.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        caller.start(QString::fromStdString(site.Folder() + program), arguments);
        ASSERT_TRUE(caller.waitForStarted(10000));
    }

    Seen Look()
    {
        Seen seen;
        seen.stack = windows->Read();
        const std::string renovo = fs::weakly_canonical(site.Folder() + "Renovo").string();
        for (const TopWindow& w : seen.stack.windows) {
            if (w.pid == caller.processId())
                (w.transient ? seen.caller : seen.main) = w;
            else if (w.pid > 1 && ExecutableOf(w.pid) == renovo) {
                (w.transient ? seen.warning : seen.offer) = w;
                renovoPid = w.pid;
            }
        }
        return seen;
    }

    // Whether Renovo has asked the update server what it publishes.
    bool UpdateChecked() const
    {
        for (const testsupport::HttpRequestRecord& r : site.server.Requests())
            if (r.path == "/config.txt")
                return true;
        return false;
    }

    // Looks until `done` holds, at most kSettleSteps times; the last look.
    Seen LookUntil(const std::function<bool(const Seen&)>& done)
    {
        Seen seen = Look();
        for (int i = 0; i < kSettleSteps && !done(seen); ++i) {
            QThread::msleep(100);
            seen = Look();
        }
        return seen;
    }

    static bool OfferInFront(const Seen& s)
    {
        return s.offer && s.main && !s.caller && s.stack.IndexOf(s.offer->id) > s.stack.IndexOf(s.main->id) &&
               s.stack.active == s.offer->id;
    }

    static std::string Describe(const Seen& s)
    {
        std::string text = "bottom first:";
        for (const TopWindow& w : s.stack.windows)
            text += " " + std::string(s.offer && w.id == s.offer->id  ? "offer"
                                      : s.main && w.id == s.main->id   ? "main"
                                      : s.caller && w.id == s.caller->id ? "caller-dialog"
                                                                         : "other");
        const bool offerActive = s.offer && s.stack.active == s.offer->id;
        return text + (offerActive ? "; the offer is active" : "; the offer is not active");
    }

    // A picture of the screen once the windows uncovered have drawn themselves again.
    void Shoot(const std::string& name)
    {
        QThread::msleep(kRepaintMs);
        QDir().mkpath(QString(NORVO_BINARY_DIR) + "/appshots");
        desktop.Grab().save(QString(NORVO_BINARY_DIR) + "/appshots/" + QString::fromStdString(name) + ".png");
    }

    testsupport::VirtualDesktop desktop;
    std::unique_ptr<platform::DesktopWindows> windows;
    updatertest::UpdateSite site;
    QProcess caller;
    long long renovoPid = 0;
};

// Norvo: its splash stays above everything until it fades; the offer ends above the main window,
// the active window.
TEST_F(RenovoOverItsCaller, TheOfferComesForwardOverNorvosMainWindow)
{
    Stage(NORVO_CLASSIC_DIR);
    StartCaller("Norvo");
    const Seen seen = LookUntil(OfferInFront);
    Shoot("renovo-over-norvo");
    ASSERT_TRUE(seen.offer) << "Renovo showed no offer";
    ASSERT_TRUE(seen.main) << "Norvo showed no main window";
    EXPECT_TRUE(OfferInFront(seen)) << Describe(seen);
}

// Norvo4: its start window asks for the product line first, and the offer does not cover it; once
// it is answered and the main window is up, the offer comes forward over it.
TEST_F(RenovoOverItsCaller, TheOfferComesForwardOverNorvo4sMainWindow)
{
    Stage(NORVO4_DIR);
    StartCaller("Norvo4");
    const Seen asked = LookUntil([this](const Seen& s) { return s.caller.has_value() && UpdateChecked(); });
    ASSERT_TRUE(asked.caller) << "Norvo4 showed no start window";
    // The product line "空调风机", once the window has drawn its buttons. An offer shown before a busy
    // window manager listed the start window goes under it.
    QThread::msleep(kRepaintMs);
    const Seen start = LookUntil([](const Seen& s) {
        return s.caller && !(s.offer && s.stack.IndexOf(s.offer->id) > s.stack.IndexOf(s.caller->id));
    });
    ASSERT_TRUE(start.caller) << Describe(start);
    EXPECT_FALSE(start.offer && start.stack.IndexOf(start.offer->id) > start.stack.IndexOf(start.caller->id))
        << "the offer covers Norvo4's start window: " << Describe(start);
    EXPECT_FALSE(start.offer && start.stack.active == start.offer->id) << Describe(start);
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", QString::number(asked.caller->id), "687", "130", "click", "1"}));
    const Seen seen = LookUntil(OfferInFront);
    Shoot("renovo-over-norvo4");
    ASSERT_TRUE(seen.offer) << "Renovo showed no offer";
    ASSERT_TRUE(seen.main) << "Norvo4 showed no main window";
    EXPECT_TRUE(OfferInFront(seen)) << Describe(seen);
}

// The same desktop with and without a window manager.
class TypingIntoNorvo4 : public RenovoOverItsCaller,
                         public ::testing::WithParamInterface<testsupport::VirtualDesktop::Manager> {
protected:
    TypingIntoNorvo4() : RenovoOverItsCaller(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(RenovoOverItsCaller, TypingIntoNorvo4,
                         ::testing::Values(testsupport::VirtualDesktop::Manager::Openbox,
                                           testsupport::VirtualDesktop::Manager::None),
                         [](const auto& info) {
                             return info.param == testsupport::VirtualDesktop::Manager::None ? "WithoutAWindowManager"
                                                                                             : "WithOpenbox";
                         });

// Norvo4's user types a customer name while the offer appears: every key reaches the edit. The
// offer shows without the keyboard and takes it once the user has stopped typing, above the main
// window.
TEST_P(TypingIntoNorvo4, EveryKeyTypedWhileTheOfferAppearsReachesTheEdit)
{
    // Nothing new at Norvo4's start: the offer is to come only while its user types.
    Stage(NORVO4_DIR);
    site.WriteLocalIni("2014-9-3");
    StartCaller("Norvo4");
    const Seen asked = LookUntil([this](const Seen& s) { return s.caller.has_value() && UpdateChecked(); });
    ASSERT_TRUE(asked.caller) << "Norvo4 showed no start window";
    QThread::msleep(kRepaintMs);
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", QString::number(asked.caller->id), "687", "130", "click", "1"}));
    const Seen opened = LookUntil([](const Seen& s) { return s.main && !s.caller; });
    ASSERT_TRUE(opened.main && !opened.caller) << Describe(opened);
    QThread::msleep(kRepaintMs);
    const QString main = QString::number(opened.main->id);
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", main, "300", "238", "click", "1"})); // 客户名称
    const Seen clicked = LookUntil([&](const Seen& s) { return s.stack.active == opened.main->id; });
    ASSERT_EQ(clicked.stack.active, opened.main->id) << Describe(clicked);

    // A newer release is published, and Renovo starts as Norvo4 starts it, while the user types.
    site.WriteLocalIni("2012-1-1");
    QProcess renovo;
    renovo.setProcessEnvironment(desktop.Environment());
    renovo.setWorkingDirectory(QString::fromStdString(site.Folder()));
    renovo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::string typed;
    const auto type = [&](const char* keys) {
        typed += keys;
        return desktop.Xdotool({"type", "--delay", "30", keys});
    };
    ASSERT_TRUE(type("Kestrane "));
    renovo.start(QString::fromStdString(site.Folder() + "Renovo"), {QString::number(caller.processId())});
    ASSERT_TRUE(renovo.waitForStarted(10000));
    Seen seen = Look();
    for (int i = 0; i < kSettleSteps && !seen.offer; ++i) {
        ASSERT_TRUE(type("a"));
        seen = Look();
    }
    ASSERT_TRUE(seen.offer) << "Renovo showed no offer";
    for (const char* word : {" Air", " Handling", " Co.", " 2026"}) {
        EXPECT_NE(seen.stack.active, seen.offer->id) << "the offer took the keyboard: " << Describe(seen);
        ASSERT_TRUE(type(word));
        seen = Look();
    }
    EXPECT_NE(seen.stack.active, seen.offer->id) << "the offer took the keyboard: " << Describe(seen);

    // The user stops: the offer is above the main window, the active one.
    const Seen quiet = LookUntil(OfferInFront);
    Shoot("renovo-after-typing-into-norvo4");
    EXPECT_TRUE(OfferInFront(quiet)) << Describe(quiet);

    // What the edit holds goes into the project as its page is left (下一步), and so into the
    // project's recovery copy, which is read back.
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", main, "930", "643", "click", "1"}));
    std::string copy;
    for (int i = 0; i < kSettleSteps && copy.empty(); ++i) {
        for (const std::string& name : updatertest::FilesIn(site.Folder()))
            if (name.rfind("~~NEWFILE.", 0) == 0)
                copy = site.Folder() + name;
        if (copy.empty())
            QThread::msleep(100);
    }
    ASSERT_FALSE(copy.empty()) << "Norvo4 kept no recovery copy of the project";
    ::FanSelProject saved;
    ASSERT_TRUE(saved.ReadFromFile(copy));
    EXPECT_EQ(saved.customerName, typed);
    renovo.kill();
    renovo.waitForFinished(5000);
}

} // namespace

namespace {

// A project of one item, so that Norvo has something to be changed and asks whether to save it.
std::string WriteProjectOfOneItem(const std::string& folder)
{
    classic::FanSelProject project;
    project.Reset();
    project.Name = "泵房";
    auto* item = new classic::FanSelItem;
    item->Index = 1;
    item->EquipmentNo = "F-1";
    item->Category = "空调离心风机";
    item->Flow = 6000;
    item->Pressure = 800;
    project.Items.Add(item);
    const std::string path = folder + "泵房.qnz";
    EXPECT_TRUE(project.WriteFile(path));
    return path;
}

} // namespace

// Renovo asks Norvo to close; Norvo asks its user whether to save the changed project, above
// Renovo's waiting window. The user cancels: Norvo stays, and the waiting window comes forward
// again over Norvo's main window.
TEST_F(RenovoOverItsCaller, TheWaitingWindowStaysBelowNorvosQuestionAndComesForwardWhenItCloses)
{
    Stage(NORVO_CLASSIC_DIR);
    StartCaller("Norvo", {QString::fromStdString(WriteProjectOfOneItem(site.Folder()))});
    const Seen offered = LookUntil(OfferInFront);
    ASSERT_TRUE(OfferInFront(offered)) << Describe(offered);

    // The user changes the project: a copy of its item (the first row of the list, then
    // 复制选型 on the tool bar); then, back at the offer, 升级 and 是 to its warning.
    const QString main = QString::number(offered.main->id);
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", main, "100", "120", "click", "1"}));
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", main, "662", "35", "click", "1"}));
    const QString offer = QString::number(offered.offer->id);
    ASSERT_TRUE(desktop.Xdotool({"windowactivate", "--sync", offer}));
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", offer, "273", "106", "click", "1"}));
    const Seen warned = LookUntil([](const Seen& s) { return s.warning && s.stack.active == s.warning->id; });
    ASSERT_TRUE(warned.warning) << "Renovo did not ask: " << Describe(warned);
    ASSERT_TRUE(desktop.Xdotool({"key", "Return"}));

    // Downloaded, Renovo waits for Norvo, and Norvo asks whether to save, above the waiting window,
    // the active window once the window manager has focused it.
    const Seen asked = LookUntil([](const Seen& s) {
        return s.caller && s.offer && s.stack.IndexOf(s.caller->id) > s.stack.IndexOf(s.offer->id) &&
               s.stack.active == s.caller->id;
    });
    ASSERT_TRUE(asked.caller) << "Norvo asked nothing: " << Describe(asked);
    ASSERT_TRUE(asked.offer) << "Renovo's window is gone";
    Shoot("renovo-below-norvos-question");
    EXPECT_GT(asked.stack.IndexOf(asked.caller->id), asked.stack.IndexOf(asked.offer->id)) << Describe(asked);
    EXPECT_EQ(asked.stack.active, asked.caller->id) << Describe(asked);
    // It stays so while the question is open.
    QThread::msleep(kRepaintMs);
    const Seen still = Look();
    ASSERT_TRUE(still.caller && still.offer) << Describe(still);
    EXPECT_GT(still.stack.IndexOf(still.caller->id), still.stack.IndexOf(still.offer->id)) << Describe(still);

    // 取消: Norvo stays open, and the waiting window comes forward over its main window.
    ASSERT_TRUE(desktop.Xdotool({"key", "Escape"}));
    const Seen cancelled = LookUntil(OfferInFront);
    Shoot("renovo-waiting-over-norvo");
    EXPECT_TRUE(OfferInFront(cancelled)) << Describe(cancelled);
    EXPECT_EQ(caller.state(), QProcess::Running);
}
