// Renovo's offer and its wait for the program that started it, through the real windows of the
// staged programs on a desktop with a window manager (and, for the keys typed into the caller,
// without one): the stacking order and the active window as the window manager lists them
// (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW) or the server holds them.
//
// The calling program starts Renovo before its own splash and main window. Norvo4's main window
// comes only after its user has answered its start window; Norvo's after its splash. The offer
// shows once the main window is up and must end above it, asking for its user's attention, and
// never take the keyboard by itself: the user gives it the keyboard with a click. Pictures of the
// screen land in <build>/appshots/ for looking at.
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

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::TopWindow;
using platform::WindowStack;
using Clock = std::chrono::steady_clock;

// How long the programs may take to start and their windows to settle, with room for a machine
// busy with other tests.
constexpr std::chrono::seconds kDeadline{90};
// Between two looks at the desktop.
constexpr unsigned long kLookIntervalMs = 100;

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
    std::optional<TopWindow> warning; // Renovo's question or notice, when it is up
    bool offerAsks = false;           // the offer asks for its user's attention
    bool warningAsks = false;         // ... and Renovo's notice
    std::uint32_t keysTo = 0;         // the window that keys go to

    int IndexOf(const std::optional<TopWindow>& w) const { return w ? stack.IndexOf(w->id) : -1; }
    bool Active(const std::optional<TopWindow>& w) const { return w && stack.active == w->id; }
};

using Check = std::function<bool(const Seen&)>;

// Keys go to the active window or, where none holds the keyboard, to the window under the pointer.
bool KeysNotToTheOffer(const Seen& s) { return !(s.offer && s.keysTo == s.offer->id); }
// The offer is above the caller's main window, with no dialog of the caller up.
bool OfferAbove(const Seen& s) { return s.offer && s.main && !s.caller && s.IndexOf(s.offer) > s.IndexOf(s.main); }
// ... and asks for its user's attention, which it has not got: keys go elsewhere.
bool OfferRaised(const Seen& s) { return OfferAbove(s) && s.offerAsks && KeysNotToTheOffer(s); }
// Keys go to no window of Renovo's.
bool KeysNotToRenovo(const Seen& s) { return KeysNotToTheOffer(s) && !(s.warning && s.keysTo == s.warning->id); }
// Renovo's notice is above the caller's main window and asks for attention, keys going elsewhere.
bool NoticeRaised(const Seen& s)
{
    return s.warning && s.main && s.IndexOf(s.warning) > s.IndexOf(s.main) && s.warningAsks && KeysNotToRenovo(s);
}

class RenovoOverItsCaller : public ::testing::Test {
protected:
    explicit RenovoOverItsCaller(
        testsupport::VirtualDesktop::Manager manager = testsupport::VirtualDesktop::Manager::Openbox)
        : desktop(manager), pictureSuffix_(manager == testsupport::VirtualDesktop::Manager::None ? "-bare" : "")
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

    // From here on every look must find `holds` true; the test fails once, saying `what`, when
    // one does not.
    void Keep(const std::string& what, Check holds) { kept_.push_back({what, std::move(holds)}); }
    void StopKeeping() { kept_.clear(); }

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
        seen.offerAsks = seen.offer && desktop.AsksAttention(seen.offer->id);
        seen.warningAsks = seen.warning && desktop.AsksAttention(seen.warning->id);
        seen.keysTo = seen.stack.keyboardAtPointer ? desktop.UnderPointer() : seen.stack.active;
        for (auto rule = kept_.begin(); rule != kept_.end();) {
            if (rule->holds(seen)) {
                ++rule;
                continue;
            }
            ADD_FAILURE() << rule->what << ", and it did not: " << Describe(seen);
            rule = kept_.erase(rule);
        }
        return seen;
    }

    // Waits until `done` holds; false, and the test fails naming `awaited`, when it does not
    // before the deadline.
    static bool Await(const std::string& awaited, const std::function<bool()>& done,
                      const std::function<std::string()>& lastSeen = {})
    {
        const Clock::time_point deadline = Clock::now() + kDeadline;
        while (!done()) {
            if (Clock::now() > deadline) {
                ADD_FAILURE() << "waited " << kDeadline.count() << " s for " << awaited
                              << (lastSeen ? "; last seen: " + lastSeen() : std::string());
                return false;
            }
            QThread::msleep(kLookIntervalMs);
        }
        return true;
    }

    // Looks until `done` holds; the look that found it, or nothing (and the test fails, naming
    // `awaited` and what the last look saw) when none did before the deadline.
    std::optional<Seen> LookUntil(const std::string& awaited, const Check& done)
    {
        Seen seen;
        if (!Await(awaited, [&] { return done(seen = Look()); }, [&] { return Describe(seen); }))
            return std::nullopt;
        return seen;
    }

    // Looks until `window` is shown where it stays (its place the same at two looks in a row) and
    // `also` holds: a click then lands where it is aimed.
    std::optional<Seen> LookUntilPlaced(const std::string& what, std::uint32_t window, const Check& also = {})
    {
        QRect before;
        return LookUntil(what + ", shown and in place", [&](const Seen& s) {
            const QRect now = desktop.OnScreen(window);
            const bool placed = !now.isEmpty() && now == before;
            before = now;
            return placed && (!also || also(s));
        });
    }

    // How often a Renovo has asked the update server what it publishes; it has read which release
    // is installed (local.ini) before it asks.
    int UpdateChecks() const
    {
        int checks = 0;
        for (const testsupport::HttpRequestRecord& r : site.server.Requests())
            checks += r.path == "/config.txt";
        return checks;
    }
    bool UpdateChecked() const { return UpdateChecks() > 0; }

    static std::string Describe(const Seen& s)
    {
        std::string text = "bottom first:";
        for (const TopWindow& w : s.stack.windows)
            text += " " + std::string(s.offer && w.id == s.offer->id       ? "offer"
                                      : s.main && w.id == s.main->id       ? "main"
                                      : s.caller && w.id == s.caller->id   ? "caller-dialog"
                                      : s.warning && w.id == s.warning->id ? "renovo-question"
                                                                           : "other");
        text += s.offer && s.keysTo == s.offer->id ? "; keys go to the offer" : "; keys do not go to the offer";
        return text + (s.offerAsks ? ", asking for attention" : ", not asking for attention");
    }

    // A picture of the screen once it is still (the same at two looks in a row): the windows
    // uncovered have drawn themselves again.
    void Shoot(const std::string& name)
    {
        QImage before;
        QImage now;
        Await("the screen to be still for the picture " + name, [&] {
            now = desktop.Grab();
            const bool still = !now.isNull() && now == before;
            before = now;
            return still;
        });
        QDir().mkpath(QString(NORVO_BINARY_DIR) + "/appshots");
        now.save(QString(NORVO_BINARY_DIR) + "/appshots/" + QString::fromStdString(name + pictureSuffix_) + ".png");
    }

    // Renovo has looked at the desktop as it is now: it looks each time the desktop's windows
    // change, in the turn of its event loop that takes in the change, and its event loop has
    // answered a ping to its window `renovoWindow` sent after the change. A question of the caller
    // that the user answers from here on is one Renovo saw, however busy the machine.
    ::testing::AssertionResult RenovoHasLooked(std::uint32_t renovoWindow)
    {
        return desktop.AnswersPing(renovoWindow, kDeadline);
    }

    // The user's click at (x, y) in `window`.
    bool Click(std::uint32_t window, int x, int y)
    {
        return desktop.Xdotool(
            {"mousemove", "--window", QString::number(window), QString::number(x), QString::number(y), "click", "1"});
    }

    testsupport::VirtualDesktop desktop;
    std::unique_ptr<platform::DesktopWindows> windows;
    updatertest::UpdateSite site;
    QProcess caller;
    long long renovoPid = 0;

private:
    // Pictures of the desktop without a window manager end in "-bare".
    std::string pictureSuffix_;
    struct Rule {
        std::string what;
        Check holds;
    };
    std::vector<Rule> kept_;
};

constexpr const char* kKeysNeverToTheOffer = "keys were never to go to the offer before the user clicked it";

// Where Qt's file dialog has its cancel button: the lower of the two buttons at its right edge.
constexpr int kCancelFromRight = 50;
constexpr int kCancelFromBottom = 22;

// Norvo: its splash stays above everything until it fades; the offer ends above the main window,
// asking for attention, the keyboard left with Norvo.
TEST_F(RenovoOverItsCaller, TheOfferComesForwardOverNorvosMainWindow)
{
    Stage(NORVO_CLASSIC_DIR);
    Keep(kKeysNeverToTheOffer, KeysNotToTheOffer);
    StartCaller("Norvo");
    const auto seen = LookUntil("the offer above Norvo's main window, asking for attention", OfferRaised);
    Shoot("renovo-over-norvo");
    ASSERT_TRUE(seen);
}

// Norvo4: its start window asks for the product line first, and the offer does not show over it;
// once it is answered and the main window is up, the offer comes forward over it.
TEST_F(RenovoOverItsCaller, TheOfferComesForwardOverNorvo4sMainWindow)
{
    Stage(NORVO4_DIR);
    Keep(kKeysNeverToTheOffer, KeysNotToTheOffer);
    StartCaller("Norvo4");
    const auto asked = LookUntil("Norvo4's start window and Renovo's question to the update server",
                                 [this](const Seen& s) { return s.caller.has_value() && UpdateChecked(); });
    ASSERT_TRUE(asked);
    const auto start = LookUntilPlaced("Norvo4's start window, not under the offer", asked->caller->id,
                                       [](const Seen& s) {
                                           return s.caller && !(s.offer && s.IndexOf(s.offer) > s.IndexOf(s.caller));
                                       });
    ASSERT_TRUE(start);
    // The product line "空调风机".
    ASSERT_TRUE(Click(start->caller->id, 687, 130));
    const auto seen = LookUntil("the offer above Norvo4's main window, asking for attention", OfferRaised);
    Shoot("renovo-over-norvo4");
    ASSERT_TRUE(seen);
}

// Norvo4 ends at its start window, before any main window: the offer waits for none, and shows.
TEST_F(RenovoOverItsCaller, TheOfferShowsWhenItsCallerEndsBeforeItsMainWindow)
{
    Stage(NORVO4_DIR);
    StartCaller("Norvo4");
    ASSERT_TRUE(LookUntil("Norvo4's start window and Renovo's question to the update server",
                          [this](const Seen& s) { return s.caller.has_value() && UpdateChecked(); }));
    caller.kill();
    ASSERT_TRUE(caller.waitForFinished(10000));
    EXPECT_TRUE(LookUntil("the offer, Norvo4 gone", [](const Seen& s) { return s.offer && !s.main && !s.caller; }));
}

// Norvo4 at its main window, its user in the edit of the customer's name, and Renovo started.
class AtNorvo4sMainWindow : public RenovoOverItsCaller {
protected:
    explicit AtNorvo4sMainWindow(
        testsupport::VirtualDesktop::Manager manager = testsupport::VirtualDesktop::Manager::Openbox)
        : RenovoOverItsCaller(manager)
    {
    }

    // Norvo4 up to its main window, with nothing new published yet, and the user's click into the
    // edit of the customer's name (客户名称); the main window.
    std::optional<TopWindow> OpenAtTheCustomersName()
    {
        Stage(NORVO4_DIR);
        site.WriteLocalIni("2014-9-3");
        StartCaller("Norvo4");
        const auto asked = LookUntil("Norvo4's start window", [](const Seen& s) { return s.caller.has_value(); });
        if (!asked)
            return std::nullopt;
        const auto start = LookUntilPlaced("Norvo4's start window", asked->caller->id);
        if (!start || !Click(start->caller->id, 687, 130))
            return std::nullopt;
        const auto opened = LookUntil("Norvo4's main window, its start window closed",
                                      [](const Seen& s) { return s.main && !s.caller; });
        if (!opened)
            return std::nullopt;
        const std::uint32_t main = opened->main->id;
        if (!LookUntilPlaced("Norvo4's main window", main) || !Click(main, 300, 238))
            return std::nullopt;
        if (!LookUntil("Norvo4's main window active after the click",
                       [main](const Seen& s) { return s.stack.active == main; }))
            return std::nullopt;
        return opened->main;
    }

    // The user's click on 打开: Norvo4's file dialog, in place; nothing when it does not come.
    std::optional<Seen> OpenTheFileDialog(std::uint32_t main)
    {
        if (!Click(main, 346, 105))
            return std::nullopt;
        const auto opened = LookUntil("Norvo4's file dialog", [](const Seen& s) { return s.caller && s.caller->modal; });
        if (!opened)
            return std::nullopt;
        return LookUntilPlaced("Norvo4's file dialog", opened->caller->id);
    }
    // The user's click on the file dialog's 取消, at its bottom right.
    bool CancelTheFileDialog(const Seen& dialog)
    {
        const QRect place = desktop.OnScreen(dialog.caller->id);
        return Click(dialog.caller->id, place.width() - kCancelFromRight, place.height() - kCancelFromBottom);
    }
    // The user's click on the offer (beside its text): it has the keyboard, and asks for attention no
    // more.
    bool GoToTheOffer(std::uint32_t offer)
    {
        return Click(offer, 200, 80) &&
               LookUntil("the offer active after the user's click, no longer asking for attention",
                         [](const Seen& s) { return s.Active(s.offer) && !s.offerAsks; });
    }

    // A newer release is published, and Renovo starts as Norvo4 starts it. Norvo4 started one at its
    // own start, which must have read that nothing newer is published: read after the change, it
    // would offer the release too, a second offer beside the test's.
    void StartRenovo(QProcess& renovo)
    {
        ASSERT_TRUE(Await("the update check of the Renovo that Norvo4 started", [this] { return UpdateChecked(); }));
        site.WriteLocalIni("2012-1-1");
        renovo.setProcessEnvironment(desktop.Environment());
        renovo.setWorkingDirectory(QString::fromStdString(site.Folder()));
        renovo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        renovo.start(QString::fromStdString(site.Folder() + "Renovo"), {QString::number(caller.processId())});
        ASSERT_TRUE(renovo.waitForStarted(10000));
    }

    // What the edit of the customer's name holds goes into the project as its page is left
    // (下一步), and so into the project's recovery copy, which is read back.
    std::string CustomerNameKept(std::uint32_t main)
    {
        if (!Click(main, 930, 643))
            return "(no click)";
        std::string copy;
        const bool kept = Await("Norvo4's recovery copy of the project", [&] {
            for (const std::string& name : updatertest::FilesIn(site.Folder()))
                if (name.rfind("~~NEWFILE.", 0) == 0 && name.ends_with(".~tmp")) // not the copy being written
                    copy = site.Folder() + name;
            return !copy.empty();
        });
        ::FanSelProject saved;
        if (!kept || !saved.ReadFromFile(copy))
            return "(no recovery copy read)";
        return saved.customerName;
    }
};

// The same desktop with and without a window manager.
class TypingIntoNorvo4 : public AtNorvo4sMainWindow,
                         public ::testing::WithParamInterface<testsupport::VirtualDesktop::Manager> {
protected:
    TypingIntoNorvo4() : AtNorvo4sMainWindow(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(RenovoOverItsCaller, TypingIntoNorvo4,
                         ::testing::Values(testsupport::VirtualDesktop::Manager::Openbox,
                                           testsupport::VirtualDesktop::Manager::None),
                         [](const auto& info) {
                             return info.param == testsupport::VirtualDesktop::Manager::None ? "WithoutAWindowManager"
                                                                                             : "WithOpenbox";
                         });

// Norvo4's user types a customer name while the offer appears: every key reaches the edit. The
// offer shows without the keyboard, rises over the main window and asks for attention, and
// never takes the keyboard, also once the user has stopped typing.
TEST_P(TypingIntoNorvo4, EveryKeyTypedWhileTheOfferAppearsReachesTheEdit)
{
    const std::optional<TopWindow> main = OpenAtTheCustomersName();
    ASSERT_TRUE(main);
    Keep(kKeysNeverToTheOffer, KeysNotToTheOffer);

    QProcess renovo;
    std::string typed;
    const auto type = [&](const char* keys) {
        typed += keys;
        return desktop.Xdotool({"type", "--delay", "30", keys});
    };
    ASSERT_TRUE(type("Kestrane "));
    ASSERT_NO_FATAL_FAILURE(StartRenovo(renovo));
    // Typing on until the offer is there.
    Seen seen = Look();
    ASSERT_TRUE(Await("Renovo's offer while the user types", [&] { return type("a") && (seen = Look()).offer; },
                      [&] { return Describe(seen); }));
    for (const char* word : {" Air", " Handling", " Co.", " 2026"}) {
        ASSERT_TRUE(type(word));
        Look();
    }

    // The user stops: the offer is above the main window and asks for attention; the keyboard
    // stays with Norvo4.
    const auto quiet = LookUntil("the offer above Norvo4's main window, asking for attention", OfferRaised);
    Shoot("renovo-after-typing-into-norvo4");
    ASSERT_TRUE(quiet);
    // However long the pause, what the user types next goes to Norvo4 too.
    ASSERT_TRUE(type(" Ltd"));
    EXPECT_TRUE(KeysNotToTheOffer(Look()));
    EXPECT_EQ(CustomerNameKept(main->id), typed);
    renovo.kill();
    renovo.waitForFinished(5000);
}

// Renovo starts while Norvo4's user has its file dialog open (打开), so the offer is due as the
// dialog closes. The user clicks 取消 and types at once: every key reaches the edit of the customer's
// name; the offer rises over the main window and asks for attention, and is the active window only
// once the user has clicked it.
TEST_P(TypingIntoNorvo4, EveryKeyTypedAsTheCallersDialogClosesReachesTheEdit)
{
    const std::optional<TopWindow> main = OpenAtTheCustomersName();
    ASSERT_TRUE(main);
    const std::string before = "Kestrane ";
    ASSERT_TRUE(desktop.Xdotool({"type", "--delay", "30", QString::fromStdString(before)}));
    const auto dialog = OpenTheFileDialog(main->id);
    ASSERT_TRUE(dialog);

    Keep(kKeysNeverToTheOffer, KeysNotToTheOffer);
    Keep("the offer was never to show over Norvo4's file dialog", [](const Seen& s) {
        return !(s.caller && s.offer && s.IndexOf(s.offer) > s.IndexOf(s.caller));
    });
    QProcess renovo;
    ASSERT_NO_FATAL_FAILURE(StartRenovo(renovo));
    // Renovo makes its window as it first looks at the desktop, and keeps it hidden while the
    // dialog is open.
    const QString renovoPid = QString::number(renovo.processId());
    ASSERT_TRUE(Await("Renovo's window, made and not shown", [&] {
        return UpdateChecks() > 1 && desktop.Xdotool({"search", "--pid", renovoPid});
    }));
    EXPECT_FALSE(Look().offer) << "the offer showed while Norvo4's file dialog was open";

    // 取消; the user types as soon as the main window is back.
    ASSERT_TRUE(CancelTheFileDialog(*dialog));
    const std::uint32_t mainId = main->id;
    // Without a window manager nothing gives the main window the keyboard back: keys go to the
    // window under the pointer.
    ASSERT_TRUE(LookUntil("Norvo4's file dialog closed, and its main window active or the keyboard with the pointer",
                          [mainId](const Seen& s) {
                              return !s.caller && (s.stack.active == mainId || s.stack.keyboardAtPointer);
                          }));
    const std::string after = "abcdefghijklmnopqrst";
    ASSERT_TRUE(desktop.Xdotool({"type", "--delay", "30", QString::fromStdString(after)}));

    const auto raised = LookUntil("the offer above Norvo4's main window, asking for attention", OfferRaised);
    Shoot("renovo-after-norvo4s-dialog");
    ASSERT_TRUE(raised);

    // The user clicks the offer (beside its text): now it has the keyboard, and asks no more.
    StopKeeping();
    EXPECT_TRUE(GoToTheOffer(raised->offer->id));

    EXPECT_EQ(CustomerNameKept(mainId), before + after);
    renovo.kill();
    renovo.waitForFinished(5000);
}

// The user looks at the offer (a click on it, so it has surely come forward) and goes back to Norvo4:
// the click into its main window covers the offer, and it stays covered. Norvo4's next dialog (its
// file dialog, 打开) opens and is cancelled: the offer is above the main window again, asking for
// attention, and the main window keeps the keyboard.
TEST_F(AtNorvo4sMainWindow, TheOfferComesForwardAgainWhenTheCallersDialogClosesAfterAClickCoveredIt)
{
    const std::optional<TopWindow> main = OpenAtTheCustomersName();
    ASSERT_TRUE(main);
    const std::uint32_t mainId = main->id;
    QProcess renovo;
    ASSERT_NO_FATAL_FAILURE(StartRenovo(renovo));
    const auto raised = LookUntil("the offer above Norvo4's main window, asking for attention", OfferRaised);
    ASSERT_TRUE(raised);
    ASSERT_TRUE(GoToTheOffer(raised->offer->id));

    ASSERT_TRUE(Click(mainId, 300, 238));
    ASSERT_TRUE(LookUntil("Norvo4's main window over the offer, active, after the click", [mainId](const Seen& s) {
        return s.offer && s.main && s.IndexOf(s.main) > s.IndexOf(s.offer) && s.stack.active == mainId;
    }));
    Keep("keys were never to go to the offer once the user went back to Norvo4", KeysNotToTheOffer);
    Shoot("renovo-covered-by-a-click");

    const auto dialog = OpenTheFileDialog(mainId);
    ASSERT_TRUE(dialog);
    EXPECT_LT(dialog->IndexOf(dialog->offer), dialog->IndexOf(dialog->main)) << "the offer came forward uncalled for";
    ASSERT_TRUE(RenovoHasLooked(dialog->offer->id));
    ASSERT_TRUE(CancelTheFileDialog(*dialog));

    const auto back = LookUntil("the offer above Norvo4's main window again, asking for attention, not active",
                                [mainId](const Seen& s) { return OfferRaised(s) && s.stack.active == mainId; });
    Shoot("renovo-forward-after-norvo4s-dialog");
    EXPECT_TRUE(back);
    renovo.kill();
    renovo.waitForFinished(5000);
}

// The user answers 升级 and 是 and goes back to typing into Norvo4 while the installer downloads; the
// installer fails its check, and the notice that says so comes while the user types. It takes no
// key: it shows without the keyboard, rises over Norvo4's main window and asks for attention, and
// every key typed reaches the edit.
TEST_F(AtNorvo4sMainWindow, EveryKeyTypedWhileRenovosNoticeAppearsReachesTheEdit)
{
    const std::optional<TopWindow> main = OpenAtTheCustomersName();
    ASSERT_TRUE(main);
    const std::uint32_t mainId = main->id;
    // The installer's bytes do not match the checksum published; they come when the test says.
    auto released = std::make_shared<std::atomic<bool>>(false);
    site.Publish("2014-9-3", std::string(64, 'a'));
    testsupport::HttpRoute held{200, site.installer};
    held.bodyReleased = released;
    site.server.Set("/kestrane.msi", held);
    QProcess renovo;
    ASSERT_NO_FATAL_FAILURE(StartRenovo(renovo));
    const auto offered = LookUntil("the offer above Norvo4's main window, asking for attention", OfferRaised);
    ASSERT_TRUE(offered);

    ASSERT_TRUE(Click(offered->offer->id, 273, 106)); // 升级
    ASSERT_TRUE(LookUntil("Renovo's warning, the active window", [](const Seen& s) { return s.Active(s.warning); }));
    ASSERT_TRUE(desktop.Xdotool({"key", "Return"}));
    ASSERT_TRUE(LookUntil("Renovo's warning answered", [](const Seen& s) { return !s.warning; }));
    ASSERT_TRUE(Click(mainId, 300, 238));
    ASSERT_TRUE(LookUntil("Norvo4's main window active after the click",
                          [mainId](const Seen& s) { return s.stack.active == mainId; }));
    Keep("keys were never to go to a window of Renovo's while the user typed into Norvo4", KeysNotToRenovo);

    std::string typed;
    const auto type = [&](const char* keys) {
        typed += keys;
        return desktop.Xdotool({"type", "--delay", "30", keys});
    };
    ASSERT_TRUE(type("Kestrane "));
    *released = true;
    // Typing on until the notice is there.
    Seen seen = Look();
    ASSERT_TRUE(Await("Renovo's notice while the user types", [&] { return type("a") && (seen = Look()).warning; },
                      [&] { return Describe(seen); }));
    for (const char* word : {" Air", " Handling", " Co."}) {
        ASSERT_TRUE(type(word));
        Look();
    }
    const auto raised = LookUntil("the notice above Norvo4's main window, asking for attention", NoticeRaised);
    Shoot("renovo-notice-over-norvo4");
    ASSERT_TRUE(raised);
    ASSERT_TRUE(type(" Ltd"));
    Look();
    EXPECT_EQ(CustomerNameKept(mainId), typed);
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

// Norvo with its splash and its save question, with and without a window manager.
class WaitingForNorvo : public RenovoOverItsCaller,
                        public ::testing::WithParamInterface<testsupport::VirtualDesktop::Manager> {
protected:
    WaitingForNorvo() : RenovoOverItsCaller(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(RenovoOverItsCaller, WaitingForNorvo,
                         ::testing::Values(testsupport::VirtualDesktop::Manager::Openbox,
                                           testsupport::VirtualDesktop::Manager::None),
                         [](const auto& info) {
                             return info.param == testsupport::VirtualDesktop::Manager::None ? "WithoutAWindowManager"
                                                                                             : "WithOpenbox";
                         });

// Where Qt's message box has its last button (取消 of 是, 否, 取消).
constexpr int kLastButtonFromRight = 50;
constexpr int kLastButtonFromBottom = 25;

// Renovo asks Norvo to close; Norvo asks its user whether to save the changed project, above
// Renovo's waiting window. The user clicks 取消: Norvo stays, and the waiting window comes forward
// again over Norvo's main window without the keyboard.
TEST_P(WaitingForNorvo, TheWaitingWindowStaysBelowNorvosQuestionAndComesForwardWhenItCloses)
{
    Stage(NORVO_CLASSIC_DIR);
    Keep(kKeysNeverToTheOffer, KeysNotToTheOffer);
    // The pointer rests in a corner: without a window manager keys go where it is, and the offer
    // shows only where it would not take them.
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "0", "0"}));
    StartCaller("Norvo", {QString::fromStdString(WriteProjectOfOneItem(site.Folder()))});
    const auto offered = LookUntil("the offer above Norvo's main window, asking for attention", OfferRaised);
    ASSERT_TRUE(offered);

    // The user changes the project: a copy of its item (the first row of the list, then
    // 复制选型 on the tool bar); then goes to the offer (with the window manager's switch, as the
    // main window now covers it; without one, with a click beside its text, as the clicks left it on
    // top), and answers 升级 and 是 to its warning.
    const std::uint32_t main = offered->main->id;
    ASSERT_TRUE(Click(main, 100, 120));
    ASSERT_TRUE(Click(main, 662, 35));
    StopKeeping();
    const std::uint32_t offer = offered->offer->id;
    if (GetParam() == testsupport::VirtualDesktop::Manager::Openbox) {
        ASSERT_TRUE(desktop.Xdotool({"windowactivate", "--sync", QString::number(offer)}));
    } else {
        ASSERT_TRUE(Click(offer, 200, 80));
    }
    // Gone to, it asks no more: its first coming forward is over, and what it does once the
    // question has closed is a coming forward of its own.
    ASSERT_TRUE(LookUntil("the offer active, no longer asking for attention",
                          [](const Seen& s) { return s.Active(s.offer) && !s.offerAsks; }));
    ASSERT_TRUE(Click(offer, 273, 106));
    ASSERT_TRUE(LookUntil("Renovo's warning, the active window", [](const Seen& s) { return s.Active(s.warning); }));
    ASSERT_TRUE(desktop.Xdotool({"key", "Return"}));

    // Downloaded, Renovo waits for Norvo, and Norvo asks whether to save, above the waiting window,
    // the active window once the window manager has focused it; so it stays while it is open.
    const auto asked =
        LookUntil("Norvo's save question above the waiting window, the active window", [](const Seen& s) {
            return s.caller && s.offer && s.IndexOf(s.caller) > s.IndexOf(s.offer) && s.Active(s.caller);
        });
    ASSERT_TRUE(asked);
    Keep("the waiting window was to stay under Norvo's question", [](const Seen& s) {
        return !s.caller || (s.offer && s.IndexOf(s.caller) > s.IndexOf(s.offer));
    });
    // Without a window manager it goes under Norvo's main window too, so that it is not where the
    // pointer is when the question closes.
    if (GetParam() == testsupport::VirtualDesktop::Manager::None) {
        ASSERT_TRUE(LookUntil("the waiting window under Norvo's main window while the question is open",
                              [](const Seen& s) { return s.caller && s.IndexOf(s.offer) < s.IndexOf(s.main); }));
    }
    Shoot("renovo-below-norvos-question");
    Look();
    ASSERT_TRUE(RenovoHasLooked(asked->offer->id));

    // 取消: Norvo stays open, and the waiting window comes forward over its main window, asking
    // for attention; the keyboard goes back to Norvo.
    StopKeeping();
    const QRect question = desktop.OnScreen(asked->caller->id);
    ASSERT_TRUE(Click(asked->caller->id, question.width() - kLastButtonFromRight,
                      question.height() - kLastButtonFromBottom));
    Keep("keys were never to go to the waiting window after the question closed", KeysNotToTheOffer);
    // Without a window manager keys now go to the window under the pointer, still on 取消 and so
    // where the waiting window is: it waited under Norvo's windows, and comes forward once the
    // pointer has gone to the top of Norvo's main window.
    ASSERT_TRUE(LookUntil("Norvo's question closed", [](const Seen& s) { return s.main && !s.caller; }));
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "640", "120"}));
    const auto cancelled = LookUntil("the waiting window above Norvo's main window, asking for attention", OfferRaised);
    Shoot("renovo-waiting-over-norvo");
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(caller.state(), QProcess::Running);
}
