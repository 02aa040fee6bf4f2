#pragma once
// The desktop's top-level windows as the window system stacks them, read over X11: the program each
// belongs to, whether it is a dialog or splash of another window and asks modally, and which one is
// active. The updater watches by it when the program that started it shows or closes a window, and
// raises or lowers its own window and asks for its user's attention through it.
//
// Under a window manager the order and the active window are the manager's
// (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW); on an X server without one, the mapped children
// of the root window in their stacking order and the input focus. A look is one moment: the server
// is held for its few requests. Elsewhere (Wayland, offscreen) nothing can be read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A place on the screen, in the screen's pixels from its top left corner.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(ScreenPoint p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct TopWindow {
    std::uint32_t id = 0;
    long long pid = 0;      // the process that shows it (_NET_WM_PID); 0 when the window names none
    bool transient = false; // a dialog or splash window that belongs to another (WM_TRANSIENT_FOR)
    bool modal = false;     // it blocks input to its program's other windows (_NET_WM_STATE_MODAL)
    bool splash = false;    // a splash window shown while its program starts (_NET_WM_WINDOW_TYPE_SPLASH)
    bool viewable = true;   // mapped and on the screen, not iconified or withdrawn
};

struct WindowStack {
    std::vector<TopWindow> windows; // bottom first
    std::uint32_t active = 0;       // 0 when none is known
    bool managed = false;           // read from a window manager's lists
    // Where the pointer is when no window holds the keyboard and keys go to the window under the
    // pointer (the input focus is the root window or PointerRoot), as it is on a desktop without a
    // window manager once the window that had the keyboard closed. Empty when a window holds it.
    std::optional<ScreenPoint> keyboardAtPointer;

    // The position of a window from the bottom; -1 when it is not listed.
    int IndexOf(std::uint32_t id) const;
};

// What a program reads of the desktop's windows and does with its own: DesktopWindows over X11;
// tests put a scripted desktop in its place.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool Available() const = 0;
    // Empty when not available.
    virtual WindowStack Read() const = 0;
    // Puts `window` above or below all others, without giving it the keyboard.
    virtual void Restack(std::uint32_t window, bool above) const = 0;
    // Sets or clears the urgency hint of `window`: the desktop marks it as wanting its user's
    // attention, without giving it the keyboard.
    virtual void AskAttention(std::uint32_t window, bool ask) const = 0;
    // Starts telling when the windows change (shown, hidden, restacked, another one active): the
    // descriptor returned becomes readable when they did. -1 where changes are not told.
    virtual int WatchChanges() const { return -1; }
    // Whether the windows changed since this was last asked or since the last Read; takes in what
    // the descriptor had to tell.
    virtual bool TakeChanges() const { return false; }
};

class DesktopWindows : public Desktop {
public:
    // The X display named (":1"), or with an empty name the one of $DISPLAY, which is read only
    // while this program shows its own windows over X11.
    explicit DesktopWindows(const std::string& display = {});
    ~DesktopWindows() override;
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

    bool Available() const override { return x_ != nullptr; }
    // Whether a window manager runs that says so (_NET_SUPPORTING_WM_CHECK).
    bool HasWindowManager() const;
    WindowStack Read() const override;
    // Puts `window` above or below all others, without giving it the keyboard (under a window
    // manager, above or below the others of its layer). Sent at once: a program busy in a loop of
    // its own may not send its toolkit's requests for a while.
    void Restack(std::uint32_t window, bool above) const override;
    // Sets or clears the urgency hint of `window` (WM_HINTS), the desktop's way for a window to ask
    // for its user's attention without taking the keyboard: a window manager marks it as demanding
    // attention (_NET_WM_STATE_DEMANDS_ATTENTION) until the user goes to it. The window's other
    // hints are kept.
    void AskAttention(std::uint32_t window, bool ask) const override;
    // Changes are told by the window manager's lists on the root window and, without a manager, by
    // the root window's children as they map, unmap and restack.
    int WatchChanges() const override;
    bool TakeChanges() const override;

    struct Connection;

private:
    std::unique_ptr<Connection> x_;
};

} // namespace platform
