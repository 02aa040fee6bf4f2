// The desktop's stacking as DesktopWindows reads it, on a virtual X server with and without a
// window manager: windows made here over the X protocol, each naming a process, one of them a
// dialog of another.
#include "platform/gui/DesktopWindows.h"
#include "tests/support/VirtualDesktop.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::VirtualDesktop;

// A client of the test's own on the virtual display.
class Client {
public:
    explicit Client(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr))
    {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~Client() { xcb_disconnect(c_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // A top-level window of process `pid`, shown; a dialog of `owner` when it is given, waiting for
    // its answer when `modal`, a splash window when `splash`.
    std::uint32_t Show(std::uint32_t pid, std::uint32_t owner = 0, bool modal = false, bool splash = false)
    {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        if (owner)
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                                &owner);
        if (modal) {
            const xcb_atom_t state = Atom("_NET_WM_STATE_MODAL");
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &state);
        }
        if (splash) {
            const xcb_atom_t type = Atom("_NET_WM_WINDOW_TYPE_SPLASH");
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
        }
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
    // Iconified as its program asks the window manager (ICCCM WM_CHANGE_STATE).
    void Minimize(std::uint32_t w) { AskManager(w, "WM_CHANGE_STATE", 3); } // IconicState
    void Hide(std::uint32_t w)
    {
        xcb_unmap_window(c_, w);
        xcb_flush(c_);
    }
    // A raise as a program asks it without a window manager's protocol.
    void Raise(std::uint32_t w)
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c_);
    }
    // An activation as a pager asks it of the window manager (the user's own request).
    void Activate(std::uint32_t w) { AskManager(w, "_NET_ACTIVE_WINDOW", 2); }
    void Focus(std::uint32_t w)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }
    // No window holds the keyboard: keys go to the window under the pointer, which moves to (x, y).
    void FocusThePointer(int x, int y)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_warp_pointer(c_, XCB_NONE, screen_->root, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y));
        xcb_flush(c_);
    }

    // The hints a toolkit gives every window: it takes the keyboard when given it (WM_HINTS input).
    // Written before this returns, so that no later change by another client comes first.
    void SetInputHint(std::uint32_t w)
    {
        const std::uint32_t hints[9] = {kInputHint, 1};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    bool InputHint(std::uint32_t w)
    {
        const std::vector<std::uint32_t> hints = Values(w, XCB_ATOM_WM_HINTS);
        return hints.size() >= 2 && (hints[0] & kInputHint) != 0 && hints[1] == 1;
    }
    // The urgency hint of its WM_HINTS.
    bool Urgent(std::uint32_t w)
    {
        const std::vector<std::uint32_t> hints = Values(w, XCB_ATOM_WM_HINTS);
        return !hints.empty() && (hints[0] & kUrgencyHint) != 0;
    }
    // The window manager's mark _NET_WM_STATE_DEMANDS_ATTENTION.
    bool Marked(std::uint32_t w)
    {
        const std::vector<std::uint32_t> states = Values(w, Atom("_NET_WM_STATE"));
        return std::find(states.begin(), states.end(), Atom("_NET_WM_STATE_DEMANDS_ATTENTION")) != states.end();
    }

private:
    static constexpr std::uint32_t kInputHint = 1;
    static constexpr std::uint32_t kUrgencyHint = 1u << 8;

    std::vector<std::uint32_t> Values(std::uint32_t w, xcb_atom_t property)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_ANY, 0, 32), nullptr);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // A request about window `w` sent to the window manager through the root window.
    void AskManager(std::uint32_t w, const char* type, std::uint32_t first)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = Atom(type);
        event.data.data32[0] = first;
        xcb_send_event(c_, 0, screen_->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_;
};

// The windows of the processes named, bottom first, as "pid" or "pid+" for a dialog.
std::vector<std::string> Order(const platform::WindowStack& stack)
{
    std::vector<std::string> order;
    for (const platform::TopWindow& w : stack.windows)
        if (w.pid >= 100 && w.pid < 200)
            order.push_back(std::to_string(w.pid) + (w.transient ? "+" : ""));
    return order;
}

const platform::TopWindow* Find(const platform::WindowStack& stack, std::uint32_t id)
{
    const int i = stack.IndexOf(id);
    return i < 0 ? nullptr : &stack.windows[static_cast<std::size_t>(i)];
}

// What a look says of each window besides its place: modal, splash, shown.
void ExpectStates(const platform::WindowStack& stack, std::uint32_t modalDialog, std::uint32_t splash,
                  std::uint32_t plain)
{
    ASSERT_TRUE(Find(stack, modalDialog) && Find(stack, splash) && Find(stack, plain));
    EXPECT_TRUE(Find(stack, modalDialog)->modal);
    EXPECT_FALSE(Find(stack, modalDialog)->splash);
    EXPECT_TRUE(Find(stack, splash)->splash);
    EXPECT_FALSE(Find(stack, splash)->modal);
    EXPECT_TRUE(Find(stack, modalDialog)->viewable);
    EXPECT_FALSE(Find(stack, plain)->modal);
    EXPECT_FALSE(Find(stack, plain)->splash);
}

// A look at the desktop goes to the server several times while holding it; looks this far apart
// leave the window manager and the server their turn on a machine of two busy cores, as the
// updater's own looks do four times a second.
constexpr std::chrono::milliseconds kBetweenLooks(20);

// Waits until `done` holds; whether it did. The test fails, naming `awaited`, when it does not.
bool Settle(const std::string& awaited, const std::function<bool()>& done)
{
    const ::testing::AssertionResult settled =
        testsupport::WaitFor(awaited, done, testsupport::EventLoop::Held, testsupport::kStateDeadline, kBetweenLooks);
    if (!settled)
        ADD_FAILURE() << settled.message();
    return settled;
}

// What a look saw, for a failure's message: each window bottom first, and whether the window
// manager still runs.
std::string Describe(const platform::WindowStack& stack, const VirtualDesktop& display)
{
    std::string text = std::string(stack.managed ? "managed" : "unmanaged") + ", active " +
                       std::to_string(stack.active) + ", window manager " +
                       (display.ManagerRuns() ? "running" : "not running") + ", windows (id pid):";
    for (const platform::TopWindow& w : stack.windows)
        text += " " + std::to_string(w.id) + " " + std::to_string(w.pid) + (w.transient ? "+" : "") +
                (w.viewable ? "" : " hidden") + ";";
    return text;
}

// Reads the desktop until `done` holds (see Settle); the last look. A look that never came says
// what was seen last.
platform::WindowStack ReadUntil(const VirtualDesktop& display, const platform::DesktopWindows& desktop,
                                const std::string& awaited,
                                const std::function<bool(const platform::WindowStack&)>& done)
{
    platform::WindowStack stack;
    if (!Settle(awaited, [&] { return done(stack = desktop.Read()); }))
        ADD_FAILURE() << "last look: " << Describe(stack, display);
    return stack;
}

using Expected = std::vector<std::string>;

} // namespace

TEST(DesktopWindows, TheManagersStackingAndActiveWindow)
{
    VirtualDesktop display(VirtualDesktop::Manager::Openbox);
    if (!display.Ready())
        GTEST_SKIP() << "no virtual desktop: " << (display.Missing().empty() ? "it did not start" : display.Missing());
    const platform::DesktopWindows desktop(display.Display());
    ASSERT_TRUE(desktop.Available());
    EXPECT_TRUE(desktop.HasWindowManager());

    Client client(display.Display());
    const std::uint32_t a = client.Show(101);
    ReadUntil(display, desktop, "the first window listed", [&](const auto& s) { return Order(s).size() == 1; });
    const std::uint32_t b = client.Show(102);
    ReadUntil(display, desktop, "the second window listed", [&](const auto& s) { return Order(s).size() == 2; });
    const std::uint32_t dialog = client.Show(101, a);
    platform::WindowStack stack =
        ReadUntil(display, desktop, "the dialog listed", [&](const auto& s) { return Order(s).size() == 3; });
    // What follows only means anything once the manager lists the windows made.
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_TRUE(stack.managed);
    EXPECT_GE(stack.IndexOf(dialog), 0);
    EXPECT_EQ(stack.IndexOf(12345), -1);

    // The user brings one program forward, then the other; a dialog stays above its window.
    // The manager may list the new order a moment after the new active window.
    client.Activate(b);
    ReadUntil(display, desktop, "the second program active, on top",
              [&](const auto& s) { return s.active == b && Order(s) == Expected{"101", "101+", "102"}; });
    client.Activate(a);
    ReadUntil(display, desktop, "the first program active, its dialog above it", [&](const auto& s) {
        return (s.active == a || s.active == dialog) && Order(s) == Expected{"102", "101", "101+"};
    });

    client.Hide(dialog);
    ReadUntil(display, desktop, "the hidden dialog unlisted", [&](const auto& s) { return s.IndexOf(dialog) < 0; });

    // A modal question, a splash, an iconified window.
    const std::uint32_t question = client.Show(102, b, true);
    const std::uint32_t splash = client.Show(250, 0, false, true);
    stack = ReadUntil(display, desktop, "a modal question and a splash listed", [&](const auto& s) {
        const platform::TopWindow* q = Find(s, question);
        return q && q->modal && q->viewable && Find(s, splash);
    });
    ASSERT_NO_FATAL_FAILURE(ExpectStates(stack, question, splash, a));
    client.Minimize(a);
    stack = ReadUntil(display, desktop, "an iconified window listed as not shown",
                      [&](const auto& s) { return Find(s, a) && !Find(s, a)->viewable; });
    ASSERT_TRUE(Find(stack, a)) << "an iconified window stays listed";
    EXPECT_FALSE(Find(stack, a)->viewable);

    // A window asks for its user's attention: the manager marks it, and neither raises it nor gives
    // it the keyboard; the user's activation takes the mark away. The window's own hints stay.
    client.Hide(question);
    client.Hide(splash);
    client.Activate(a);
    stack = ReadUntil(display, desktop, "the first program active again, the question hidden",
                      [&](const auto& s) { return s.active == a && s.IndexOf(question) < 0; });
    ASSERT_EQ(Order(stack), (Expected{"102", "101"}));
    client.SetInputHint(b);
    desktop.AskAttention(b, true);
    ASSERT_TRUE(Settle("the mark _NET_WM_STATE_DEMANDS_ATTENTION on a window asking for attention",
                       [&] { return display.AsksAttention(b) && client.Marked(b); }));
    EXPECT_TRUE(client.Urgent(b));
    EXPECT_TRUE(client.InputHint(b));
    stack = desktop.Read();
    EXPECT_EQ(stack.active, a);
    EXPECT_FALSE(stack.keyboardAtPointer) << "the manager gave a window the keyboard";
    EXPECT_EQ(Order(stack), (Expected{"102", "101"}));
    // Raised and lowered by another program, without the keyboard.
    desktop.Restack(b, true);
    stack = ReadUntil(display, desktop, "the second program raised",
                      [&](const auto& s) { return Order(s) == Expected{"101", "102"}; });
    EXPECT_EQ(stack.active, a);
    desktop.Restack(b, false);
    stack = ReadUntil(display, desktop, "the second program lowered",
                      [&](const auto& s) { return Order(s) == Expected{"102", "101"}; });
    EXPECT_EQ(stack.active, a);
    client.Activate(b);
    ASSERT_TRUE(Settle("the mark gone once the user went to the window", [&] { return !client.Marked(b); }));
    desktop.AskAttention(b, false);
    ASSERT_TRUE(Settle("no attention asked for", [&] { return !display.AsksAttention(b); }));
    EXPECT_TRUE(client.InputHint(b));
}

TEST(DesktopWindows, WithoutAManagerTheRootWindowsMappedChildrenAndTheFocus)
{
    VirtualDesktop display(VirtualDesktop::Manager::None);
    if (!display.Ready())
        GTEST_SKIP() << "no virtual display: " << (display.Missing().empty() ? "it did not start" : display.Missing());
    const platform::DesktopWindows desktop(display.Display());
    ASSERT_TRUE(desktop.Available());
    EXPECT_FALSE(desktop.HasWindowManager());

    Client client(display.Display());
    const std::uint32_t a = client.Show(101);
    const std::uint32_t b = client.Show(102);
    const std::uint32_t dialog = client.Show(101, a);
    platform::WindowStack stack =
        ReadUntil(display, desktop, "three windows listed", [&](const auto& s) { return Order(s).size() == 3; });
    EXPECT_FALSE(stack.managed);
    EXPECT_EQ(Order(stack), (Expected{"101", "102", "101+"}));

    client.Raise(a);
    client.Hide(dialog);
    client.Focus(b);
    stack = ReadUntil(display, desktop, "the first raised, the dialog hidden, the second with the keyboard",
                      [&](const auto& s) { return Order(s).size() == 2 && s.active == b; });
    EXPECT_EQ(Order(stack), (Expected{"102", "101"}));
    EXPECT_EQ(stack.active, b);

    const std::uint32_t question = client.Show(102, b, true);
    const std::uint32_t splash = client.Show(250, 0, false, true);
    stack = ReadUntil(display, desktop, "a question and a splash listed",
                      [&](const auto& s) { return s.IndexOf(question) >= 0 && s.IndexOf(splash) >= 0; });
    ASSERT_NO_FATAL_FAILURE(ExpectStates(stack, question, splash, a));

    // Without a manager the urgency hint is all there is to ask with; nothing moves.
    client.Hide(question);
    client.Hide(splash);
    stack = ReadUntil(display, desktop, "the question and the splash hidden",
                      [&](const auto& s) { return s.IndexOf(question) < 0 && s.IndexOf(splash) < 0; });
    desktop.AskAttention(a, true);
    EXPECT_TRUE(Settle("the urgency hint set", [&] { return client.Urgent(a); }));
    stack = desktop.Read();
    EXPECT_EQ(Order(stack), (Expected{"102", "101"}));
    EXPECT_EQ(stack.active, b);
    desktop.AskAttention(a, false);
    EXPECT_TRUE(Settle("the urgency hint cleared", [&] { return !client.Urgent(a); }));
    desktop.Restack(a, false);
    ReadUntil(display, desktop, "the first lowered", [&](const auto& s) { return Order(s) == Expected{"101", "102"}; });
    desktop.Restack(a, true);
    stack = ReadUntil(display, desktop, "the first raised",
                      [&](const auto& s) { return Order(s) == Expected{"102", "101"}; });
    EXPECT_EQ(stack.active, b);

    // Where no window holds the keyboard, a look says where the pointer is that it follows.
    EXPECT_FALSE(stack.keyboardAtPointer);
    client.FocusThePointer(150, 60);
    stack = ReadUntil(display, desktop, "the keyboard with the pointer",
                      [&](const auto& s) { return s.keyboardAtPointer.has_value(); });
    ASSERT_TRUE(stack.keyboardAtPointer);
    EXPECT_EQ(stack.keyboardAtPointer->x, 150);
    EXPECT_EQ(stack.keyboardAtPointer->y, 60);
    EXPECT_EQ(stack.active, 0u);
}

TEST(DesktopWindows, NothingToReadOffscreen)
{
    // The tests' own application runs offscreen: no display of its own to read.
    const platform::DesktopWindows desktop;
    EXPECT_FALSE(desktop.Available());
    EXPECT_FALSE(desktop.HasWindowManager());
    EXPECT_TRUE(desktop.Read().windows.empty());
}
