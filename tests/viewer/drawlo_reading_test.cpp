// Drawlo while a drawing is read: the window is painted with a message and a wait cursor and can
// be closed, over the counting stand-in library whose opening call waits until the test lets it go;
// a close that ends the read of a large drawing, and the upper limit of its zoom, over the real
// library.
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/cad/CADImageApi.h"
#include "platform/gui/CloseRequest.h"
#include "tests/cad/fake/FakeCadLibrary.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/StopOnFailure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"
#include "viewer/DrawingView.h"
#include "viewer/TDrawloForm.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

const std::string kFakePath = std::string(NORVO_BINARY_DIR) + "/testlib/fakecad/CADImage.so";
const std::string kLibrary = std::string(NORVO4_DIR) + "/CADImage.so";
const std::string kSampleDxf = std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf";
const std::string kWaitMessage = "正在读取图纸，请稍候……";

void WaitForTheDrawing(TDrawloForm& form)
{
    ASSERT_TRUE(testsupport::WaitFor("the window to take the drawing read", [&] { return !form.Reading(); }));
}

// What the process has read from files so far ("rchar" of /proc/self/io).
long long BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

int Ink(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

std::vector<bool> ToolStates(TDrawloForm& form)
{
    std::vector<bool> enabled;
    for (const char* name : {"btnMove", "btnFull", "btnUp", "btnDown"})
        enabled.push_back(form.findChild<QToolButton*>(name)->isEnabled());
    return enabled;
}

// The counting library loaded for the test, its opening calls held until let go.
class DrawloReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCADImage::SetScreenMetricsForTesting(CCADImage::ScreenMetrics{480, 1920});
        platform::SetProgramFolder(program.Path());
        handle_ = dlopen(kFakePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        fake = reinterpret_cast<FakeCadControlProc>(dlsym(handle_, "FakeCadControl"))();
        hold_ = reinterpret_cast<FakeCadHoldOpeningProc>(dlsym(handle_, "FakeCadHoldOpening"));
        heldOpenings_ = reinterpret_cast<FakeCadHeldOpeningsProc>(dlsym(handle_, "FakeCadHeldOpenings"));
        holdDrawing_ = reinterpret_cast<FakeCadHoldDrawingProc>(dlsym(handle_, "FakeCadHoldDrawing"));
        heldDraws = reinterpret_cast<FakeCadHeldDrawsProc>(dlsym(handle_, "FakeCadHeldDraws"));
        stoppedDraws = reinterpret_cast<FakeCadStoppedDrawsProc>(dlsym(handle_, "FakeCadStoppedDraws"));
        ASSERT_NE(hold_, nullptr);
        ASSERT_NE(heldOpenings_, nullptr);
        ASSERT_TRUE(holdDrawing_ && heldDraws && stoppedDraws);
        *fake = FakeCadState{};
        fake->width = 200;
        fake->height = 100;
        drawing = program.Write("outline.dxf", "held by the stand-in library");
    }
    void TearDown() override
    {
        if (hold_)
            hold_(0);
        if (holdDrawing_)
            holdDrawing_(0);
        if (handle_)
            dlclose(handle_);
        platform::SetProgramFolder({});
        CCADImage::SetScreenMetricsForTesting(std::nullopt);
    }

    // A window that starts reading the drawing when shown, the library holding the read.
    std::unique_ptr<TDrawloForm> StartHeld()
    {
        hold_(1);
        auto form = std::make_unique<TDrawloForm>(kFakePath);
        form->SetPendingPath(drawing);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        // The read is under way: the library holds its first attempt.
        [this] {
            ASSERT_TRUE(testsupport::WaitFor("the library to hold the drawing's first read",
                                             [this] { return heldOpenings_() > 0; }));
        }();
        StopUnlessStarted("starting a window whose read the library holds");
        return form;
    }
    void LetGo() { hold_(0); }

    // A window that shows the drawing read, the library painting its view for as long as it is let.
    std::unique_ptr<TDrawloForm> StartPaintingForEver()
    {
        holdDrawing_(1);
        auto form = std::make_unique<TDrawloForm>(kFakePath);
        form->SetPendingPath(drawing);
        form->resize(1000, 700);
        form->show();
        [&] {
            ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(*form));
            ASSERT_TRUE(form->Cad().IsOpen());
            ASSERT_TRUE(testsupport::WaitFor("the library to paint the drawing", [&] {
                form->findChild<QWidget*>("pb1")->repaint();
                return heldDraws() > 0;
            }));
        }();
        StopUnlessStarted("starting a window whose drawing the library paints for ever");
        return form;
    }
    // Ends the test once starting a window failed, the library let go first: the window, which goes
    // as the test ends, waits for the read or the paint it has under way.
    void StopUnlessStarted(const std::string& what)
    {
        if (HasFatalFailure()) {
            hold_(0);
            holdDrawing_(0);
        }
        testsupport::StopOnFatalFailure(what);
    }

    testsupport::TempFolder program;
    platform::ScopedScriptedDialogs dialogs;
    FakeCadState* fake = nullptr;
    std::string drawing;
    FakeCadHeldDrawsProc heldDraws = nullptr;
    FakeCadStoppedDrawsProc stoppedDraws = nullptr;

private:
    void* handle_ = nullptr;
    FakeCadHoldOpeningProc hold_ = nullptr;
    FakeCadHeldOpeningsProc heldOpenings_ = nullptr;
    FakeCadHoldDrawingProc holdDrawing_ = nullptr;
};

} // namespace

TEST_F(DrawloReading, WhileTheDrawingIsReadTheWindowShowsAMessageAndAWaitCursor)
{
    auto form = StartHeld();
    ASSERT_TRUE(form->Reading());
    QWidget* box = form->findChild<QWidget*>("pb1");
    EXPECT_EQ(box->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(form->ReadingText().toStdString(), kWaitMessage + "\n" + drawing);
    EXPECT_THAT(ToolStates(*form), ::testing::Each(false));
    // Painted: the message is on a white window, and the library was not asked to draw.
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, shot.height() - 5), QColor(Qt::white));
    EXPECT_GT(Ink(shot), 100);
    EXPECT_EQ(fake->drawCalls, 0);

    // The read done, the drawing is shown fitted and the window is as ever.
    LetGo();
    ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(*form));
    EXPECT_TRUE(form->Cad().IsOpen());
    EXPECT_TRUE(form->ReadingText().isEmpty());
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    EXPECT_THAT(ToolStates(*form), ::testing::Each(true));
    EXPECT_GT(form->Cad().Scale(), 1.0);
    EXPECT_TRUE(testsupport::WaitFor("the drawing's picture", [&] {
        box->repaint();
        return form->PictureReady();
    }));
    EXPECT_GE(fake->drawCalls, 1);
    EXPECT_EQ(fake->createCalls, 1);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(DrawloReading, TheWindowClosesAtOnceWhileTheDrawingIsRead)
{
    auto form = StartHeld();
    ASSERT_TRUE(form->Reading());
    // The close button answers while the library still holds the read.
    form->findChild<QToolButton*>("BtnClose")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Reading());

    // Once the read ends the window goes away cleanly: the drawing it got is closed again, and
    // no further attempt is made.
    LetGo();
    form.reset();
    EXPECT_EQ(fake->createCalls, 1);
    EXPECT_EQ(fake->closeCalls, 1);
    EXPECT_EQ(fake->lastClosed, fake->lastHandle);
    EXPECT_TRUE(dialogs->shown.empty());
}

// However long the library paints the view, the window answers: its close button and a close request
// (SIGTERM) close it, and the paint under way is asked to stop and ends.
TEST_F(DrawloReading, TheCloseButtonAndACloseRequestCloseTheWindowWhileItsDrawingIsPainted)
{
    platform::CloseRequests::Install();
    for (const bool byRequest : {false, true}) {
        SCOPED_TRACE(byRequest ? "a close request" : "the close button");
        const int stoppedBefore = stoppedDraws();
        auto form = StartPaintingForEver();
        ASSERT_EQ(heldDraws(), 1);
        if (byRequest) {
            platform::CloseRequests::SetHandler([&form] { return form->close(); });
            EXPECT_TRUE(testsupport::RequestCloseAndWait());
        } else {
            form->findChild<QToolButton*>("BtnClose")->click();
        }
        EXPECT_TRUE(testsupport::WaitFor("the window to close", [&] { return !form->isVisible(); }));
        EXPECT_TRUE(testsupport::WaitFor("the paint to stop", [&] { return heldDraws() == 0; }));
        EXPECT_EQ(stoppedDraws(), stoppedBefore + 1);
        platform::CloseRequests::SetHandler(nullptr);
        form.reset();
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(DrawloReading, AFailedReadIsExplainedAfterTheWaitAndADrawingAskedForMeanwhileFollows)
{
    fake->failCreates = 3;
    auto form = StartHeld();
    form->OpenDrawing(drawing + ".second");  // no such file: the drawing beside the program
    LetGo();
    ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(*form));
    // Three attempts of the first drawing failed; the message said so.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "CAD文件读取失败！");
    EXPECT_THAT(form->FailureText().toStdString(), ::testing::HasSubstr(drawing));
    // Without the drawing beside the program nothing more is read.
    EXPECT_EQ(fake->createCalls, 3);
    EXPECT_FALSE(form->Reading());
}

namespace {

// Scripted dialogs that first tell the test a box is coming up.
class WatchedDialogs : public platform::ScriptedDialogs {
public:
    std::function<void()> beforeShowing;
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override
    {
        if (beforeShowing)
            beforeShowing();
        return ScriptedDialogs::MessageBox(text, caption, flags);
    }
};

// Whether the last paint of a widget showed the form's wait text.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const TDrawloForm& form) : form_(form) {}
    bool lastPaintShowedWaitText = false;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastPaintShowedWaitText = !form_.ReadingText().isEmpty();
        }
        return false;
    }

private:
    const TDrawloForm& form_;
};

} // namespace

TEST_F(DrawloReading, TheWaitTextIsGoneWhenTheRefusalComesUp)
{
    fake->failCreates = 3;
    auto form = StartHeld();
    QWidget* box = form->findChild<QWidget*>("pb1");
    PaintWatch watch(*form);
    box->installEventFilter(&watch);
    box->repaint();
    ASSERT_TRUE(watch.lastPaintShowedWaitText);

    auto dialogs = std::make_unique<WatchedDialogs>();
    WatchedDialogs& watched = *dialogs;
    bool waitTextOnScreen = true;
    watched.beforeShowing = [&] { waitTextOnScreen = watch.lastPaintShowedWaitText; };
    auto previous = platform::SetDialogBackend(std::move(dialogs));
    LetGo();
    ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(*form));
    ASSERT_EQ(watched.shown.size(), 1u);
    EXPECT_FALSE(waitTextOnScreen);
    platform::SetDialogBackend(std::move(previous));
}

TEST(DrawloClosing, ClosingTheWindowEndsTheReadOfALargeDrawing)
{
    CCADImage::SetScreenMetricsForTesting(CCADImage::ScreenMetrics{480, 1920});
    platform::ScopedScriptedDialogs dialogs;
    testsupport::TempFolder folder;
    // 300,000 lines, 42 MB: read whole, the drawing opens.
    const std::string path = folder.Write("large.dxf", dxftest::Lines(300000));
    // Held open by the test too, so that what it says of its last read outlives the window.
    void* library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    {
        TDrawloForm form(kLibrary);
        form.SetPendingPath(path);
        form.resize(1000, 700);
        const long long before = BytesReadByProcess();
        form.show();
        QApplication::processEvents();
        ASSERT_TRUE(form.Reading());
        // The library has the file in memory and works through it. The window's events wait, so
        // that the read stays the window's until it is closed.
        const long long whole = before + static_cast<long long>(std::filesystem::file_size(path));
        ASSERT_TRUE(testsupport::WaitFor(
            "the library to read the whole file", [&] { return BytesReadByProcess() >= whole; },
            testsupport::EventLoop::Held));
        ASSERT_TRUE(form.Reading());
        form.findChild<QToolButton*>("BtnClose")->click();
        EXPECT_FALSE(form.isVisible());
        // The read ends without a drawing and without a word: it was stopped between two records.
        ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(form));
        EXPECT_FALSE(form.Cad().IsOpen());
        EXPECT_TRUE(form.FailureText().isEmpty());
        EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
    }
    // The library says so too: its last read was stopped.
    const auto lastError = reinterpret_cast<GetLastErrorCADProc>(dlsym(library, "GetLastErrorCAD"));
    ASSERT_NE(lastError, nullptr);
    char text[64] = {};
    EXPECT_EQ(lastError(text, sizeof text), kCadErrorOpenStopped);
    dlclose(library);
    CCADImage::SetScreenMetricsForTesting(std::nullopt);
}

TEST(DrawloReadingLanguage, TheMessageIsInTheProgramsLanguage)
{
    for (const char* folder : {NORVO4_DIR, NORVO_CLASSIC_DIR}) {
        const std::string file = std::string(folder) + "/lg/en.lg";
        SCOPED_TRACE(file);
        CMultiLanguage service(LgRevision::Classic);
        service.LoadLanguageFile(file);
        EXPECT_EQ(service.GetGroup("TDrawloForm *")->Translate(kWaitMessage, kWaitMessage),
                  "Reading the drawing, please wait...");
    }
}

TEST(DrawloZoom, ZoomingInStopsAThousandTimesPastTheFittedView)
{
    CCADImage::SetScreenMetricsForTesting(CCADImage::ScreenMetrics{480, 1920});
    platform::ScopedScriptedDialogs dialogs;
    CCADImage cad(CCADImage::kClassicOpenAttempts, kLibrary);
    ASSERT_TRUE(cad.Open(kSampleDxf));
    cad.FitToWindow(700, 1000);
    const double fitted = cad.Scale();
    const double limit = fitted * kMaxMagnification;

    // Three button steps at a time: up to the limit by whole steps of 4 %, then no further.
    int zooms = 0;
    double before = 0;
    for (; zooms < 1000 && cad.Scale() != before; ++zooms) {
        before = cad.Scale();
        ZoomWithinLimit(cad, 30, 500, 350, 1000, 700);
    }
    EXPECT_LT(zooms, 1000);
    EXPECT_LE(cad.Scale(), limit);
    EXPECT_GT(cad.Scale() * 1.04, limit);
    const double steps = std::log(cad.Scale() / fitted) / std::log(1.04);
    EXPECT_NEAR(steps, std::round(steps), 1e-6);

    // The point under the cursor stays there on the last step in; zooming out works as ever.
    const double top = cad.Scale();
    ZoomWithinLimit(cad, -30, 500, 350, 1000, 700);
    EXPECT_NEAR(cad.Scale(), top * std::pow(0.96, 7), top * 1e-12);
    ZoomWithinLimit(cad, 4, 500, 350, 1000, 700);
    EXPECT_NEAR(cad.Scale(), top * std::pow(0.96, 7) * 1.04, top * 1e-12);

    // A huge wheel turn ends at the limit at once.
    cad.FitToWindow(700, 1000);
    ZoomWithinLimit(cad, 1 << 30, 500, 350, 1000, 700);
    EXPECT_NEAR(cad.Scale(), top, top * 1e-9);

    // Drawlo's zoom button stops there too.
    {
        platform::SetProgramFolder(std::string(NORVO4_DIR) + "/");
        TDrawloForm form(kLibrary);
        form.SetPendingPath(kSampleDxf);
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(form));
        ASSERT_TRUE(form.Cad().IsOpen());
        QWidget* box = form.findChild<QWidget*>("pb1");
        ASSERT_EQ(box->size(), QSize(1000, 700));
        QToolButton* zoomIn = form.findChild<QToolButton*>("btnUp");
        for (int i = 0; i < 200 && zoomIn->isEnabled(); ++i)
            zoomIn->click();
        EXPECT_NEAR(form.Cad().Scale(), top, top * 1e-9);
        // At the limit the button is greyed out; a step out or a fit brings it back.
        EXPECT_FALSE(zoomIn->isEnabled());
        form.findChild<QToolButton*>("btnDown")->click();
        EXPECT_TRUE(zoomIn->isEnabled());
        zoomIn->click();
        EXPECT_FALSE(zoomIn->isEnabled());
        form.findChild<QToolButton*>("btnFull")->click();
        EXPECT_TRUE(zoomIn->isEnabled());
        platform::SetProgramFolder({});
    }
    CCADImage::SetScreenMetricsForTesting(std::nullopt);
}
