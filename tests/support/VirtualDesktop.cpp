#include "tests/support/VirtualDesktop.h"

#include "platform/gui/DesktopWindows.h"
#include "tests/support/WaitFor.h"

#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A connection of its own to the display for one question, closed when it goes.
class Connection {
public:
    explicit Connection(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {}
    ~Connection()
    {
        if (c_)
            xcb_disconnect(c_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Ok() const { return c_ && !xcb_connection_has_error(c_); }
    xcb_connection_t* operator*() const { return c_; }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

    xcb_atom_t Atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    // The 32-bit values of a property, at most `length`.
    std::vector<std::uint32_t> Values(xcb_window_t window, xcb_atom_t property, std::uint32_t length) const
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, XCB_ATOM_ANY, 0, length), nullptr);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

private:
    xcb_connection_t* c_;
};

void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

VirtualDesktop::VirtualDesktop(Manager manager)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing_ += std::string(missing_.empty() ? "" : ", ") + tool;
    if (!missing_.empty())
        return;

    // The server writes the number of the display it found free to the descriptor named.
    server_ = std::make_unique<QProcess>();
    // What the server and the manager say goes to the test's own output, where a failed run shows
    // it; read by nobody, it would fill its pipe and stop the program writing it.
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start("Xvfb", {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(kWidth).arg(kHeight),
                            "-nolisten", "tcp", "-noreset"});
    WaitFor(
        "Xvfb to name its display",
        [this] {
            if (server_->canReadLine() || server_->waitForReadyRead(20)) {
                const QByteArray line = server_->readLine().trimmed();
                if (!line.isEmpty())
                    display_ = ":" + line.toStdString();
            }
            return !display_.empty() || server_->state() == QProcess::NotRunning;
        },
        EventLoop::Held);
    if (display_.empty())
        return;
    if (manager == Manager::None) {
        ready_ = true;
        return;
    }

    manager_ = std::make_unique<QProcess>();
    manager_->setProcessEnvironment(Environment());
    manager_->setProcessChannelMode(QProcess::ForwardedChannels);
    manager_->start("openbox", {"--sm-disable"});
    // The manager names itself before it takes windows in: it is ready once it lists a window.
    const platform::DesktopWindows desktop(display_);
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, probe);
    xcb_flush(c);
    WaitFor(
        "openbox to take windows in",
        [&] {
            ready_ = desktop.HasWindowManager() && desktop.Read().IndexOf(probe) >= 0;
            return ready_ || manager_->state() == QProcess::NotRunning || manager_->waitForFinished(0);
        },
        EventLoop::Held);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    // The server gives the next client to connect the same range of window ids, so the test's
    // first window can have the probe's id. A manager that had not yet seen the probe go would
    // then take that window for the probe and let it go with it.
    if (ready_)
        ready_ = static_cast<bool>(WaitFor(
            "openbox to let the probe window go",
            [&] { return desktop.Read().IndexOf(probe) < 0 || manager_->state() == QProcess::NotRunning; },
            EventLoop::Held));
    xcb_disconnect(c);
}

VirtualDesktop::~VirtualDesktop()
{
    if (manager_)
        Stop(*manager_);
    if (server_)
        Stop(*server_);
}

bool VirtualDesktop::ManagerRuns() const
{
    return manager_ && manager_->state() == QProcess::Running && !manager_->waitForFinished(0);
}

QProcessEnvironment VirtualDesktop::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    // No session bus of the desktop's: Qt's accessibility and portals would wait for one.
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "0");
    env.insert("NO_AT_BRIDGE", "1");
    return env;
}

QImage VirtualDesktop::Grab() const
{
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    QImage picture;
    if (c && !xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, ~0u),
            nullptr);
        // 24 bits deep, 32 bits a pixel, blue first: the layout of Qt's RGB32 on this machine.
        if (reply && reply->depth == 24 &&
            xcb_get_image_data_length(reply) >= screen->width_in_pixels * screen->height_in_pixels * 4)
            picture = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                             QImage::Format_RGB32)
                          .copy();
        std::free(reply);
    }
    if (c)
        xcb_disconnect(c);
    return picture;
}

bool VirtualDesktop::Xdotool(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start("xdotool", arguments);
    const ::testing::AssertionResult ended = Ends(tool, "xdotool " + arguments.join(' ').toStdString());
    if (!ended)
        ADD_FAILURE() << ended.message();
    return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool VirtualDesktop::AsksAttention(std::uint32_t window) const
{
    const Connection c(display_);
    if (!c.Ok())
        return false;
    constexpr std::uint32_t kUrgencyHint = 1u << 8;
    const std::vector<std::uint32_t> hints = c.Values(window, XCB_ATOM_WM_HINTS, 9);
    if (!hints.empty() && (hints[0] & kUrgencyHint) != 0)
        return true;
    const std::vector<std::uint32_t> states = c.Values(window, c.Atom("_NET_WM_STATE"), 32);
    const xcb_atom_t demands = c.Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    for (std::uint32_t state : states)
        if (state == demands)
            return true;
    return false;
}

QRect VirtualDesktop::OnScreen(std::uint32_t window) const
{
    const Connection c(display_);
    if (!c.Ok())
        return {};
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(*c, xcb_get_window_attributes(*c, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(*c, xcb_get_geometry(*c, window), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(*c, xcb_translate_coordinates(*c, window, c.Root(), 0, 0), nullptr);
    QRect rect;
    if (shown && geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

std::uint32_t VirtualDesktop::UnderPointer() const
{
    const Connection c(display_);
    if (!c.Ok())
        return 0;
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(*c, xcb_query_pointer(*c, c.Root()), nullptr);
    const std::uint32_t window = pointer ? pointer->child : 0;
    std::free(pointer);
    return window;
}


::testing::AssertionResult VirtualDesktop::AnswersPing(std::uint32_t window, std::chrono::milliseconds deadline) const
{
    const Connection c(display_);
    if (!c.Ok())
        return ::testing::AssertionFailure() << "no connection to the desktop " << display_;
    // The answer is sent to the root window, to whoever listens there for the root window's own
    // changes (or redirects its children's, as a window manager does).
    const std::uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(*c, c.Root(), XCB_CW_EVENT_MASK, &listen);
    const xcb_atom_t ping = c.Atom("_NET_WM_PING");
    // A mark of this ping of its own, where a window manager puts its time: an answer to another
    // ping is not this one's.
    static std::uint32_t pings = 0;
    const std::uint32_t mark = 0x7e570000u + ++pings;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = c.Atom("WM_PROTOCOLS");
    message.data.data32[0] = ping;
    message.data.data32[1] = mark;
    message.data.data32[2] = window;
    // Sent with no event mask: to the program that made the window.
    xcb_send_event(*c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(*c);
    bool answered = false;
    const ::testing::AssertionResult waited = WaitFor(
        "the program of window " + std::to_string(window) + " to answer a ping",
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(*c)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    answered = answered || (answer->data.data32[0] == ping && answer->data.data32[1] == mark &&
                                            answer->data.data32[2] == window);
                }
                std::free(event);
            }
            return answered || xcb_connection_has_error(*c);
        },
        EventLoop::Held, deadline);
    if (waited && !answered)
        return ::testing::AssertionFailure() << "the connection to the desktop " << display_ << " broke";
    return waited;
}

} // namespace testsupport
