// Norvo's outline-drawing tool over a program folder of its own: templates filled and read back from
// the DXF written, bitmaps of the filled drawing, exports, and the names and files it refuses.
#include "classic/catalogue/ParaData.h"
#include "classic/project/DwgTool.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/report/ReportPicture.h"
#include "tests/classic/catalogue/ClassicFixture.h"
#include "tests/support/DxfTextEntities.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace classic {
namespace {

namespace fs = std::filesystem;

// The texts of a DXF file's TEXT entities (group 1), in file order and in UTF-8.
std::vector<std::string> DxfTexts(const std::string& cp936)
{
    std::vector<std::string> texts;
    for (const testsupport::DxfText& t : testsupport::DxfTextEntities(cp936))
        texts.push_back(t.text);
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class DwgToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TheParaData().OpenAll(test::StagedCataloguePath()); }

    void SetUp() override
    {
        platform::SetProgramFolder(folder_.Path());
        fs::create_symlink(std::string(NORVO_CLASSIC_DIR) + "/CADImage.so", folder_.File("CADImage.so"));
        fs::create_directories(folder_.File("lib/dwg"));
    }
    void TearDown() override
    {
        platform::SetProgramFolder({});
        TheProject().Reset();
    }

    // A belt item with one chosen candidate of the sample's KT4-72, named by the catalogue's
    // template "KT4-72-No4A".
    std::unique_ptr<FanSelItem> BeltItem(const std::string& drawingName)
    {
        auto item = std::make_unique<FanSelItem>();
        item->Kind = 0;
        item->FanUse = "通风";
        item->EquipmentNo = "送风机-01";
        item->Count = 3;
        item->Flow = 6000;
        item->Pressure = 800;
        item->DrawingName = drawingName;
        ::CResultRecord record{};
        record.kind = 0;
        record.SetText(0, "KT4-72");
        record.SetText(1, "A");
        record.SetText(2, "No4A");
        record.values[0] = 1450;
        record.values[19] = 5.5;
        item->Results.AddCopy(record);
        item->Selected = 0;
        item->BeltDriveState = 0;
        return item;
    }

    std::string StageSample(const std::string& name)
    {
        const std::string to = folder_.File("lib/dwg/" + name);
        fs::copy_file(std::string(NORVO_CLASSIC_DIR) + "/lib/dwg/" + name, to);
        return to;
    }

    // A template of our own: a few TEXT entities of the given texts (UTF-8, written in CP936).
    std::string WriteTemplate(const std::string& name, const std::vector<std::string>& texts, const char* eol = "\r\n")
    {
        std::string dxf = std::string("  0") + eol + "SECTION" + eol + "  2" + eol + "ENTITIES" + eol;
        for (const std::string& text : texts)
            dxf += std::string("  0") + eol + "TEXT" + eol + "  8" + eol + "0" + eol + "  1" + eol +
                   platform::Utf8ToCp936(text) + eol;
        dxf += std::string("  0") + eol + "ENDSEC" + eol + "  0" + eol + "EOF" + eol;
        return folder_.Write("lib/dwg/" + name, dxf);
    }

    testsupport::TempFolder folder_;
    platform::ScopedScriptedDialogs dialogs_;
    CDwgTool tool_;
};

TEST_F(DwgToolTest, ExpandFieldsFollowsTheBrackets)
{
    CMyMap<std::string, std::string> values{std::string()};
    values.Add("S", "KT4-72");
    values.Add("M", "No4A");
    values.Add("型", "甲");
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"no fields at all", "no fields at all"},
        {"[S]-[M]", "KT4-72-No4A"},
        {"x[S]-[M", "xKT4-72-"},          // a closed field, the separator, an unclosed field dropped
        {"[S][unknown]/[M]", "KT4-72/No4A"}, // a key the map lacks is the empty text
        {"a]b[S]", "abKT4-72"},           // a closing bracket outside stands for the empty key
        {"a]b", "a]b"},                   // a text without fields stays as it is
        {"[S[M]][M]", "No4A"},            // a second opening bracket keeps the key collected so far: "SM"
        {"[型]号", "甲号"},
        {"[]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDwgTool::ExpandFields(c.text, values), c.expanded) << c.text;
    // The naming templates of the presenters go through the same expansion.
    EXPECT_EQ(ExpandFields("x[S]-[M", values), "xKT4-72-");
}

TEST_F(DwgToolTest, SampleTemplateOfEveryKindFilledWithTheItemsValuesAndItsChineseTextsKept)
{
    auto item = BeltItem("KT4-72.dxf");
    DrawingValues expected{std::string()};
    GetSelectCal(item.get())->GetDrawingValues(expected);
    ASSERT_EQ(expected.Get("model"), "KT4-72-No4A");

    for (const char* name : {"KT4-72.dxf", "KD-11.dxf", "KA-35.dxf", "KP-100.dxf"}) {
        SCOPED_TRACE(name);
        const std::string templatePath = StageSample(name);
        const std::vector<std::string> placeholders = DxfTexts(folder_.Read(std::string("lib/dwg/") + name));
        for (const char* key : {"no", "number", "model", "volumn", "pres", "spd", "motor"})
            ASSERT_TRUE(Contains(placeholders, std::string("*") + key + "*")) << key;

        item->DrawingName = name;
        const std::string filled = tool_.FillTemplate(*item);
        EXPECT_EQ(filled, platform::ChangeFileExt(templatePath, "_mk.dxf"));
        const std::vector<std::string> texts = DxfTexts(folder_.Read(platform::ExtractFileName(filled).insert(0, "lib/dwg/")));
        ASSERT_EQ(texts.size(), placeholders.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string& before = placeholders[i];
            if (before.size() > 2 && before.front() == '*' && before.back() == '*')
                EXPECT_EQ(texts[i], expected.Get(before.substr(1, before.size() - 2))) << before;
            else
                EXPECT_EQ(texts[i], before);
        }
        for (const char* value : {"送风机-01", "3", "KT4-72-No4A", "6000", "800", "1450", "5.5"})
            EXPECT_TRUE(Contains(texts, value)) << value;
        EXPECT_TRUE(Contains(texts, "风机型号"));
        EXPECT_TRUE(Contains(texts, "岚朔风机  外形尺寸图  单位：mm"));
    }
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(DwgToolTest, PlaceholdersReplacedExactlyAndValuesWrittenAsPlainText)
{
    auto item = BeltItem("own");
    // A value with line breaks would otherwise add DXF groups of its own; a value holding another
    // placeholder is not filled again.
    item->EquipmentNo = "A-1\r\n  0\r\nLINE\n*model*";
    WriteTemplate("own.dxf",
                  {"*model* / *model*", "*MODEL*", "*no*", "*unknown*", "**", "*", "*number**spd*", "风量 *volumn* m3/h"},
                  "\n");
    folder_.Write("lib/dwg/own_mk.dxf", "stale");

    // A name without an extension fills the template of that name with ".dxf".
    const std::string filled = tool_.FillTemplate(*item);
    ASSERT_EQ(filled, folder_.File("lib/dwg/own_mk.dxf"));
    const std::string bytes = folder_.Read("lib/dwg/own_mk.dxf");
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "lines end in CR LF";
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    EXPECT_EQ(DxfTexts(bytes), (std::vector<std::string>{"KT4-72-No4A / KT4-72-No4A", "*MODEL*",
                                                        "A-1    0  LINE *model*", "*unknown*", "**", "*", "31450",
                                                        "风量 6000 m3/h"}));
}

// Characters code page 936 lacks are written as the escapes that readers of drawing texts turn
// back, in the drawing shown as in the export: never as "?".
TEST_F(DwgToolTest, CharactersTheCodePageLacksAreWrittenAsEscapesTheDrawingReadersTurnBack)
{
    auto item = BeltItem("own.dxf");
    item->EquipmentNo = "Straße ☃ 😀 风机";
    WriteTemplate("own.dxf", {"*no*"});
    const std::vector<std::string> escaped{"Stra\\U+00DFe \\U+2603 \\U+D83D\\U+DE00 风机"};

    const std::string filled = tool_.FillTemplate(*item);
    ASSERT_FALSE(filled.empty());
    EXPECT_EQ(DxfTexts(folder_.Read("lib/dwg/own_mk.dxf")), escaped);
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(filled, {}, error);
    ASSERT_TRUE(drawing) << error.Shown();
    EXPECT_EQ(drawing->Texts(), std::vector<std::string>{"Straße ☃ 😀 风机"});

    fs::create_directories(folder_.File("out"));
    dialogs_->fileAnswers.push_back(platform::FileDialogResult{folder_.File("out/drawing.dxf"), 1});
    ASSERT_EQ(tool_.ExportDxf(*item, true, 0), folder_.File("out/drawing.dxf"));
    EXPECT_EQ(DxfTexts(folder_.Read("out/drawing.dxf")), escaped);
}

TEST_F(DwgToolTest, ItemWithoutDrawingGivesNothingFromEveryOperationAndSaysNothing)
{
    auto item = BeltItem("");
    EXPECT_EQ(tool_.FillTemplate(*item), "");
    EXPECT_EQ(tool_.RenderToBitmap(*item, 200, 100), "");
    EXPECT_EQ(tool_.ExportDxf(*item, true, 0), "");
    EXPECT_EQ(GetSelectCal(item.get())->GetDrawingBitmap(200, 100), "");
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(DwgToolTest, MissingTemplatesAndNamesThatAreNoPlainFileNamesAreReported)
{
    // A template beside the drawing folder that a crafted name would reach.
    folder_.Write("lib/outside.dxf", "  0\r\nEOF\r\n");
    const struct {
        const char* name;
        const char* reported;
    } cases[] = {
        {"none.dxf", "lib/dwg/none.dxf"},
        {"../outside.dxf", "lib/dwg/../outside.dxf"},
        {"..\\outside.dxf", "lib/dwg/..\\outside.dxf"},
        {"sub/own.dxf", "lib/dwg/sub/own.dxf"},
    };
    WriteTemplate("sub/own.dxf", {"*no*"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        auto item = BeltItem(c.name);
        EXPECT_EQ(tool_.FillTemplate(*item), "");
        ASSERT_EQ(dialogs_->shown.size(), 1u);
        EXPECT_EQ(dialogs_->shown[0].text, "File Not Exists [" + folder_.File(c.reported) + "]");
        dialogs_->shown.clear();
        EXPECT_EQ(tool_.ExportDxf(*item, false, 1), "");
        EXPECT_TRUE(dialogs_->shown.empty());
    }
    EXPECT_FALSE(fs::exists(folder_.File("lib/outside_mk.dxf")));
    EXPECT_FALSE(fs::exists(folder_.File("lib/dwg/sub/own_mk.dxf")));
}

TEST_F(DwgToolTest, UnreadableTemplateAndUnwritableCopyRaiseTheFileError)
{
    auto item = BeltItem("broken.dxf");
    // A template that is there but cannot be read (permissions do not hold back the superuser).
    if (::geteuid() != 0) {
        fs::permissions(WriteTemplate("broken.dxf", {"*no*"}), fs::perms::none);
        try {
            tool_.FillTemplate(*item);
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_NE(e.Message().find("Cannot open file"), std::string::npos) << e.Message();
        }
    }

    item->DrawingName = "own.dxf";
    WriteTemplate("own.dxf", {"*no*"});
    fs::create_directories(folder_.File("lib/dwg/own_mk.dxf/keep")); // the copy's place is taken
    try {
        tool_.FillTemplate(*item);
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_NE(e.Message().find("Cannot create file"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(tool_.RenderToBitmap(*item, 100, 100), platform::Exception);
}

TEST_F(DwgToolTest, BitmapOfTheFilledDrawingHasTheAskedSizeWhiteMarginsAndInk)
{
    StageSample("KT4-72.dxf");
    auto item = BeltItem("KT4-72.dxf");
    const std::string path = tool_.RenderToBitmap(*item, 600, 400);
    ASSERT_EQ(path, folder_.File("lib/dwg/KT4-72_mk.bmp"));
    EXPECT_TRUE(fs::exists(folder_.File("lib/dwg/KT4-72_mk.dxf")));
    QImage bitmap(QString::fromStdString(path), "BMP");
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.size(), QSize(600, 400));
    for (const QPoint corner : {QPoint(0, 0), QPoint(599, 0), QPoint(0, 399), QPoint(599, 399)})
        EXPECT_EQ(bitmap.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
    int ink = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            ink += qGray(bitmap.pixel(x, y)) < 128;
    EXPECT_GT(ink, 2000);
    EXPECT_TRUE(dialogs_->shown.empty());

    // The presenters' outline bitmap is the tool's, at the asked size.
    const std::string viaPresenter = GetSelectCal(item.get())->GetDrawingBitmap(300, 200);
    EXPECT_EQ(viaPresenter, path);
    EXPECT_EQ(QImage(QString::fromStdString(path), "BMP").size(), QSize(300, 200));

    // No bitmap of no pixels.
    EXPECT_EQ(tool_.RenderToBitmap(*item, 0, 200), "");
}

// A bitmap for print keeps the screen's size (in grey levels, small) and carries the drawing,
// which a printer draws at its own resolution where the screen's bitmap has it.
TEST_F(DwgToolTest, BitmapForPrintCarriesTheDrawingInTheSamePlace)
{
    StageSample("KT4-72.dxf");
    auto item = BeltItem("KT4-72.dxf");
    const std::string screenPath = tool_.RenderToBitmap(*item, 600, 400);
    const QImage screen(QString::fromStdString(screenPath), "BMP");
    EXPECT_EQ(report::LoadPictureFile(screenPath)->Pixels(output::PrintPixelRatio).size(), QSize(600, 400))
        << "no drawing goes with the screen's bitmap";
    std::string path;
    {
        const output::PrintPictureScope forPrint;
        path = tool_.RenderToBitmap(*item, 600, 400);
    }
    EXPECT_EQ(QImage(QString::fromStdString(path), "BMP").size(), QSize(600, 400));
    EXPECT_LT(std::filesystem::file_size(path), 600u * 400u * 2);
    const QImage print = report::LoadPictureFile(path)->Pixels(output::PrintPixelRatio);
    EXPECT_EQ(print.size(), output::StoredPictureSize(600, 400, output::PrintPixelRatio));
    const QRect near = testsupport::InkBox(screen), far = testsupport::InkBox(testsupport::ScaledTo(print, screen.size()));
    EXPECT_FALSE(near.isEmpty());
    EXPECT_LE((near.topLeft() - far.topLeft()).manhattanLength(), 3);
    EXPECT_LE((near.bottomRight() - far.bottomRight()).manhattanLength(), 3);
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(DwgToolTest, DrawingTheLibraryCannotOpenIsReportedAndLeavesAWhiteBitmap)
{
    folder_.Write("lib/dwg/damaged.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n");
    auto item = BeltItem("damaged.dxf");
    const std::string path = tool_.RenderToBitmap(*item, 120, 80);
    ASSERT_EQ(path, folder_.File("lib/dwg/damaged_mk.bmp"));
    ASSERT_EQ(dialogs_->shown.size(), 1u);
    EXPECT_EQ(dialogs_->shown[0].text, "CAD文件读取失败！");
    const QImage bitmap(QString::fromStdString(path), "BMP");
    EXPECT_EQ(bitmap.size(), QSize(120, 80));
    EXPECT_EQ(bitmap.pixelColor(60, 40), QColor(Qt::white));
}

TEST_F(DwgToolTest, ExportWritesAFilledCopyWhereTheUserSaysOrUnderTheProjectsName)
{
    WriteTemplate("own.dxf", {"*model*", "型号"});
    auto item = BeltItem("own.dxf");

    dialogs_->fileAnswers.push_back(platform::FileDialogResult{folder_.File("out/drawing.txt"), 1});
    fs::create_directories(folder_.File("out"));
    EXPECT_EQ(tool_.ExportDxf(*item, true, 0), folder_.File("out/drawing.dxf"));
    ASSERT_EQ(dialogs_->shown.size(), 1u);
    EXPECT_EQ(dialogs_->shown[0].kind, platform::ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialogs_->shown[0].text, "CAD File(*.dxf)|*.dxf");
    EXPECT_EQ(dialogs_->shown[0].caption, "Save As");
    EXPECT_EQ(DxfTexts(folder_.Read("out/drawing.dxf")), (std::vector<std::string>{"KT4-72-No4A", "型号"}));

    // Cancelled: nothing.
    EXPECT_EQ(tool_.ExportDxf(*item, true, 0), "");

    // Without asking: "<project name>_<number>.dxf" in the current folder.
    TheProject().Name = "工程";
    const fs::path previous = fs::current_path();
    fs::current_path(folder_.Path());
    const std::string target = tool_.ExportDxf(*item, false, 7);
    fs::current_path(previous);
    EXPECT_EQ(target, "工程_7.dxf");
    EXPECT_EQ(DxfTexts(folder_.Read("工程_7.dxf")), (std::vector<std::string>{"KT4-72-No4A", "型号"}));

    // A name without an extension: the export looks for that very name.
    item->DrawingName = "own";
    EXPECT_EQ(tool_.ExportDxf(*item, true, 0), "");

    // A target that cannot be written raises the file error.
    dialogs_->fileAnswers.push_back(platform::FileDialogResult{folder_.File("lib/dwg/own.dxf/drawing.dxf"), 1});
    item->DrawingName = "own.dxf";
    EXPECT_THROW(tool_.ExportDxf(*item, true, 0), platform::Exception);
}

} // namespace
} // namespace classic
