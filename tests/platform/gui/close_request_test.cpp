// SIGTERM turned into a close request on the event loop: kept until a handler exists, answered
// once, and closing a window through its own close question.
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/CloseRequest.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using platform::CloseRequests;

namespace {

// A main window whose close asks whether to close, as the selection programs ask to save.
class AskingWindow : public QWidget {
public:
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        if (platform::MessageBox("是否保存当前工程", "信息", platform::MB_YESNOCANCEL) == platform::IDCANCEL)
            event->ignore();
        else
            event->accept();
    }
};

class CloseRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseRequests::Install();
        CloseRequests::SetHandler(nullptr);
    }
    void TearDown() override { CloseRequests::SetHandler(nullptr); }
};

} // namespace

TEST_F(CloseRequestTest, ARequestBeforeTheMainWindowExistsIsKeptAndAnsweredOnce)
{
    testsupport::RequestCloseAndWait();
    EXPECT_TRUE(CloseRequests::Pending());

    int answered = 0;
    CloseRequests::SetHandler([&] { ++answered; });
    EXPECT_EQ(answered, 0); // answered from the event loop, not inside SetHandler
    testsupport::RunEventsUntil([&] { return answered > 0; });
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(CloseRequests::Pending());

    ::raise(SIGTERM);
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(answered, 2); // two signals read together are one request
}

TEST_F(CloseRequestTest, TheWindowClosesThroughItsQuestionAndStaysWhenCancelled)
{
    platform::ScopedScriptedDialogs dialogs;
    AskingWindow window;
    window.show();
    CloseRequests::SetHandler([&] { window.close(); });

    dialogs->answers = {platform::IDCANCEL};
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(window.asked, 1);
    EXPECT_TRUE(window.isVisible());

    dialogs->answers = {platform::IDNO};
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(window.asked, 2);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].text, "是否保存当前工程");
}

TEST_F(CloseRequestTest, ARequestWhileTheQuestionIsOpenIsNotAnsweredAgain)
{
    int answered = 0;
    CloseRequests::SetHandler([&] {
        ++answered;
        // The close question's own event loop runs; another request arrives meanwhile.
        testsupport::RequestCloseAndWait();
    });
    testsupport::RequestCloseAndWait();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(CloseRequests::Pending());
}

TEST_F(CloseRequestTest, AnExceptionInTheHandlerDoesNotLeaveTheEventLoop)
{
    platform::ScopedScriptedDialogs dialogs;
    CloseRequests::SetHandler([] { throw std::runtime_error("cannot close now"); });
    testsupport::RequestCloseAndWait();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_NE(dialogs->shown[0].text.find("cannot close now"), std::string::npos);
}

TEST(StartUpdater, StartsRenovoOfTheProgramFolderWithThisProcessId)
{
    testsupport::TempFolder folder;
    platform::SetProgramFolder(folder.Path());
    platform::ScopedRecordingProcesses processes;
    EXPECT_FALSE(platform::StartUpdater()); // missing: nothing started, nothing said
    EXPECT_TRUE(processes->started.empty());

    folder.Write("Renovo", "#!/bin/sh\n");
    EXPECT_TRUE(platform::StartUpdater());
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, folder.Path() + "Renovo");
    EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{std::to_string(::getpid())});
    EXPECT_FALSE(processes->started[0].waited);
    platform::SetProgramFolder({});
}
