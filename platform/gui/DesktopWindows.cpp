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
// More states or types than a window has at once (_NET_WM_STATE, _NET_WM_WINDOW_TYPE).
constexpr std::uint32_t kMaxStates = 32;
// More events than one look takes in at once; the rest are taken in by the next.
constexpr int kMaxEventsAtOnce = 4096;
// WM_HINTS: nine 32-bit fields, the first of them flags; the urgency hint is the ninth flag.
constexpr std::uint32_t kHintFields = 9;
constexpr std::uint32_t kUrgencyHint = 1u << 8;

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

// Holds the server for the few requests of one look, so that they all see one moment: without it
// the stacking could be read before a change and the windows' states after it.
class ServerGrab {
public:
    explicit ServerGrab(xcb_connection_t* c) : c_(c) { xcb_grab_server(c_); }
    ~ServerGrab()
    {
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    xcb_connection_t* c_;
};

} // namespace

struct DesktopWindows::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t supportingCheck = 0, clientStacking = 0, activeWindow = 0, wmPid = 0, wmState = 0, modal = 0,
               windowType = 0, splash = 0;

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }

    // Whether keys go to the window under the pointer with the input focus `focus`: the root window,
    // or PointerRoot, which is the root window the pointer is on. None discards them.
    bool KeyboardFollowsPointer(xcb_window_t focus) const
    {
        return focus == root || focus == XCB_INPUT_FOCUS_POINTER_ROOT;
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
    x->wmState = Intern(x->c, "_NET_WM_STATE");
    x->modal = Intern(x->c, "_NET_WM_STATE_MODAL");
    x->windowType = Intern(x->c, "_NET_WM_WINDOW_TYPE");
    x->splash = Intern(x->c, "_NET_WM_WINDOW_TYPE_SPLASH");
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
    const ServerGrab oneMoment(c);
    const xcb_get_input_focus_cookie_t focusAsked = xcb_get_input_focus(c);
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
    }
    Freed<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, focusAsked, nullptr));
    if (!stack.managed && focus && !x_->KeyboardFollowsPointer(focus->focus))
        stack.active = focus->focus;
    if (focus && x_->KeyboardFollowsPointer(focus->focus)) {
        Freed<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root), nullptr));
        if (pointer && pointer->same_screen)
            stack.keyboardAtPointer = ScreenPoint{pointer->root_x, pointer->root_y};
    }
    // All questions first, then all answers: one round trip for the whole list.
    struct Asked {
        xcb_get_property_cookie_t pid, owner, state, type;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Asked> asked;
    asked.reserve(ids.size());
    for (std::uint32_t id : ids)
        asked.push_back({AskProperty(c, id, x_->wmPid, XCB_ATOM_CARDINAL, 1),
                         AskProperty(c, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1),
                         AskProperty(c, id, x_->wmState, XCB_ATOM_ATOM, kMaxStates),
                         AskProperty(c, id, x_->windowType, XCB_ATOM_ATOM, kMaxStates),
                         xcb_get_window_attributes(c, id)});
    for (std::size_t i = 0; i < ids.size(); ++i) {
        TopWindow w;
        w.id = ids[i];
        w.pid = FirstValue(c, asked[i].pid);
        w.transient = FirstValue(c, asked[i].owner) != 0;
        const std::vector<std::uint32_t> states = Values(c, asked[i].state);
        w.modal = std::find(states.begin(), states.end(), x_->modal) != states.end();
        const std::vector<std::uint32_t> types = Values(c, asked[i].type);
        w.splash = std::find(types.begin(), types.end(), x_->splash) != types.end();
        Freed<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, asked[i].attributes, nullptr));
        w.viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        stack.windows.push_back(w);
    }
    // Events read while the answers came were sent before the server was held: this look has seen
    // what they tell.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c))
        std::free(event);
    return stack;
}

int DesktopWindows::WatchChanges() const
{
    if (!x_)
        return -1;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->c, x_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x_->c);
    return xcb_get_file_descriptor(x_->c);
}

bool DesktopWindows::TakeChanges() const
{
    if (!x_)
        return false;
    int taken = 0;
    while (taken < kMaxEventsAtOnce) {
        xcb_generic_event_t* event = xcb_poll_for_event(x_->c);
        if (!event)
            break;
        std::free(event);
        ++taken;
    }
    return taken > 0;
}

void DesktopWindows::Restack(std::uint32_t window, bool above) const
{
    if (!x_)
        return;
    const std::uint32_t mode = above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
    xcb_configure_window(x_->c, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(x_->c);
}

void DesktopWindows::AskAttention(std::uint32_t window, bool ask) const
{
    if (!x_)
        return;
    xcb_connection_t* c = x_->c;
    // The hints are one property that the window's own toolkit writes too: changed in place, with
    // the server held so that nothing comes between the read and the write.
    const ServerGrab oneMoment(c);
    std::vector<std::uint32_t> hints =
        Values(c, AskProperty(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, kHintFields));
    hints.resize(kHintFields, 0);
    hints[0] = ask ? hints[0] | kUrgencyHint : hints[0] & ~kUrgencyHint;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields,
                        hints.data());
}

} // namespace platform
