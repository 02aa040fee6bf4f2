/*
 * Tests the CCADImage binding against a fake drawing library that counts and records its calls.
 * The fixture loads the same fake through dlopen, so its state outlives each binding. Each test
 * resets that state to a 200 by 100 drawing and fixes the screen metrics. The tests cover a
 * missing library and its single dialog, open retry counts, failure texts and their translation,
 * closing, pixel size, fitting, zoom steps and drift, canvas use and the settings store. The last
 * test runs against the real library.
 */
#include "cad/CadLibraryBinding.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/base/SettingsStore.h"
#include "tests/cad/fake/FakeCadLibrary.h"
#include "tests/platform/cad/DxfFixture.h"

#include <QImage>
#include <QPainter>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The same path is used by the fixture and by the bindings, so both reach one loaded copy of the
// fake.
const std::string kFakePath = std::string(NORVO_BINARY_DIR) + "/testlib/fakecad/CADImage.so";

// Holds the counting library loaded for the test, so that its state outlives the objects under
// test, and starts every test from a clean state.
class FakeLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at once. Keeping this handle stops the fake from
        // unloading when a binding lets go of it.
        handle_ = dlopen(kFakePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        // FakeCadControl hands out the fake's shared state, which the tests read and script.
        auto control = reinterpret_cast<FakeCadControlProc>(dlsym(handle_, "FakeCadControl"));
        ASSERT_NE(control, nullptr);
        fake = control();
        *fake = FakeCadState{};
        // At 0.25 mm a pixel, these extents make the drawing 800 by 400 pixels at scale 1, a
        // figure later tests rely on.
        fake->width = 200;
        fake->height = 100;
        // 480 over 1920 gives the 0.25 per pixel the tests compute with.
        CCADImage::SetScreenMetricsForTesting(CCADImage::ScreenMetrics{480, 1920});  // 0.25 mm a pixel
    }
    void TearDown() override
    {
        // Clearing the override stops the fixed metrics from reaching other tests.
        CCADImage::SetScreenMetricsForTesting(std::nullopt);
        // A failed assertion in SetUp can leave the handle null.
        if (handle_)
            dlclose(handle_);
    }

    FakeCadState* fake = nullptr;
    // Records message boxes instead of showing them.
    platform::ScopedScriptedDialogs dialogs;

private:
    void* handle_ = nullptr;
};

} // namespace

TEST_F(FakeLibrary, AMissingLibraryIsReportedOnceAndNothingIsCalled)
{
    // After a failed load the only dialog is the load error. Each later call does nothing, the
    // scale stays 1, and the fake sees no calls.
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, "/nonexistent/CADImage.so");
    EXPECT_FALSE(cad.LibraryLoaded());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "CADImage.dll not loaded!");
    EXPECT_EQ(dialogs->shown[0].caption, "Error");
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_OK);

    EXPECT_FALSE(cad.Open("/any/drawing.dxf"));
    EXPECT_FALSE(cad.IsOpen());
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    cad.FitToWindow(10, 10);
    cad.Draw(&painter);
    EXPECT_EQ(cad.Scale(), 1.0);
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(fake->createCalls + fake->drawCalls, 0);
}

TEST_F(FakeLibrary, ALibraryWithoutAnEntryPointThatIsCalledCountsAsMissing)
{
    // A library that loads but lacks a needed entry point gets the same message and refuses to
    // open.
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, std::string(NORVO_BINARY_DIR) + "/testlib/fakecad-incomplete/CADImage.so");
    EXPECT_FALSE(cad.LibraryLoaded());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "CADImage.dll not loaded!");
    EXPECT_FALSE(cad.Open("a.dxf"));
}

TEST_F(FakeLibrary, TheProgramsFolderIsWhereTheLibraryIsLookedFor)
{
    // The default constructor looks for the library in the program folder. The folder is reset
    // afterwards so other tests see no change.
    platform::SetProgramFolder(std::string(NORVO_BINARY_DIR) + "/testlib/fakecad/");
    {
        CCADImage cad;
        EXPECT_TRUE(cad.LibraryLoaded());
        EXPECT_TRUE(cad.Open("/drawings/a.dxf"));
    }
    platform::SetProgramFolder("");
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(fake->createCalls, 1);
    EXPECT_EQ(fake->closeCalls, 1);  // the destructor closes the drawing
}

TEST_F(FakeLibrary, OpeningTriesAsOftenAsTheProgramDoes)
{
    struct Case {
        int attempts;
        int failCreates;
        int expectedCalls;
        bool opens;
    };
    // failCreates n makes the first n creates fail, and -1 makes all of them fail. The all-fail
    // rows show five tries for kNorvo4OpenAttempts and three for kClassicOpenAttempts. So 4
    // failures under five tries opens on the fifth call, while 3 under three never opens.
    const Case cases[] = {
        {CCADImage::kNorvo4OpenAttempts, -1, 5, false}, {CCADImage::kClassicOpenAttempts, -1, 3, false},
        {CCADImage::kNorvo4OpenAttempts, 4, 5, true},   {CCADImage::kClassicOpenAttempts, 3, 3, false},
        {CCADImage::kClassicOpenAttempts, 2, 3, true},  {CCADImage::kNorvo4OpenAttempts, 0, 1, true}};
    for (const Case& c : cases) {
        *fake = FakeCadState{};
        fake->width = 200;
        fake->height = 100;
        fake->failCreates = c.failCreates;
        dialogs->shown.clear();
        CCADImage cad(c.attempts, kFakePath);
        EXPECT_EQ(cad.Open("/drawings/outline.dxf"), c.opens);
        EXPECT_EQ(fake->createCalls, c.expectedCalls) << c.attempts << " " << c.failCreates;
        EXPECT_STREQ(fake->lastPath, "/drawings/outline.dxf");
        EXPECT_EQ(cad.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(dialogs->shown.empty());
            // Only a successful open asks the library for the units and the extents, once each.
            EXPECT_EQ(fake->unitsCalls, 1);
            EXPECT_EQ(fake->boxCalls, 1);
        } else {
            ASSERT_EQ(dialogs->shown.size(), 1u);
            // Only the button bits are compared here.
            EXPECT_EQ(dialogs->shown[0].flags & platform::MB_BUTTONMASK, platform::MB_OK);
            EXPECT_EQ(dialogs->shown[0].text, "CAD文件读取失败！");
            EXPECT_EQ(fake->unitsCalls + fake->boxCalls, 0);
        }
    }
}

TEST_F(FakeLibrary, TheFailureMessageIsTranslatedInTheClassGroup)
{
    dxftest::TempFolder folder;
    CMultiLanguage& service = CMultiLanguage::GetInstance();
    // A group named after the class maps the failure text to English. An empty file is loaded
    // afterwards so the translation does not reach later tests; the dialog text was already taken
    // when it was shown.
    service.LoadLanguageFile(folder.Write(
        "en.lg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><trans><group name=\"CCADImage *\">"
                 "<item name=\"CAD文件读取失败！\" value=\"Failed to read the CAD file!\"/></group></trans></root>"));
    fake->failCreates = -1;
    CCADImage cad(CCADImage::kClassicOpenAttempts, kFakePath);
    EXPECT_FALSE(cad.Open("x.dxf"));
    service.LoadLanguageFile(folder.Write("none.lg", "<root><trans/></root>"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Failed to read the CAD file!");
}

TEST_F(FakeLibrary, AFailedOpenKeepsTheLibrarysReasonForTheUser)
{
    CCADImage cad(CCADImage::kClassicOpenAttempts, kFakePath);
    fake->failCreates = -1;
    // The text before the \x1f separator is the key, and the text after it fills %1, as the two
    // expectations show.
    std::strcpy(fake->lastError, "图纸插入图块超过 %1 次。\x1f" "200400");
    EXPECT_FALSE(cad.Open("arrays.dxf"));
    EXPECT_EQ(cad.OpenFailure().Key(), "图纸插入图块超过 %1 次。");
    EXPECT_EQ(cad.OpenFailure().Shown(), "图纸插入图块超过 200400 次。");

    // Another library's own words stand as they are; one that names no reason gives none, and an
    // open that succeeds forgets the last reason.
    std::strcpy(fake->lastError, "unreadable");
    EXPECT_FALSE(cad.Open("other.dxf"));
    EXPECT_EQ(cad.OpenFailure().Shown(), "unreadable");
    fake->lastError[0] = '\0';
    EXPECT_FALSE(cad.Open("other.dxf"));
    EXPECT_TRUE(cad.OpenFailure().Key().empty());
    std::strcpy(fake->lastError, "unreadable");
    EXPECT_FALSE(cad.Open("other.dxf"));
    fake->failCreates = 0;
    EXPECT_TRUE(cad.Open("fine.dxf"));
    EXPECT_TRUE(cad.OpenFailure().Key().empty());
}

TEST_F(FakeLibrary, OpeningAnotherDrawingClosesTheFirstBeforeTrying)
{
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    ASSERT_TRUE(cad.Open("a.dxf"));
    // The first drawing's handle is kept to check that it is the one closed.
    const std::uint32_t first = fake->lastHandle;
    cad.offsetX = 40;
    cad.Zoom(12, 0, 0);
    const double scale = cad.Scale();
    fake->failCreates = -1;
    EXPECT_FALSE(cad.Open("b.dxf"));
    // The fake's call log must match this exact order of library calls.
    EXPECT_STREQ(fake->calls, "OUBXOOOOO");
    EXPECT_EQ(fake->lastClosed, first);
    EXPECT_FALSE(cad.IsOpen());
    // The view survives: only fitting, zooming and panning change it.
    EXPECT_EQ(cad.Scale(), scale);
    // The drawing is already closed, so Close makes no second library close.
    cad.Close();
    EXPECT_EQ(fake->closeCalls, 1);
}

TEST_F(FakeLibrary, PixelSizeFollowsTheUnitAndTheScreen)
{
    // Millimetres give the metrics' 0.25. Inches give 0.25/25.4, about 0.00984, and unit 0 is
    // treated the same way.
    EXPECT_DOUBLE_EQ(CCADImage::PixelSizeFor(kCadUnitMillimetres, {480, 1920}), 0.25);
    EXPECT_NEAR(CCADImage::PixelSizeFor(kCadUnitInches, {480, 1920}), 0.00984, 1e-5);
    EXPECT_NEAR(CCADImage::PixelSizeFor(0, {480, 1920}), 0.00984, 1e-5);
    fake->units = kCadUnitInches;
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    ASSERT_TRUE(cad.Open("inch.dxf"));
    EXPECT_EQ(cad.UnitCode(), kCadUnitInches);
    EXPECT_NEAR(cad.PixelSize(), 0.25 * 0.0393700787, 1e-12);
    // 200 over 100.
    EXPECT_DOUBLE_EQ(cad.Aspect(), 2.0);
}

TEST_F(FakeLibrary, FittingShowsTheWholeDrawingCentred)
{
    // 200 x 100 mm at 0.25 mm a pixel is 800 x 400 pixels; in a 400 x 400 view the width decides.
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    ASSERT_TRUE(cad.Open("wide.dxf"));
    cad.FitToWindow(400, 400);
    // 800 by 400 pixels in a 400 by 400 view: the width gives 400/800 = 0.5, less the fit margin.
    EXPECT_DOUBLE_EQ(cad.Scale(), 0.5 * CCADImage::kFitMargin);
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    cad.Draw(&painter);
    ASSERT_EQ(fake->drawCalls, 1);
    const CADDRAW& r = fake->lastDraw;
    // The library is given the record's size in its first field.
    EXPECT_EQ(r.size, sizeof(CADDRAW));
    EXPECT_EQ(r.dc, &painter);
    EXPECT_EQ(r.drawMode, 0);
    EXPECT_EQ(fake->lastDrawHandle, fake->lastHandle);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 400);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 400);
    EXPECT_NEAR(r.left, 400 - r.right, 1);       // centred across
    EXPECT_NEAR(r.top, 400 - r.bottom, 1);       // and down
    EXPECT_NEAR(r.right - r.left, 2 * (r.bottom - r.top), 1);

    // A tall drawing in a wide view: the height decides.
    fake->width = 50;
    fake->height = 100;
    ASSERT_TRUE(cad.Open("tall.dxf"));
    cad.FitToWindow(300, 900);
    cad.Draw(&painter);
    EXPECT_NEAR(fake->lastDraw.bottom - fake->lastDraw.top, 300 * CCADImage::kFitMargin, 1);
    EXPECT_NEAR(fake->lastDraw.left, 900 - fake->lastDraw.right, 2);
}

// Without a drawing, fitting leaves the scale and offsets alone; a drawing with zero extents does
// the same and has aspect 0.
TEST_F(FakeLibrary, FittingWithoutADrawingOrWithoutExtentsChangesNothing)
{
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    cad.offsetX = 7;
    cad.FitToWindow(300, 300);
    EXPECT_EQ(cad.Scale(), 1.0);
    EXPECT_EQ(cad.offsetX, 7);
    fake->width = 0;
    fake->height = 0;
    ASSERT_TRUE(cad.Open("empty.dxf"));
    cad.FitToWindow(300, 300);
    EXPECT_EQ(cad.Scale(), 1.0);
    EXPECT_EQ(cad.offsetX, 7);
    EXPECT_EQ(cad.Aspect(), 0);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    cad.Draw(&painter);  // a flat rectangle is widened to one pixel each way
    EXPECT_EQ(fake->lastDraw.right - fake->lastDraw.left, 1);
    EXPECT_EQ(fake->lastDraw.bottom - fake->lastDraw.top, 1);
}

TEST_F(FakeLibrary, ZoomStepsAboutThePointUnderTheMouse)
{
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    ASSERT_TRUE(cad.Open("a.dxf"));
    cad.offsetX = 100;
    cad.offsetY = -50;
    // Deltas under 4 give no step: each whole 4 of delta is one step of 1.04 in or 0.96 out, so 12
    // is three steps and 30 is seven.
    for (int delta : {0, 3, -3, 1}) {
        cad.Zoom(delta, 300, 200);
        EXPECT_EQ(cad.Scale(), 1.0) << delta;
        EXPECT_EQ(cad.offsetX, 100);
        EXPECT_EQ(cad.offsetY, -50);
    }
    cad.Zoom(12, 300, 200);
    EXPECT_DOUBLE_EQ(cad.Scale(), 1.04 * 1.04 * 1.04);
    // The drawing, 800 x 400 pixels at scale 1, grows about (300, 200) by what its size on screen
    // grows, in whole pixels: 899 x 449.
    EXPECT_EQ(cad.offsetX, static_cast<int>(std::trunc(899.0 / 800 * (100 - 300) + 300)));
    EXPECT_EQ(cad.offsetY, static_cast<int>(std::trunc(449.0 / 400 * (-50 - 200) + 200)));
    cad.Zoom(-12, 300, 200);
    EXPECT_NEAR(cad.Scale(), 0.99520, 1e-5);  // not back to 1: 1.04^3 x 0.96^3
    const double before = cad.Scale();
    cad.Zoom(30, 0, 0);
    EXPECT_DOUBLE_EQ(cad.Scale(), before * 1.04 * 1.04 * 1.04 * 1.04 * 1.04 * 1.04 * 1.04);

    // Draw follows the scale: the drawing's width in pixels times the scale.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    cad.offsetX = 0;
    cad.offsetY = 0;
    cad.Draw(&painter);
    EXPECT_EQ(fake->lastDraw.left, 0);
    // At offset 0 the right edge is the 800-pixel width times the scale, truncated, and the bottom
    // is half of it.
    EXPECT_EQ(fake->lastDraw.right, static_cast<int>(std::trunc(800 * cad.Scale())));
    EXPECT_EQ(fake->lastDraw.bottom, static_cast<int>(std::trunc(fake->lastDraw.right / 2.0)));
}

namespace {

// Where the last draw put the drawing: the library's rectangle moved by the canvas's shift.
QRectF LastDrawn(const FakeCadState& fake)
{
    // The fake records both the rectangle and the shift of the canvas it drew on, and the point on
    // screen needs both.
    const CADDRAW& r = fake.lastDraw;
    return {r.left + fake.lastDrawShiftX, r.top + fake.lastDrawShiftY, static_cast<double>(r.right - r.left),
            static_cast<double>(r.bottom - r.top)};
}

} // namespace

// The drawing point under the mouse stays under it, as drawn, at every wheel or button step from
// the fitted view to a thousand times it and back, however the user pans or moves the mouse in
// between. Whole-pixel corners, the whole-pixel size the library is given and a single-precision
// ratio each moved it a little at every step, and each later step in magnified that.
TEST_F(FakeLibrary, ThePointUnderTheMouseStaysThereAtEveryStep)
{
    fake->width = 297;  // an A4 sheet across, in millimetres
    fake->height = 210;
    struct Leg {
        QPoint panBefore;  // a drag before the leg
        QPoint mouse;
        int delta;  // of one step: 12 Drawlo's wheel, 6 Norvo's, 30 a button
        int steps;
    };
    const struct {
        const char* what;
        std::vector<Leg> legs;
    } runs[] = {
        {"Drawlo's wheel, in to a thousand times and out",
         {{{}, {137, 421}, 12, 59}, {{}, {137, 421}, -12, 59}}},
        {"Norvo's wheel, in to a thousand times and out",
         {{{}, {611, 95}, 6, 177}, {{}, {611, 95}, -6, 177}}},
        {"the buttons about the centre", {{{}, {500, 350}, 30, 26}, {{}, {500, 350}, -30, 26}}},
        {"the mouse moved and the view panned between steps",
         {{{}, {137, 421}, 12, 20}, {{}, {800, 40}, 12, 20}, {{-37, 59}, {800, 40}, 12, 19}, {{}, {3, 690}, -12, 40}}},
    };
    // 1000 wide by 700 high, matching the fit below, which takes the height first.
    QImage image(1000, 700, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
        ASSERT_TRUE(cad.Open("a4.dxf"));
        cad.FitToWindow(700, 1000);
        // The thousand-times check is measured against this fitted scale.
        const double fitted = cad.Scale();
        double farthest = 0;
        double worst = 0;
        for (const Leg& leg : run.legs) {
            cad.offsetX += leg.panBefore.x();
            cad.offsetY += leg.panBefore.y();
            cad.Draw(&painter);
            const QPointF mouse(leg.mouse);
            // The point under the mouse, as a share of the drawing's width and height.
            const QRectF aimed = LastDrawn(*fake);
            // The share is taken once per leg, so drift adds up over all its steps instead of
            // being reset at each one.
            const QPointF share((mouse.x() - aimed.left()) / aimed.width(), (mouse.y() - aimed.top()) / aimed.height());
            for (int i = 0; i < leg.steps; ++i) {
                cad.Zoom(leg.delta, leg.mouse.x(), leg.mouse.y());
                cad.Draw(&painter);
                const QRectF drawn = LastDrawn(*fake);
                // The binding's own idea of the drawn rectangle must match where the library was
                // told to draw.
                EXPECT_EQ(drawn, cad.DrawnRect());
                const QPointF shown(drawn.left() + share.x() * drawn.width(), drawn.top() + share.y() * drawn.height());
                worst = std::max(worst, std::max(std::abs(shown.x() - mouse.x()), std::abs(shown.y() - mouse.y())));
                farthest = std::max(farthest, cad.Scale() / fitted);
            }
        }
        // Each run must pass a thousand times the fitted scale and keep the point within a
        // hundredth of a pixel.
        EXPECT_GT(farthest, 1000);
        EXPECT_LT(worst, 0.01) << "pixels the point under the mouse drifted";
    }
}

TEST_F(FakeLibrary, ExtremeZoomsStayWithinTheCanvasRange)
{
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    ASSERT_TRUE(cad.Open("a.dxf"));
    // Delta of this size must leave the scale positive but tiny, and zooming back still draws a
    // rectangle with some width.
    cad.Zoom(-2000000000, 10, 10);
    EXPECT_GT(cad.Scale(), 0);
    EXPECT_LT(cad.Scale(), 1e-300);
    cad.Zoom(2000000000, 10, 10);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    cad.Draw(&painter);
    EXPECT_EQ(fake->drawCalls, 1);
    EXPECT_GT(fake->lastDraw.right, fake->lastDraw.left);
}

TEST_F(FakeLibrary, DrawUsesTheRememberedCanvasAndNeedsADrawing)
{
    CCADImage cad(CCADImage::kNorvo4OpenAttempts, kFakePath);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // Draw without a canvas argument uses the remembered one. It draws nothing without an open
    // drawing or with a null canvas.
    cad.SetCanvas(&painter);
    cad.Draw();
    EXPECT_EQ(fake->drawCalls, 0);
    ASSERT_TRUE(cad.Open("a.dxf"));
    cad.SetCanvas(nullptr);
    cad.Draw();
    EXPECT_EQ(fake->drawCalls, 0);
    cad.SetCanvas(&painter);
    cad.Draw();
    EXPECT_EQ(fake->drawCalls, 1);
    EXPECT_EQ(fake->lastDraw.dc, &painter);
}

TEST_F(FakeLibrary, LibraryOptionsGoToTheSettingsStore)
{
    dxftest::TempFolder folder;
    // Settings go to a temporary file, which is cleared at the end so other tests use their own.
    platform::SetSettingsFile(folder.Path() + "registry.ini");
    CCADImage cad(CCADImage::kClassicOpenAttempts, kFakePath);
    // The flags are stored as the texts 1 and 0; the paths and the font name are stored as given.
    cad.SetLibraryOptions(true, false, "/opt/norvo/lib/fonts/", "/opt/norvo/lib/fonts/", "txt.shx");
    auto key = platform::SettingsKey::Open("\\Software\\SoftGold\\CS_Plugins", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("UseSHXFonts"), "1");
    EXPECT_EQ(key->ReadString("SearchAutoCADPaths"), "0");
    EXPECT_EQ(key->ReadString("SearchPaths"), "/opt/norvo/lib/fonts/");
    EXPECT_EQ(key->ReadString("DefaultPath"), "/opt/norvo/lib/fonts/");
    EXPECT_EQ(key->ReadString("DefaultFont"), "txt.shx");
    platform::SetSettingsFile("");
}

// The real library behind the binding: a DWG and a damaged DXF fail through the same path as any
// drawing the library cannot open, and nothing stays open.
TEST(CadImageWithLibrary, UnreadableFilesFailCleanly)
{
    platform::ScopedScriptedDialogs dialogs;
    dxftest::TempFolder folder;
    std::string sample;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_SOURCE_DIR) + "/data/drawings/axial_fan.dxf", sample));
    CCADImage cad(CCADImage::kClassicOpenAttempts, std::string(NORVO4_DIR) + "/CADImage.so");
    // Opening a good sample first shows the real library works. The failed opens below must also
    // close it, since IsOpen is false after each.
    ASSERT_TRUE(cad.Open(folder.Write("good.dxf", sample)));
    // One file only begins like a DWG and the other is a DXF cut to two thirds. Both must fail
    // with the single untranslated failure text.
    for (const std::string& file : {folder.Write("outline.dwg", "AC1032" + std::string(300, '\x01')),
                                    folder.Write("cut.dxf", sample.substr(0, sample.size() * 2 / 3))}) {
        dialogs->shown.clear();
        EXPECT_FALSE(cad.Open(file)) << file;
        EXPECT_FALSE(cad.IsOpen());
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, "CAD文件读取失败！");
    }
}
