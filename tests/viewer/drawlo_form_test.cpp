// Drawlo's window driven offscreen over the real CAD library and the sample drawings.
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfLimits.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/support/FormKeys.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/StopOnFailure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"
#include "viewer/DrawingView.h"
#include "viewer/TDrawloForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

const std::string kLibrary = std::string(NORVO4_DIR) + "/CADImage.so";
const std::string kSampleDxf = std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf";
const std::string kOtherDxf = std::string(NORVO_SOURCE_DIR) + "/data/drawings/axial_fan.dxf";
const std::string kDefaultDrawing = std::string(NORVO_SOURCE_DIR) + "/data/drawings/default.dwg";
const std::string kFailMessage = "CAD文件读取失败！";

std::string Copy(const testsupport::TempFolder& folder, const std::string& from, const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(from, bytes)) << from;
    return folder.Write(name, bytes);
}

class DrawloForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCADImage::SetScreenMetricsForTesting(CCADImage::ScreenMetrics{480, 1920}); // 0.25 mm a pixel
        platform::SetProgramFolder(program.Path());
    }
    void TearDown() override
    {
        platform::SetProgramFolder({});
        CCADImage::SetScreenMetricsForTesting(std::nullopt);
    }

    // A form of a fixed size that opens `path` at its first resize, as when it is first shown.
    std::unique_ptr<TDrawloForm> Start(const std::string& path)
    {
        auto form = std::make_unique<TDrawloForm>(kLibrary);
        form->SetPendingPath(path);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        WaitForTheDrawing(*form);
        testsupport::StopOnFatalFailure("reading " + path);
        return form;
    }
    // The window reads a drawing on a thread of its own and takes it when the read is done.
    static void WaitForTheDrawing(TDrawloForm& form)
    {
        ASSERT_TRUE(testsupport::WaitFor("the window to take the drawing read", [&] { return !form.Reading(); }));
    }

    // The window paints its view on a thread of its own: a test that looks at the picture waits for it.
    static void WaitForThePicture(TDrawloForm& form)
    {
        ASSERT_TRUE(testsupport::WaitFor("the drawing's picture", [&] {
            PaintBox(form)->repaint();
            return form.PictureReady();
        }));
    }

    static QToolButton* Button(TDrawloForm& form, const char* name)
    {
        auto* button = form.findChild<QToolButton*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    static std::vector<bool> ToolStates(TDrawloForm& form)
    {
        std::vector<bool> enabled;
        for (const char* name : {"btnMove", "btnFull", "btnUp", "btnDown"})
            enabled.push_back(Button(form, name)->isEnabled());
        return enabled;
    }
    static QWidget* PaintBox(TDrawloForm& form) { return form.findChild<QWidget*>("pb1"); }

    static void Mouse(QWidget* target, QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Wheel(TDrawloForm& form, QPoint at, int delta)
    {
        QWheelEvent event(QPointF(at), form.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&form, &event);
    }

    testsupport::TempFolder program;
    platform::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(DrawloForm, TheCommandLineDrawingOpensAtTheFirstResizeFittedAndOnlyOnce)
{
    // The selection programs pass the path in double quotes, so blanks reach the viewer intact.
    const std::string path = Copy(program, kSampleDxf, "outline drawings/fan 1 of 2.dxf");
    auto form = Start(path);
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_TRUE(form->Cad().IsOpen());
    EXPECT_EQ(form->CurrentPath(), path);
    EXPECT_TRUE(form->PendingPath().empty());
    EXPECT_THAT(ToolStates(*form), ::testing::Each(true));
    EXPECT_TRUE(Button(*form, "btnMove")->isChecked());

    // Fitted to the paint box, which fills the window.
    CCADImage reference(CCADImage::kClassicOpenAttempts, kLibrary);
    ASSERT_TRUE(reference.Open(path));
    reference.FitToWindow(700, 1000);
    EXPECT_DOUBLE_EQ(form->Cad().Scale(), reference.Scale());
    EXPECT_EQ(form->Cad().offsetX, reference.offsetX);
    EXPECT_EQ(form->Cad().offsetY, reference.offsetY);

    // A later resize keeps the view: nothing is opened or fitted again.
    Button(*form, "btnUp")->click();
    const double zoomed = form->Cad().Scale();
    form->resize(800, 600);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(form->Cad().Scale(), zoomed);
    EXPECT_EQ(form->CurrentPath(), path);

    // The fit button fits the new size.
    Button(*form, "btnFull")->click();
    reference.FitToWindow(600, 800);
    EXPECT_DOUBLE_EQ(form->Cad().Scale(), reference.Scale());
}

TEST_F(DrawloForm, AMissingFileShowsTheDefaultDrawingBesideTheProgram)
{
    const std::string fallback = Copy(program, kDefaultDrawing, "default.dwg");
    for (const std::string& argument : {program.File("no such drawing.dxf"), std::string("relative/missing.dxf")}) {
        SCOPED_TRACE(argument);
        auto form = Start(argument);
        EXPECT_TRUE(form->Cad().IsOpen());
        EXPECT_EQ(form->CurrentPath(), fallback);
        EXPECT_TRUE(form->FailureText().isEmpty());
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(DrawloForm, WithoutTheDefaultDrawingTheWindowStaysWhiteAndTheWheelDoesNothing)
{
    auto form = Start(program.File("missing.dxf"));
    EXPECT_FALSE(form->Cad().IsOpen());
    EXPECT_TRUE(form->CurrentPath().empty());
    EXPECT_TRUE(form->FailureText().isEmpty());
    EXPECT_TRUE(dialogs->shown.empty());
    // The buttons keep their designed state.
    EXPECT_THAT(ToolStates(*form), ::testing::Each(true));

    Wheel(*form, QPoint(500, 350), 120);
    EXPECT_EQ(form->Cad().Scale(), 1.0);
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.pixelColor(500, 400), QColor(Qt::white));
}

TEST_F(DrawloForm, AFileTheLibraryCannotReadIsExplainedAndTheWindowStaysUsable)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"outline.dwg", std::string("AC1032\0\0\0\0\0\0\x07\x01", 14) + std::string(200, '\x11'), "DWG"},
        {"outline.dxf", "this is no drawing\r\n", "DXF"},
        {"cut.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n", "不完整"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->shown.clear();
        const std::string path = program.Write(c.name, c.bytes);
        auto form = Start(path);
        EXPECT_FALSE(form->Cad().IsOpen());
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, kFailMessage);
        EXPECT_THAT(ToolStates(*form), ::testing::Each(false));
        const std::string shown = form->FailureText().toStdString();
        EXPECT_THAT(shown, ::testing::HasSubstr(path));
        EXPECT_THAT(shown, ::testing::HasSubstr(c.reason));

        // Another drawing still opens in the same window, and the tools come back.
        form->OpenDrawing(kOtherDxf);
        ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(*form));
        EXPECT_TRUE(form->Cad().IsOpen());
        EXPECT_TRUE(form->FailureText().isEmpty());
        EXPECT_THAT(ToolStates(*form), ::testing::Each(true));

        // The close button closes the window.
        Button(*form, "BtnClose")->click();
        EXPECT_FALSE(form->isVisible());
    }
}

namespace {

struct Refusal {
    const char* what;
    std::string path;
    std::string chinese;
    std::string english;
    bool damaged;
};

// Drawings the library refuses, each for a reason of its own: valid drawings past a bound, files
// that hold no drawing, and cut or damaged ones.
std::vector<Refusal> RefusedDrawings(const testsupport::TempFolder& folder)
{
    using namespace dxftest;
    std::vector<Refusal> cases;

    // A file past the largest the library reads (sparse: it takes no room on the disk).
    const std::string large = folder.Write("large.dxf", "  0\nSECTION\n  2\nENTITIES\n");
    std::filesystem::resize_file(large, cadimage::kMaxDrawingFileBytes + 1);
    const std::string largest = std::to_string(cadimage::kMaxDrawingFileBytes / (1024 * 1024));
    cases.push_back({"too large", large, "文件大于 " + largest + " MB，图纸库不读取这样大的文件。",
                     "The file is larger than " + largest + " MB, more than the drawing library reads.", false});

    // Array inserts of an empty block, nested: a billion cells from a file of a few hundred bytes.
    Dxf arrays;
    arrays.AddBlock("EMPTY", "");
    const std::string array = P(0, "INSERT") + P(8, "0") + P(70, "1000") + P(71, "1") + P(44, "1") + P(45, "1");
    arrays.AddBlock("A1", array + P(2, "EMPTY"));
    arrays.AddBlock("A2", array + P(2, "A1"));
    arrays.entities = Line("0", 0, 0, 1, 1) + array + P(2, "A2");
    // A file of 428 bytes may insert ten million cells and 64 more for each of its bytes.
    EXPECT_EQ(arrays.Text().size(), 428u);
    const std::string cells = "10027392";
    cases.push_back({"too many inserts", folder.Write("arrays.dxf", arrays.Text()), "图纸插入图块超过 " + cells + " 次。",
                     "The drawing inserts blocks more than " + cells + " times.", false});

    // One hatch of thousands of loops whose bulged vertices each turn into a half circle of points.
    std::string loops;
    for (int i = 0; i < 6000; ++i) {
        loops += P(92, "2") + P(72, "1") + P(73, "1") + P(93, "4");
        for (int k = 0; k < 4; ++k)
            loops += P(10, std::to_string(i + (k & 1))) + P(20, std::to_string(k >> 1)) + P(42, "1000000");
        loops += P(97, "0");
    }
    Dxf hatch;
    hatch.entities = P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(2, "SOLID") + P(70, "1") +
                     P(71, "0") + P(91, "6000") + loops + P(75, "0") + P(76, "1") + P(98, "0");
    // A file of a few records may take 32 MB and 4 KB more for each of its records.
    const std::string memory = "32";
    cases.push_back({"too much memory", folder.Write("hatch.dxf", hatch.Text()), "图纸需要超过 " + memory + " MB 的内存。",
                     "The drawing needs more than " + memory + " MB of memory.", false});

    Dxf lines;
    lines.entities = Line("0", 0, 0, 1, 1) + Line("0", 1, 1, 2, 0);
    const std::string whole = lines.Text();
    cases.push_back({"cut short", folder.Write("cut.dxf", whole.substr(0, whole.size() - 6)),
                     "文件在 EOF 记录之前结束，文件不完整。", "The file ends before its EOF record; the file is incomplete.",
                     false});
    cases.push_back({"empty", folder.Write("empty.dxf", ""), "文件是空的。", "The file is empty.", false});
    cases.push_back({"not a drawing", folder.Write("words.dxf", "this is no drawing\r\n"), "文件不是 DXF 图纸。",
                     "The file is not a DXF drawing.", false});
    cases.push_back({"a damaged number", folder.Write("number.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1,5\n"),
                     "第8行的数字有误，文件已损坏。", "The number on line 8 is wrong; the file is damaged.", true});
    return cases;
}

} // namespace

TEST_F(DrawloForm, EachRefusalIsExplainedWithItsOwnReasonInTheProgramsLanguage)
{
    const std::vector<Refusal> cases = RefusedDrawings(program);
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Start(c.path);
        EXPECT_FALSE(form->Cad().IsOpen());
        const std::string shown = form->FailureText().toStdString();
        EXPECT_EQ(shown, "图纸文件无法打开：\n" + c.path + "\n" + c.chinese);
        if (!c.damaged) {
            EXPECT_THAT(shown, ::testing::Not(::testing::HasSubstr("损坏")));
        }
    }

    // In English, in Drawlo beside either program and in Norvo's drawing panel.
    const std::pair<std::string, const char*> programs[] = {
        {NORVO_SOURCE_DIR "/data/norvo4/lg/en.lg", "TDrawloForm *"},
        {NORVO_SOURCE_DIR "/data/norvo/lg/en.lg", "TDrawloForm *"},
        {NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg", "TShowDWGForm *"},
    };
    CCADImage cad(CCADImage::kClassicOpenAttempts, kLibrary);
    for (const auto& [file, group] : programs) {
        SCOPED_TRACE(file);
        CMultiLanguage::GetInstance().LoadLanguageFile(file);
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_FALSE(cad.Open(c.path));
            const std::string shown = DrawingFailureText(cad, c.path, group).toStdString();
            EXPECT_EQ(shown, "The drawing file cannot be opened:\n" + c.path + "\n" + c.english);
            if (!c.damaged) {
                EXPECT_THAT(shown, ::testing::Not(::testing::HasSubstr("damaged")));
            }
        }
    }
    CMultiLanguage::GetInstance().LoadLanguageFile(program.File("none.lg"));
}

TEST_F(DrawloForm, AMissingLibraryIsReportedAndOpeningExplainsIt)
{
    TDrawloForm form(program.File("CADImage.so"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "CADImage.dll not loaded!");
    form.OpenDrawing(kSampleDxf);
    ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(form));
    EXPECT_FALSE(form.Cad().IsOpen());
    EXPECT_THAT(form.FailureText().toStdString(), ::testing::HasSubstr(kSampleDxf));
    EXPECT_THAT(ToolStates(form), ::testing::Each(false));
}

TEST_F(DrawloForm, ButtonsZoomAboutTheCentreAndTheWheelAboutTheCursor)
{
    auto form = Start(kSampleDxf);
    ASSERT_TRUE(form->Cad().IsOpen());
    QWidget* box = PaintBox(*form);
    ASSERT_NE(box, nullptr);

    // Where a drawing point under (x, y) lies after a zoom: it must stay under (x, y).
    struct Step {
        const char* what;
        int steps;        // signed steps of 4 %
        QPoint about;     // in paint-box pixels
        std::function<void()> act;
    };
    const QPoint centre(box->width() / 2, box->height() / 2);
    const QPoint cursor(137, 421);
    const std::vector<Step> table = {
        {"zoom in button", 7, centre, [&] { Button(*form, "btnUp")->click(); }},
        {"zoom out button", -7, centre, [&] { Button(*form, "btnDown")->click(); }},
        {"wheel up one notch", 3, cursor, [&] { Wheel(*form, cursor, 120); }},
        {"wheel down one notch", -3, cursor, [&] { Wheel(*form, cursor, -120); }},
        {"wheel two notches at once", 6, cursor, [&] { Wheel(*form, cursor, 240); }},
        {"two half notches", 3, cursor, [&] { Wheel(*form, cursor, 60); Wheel(*form, cursor, 60); }},
    };
    for (const Step& s : table) {
        SCOPED_TRACE(s.what);
        const double scale = form->Cad().Scale();
        const double ox = form->Cad().offsetX, oy = form->Cad().offsetY;
        s.act();
        const double factor = std::pow(s.steps > 0 ? 1.04 : 0.96, std::abs(s.steps));
        EXPECT_NEAR(form->Cad().Scale(), scale * factor, scale * 1e-12);
        // The drawing point under the zoom's centre stays there (within the whole-pixel offsets).
        EXPECT_NEAR(form->Cad().offsetX, factor * (ox - s.about.x()) + s.about.x(), 2.0);
        EXPECT_NEAR(form->Cad().offsetY, factor * (oy - s.about.y()) + s.about.y(), 2.0);
    }
}

TEST_F(DrawloForm, DraggingPansOnlyInPanMode)
{
    auto form = Start(kSampleDxf);
    ASSERT_TRUE(form->Cad().IsOpen());
    QWidget* box = PaintBox(*form);
    auto drag = [&](QPoint from, QPoint to) {
        Mouse(box, QEvent::MouseMove, from);
        Mouse(box, QEvent::MouseButtonPress, from);
        Mouse(box, QEvent::MouseMove, from);
        Mouse(box, QEvent::MouseMove, (from + to) / 2);
        Mouse(box, QEvent::MouseMove, to);
        Mouse(box, QEvent::MouseButtonRelease, to);
    };

    const int x0 = form->Cad().offsetX, y0 = form->Cad().offsetY;
    drag(QPoint(400, 300), QPoint(460, 250));
    EXPECT_EQ(form->Cad().offsetX, x0 + 60);
    EXPECT_EQ(form->Cad().offsetY, y0 - 50);
    EXPECT_EQ(form->PanFlag(), 0);

    // Moving without a button pressed does not pan.
    Mouse(box, QEvent::MouseMove, QPoint(100, 100));
    Mouse(box, QEvent::MouseMove, QPoint(200, 200));
    EXPECT_EQ(form->Cad().offsetX, x0 + 60);

    Button(*form, "btnMove")->click();
    EXPECT_FALSE(Button(*form, "btnMove")->isChecked());
    drag(QPoint(400, 300), QPoint(500, 400));
    EXPECT_EQ(form->Cad().offsetX, x0 + 60);
    EXPECT_EQ(form->Cad().offsetY, y0 - 50);
}

TEST_F(DrawloForm, TheDrawingIsPaintedInsideTheWindow)
{
    auto form = Start(kSampleDxf);
    ASSERT_TRUE(form->Cad().IsOpen());
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(*form));
    const QImage shot = PaintBox(*form)->grab().toImage();
    int ink = 0;
    for (int y = 60; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ink += qGray(shot.pixel(x, y)) < 160;
    EXPECT_GT(ink, 200);
}

// Run again on screens scaled by 1.5 and 2 (tests/CMakeLists.txt), where the paint box's pixels are
// finer than its painter's: the whole fitted drawing shows, not a part cut at the screen's scale.
TEST_F(DrawloForm, TheFittedDrawingShowsWholeAtTheScreensPixelRatio)
{
    testsupport::TempFolder folder;
    auto form = Start(folder.Write("frame.dxf", dxftest::Frame()));
    ASSERT_TRUE(form->Cad().IsOpen());
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(*form));
    QWidget* box = PaintBox(*form);
    EXPECT_DOUBLE_EQ(box->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(testsupport::UninkedCorners(shot, form->Cad().DrawnRect()), "");
}

// Run at the scaled screens too: a drawing the library draws whole on a plain screen (inserts of a
// block dense with points, each drawn from one picture of it) is drawn whole on the finer pixels,
// not cut short and shown as boxes under the note.
TEST_F(DrawloForm, InsertsDenseWithPointsShowWholeAtTheScreensPixelRatio)
{
    testsupport::TempFolder folder;
    auto form = Start(folder.Write("zigzag.dxf", dxftest::ZigzagInsertsThenLines(1000)));
    ASSERT_TRUE(form->Cad().IsOpen());
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(*form));
    EXPECT_FALSE(form->DrawingSimplified());
    const QImage shot = PaintBox(*form)->grab().toImage();
    // The top insert's band, near the drawing's top edge, is inked across, as the bottom one is.
    const QRectF drawn = form->Cad().DrawnRect();
    const double ratio = shot.devicePixelRatio();
    for (const double y : {drawn.top() + 2, drawn.bottom() - 2}) {
        int inked = 0, looked = 0;
        for (double x = drawn.left() + 4; x < drawn.right() - 4; x += 7, ++looked)
            inked += qGray(shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))) < 128;
        EXPECT_GT(inked, looked * 3 / 4) << "the row " << y << " of " << drawn.top() << " to " << drawn.bottom();
    }
}

TEST_F(DrawloForm, ADrawingShownSimplifiedIsSaidToBeAlongTheViewsBottom)
{
    // The note's band: its colour along the bottom of the paint box, under the drawing's own.
    const auto noteRows = [](const QImage& shot) {
        int rows = 0;
        for (int y = shot.height() - 40; y < shot.height(); ++y)
            rows += shot.pixel(shot.width() - 3, y) == qRgb(0xFF, 0xF4, 0xCC);
        return rows;
    };
    testsupport::TempFolder folder;
    auto form = Start(folder.Write("crowded.dxf", dxftest::PastThePaintsBound(false)));
    ASSERT_TRUE(form->Cad().IsOpen());
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(*form));
    const QImage crowded = PaintBox(*form)->grab().toImage();
    EXPECT_TRUE(form->DrawingSimplified());
    EXPECT_GT(noteRows(crowded), 10);

    form->OpenDrawing(kSampleDxf);
    ASSERT_NO_FATAL_FAILURE(WaitForTheDrawing(*form));
    ASSERT_NO_FATAL_FAILURE(WaitForThePicture(*form));
    const QImage sample = PaintBox(*form)->grab().toImage();
    EXPECT_FALSE(form->DrawingSimplified());
    EXPECT_EQ(noteRows(sample), 0);
}

TEST(DrawloLanguages, TheEnglishFilesBesideBothProgramsTranslateEveryMessageOfTheViewer)
{
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"CCADImage *", "CAD文件读取失败！"},
        {"TDrawloForm *", "图纸文件无法打开："},
        {"TDrawloForm *", "DWG 格式的图纸不能读取，请改用 DXF 格式的图纸。"},
        {"TDrawloForm *", "文件不是可读取的 DXF 图纸，或已损坏。"},
        {"TDrawloForm *", "图纸库未能加载。"},
        {"TDrawloForm *", "图纸过于复杂，视图为简化显示：部分图形只显示其外框。"},
    };
    for (const char* folder : {NORVO4_DIR, NORVO_CLASSIC_DIR}) {
        const std::string file = std::string(folder) + "/lg/en.lg";
        SCOPED_TRACE(file);
        CMultiLanguage service(LgRevision::Classic);
        service.LoadLanguageFile(file);
        for (const auto& [group, chinese] : texts) {
            const std::string english = service.GetGroup(group)->Translate(chinese, chinese);
            EXPECT_NE(english, chinese) << group << " " << chinese;
            EXPECT_FALSE(english.empty());
        }
        platform::ScopedScriptedDialogs dialogs;
        TDrawloForm form(kLibrary);
        EXPECT_THAT(testsupport::MissingFormKeys(&form, file), ::testing::IsEmpty());
    }
}
