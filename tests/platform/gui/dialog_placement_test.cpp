// Where the Qt dialog backend puts its boxes and dialogs: above whatever window of the program is
// on screen, with a splash window out of the way while one is shown.
#include "platform/base/Dialogs.h"
#include "platform/gui/GuiDialogs.h"
#include "tests/support/LiveDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Shown { Main, StayOnTop, WaitWindow, Splash, ModalDialog };

// The top-level windows of one case, shown in the order given.
struct Screen {
    std::vector<std::unique_ptr<QWidget>> windows;

    QWidget* Show(Shown kind)
    {
        std::unique_ptr<QWidget> window;
        switch (kind) {
        case Shown::Main: window = std::make_unique<QWidget>(); break;
        case Shown::StayOnTop: window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint); break;
        case Shown::WaitWindow:
            window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            break;
        case Shown::Splash:
            window = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint |
                                                            Qt::WindowStaysOnTopHint);
            break;
        case Shown::ModalDialog: window = std::make_unique<QDialog>(); break;
        }
        window->resize(200, 100);
        if (auto* dialog = qobject_cast<QDialog*>(window.get()))
            dialog->open();
        else
            window->show();
        windows.push_back(std::move(window));
        QApplication::processEvents();
        return windows.back().get();
    }
};

// What held while a dialog was on screen.
struct Seen {
    QWidget* owner = nullptr;
    bool onTop = false;
    bool splashVisible = false;
};

using Ask = std::function<void()>;

const std::vector<std::pair<const char*, Ask>>& Dialogs()
{
    static const std::vector<std::pair<const char*, Ask>> dialogs = {
        {"message box", [] { platform::MessageBox("Loading failed", "Error", platform::MB_ICONWARNING); }},
        {"open dialog", [] { platform::OpenFileDialog({"Open", "All(*.*)|*.*", 1, "/tmp", "", ""}); }},
        {"save dialog", [] { platform::SaveFileDialog({"Save", "All(*.*)|*.*", 1, "/tmp", "a.txt", "txt"}); }},
        {"folder dialog", [] { platform::SelectFolderDialog("Folder", "/tmp"); }},
    };
    return dialogs;
}

} // namespace

TEST(DialogPlacement, EveryDialogComesAboveTheWindowOnScreen)
{
    struct Case {
        const char* what;
        std::vector<Shown> windows;
        int owner; // index into windows, -1: none
        bool onTop;
    };
    const std::vector<Case> cases = {
        {"a main window", {Shown::Main}, 0, false},
        {"a stay-on-top progress window", {Shown::StayOnTop}, 0, true},
        {"the wait window over the main window", {Shown::Main, Shown::WaitWindow}, 0, true},
        {"a stay-on-top window beside the main window", {Shown::Main, Shown::StayOnTop}, 1, true},
        {"a modal dialog over the main window", {Shown::Main, Shown::ModalDialog}, 1, false},
        {"a splash alone", {Shown::Splash}, -1, false},
        {"a splash over the main window", {Shown::Main, Shown::Splash}, 0, false},
        {"a splash and a progress window", {Shown::Splash, Shown::StayOnTop}, 1, true},
    };
    for (const Case& c : cases) {
        for (const auto& [dialogName, ask] : Dialogs()) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialogName);
            Screen screen;
            QWidget* splash = nullptr;
            for (Shown kind : c.windows) {
                QWidget* window = screen.Show(kind);
                if (kind == Shown::Splash)
                    splash = window;
            }
            Seen seen;
            {
                testsupport::LiveDialogs dialogs([&](QDialog& dialog) {
                    seen.owner = dialog.parentWidget();
                    seen.onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                    seen.splashVisible = splash && splash->isVisible();
                });
                ask();
                EXPECT_EQ(dialogs.Answered(), 1);
            }
            EXPECT_EQ(seen.owner, c.owner < 0 ? nullptr : screen.windows[static_cast<std::size_t>(c.owner)].get());
            EXPECT_EQ(seen.onTop, c.onTop);
            if (splash) {
                EXPECT_FALSE(seen.splashVisible) << "a splash must not cover the dialog";
                EXPECT_TRUE(splash->isVisible()) << "the splash comes back afterwards";
            }
        }
    }
}

// A splash that ends (its fade closes it) while a message is shown stays closed.
TEST(DialogPlacement, ASplashClosedMeanwhileStaysClosed)
{
    Screen screen;
    QWidget* main = screen.Show(Shown::Main);
    QWidget* splash = screen.Show(Shown::Splash);
    {
        testsupport::LiveDialogs dialogs([&](QDialog&) { splash->close(); });
        platform::MessageBox("Loading failed", "Error", platform::MB_ICONWARNING);
    }
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(main->isVisible());
}

// The answers still come back through the facade with the original platform's values.
TEST(DialogPlacement, TheClickedButtonIsTheAnswer)
{
    Screen screen;
    screen.Show(Shown::StayOnTop);
    struct Case {
        unsigned flags;
        QMessageBox::StandardButton click;
        int answer;
    };
    for (const Case& c : {Case{platform::MB_YESNO, QMessageBox::No, platform::IDNO},
                          Case{platform::MB_YESNOCANCEL, QMessageBox::Yes, platform::IDYES},
                          Case{platform::MB_OKCANCEL, QMessageBox::Cancel, platform::IDCANCEL}}) {
        testsupport::LiveDialogs dialogs([&](QDialog& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            box.button(c.click)->click();
        });
        EXPECT_EQ(platform::MessageBox("Go on?", "Question", c.flags), c.answer);
    }
}

// A box shows its own caption alone; one without a caption shows the program's title, which the
// desktop no longer supplies (the programs set no display name for Qt to append to every caption).
TEST(DialogPlacement, ABoxWithoutACaptionOfItsOwnShowsTheProgramsTitle)
{
    const std::string before = platform::ApplicationTitle();
    platform::SetApplicationTitle("岚朔风机选型软件");
    Screen screen;
    screen.Show(Shown::Main);
    const std::pair<const char*, const char*> cases[] = {{"警告", "警告"}, {"", "岚朔风机选型软件"}};
    for (const auto& [caption, shown] : cases) {
        QString title;
        {
            testsupport::LiveDialogs dialogs([&](QDialog& dialog) { title = dialog.windowTitle(); });
            platform::MessageBox("字段NormalSped不存在", caption, platform::MB_ICONERROR);
        }
        EXPECT_EQ(title.toStdString(), shown) << "caption \"" << caption << "\"";
    }
    platform::SetApplicationTitle(before);
}

// A box that must not take the keyboard is not modal (a modal window takes it as it shows) and shows
// without activating; the program's presenter gets it made and placed, and shows it when it sees fit.
// The call still waits for its answer and returns it.
TEST(DialogPlacement, ABoxWithoutTheKeyboardIsShownByThePresenterAndAnswered)
{
    Screen screen;
    QWidget* onTop = screen.Show(Shown::StayOnTop);
    struct Presented {
        bool visible = true, modal = true, withoutActivating = false, staysOnTop = false;
        QWidget* owner = nullptr;
    };
    std::vector<Presented> presented;
    platform::QuietBoxPresenter previous = platform::SetQuietBoxPresenter([&](QWidget& box) {
        presented.push_back({box.isVisible(), box.isModal(), box.testAttribute(Qt::WA_ShowWithoutActivating),
                             box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), box.parentWidget()});
        QTimer::singleShot(0, &box, [&box] { box.show(); });
    });
    int answered = 0;
    {
        testsupport::LiveDialogs dialogs([&](QDialog& dialog) {
            static_cast<QMessageBox&>(dialog).button(QMessageBox::Cancel)->click();
        });
        answered = platform::MessageBox("主程序没有关闭，未运行安装程序。", "Upgrade",
                                        platform::MB_OKCANCEL | platform::MB_NOFOCUS);
    }
    platform::SetQuietBoxPresenter(std::move(previous));
    EXPECT_EQ(answered, platform::IDCANCEL);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_FALSE(presented[0].visible);
    EXPECT_FALSE(presented[0].modal);
    EXPECT_TRUE(presented[0].withoutActivating);
    EXPECT_TRUE(presented[0].staysOnTop);
    EXPECT_EQ(presented[0].owner, onTop);

    // Without a presenter it shows at once.
    testsupport::LiveDialogs dialogs(
        [&](QDialog& dialog) { static_cast<QMessageBox&>(dialog).button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(platform::MessageBox("安装程序运行失败。", "Upgrade", platform::MB_OK | platform::MB_NOFOCUS),
              platform::IDOK);
}
