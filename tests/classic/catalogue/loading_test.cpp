// Opening Norvo's catalogue: file names, the header checks with their messages, the loaded flags
// and the lazy order of loading, the quick-selection file read on every use, and damaged files.
#include "tests/classic/catalogue/ClassicFixture.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace classic;
using namespace classic::test;

namespace {

// Record bytes come from the catalogue's own writer via BytesOf; callers put a Layout header and a
// count in front of them.
std::string OneCategory(const std::string& name)
{
    CCategory c;
    c.Name = name;
    c.AddSeriesCode(3, "KP");
    return BytesOf(c);
}

// A belt series with only its code set, enough for FindBeltFan to find it by "KT" or "P1".
std::string OneBeltSeries(const std::string& code)
{
    CFanSeries s;
    s.Code = code;
    return BytesOf(s);
}

// A quick-selection file: header, key count, then for each key its text, a row count and that many
// default CFanFirstSel records; the same key may appear more than once.
std::string SmartFile(const std::vector<std::pair<std::string, int>>& keys)
{
    Layout l;
    l.Header().I32(static_cast<std::int32_t>(keys.size()));
    for (const auto& [key, rows] : keys) {
        l.Text(key).I32(rows);
        for (int r = 0; r < rows; ++r)
            l.Bytes(BytesOf(CFanFirstSel()));
    }
    return l;
}

} // namespace

// Only the extension of the last path part is replaced: "/opt/v1.2/Kestrane" has none, so the
// suffix is appended and the dot in the folder name stays, while "a.b.par" loses only ".par".
TEST(ClassicCatalogueFiles, NamesReplaceTheExtensionOfTheFileNamePart)
{
    const struct {
        const char* path;
        ClassicFile file;
        const char* expected;
    } cases[] = {
        {"/opt/norvo/Kestrane.par", ClassicFile::Base, "/opt/norvo/Kestrane.base.para"},
        {"/opt/norvo/Kestrane.par", ClassicFile::Smart, "/opt/norvo/Kestrane.smart.para"},
        {"/opt/norvo//Kestrane.par", ClassicFile::Fan, "/opt/norvo//Kestrane.fan.para"},
        {"/opt/norvo/Kestrane.data", ClassicFile::Base, "/opt/norvo/Kestrane.base.para"},
        {"/opt/v1.2/Kestrane", ClassicFile::Motor, "/opt/v1.2/Kestrane.motor.para"},
        {"a.b.par", ClassicFile::Axial, "a.b.axial.para"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogueFileName(c.path, c.file), c.expected) << c.path;
    const char* suffixes[] = {".base.para", ".fan.para", ".pipe.para", ".motor.para", ".direct.para", ".axial.para",
                              ".smart.para"};
    // Suffixes follow the enum's order from 0 up to ClassicFileCount.
    for (int f = 0; f < ClassicFileCount; ++f)
        EXPECT_EQ(FileSuffix(static_cast<ClassicFile>(f)), suffixes[f]);
}

// The header is checked before any list is touched: versions up to 100 load (0 included), 101 asks
// for a newer program, and the tag must equal "QNZDATA" exactly, up to a NUL that ends it.
TEST(ClassicCatalogueFiles, HeaderChecksRefuseBeforeAnythingChanges)
{
    const struct {
        const char* what;
        std::string header;
        bool loads;
        const char* message;
    } cases[] = {
        {"version 100", Layout().Text("QNZDATA").I32(100), true, nullptr},
        {"version 0", Layout().Text("QNZDATA").I32(0), true, nullptr},
        {"tag cut by a NUL", Layout().RawText(std::string("QNZDATA\0", 8)).I32(1), true, nullptr},
        {"version 101", Layout().Text("QNZDATA").I32(101), false, "请使用高版本软件打开该文件"},
        {"other case", Layout().Text("qnzdata").I32(1), false, "错误的文件格式!"},
        {"other letters", Layout().Text("QNZDATB").I32(1), false, "错误的文件格式!"},
        {"longer tag", Layout().Text("QNZDATA2").I32(1), false, "错误的文件格式!"},
        {"empty file", std::string(), false, "错误的文件格式!"},
    };
    for (const auto& c : cases) {
        CatalogueFolder folder;
        folder.Write(ClassicFile::Base, c.header + Layout().I32(1).Bytes(OneCategory("甲")).Str());
        platform::ScopedScriptedDialogs dialogs;
        CParaData data;
        // A nameless placeholder category: a load replaces the list with the file's single
        // category "甲", while a refusal must leave the placeholder as it was.
        data.Categories.Add(new CCategory);  // what a refused file must leave alone
        EXPECT_EQ(data.LoadBase(folder.Path()), c.loads) << c.what;
        EXPECT_EQ(data.IsLoaded(ClassicFile::Base), c.loads) << c.what;
        if (c.loads) {
            EXPECT_TRUE(dialogs->shown.empty()) << c.what;
            ASSERT_EQ(data.Categories.Count(), 1) << c.what;
            EXPECT_EQ(data.Categories.Get(0)->Name, "甲");
        } else {
            ASSERT_EQ(dialogs->shown.size(), 1u) << c.what;
            EXPECT_EQ(dialogs->shown[0].text, c.message) << c.what;
            EXPECT_EQ(dialogs->shown[0].caption, "错误");
            EXPECT_EQ(dialogs->shown[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
            ASSERT_EQ(data.Categories.Count(), 1) << c.what;
            EXPECT_EQ(data.Categories.Get(0)->Name, "") << c.what;
        }
    }
}

TEST(ClassicCatalogueFiles, CountsOfZeroOrLessGiveEmptyListsAndStillLoad)
{
    // Zero, negative and even the smallest int32 counts are read as empty lists and the file still
    // loads, unlike a huge positive count, which is refused.
    for (int count : {0, -1, -2147483647 - 1}) {
        CatalogueFolder folder;
        folder.WriteList(ClassicFile::Fan, count, "");
        CParaData data;
        EXPECT_TRUE(data.LoadFan(folder.Path()));
        EXPECT_TRUE(data.IsLoaded(ClassicFile::Fan));
        EXPECT_EQ(data.FanSeriesList().Count(), 0);
    }
}

TEST(ClassicCatalogueFiles, AMissingFileIsTriedAgainUntilItIsThere)
{
    CatalogueFolder folder;
    folder.WriteList(ClassicFile::Base, 1, OneCategory("甲"));
    platform::ScopedScriptedDialogs dialogs;
    CParaData data;
    // OpenBase reads only the base file and keeps the path, from which the other parts are found
    // later.
    ASSERT_TRUE(data.OpenBase(folder.Path()));
    EXPECT_EQ(data.StoredPath(), folder.Path());
    // A missing part stays unloaded, so each getter call looks for its file again; two calls show
    // it is not marked loaded after the first miss.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(data.GetFanSeries().Count(), 0);
        EXPECT_FALSE(data.IsLoaded(ClassicFile::Fan));
    }
    CFanSeries* series = nullptr;
    EXPECT_FALSE(data.FindBeltFan("KT", std::nullopt, std::nullopt, &series, nullptr, nullptr));
    // Once the file exists, the next getter call loads it and FindBeltFan finds the series, with
    // no dialog for the earlier misses.
    folder.WriteList(ClassicFile::Fan, 1, OneBeltSeries("KT"));
    EXPECT_EQ(data.GetFanSeries().Count(), 1);
    EXPECT_TRUE(data.IsLoaded(ClassicFile::Fan));
    EXPECT_TRUE(data.FindBeltFan("KT", std::nullopt, std::nullopt, &series, nullptr, nullptr));
    EXPECT_TRUE(dialogs->shown.empty());
    // A motor file that is missing: empty lists, no standard power.
    double power = 1;
    // With no motor file, GetStdMotorPower returns false and leaves its output at the caller's
    // value 1.
    EXPECT_FALSE(data.GetStdMotorPower(power));
    EXPECT_EQ(power, 1);
    EXPECT_EQ(data.GetMotorList(1, 3).Count(), 0);
}

TEST(ClassicCatalogueFiles, OpeningLoadsLazilyAndAPartIsNeverReadTwice)
{
    CatalogueFolder p, q;
    p.WriteList(ClassicFile::Base, 1, OneCategory("P"));
    p.WriteList(ClassicFile::Fan, 1, OneBeltSeries("P1"));
    p.WriteList(ClassicFile::Pipe, 0, "");
    p.Write(ClassicFile::Smart, SmartFile({{"P__", 1}}));
    q.WriteList(ClassicFile::Base, 1, OneCategory("Q"));
    q.WriteList(ClassicFile::Fan, 1, OneBeltSeries("Q1"));
    q.Write(ClassicFile::Smart, SmartFile({{"Q__", 2}, {"Q__x", 1}}));

    CParaData data;
    ASSERT_TRUE(data.OpenBase(p.Path()));
    EXPECT_TRUE(data.IsLoaded(ClassicFile::Base));
    for (ClassicFile f : {ClassicFile::Fan, ClassicFile::Pipe, ClassicFile::Motor, ClassicFile::Direct,
                          ClassicFile::Axial})
        EXPECT_FALSE(data.IsLoaded(f));
    // The same path text again loads nothing; the getters load their part on first use.
    EXPECT_TRUE(data.OpenAll(p.Path()));
    EXPECT_FALSE(data.IsLoaded(ClassicFile::Fan));
    EXPECT_EQ(data.FirstSelKeys().Count(), 0);
    EXPECT_EQ(data.GetFanSeries().Get(0)->Code, "P1");
    EXPECT_TRUE(data.IsLoaded(ClassicFile::Fan));
    EXPECT_FALSE(data.IsLoaded(ClassicFile::Pipe));

    // Another path: only the quick-selection file is read from it, the loaded parts stay.
    EXPECT_TRUE(data.OpenAll(q.Path()));
    EXPECT_EQ(data.StoredPath(), q.Path());
    EXPECT_EQ(data.Categories.Get(0)->Name, "P");
    EXPECT_EQ(data.GetFanSeries().Get(0)->Code, "P1");
    EXPECT_FALSE(data.IsLoaded(ClassicFile::Pipe));  // q has no pipe file
    // GetFirstSelMap reads the new path's quick-selection file, so q's keys are there and p's
    // "P__" is not.
    EXPECT_TRUE(data.GetFirstSelMap().Exists("Q__x"));
    EXPECT_FALSE(data.GetFirstSelMap().Exists("P__"));
}

TEST(ClassicCatalogueFiles, TheQuickSelectionFileIsReadOnEveryUse)
{
    CatalogueFolder folder;
    folder.Write(ClassicFile::Smart, SmartFile({{"A__", 1}, {"B__", 2}, {"A__", 3}}));
    CParaData data;
    data.OpenAll(folder.Path());
    // Each call reads the file again into a fresh table: three keys in the list and two in the map
    // on both calls, never doubled.
    for (int call = 0; call < 2; ++call) {
        CMyMap<std::string, CFanFirstSel_Key*>& map = data.GetFirstSelMap();
        EXPECT_EQ(data.FirstSelKeys().Count(), 3);
        EXPECT_EQ(map.Count(), 2);
        ASSERT_NE(map.Get("A__"), nullptr);
        EXPECT_EQ(map.Get("A__")->Count(), 3);  // the list read last under a repeated key
    }
    // Rewriting the file changes what the very next call returns, with no reopening.
    folder.Write(ClassicFile::Smart, SmartFile({{"C__", 1}}));
    EXPECT_TRUE(data.GetFirstSelMap().Exists("C__"));
    EXPECT_FALSE(data.GetFirstSelMap().Exists("A__"));
    // A refused or missing file leaves the table as it was.
    folder.Write(ClassicFile::Smart, Layout().Header(101).I32(0));
    // The dialog recorder is set up before the refused read so its version message does not reach
    // a real dialog.
    platform::ScopedScriptedDialogs dialogs;
    EXPECT_TRUE(data.GetFirstSelMap().Exists("C__"));
    std::filesystem::remove(CatalogueFileName(folder.Path(), ClassicFile::Smart));
    EXPECT_TRUE(data.GetFirstSelMap().Exists("C__"));
}

// A file cut at any byte, or whose counts or lengths cannot fit, is refused as a whole with a
// message naming it: no crash, no endless read, nothing half-filled.
TEST(ClassicCatalogueFiles, CutAndDamagedFilesAreRefusedWhole)
{
    // One series with one subtype, one model and one octave record, written twice after a count of
    // 2, so cuts fall inside every record kind of the fan file.
    CFanSeries series;
    series.Code = "KT";
    auto* sub = new CFanSubType(&series);
    sub->Name = "A";
    auto* model = new CFanModel(sub);
    model->ModelName = "4";
    model->Octaves.Add(new CFrequency8);
    sub->Models.Add(model);
    series.SubTypes.Add(sub);
    const std::string body = Layout().I32(2).Bytes(BytesOf(series)).Bytes(BytesOf(series));
    const std::string header = Layout().Header();
    const std::string whole = header + body;

    CatalogueFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    // Cuts start right after the header, so each one ends inside the series count or a series;
    // LoadBytes parses the bytes directly and uses the given name in the message.
    for (std::size_t cut = header.size(); cut < whole.size(); ++cut) {
        CParaData data;
        dialogs->shown.clear();
        EXPECT_FALSE(data.LoadBytes(ClassicFile::Fan, whole.substr(0, cut), "Kestrane.fan.para")) << cut;
        EXPECT_FALSE(data.IsLoaded(ClassicFile::Fan)) << cut;
        EXPECT_EQ(data.FanSeriesList().Count(), 0) << cut;
        ASSERT_EQ(dialogs->shown.size(), 1u) << cut;
        EXPECT_NE(dialogs->shown[0].text.find("Kestrane.fan.para"), std::string::npos);
    }
    // The same through the file, at a few places.
    for (std::size_t cut = header.size(); cut < whole.size(); cut += 397) {
        folder.Write(ClassicFile::Fan, whole.substr(0, cut));
        CParaData data;
        dialogs->shown.clear();
        EXPECT_FALSE(data.LoadFan(folder.Path())) << cut;
        EXPECT_EQ(data.FanSeriesList().Count(), 0) << cut;
        ASSERT_EQ(dialogs->shown.size(), 1u) << cut;
        EXPECT_NE(dialogs->shown[0].text.find(folder.Path().substr(0, folder.Path().size() - 4) + ".fan.para"),
                  std::string::npos);
    }

    // The message names the file and what in it cannot be read, in the program's language.
    const std::string headerBytes = std::to_string(header.size());
    const std::string path = folder.Path().substr(0, folder.Path().size() - 4) + ".fan.para";
    const struct {
        const char* what;
        std::string bytes;
        std::string chinese, english; // the message's last line
    } damaged[] = {
        {"huge series count", Layout().Header().I32(2147483647), "第" + headerBytes + "字节处的数目2147483647超出了剩余的字节",
         "a count of 2147483647 at byte " + headerBytes + " cannot fit the bytes left"},
        {"cut inside the version", header.substr(0, header.size() - 2),
         "文件在第" + std::to_string(header.size() - 2) + "字节处结束，记录不完整",
         "the file ends at byte " + std::to_string(header.size() - 2) + " inside a record"},
    };
    for (const bool english : {false, true}) {
        // Loading the English language file switches both the message text and the caption for the
        // second pass.
        if (english)
            CMultiLanguage::GetInstance().LoadLanguageFile(NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg");
        for (const auto& d : damaged) {
            SCOPED_TRACE(d.what);
            folder.Write(ClassicFile::Fan, d.bytes);
            CParaData data;
            dialogs->shown.clear();
            EXPECT_FALSE(data.LoadFan(folder.Path()));
            ASSERT_EQ(dialogs->shown.size(), 1u);
            EXPECT_EQ(dialogs->shown[0].text, english ? "The data file is damaged and cannot be read:\n" + path + "\n" + d.english
                                                      : "数据文件已损坏，无法读取:\n" + path + "\n" + d.chinese);
            EXPECT_EQ(dialogs->shown[0].caption, english ? "Error" : "错误");
        }
    }
    CMultiLanguage::GetInstance().LoadLanguageFile(folder.Path() + "none.lg");
}

TEST(ClassicCatalogueFiles, ADamagedMotorFileKeepsTheMotorPartEmpty)
{
    CMotorFile motor;
    motor.StdMotorPowers.Add(1.1);
    motor.MotorLists[0][1].Add(new CMotor);
    const std::string whole = Layout().Header().Bytes(BytesOf(motor));
    CatalogueFolder folder;
    // Three bytes short, the motor file is refused, so OpenAll leaves the motor part unloaded and
    // its lists empty.
    folder.Write(ClassicFile::Motor, whole.substr(0, whole.size() - 3));
    platform::ScopedScriptedDialogs dialogs;
    CParaData data;
    data.OpenAll(folder.Path());
    EXPECT_FALSE(data.IsLoaded(ClassicFile::Motor));
    EXPECT_EQ(data.MotorData().MotorLists[0][1].Count(), 0);
    double power = 1;
    EXPECT_FALSE(data.GetStdMotorPower(power));
    // A refused motor file is tried again on the next use, like a missing one: once the whole file
    // is there, the standard power 1.1 is read.
    folder.Write(ClassicFile::Motor, whole);
    EXPECT_TRUE(data.GetStdMotorPower(power));
    EXPECT_EQ(power, 1.1);
}

// Every file kind cut at every byte of a small complete file (the motor file's fixed tables at
// every 101st byte): refused whole, with one message, never a crash.
TEST(ClassicCatalogueFiles, EveryFileKindCutAnywhere)
{
    // One record of each kind under every file kind, so each file has nested lists to cut into.
    CParaData built;
    auto* category = new CCategory;
    category->Name = "甲";
    category->AddSeriesCode(2, "KA");
    category->AddKeyedList("通风")->Add("KA");
    built.Categories.Add(category);
    auto* pipe = new CFanSeries_Pipe;
    pipe->Properties.Add("k", "v");
    auto* pipeModel = new CFanModel_Pipe;
    auto* voltage = new CVoltage_Pipe;
    voltage->TestPoints.Add(new CTestPoint_Pipe);
    pipeModel->Voltages.Add(voltage);
    pipe->Models.Add(pipeModel);
    built.PipeSeriesList().Add(pipe);
    auto* direct = new CFanSeries_Direct;
    auto* directModel = new CFanModel_Direct;
    directModel->Reserved = {1};
    auto* motor = new CMotor_Direct;
    motor->TestPoints.Add(new CTestPoint_Direct);
    directModel->Motors.Add(motor);
    direct->Models.Add(directModel);
    direct->PoleLow.Add(1);
    built.DirectSeriesList().Add(direct);
    auto* axial = new CFanSeries_Axial;
    auto* impeller = new CFanImpeller_Axial;
    auto* lamina = new CFanLamina_Axial;
    auto* pole = new CFanPole_Axial;
    auto* angle = new CFanAgio_Axial;
    angle->TestData.Add(new CFanTestData_Axial);
    angle->Octaves.Add(new CFrequency8);
    pole->Angles.Add(angle);
    lamina->Poles.Add(pole);
    impeller->Blades.Add(lamina);
    impeller->Reserved2 = {3};
    axial->Impellers.Add(impeller);
    axial->ReservedTexts = {"r"};
    built.AxialSeriesList().Add(axial);
    CMotorFile& m = built.MotorData();
    m.MotorLists[1][3].Add(new CMotor);
    m.BeltLists[2].Add(new CBelt);
    m.BeltLengths[1].Add(1, 2);
    m.BushLists[3][4].Add(5, 6);
    m.StdMotorPowers.Add(7);
    built.AddFirstSelKey("K")->Add(new CFanFirstSel);

    platform::ScopedScriptedDialogs dialogs;
    const std::size_t tables = CBeltDesignTables::Table1Bytes + CBeltDesignTables::Table2Bytes +
                               CBeltDesignTables::Table3Bytes + CBeltDesignTables::Table4Bytes;
    for (int f = 0; f < ClassicFileCount; ++f) {
        const auto file = static_cast<ClassicFile>(f);
        const std::string whole = built.FileBytes(file);
        {
            CParaData complete;
            // Loading a whole file and writing it again must give the same bytes, which makes
            // FileBytes a fair measure of what a refused load left behind.
            ASSERT_TRUE(complete.LoadBytes(file, whole, "whole"));
            EXPECT_EQ(complete.FileBytes(file), whole);
        }
        // The motor file's tables begin after the motors, belts and belt lengths.
        const std::size_t tableStart = file == ClassicFile::Motor ? whole.find(std::string(1600, '\0')) : whole.size();
        // The bytes an untouched catalogue writes for this file; after a refused load the part
        // must write exactly these.
        const std::string empty = CParaData().FileBytes(file);
        // 15 is the header's size: a 4-byte length, the 7 letters of "QNZDATA" and a 4-byte
        // version, so every cut ends inside the body; inside the motor tables the step is 101 to
        // keep the loop short.
        for (std::size_t cut = 15; cut < whole.size(); cut += (cut > tableStart && cut < tableStart + tables) ? 101 : 1) {
            CParaData data;
            dialogs->shown.clear();
            EXPECT_FALSE(data.LoadBytes(file, whole.substr(0, cut), "cut")) << f << " " << cut;
            EXPECT_EQ(dialogs->shown.size(), 1u) << f << " " << cut;
            EXPECT_EQ(data.FileBytes(file), empty) << f << " " << cut;
        }
    }
}
