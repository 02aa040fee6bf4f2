#include "platform/gui/CloseRequest.h"

#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/GuardedApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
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
    std::function<void()> handler;
    bool pending = false;
    bool answering = false;
    unsigned long reads = 0;
};

State& TheState()
{
    static State state;
    return state;
}

void Answer()
{
    State& s = TheState();
    if (s.answering)
        return;
    if (!s.handler) {
        s.pending = true;
        return;
    }
    s.pending = false;
    s.answering = true;
    const std::function<void()> handler = s.handler;
    RunGuarded(handler);
    s.answering = false;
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

void CloseRequests::SetHandler(std::function<void()> handler)
{
    State& s = TheState();
    s.handler = std::move(handler);
    if (s.handler && s.pending && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            if (TheState().pending)
                Answer();
        });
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
