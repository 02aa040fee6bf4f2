#include "platform/gui/DesktopWindows.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// More top-level windows than any desktop holds; a longer list is read only this far.
constexpr std::uint32_t kMaxWindows = 4096;

template <typename T>
struct Freed {
    T* p;
    explicit Freed(T* reply) : p(reply) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

xcb_atom_t Intern(xcb_connection_t* c, const char* name)
{
    Freed<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, std::uint32_t length)
{
    return xcb_get_property(c, 0, window, property, type, 0, length);
}

// The 32-bit values of a property reply; empty when it is missing or of another form.
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.p));
    const int count = xcb_get_property_value_length(reply.p) / 4;
    return std::vector<std::uint32_t>(data, data + std::max(count, 0));
}

std::uint32_t FirstValue(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    const std::vector<std::uint32_t> values = Values(c, cookie);
    return values.empty() ? 0 : values.front();
}

} // namespace

struct DesktopWindows::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t supportingCheck = 0, clientStacking = 0, activeWindow = 0, wmPid = 0;

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

int WindowStack::IndexOf(std::uint32_t id) const
{
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].id == id)
            return static_cast<int>(i);
    return -1;
}

DesktopWindows::DesktopWindows(const std::string& display)
{
    if (display.empty() && QGuiApplication::platformName() != "xcb")
        return;
    auto x = std::make_unique<Connection>();
    x->c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (!x->c || xcb_connection_has_error(x->c))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x->c)).data;
    if (!screen)
        return;
    x->root = screen->root;
    x->supportingCheck = Intern(x->c, "_NET_SUPPORTING_WM_CHECK");
    x->clientStacking = Intern(x->c, "_NET_CLIENT_LIST_STACKING");
    x->activeWindow = Intern(x->c, "_NET_ACTIVE_WINDOW");
    x->wmPid = Intern(x->c, "_NET_WM_PID");
    x_ = std::move(x);
}

DesktopWindows::~DesktopWindows() = default;

bool DesktopWindows::HasWindowManager() const
{
    if (!x_)
        return false;
    xcb_connection_t* c = x_->c;
    // The manager's check window names itself, so a stale property of a manager gone does not count.
    const std::uint32_t check = FirstValue(c, AskProperty(c, x_->root, x_->supportingCheck, XCB_ATOM_WINDOW, 1));
    return check != 0 && FirstValue(c, AskProperty(c, check, x_->supportingCheck, XCB_ATOM_WINDOW, 1)) == check;
}

WindowStack DesktopWindows::Read() const
{
    WindowStack stack;
    if (!x_)
        return stack;
    xcb_connection_t* c = x_->c;
    std::vector<std::uint32_t> ids;
    if (HasWindowManager()) {
        stack.managed = true;
        // Both asked before either answer is awaited: one round trip.
        const xcb_get_property_cookie_t listed =
            AskProperty(c, x_->root, x_->clientStacking, XCB_ATOM_WINDOW, kMaxWindows);
        const xcb_get_property_cookie_t active = AskProperty(c, x_->root, x_->activeWindow, XCB_ATOM_WINDOW, 1);
        ids = Values(c, listed);
        stack.active = FirstValue(c, active);
    } else {
        Freed<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x_->root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.p);
            const int count = std::min<int>(xcb_query_tree_children_length(tree.p), kMaxWindows);
            std::vector<xcb_get_window_attributes_cookie_t> asked;
            for (int i = 0; i < count; ++i)
                asked.push_back(xcb_get_window_attributes(c, children[i]));
            for (int i = 0; i < count; ++i) {
                Freed<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, asked[i], nullptr));
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
                    ids.push_back(children[i]);
            }
        }
        Freed<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (focus && focus->focus != x_->root && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT)
            stack.active = focus->focus;
    }
    // All questions first, then all answers: one round trip for the whole list.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
    asked.reserve(ids.size());
    for (std::uint32_t id : ids)
        asked.emplace_back(AskProperty(c, id, x_->wmPid, XCB_ATOM_CARDINAL, 1),
                           AskProperty(c, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        TopWindow w;
        w.id = ids[i];
        w.pid = FirstValue(c, asked[i].first);
        w.transient = FirstValue(c, asked[i].second) != 0;
        stack.windows.push_back(w);
    }
    return stack;
}

} // namespace platform
