#include "platform/gui/CloseRequest.h"

#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/GuardedApplication.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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
    // For the request under way: how many dialogs it closed before its handler, the event loop level
    // to which the loops of the windows it closed must return before it goes on (-1: none of them
    // runs a loop of its own), the watch on a dialog that would not close, and the watch on the
    // event loop while the loops return.
    int closedFirst = 0;
    int unwindTo = -1;
    QPointer<QObject> watch;
    QMetaObject::Connection aboutToWait;
    QMetaObject::Connection woken;
};

State& TheState()
{
    static State state;
    return state;
}

// The event loop level from which a modal window or pop-up was shown, kept on the window.
constexpr const char* kShownAtLoopLevel = "closeRequestShownAtLoopLevel";

void Answer();

void AnswerLater(int delayMs)
{
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        if (TheState().pending)
            Answer();
    });
}

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// Notes the loop level from which each modal window and pop-up is shown. One that runs an event
// loop of its own (a dialog's exec, a menu's exec) shows before that loop starts, so while it is
// open a loop runs above the level noted; one shown without a loop leaves none.
class ShownLevels : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && (window->isModal() || window->windowType() == Qt::Popup))
                window->setProperty(kShownAtLoopLevel, LoopLevel());
        }
        return false;
    }
};

// Notes that the request closes `window`: when it runs an event loop of its own, the request goes
// on only once that loop has returned, so that the code that showed it has finished as after a
// cancel, however long that takes.
void NoteClosing(const QWidget& window)
{
    const QVariant shown = window.property(kShownAtLoopLevel);
    if (!shown.isValid() || LoopLevel() <= shown.toInt())
        return;
    State& s = TheState();
    s.unwindTo = s.unwindTo < 0 ? shown.toInt() : std::min(s.unwindTo, shown.toInt());
}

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

void StopWaitingForTheLoops()
{
    State& s = TheState();
    QObject::disconnect(s.aboutToWait);
    QObject::disconnect(s.woken);
}

// Goes on with the request once the loops of the windows it closed have returned, or once the
// program shows another window in their place: looked at each time the event loop waits or wakes,
// so it goes on at the first turn of the loop the closed windows were shown from.
void GoOnWhenTheLoopsReturn()
{
    State& s = TheState();
    if (s.aboutToWait)
        return;
    const auto look = [] {
        if (LoopLevel() > TheState().unwindTo && !OpenModalWindow() && !QApplication::activePopupWidget())
            return;
        StopWaitingForTheLoops();
        AnswerLater(0);
    };
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    s.aboutToWait = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, look);
    s.woken = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, look);
}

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
            TheState().watch = nullptr;
            AnswerLater(0);
            deleteLater();
        }
        return false;
    }
};

// Closes the open pop-ups (a menu run by its own loop returns once that loop has).
void ClosePopups()
{
    for (int i = 0; i < CloseRequests::MaxWindowsClosedFirst; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        NoteClosing(*popup);
        if (!popup->close())
            break;
    }
}

enum class Way { Clear, Waiting, GivenUp };

// Closes what stands between the request and the main window's close: the pop-ups, then the
// innermost modal dialog as by its close button. The request goes on from the event loop once the
// loops of the windows it closed have returned, so the code that showed a dialog has finished as
// after a cancel before the save question is asked.
Way ClearTheWay()
{
    State& s = TheState();
    ClosePopups();
    QPointer<QWidget> modal = OpenModalWindow();
    if (modal) {
        if (s.watch)
            return Way::Waiting;
        if (s.closedFirst >= CloseRequests::MaxWindowsClosedFirst)
            return Way::GivenUp;
        ++s.closedFirst;
        NoteClosing(*modal);
        modal->close();
        if (modal && modal->isVisible()) {
            s.watch = new AnswerWhenClosed(*modal);
            return Way::Waiting;
        }
        AnswerLater(0);
        return Way::Waiting;
    }
    if (s.unwindTo >= 0 && LoopLevel() > s.unwindTo) {
        GoOnWhenTheLoopsReturn();
        return Way::Waiting;
    }
    return Way::Clear;
}

void ForgetTheWay()
{
    State& s = TheState();
    s.closedFirst = 0;
    s.unwindTo = -1;
    StopWaitingForTheLoops();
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
    QCoreApplication::instance()->installEventFilter(new ShownLevels(QCoreApplication::instance()));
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
