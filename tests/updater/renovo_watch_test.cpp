// Renovo's window over its caller's windows, as the window itself carries out what it decides: on a
// scripted desktop that lists the caller's windows as the test puts them and Renovo's own as they
// show, and takes Renovo's raises, lowers and requests for attention.
#include "platform/base/Dialogs.h"
#include "platform/gui/DesktopWindows.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/WaitFor.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/RenovoUpdate.h"
#include "updater/TMVQRenovo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using updatertest::OnCloseRequest;

namespace {

using platform::TopWindow;
using platform::WindowStack;

constexpr std::uint32_t kMain = 0x400001;
constexpr std::uint32_t kQuestion = 0x400003;

// What the desktop holds: the windows bottom first, the active one, and what Renovo asked of it.
struct Scene {
    Scene()
    {
        if (::pipe2(told, O_NONBLOCK | O_CLOEXEC) != 0)
            told[0] = told[1] = -1;
    }
    ~Scene()
    {
        for (const int end : told)
            if (end >= 0)
                ::close(end);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::vector<TopWindow> windows;
    std::uint32_t active = 0;
    int reads = 0;
    std::vector<std::pair<std::string, std::uint32_t>> asked; // "raise", "lower", "ask", "stop"
    // A question the caller shows and closes before Renovo's next step: only a look Renovo takes at
    // once as the desktop tells it of the change lists it.
    std::optional<TopWindow> brief;
    bool changeTaken = false; // the desktop has just told of a change
    int told[2] = {-1, -1};   // a byte in it: a change to be told

    // The caller shows `question` and closes it again at once, and the desktop tells of it.
    bool Flash(TopWindow question)
    {
        brief = question;
        return ::write(told[1], "c", 1) == 1;
    }

    int IndexOf(std::uint32_t id) const
    {
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].id == id)
                return static_cast<int>(i);
        return -1;
    }
    int Count(const std::string& what, std::uint32_t id) const
    {
        return static_cast<int>(std::count(asked.begin(), asked.end(), std::make_pair(what, id)));
    }
    // A window of the caller, mapped on top and given the keyboard, as a window manager does.
    void Open(TopWindow window)
    {
        windows.push_back(window);
        active = window.id;
    }
    // The user's click into a window: on top, with the keyboard.
    void Click(std::uint32_t id)
    {
        const auto at = windows.begin() + IndexOf(id);
        const TopWindow w = *at;
        windows.erase(at);
        windows.push_back(w);
        active = id;
    }
    void Close(std::uint32_t id, std::uint32_t nowActive)
    {
        windows.erase(windows.begin() + IndexOf(id));
        active = nowActive;
    }
};

// A desktop with a window manager that lists each window of this process as it shows, under the
// active window (a window that did not get the keyboard is not put over the one that has it), and
// drops it as it hides.
class ScriptedDesktop : public platform::Desktop {
public:
    explicit ScriptedDesktop(Scene& scene) : scene_(scene) {}

    bool Available() const override { return true; }
    int WatchChanges() const override { return scene_.told[0]; }
    bool TakeChanges() const override
    {
        char byte;
        bool told = false;
        while (::read(scene_.told[0], &byte, 1) == 1)
            told = true;
        if (told) {
            scene_.changeTaken = true;
            // The caller's brief question is gone as soon as Renovo goes on with anything else.
            QTimer::singleShot(0, [&scene = scene_] {
                scene.changeTaken = false;
                scene.brief.reset();
            });
        }
        return told;
    }
    WindowStack Read() const override
    {
        ++scene_.reads;
        const bool told = std::exchange(scene_.changeTaken, false);
        std::vector<std::uint32_t> shown;
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->internalWinId() != 0)
                shown.push_back(static_cast<std::uint32_t>(window->internalWinId()));
        std::erase_if(scene_.windows, [&](const TopWindow& w) {
            return w.pid == ::getpid() && std::find(shown.begin(), shown.end(), w.id) == shown.end();
        });
        for (const std::uint32_t id : shown) {
            if (scene_.IndexOf(id) >= 0)
                continue;
            const int active = scene_.IndexOf(scene_.active);
            TopWindow w{id, ::getpid(), true};
            scene_.windows.insert(scene_.windows.begin() + std::max(active, 0), w);
        }
        WindowStack stack;
        stack.windows = scene_.windows;
        stack.active = scene_.active;
        stack.managed = true;
        if (told && scene_.brief) {
            stack.windows.push_back(*scene_.brief);
            stack.active = scene_.brief->id;
            scene_.brief.reset();
        }
        return stack;
    }
    void Restack(std::uint32_t window, bool above) const override
    {
        scene_.asked.emplace_back(above ? "raise" : "lower", window);
        const int at = scene_.IndexOf(window);
        if (at < 0)
            return;
        const TopWindow w = scene_.windows[static_cast<std::size_t>(at)];
        scene_.windows.erase(scene_.windows.begin() + at);
        scene_.windows.insert(above ? scene_.windows.end() : scene_.windows.begin(), w);
    }
    void AskAttention(std::uint32_t window, bool ask) const override
    {
        scene_.asked.emplace_back(ask ? "ask" : "stop", window);
    }

private:
    Scene& scene_;
};

class RenovoWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        site.WriteLocalIni("2014-8-1");
        site.Publish("2014-9-3");
        ASSERT_TRUE(update.CheckForNewRelease());
    }

    // The offer, watching the scene, for the caller.
    void Offer(pid_t callerPid)
    {
        form = std::make_unique<TMVQRenovo>(update);
        form->SetCallerHandle(callerPid);
        form->WatchOn(std::make_unique<ScriptedDesktop>(scene));
        offer = static_cast<std::uint32_t>(form->winId());
        form->ShowOffer();
    }

    // Waits until `done` holds, the event loop (and so the watch) going on.
    template <class Done>
    static ::testing::AssertionResult Until(const std::string& what, Done done)
    {
        return testsupport::WaitFor(what, done);
    }
    // Waits for three more looks at the desktop: what a step would have done, it has done.
    ::testing::AssertionResult ThreeLooksLater()
    {
        const int reads = scene.reads;
        return Until("three looks at the desktop", [&] { return scene.reads >= reads + 3; });
    }

    updatertest::UpdateSite site;
    renovo::CRenovoUpdate update{site.Folder()};
    Scene scene;
    std::unique_ptr<TMVQRenovo> form;
    std::uint32_t offer = 0;
};

} // namespace

// The offer waits for the caller's main window, shows without the keyboard, is raised over it and
// asks for attention; it goes under a question of the caller listed under it, comes forward again
// when the question closes, and stops asking once the user goes to it.
TEST_F(RenovoWatch, TheOfferComesForwardGoesUnderTheCallersQuestionAndStopsAskingWhenGoneTo)
{
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Close);
    scene.Open({kQuestion, caller.Pid(), true, true}); // the start window
    Offer(caller.Pid());
    ASSERT_TRUE(ThreeLooksLater());
    EXPECT_FALSE(form->isVisible()) << "the offer showed over the caller's start window";

    scene.Close(kQuestion, 0);
    scene.Open({kMain, caller.Pid()});
    ASSERT_TRUE(Until("the offer raised over the main window, asking for attention",
                      [&] { return scene.Count("raise", offer) == 1 && scene.Count("ask", offer) == 1; }));
    EXPECT_TRUE(form->isVisible());
    EXPECT_GT(scene.IndexOf(offer), scene.IndexOf(kMain));

    // A question the window manager lists under the offer.
    scene.windows.insert(scene.windows.begin() + scene.IndexOf(offer), TopWindow{kQuestion, caller.Pid(), true, true});
    scene.active = kQuestion;
    ASSERT_TRUE(Until("the offer lowered under the caller's question", [&] { return scene.Count("lower", offer) == 1; }));
    EXPECT_LT(scene.IndexOf(offer), scene.IndexOf(kQuestion));

    scene.Close(kQuestion, kMain);
    ASSERT_TRUE(Until("the offer raised again as the question closed", [&] { return scene.Count("raise", offer) == 2; }));
    EXPECT_GT(scene.IndexOf(offer), scene.IndexOf(kMain));
    EXPECT_EQ(scene.Count("stop", offer), 0);

    scene.active = offer; // the user's click
    ASSERT_TRUE(Until("the offer no longer asking for attention", [&] { return scene.Count("stop", offer) == 1; }));
}

// The user goes to the offer and back to the caller, whose click covers it: it stays there. Then the
// caller asks a question and it is answered before Renovo's next step; only the look taken as the
// desktop tells of the change sees it. The offer comes forward over the main window as for any
// question that closes.
TEST_F(RenovoWatch, AQuestionAnsweredBetweenTwoStepsBringsTheOfferForwardAgain)
{
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Close);
    scene.Open({kMain, caller.Pid()});
    Offer(caller.Pid());
    ASSERT_TRUE(Until("the offer raised over the main window", [&] { return scene.Count("raise", offer) == 1; }));
    scene.Click(offer);
    ASSERT_TRUE(Until("the offer no longer asking for attention", [&] { return scene.Count("stop", offer) == 1; }));
    scene.Click(kMain);
    ASSERT_TRUE(ThreeLooksLater());
    ASSERT_EQ(scene.Count("raise", offer), 1) << "the offer came forward over the click that covered it";

    ASSERT_TRUE(scene.Flash({kQuestion, caller.Pid(), true, true}));
    ASSERT_TRUE(Until("the offer raised again once the question had closed",
                      [&] { return scene.Count("raise", offer) == 2; }));
    EXPECT_GT(scene.IndexOf(offer), scene.IndexOf(kMain));
}

// A caller that ends before its main window leaves nothing to wait for: the offer shows, raised.
TEST_F(RenovoWatch, TheOfferShowsWhenTheCallerEndsBeforeItsMainWindow)
{
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Close);
    scene.Open({kQuestion, caller.Pid(), true, true});
    Offer(caller.Pid());
    ASSERT_TRUE(ThreeLooksLater());
    EXPECT_FALSE(form->isVisible());

    caller.End();
    scene.Close(kQuestion, 0);
    ASSERT_TRUE(Until("the offer shown and raised", [&] { return form->isVisible() && scene.Count("raise", offer) == 1; }));
    EXPECT_EQ(scene.Count("ask", offer), 1);
}

// The notice that the installer failed its check comes while the caller asks a question: it waits
// for the question to close, shows without the keyboard, is raised over the caller's main window and
// asks for attention in place of the offer. Its OK ends Renovo.
TEST_F(RenovoWatch, TheNoticeWaitsForTheCallersQuestionShowsWithoutTheKeyboardAndAsks)
{
    site.Publish("2014-9-3", std::string(64, 'a'));
    ASSERT_TRUE(update.CheckForNewRelease());
    updatertest::StandInCaller caller(site.Folder(), "Norvo4", OnCloseRequest::Close);
    scene.Open({kMain, caller.Pid()});
    Offer(caller.Pid());
    ASSERT_TRUE(Until("the offer asking for attention", [&] { return scene.Count("ask", offer) == 1; }));

    std::string shownText;
    bool withoutTheKeyboard = false;
    bool hiddenWhileAsked = true;
    std::uint32_t notice = 0;
    testsupport::LiveDialogs live([&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
            // The upgrade's warning: the caller asks a question meanwhile.
            scene.Open({kQuestion, caller.Pid(), true, true});
            yes->click();
            return;
        }
        shownText = box.text().toStdString();
        withoutTheKeyboard = box.testAttribute(Qt::WA_ShowWithoutActivating) && !box.isModal();
        notice = static_cast<std::uint32_t>(box.winId());
        EXPECT_TRUE(Until("the notice raised, asking for attention",
                          [&] { return scene.Count("raise", notice) == 1 && scene.Count("ask", notice) == 1; }));
        EXPECT_GT(scene.IndexOf(notice), scene.IndexOf(kMain));
        box.button(QMessageBox::Ok)->click();
    });
    // Until the caller's question closes, the notice is made but not shown.
    QTimer probe;
    int readsAtNotice = -1;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QList<QMessageBox*> boxes = form->findChildren<QMessageBox*>();
        if (boxes.isEmpty() || boxes.first()->button(QMessageBox::Yes))
            return;
        if (readsAtNotice < 0)
            readsAtNotice = scene.reads;
        if (scene.reads < readsAtNotice + 3 || scene.IndexOf(kQuestion) < 0)
            return;
        hiddenWhileAsked = !boxes.first()->isVisible();
        scene.Close(kQuestion, kMain);
    });
    probe.start(5);
    form->Label5Click();

    EXPECT_TRUE(hiddenWhileAsked) << "the notice showed over the caller's question";
    EXPECT_EQ(shownText, "安装程序校验失败，未运行安装程序。");
    EXPECT_TRUE(withoutTheKeyboard);
    EXPECT_EQ(scene.Count("stop", offer), 1) << "the offer still asks for attention beside its notice";
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(caller.EndedBySigterm());
}
