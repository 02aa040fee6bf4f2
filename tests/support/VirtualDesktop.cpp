#include "tests/support/VirtualDesktop.h"

#include "platform/gui/DesktopWindows.h"
#include "tests/support/WaitFor.h"

#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>

namespace testsupport {

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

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
    xcb_disconnect(c);
}

VirtualDesktop::~VirtualDesktop()
{
    if (manager_)
        Stop(*manager_);
    if (server_)
        Stop(*server_);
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

} // namespace testsupport
