#pragma once
// A desktop of its own for a test that drives programs through their real windows: a virtual X
// server (Xvfb) with a window manager (openbox), a picture of its screen, and the user's mouse and
// keys (xdotool). The programs started on it are told its display; the test process itself keeps
// its offscreen platform.
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class VirtualDesktop {
public:
    enum class Manager { Openbox, None };
    // Starts the server and the window manager (if any); Ready() says whether both run, Missing()
    // what is not installed.
    explicit VirtualDesktop(Manager manager = Manager::Openbox);
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    bool Ready() const { return ready_; }
    // Whether the window manager started with the desktop still runs.
    bool ManagerRuns() const;
    std::string Missing() const { return missing_; }
    // ":<n>"
    const std::string& Display() const { return display_; }
    // The environment of a program started on this desktop (an X11 program).
    QProcessEnvironment Environment() const;

    // The whole screen as it is now.
    QImage Grab() const;
    // Runs xdotool with the arguments on this desktop; whether it succeeded.
    bool Xdotool(const QStringList& arguments) const;

    // Whether `window` asks for its user's attention: the urgency hint of its WM_HINTS, or the
    // window manager's mark _NET_WM_STATE_DEMANDS_ATTENTION.
    bool AsksAttention(std::uint32_t window) const;
    // Where `window` is on the screen; empty when it is not shown.
    QRect OnScreen(std::uint32_t window) const;
    // The top-level window under the pointer (under a window manager, the frame around it); 0 when
    // there is none.
    std::uint32_t UnderPointer() const;
    // Whether the program that shows `window` has gone through what the desktop told it before
    // now: its toolkit answers a window manager's ping (_NET_WM_PING) on the program's main thread,
    // in its event loop, after the events that came before. Fails, saying so, when no answer comes
    // before `deadline`.
    ::testing::AssertionResult AnswersPing(std::uint32_t window, std::chrono::milliseconds deadline) const;

private:
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> manager_;
    std::string display_;
    std::string missing_;
    bool ready_ = false;
};

} // namespace testsupport
