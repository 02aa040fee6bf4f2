// Norvo's drawing panel offscreen over the real CAD library: the default drawing, the view kept for
// the drawing already shown, fit and zoom arithmetic, panning, full screen in Drawlo, and the page
// "尺寸图" of the main window showing the selected item's filled template.
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ShowDWGForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Process.h"
#include "platform/base/SettingsStore.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/cad/fake/FakeCadLibrary.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/support/FormKeys.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using classic::TShowDWGForm;
using norvo_test::NorvoFolder;

namespace {

namespace fs = std::filesystem;

const std::string kStagedDwg = std::string(NORVO_CLASSIC_DIR) + "/lib/dwg/";
const std::string kFailMessage = "CAD文件读取失败！";

class DrawingPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test measures paper against screen pixels through these fixed metrics, so fitted
        // scales do not depend on the machine's real screen; TearDown clears them so later suites
        // get the real metrics again.
        CCADImage::SetScreenMetricsForTesting(CCADImage::ScreenMetrics{480, 1920}); // 0.25 mm a pixel
        // Only the default drawing is copied in for every test, so an item whose drawing is
        // missing falls back to it; tests that need another drawing stage it themselves.
        Stage("default.dwg");
        host.resize(640, 480);
    }
    void TearDown() override { CCADImage::SetScreenMetricsForTesting(std::nullopt); }

    // Copies a drawing from the build's classic folder into the test folder's lib/dwg and returns
    // the copy's path, overwriting any earlier copy so a test can restore a file it changed.
    std::string Stage(const std::string& name)
    {
        const std::string to = folder.File("lib/dwg/" + name);
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(kStagedDwg + name, to, fs::copy_options::overwrite_existing);
        return to;
    }

    // A panel on a shown host of 640 x 480.
    TShowDWGForm& Panel()
    {
        // The panel is made on first use, so a test can first change the folder (stage files, link
        // a library) before the panel starts. Showing the host and processing events settles the
        // layout, so pb1 has its final 640 x 447 size before any fit is computed.
        if (!panel) {
            panel = new TShowDWGForm(&host);
            host.show();
            QApplication::processEvents();
        }
        return *panel;
    }

    // The panel paints its view on a thread of its own: a test that looks at the picture waits for it.
    static void WaitForThePicture(TShowDWGForm& form)
    {
        // ASSERT inside a void helper only ends this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too. Each poll repaints pb1 so that a paint is
        // actually requested while the test waits.
        ASSERT_TRUE(testsupport::WaitFor("the drawing's picture", [&] {
            form.pb1->repaint();
            return form.PictureReady();
        }));
    }

    // The order is move, fit, zoom in, zoom out, full screen; tests only compare the whole vector
    // with Each, so the order matters only in failure messages.
    std::vector<bool> ToolStates()
    {
        std::vector<bool> enabled;
        for (QToolButton* b : {panel->btnMove, panel->btnFull, panel->btnUp, panel->btnDown, panel->btnScreen})
            enabled.push_back(b->isEnabled());
        return enabled;
    }

    // The scale and offsets of a fresh fit of the file to the paint box.
    CCADImage& FittedReference(const std::string& path)
    {
        // A separate image opened from the same file gives the expected fit without touching the
        // panel. Each call replaces the previous reference image, so a returned reference is valid
        // only until the next call. Note that FitToWindow takes height before width.
        reference = std::make_unique<CCADImage>(CCADImage::kClassicOpenAttempts);
        EXPECT_TRUE(reference->Open(path));
        reference->FitToWindow(panel->pb1->height(), panel->pb1->width());
        return *reference;
    }

    void Mouse(QEvent::Type type, QPoint at)
    {
        // A move reports no button of its own but, except on release, the left button as held, so
        // every move in a drag looks like a move with the button down.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        // The local point is mapped to global coordinates through pb1, so handlers that use either
        // one see the same position.
        QMouseEvent event(type, QPointF(at), panel->pb1->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(panel->pb1, &event);
    }
    void Wheel(QPoint at, int delta)
    {
        // The angle delta goes in y; 120 is one notch, so a delta of 60 is half a notch and 360 is
        // three.
        QWheelEvent event(QPointF(at), panel->pb1->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel->pb1, &event);
    }

    // Members are destroyed in reverse order: reference first, then host (and with it the panel,
    // as its Qt child), then the scripted dialogs, then the folder. So the panel never outlives
    // the files or the dialog recorder it uses.
    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    QWidget host;
    // Owned by host through Qt parenting; a test that deletes it itself must reset this pointer.
    TShowDWGForm* panel = nullptr;
    std::unique_ptr<CCADImage> reference;
};

} // namespace

TEST_F(DrawingPanel, MadeWithItsToolsDisabledAndTheLibrarysFontSettingsWritten)
{
    TShowDWGForm& form = Panel();
    EXPECT_EQ(form.objectName(), "ShowDWGForm");
    EXPECT_EQ(form.parentWidget(), &host);
    EXPECT_EQ(form.size(), host.size());
    // With a 33-pixel tool bar, the paint box gets the rest of the 480-pixel host: 447 pixels
    // high, starting at y 33.
    EXPECT_EQ(form.Panel1->height(), 33);
    EXPECT_EQ(form.pb1->geometry(), QRect(0, 33, 640, 480 - 33));
    // With nothing open, all five tools are disabled, yet pan mode starts checked, so a drag pans
    // as soon as a drawing opens.
    EXPECT_THAT(ToolStates(), ::testing::Each(false));
    EXPECT_TRUE(form.btnMove->isChecked());
    EXPECT_GT(form.btnScreen->x(), form.btnDown->x() + 300) << "full screen sits at the right edge";
    EXPECT_TRUE(form.CurrentPath().empty());
    EXPECT_TRUE(dialogs->shown.empty());

    // Creating the panel alone writes these font settings; the search and default paths both point
    // at the test folder's lib/fonts/.
    auto key = platform::SettingsKey::Open("\\Software\\SoftGold\\CS_Plugins", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("UseSHXFonts"), "1");
    EXPECT_EQ(key->ReadString("SearchAutoCADPaths"), "1");
    EXPECT_EQ(key->ReadString("SearchPaths"), folder.File("lib/fonts/"));
    EXPECT_EQ(key->ReadString("DefaultPath"), folder.File("lib/fonts/"));
    EXPECT_EQ(key->ReadString("DefaultFont"), "txt.shx");
}

TEST_F(DrawingPanel, NoDrawingOrAMissingOneShowsTheDefaultDrawingFitted)
{
    TShowDWGForm& form = Panel();
    // An empty path and a path to a drawing that does not exist take the same fallback; both must
    // end at the default drawing, with the tools enabled and the view equal to a fresh fit.
    for (const std::string& path : {std::string(), folder.File("lib/dwg/none_mk.dxf")}) {
        SCOPED_TRACE(path);
        form.OpenDrawing(path);
        ASSERT_TRUE(form.Cad().IsOpen()) << form.FailureText().toStdString() << " " << form.CurrentPath();
        EXPECT_EQ(form.CurrentPath(), folder.File("lib/dwg/default.dwg"));
        EXPECT_THAT(ToolStates(), ::testing::Each(true));
        const CCADImage& fit = FittedReference(form.CurrentPath());
        EXPECT_DOUBLE_EQ(form.Cad().Scale(), fit.Scale());
        EXPECT_EQ(form.Cad().offsetX, fit.offsetX);
        EXPECT_EQ(form.Cad().offsetY, fit.offsetY);
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

// Run again on screens scaled by 1.5 and 2 (tests/CMakeLists.txt), where the paint box's pixels are
// finer than its painter's: the whole fitted drawing shows, not a part cut at the screen's scale.
TEST_F(DrawingPanel, TheFittedDrawingShowsWholeAtTheScreensPixelRatio)
{
    TShowDWGForm& form = Panel();
    form.OpenDrawing(folder.Write("lib/dwg/frame_mk.dxf", dxftest::Frame()));
    ASSERT_TRUE(form.Cad().IsOpen()) << form.FailureText().toStdString();
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(form));
    // The expected ratio is the scale factor from the environment, 1 when unset, so the same test
    // checks unscaled and scaled runs.
    EXPECT_DOUBLE_EQ(form.pb1->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    const QImage shot = form.pb1->grab().toImage();
    // UninkedCorners returns an empty string when the drawn rectangle's corners are inked, meaning
    // the whole fitted frame is inside the grab at any pixel ratio.
    EXPECT_EQ(testsupport::UninkedCorners(shot, form.Cad().DrawnRect()), "");
}

TEST_F(DrawingPanel, ADrawingThatCannotBeOpenedIsReportedAndTriedAgainWhenAskedAgain)
{
    // The text is not a drawing in any format, so the open fails however the library tries to read
    // it.
    const std::string broken = folder.Write("lib/dwg/broken_mk.dxf", "this is no drawing\r\n");
    TShowDWGForm& form = Panel();
    // No KT4-72_mk.dxf was staged, so this shows the default drawing; the failures below must
    // leave the current path at that default.
    form.OpenDrawing(folder.File("lib/dwg/KT4-72_mk.dxf"));
    // Two rounds prove that a failed file is not remembered: the second request opens it again and
    // shows the message again, exactly one dialog each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        dialogs->shown.clear();
        form.OpenDrawing(broken);
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, kFailMessage);
        EXPECT_FALSE(form.Cad().IsOpen());
        EXPECT_THAT(ToolStates(), ::testing::Each(false));
        EXPECT_EQ(form.CurrentPath(), folder.File("lib/dwg/default.dwg"));
        EXPECT_THAT(form.FailureText().toStdString(), ::testing::HasSubstr(broken));
    }
    // The page is white but for the reason.
    const QImage shot = form.pb1->grab().toImage();
    // A corner pixel far from any text is checked, so the reason printed on the page does not
    // affect the colour tested.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));

    // Without a default drawing an item without one is reported the same way.
    fs::remove(folder.File("lib/dwg/default.dwg"));
    dialogs->shown.clear();
    form.OpenDrawing({});
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, kFailMessage);
}

TEST_F(DrawingPanel, ADrawingShownSimplifiedIsSaidToBeAlongTheViewsBottom)
{
    // The note's band: its colour along the bottom of the paint box, under the drawing's own.
    const auto noteRows = [](const QImage& shot) {
        int rows = 0;
        // Only the last 40 rows of one column, three pixels from the right edge, are scanned; the
        // column is right of the drawing, so only the note's band can have this pale yellow. More
        // than 10 matching rows means the band is there; 0 means it is not.
        for (int y = shot.height() - 40; y < shot.height(); ++y)
            rows += shot.pixel(shot.width() - 3, y) == qRgb(0xFF, 0xF4, 0xCC);
        return rows;
    };
    TShowDWGForm& form = Panel();
    // The drawing goes past the paint's bounds, which makes the panel simplify it; reopening the
    // default drawing afterwards must clear both the band and the flag.
    form.OpenDrawing(folder.Write("lib/dwg/crowded_mk.dxf", dxftest::PastThePaintsBound(false)));
    ASSERT_TRUE(form.Cad().IsOpen());
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(form));
    EXPECT_GT(noteRows(form.pb1->grab().toImage()), 10);
    EXPECT_TRUE(form.DrawingSimplified());
    form.OpenDrawing(folder.File("lib/dwg/default.dwg"));
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(form));
    EXPECT_EQ(noteRows(form.pb1->grab().toImage()), 0);
    EXPECT_FALSE(form.DrawingSimplified());
}

// The panel paints its view on a thread of its own: however long the library paints, the panel
// answers, a paint of a view no longer shown gives way, and the paint under way stops when the
// panel goes (its window closes).
TEST_F(DrawingPanel, ThePanelAnswersWhileItsDrawingIsPaintedAndStopsThePaintWhenItGoes)
{
    // The program folder's library is the counting stand-in, whose paint goes on until it is stopped.
    const std::string fakePath = NORVO_BINARY_DIR "/testlib/fakecad/CADImage.so";
    // The panel loads the library from the program folder, so a symlink there to the library at
    // fakePath makes the panel use it; any earlier file or link is removed first, because
    // create_symlink fails on an existing path.
    fs::remove(folder.File("CADImage.so"));
    fs::create_symlink(fakePath, folder.File("CADImage.so"));
    void* fake = dlopen(fakePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fake, nullptr) << dlerror();
    // The control, hold and counter functions are looked up in that same library, so the test
    // reads the counts of the paints the panel started.
    FakeCadState& state = *reinterpret_cast<FakeCadControlProc>(dlsym(fake, "FakeCadControl"))();
    const auto hold = reinterpret_cast<FakeCadHoldDrawingProc>(dlsym(fake, "FakeCadHoldDrawing"));
    const auto held = reinterpret_cast<FakeCadHeldDrawsProc>(dlsym(fake, "FakeCadHeldDraws"));
    const auto stopped = reinterpret_cast<FakeCadStoppedDrawsProc>(dlsym(fake, "FakeCadStoppedDraws"));
    ASSERT_TRUE(hold && held && stopped);
    // The state is reset before use so counts from earlier tests do not carry over; width and
    // height give the opened drawing a 200 x 100 extent.
    state = FakeCadState{};
    state.width = 200;
    state.height = 100;
    // Counts of stopped paints are compared against this baseline, not zero, because the counter
    // is not reset with the state.
    const int stoppedBefore = stopped();
    // Holding makes each paint wait until stopped; the counts below rely on this: one paint held
    // while the view is unchanged, and one stop each time a paint gives way.
    hold(1);

    TShowDWGForm& form = Panel();
    form.OpenDrawing(folder.Write("lib/dwg/outline_mk.dxf", "painted by the stand-in library"));
    ASSERT_TRUE(form.Cad().IsOpen());
    const auto paintUntil = [&](const char* what, const std::function<bool()>& done) {
        return testsupport::WaitFor(what, [&] {
            form.pb1->repaint();
            return done();
        });
    };
    // Reaching held() == 1 while the GUI thread still returns here shows that the paint runs off
    // the GUI thread.
    EXPECT_TRUE(paintUntil("the library to paint", [&] { return held() == 1; }));
    const double scale = form.Cad().Scale();
    form.btnUp->click();
    EXPECT_GT(form.Cad().Scale(), scale);
    // After the zoom, the old view's paint is stopped (one more than the baseline) and the new
    // view's paint is the one held.
    EXPECT_TRUE(paintUntil("the paint of the view before to give way to the zoomed view's",
                           [&] { return stopped() == stoppedBefore + 1 && held() == 1; }));

    // Deleting the panel must stop the held paint at once: nothing is held any more and the stop
    // count rises to two. Release and unload come only after that, so no paint is still running in
    // the library when it is closed.
    delete panel;
    panel = nullptr;
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(stopped(), stoppedBefore + 2);
    hold(0);
    dlclose(fake);
}

TEST_F(DrawingPanel, TheDrawingShownKeepsItsViewUnlessItsFileWasFilledAgain)
{
    // Write creates the path, and the copy then fills it with the default drawing's content, so it
    // looks like a filled template with its own file name.
    const std::string filled = folder.Write("lib/dwg/own_mk.dxf", "");
    fs::copy_file(kStagedDwg + "default.dwg", filled, fs::copy_options::overwrite_existing);
    TShowDWGForm& form = Panel();
    form.OpenDrawing(filled);
    ASSERT_TRUE(form.Cad().IsOpen());
    form.btnUp->click();
    const double zoomed = form.Cad().Scale();
    const int x = form.Cad().offsetX;
    // Reopening the same unchanged file keeps the zoomed scale and offset instead of fitting
    // again.
    form.OpenDrawing(filled);
    EXPECT_DOUBLE_EQ(form.Cad().Scale(), zoomed);
    EXPECT_EQ(form.Cad().offsetX, x);

    // Another item of the same template: the copy is filled with other values, and shows afresh.
    fs::copy_file(kStagedDwg + "KT4-72.dxf", filled, fs::copy_options::overwrite_existing);
    form.OpenDrawing(filled);
    ASSERT_TRUE(form.Cad().IsOpen());
    EXPECT_DOUBLE_EQ(form.Cad().Scale(), FittedReference(filled).Scale());
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(DrawingPanel, ButtonsZoomSevenStepsAboutTheCentreAndAWheelNotchOneAboutTheCursor)
{
    TShowDWGForm& form = Panel();
    form.OpenDrawing(Stage("KT4-72.dxf"));
    ASSERT_TRUE(form.Cad().IsOpen());
    const QPoint centre(form.pb1->width() / 2, form.pb1->height() / 2);
    const QPoint cursor(101, 233);
    struct Step {
        const char* what;
        int steps;
        QPoint about;
        std::function<void()> act;
    };
    // Each row gives the expected number of 4% zoom steps and the point that must stay fixed.
    // Buttons make 7 steps about the centre of the paint box; the wheel makes one step per notch
    // about the cursor. Two half notches add up to a single step.
    const std::vector<Step> table = {
        {"zoom in button", 7, centre, [&] { form.btnUp->click(); }},
        {"zoom out button", -7, centre, [&] { form.btnDown->click(); }},
        {"wheel up one notch", 1, cursor, [&] { Wheel(cursor, 120); }},
        {"wheel down one notch", -1, cursor, [&] { Wheel(cursor, -120); }},
        {"wheel three notches at once", 3, cursor, [&] { Wheel(cursor, 360); }},
        {"two half notches", 1, cursor, [&] { Wheel(cursor, 60); Wheel(cursor, 60); }},
        {"zoom at a point", -1, QPoint(7, 9), [&] { form.ZoomAtPoint(false, 7, 9); }},
    };
    for (const Step& s : table) {
        SCOPED_TRACE(s.what);
        const double scale = form.Cad().Scale();
        const double ox = form.Cad().offsetX, oy = form.Cad().offsetY;
        s.act();
        // Example: 7 steps give 1.04^7 ≈ 1.3159 and -7 give 0.96^7 ≈ 0.7514; the scale is compared
        // almost exactly, since only the offsets are rounded.
        const double factor = std::pow(s.steps > 0 ? 1.04 : 0.96, std::abs(s.steps));
        EXPECT_NEAR(form.Cad().Scale(), scale * factor, scale * 1e-12);
        // Each zoom keeps whole-pixel offsets: a pixel per zoom of slack (three notches are three).
        EXPECT_NEAR(form.Cad().offsetX, factor * (ox - s.about.x()) + s.about.x(), 4.0);
        EXPECT_NEAR(form.Cad().offsetY, factor * (oy - s.about.y()) + s.about.y(), 4.0);
    }

    // The fit button puts the drawing back in the middle of the paint box.
    form.btnFull->click();
    const CCADImage& fit = FittedReference(form.CurrentPath());
    EXPECT_DOUBLE_EQ(form.Cad().Scale(), fit.Scale());
    EXPECT_EQ(form.Cad().offsetX, fit.offsetX);
    EXPECT_EQ(form.Cad().offsetY, fit.offsetY);
    // Drawing width in paper units, divided by the paper size of a pixel and multiplied by the
    // scale, gives the drawn width in pixels; its middle must fall within a pixel of the paint
    // box's middle.
    const double drawnWidth = form.Cad().Width() / form.Cad().PixelSize() * form.Cad().Scale();
    EXPECT_NEAR(form.Cad().offsetX + drawnWidth / 2, form.pb1->width() / 2.0, 1.0);

    // Something is drawn.
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(form));
    const QImage shot = form.pb1->grab().toImage();
    int ink = 0;
    // Sampling every second pixel in both directions checks a quarter of the grab; over 100 pixels
    // darker than grey 160 means lines were actually painted.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ink += qGray(shot.pixel(x, y)) < 160;
    EXPECT_GT(ink, 100);
}

TEST_F(DrawingPanel, DraggingPansOnlyWithPanModeDown)
{
    TShowDWGForm& form = Panel();
    form.OpenDrawing(Stage("KT4-72.dxf"));
    // The sequence is a hover, a press, a move at the press point, then moves halfway and to the
    // end, and a release. The offset must follow the whole movement.
    auto drag = [&](QPoint from, QPoint to) {
        Mouse(QEvent::MouseMove, from);
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, from);
        Mouse(QEvent::MouseMove, (from + to) / 2);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    };
    const int x0 = form.Cad().offsetX, y0 = form.Cad().offsetY;
    drag(QPoint(300, 200), QPoint(340, 150));
    // Dragging from (300, 200) to (340, 150) moves the drawing by +40 in x and −50 in y, the
    // cursor's own displacement, and the pan state ends at 0 on release.
    EXPECT_EQ(form.Cad().offsetX, x0 + 40);
    EXPECT_EQ(form.Cad().offsetY, y0 - 50);
    EXPECT_EQ(form.PanFlag(), 0);

    // Pan mode starts checked, so one click turns it off; the next drag must leave the offsets
    // where the first drag put them.
    form.btnMove->click();
    EXPECT_FALSE(form.btnMove->isChecked());
    drag(QPoint(300, 200), QPoint(400, 300));
    EXPECT_EQ(form.Cad().offsetX, x0 + 40);
    EXPECT_EQ(form.Cad().offsetY, y0 - 50);
}

TEST_F(DrawingPanel, FullScreenHandsTheDrawingToDrawlo)
{
    // Starting processes is recorded rather than run, and each start answers as told by `answer`.
    platform::ScopedRecordingProcesses processes;
    TShowDWGForm& form = Panel();
    // Called directly, not through a click, because the button is still disabled with nothing
    // shown.
    form.btnScreenClick(); // nothing shown yet: nothing started
    EXPECT_TRUE(processes->started.empty());

    const std::string drawing = Stage("KT4-72.dxf");
    form.OpenDrawing(drawing);
    form.btnScreen->click();
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, folder.File("Drawlo"));
    // The viewer gets the shown drawing's path as its only argument and runs in the program
    // folder.
    EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{drawing});
    EXPECT_EQ(processes->started[0].workingFolder, folder.Path());
    // The button must not be left pressed after the viewer is started.
    EXPECT_FALSE(form.btnScreen->isDown());
    EXPECT_TRUE(dialogs->shown.empty());

    // A viewer that cannot be started is reported.
    processes->answer = false;
    form.btnScreen->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "全屏显示程序 Drawlo 无法启动。");
}

TEST_F(DrawingPanel, TheDrawingPageShowsTheSelectedItemsFilledTemplate)
{
    // Settings are written to the folder and the parameter data is opened before the main window
    // exists; filling the template for an item needs both.
    folder.Settings();
    Stage("KT4-72.dxf");
    classic::TheParaData().OpenAll(std::string(NORVO_CLASSIC_DIR) + "/Kestrane.par");
    FanSelProject project;
    // Each item gets an equipment number and a drawing name; the number is what the test later
    // looks for in the filled copy.
    auto add = [&](const char* number, const char* drawing) {
        auto* item = new FanSelItem;
        item->EquipmentNo = number;
        item->DrawingName = drawing;
        project.Items.Add(item);
        return item;
    };
    FanSelItem* first = add("F-1", "KT4-72.dxf");
    FanSelItem* second = add("F-2", "");
    TNorvoMainForm form(project);
    form.show();
    form.ShowParamPanel(true);
    QApplication::processEvents();
    auto* panel = form.TabSheet4->findChild<TShowDWGForm*>("ShowDWGForm");
    ASSERT_NE(panel, nullptr);
    // Creating the window and showing the parameter panel must not open a drawing while the
    // drawing page is not the current page.
    EXPECT_TRUE(panel->CurrentPath().empty()) << "nothing opens before the page is shown";

    form.lv1->setCurrentItem(form.RowOfItem(*first));
    form.pct1->setCurrentWidget(form.TabSheet4);
    QApplication::processEvents();
    // The selected item's template is filled into a copy with the "_mk" name, and that copy is
    // what the panel opens; the copy has to contain the item's number.
    EXPECT_EQ(panel->CurrentPath(), folder.File("lib/dwg/KT4-72_mk.dxf"));
    EXPECT_TRUE(panel->Cad().IsOpen());
    EXPECT_THAT(folder.Read("lib/dwg/KT4-72_mk.dxf"), ::testing::HasSubstr("F-1"));

    // Wheel over the paint box of the active page zooms one step.
    const double scale = panel->Cad().Scale();
    QWheelEvent wheel(QPointF(50, 60), panel->pb1->mapToGlobal(QPointF(50, 60)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel->pb1, &wheel);
    // A delta of 120 is one notch, so the scale grows by exactly one 4% step.
    EXPECT_NEAR(panel->Cad().Scale(), scale * 1.04, 1e-9);

    // An item without a drawing, and no item at all: the default drawing.
    form.pct1->setCurrentWidget(form.TabSheet2);
    form.lv1->setCurrentItem(form.RowOfItem(*second));
    form.pct1->setCurrentWidget(form.TabSheet4);
    EXPECT_EQ(panel->CurrentPath(), folder.File("lib/dwg/default.dwg"));
    form.pct1->setCurrentWidget(form.TabSheet2);
    form.lv1->clearSelection();
    form.pct1->setCurrentWidget(form.TabSheet4);
    EXPECT_EQ(panel->CurrentPath(), folder.File("lib/dwg/default.dwg"));
    EXPECT_TRUE(dialogs->shown.empty());

    // A copy that cannot be written: the default shows, and the error goes on to the handler's guard.
    form.pct1->setCurrentWidget(form.TabSheet2);
    fs::remove(folder.File("lib/dwg/KT4-72_mk.dxf"));
    // A folder with a child in it now sits at the copy's path, so writing the filled copy fails.
    fs::create_directories(folder.File("lib/dwg/KT4-72_mk.dxf/keep"));
    // The KT4-72 template is opened first so the panel is not already on the default; the
    // following fallback to the default is then a real change.
    panel->OpenDrawing(Stage("KT4-72.dxf"));
    // The write failure is thrown out of ShowItemDrawing, yet the panel is already showing the
    // default drawing when it is thrown.
    EXPECT_THROW(panel->ShowItemDrawing(first), platform::Exception);
    EXPECT_EQ(panel->CurrentPath(), folder.File("lib/dwg/default.dwg"));
}

// The page on screen shows the item the window shows: a project opened, another row clicked, the
// parameter panel shown again after the selection changed while it was hidden. Each time the page
// follows at once, without being left and entered again.
TEST_F(DrawingPanel, ThePageOnScreenFollowsTheItemTheWindowShows)
{
    folder.Settings();
    Stage("KT4-72.dxf");
    classic::TheParaData().OpenAll(std::string(NORVO_CLASSIC_DIR) + "/Kestrane.par");
    const std::string opened = folder.File("fans.qnz");
    {
        FanSelProject file;
        // The first item has no drawing and the second has the KT4-72 template, so selecting row 0
        // shows the default and row 1 the filled copy.
        for (auto [number, drawing] : {std::pair{"F-1", ""}, std::pair{"F-2", "KT4-72.dxf"}}) {
            auto* item = new FanSelItem;
            item->EquipmentNo = number;
            item->DrawingName = drawing;
            file.Items.Add(item);
        }
        // The project is written in its own scope; only the file stays, and the window opens it
        // through the menu action.
        ASSERT_TRUE(file.WriteFile(opened));
    }
    const std::string defaultDrawing = folder.File("lib/dwg/default.dwg");
    const std::string filled = folder.File("lib/dwg/KT4-72_mk.dxf");

    FanSelProject project;
    TNorvoMainForm form(project);
    form.show();
    form.ShowParamPanel(true);
    form.pct1->setCurrentWidget(form.TabSheet4);
    auto* panel = form.TabSheet4->findChild<TShowDWGForm*>("ShowDWGForm");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->CurrentPath(), defaultDrawing);
    // WaitFor polls, so each check waits for the page to follow instead of requiring the change
    // within the same call.
    const auto shows = [&](const std::string& path) {
        return testsupport::WaitFor("the drawing page to show " + path, [&] { return panel->CurrentPath() == path; });
    };

    // The list is filled and its last row selected before the drawing is filled, once.
    dialogs->fileAnswers = {platform::FileDialogResult{opened, 1}};
    form.act_OpenPrj->trigger();
    ASSERT_EQ(project.Items.Count(), 2);
    ASSERT_TRUE(shows(filled));
    // The filled copy holds the last item's number, so it was filled for the row selected after
    // loading.
    EXPECT_THAT(folder.Read("lib/dwg/KT4-72_mk.dxf"), ::testing::HasSubstr("F-2"));
    EXPECT_TRUE(panel->Cad().IsOpen());

    form.lv1->setCurrentItem(form.lv1->topLevelItem(0));
    ASSERT_TRUE(shows(defaultDrawing));
    form.lv1->setCurrentItem(form.lv1->topLevelItem(1));
    ASSERT_TRUE(shows(filled));

    // Nothing is opened for a page out of sight; it catches up when it is back.
    form.ShowParamPanel(false);
    form.lv1->clearSelection();
    QApplication::processEvents();
    EXPECT_EQ(panel->CurrentPath(), filled);
    form.ShowParamPanel(true);
    ASSERT_TRUE(shows(defaultDrawing));
    // The file dialog of the open action is the only dialog recorded; none of the drawing changes
    // produced a message.
    EXPECT_EQ(dialogs->shown.size(), 1u) << "only the file dialog";
}

TEST_F(DrawingPanel, EnglishCoversThePanel)
{
    const std::string file = NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg";
    // Every key of the panel's form must be present in the English language file.
    EXPECT_THAT(testsupport::MissingFormKeys(&Panel(), file), ::testing::IsEmpty());
    CMultiLanguage service(LgRevision::Classic);
    service.LoadLanguageFile(file);
    for (const auto& [group, chinese] : std::vector<std::pair<std::string, std::string>>{
             {"CCADImage *", "CAD文件读取失败！"},
             {"TShowDWGForm *", "图纸文件无法打开："},
             {"TShowDWGForm *", "DWG 格式的图纸不能读取，请改用 DXF 格式的图纸。"},
             {"TShowDWGForm *", "文件不是可读取的 DXF 图纸，或已损坏。"},
             {"TShowDWGForm *", "图纸库未能加载。"},
             {"TShowDWGForm *", "全屏显示程序 Drawlo 无法启动。"},
             {"TShowDWGForm *", "错误"},
             {"TShowDWGForm *", "图纸过于复杂，视图为简化显示：部分图形只显示其外框。"},
         }) {
        auto* g = service.GetGroup(group);
        ASSERT_NE(g, nullptr) << group;
        // Translate returns its second argument when there is no entry, so a result different from
        // the Chinese text means the group has a translation for it.
        EXPECT_NE(g->Translate(chinese, chinese), chinese) << group << " " << chinese;
    }
}
