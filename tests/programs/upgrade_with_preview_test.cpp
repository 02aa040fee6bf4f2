// An upgrade while Norvo shows a data sheet's preview, through the real windows of the staged
// programs on a desktop with a window manager: Renovo's close request closes the preview, Norvo
// asks whether to save its changed project, ends once it is answered, and Renovo runs the
// installer. Pictures of the screen land in <build>/appshots/ for looking at.
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/gui/DesktopWindows.h"
#include "tests/support/VirtualDesktop.h"
#include "tests/updater/UpdaterFixture.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::TopWindow;
using platform::WindowStack;

// Far beyond what the programs take on a busy machine: a wait that passes it fails.
constexpr std::chrono::seconds kDeadline{90};

// The installer leaves a mark in the program folder it is given.
constexpr const char* kInstaller = "#!/bin/sh\necho installed > \"$1/installed.txt\"\n";

std::string ExecutableOf(long long pid)
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : exe.string();
}

// A project of one air-conditioning fan's duty, not yet selected.
std::string WriteProjectOfOneDuty(const std::string& folder)
{
    classic::FanSelProject project;
    project.Reset();
    project.Name = "泵房";
    auto* item = new classic::FanSelItem;
    item->Index = 1;
    item->EquipmentNo = "F-1";
    item->Kind = 0; // belt-driven
    item->Category = "空调离心风机";
    item->FanUse = "通风";
    item->Flow = 6000;
    item->Pressure = 800;
    project.Items.Add(item);
    const std::string path = folder + "泵房.qnz";
    EXPECT_TRUE(project.WriteFile(path));
    return path;
}

class UpgradeOverNorvo : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop.Ready())
            GTEST_SKIP() << "no desktop for the real windows: "
                         << (desktop.Missing().empty() ? "Xvfb or openbox did not start"
                                                       : desktop.Missing() + " not installed")
                         << " (scripts/install-deps.sh installs them)";
        windows = std::make_unique<platform::DesktopWindows>(desktop.Display());
    }
    void TearDown() override
    {
        if (renovoPid > 1)
            ::kill(static_cast<pid_t>(renovoPid), SIGKILL);
        if (norvo.state() != QProcess::NotRunning) {
            norvo.kill();
            norvo.waitForFinished(5000);
        }
    }

    // Looks at the desktop until `done` holds; false, with a failure naming `awaited`, when the
    // deadline passes first.
    bool LookUntil(const std::string& awaited, const std::function<bool(const WindowStack&)>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        while (!done(windows->Read())) {
            if (std::chrono::steady_clock::now() >= end) {
                ADD_FAILURE() << "waited " << kDeadline.count() << " s in vain for " << awaited;
                return false;
            }
            QThread::msleep(100);
        }
        return true;
    }

    bool IsRenovo(const TopWindow& w)
    {
        if (w.pid <= 1 || ExecutableOf(w.pid) != fs::weakly_canonical(site.Folder() + "Renovo").string())
            return false;
        renovoPid = w.pid;
        return true;
    }
    std::optional<TopWindow> Find(const WindowStack& stack, const std::function<bool(const TopWindow&)>& match)
    {
        for (const TopWindow& w : stack.windows)
            if (match(w))
                return w;
        return std::nullopt;
    }
    int NorvoWindows(const WindowStack& stack) const
    {
        int count = 0;
        for (const TopWindow& w : stack.windows)
            count += w.pid == norvo.processId();
        return count;
    }

    void Shoot(const std::string& name)
    {
        QDir().mkpath(QString(NORVO_BINARY_DIR) + "/appshots");
        desktop.Grab().save(QString(NORVO_BINARY_DIR) + "/appshots/" + QString::fromStdString(name) + ".png");
    }

    testsupport::VirtualDesktop desktop;
    std::unique_ptr<platform::DesktopWindows> windows;
    updatertest::UpdateSite site;
    QProcess norvo;
    long long renovoPid = 0;
};

TEST_F(UpgradeOverNorvo, AnUpgradeWithThePreviewOpenEndsNorvoAndRunsTheInstaller)
{
    fs::copy(NORVO_CLASSIC_DIR, site.Folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    site.installer = kInstaller;
    site.WriteLocalIni("2012-1-1");
    site.Publish("2014-9-3");
    const std::string project = WriteProjectOfOneDuty(site.Folder());

    norvo.setProcessEnvironment(desktop.Environment());
    norvo.setWorkingDirectory(QString::fromStdString(site.Folder()));
    norvo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    norvo.start(QString::fromStdString(site.Folder() + "Norvo"), {QString::fromStdString(project)});
    ASSERT_TRUE(norvo.waitForStarted(10000));

    std::optional<TopWindow> main, offer;
    ASSERT_TRUE(LookUntil("Norvo's main window and Renovo's offer", [&](const WindowStack& s) {
        main = Find(s, [&](const TopWindow& w) { return w.pid == norvo.processId() && !w.transient && !w.splash; });
        offer = Find(s, [&](const TopWindow& w) { return !w.transient && IsRenovo(w); });
        return main && offer && NorvoWindows(s) == 1;
    }));

    // The item's row, 选型 on the duty panel; then 报表 on the tool bar until the preview is up (a
    // click while the candidates' pop-up is open only closes it).
    const auto previewShown = [&] { return desktop.Xdotool({"search", "--onlyvisible", "--name", "报表预览"}); };
    const QString mainId = QString::number(main->id);
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", mainId, "100", "120", "click", "1"}));
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", mainId, "675", "88", "click", "1"}));
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    bool previewed = false;
    while (!previewed && std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", mainId, "715", "38", "click", "1"}));
        for (int look = 0; look < 20 && !previewed; ++look) {
            previewed = previewShown();
            if (!previewed)
                QThread::msleep(100);
        }
    }
    ASSERT_TRUE(previewed) << "Norvo showed no preview of the item's data sheet";
    Shoot("upgrade-over-norvos-preview");

    // 升级 on the offer and 是 to its warning.
    const QString offerId = QString::number(offer->id);
    ASSERT_TRUE(desktop.Xdotool({"windowactivate", "--sync", offerId}));
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", offerId, "273", "106", "click", "1"}));
    std::optional<TopWindow> warning;
    ASSERT_TRUE(LookUntil("Renovo's warning before the upgrade", [&](const WindowStack& s) {
        warning = Find(s, [&](const TopWindow& w) { return w.transient && IsRenovo(w); });
        return warning && s.active == warning->id;
    }));
    ASSERT_TRUE(desktop.Xdotool({"key", "Return"}));

    // The request closes the preview; Norvo asks whether to save the selection it made, as the
    // active window, and its 是 saves and ends it.
    std::optional<TopWindow> question;
    ASSERT_TRUE(LookUntil("Norvo's save question in place of its preview", [&](const WindowStack& s) {
        question = Find(s, [&](const TopWindow& w) { return w.pid == norvo.processId() && w.transient && w.modal; });
        return question && NorvoWindows(s) == 2 && s.active == question->id;
    }));
    EXPECT_FALSE(previewShown());
    Shoot("norvos-save-question-after-the-preview");
    ASSERT_TRUE(desktop.Xdotool({"key", "Return"}));
    ASSERT_TRUE(norvo.waitForFinished(static_cast<int>(std::chrono::milliseconds(kDeadline).count())))
        << "Norvo is still running";
    EXPECT_EQ(norvo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(norvo.exitCode(), 0);

    const auto installed = std::chrono::steady_clock::now() + kDeadline;
    while (!fs::exists(site.Folder() + "installed.txt") && std::chrono::steady_clock::now() < installed)
        QThread::msleep(100);
    EXPECT_TRUE(fs::exists(site.Folder() + "installed.txt")) << "Renovo ran no installer";
}

} // namespace
