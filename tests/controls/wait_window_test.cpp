#include "controls/WaitProgres.h"
#include "platform/base/Dialogs.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>

namespace {

std::vector<int> Range(int from, int to, int step)
{
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.push_back(v);
    return values;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class WaitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCutomProgres::SetFadeObserver([this](int alpha) { fades.push_back(alpha); });
    }
    void TearDown() override { CCutomProgres::SetFadeObserver(nullptr); }

    std::vector<int> fades;
    const std::vector<int> fadeIn = Concat({{0}, Range(50, 210, 10)});
    const std::vector<int> fadeOut = Range(250, 15, -5);
};

} // namespace

TEST_F(WaitWindowTest, OneMessageFadesInAndOutAndDisablesItsOwner)
{
    QWidget owner;
    {
        CCutomProgres wait("正在选型，请稍候...", &owner);
        ASSERT_NE(CCutomProgres::Window(), nullptr);
        EXPECT_TRUE(CCutomProgres::Window()->isVisible());
        EXPECT_EQ(CCutomProgres::Window()->Text(), QString::fromUtf8("正在选型，请稍候..."));
        EXPECT_EQ(CCutomProgres::Window()->size(), QSize(547, 70));
        EXPECT_EQ(fades, fadeIn);
        EXPECT_FALSE(owner.isEnabled());
    }
    EXPECT_EQ(fades, Concat({fadeIn, fadeOut}));
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(CCutomProgres::Window(), nullptr);
    EXPECT_TRUE(CCutomProgres::Texts().empty());
}

// The window is framed by a blue line one pixel wide, inside which its own colour shows.
TEST_F(WaitWindowTest, ABlueLineFramesTheWindow)
{
    CCutomProgres wait("Loading......");
    const QImage shown = CCutomProgres::Window()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(547, 70));
    const QRgb blue = qRgb(0, 0, 255);
    for (int x = 0; x < shown.width(); ++x) {
        ASSERT_EQ(shown.pixel(x, 0), blue) << "top, x " << x;
        ASSERT_EQ(shown.pixel(x, shown.height() - 1), blue) << "bottom, x " << x;
    }
    for (int y = 0; y < shown.height(); ++y) {
        ASSERT_EQ(shown.pixel(0, y), blue) << "left, y " << y;
        ASSERT_EQ(shown.pixel(shown.width() - 1, y), blue) << "right, y " << y;
    }
    EXPECT_EQ(shown.pixel(300, 1), CCutomProgres::Window()->palette().color(QPalette::Window).rgb());
    EXPECT_EQ(shown.pixel(shown.width() - 2, 35), CCutomProgres::Window()->palette().color(QPalette::Window).rgb());
}

TEST_F(WaitWindowTest, NestedMessageReplacesTheTextAndTheOuterComesBack)
{
    QWidget outerOwner, innerOwner;
    {
        CCutomProgres outer("Loading......", &outerOwner);
        {
            CCutomProgres inner("inner", &innerOwner);
            EXPECT_EQ(fades, fadeIn);   // visible already: no second fade-in
            EXPECT_EQ(CCutomProgres::Window()->Text(), "inner");
            EXPECT_EQ(CCutomProgres::Texts(), (std::vector<std::string>{"Loading......", "inner"}));
        }
        EXPECT_EQ(fades, Concat({fadeIn, fadeOut, fadeIn}));
        EXPECT_TRUE(innerOwner.isEnabled());
        EXPECT_FALSE(outerOwner.isEnabled());
        EXPECT_EQ(CCutomProgres::Window()->Text(), "Loading......");
        EXPECT_TRUE(CCutomProgres::Window()->isVisible());
    }
    EXPECT_TRUE(outerOwner.isEnabled());
    EXPECT_EQ(CCutomProgres::Window(), nullptr);
}

TEST_F(WaitWindowTest, SharedOwnerStaysDisabledUntilTheOutermostMessageEnds)
{
    QWidget owner;
    {
        CCutomProgres outer("outer", &owner);
        { CCutomProgres inner("inner", &owner); }
        EXPECT_FALSE(owner.isEnabled());
    }
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(WaitWindowTest, ReplacedTextComesBackAfterANestedMessage)
{
    CCutomProgres outer("Loading......");
    CCutomProgres::SetText("Processing(No.1)......");
    EXPECT_EQ(CCutomProgres::Window()->Text(), "Processing(No.1)......");
    { CCutomProgres inner("inner"); }
    EXPECT_EQ(CCutomProgres::Window()->Text(), "Processing(No.1)......");
    EXPECT_EQ(CCutomProgres::Texts(), std::vector<std::string>{"Processing(No.1)......"});
}

// A work that names each of its thousands of steps: whichever texts the window skipped on the way,
// it holds the last one given, and its label shows that one once the program waits for events.
TEST_F(WaitWindowTest, TheLastOfManyQuickTextsIsTheOneShown)
{
    CCutomProgres wait("Loading......");
    for (int row = 1; row <= 2000; ++row)
        CCutomProgres::SetText("Processing(No." + std::to_string(row) + ")......");
    EXPECT_EQ(CCutomProgres::Window()->Text(), "Processing(No.2000)......");
    EXPECT_EQ(CCutomProgres::Texts(), std::vector<std::string>{"Processing(No.2000)......"});
    QCoreApplication::processEvents();
    EXPECT_EQ(CCutomProgres::Window()->Label1->text(), "Processing(No.2000)......");
    EXPECT_EQ(CCutomProgres::Window()->Label1->width(), CCutomProgres::Window()->Label1->sizeHint().width());
}

// A work asks whether a text would show before it writes one: never without a message, and once
// the window has shown none for a while, a text given then is on the label at once.
TEST_F(WaitWindowTest, ATextDueShowsAtOnce)
{
    EXPECT_FALSE(CCutomProgres::TextShowsAtOnce());
    CCutomProgres wait("Loading......");
    ASSERT_TRUE(testsupport::WaitFor("the wait window ready for its next text", [] { return CCutomProgres::TextShowsAtOnce(); },
                                     testsupport::EventLoop::Held));
    CCutomProgres::SetText("Processing(No.7)......");
    EXPECT_EQ(CCutomProgres::Window()->Label1->text(), "Processing(No.7)......");
}

TEST_F(WaitWindowTest, NullOwnerAndAnOwnerFreedMeanwhileAreHarmless)
{
    auto* owner = new QWidget();
    {
        CCutomProgres wait("text", nullptr);
        CCutomProgres inner("inner", owner);
        delete owner;
    }
    EXPECT_EQ(CCutomProgres::Window(), nullptr);
}

// A message shown while the wait window floats above the program comes above it, owned by the
// window the work belongs to.
TEST_F(WaitWindowTest, AMessageDuringTheWorkComesAboveTheWaitWindow)
{
    QWidget main;
    main.show();
    QWidget* owner = nullptr;
    bool onTop = false, waitVisible = false, usable = false;
    {
        CCutomProgres wait("正在选型，请稍候...", &main);
        testsupport::LiveDialogs live([&](QDialog& dialog) {
            owner = dialog.parentWidget();
            onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            usable = dialog.isEnabled(); // though its owner is disabled while the work runs
            waitVisible = CCutomProgres::Window() && CCutomProgres::Window()->isVisible();
        });
        platform::MessageBox("没有找到合适的风机", "信息", platform::MB_ICONINFORMATION);
        EXPECT_EQ(live.Answered(), 1);
    }
    EXPECT_EQ(owner, &main);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(usable);
    EXPECT_TRUE(waitVisible);
}
