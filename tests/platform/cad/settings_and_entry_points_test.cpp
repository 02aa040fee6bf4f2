// The settings store that stands in for the registry, and the library's entry points as a
// program sees them: loaded by file name, found by name, called with handles and draw records.
#include "platform/base/SettingsStore.h"
#include "platform/cad/CADImageApi.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfRefusedFile.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/ProcessMemory.h"

#include "platform/base/SafeFile.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <dlfcn.h>
#include <malloc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace dxftest;

namespace {

// Points the store at a fresh configuration folder for one test, for this process and for the
// plug-in library (which sees the environment, not this process's override).
class ScopedConfigHome {
public:
    // Saves any existing XDG_CONFIG_HOME, points it at a fresh temporary folder, and then clears
    // the store's file override, in that order, so that the store and the loaded library both
    // resolve their file from the new folder.
    ScopedConfigHome()
    {
        // old_ stays empty when the variable was unset, which lets the destructor tell "was unset"
        // apart from "was set" and undo the change exactly.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            old_ = old;
        ::setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
        // An empty name drops any file set by an earlier test, so the store falls back to the
        // environment. The check at the start of the first settings test expects the file inside
        // this folder.
        platform::SetSettingsFile("");
    }
    // Restores the environment before the members are destroyed, so the variable never outlives
    // the folder it names. It does not set the store's file again.
    ~ScopedConfigHome()
    {
        if (old_)
            ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // The file the store is expected to use under this folder. Path() is joined without a
    // separator here, as everywhere in this file.
    std::string File() const { return folder_.Path() + "norvo/registry.ini"; }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_;
    std::optional<std::string> old_;
};

// A registry-style path. The tests below show that a leading backslash, letter case, forward
// slashes and a trailing separator all reach this same key.
constexpr const char* kKey = "\\Software\\SoftGold\\CS_Plugins";

} // namespace

// A fresh store has no keys, and opening without the create flag never makes one. Lookups ignore
// case in key and value names, while the listed value names keep the spelling they were written
// with.
TEST(SettingsStore, KeysAreMadeOnRequestAndFoundWhateverTheSpelling)
{
    ScopedConfigHome home;
    EXPECT_EQ(platform::SettingsFile(), home.File());
    // Opening with create false on a missing key gives an empty result rather than making the key,
    // so the existence check that follows also fails.
    EXPECT_FALSE(platform::SettingsKey::Open(kKey, false));
    EXPECT_FALSE(platform::SettingsKey::KeyExists(kKey));

    auto key = platform::SettingsKey::Open(kKey, true);
    ASSERT_TRUE(key);
    // Lower case, forward slashes, no leading separator and a trailing backslash still find the
    // key made just above.
    EXPECT_TRUE(platform::SettingsKey::KeyExists("software/softgold/cs_plugins\\"));
    EXPECT_TRUE(key->WriteString("DefaultFont", "txt.shx"));
    EXPECT_TRUE(key->WriteString("SearchPaths", "/opt/程序/lib/fonts/"));

    // A second handle, opened with different spelling and without create, sees the values written
    // through the first one.
    auto again = platform::SettingsKey::Open("Software\\SOFTGOLD\\cs_plugins", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ReadString("defaultfont"), "txt.shx");
    EXPECT_EQ(again->ReadString("SearchPaths"), "/opt/程序/lib/fonts/");
    // A value never written reads as empty, not as an empty string.
    EXPECT_FALSE(again->ReadString("UseSHXFonts"));
    // The names come back as first written ("DefaultFont"), even though the read just above used
    // "defaultfont".
    EXPECT_EQ(again->ValueNames(), (std::vector<std::string>{"DefaultFont", "SearchPaths"}));

    // Another key of the same store stays apart.
    auto other = platform::SettingsKey::Open("\\Software\\Other", true);
    // A key made in the same file does not see values written under kKey.
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->ReadString("DefaultFont"));
    // Deleting through the second handle removes the value written through the first, because both
    // refer to one stored key.
    EXPECT_TRUE(again->DeleteValue("DefaultFont"));
    EXPECT_FALSE(again->ValueExists("DefaultFont"));
}

// Refuses names and values the store's text file could not hold. The root alone and a key name in
// square brackets are refused, as are a value with a line break, a name containing '=', and an
// empty name.
TEST(SettingsStore, RefusesWhatTheFileCannotHold)
{
    ScopedConfigHome home;
    EXPECT_FALSE(platform::SettingsKey::Open("\\", true));
    EXPECT_FALSE(platform::SettingsKey::Open("\\Software\\[bad]", true));
    auto key = platform::SettingsKey::Open(kKey, true);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->WriteString("Name", "two\r\nlines"));
    EXPECT_FALSE(key->WriteString("a=b", "x"));
    EXPECT_FALSE(key->WriteString("", "x"));
    // The refused writes above leave no value behind.
    EXPECT_FALSE(key->ValueExists("Name"));
}

// When the store's file would lie under a folder without write permission, opening with create
// fails instead of returning a key that cannot be saved.
TEST(SettingsStore, AStoreThatCannotBeMadeOpensNothing)
{
    TempFolder folder;
    const std::string readOnly = folder.Path() + "locked";
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The superuser ignores the folder's mode, so creation could succeed there. The test is
    // skipped rather than failed.
    if (::access((readOnly + "/probe").c_str(), F_OK) == 0 || ::geteuid() == 0)
        GTEST_SKIP() << "permissions are not enforced for this user";
    platform::SetSettingsFile(readOnly + "/norvo/registry.ini");
    EXPECT_FALSE(platform::SettingsKey::Open(kKey, true));
    // Clears the override so later tests go back to the environment's folder.
    platform::SetSettingsFile("");
}

// With nothing written, the default font reads as "txt.shx". "0" reads as false, SearchPaths is
// split at ';' into its folders, and the other values are taken as written.
TEST(SettingsStore, TheLibraryReadsItsSettingsFromTheStore)
{
    ScopedConfigHome home;
    EXPECT_EQ(cadimage::ReadLibrarySettings().defaultFont, "txt.shx");
    auto key = platform::SettingsKey::Open(kKey, true);
    ASSERT_TRUE(key);
    key->WriteString("UseSHXFonts", "0");
    key->WriteString("SearchAutoCADPaths", "0");
    key->WriteString("SearchPaths", "/a/fonts/;/b/fonts/");
    key->WriteString("DefaultPath", "/c/fonts/");
    key->WriteString("DefaultFont", "simsun.ttf");
    const cadimage::LibrarySettings s = cadimage::ReadLibrarySettings();
    EXPECT_FALSE(s.useShxFonts);
    EXPECT_FALSE(s.searchAutoCadPaths);
    EXPECT_EQ(s.searchPaths, (std::vector<std::string>{"/a/fonts/", "/b/fonts/"}));
    EXPECT_EQ(s.defaultPath, "/c/fonts/");
    EXPECT_EQ(s.defaultFont, "simsun.ttf");
}

// Opens the built library by its path before each test and closes it after. RTLD_NOW makes
// unresolved symbols fail at load time, and RTLD_LOCAL keeps the library's symbols out of later
// lookups. The entry points are fetched by name, as a host program does.
class CadLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib = dlopen((std::string(NORVO4_DIR) + "/" + kCadLibraryFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        create = reinterpret_cast<CreateCADProc>(dlsym(lib, "CreateCAD"));
        close = reinterpret_cast<CloseCADProc>(dlsym(lib, "CloseCAD"));
        units = reinterpret_cast<CADUnitsProc>(dlsym(lib, "CADUnits"));
        box = reinterpret_cast<GetBoxCADProc>(dlsym(lib, "GetBoxCAD"));
        draw = reinterpret_cast<DrawCADExProc>(dlsym(lib, "DrawCADEx"));
        lastError = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(dlsym(lib, "GetLastErrorCAD"));
        // A fatal failure in SetUp stops the test before its body runs, so no test calls through a
        // null pointer.
        ASSERT_TRUE(create && close && units && box && draw && lastError);
    }
    void TearDown() override
    {
        if (lib)
            dlclose(lib);
    }
    // Reads the last message into a 256-byte buffer and passes that size, so the library is
    // bounded by it.
    std::string LastError()
    {
        char text[256];
        lastError(text, sizeof text);
        return text;
    }

    void* lib = nullptr;
    CreateCADProc create = nullptr;
    CloseCADProc close = nullptr;
    CADUnitsProc units = nullptr;
    GetBoxCADProc box = nullptr;
    DrawCADExProc draw = nullptr;
    std::int32_t (*lastError)(char*, std::int32_t) = nullptr;
};

// Every entry point resolves, including ones not carried out. CADLayoutsCount answers 0 and sets
// its last error to "not supported".
TEST_F(CadLibrary, ExportsEveryEntryPointByName)
{
    for (const char* name : {"CADLayer", "CADLayerCount", "CADLayerVisible", "CADLayout", "CADLayoutName",
                             "CADLayoutsCount", "CADUnits", "CloseCAD", "CreateCAD", "CurrentLayoutCAD",
                             "DefaultLayoutIndex", "DrawCAD", "DrawCADEx", "GetBoxCAD", "SaveCADtoBitmap",
                             "SaveCADtoJpeg", "SaveCADtoGif", "GetNearestEntity", "GetPointCAD", "GetLastErrorCAD"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    auto layouts = reinterpret_cast<std::int32_t (*)(std::uint32_t)>(dlsym(lib, "CADLayoutsCount"));
    EXPECT_EQ(layouts(1), 0);
    EXPECT_EQ(LastError(), "not supported");
}

// A code of 1 under $INSUNITS reports inches. The two diagonals span 10..110 by 10..60, so the box
// is 100 by 50. The target rectangle, 200 by 100, has the same 2:1 shape, so the cross fills it
// exactly and the diagonals meet at its centre (200, 100).
TEST_F(CadLibrary, OpensMeasuresDrawsAndClosesADrawing)
{
    TempFolder folder;
    Dxf dxf;
    dxf.header = P(9, "$INSUNITS") + P(70, "1");
    dxf.entities = Line("0", 10, 10, 110, 60) + Line("0", 10, 60, 110, 10);
    const std::uint32_t h = create(nullptr, folder.Write("cross.dxf", dxf.Text()).c_str());
    ASSERT_NE(h, 0u);
    std::int32_t u = 0;
    EXPECT_EQ(units(h, &u), 1);
    EXPECT_EQ(u, kCadUnitInches);
    float w = 0, hgt = 0;
    EXPECT_EQ(box(h, &w, &hgt), 1);
    EXPECT_FLOAT_EQ(w, 100);
    EXPECT_FLOAT_EQ(hgt, 50);

    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CADDRAW record{};
    record.size = sizeof(CADDRAW);
    record.dc = &painter;
    record.left = 100;
    record.top = 50;
    record.right = 300;
    record.bottom = 150;
    EXPECT_EQ(draw(h, &record), 1);
    painter.end();
    // The cross fills the rectangle: its centre is dark, the paper left of the rectangle white.
    EXPECT_LT(qGray(image.pixel(200, 100)), 128);
    // Columns 0 to 97 must stay white. The rectangle starts at x = 100, which leaves two columns
    // for antialiasing at its edge.
    for (int x = 0; x < 98; ++x)
        ASSERT_EQ(image.pixel(x, 100), QColor(Qt::white).rgb()) << x;

    // The first painter has ended, so a new one is needed. The draw is refused because the
    // record's size differs from sizeof(CADDRAW).
    record.size = 28;  // a record of another layout is refused
    QPainter again(&image);
    record.dc = &again;
    EXPECT_EQ(draw(h, &record), 0);
    again.end();

    // A handle closes once. After that, close, units and box all answer 0 for it.
    EXPECT_EQ(close(h), 1);
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(units(h, &u), 0);
    EXPECT_EQ(box(h, &w, &hgt), 0);
}

// Measures resident memory in KiB before opening, after drawing 200,000 lines, and after closing.
// Opening must add more than 30 MiB, and closing must bring the total back to within 8 MiB of
// where it started.
TEST_F(CadLibrary, AClosedDrawingGivesItsMemoryBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap keeps freed blocks in quarantine";
#endif
    TempFolder folder;
    const std::string path = folder.Write("lines.dxf", Lines(200000));
    // What the tests before this one freed is given back first, so that the drawing's own pages show.
    malloc_trim(0);
    const long before = StatusKiB("VmRSS:");
    const std::uint32_t h = create(nullptr, path.c_str());
    ASSERT_NE(h, 0u);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Aggregate order: size, painter, left, top, right, bottom, and a trailing field left at
        // 0.
        CADDRAW record{sizeof(CADDRAW), &painter, 0, 0, 800, 600, 0};
        EXPECT_EQ(draw(h, &record), 1);
    }
    const long open = StatusKiB("VmRSS:");
    EXPECT_EQ(close(h), 1);
    const long closed = StatusKiB("VmRSS:");
    RecordProperty("resident MiB before, open, closed",
                   std::to_string(before / 1024) + ", " + std::to_string(open / 1024) + ", " + std::to_string(closed / 1024));
    // The drawing took tens of megabytes; of them, a few stay (the library's fonts, the heap's own).
    EXPECT_GT(open - before, 30 * 1024);
    EXPECT_LT(closed - before, 8 * 1024);
}

// The stop flag is set before the draw starts. When set, the call returns 0, reports
// kCadPaintStopped as its error code and makes no call on the device. When clear, it returns 1 and
// paints more than one point per line of the 20,000.
TEST_F(CadLibrary, APaintAskedToStopEndsWithoutPaintingTheViewAndSaysSo)
{
    const auto drawStoppable = reinterpret_cast<DrawCADExStoppableProc>(dlsym(lib, "DrawCADExStoppable"));
    ASSERT_NE(drawStoppable, nullptr);
    TempFolder folder;
    const std::uint32_t h = create(nullptr, folder.Write("lines.dxf", Lines(20000)).c_str());
    ASSERT_NE(h, 0u);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        const std::atomic<bool> stop{stopped};
        CountingPaintDevice device(1600, 1000);
        std::int32_t result = 0;
        {
            QPainter painter(&device);
            CADDRAW record{sizeof(CADDRAW), &painter, 0, 0, 1600, 1000, 0};
            result = drawStoppable(h, &record, &stop);
        }
        // Only the returned code is checked here, so a short buffer is enough.
        char reason[64];
        EXPECT_EQ(result, stopped ? 0 : 1);
        EXPECT_EQ(lastError(reason, sizeof reason), stopped ? kCadPaintStopped : 0);
        if (stopped)
            EXPECT_EQ(device.Counts().Calls(), 0);
        else
            EXPECT_GT(device.Counts().points, 20000);
    }
    close(h);
}

// The handle is 0 in each of these cases: a file that starts as a DWG, a missing file, a null
// name, and the first third of a sample drawing. The whole sample opens.
TEST_F(CadLibrary, FilesItCannotReadGiveNoHandle)
{
    TempFolder folder;
    EXPECT_EQ(create(nullptr, folder.Write("outline.dwg", "AC1024" + std::string(64, '\0')).c_str()), 0u);
    // The reason is a message for the user: its Chinese key, then its arguments after 0x1F.
    EXPECT_EQ(LastError(), "DWG 格式的文件不能读取。");
    EXPECT_EQ(create(nullptr, (folder.Path() + "missing.dxf").c_str()), 0u);
    EXPECT_EQ(LastError(), "无法读取文件。");
    EXPECT_EQ(create(nullptr, nullptr), 0u);
    std::string sample;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf", sample));
    EXPECT_EQ(create(nullptr, folder.Write("cut.dxf", sample.substr(0, sample.size() / 3)).c_str()), 0u);
    const std::uint32_t h = create(nullptr, folder.Write("whole.dxf", sample).c_str());
    EXPECT_NE(h, 0u);
    close(h);

    // A drawing whose (empty) blocks expand without end fails with the reason, promptly.
    Dxf endless;
    // Twelve levels, each inserting the one below as a 10 by 10 array, would make 100^12 inserts
    // of an empty block. The read stops once it reaches the allowance.
    endless.AddBlock("B0", "");
    for (int level = 1; level <= 12; ++level)
        endless.AddBlock("B" + std::to_string(level), P(0, "INSERT") + P(8, "0") + P(2, "B" + std::to_string(level - 1)) +
                                                            P(10, "0") + P(20, "0") + P(70, "10") + P(71, "10"));
    endless.entities = P(0, "INSERT") + P(8, "0") + P(2, "B12") + P(10, "0") + P(20, "0");
    const std::string text = endless.Text();
    EXPECT_EQ(create(nullptr, folder.Write("endless.dxf", text).c_str()), 0u);
    // A file of 1,232 bytes may insert ten million cells and 64 more for each of its bytes.
    EXPECT_EQ(text.size(), 1232u);
    // The message is its key, then 0x1F, then the allowance: 10,000,000 + 64 × 1,232 bytes =
    // 10,078,848.
    EXPECT_EQ(LastError(), "图纸插入图块超过 %1 次。\x1f" "10078848");
}

// A file refused for too many inserts (10,000 × 10,000 = 100,000,000) is refused five times in a
// row with the same key. Once the file is rewritten with a 10 by 10 array and a line, it differs
// in size and is read again and opens.
TEST_F(CadLibrary, ARefusedFileIsRefusedAgainWithItsReasonUntilItChanges)
{
    // A drawing refused for its inserts; the programs try again at once.
    TempFolder folder;
    Dxf arrays;
    arrays.AddBlock("EMPTY", "");
    arrays.entities = P(0, "INSERT") + P(8, "0") + P(2, "EMPTY") + P(10, "0") + P(20, "0") + P(70, "10000") +
                      P(71, "10000");
    const std::string path = folder.Write("arrays.dxf", arrays.Text());
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(create(nullptr, path.c_str()), 0u) << attempt;
        // Only the part before 0x1F is compared, because the argument after it follows the file's
        // size.
        EXPECT_EQ(LastError().substr(0, LastError().find('\x1f')), "图纸插入图块超过 %1 次。") << attempt;
    }
    // The same file made into a drawing that opens is read again.
    Dxf fewer = arrays;
    fewer.entities = P(0, "INSERT") + P(8, "0") + P(2, "EMPTY") + P(10, "0") + P(20, "0") + P(70, "10") +
                     P(71, "10") + Line("0", 0, 0, 1, 1);
    folder.Write("arrays.dxf", fewer.Text());
    const std::uint32_t h = create(nullptr, path.c_str());
    EXPECT_NE(h, 0u) << LastError();
    close(h);
}

// The text is laid out when the file is read. Its lines must be no wider than the paragraph (200),
// the box that GetBoxCAD reports must equal their extents, and a later paint must ink every line
// and nothing more than 20 pixels beyond them.
TEST_F(CadLibrary, ALongTextIsLaidOutWhenReadAndPaintedLongAfter)
{
    // A sheet's notes: one MTEXT of 5,535 characters in paragraphs 200 units wide. Its lines, as a
    // view of all of it is painted from them in this process, make the box the library gives.
    ScopedConfigHome home;
    TempFolder folder;
    const std::string notes = DrawingNotes();
    ASSERT_GT(notes.size(), 5535u);
    const std::string path = folder.Write("notes.dxf", notes);
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(path, cadimage::ReadLibrarySettings(), error);
    ASSERT_TRUE(drawing) << error.Shown();
    const QRectF extents = drawing->Extents();
    QRectF laid;
    std::vector<cadimage::Primitive> lines;
    for (const cadimage::Primitive& p : drawing->Picture(QSize(1600, 1000)))
        if (p.type == cadimage::Primitive::Type::Text) {
            laid |= p.textToDrawing.map(QPolygonF(p.textBox)).boundingRect();
            lines.push_back(p);
        }
    ASSERT_GT(lines.size(), 30u);
    EXPECT_LE(laid.width(), 200 + 1e-6);
    EXPECT_GT(laid.width(), 180);

    const std::uint32_t h = create(nullptr, path.c_str());
    ASSERT_NE(h, 0u) << LastError();
    float w = 0, ht = 0;
    ASSERT_EQ(box(h, &w, &ht), 1);
    EXPECT_NEAR(w, laid.width(), 1e-3);
    EXPECT_NEAR(ht, laid.height(), 1e-3);

    // Painted once the open has returned: at fit every line is inked, and nothing outside them.
    QImage image(1600, 1000, QImage::Format_RGB32);
    // At zoom 1 with the focus at the centre, s·width of the extents is fitted into 1600, so left
    // = 800 − 800 + ew·s/2 − ew·s/2 = 0. The record then covers exactly 0, 0, 1600, 1000.
    const auto paint = [&](double zoom, QPointF focus) {
        // The view `zoom` times the fitted one, with `focus` (drawing coordinates) at its middle.
        const double s = std::min(1600 / extents.width(), 1000 / extents.height()) * zoom;
        const double width = 1600 * zoom, height = 1000 * zoom;
        CADDRAW record{};
        record.size = sizeof(CADDRAW);
        record.left = static_cast<std::int32_t>(std::lround(800 - (width - extents.width() * s) / 2 -
                                                            (focus.x() - extents.left()) * s));
        record.top = static_cast<std::int32_t>(std::lround(500 - (height - extents.height() * s) / 2 -
                                                           (extents.bottom() - focus.y()) * s));
        record.right = record.left + static_cast<std::int32_t>(width);
        record.bottom = record.top + static_cast<std::int32_t>(height);
        image.fill(Qt::white);
        QPainter painter(&image);
        record.dc = &painter;
        EXPECT_EQ(draw(h, &record), 1) << LastError();
    };
    paint(1, extents.center());
    const double fit = std::min(1600 / extents.width(), 1000 / extents.height());
    // Maps drawing coordinates to pixels for the fitted view, with y flipped and the extents'
    // centre placed at (800, 500), the same fit the zoom-1 paint asks for.
    const QTransform toView(fit, 0, 0, -fit, 800 - extents.center().x() * fit, 500 + extents.center().y() * fit);
    int inkedRows = 0;
    for (const cadimage::Primitive& line : lines) {
        const QRectF r = (line.textToDrawing * toView).mapRect(line.textBox);
        bool inked = false;
        // Scans each line's pixel box, clipped to the image, and stops at the first pixel darker
        // than gray 160.
        for (int y = std::max(0, int(r.top())); y < std::min(1000, int(r.bottom()) + 1) && !inked; ++y)
            for (int x = std::max(0, int(r.left())); x < std::min(1600, int(r.right()) + 1) && !inked; ++x)
                inked = qGray(image.pixel(x, y)) < 160;
        inkedRows += inked;
    }
    EXPECT_EQ(inkedRows, static_cast<int>(lines.size()));
    // Grows the text's pixel box by 20 on every side to allow for antialiasing. Outside it, every
    // third pixel in each direction must be pure white.
    const QRectF ink = toView.mapRect(laid).adjusted(-20, -20, 20, 20);
    for (int y = 0; y < 1000; y += 3)
        for (int x = 0; x < 1600; x += 3)
            if (!ink.contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
            }

    // At the zoom limit on a point well inside the first glyph of the first line: the view's
    // middle is ink.
    const cadimage::Primitive& first = lines.front();
    QPainterPath glyph;
    glyph.addText(QPointF(0, 0), *first.font, first.text.left(1));
    QPointF inside;
    const QRectF bounds = glyph.boundingRect();
    // Walks the first glyph's bounds in half-unit steps for a point whose 2 by 2 square lies
    // wholly inside the outline. Centring a zoom of 1000 on that point should then land the view's
    // middle pixel on ink.
    for (double y = bounds.top(); y < bounds.bottom() && inside.isNull(); y += 0.5)
        for (double x = bounds.left(); x < bounds.right() && inside.isNull(); x += 0.5)
            if (glyph.contains(QRectF(x - 1, y - 1, 2, 2)))
                inside = QPointF(x, y);
    ASSERT_FALSE(inside.isNull()) << "no solid part in " << first.text.left(1).toStdString();
    paint(1000, first.textToDrawing.map(inside));
    EXPECT_LT(qGray(image.pixel(800, 500)), 128);
    close(h);
}

// Recall returns the reason only for the stamp it was stored with. Another file, a rewrite, a
// change of mode, or a stamp that could not be taken gives null.
TEST(RefusedFile, RemembersTheFileAsItStoodWhenItWasRead)
{
    TempFolder folder;
    const std::string path = folder.Write("refused.dxf", "0\nEOF\n");
    const std::string other = folder.Write("other.dxf", "0\nEOF\n");
    const auto stamp = cadimage::FileStamp::Of(path);
    ASSERT_TRUE(stamp);
    cadimage::RefusedFile refused;
    EXPECT_EQ(refused.Recall(stamp), nullptr);
    refused.Remember(stamp, platform::UserText("图纸无法读取。"));
    ASSERT_NE(refused.Recall(cadimage::FileStamp::Of(path)), nullptr);
    EXPECT_EQ(refused.Recall(cadimage::FileStamp::Of(path))->Key(), "图纸无法读取。");
    EXPECT_EQ(refused.Recall(cadimage::FileStamp::Of(other)), nullptr);
    // Written again later with as many bytes, or only its mode changed: another file to read.
    folder.Write("refused.dxf", "0\nEOF\r");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    EXPECT_EQ(refused.Recall(cadimage::FileStamp::Of(path)), nullptr);
    refused.Remember(cadimage::FileStamp::Of(path), platform::UserText("图纸无法读取。"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(refused.Recall(cadimage::FileStamp::Of(path)), nullptr);
    // A file that cannot be looked at is never taken for the one refused.
    EXPECT_EQ(refused.Recall(cadimage::FileStamp::Of(folder.Path() + "missing.dxf")), nullptr);
    // A missing stamp can be passed to Remember but is never recalled, so a file that cannot be
    // examined is never matched to an earlier refusal.
    refused.Remember(std::nullopt, platform::UserText("无法读取文件。"));
    EXPECT_EQ(refused.Recall(std::nullopt), nullptr);
}

// Both draws succeed. The error code after each one says how it went: kCadPaintSimplified after
// the crowded drawing, and 0 after a plain line. So the code reflects the latest draw, not an
// earlier one.
TEST_F(CadLibrary, ADrawSaysWhenItShowedTheDrawingSimplified)
{
    TempFolder folder;
    QImage image(1600, 1000, QImage::Format_RGB32);
    CADDRAW record{};
    record.size = sizeof(CADDRAW);
    record.right = 1000;
    record.bottom = 1000;
    // The record's left and top stay 0 from value initialisation, so each draw targets a 1000 by
    // 1000 square.
    const auto drawOnce = [&](std::uint32_t handle) {
        image.fill(Qt::white);
        QPainter painter(&image);
        record.dc = &painter;
        return draw(handle, &record);
    };
    const std::uint32_t crowded = create(nullptr, folder.Write("crowded.dxf", dxftest::PastThePaintsBound(false)).c_str());
    Dxf plain;
    plain.entities = Line("0", 0, 0, 100, 100);
    const std::uint32_t ordinary = create(nullptr, folder.Write("plain.dxf", plain.Text()).c_str());
    ASSERT_TRUE(crowded && ordinary);
    // The draw did what was asked, and the last error's code says how.
    EXPECT_EQ(drawOnce(crowded), 1);
    // Passing a null buffer with size 0 reads only the returned code.
    EXPECT_EQ(lastError(nullptr, 0), kCadPaintSimplified);
    EXPECT_EQ(drawOnce(ordinary), 1);
    EXPECT_EQ(lastError(nullptr, 0), 0);
    close(crowded);
    close(ordinary);
}
