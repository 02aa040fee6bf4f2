/*
 * Tests FanSelProject's .qnz project files: a save reopens to the same bytes, texts the code page
 * cannot hold are named before saving, and every older version reads. Files of another program or
 * a newer version are refused quietly; cut, changed or damaged files fail with one error dialog.
 * Each failed open is checked with MakeKeptProject before the open and ExpectUntouched after it.
 * Files are laid out from JSON descriptions by Generate; DecodeProjectFile is called directly
 * where only the decoding matters. Untitled names, item numbering and default view settings are
 * covered as well.
 */
#include "tests/project/ProjectTestSupport.h"

#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "project/ProjectFile.h"
#include "tests/support/CharacterRun.h"
#include "tests/support/CutShortWhileRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

using projecttest::FullCandidate;
using projecttest::ProjectTest;

namespace {

// The whole file as bytes, to compare with FileBytes or with a second save.
std::string FileOf(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Each test starts from the base fixture's project, folder and recorded dialogs.
class ProjectFileTest : public ProjectTest {
protected:
    // A project with header data, view settings and two items, one with candidates.
    void FillProject()
    {
        FanSelProject& p = Project();
        p.projectName = "岚朔 工程";
        p.customerName = "客户";
        p.createTime = 45000.25;
        p.flowUnit = 1;
        p.brandByPart.Add("ptdj", "VORK");
        p.viewSettings.Add("curvetype", "1");
        // Item a carries candidates, an accessory and a series, so those blocks are in the file
        // too.
        auto* a = new FanSelItem;
        a->number = 1;
        a->tagNo = "PF-1";
        a->fanTypeCode = "0101";
        a->results.AddCopy(FullCandidate(0, "KT4-72", "4A"));
        a->results.AddCopy(FullCandidate(0, "KT4-72", "5A"));
        a->selectedIndex = 0;
        a->accessories.Add("fj", "FJ-1");
        auto* s = new SerieName;
        s->name = "KT4-72";
        s->modelNames.Add("4A");
        a->series.Add(s);
        auto* b = new FanSelItem;
        b->number = 2;
        // Item b has two flows and a second pressure, so its display map holds paired values.
        b->flow = 3000;
        b->flow2 = 1500;
        b->pressure2 = 200;
        p.items.Add(a);
        p.items.Add(b);
        // Display maps are refreshed here so the saved file holds what the fields say.
        p.items.ForEach([](FanSelItem* item) { item->RefreshDisplayMap(); });
    }

    // The state a failed open must leave alone.
    void ExpectUntouched(const std::string& fileName, const std::string& context)
    {
        // Holds ASSERTs, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop at the first broken
        // case.
        EXPECT_EQ(Project().fileName, fileName) << context;
        ASSERT_EQ(Project().GetItemCount(), 1) << context;
        EXPECT_EQ(Project().items.Get(0)->tagNo, "keep") << context;
        EXPECT_EQ(Project().projectName, "kept") << context;
    }
    std::string MakeKeptProject()
    {
        // The project a failed open must leave alone: one item tagged "keep" and a fileName that
        // is never written.
        Project().Reset();
        Project().projectName = "kept";
        auto* item = new FanSelItem;
        item->tagNo = "keep";
        Project().items.Add(item);
        Project().fileName = folder.File("kept.qnz");
        return Project().fileName;
    }
};

// Byte equality after a reopen shows each field read back and written again the same way.
TEST_F(ProjectFileTest, SaveOpenSaveGivesTheSameBytes)
{
    FillProject();
    const std::string first = folder.File("a.qnz");
    ASSERT_TRUE(Project().SaveToFile(first));
    EXPECT_EQ(Project().fileName, first);
    EXPECT_FALSE(Project().IsUntitled());
    const std::string bytes = FileOf(first);
    EXPECT_EQ(bytes, Project().FileBytes());

    // Cleared before loading, so every value checked below comes from the file.
    Project().NewUntitled();
    ASSERT_TRUE(Project().LoadFromFile(first));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(Project().projectName, "岚朔 工程");
    EXPECT_EQ(Project().viewSettings.Get("curvetype"), "1");
    ASSERT_EQ(Project().GetItemCount(), 2);
    EXPECT_EQ(Project().items.Get(0)->results.GetCount(), 2);
    // 3000 and 1500 shown as 0.83/0.42, that is each divided by 3600 and given two decimals.
    EXPECT_EQ(Project().items.Get(1)->displayMap.Get("Flow"), "0.83/0.42"); // in the header's unit

    const std::string second = folder.File("b.qnz");
    ASSERT_TRUE(Project().SaveToFile(second));
    EXPECT_EQ(FileOf(second), bytes);
}

// The check before a save names what would not read back: the characters the code page lacks, at
// most twenty a field with the count of the others, an undecodable byte kept from a file that
// would make a character with the letter typed after it ("丄" of 0x81 and "A"), and bytes that are
// no UTF-8 (from a workbook). Saved anyway, each becomes "?" (one for each byte that is no UTF-8)
// and the rest of its text reads back as it was. A NUL is a character like any other here (a
// duty-list cell "PF_x0000_-1"): not named, and kept.
TEST_F(ProjectFileTest, TextsThatWouldNotReadBackAreNamedAndSavedAsQuestionMarks)
{
    FillProject();
    // 2000 characters the code page lacks: only the first 20 are listed, and moreCharacters counts
    // the other 1980.
    const std::string hangul = testsupport::CharacterRun(0xAC00, 2000);
    const std::string first20 = testsupport::CharacterRun(0xAC00, 20);
    // The text the decoder gives for the lone byte 0x81, which the check names as not reading
    // back.
    const std::string escaped = platform::Cp936ToUtf8("\x81");
    const std::string withNul("PF\0-1", 5);
    FanSelItem* item = Project().items.Get(0);
    item->tagNo = escaped + "A";
    item->designPower = hangul;
    item->RefreshDisplayMap();
    FanSelItem* second = Project().items.Get(1);
    second->tagNo = withNul;
    // E9 A3 is a cut-off UTF-8 sequence, as is each F0 9F 98; the three runs are eight bytes,
    // hence two "?" before "A " and six after it on reading back.
    second->remark = "\xE9\xA3" "A \xF0\x9F\x98\xF0\x9F\x98" "ab";
    second->RefreshDisplayMap();

    // Three entries in item then field order; the tagNo with a NUL gives none.
    const UnstorableTexts texts = Project().TextsTheFileCannotHold();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].field, "设备编号");
    EXPECT_EQ(texts[0].itemNumber, 1);
    EXPECT_EQ(texts[0].characters, escaped);
    EXPECT_EQ(texts[0].moreCharacters, 0u);
    EXPECT_EQ(texts[1].field, "电机功率");
    EXPECT_EQ(texts[1].characters, first20);
    EXPECT_EQ(texts[1].moreCharacters, 1980u);
    EXPECT_EQ(texts[2].field, "备注");
    EXPECT_EQ(texts[2].itemNumber, 2);
    // Bytes that are no UTF-8 are named by the replacement character.
    EXPECT_EQ(texts[2].characters, "\xEF\xBF\xBD");

    const std::string path = folder.File("a.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    Project().NewUntitled();
    ASSERT_TRUE(Project().LoadFromFile(path));
    EXPECT_EQ(Project().items.Get(0)->tagNo, "?A");
    // One "?" per character the code page lacks.
    EXPECT_EQ(Project().items.Get(0)->designPower, std::string(2000, '?'));
    EXPECT_EQ(Project().items.Get(1)->tagNo, withNul);
    EXPECT_EQ(Project().items.Get(1)->remark, "??A ??????ab");
}

TEST_F(ProjectFileTest, ANewProjectIsTheLaidOutFile)
{
    // NewUntitled takes the project's brand for a part from this table's brandfirst column, as the
    // expected brandByPart shows.
    projecttest::ScopedTable parts(catalogue::SlotAccessoryParts, {{"code"}, {"brandfirst"}}, {{"ptdj", "VORK"}});
    Project().NewUntitled();
    Project().createTime = 45001.5;
    const std::string expected =
        Generate(R"({"header": {"createTime": 45001.5, "brandByPart": [["ptdj", "VORK"]]}})");
    // A new project's bytes equal a file holding only its create time and that brand, so every
    // other field is at its default.
    EXPECT_EQ(Project().FileBytes(), expected);
    EXPECT_EQ(Project().signature, "*&%GJ岚@￥朔%汀#%&&^");
    EXPECT_EQ(project::ProjectSignatureBytes.size(), 20u);
}

// Version 6 stores view values as text, version 5 as numbers that read back as text; version 4 and
// below have no view block.
TEST_F(ProjectFileTest, EveryVersionReads)
{
    struct Case {
        const char* name;
        const char* description;
        std::vector<std::pair<std::string, std::string>> view;
    };
    const Case cases[] = {
        {"version 6: texts", R"({"version": 6, "view": [["curvetype", "2"], ["a", "x"]]})", {{"curvetype", "2"}, {"a", "x"}}},
        {"version 5: numbers", R"({"version": 5, "view": [["curvetype", 1], ["b", 0.1], ["c", 1234567.891]]})",
         {{"curvetype", "1"}, {"b", "0.1"}, {"c", "1234567.891"}}},
        {"version 5: a later equal key wins", R"({"version": 5, "view": [["k", 1], ["k", 2]]})", {{"k", "2"}}},
        {"version 4: no view settings", R"({"version": 4})", {}},
        {"version 0", R"({"version": 0})", {}},
        {"version -3", R"({"version": -3})", {}},
    };
    for (const Case& c : cases) {
        std::string json = c.description;
        // Inserted before the closing brace, so every case also carries the same header and one
        // item.
        json.insert(json.size() - 1, R"(, "header": {"projectName": "P", "altitude": 300},
            "items": [{"number": 3, "tagNo": "T"}])");
        const std::string path = folder.Write("v.qnz", Generate(json));
        Project().Reset();
        // Count below equals the case's size, so this entry is dropped even when the file has no
        // view block.
        Project().viewSettings.Add("stale", "1"); // a file without the block starts from the defaults
        ASSERT_TRUE(Project().LoadFromFile(path)) << c.name;
        EXPECT_EQ(Project().projectName, "P") << c.name;
        EXPECT_EQ(Project().altitude, 300) << c.name;
        ASSERT_EQ(Project().GetItemCount(), 1) << c.name;
        EXPECT_EQ(Project().items.Get(0)->tagNo, "T") << c.name;
        EXPECT_EQ(Project().viewSettings.Count(), static_cast<int>(c.view.size())) << c.name;
        for (const auto& [key, value] : c.view)
            EXPECT_EQ(Project().viewSettings.Get(key), value) << c.name << " " << key;
    }
}

// Refused without a message; the caller learns which refusal it was, to tell the user.
TEST_F(ProjectFileTest, AnotherProgramsFileOrALaterVersionIsRefusedQuietly)
{
    using project::ProjectFileStatus;
    struct Case {
        const char* file;
        ProjectFileStatus refusal;
    };
    const Case cases[] = {
        {R"({"signature": "GARVEN"})", ProjectFileStatus::NorvoFile},
        {R"({"signature": "GARVE"})", ProjectFileStatus::OtherSignature},
        {R"({"signature": ""})", ProjectFileStatus::OtherSignature},
        {R"({"signature": {"length": -5, "hex": ""}})", ProjectFileStatus::OtherSignature},
        {R"({"version": 7})", ProjectFileStatus::NewerVersion},
        {R"({"cutAt": 3})", ProjectFileStatus::OtherSignature},
    };
    for (const Case& c : cases) {
        const std::string kept = MakeKeptProject();
        const std::string path = folder.Write("other.qnz", Generate(c.file));
        // Set to Ok first so the expectation shows the call wrote the refusal.
        ProjectFileStatus refusal = ProjectFileStatus::Ok;
        EXPECT_FALSE(Project().LoadFromFile(path, &refusal)) << c.file;
        EXPECT_EQ(refusal, c.refusal) << c.file;
        ASSERT_NO_FATAL_FAILURE(ExpectUntouched(kept, c.file));
    }
    // No case shows a dialog; telling the user is the caller's part.
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(ProjectFileTest, AFileCutAnywhereFailsAndLeavesTheProjectAsItWas)
{
    FillProject();
    // The bytes of the full project, cut at every length below.
    const std::string bytes = Project().FileBytes();
    // A version-6 file is whole only up to its last byte: even a cut where the header's
    // smart-selection settings begin is damage.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        project::ProjectFileContent content;
        const auto result = project::DecodeProjectFile(std::string_view(bytes).substr(0, cut), content);
        // Every prefix fails, and failedAt never lies past the cut.
        EXPECT_NE(result.status, project::ProjectFileStatus::Ok) << cut;
        EXPECT_LE(result.failedAt, cut);
    }

    // Through the project: a sample of cuts, each reported once, the project untouched.
    int shown = 0;
    // Every 997th cut from byte 30, to keep the file writes few.
    for (std::size_t cut = 30; cut < bytes.size(); cut += 997) {
        const std::string kept = MakeKeptProject();
        const std::string path = folder.Write("cut.qnz", bytes.substr(0, cut));
        EXPECT_FALSE(Project().LoadFromFile(path)) << cut;
        ASSERT_NO_FATAL_FAILURE(ExpectUntouched(kept, std::to_string(cut)));
        ++shown;
        // Exactly one new dialog per failed open.
        ASSERT_EQ(dialogs->shown.size(), static_cast<std::size_t>(shown));
        EXPECT_EQ(dialogs->shown.back().caption, "错误");
        EXPECT_NE(dialogs->shown.back().text.find(path), std::string::npos);
    }
}

TEST_F(ProjectFileTest, CountsThatTheBytesLeftHoldReadAndOneMoreIsDamage)
{
    // Items of the least bytes an item takes (an empty use, nothing else) fill the file exactly: as
    // many as the count says read, and a count of one more is damage. So is a count of candidates
    // one more than the bytes left hold.
    const std::string least = R"({"useCode": ""})";
    const std::string items = R"({"items": [)" + least + "," + least + "]";
    // Two least items add exactly 2 * MinimumStoredBytes, so no byte is spare and a count of three
    // must fail on the bytes left.
    ASSERT_EQ(Generate(items + "}").size(), Generate(R"({"items": []})").size() + 2 * FanSelItem::MinimumStoredBytes);
    const std::string candidate = R"({"kind": 0, "texts": {"1": "4A"}})";
    const struct {
        std::string file;
        int items;  // read; -1 when damaged
    } cases[] = {
        {Generate(items + "}"), 2},
        {Generate(items + R"(, "itemsCount": 3})"), -1},
        {Generate(R"({"items": [{"candidates": [)" + candidate + "," + candidate + "]}]}"), 1},
        {Generate(R"({"items": [{"candidates": [)" + candidate + "," + candidate + R"(], "candidatesCount": 3}]})"), -1},
    };
    for (const auto& c : cases) {
        project::ProjectFileContent content;
        const auto result = project::DecodeProjectFile(c.file, content);
        // Only Damaged counts as the refusal here, not another status.
        EXPECT_EQ(result.status, c.items < 0 ? project::ProjectFileStatus::Damaged : project::ProjectFileStatus::Ok) << c.items;
        if (c.items >= 0) {
            EXPECT_EQ(content.items.size(), static_cast<std::size_t>(c.items));
        }
    }
}

// Another program changes the file while the open reads it (a sync client, a copy over the file):
// cut short, or written over in place with its old time put back. The damaged-file message, and
// the open project stays.
TEST_F(ProjectFileTest, AFileChangedWhileItIsReadIsReportedAsDamaged)
{
    FillProject();
    const std::string bytes = Project().FileBytes();
    // The file must reach past the first 4096-byte page plus a margin, so a cut at the page falls
    // inside it.
    ASSERT_GT(bytes.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    Project().projectName = "岚朔 车间";
    // The new name keeps the file's size, so the change can overwrite the file in place.
    const std::string otherVersion = Project().FileBytes();
    ASSERT_EQ(otherVersion.size(), bytes.size());
    ASSERT_NE(otherVersion, bytes);

    for (const bool cutShort : {true, false}) {
        SCOPED_TRACE(cutShort ? "cut short" : "written over, its time put back");
        const std::string path = folder.Write("changed.qnz", bytes);
        const std::string kept = MakeKeptProject();
        dialogs->shown.clear();
        // The file changes during the open's read; Changed below confirms the change really
        // happened then.
        const auto change = testsupport::ChangeWhileRead(path, cutShort, otherVersion);
        EXPECT_FALSE(Project().LoadFromFile(path));
        EXPECT_TRUE(change->Changed());
        ASSERT_NO_FATAL_FAILURE(ExpectUntouched(kept, "changed while read"));
        ASSERT_EQ(dialogs->shown.size(), 1u);
        // The same message as a damaged file, naming the path.
        EXPECT_EQ(dialogs->shown[0].text, "工程文件已损坏或不完整，无法打开：\n" + path);
        EXPECT_EQ(dialogs->shown[0].caption, "错误");
    }
}

// Only version 3 may end where the smart-selection settings would begin; version 4 and later must
// hold them.
TEST_F(ProjectFileTest, OnlyAFileOlderThanTheSmartSettingsMayEndBeforeThem)
{
    struct Case {
        int version;
        bool opens;
    };
    const Case cases[] = {{3, true}, {4, false}, {5, false}, {6, false}};
    for (const Case& c : cases) {
        const std::string kept = MakeKeptProject();
        const std::string path = folder.Write("short.qnz", Generate(R"({"version": )" + std::to_string(c.version) +
                                                                    R"(, "header": {"projectName": "Short",
            "smartSettings": false}, "noItemCount": true})"));
        dialogs->shown.clear();
        EXPECT_EQ(Project().LoadFromFile(path), c.opens) << c.version;
        if (c.opens) {
            EXPECT_EQ(Project().projectName, "Short");
            EXPECT_EQ(Project().GetItemCount(), 0);
            // Defaults fill the settings a version-3 file lacks.
            EXPECT_EQ(Project().velocityPriority, 5);
            EXPECT_EQ(Project().motorSpeedMaxPercent, "110");
            EXPECT_TRUE(dialogs->shown.empty());
        } else {
            ASSERT_NO_FATAL_FAILURE(ExpectUntouched(kept, std::to_string(c.version)));
            ASSERT_EQ(dialogs->shown.size(), 1u) << c.version;
            EXPECT_EQ(dialogs->shown.back().caption, "错误");
        }
    }
}

TEST_F(ProjectFileTest, DamagedFilesNeverCrashAndNeverHalfLoad)
{
    FillProject();
    const std::string bytes = Project().FileBytes();
    // A fixed seed, so every run damages the same bytes.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = bytes;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < flips; ++f) {
            // Mostly the counts and lengths of the first kilobytes, where a flip changes the layout.
            const std::size_t at = random() % 3 == 0 ? random() % damaged.size() : random() % 1200;
            damaged[at] = static_cast<char>(random());
        }
        const std::string kept = MakeKeptProject();
        const std::string path = folder.Write("fuzz.qnz", damaged);
        // Either a whole project that encodes into a file that decodes again, or a failed open
        // that left everything as it was.
        if (Project().LoadFromFile(path)) {
            // Whatever was read is a whole project that saves and opens again.
            EXPECT_EQ(Project().fileName, path);
            const std::string again = Project().FileBytes();
            project::ProjectFileContent content;
            EXPECT_EQ(project::DecodeProjectFile(again, content).status, project::ProjectFileStatus::Ok);
        } else {
            ASSERT_NO_FATAL_FAILURE(ExpectUntouched(kept, "round " + std::to_string(round)));
        }
    }
}

// A missing file gets its own message, unlike the damaged-file one.
TEST_F(ProjectFileTest, AFileThatCannotBeReadIsAFailedOpen)
{
    const std::string kept = MakeKeptProject();
    EXPECT_FALSE(Project().LoadFromFile(folder.File("missing.qnz")));
    ASSERT_NO_FATAL_FAILURE(ExpectUntouched(kept, "missing"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "Error");
    EXPECT_EQ(dialogs->shown[0].text.rfind("Can't Open Project File", 0), 0u);
}

TEST_F(ProjectFileTest, UntitledIsDecidedByTheFileNameAlone)
{
    // These cases are judged on the name alone; "A.QNZ" in capitals counts as untitled while
    // "a.qnz.bak" does not.
    const std::pair<std::string, bool> cases[] = {
        {FanSelProject::UntitledFileName(), true},
        {"/work/a.qnz", false},
        {"/work/A.QNZ", true},
        {"/work/old.qnz/~~NEWFILE", true},
        {"/work/a.qnz.bak", false},
        {"a.qnz", false},
    };
    for (const auto& [name, untitled] : cases) {
        Project().fileName = name;
        EXPECT_EQ(Project().IsUntitled(), untitled) << name;
    }
    Project().NewUntitled();
    // NewUntitled names the file ~~NEWFILE inside folder.Path().
    EXPECT_EQ(Project().fileName, folder.Path() + "~~NEWFILE");
    EXPECT_TRUE(Project().IsUntitled());
}

TEST_F(ProjectFileTest, NumberingDeletingAndFreeNumbers)
{
    // Replaces the project's items with new ones of the given numbers, in the given order.
    auto withNumbers = [&](std::vector<int> numbers) {
        Project().items.Clear();
        for (int n : numbers) {
            auto* item = new FanSelItem;
            item->number = n;
            Project().items.Add(item);
        }
    };
    auto numbers = [&] {
        std::vector<int> out;
        Project().items.ForEach([&](const FanSelItem* item) { out.push_back(item->number); });
        return out;
    };
    struct DeleteCase {
        std::vector<int> before;
        int position;
        std::vector<int> after;
    };
    // Numbers above the deleted one move down: deleting number 1 from {3,1,2} leaves {3,2},
    // renumbered {2,1}.
    const DeleteCase deletes[] = {
        {{1, 2, 3}, 0, {1, 2}},
        {{3, 1, 2}, 1, {2, 1}},    // sorted by something else: numbers above the deleted one go down
        {{1, 2, 3}, 2, {1, 2}},
        {{1, 2, 3}, 3, {1, 2, 3}}, // outside the list: nothing
        {{1, 2, 3}, -1, {1, 2, 3}},
    };
    for (const DeleteCase& d : deletes) {
        withNumbers(d.before);
        // DeleteItem returns the position it was given, inside the list or not.
        EXPECT_EQ(Project().DeleteItem(d.position), d.position);
        EXPECT_EQ(numbers(), d.after) << d.position;
    }
    // The cases fit "from the item count plus one, step past numbers in use": {2,3} starts at 3,
    // which is taken, so 4; {1,2,5} starts at 4.
    const std::pair<std::vector<int>, int> free[] = {{{}, 1}, {{2, 3}, 4}, {{1, 3}, 4}, {{1, 2, 5}, 4}, {{4, 3, 2}, 5}};
    for (const auto& [before, next] : free) {
        withNumbers(before);
        EXPECT_EQ(Project().NextFreeNumber(), next);
    }
    withNumbers({5, 3});
    // An item's own number is no conflict; 5 is taken only when asked for another number, and 6 is
    // unused.
    EXPECT_FALSE(Project().IsNumberUsedByOther(5, 5));
    EXPECT_TRUE(Project().IsNumberUsedByOther(5, 3));
    EXPECT_FALSE(Project().IsNumberUsedByOther(6, 3));
}

TEST_F(ProjectFileTest, NewProjectsStartFromTheDefaultViewSettings)
{
    Project().viewSettings.Add("curvetype", "1");
    // Reset keeps the view settings, so only NewUntitled goes back to the defaults.
    Project().Reset();
    EXPECT_EQ(Project().viewSettings.Get("curvetype"), "1");
    Project().NewUntitled();
    EXPECT_EQ(Project().viewSettings.Count(), 0);
    // With no entries, Get still answers "0" for curvetype.
    EXPECT_EQ(Project().viewSettings.Get("curvetype"), "0");
}

} // namespace
