/*
 * Tests for reading and writing the classic project file, the format the FanSelProject loader
 * reads and writes. Expected files are either spelled out byte by byte or built by Generate from a
 * JSON description. Each file is then loaded into a FanSelProject, or decoded by DecodeProjectFile
 * into a ProjectFileContent without touching any project. The tests cover byte-exact round trips
 * and which header block and numbering each version brings. They also check that refused, cut,
 * changed or damaged files leave an open project as it was. Out-of-range fields and non-finite
 * numbers are mended, stored keys are rebuilt, and fuzzed files are checked for crashes and range.
 */
#include "classic/project/FanSelProject.h"
#include "classic/project/ProjectFile.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "project/ProjectFile.h"
#include "tests/classic/project/ClassicProjectSupport.h"
#include "tests/support/CutShortWhileRead.h"
#include "tools/projectfile/ProjectFileGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

// Norvo4's project classes are linked too: the tests live in Norvo's namespace.
namespace classic {
using classicproject_test::Generate;
using testsupport::TempFolder;

namespace {

// The bytes of a default record, spelled out from the file layout.
void DefaultItemRecord(platform::ByteWriter& w)
{
    // The record opens with a copy of the kind, so each item in the file costs four bytes plus
    // FanSelItem::MinRecordBytes, as the golden test checks.
    w.WriteInt32(-1);          // the project's copy of the kind
    w.WriteInt32(1);           // Index
    w.WriteInt32(0);           // EquipmentNo
    // Texts are written as a four-byte length followed by their bytes, so an empty text is a
    // single zero Int32, just as the header name's 8 precedes "Untitled".
    w.WriteInt32(0);           // Remark
    w.WriteDouble(0);          // CreateTime
    w.WriteInt32(0);           // Category
    w.WriteInt32(-1);          // Kind
    w.WriteInt32(0);           // reserved text
    w.WriteInt32(1);           // Count
    w.WriteInt32(0);           // SeriesList
    w.WriteInt32(0);           // SubSeriesList
    w.WriteUInt8(1);           // AllSeries
    w.WriteUInt8(1);           // AllSubSeries
    w.WriteDouble(6000);       // Flow
    w.WriteDouble(800);        // Pressure
    w.WriteInt32(0);           // FlowUnit
    w.WriteInt32(0);           // PressureUnit
    w.WriteInt32(0);           // PressureType
    w.WriteUInt8(1);           // FullBeltChart
    // Six empty texts, one zero length each.
    for (int i = 0; i < 6; ++i)
        w.WriteInt32(0);       // recommended power, noise, type, motor brand, spec, fan use
    w.WriteInt32(0);           // accessories
    w.WriteInt32(-1);          // BeltDriveState
    for (double v : {1.2, 6000.0, 800.0, 0.0, 50.0, 20.0})
        w.WriteDouble(v);      // AirDensity .. PipeTolerance
    for (std::int32_t v : {1, 0, 0, 0, 2})
        w.WriteInt32(v);       // reserved, OutletType, Rotation, OutletAngle, DriveArrangement
    w.WriteDouble(10);         // SafetyMargin
    w.WriteUInt8(0);           // UseSafetyMargin
    w.WriteInt32(0);           // Frequency
    w.WriteInt32(0);           // Voltage
    w.WriteDouble(0.2);        // DirectTolerance
    w.WriteInt32(0);           // OutlineType
    w.WriteInt32(0);           // BladeMaterial
    for (int i = 0; i < 4; ++i)
        w.WriteUInt8(1);       // Poles
    w.WriteDouble(80);         // BoxResistance
    for (int i = 0; i < 4; ++i)
        w.WriteUInt8(0);       // BeltSections
    w.WriteUInt8(0);           // LimitSpeedDifference
    w.WriteDouble(0);          // SpeedDifference
    w.WriteUInt8(0);           // LimitBeltSpeed
    w.WriteDouble(0);          // MaxBeltSpeed
    w.WriteInt32(0);           // DistanceMode
    w.WriteInt32(0);           // DistanceFactor
    for (int i = 0; i < 3; ++i)
        w.WriteDouble(0);      // CentreDistance, EdgeDistance, BearingLifeL10
    w.WriteInt32(0);           // DrawingName
    // Zero key/values and zero candidates, with Selected at -1 for no chosen candidate.
    w.WriteInt32(0);           // key/values
    w.WriteInt32(0);           // candidates
    w.WriteInt32(-1);          // Selected
    // The belt-drive result is stored at its fixed size even when nothing is designed, so it is
    // written as that many zero bytes.
    w.WriteBytes(std::string(ResultRecordStoredSize, '\0').data(), ResultRecordStoredSize); // belt-drive record
}

// Builds a whole default file: the magic word, the version bytes, the header texts, the item count
// and then that many default records. Called with 0, it gives the baseline that the size check in
// the golden test subtracts.
std::string DefaultProjectBytes(int items)
{
    platform::ByteWriter w;
    // The magic word is preceded by its length in four bytes, six letters here; the refusal test
    // shows a changed or lower-case word is rejected.
    w.WriteBytes("\x06\0\0\0GARVEN", 10);
    w.WriteBytes("\x6D\0\0\0", 4);
    // Name length 8, matching the eight bytes of "Untitled" written raw after it.
    w.WriteInt32(8);
    w.WriteRaw("Untitled");
    w.WriteDouble(0);
    for (int i = 0; i < 6; ++i)
        w.WriteInt32(0); // CreateUser, Remark, Customer, LinkMan, Tel, Fax
    w.WriteInt32(items);
    for (int i = 0; i < items; ++i)
        DefaultItemRecord(w);
    return w.Take();
}

// An item whose every field differs from its default, with two candidates (the second chosen),
// two accessories, a belt-drive design and the key/values the reader rebuilds for it.
const char* FullProject = R"({
  "header": {"Name": "综合楼通风", "CreateTime": 45366.5, "CreateUser": "张工", "Remark": "二期",
             "Customer": "岚朔", "LinkMan": "李", "Tel": "010-1", "Fax": "010-2"},
  "items": [{
    "Index": 7, "EquipmentNo": "PF-07", "Remark": "屋面", "CreateTime": 45300.25, "Category": "离心风机",
    "Kind": 0, "Count": 3, "SeriesList": "KT4-72;", "SubSeriesList": "A;", "AllSeries": 0, "AllSubSeries": 0,
    "Flow": 1.5, "Pressure": 30, "FlowUnit": 1, "PressureUnit": 1, "PressureType": 1, "FullBeltChart": 0,
    "RecommendedPower": "5.5", "RecommendedNoise": "70", "RecommendedType": "离心风机", "MotorBrand": "西门子",
    "MotorSpec": "Y132", "FanUse": "排风",
    "Parts": [{"Brand": "ABB", "Part": "电机", "Spec": "5.5/4", "Quantity": 1},
              {"Brand": "K", "Part": "减振器", "Spec": "JZ-1", "Quantity": 4}],
    "BeltDriveState": 1, "AirDensity": 1.15, "FlowM3h": 5400, "PressurePa": 294.2, "AxialLowerDeviation": 5,
    "AxialUpperDeviation": 40, "PipeTolerance": 15, "Reserved": 3, "OutletType": 1, "Rotation": 1,
    "OutletAngle": 3, "DriveArrangement": 0, "SafetyMargin": 15, "UseSafetyMargin": 1, "Frequency": 1,
    "Voltage": 1, "DirectTolerance": 0.3, "OutlineType": 2, "BladeMaterial": 1, "Poles": [1, 0, 1, 0],
    "BoxResistance": 120, "BeltSections": [0, 1, 1, 0], "LimitSpeedDifference": 1, "SpeedDifference": 30,
    "LimitBeltSpeed": 1, "MaxBeltSpeed": 25, "DistanceMode": 1, "DistanceFactor": 8, "CentreDistance": 600,
    "EdgeDistance": 150, "BearingLifeL10": 40000, "DrawingName": "KT4-72.dxf",
    "KeyValues": [["AS0", "KT4-72"], ["AS1", "A"], ["AS2", "No.5"], ["AS3", "Y132S-4"], ["BS1", "SPA"],
                  ["DS0", "KT4-72"], ["DS1", "A"], ["FS0", "KT4-72"], ["FS1", "A"], ["FS2", "No.5"],
                  ["L", "1"], ["O", "1"], ["OST", "2"], ["OSTS", "LH3"], ["PS0", "KT4-72"], ["PS1", "A"],
                  ["R", "3"], ["USE", "排风"]],
    "Results": [{"kind": 0, "texts": {"0": "KT4-72", "1": "A", "2": "No.4"}, "values": {"0": 1650, "19": 4}},
                {"kind": 0, "texts": {"0": "KT4-72", "1": "A", "2": "No.5", "3": "Y132S-4", "9": "离心风机"},
                 "textBytes": {"8": "41004243"}, "values": {"0": 1450, "7": 21.5, "19": 5.5, "99": -0.5}}],
    "Selected": 1,
    "BeltDriveResult": {"kind": -1, "texts": {"1": "SPA"}, "values": {"0": 2, "1": 1120}}
  }, {"Index": 8, "Kind": 2}]
})";

// Snapshot of the fields that a refused or failed open must leave unchanged, compared field by
// field so a failure names the field that moved.
struct ProjectState {
    std::string name, customer, path;
    int items;
    bool modified;
};

ProjectState StateOf(const FanSelProject& p)
{
    return {p.Name, p.Customer, p.FilePath, p.Items.Count(), p.Modified};
}

void ExpectSameState(const ProjectState& a, const ProjectState& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.customer, b.customer);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.modified, b.modified);
}

// A project with a header, one item and a path, modified: what a refused open must leave alone.
void MakeOpenProject(FanSelProject& project)
{
    project.Name = "已打开";
    project.Customer = "老客户";
    project.FilePath = "/old/path.qnz";
    project.Items.Add(new FanSelItem);
    project.Modified = true;
}

} // namespace

TEST(ClassicProjectFile, DefaultProjectAndItemGoldenBytes)
{
    // Clears the fan use that a new item takes, so the item's text matches the empty text in the
    // golden bytes.
    SetNewItemFanUse("");
    FanSelProject project;
    // Creation times are zeroed on both project and item because the golden bytes store 0 for
    // each.
    project.CreateTime = 0;
    auto* item = new FanSelItem;
    item->CreateTime = 0;
    project.Items.Add(item);

    const std::string golden = DefaultProjectBytes(1);
    EXPECT_EQ(project.FileBytes(), golden);
    // The generator's defaults must give the same bytes as the class's own writer.
    EXPECT_EQ(Generate(R"({"items": [{}]})"), golden);
    EXPECT_EQ(golden.substr(0, 14), std::string("\x06\0\0\0GARVEN\x6D\0\0\0", 14));
    // One default item adds exactly its kind copy (4 bytes) plus the smallest record, so the
    // default record is a minimal one.
    EXPECT_EQ(golden.size() - DefaultProjectBytes(0).size(), 4 + FanSelItem::MinRecordBytes);
}

TEST(ClassicProjectFile, FullProjectReadsAndWritesBackByteForByte)
{
    TempFolder folder;
    const std::string bytes = Generate(FullProject);
    const std::string path = folder.Write("full.qnz", bytes);
    FanSelProject project;
    ASSERT_TRUE(project.LoadFromFile(path)) << project.LoadError();

    EXPECT_EQ(project.Name, "综合楼通风");
    EXPECT_EQ(project.Fax, "010-2");
    ASSERT_EQ(project.Items.Count(), 2);
    FanSelItem& item = *project.Items.Get(0);
    EXPECT_EQ(item.Index, 7);
    EXPECT_EQ(item.FanUse, "排风");
    EXPECT_EQ(item.DistanceFactor, 8);
    EXPECT_EQ(item.Poles, (std::array<bool, 4>{true, false, true, false}));
    ASSERT_EQ(item.Parts.Count(), 2);
    EXPECT_EQ(item.Parts.Get(1)->Quantity, 4);
    ASSERT_TRUE(item.HasSelectedResult());
    EXPECT_EQ(item.GetSelectedResult()->Text(9), "离心风机");
    EXPECT_EQ(item.KeyValues.Get("AS2"), "No.5");
    EXPECT_EQ(item.KeyValues.Get("BS1"), "SPA");
    EXPECT_EQ(item.BeltDriveResult.Get().kind, -1);

    // Byte-for-byte equality means every field, both candidates, the parts and the rebuilt
    // key/values come back exactly as stored.
    EXPECT_EQ(project.FileBytes(), bytes);
    // Writing to disk and reopening must give the same bytes again, so the file path does not
    // differ from FileBytes.
    ASSERT_TRUE(project.WriteFile(folder.File("again.qnz")));
    EXPECT_EQ(folder.Read("again.qnz"), bytes);
    FanSelProject reopened;
    ASSERT_TRUE(reopened.LoadFromFile(folder.File("again.qnz")));
    EXPECT_EQ(reopened.FileBytes(), bytes);
}

TEST(ClassicProjectFile, VersionsDecideCustomerBlockAndNumbering)
{
    struct Case {
        int version;
        // Versions 100 and -4 skip the customer block and read only the name, while 101 and up
        // read Customer, LinkMan, Tel and Fax.
        bool customerKept;   // the file's customer block is read
        std::vector<int> indexes;
    };
    const Case cases[] = {
        {100, false, {1, 2, 3}},
        {101, true, {1, 2, 3}},
        {102, true, {1, 2, 3}},
        {103, true, {5, 9, 5}},
        {109, true, {5, 9, 5}},
        {-4, false, {1, 2, 3}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string v = std::to_string(c.version);
        // The customer fields are put in the description only for versions above 100, the ones
        // that read that block.
        const std::string customer = c.version > 100 ? R"(, "Customer": "新客户", "Fax": "F")" : "";
        const std::string path = folder.Write(
            "v" + v + ".qnz", Generate(R"({"version": )" + v + R"(, "header": {"Name": "N")" + customer +
                                      R"(}, "items": [{"Index": 5}, {"Index": 9}, {"Index": 5}]})"));
        FanSelProject project;
        MakeOpenProject(project);
        // A link man set beforehand must come back empty, so the load replaces the whole header
        // even when the file stores no link man.
        project.LinkMan = "旧联系人";
        ASSERT_TRUE(project.LoadFromFile(path)) << project.LoadError();
        EXPECT_EQ(project.Customer, c.customerKept ? "新客户" : "");
        EXPECT_EQ(project.LinkMan, "");
        EXPECT_EQ(project.Fax, c.customerKept ? "F" : "");
        std::vector<int> indexes;
        project.Items.ForEach([&](const FanSelItem* item) { indexes.push_back(item->Index); });
        EXPECT_EQ(indexes, c.indexes);
        // A successful open takes the new path and clears Modified, unlike every refused case.
        EXPECT_EQ(project.FilePath, path);
        EXPECT_FALSE(project.Modified);
    }
}

TEST(ClassicProjectFile, RefusedFilesLeaveTheOpenProjectAlone)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"Norvo4's project file", projectgen::GenerateProjectFile("{}"), "这是Norvo4的工程文件，请用Norvo4打开："},
        {"version 110", Generate(R"({"version": 110})"), "工程文件由更新的版本保存，无法打开："},
        {"other word", Generate(R"({"magic": "GARVEX"})"), "不是本软件的工程文件，无法打开："},
        {"word in lower case", Generate(R"({"magic": "garven"})"), "不是本软件的工程文件，无法打开："},
        {"empty file", "", "不是本软件的工程文件，无法打开："},
        {"text", "hello, world\n", "不是本软件的工程文件，无法打开："},
        {"cut in the header", Generate(R"({"cutAt": 20})"), "工程文件已损坏或不完整，无法打开："},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("refused.qnz", c.bytes);
        FanSelProject project;
        MakeOpenProject(project);
        const ProjectState before = StateOf(project);
        EXPECT_FALSE(project.LoadFromFile(path));
        ExpectSameState(StateOf(project), before);
        // rfind(message, 0) == 0 tests that the error starts with the expected text; the next
        // check requires the path inside it too.
        EXPECT_EQ(project.LoadError().rfind(c.message, 0), 0u) << project.LoadError();
        EXPECT_NE(project.LoadError().find(path), std::string::npos);
    }
}

TEST(ClassicProjectFile, EachProgramRefusesTheOthersFile)
{
    // Norvo4's file start, without its first four bytes, equals the other program's signature, so
    // each decoder tells the two apart.
    EXPECT_EQ(Norvo4ProjectFileStart.substr(4), project::ProjectSignatureBytes);
    project::ProjectFileContent norvo4;
    EXPECT_EQ(project::DecodeProjectFile(Generate(FullProject), norvo4).status,
              project::ProjectFileStatus::NorvoFile);
    ProjectFileContent ours;
    EXPECT_EQ(DecodeProjectFile(projectgen::GenerateProjectFile(R"({"items": [{}]})"), ours).status,
              ProjectFileStatus::Norvo4File);
}

TEST(ClassicProjectFile, PathThatCannotBeOpenedChangesNothing)
{
    TempFolder folder;
    FanSelProject project;
    MakeOpenProject(project);
    const ProjectState before = StateOf(project);
    // A path that does not exist and a path that is a folder both fail before any decoding, with
    // the "cannot open" message.
    EXPECT_FALSE(project.LoadFromFile(folder.File("missing.qnz")));
    EXPECT_FALSE(project.LoadFromFile(folder.Path())); // a folder
    ExpectSameState(StateOf(project), before);
    EXPECT_EQ(project.LoadError().rfind("无法打开工程文件：", 0), 0u);
}

TEST(ClassicProjectFile, EveryCutIsRefusedWithoutTouchingTheProject)
{
    const std::string bytes = Generate(FullProject);
    // Every strict prefix, from the empty file to one byte short, must fail to decode; one cut
    // that reads as Ok stops the test and reports its length.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ProjectFileContent content;
        const ProjectFileStatus status = DecodeProjectFile(std::string_view(bytes).substr(0, n), content).status;
        ASSERT_NE(status, ProjectFileStatus::Ok) << "cut at " << n;
    }
    TempFolder folder;
    FanSelProject project;
    MakeOpenProject(project);
    const ProjectState before = StateOf(project);
    // 14 bytes is exactly the magic word and version header checked in the golden test, so the cut
    // falls right after a valid start.
    for (std::size_t n : {std::size_t{14}, bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_FALSE(project.LoadFromFile(folder.Write("cut.qnz", bytes.substr(0, n))));
        ExpectSameState(StateOf(project), before);
    }
}

// Another program changes the file while the open reads it (a sync client, a copy over the file):
// cut short, or written over in place with its old time put back. Refused as damaged, the open
// project staying.
TEST(ClassicProjectFile, AFileChangedWhileItIsReadIsRefusedAsDamaged)
{
    const std::string bytes = Generate(FullProject);
    // The file must be bigger than the page the helper cuts it to, so part of it is still unread
    // when the change happens.
    ASSERT_GT(bytes.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    std::string otherVersion = FullProject;
    // PF-07 becomes PF-08, a text of the same length, so the other version is the same size but
    // different; an overwrite in place cannot then be noticed by size alone.
    otherVersion.replace(otherVersion.find("PF-07"), 5, "PF-08");
    otherVersion = Generate(otherVersion);
    ASSERT_EQ(otherVersion.size(), bytes.size());
    ASSERT_NE(otherVersion, bytes);

    TempFolder folder;
    for (const bool cutShort : {true, false}) {
        SCOPED_TRACE(cutShort ? "cut short" : "written over, its time put back");
        const std::string path = folder.Write("changed.qnz", bytes);
        FanSelProject project;
        MakeOpenProject(project);
        const ProjectState before = StateOf(project);
        // The helper arranges the cut or overwrite during the read; keeping its result alive keeps
        // that arrangement in place until LoadFromFile has run.
        const auto change = testsupport::ChangeWhileRead(path, cutShort, otherVersion);
        EXPECT_FALSE(project.LoadFromFile(path));
        // Confirms the change really happened during the read, so a refusal is not caused by
        // something else.
        EXPECT_TRUE(change->Changed());
        ExpectSameState(StateOf(project), before);
        // The whole message is compared, including the extra line that tells a change during
        // reading apart from a file damaged on disk.
        EXPECT_EQ(project.LoadError(), "工程文件已损坏或不完整，无法打开：\n" + path + "\n文件在读取时被改动");
    }
}

TEST(ClassicProjectFile, CountsAndLengthsBeyondTheFileAreDamage)
{
    const char* descriptions[] = {
        R"({"itemsCount": 2147483647})",
        R"({"itemsCount": 2, "items": [{}]})",
        R"({"items": [{"ResultsCount": 1000000}]})",
        R"({"items": [{"PartsCount": 2147483647}]})",
        R"({"items": [{"KeyValuesCount": 99999999}]})",
        R"({"header": {"Name": {"length": 2147483647, "hex": "41"}}})",
        R"({"items": [{"EquipmentNo": {"length": 100000, "hex": "4142"}}]})",
    };
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        ProjectFileContent content;
        const ProjectFileReadResult read = DecodeProjectFile(Generate(description), content);
        EXPECT_EQ(read.status, ProjectFileStatus::Damaged);
        EXPECT_FALSE(read.error.Key().empty());
    }
}

// The least an item takes is its kind copy plus MinRecordBytes; two such items fill the file
// exactly.
TEST(ClassicProjectFile, CountsThatTheBytesLeftHoldReadAndOneMoreIsDamage)
{
    // New items take the least bytes an item may, their kind before each: two of them fill the file
    // exactly and read; a count of one more is damage, and so is a count of results one more than
    // the bytes left hold.
    ASSERT_EQ(Generate(R"({"items": [{}, {}]})").size(),
              Generate(R"({"items": []})").size() + 2 * (4 + FanSelItem::MinRecordBytes));
    const std::string result = R"({"kind": 0, "texts": {"1": "4A"}})";
    const struct {
        std::string file;
        int items;  // read; -1 when damaged
    } cases[] = {
        {Generate(R"({"items": [{}, {}]})"), 2},
        {Generate(R"({"items": [{}, {}], "itemsCount": 3})"), -1},
        {Generate(R"({"items": [{"Results": [)" + result + "," + result + "]}]}"), 1},
        {Generate(R"({"items": [{"Results": [)" + result + "," + result + R"(], "ResultsCount": 3}]})"), -1},
    };
    for (const auto& c : cases) {
        ProjectFileContent content;
        const ProjectFileReadResult read = DecodeProjectFile(c.file, content);
        EXPECT_EQ(read.status, c.items < 0 ? ProjectFileStatus::Damaged : ProjectFileStatus::Ok) << c.items;
        if (c.items >= 0) {
            EXPECT_EQ(content.items.size(), static_cast<std::size_t>(c.items));
        }
    }
}

TEST(ClassicProjectFile, FieldsOutOfRangeAreClampedOnRead)
{
    struct Case {
        const char* field;
        const char* stored;
        std::function<double(const FanSelItem&)> read;
        double expected;
    };
    // Each case stores one field plus one candidate of kind 1, so Selected has a single valid
    // index, 0. Values outside a field's range fall back to its default, for example
    // DriveArrangement 3 becomes 2, the default record's value. Values inside the range, such as
    // FlowUnit 3 or OutletAngle 3, are kept.
    const Case cases[] = {
        {"PressureType", "5", [](auto& i) { return i.PressureType; }, 0},
        {"PressureType", "1", [](auto& i) { return i.PressureType; }, 1},
        {"FlowUnit", "4", [](auto& i) { return i.FlowUnit; }, 0},
        {"FlowUnit", "3", [](auto& i) { return i.FlowUnit; }, 3},
        {"PressureUnit", "-1", [](auto& i) { return i.PressureUnit; }, 0},
        {"Frequency", "2", [](auto& i) { return i.Frequency; }, 0},
        {"Voltage", "7", [](auto& i) { return i.Voltage; }, 0},
        {"OutletAngle", "4", [](auto& i) { return i.OutletAngle; }, 0},
        {"OutletAngle", "3", [](auto& i) { return i.OutletAngle; }, 3},
        {"Rotation", "2", [](auto& i) { return i.Rotation; }, 0},
        {"OutletType", "9", [](auto& i) { return i.OutletType; }, 0},
        {"DriveArrangement", "3", [](auto& i) { return i.DriveArrangement; }, 2},
        {"OutlineType", "4", [](auto& i) { return i.OutlineType; }, 0},
        {"BladeMaterial", "2", [](auto& i) { return i.BladeMaterial; }, 0},
        {"DistanceMode", "3", [](auto& i) { return i.DistanceMode; }, 0},
        {"DistanceFactor", "9", [](auto& i) { return i.DistanceFactor; }, 0},
        {"BeltDriveState", "2", [](auto& i) { return i.BeltDriveState; }, -1},
        {"Kind", "4", [](auto& i) { return i.Kind; }, -1},
        {"Selected", "1", [](auto& i) { return i.Selected; }, -1},
        {"Selected", "-5", [](auto& i) { return i.Selected; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.stored);
        ProjectFileContent content;
        const std::string description = std::string(R"({"items": [{")") + c.field + "\": " + c.stored +
                                        R"(, "Results": [{"kind": 1}]}]})";
        ASSERT_EQ(DecodeProjectFile(Generate(description), content).status, ProjectFileStatus::Ok);
        EXPECT_EQ(c.read(*content.items[0]), c.expected);
    }
}

TEST(ClassicProjectFile, CandidatesOfNoKindAndNumbersThatAreNoValueAreMended)
{
    std::string bytes = Generate(R"({"items": [{"Flow": 1, "AirDensity": 2, "Results": [{"kind": 7, "values": {"3": 5}}],
                                     "Selected": 0}]})");
    // Put NaN and infinity into the stored Flow, AirDensity and candidate value 3.
    const auto replace = [&bytes](double from, double to) {
        // Each double is matched by its eight raw bytes in the file and the first match is
        // overwritten, so the values 1, 2 and 5 are picked to mark the target fields.
        const std::string f(reinterpret_cast<const char*>(&from), 8), t(reinterpret_cast<const char*>(&to), 8);
        const auto at = bytes.find(f);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 8, t);
    };
    replace(1, std::nan(""));
    replace(2, HUGE_VAL);
    replace(5, -HUGE_VAL);
    ProjectFileContent content;
    ASSERT_EQ(DecodeProjectFile(bytes, content).status, ProjectFileStatus::Ok);
    const FanSelItem& item = *content.items[0];
    // A non-finite Flow and AirDensity fall back to the default record's 6000 and 1.2, a kind of 7
    // becomes -1, and an infinite candidate value becomes 0.
    EXPECT_EQ(item.Flow, 6000);
    EXPECT_EQ(item.AirDensity, 1.2);
    EXPECT_EQ(item.Results.GetItem(0)->kind, -1);
    EXPECT_EQ(item.Results.GetItem(0)->values[3], 0);
}

TEST(ClassicProjectFile, StoredKeysAreReplacedByFreshOnes)
{
    ProjectFileContent content;
    ASSERT_EQ(DecodeProjectFile(Generate(R"({"items": [
        {"KeyValues": [["O", "9"], ["X", "y"]]},
        {"Rotation": 1, "KeyValues": [["X", "y"]], "Results": [{"kind": 2, "texts": {"2": "630"}}], "Selected": 0}]})"),
                                content)
                  .status,
              ProjectFileStatus::Ok);
    // Key/values in the file are not kept: an item with no chosen candidate ends with none, even
    // though it stored two.
    EXPECT_EQ(content.items[0]->KeyValues.Count(), 0);
    EXPECT_FALSE(content.items[1]->KeyValues.Exists("X"));
    // The second item's keys are rebuilt from its fields and its chosen candidate, so the stored X
    // is gone and AS2 takes the candidate's text 2, 630.
    EXPECT_EQ(content.items[1]->KeyValues.Get("O"), "1");
    EXPECT_EQ(content.items[1]->KeyValues.Get("AS2"), "630");
}

TEST(ClassicProjectFile, FuzzedFilesNeverCrashAndStayInRange)
{
    const std::string original = Generate(FullProject);
    // A fixed seed makes the 3000 rounds the same on each run, so a failure can be repeated.
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = original;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = random() % bytes.size();
            // About a quarter of the changed bytes are set to 0xFF, which tends to produce huge or
            // negative counts and lengths; the rest get random bytes.
            bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
        }
        // Every fifth round is also cut to a random length shorter than the file.
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        ProjectFileContent content;
        // Files that are refused are fine; only files that decode as Ok must meet the range rules
        // the reader enforces.
        if (DecodeProjectFile(bytes, content).status != ProjectFileStatus::Ok)
            continue;
        for (const auto& item : content.items) {
            ASSERT_TRUE(item->PressureType == 0 || item->PressureType == 1);
            ASSERT_TRUE(item->FlowUnit >= 0 && item->FlowUnit <= 3);
            ASSERT_TRUE(item->Selected == -1 || item->HasSelectedResult());
            ASSERT_TRUE(std::isfinite(item->Flow) && std::isfinite(item->PressurePa));
        }
    }
}

} // namespace classic
