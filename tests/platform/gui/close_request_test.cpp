// SIGTERM turned into a close request on the event loop: kept until a handler exists, answered
// once, closing a window through its own close question, and ending the program whatever else it
// shows.
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/CloseRequest.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowsInTheWay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

using platform::CloseRequests;

namespace {

// A main window whose close asks whether to close, as the selection programs ask to save.
class AskingWindow : public QWidget {
public:
    int asked = 0;
    std::vector<std::string>* log = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        if (log)
            log->push_back("asked");
        if (platform::MessageBox("是否保存当前工程", "信息", platform::MB_YESNOCANCEL) == platform::IDCANCEL)
            event->ignore();
        else
            event->accept();
    }
};

class CloseRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseRequests::Install();
        CloseRequests::SetHandler(nullptr);
    }
    void TearDown() override { CloseRequests::SetHandler(nullptr); }
};

} // namespace

TEST_F(CloseRequestTest, ARequestBeforeTheMainWindowExistsIsKeptAndAnsweredOnce)
{
    testsupport::RequestCloseAndWait();
    EXPECT_TRUE(CloseRequests::Pending());

    int answered = 0;
    CloseRequests::SetHandler([&] {
        ++answered;
        return false;
    });
    EXPECT_EQ(answered, 0); // answered from the event loop, not inside SetHandler
    testsupport::RunEventsUntil([&] { return answered > 0; }, "the kept request to be answered");
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(CloseRequests::Pending());

    ::raise(SIGTERM);
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(answered, 2); // two signals read together are one request
}

TEST_F(CloseRequestTest, TheWindowClosesThroughItsQuestionAndStaysWhenCancelled)
{
    platform::ScopedScriptedDialogs dialogs;
    AskingWindow window;
    window.show();
    CloseRequests::SetHandler([&] { return window.close(); });

    dialogs->answers = {platform::IDCANCEL};
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(window.asked, 1);
    EXPECT_TRUE(window.isVisible());

    dialogs->answers = {platform::IDNO};
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(window.asked, 2);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].text, "是否保存当前工程");
}

TEST_F(CloseRequestTest, ARequestWhileTheQuestionIsOpenIsNotAnsweredAgain)
{
    int answered = 0;
    CloseRequests::SetHandler([&] {
        ++answered;
        // The close question's own event loop runs; another request arrives meanwhile.
        testsupport::RequestCloseAndWait();
        return false;
    });
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(CloseRequests::Pending());
}

TEST_F(CloseRequestTest, AnExceptionInTheHandlerDoesNotLeaveTheEventLoop)
{
    platform::ScopedScriptedDialogs dialogs;
    CloseRequests::SetHandler([]() -> bool { throw std::runtime_error("cannot close now"); });
    testsupport::RequestCloseAndWait();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_NE(dialogs->shown[0].text.find("cannot close now"), std::string::npos);
}

// ---- what else the program shows ----------------------------------------------------------------

// A main window with its close question and what the program shows besides it, run on the
// application's own event loop as a started program runs it.
class ProgramWithWindows : public CloseRequestTest {
protected:
    void SetUp() override
    {
        CloseRequestTest::SetUp();
        quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
        // Only the request may end the loop, not Qt's end after the last window.
        QApplication::setQuitOnLastWindowClosed(false);
        main.log = &log;
        main.show();
        CloseRequests::SetHandler([this] { return main.close(); });
    }
    void TearDown() override
    {
        CloseRequestTest::TearDown();
        QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    }

    void Log(const std::string& what, int result) { log.push_back(what + " " + std::to_string(result)); }

    int RunRequest(std::function<void()> open, std::function<bool()> isOpen, std::function<void()> whenRead = {})
    {
        return testsupport::RunRequestWithWindowOpen(
            {std::move(open), std::move(isOpen),
             [this] { return main.asked > 0 && !CloseRequests::Pending() && main.isVisible(); }, std::move(whenRead)});
    }

    platform::ScopedScriptedDialogs dialogs;
    AskingWindow main;
    std::vector<std::string> log;
    bool quitOnLastWindowClosed = true;
};

// Each kind of window, open when the request comes: a modal one is closed as by its close button
// (a question of yes or no as by No), a pop-up as by a click elsewhere, and the code that showed
// it finishes before the close question; the program ends on No and stays on Cancel (with what
// was not modal still open).
TEST_F(ProgramWithWindows, TheRequestEndsTheProgramWhateverWindowIsOpen)
{
    std::unique_ptr<QWidget> own;
    struct Window {
        const char* name;
        std::function<void()> open;
        std::function<bool()> isOpen;
        std::vector<std::string> log; // up to the question
        bool staysOnCancel;
    };
    const auto modalNamed = [](const char* name) {
        return [name] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->objectName() == QLatin1String(name);
        };
    };
    const std::vector<Window> windows = {
        {"a modal dialog",
         [&] {
             QDialog dialog(&main);
             dialog.setObjectName("dialog");
             Log("dialog", dialog.exec());
         },
         modalNamed("dialog"), {"dialog 0", "asked"}, false},
        {"a dialog over a dialog",
         [&] {
             QDialog outer(&main);
             outer.setObjectName("outer");
             QTimer::singleShot(0, &outer, [&] {
                 QDialog inner(&outer);
                 inner.setObjectName("inner");
                 Log("inner", inner.exec());
             });
             Log("outer", outer.exec());
         },
         modalNamed("inner"), {"inner 0", "outer 0", "asked"}, false},
        {"an information box",
         [&] {
             QMessageBox box(QMessageBox::Information, "信息", "导入完成", QMessageBox::Ok, &main);
             box.setObjectName("box");
             Log("box", box.exec() == QMessageBox::Ok);
         },
         modalNamed("box"), {"box 1", "asked"}, false},
        {"a question of yes or no",
         [&] {
             QMessageBox box(QMessageBox::Question, "警告", "是否覆盖已有文件？", QMessageBox::Yes | QMessageBox::No, &main);
             box.setObjectName("question");
             Log("question", box.exec() == QMessageBox::Yes);
         },
         modalNamed("question"), {"question 0", "asked"}, false},
        {"a file dialog",
         [&] {
             QFileDialog files(&main);
             files.setObjectName("files");
             files.setOption(QFileDialog::DontUseNativeDialog);
             Log("files", files.exec());
         },
         modalNamed("files"), {"files 0", "asked"}, false},
        {"a menu",
         [&] {
             QMenu menu(&main);
             menu.setObjectName("menu");
             menu.addAction("复制选型");
             Log("menu", menu.exec(main.mapToGlobal(QPoint(20, 20))) != nullptr);
         },
         [] {
             QWidget* popup = QApplication::activePopupWidget();
             return popup && popup->objectName() == QLatin1String("menu");
         },
         {"menu 0", "asked"}, false},
        {"a window of its own",
         [&] {
             own = std::make_unique<QWidget>(nullptr, Qt::Window);
             own->show();
         },
         [&] { return own && own->isVisible(); }, {"asked"}, true},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        main.show();
        main.asked = 0;
        log.clear();
        dialogs->answers = {platform::IDCANCEL};
        EXPECT_EQ(RunRequest(window.open, window.isOpen), testsupport::ProgramGoesOn);
        EXPECT_EQ(log, window.log);
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(own && own->isVisible(), window.staysOnCancel);

        main.asked = 0;
        log.clear();
        dialogs->answers = {platform::IDNO};
        EXPECT_EQ(RunRequest(window.open, window.isOpen), 0);
        EXPECT_EQ(log, window.log);
        EXPECT_EQ(testsupport::VisibleWindows(), std::vector<std::string>{});
        own.reset();
    }
}

// A dialog that will not close as by its close button (only its own button ends it) keeps the
// request until its user has closed it; then the close goes on.
TEST_F(ProgramWithWindows, ADialogThatWillNotCloseKeepsTheRequestUntilItsUserClosesIt)
{
    class OwnButtonOnly : public QDialog {
    public:
        using QDialog::QDialog;

    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    dialogs->answers = {platform::IDNO};
    QPointer<QDialog> dialog;
    bool seenWaiting = false;
    const int exitCode = RunRequest(
        [&] {
            OwnButtonOnly own(&main);
            dialog = &own;
            Log("dialog", own.exec());
        },
        [&] { return dialog && dialog->isVisible(); },
        [&] {
            if (seenWaiting || !dialog)
                return;
            seenWaiting = true;
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(CloseRequests::Pending());
            EXPECT_EQ(main.asked, 0);
            dialog->accept();
        });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(seenWaiting);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 1", "asked"}));
}

// A dialog whose code takes a while to finish once it has closed (it waits, in an event loop of its
// own, for work it started to stop): the close question comes only after that code has finished,
// however long it takes.
TEST_F(ProgramWithWindows, TheQuestionWaitsForADialogThatTakesAWhileToClose)
{
    dialogs->answers = {platform::IDNO};
    QPointer<QDialog> dialog;
    const int exitCode = RunRequest(
        [&] {
            QDialog slow(&main);
            dialog = &slow;
            const int result = slow.exec();
            QEventLoop stopping;
            QTimer::singleShot(1000, &stopping, &QEventLoop::quit);
            stopping.exec();
            Log("dialog", result);
        },
        [&] { return dialog && dialog->isVisible(); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 0", "asked"}));
}

// A program that shows a new dialog in place of each one closed is given up on after a bound: the
// request is dropped, its close question never asked, and the program goes on.
TEST_F(ProgramWithWindows, DialogsShownOverAndOverDropTheRequestAfterTheBound)
{
    int closed = 0;
    bool stop = false;
    QPointer<QDialog> last;
    const int exitCode = RunRequest(
        [&] {
            while (!stop) {
                QDialog dialog(&main);
                last = &dialog;
                if (dialog.exec() == QDialog::Rejected && !stop)
                    ++closed;
            }
        },
        [&] { return last && last->isVisible(); },
        [&] {
            if (CloseRequests::Pending() || !last || !last->isVisible())
                return;
            stop = true;
            last->reject();
            QApplication::exit(testsupport::ProgramGoesOn);
        });
    EXPECT_EQ(exitCode, testsupport::ProgramGoesOn);
    EXPECT_EQ(closed, CloseRequests::MaxWindowsClosedFirst);
    EXPECT_EQ(main.asked, 0);
    EXPECT_TRUE(main.isVisible());
}

TEST(StartUpdater, StartsRenovoOfTheProgramFolderWithThisProcessId)
{
    testsupport::TempFolder folder;
    platform::SetProgramFolder(folder.Path());
    platform::ScopedRecordingProcesses processes;
    EXPECT_FALSE(platform::StartUpdater()); // missing: nothing started, nothing said
    EXPECT_TRUE(processes->started.empty());

    folder.Write("Renovo", "#!/bin/sh\n");
    EXPECT_TRUE(platform::StartUpdater());
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, folder.Path() + "Renovo");
    EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{std::to_string(::getpid())});
    EXPECT_FALSE(processes->started[0].waited);
    platform::SetProgramFolder({});
}
