/*
 * Makes the application object under a temporary Qt message handler, then guards every event
 * delivery. WatchStart runs in the base constructor's argument list, so the handler is in place
 * before QApplication looks for its platform plugin. While starting, qt.qpa messages are held, a
 * fatal platform-plugin message becomes one line and exit status 1, and everything else passes on.
 * EndStartWatch restores the earlier handler and replays what was held; notify then runs each
 * delivery through RunGuarded.
 */
#include "platform/gui/GuardedApplication.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// While the application object is made, Qt's messages about its platform wait here: when no
// display can be opened they give way to one line of our own, otherwise they go out afterwards.
struct StartMessages {
    // The handler in place before ours; when it is null, Pass writes the formatted line to stderr
    // itself.
    QtMessageHandler previous = nullptr;
    std::string program;
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    std::vector<Held> held;
};

StartMessages& Start()
{
    static StartMessages start;
    return start;
}

void Pass(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (Start().previous)
        Start().previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Examples: with QT_QPA_PLATFORM unset and DISPLAY set to ":0", the result is DISPLAY is ":0".
// With "wayland-egl" and no WAYLAND_DISPLAY, it is WAYLAND_DISPLAY is not set. A platform such as
// "offscreen" checks DISPLAY and appends its own name.
std::string DisplayDescription()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform && *platform ? platform : "xcb";
    const bool wayland = name.rfind("wayland", 0) == 0;
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = std::getenv(variable);
    std::string text = display && *display ? std::string(variable) + " is \"" + display + "\""
                                           : std::string(variable) + " is not set";
    if (name != "xcb" && !wayland)
        text += ", Qt platform \"" + name + "\"";
    return text;
}

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::string_view category = context.category ? context.category : "";
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr,
                     "%s: no display can be opened (%s); the program needs a desktop session, or start it under "
                     "xvfb-run\n",
                     Start().program.c_str(), DisplayDescription().c_str());
        std::fflush(stderr);
        // _Exit ends the process at once, with no atexit handlers or static destructors. The fatal
        // message is never passed on, so Qt's own abort does not follow.
        std::_Exit(1);
    }
    // A fatal qt.qpa message that does not name the platform plugin passes through at once.
    if (type != QtFatalMsg && category.rfind("qt.qpa", 0) == 0) {
        Start().held.push_back({type, QByteArray(category.data(), static_cast<qsizetype>(category.size())), text});
        return;
    }
    Pass(type, context, text);
}

int& WatchStart(int& argc, char** argv)
{
    // An argv[0] of "/usr/bin/prog" gives "prog"; with no argv[0], the name is "program".
    std::string program = argc > 0 && argv[0] ? argv[0] : "program";
    const auto slash = program.rfind('/');
    Start().program = slash == std::string::npos ? program : program.substr(slash + 1);
    Start().previous = qInstallMessageHandler(WhileStarting);
    // The same reference is handed on, since QApplication keeps the argc reference it is given.
    return argc;
}

void EndStartWatch()
{
    qInstallMessageHandler(Start().previous);
    for (const StartMessages::Held& m : Start().held) {
        // Only the category survives the wait; the file, line and function of the held message are
        // not kept.
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        Pass(m.type, context, m.text);
    }
    Start().held.clear();
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(WatchStart(argc, argv), argv)
{
    EndStartWatch();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    // When the delivery throws, result stays false and the event counts as not handled.
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

// Catches the platform Exception for its message, then any std::exception, then anything else,
// showing each through ShowException before returning false.
bool RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const Exception& e) {
        ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
    return false;
}

} // namespace platform
