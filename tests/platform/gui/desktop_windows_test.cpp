// The desktop's stacking as DesktopWindows reads it, on a virtual X server with and without a
// window manager: windows made here over the X protocol, each naming a process, one of them a
// dialog of another.
#include "platform/gui/DesktopWindows.h"
#include "tests/support/VirtualDesktop.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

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
    // The time of its user's last input, on the window itself or, as toolkits do under a window
    // manager, on a window kept for it.
    void SetUserTime(std::uint32_t w, std::uint32_t time, bool onATimeWindow)
    {
        xcb_window_t holder = w;
        if (onATimeWindow) {
            holder = xcb_generate_id(c_);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, holder, screen_->root, -1, -1, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 32,
                                1, &holder);
        }
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, holder, Atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &time);
        xcb_flush(c_);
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

private:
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

// What a look says of each window besides its place: modal, splash, shown, the input time.
void ExpectStates(const platform::WindowStack& stack, std::uint32_t modalDialog, std::uint32_t splash,
                  std::uint32_t timeOnItself, std::uint32_t timeElsewhere)
{
    ASSERT_TRUE(Find(stack, modalDialog) && Find(stack, splash) && Find(stack, timeOnItself) &&
                Find(stack, timeElsewhere));
    EXPECT_TRUE(Find(stack, modalDialog)->modal);
    EXPECT_FALSE(Find(stack, modalDialog)->splash);
    EXPECT_TRUE(Find(stack, splash)->splash);
    EXPECT_FALSE(Find(stack, splash)->modal);
    EXPECT_TRUE(Find(stack, modalDialog)->viewable);
    EXPECT_EQ(Find(stack, modalDialog)->userTime, 0u);
    EXPECT_FALSE(Find(stack, timeOnItself)->modal);
    EXPECT_EQ(Find(stack, timeOnItself)->userTime, 12345u);
    EXPECT_EQ(Find(stack, timeElsewhere)->userTime, 23456u);
    EXPECT_NE(stack.serverTime, 0u);
}

// The desktop's stacking once it shows what `done` looks for (the window manager takes changes in
// in its own time); the test's next checks say what it does not show.
platform::WindowStack ReadUntil(const platform::DesktopWindows& desktop,
                                const std::function<bool(const platform::WindowStack&)>& done)
{
    platform::WindowStack stack;
    EXPECT_TRUE(testsupport::WaitFor(
        "the desktop to take the change in", [&] { return done(stack = desktop.Read()); },
        testsupport::EventLoop::Held));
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
    ReadUntil(desktop, [&](const auto& s) { return Order(s).size() == 1; });
    const std::uint32_t b = client.Show(102);
    ReadUntil(desktop, [&](const auto& s) { return Order(s).size() == 2; });
    const std::uint32_t dialog = client.Show(101, a);
    platform::WindowStack stack = ReadUntil(desktop, [&](const auto& s) { return Order(s).size() == 3; });
    EXPECT_TRUE(stack.managed);
    EXPECT_GE(stack.IndexOf(dialog), 0);
    EXPECT_EQ(stack.IndexOf(12345), -1);

    // The user brings one program forward, then the other; a dialog stays above its window.
    client.Activate(b);
    // The manager marks the window active before it restacks: the wait is for both.
    stack = ReadUntil(desktop,
                      [&](const auto& s) { return s.active == b && Order(s) == Expected{"101", "101+", "102"}; });
    EXPECT_EQ(stack.active, b);
    EXPECT_EQ(Order(stack), (Expected{"101", "101+", "102"}));
    client.Activate(a);
    stack = ReadUntil(desktop, [&](const auto& s) {
        return (s.active == a || s.active == dialog) && Order(s) == Expected{"102", "101", "101+"};
    });
    EXPECT_TRUE(stack.active == a || stack.active == dialog);
    EXPECT_EQ(Order(stack), (Expected{"102", "101", "101+"}));

    client.Hide(dialog);
    stack = ReadUntil(desktop, [&](const auto& s) { return Order(s).size() == 2; });
    EXPECT_EQ(stack.IndexOf(dialog), -1);

    // A modal question, the input times, an iconified window; the server's clock goes on.
    const std::uint32_t question = client.Show(102, b, true);
    const std::uint32_t splash = client.Show(250, 0, false, true);
    client.SetUserTime(a, 12345, false);
    client.SetUserTime(b, 23456, true);
    stack = ReadUntil(desktop, [&](const auto& s) {
        const platform::TopWindow* q = Find(s, question);
        if (!Find(s, splash))
            return false;
        const platform::TopWindow* main = Find(s, b);
        return q && q->modal && q->viewable && main && main->userTime != 0 && Find(s, a) &&
               Find(s, a)->userTime != 0;
    });
    ExpectStates(stack, question, splash, a, b);
    const std::uint32_t before = stack.serverTime;
    client.Minimize(a);
    stack = ReadUntil(desktop, [&](const auto& s) { return Find(s, a) && !Find(s, a)->viewable; });
    ASSERT_TRUE(Find(stack, a)) << "an iconified window stays listed";
    EXPECT_FALSE(Find(stack, a)->viewable);
    EXPECT_GT(static_cast<std::int32_t>(stack.serverTime - before), 0);

    // Brought forward by the program itself, with the server's time of the request.
    client.Hide(question);
    stack = ReadUntil(desktop, [&](const auto& s) { return s.IndexOf(question) < 0; });
    client.Activate(a);
    stack = ReadUntil(desktop, [&](const auto& s) { return s.active == a; });
    desktop.Activate(b, stack.active);
    stack = ReadUntil(desktop, [&](const auto& s) { return s.active == b && Order(s) == Expected{"101", "102"}; });
    EXPECT_EQ(stack.active, b);
    EXPECT_EQ(Order(stack), (Expected{"101", "102"}));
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
    platform::WindowStack stack = ReadUntil(desktop, [&](const auto& s) { return Order(s).size() == 3; });
    EXPECT_FALSE(stack.managed);
    EXPECT_EQ(Order(stack), (Expected{"101", "102", "101+"}));

    client.Raise(a);
    client.Hide(dialog);
    client.Focus(b);
    stack = ReadUntil(desktop, [&](const auto& s) { return Order(s) == Expected{"102", "101"} && s.active == b; });
    EXPECT_EQ(Order(stack), (Expected{"102", "101"}));
    EXPECT_EQ(stack.active, b);

    const std::uint32_t question = client.Show(102, b, true);
    const std::uint32_t splash = client.Show(250, 0, false, true);
    client.SetUserTime(a, 12345, false);
    client.SetUserTime(b, 23456, true);
    stack = ReadUntil(desktop, [&](const auto& s) {
        return s.IndexOf(question) >= 0 && s.IndexOf(splash) >= 0 && Find(s, a) && Find(s, a)->userTime != 0 && Find(s, b) &&
               Find(s, b)->userTime != 0;
    });
    ExpectStates(stack, question, splash, a, b);

    // Without a manager the request goes to the server: raised and given the keyboard.
    client.Hide(question);
    desktop.Activate(b, stack.active);
    stack = ReadUntil(desktop, [&](const auto& s) {
        return s.active == b && s.IndexOf(question) < 0 && Order(s) == Expected{"101", "102"};
    });
    EXPECT_EQ(stack.active, b);
    EXPECT_EQ(Order(stack), (Expected{"101", "102"}));
}

TEST(DesktopWindows, NothingToReadOffscreen)
{
    // The tests' own application runs offscreen: no display of its own to read.
    const platform::DesktopWindows desktop;
    EXPECT_FALSE(desktop.Available());
    EXPECT_FALSE(desktop.HasWindowManager());
    EXPECT_TRUE(desktop.Read().windows.empty());
}
