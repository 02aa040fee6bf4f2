#include "platform/gui/CloseRequest.h"

#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/GuardedApplication.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <vector>
#include <unistd.h>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};

void OnSigterm(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this byte.
    if (::write(g_pipe[1], &byte, 1) < 0) {}
    errno = saved;
}

struct State {
    QPointer<QSocketNotifier> notifier;
    std::function<bool()> handler;
    bool pending = false;
    bool answering = false;
    unsigned long reads = 0;
    // For the request under way: how many dialogs it closed before its handler, the depth of
    // event loops where it closed the last window (-1: none) and how often it has looked since
    // for that window's loop to return, and the watch on a dialog that would not close.
    int closedFirst = 0;
    int closedAtLoopLevel = -1;
    int unwindLooks = 0;
    QPointer<QObject> watch;
};

State& TheState()
{
    static State state;
    return state;
}

// How often a request looks for the loop of a closed window to have returned before it goes on
// regardless (a pop-up or modal window shown without a loop of its own leaves none to return).
constexpr int MaxUnwindLooks = 20;
constexpr int UnwindLookMs = 10;

void Answer();

void AnswerLater(int delayMs)
{
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        if (TheState().pending)
            Answer();
    });
}

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// Goes on with the request once a dialog that would not close has been answered by its user.
class AnswerWhenClosed : public QObject {
public:
    explicit AnswerWhenClosed(QWidget& dialog) : QObject(&dialog)
    {
        dialog.installEventFilter(this);
        connect(&dialog, &QObject::destroyed, QCoreApplication::instance(), [] { AnswerLater(0); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            State& s = TheState();
            s.watch = nullptr;
            s.closedAtLoopLevel = LoopLevel();
            s.unwindLooks = 0;
            AnswerLater(0);
            deleteLater();
        }
        return false;
    }
};

QWidget* OpenModalWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // A dialog that the desktop draws for Qt shows no modal window of Qt's own.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible() && window->isModal())
            return window;
    return nullptr;
}

// Whether a pop-up was closed (a menu run by its own loop returns once that loop has).
bool ClosePopups()
{
    bool closed = false;
    for (int i = 0; i < CloseRequests::MaxWindowsClosedFirst; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->close())
            break;
        closed = true;
    }
    return closed;
}

enum class Way { Clear, Waiting, GivenUp };

// Closes what stands between the request and the main window's close: the pop-ups, then the
// innermost modal dialog as by its close button. The request goes on from the event loop once
// that dialog's loop has returned, so the code that showed the dialog has finished as after a
// cancel before the save question is asked.
Way ClearTheWay()
{
    State& s = TheState();
    if (ClosePopups()) {
        s.closedAtLoopLevel = LoopLevel();
        s.unwindLooks = 0;
    }
    QPointer<QWidget> modal = OpenModalWindow();
    if (modal) {
        if (s.watch)
            return Way::Waiting;
        if (s.closedFirst >= CloseRequests::MaxWindowsClosedFirst)
            return Way::GivenUp;
        ++s.closedFirst;
        s.closedAtLoopLevel = LoopLevel();
        s.unwindLooks = 0;
        modal->close();
        if (modal && modal->isVisible()) {
            s.watch = new AnswerWhenClosed(*modal);
            return Way::Waiting;
        }
        AnswerLater(0);
        return Way::Waiting;
    }
    if (s.closedAtLoopLevel >= 0 && LoopLevel() >= s.closedAtLoopLevel && s.unwindLooks < MaxUnwindLooks) {
        ++s.unwindLooks;
        AnswerLater(UnwindLookMs);
        return Way::Waiting;
    }
    return Way::Clear;
}

void ForgetTheWay()
{
    State& s = TheState();
    s.closedFirst = 0;
    s.closedAtLoopLevel = -1;
    s.unwindLooks = 0;
    delete s.watch.data();
}

// The main window has closed: nothing else the program shows may keep it running.
void EndProgram()
{
    std::vector<QPointer<QWidget>> open;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible())
            open.emplace_back(window);
    for (const QPointer<QWidget>& window : open)
        if (window && window->isVisible() && !window->close() && window)
            window->hide();
    QCoreApplication::quit();
}

void Answer()
{
    State& s = TheState();
    if (s.answering)
        return;
    s.pending = true;
    if (!s.handler)
        return;
    switch (ClearTheWay()) {
    case Way::Waiting: return;
    case Way::GivenUp:
        s.pending = false;
        ForgetTheWay();
        return;
    case Way::Clear: break;
    }
    s.pending = false;
    ForgetTheWay();
    s.answering = true;
    const std::function<bool()> handler = s.handler;
    bool closed = false;
    RunGuarded([&] { closed = handler(); });
    s.answering = false;
    if (closed)
        EndProgram();
}

void Drain()
{
    char buffer[64];
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {}
}

} // namespace

void CloseRequests::Install()
{
    State& s = TheState();
    if (s.notifier)
        return;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    s.notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(s.notifier, &QSocketNotifier::activated, s.notifier, [] {
        Drain();
        ++TheState().reads;
        Answer();
    });
    struct sigaction action = {};
    action.sa_handler = &OnSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

void CloseRequests::SetHandler(std::function<bool()> handler)
{
    State& s = TheState();
    s.handler = std::move(handler);
    if (s.handler && s.pending && QCoreApplication::instance())
        AnswerLater(0);
}

bool CloseRequests::Pending() { return TheState().pending; }

unsigned long CloseRequests::ReadCount() { return TheState().reads; }

bool StartUpdater()
{
    const std::string updater = ProgramFolder() + "Renovo";
    if (!FileExists(updater))
        return false;
    return StartProgram(updater, {std::to_string(::getpid())});
}

} // namespace platform
