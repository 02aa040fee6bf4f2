#pragma once
// The desktop's top-level windows as the window system stacks them, read over X11: the program each
// belongs to, whether it is a dialog or splash of another window and asks modally, when its user
// last gave it input, and which one is active. The updater watches by it when the program that
// started it shows or closes a window, and brings its own window forward by it.
//
// Under a window manager the order and the active window are the manager's
// (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW); on an X server without one, the mapped children
// of the root window in their stacking order and the input focus. A look is one moment: the server
// is held for its few requests. Elsewhere (Wayland, offscreen) nothing can be read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TopWindow {
    std::uint32_t id = 0;
    long long pid = 0;      // the process that shows it (_NET_WM_PID); 0 when the window names none
    bool transient = false; // a dialog or splash window that belongs to another (WM_TRANSIENT_FOR)
    bool modal = false;     // it blocks input to its program's other windows (_NET_WM_STATE_MODAL)
    bool splash = false;    // a splash window shown while its program starts (_NET_WM_WINDOW_TYPE_SPLASH)
    bool viewable = true;   // mapped and on the screen, not iconified or withdrawn
    // The server time of its user's last key or click in it (_NET_WM_USER_TIME, through
    // _NET_WM_USER_TIME_WINDOW where the program keeps it there); 0 when it names none.
    std::uint32_t userTime = 0;
};

struct WindowStack {
    std::vector<TopWindow> windows; // bottom first
    std::uint32_t active = 0;       // 0 when none is known
    bool managed = false;           // read from a window manager's lists
    std::uint32_t serverTime = 0;   // the server's clock (ms, wrapping) at the look; 0 when unknown

    // The position of a window from the bottom; -1 when it is not listed.
    int IndexOf(std::uint32_t id) const;
};

class DesktopWindows {
public:
    // The X display named (":1"), or with an empty name the one of $DISPLAY, which is read only
    // while this program shows its own windows over X11.
    explicit DesktopWindows(const std::string& display = {});
    ~DesktopWindows();
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

    bool Available() const { return x_ != nullptr; }
    // Whether a window manager runs that says so (_NET_SUPPORTING_WM_CHECK).
    bool HasWindowManager() const;
    // Empty when not available.
    WindowStack Read() const;
    // Gives `window` the keyboard and raises it, stamped with the server's time now: a request with
    // an older time would be refused by the server or by a manager that prevents focus stealing.
    // `active` is the window that has the keyboard (0 when none is known).
    void Activate(std::uint32_t window, std::uint32_t active) const;

    struct Connection;

private:
    std::unique_ptr<Connection> x_;
};

} // namespace platform
