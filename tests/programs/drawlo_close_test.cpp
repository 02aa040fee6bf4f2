// Drawlo started as a program over the counting stand-in library, whose paint goes on until it is
// asked to stop: a close request (SIGTERM) ends the program while it paints its drawing.
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(DrawloProgram, ACloseRequestEndsItWhileItPaintsItsDrawing)
{
    testsupport::TempFolder folder;
    fs::copy_file(std::string(NORVO4_DIR) + "/Drawlo", folder.Path() + "Drawlo");
    fs::copy_file(std::string(NORVO_BINARY_DIR) + "/testlib/fakecad/CADImage.so", folder.Path() + "CADImage.so");
    const std::string drawing = folder.Write("outline.dxf", "read and painted by the stand-in library");
    const std::string painting = folder.Path() + "painting";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("FAKE_CAD_HOLD_DRAWING", "1");
    env.insert("FAKE_CAD_DRAW_MARK", QString::fromStdString(painting));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(QString::fromStdString(folder.Path()));
    run.start(QString::fromStdString(folder.Path() + "Drawlo"), {QString::fromStdString(drawing)});
    ASSERT_TRUE(testsupport::WaitFor(
        "Drawlo to paint its drawing",
        [&] { return fs::exists(painting) || run.waitForFinished(10); },
        testsupport::EventLoop::Held));
    ASSERT_EQ(run.state(), QProcess::Running) << run.readAllStandardError().toStdString();
    // The library paints on for as long as it is let: only the program's answer ends the paint.
    ::kill(static_cast<pid_t>(run.processId()), SIGTERM);
    ASSERT_TRUE(testsupport::Ends(run, "Drawlo after the close request"));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "closed, not killed by the signal";
    EXPECT_EQ(run.exitCode(), 0);
}
