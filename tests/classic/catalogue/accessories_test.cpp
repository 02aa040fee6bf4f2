// The accessory catalogue "part.dat": reading once per run, groups by key, and matching a fan
// model's key against the accessory types' model-name patterns.
#include "tests/classic/catalogue/ClassicFixture.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "tests/support/CutShortWhileRead.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace classic;
using namespace classic::test;

namespace {

// Returns a new CPartSpec owned by the caller until it is added to a provider's list; each inner
// token list becomes one CMatchSubName pattern, and an empty outer list gives a spec with no
// pattern, which the tests below show fits every model key.
CPartSpec* Spec(const std::string& name, std::vector<std::vector<std::string>> patterns)
{
    auto* spec = new CPartSpec;
    spec->Name = name;
    for (auto& tokens : patterns)
        spec->Patterns.Add(new CMatchSubName{std::move(tokens)});
    return spec;
}

// The caption is always the name plus " caption", which is what the matching test checks on the
// matched copy ("general A caption"); the providers passed in are handed over to the unit's list.
CPartMetaUnit* Unit(const std::string& group, const std::string& name, std::vector<CPartProvider*> providers)
{
    auto* unit = new CPartMetaUnit;
    unit->GroupName = group;
    unit->Name = name;
    unit->Caption = name + " caption";
    for (CPartProvider* p : providers)
        unit->Providers.Add(p);
    return unit;
}

CPartProvider* Provider(const std::string& name, std::vector<CPartSpec*> specs)
{
    auto* provider = new CPartProvider;
    provider->Name = name;
    for (CPartSpec* s : specs)
        provider->Specs.Add(s);
    return provider;
}

// Collects the matched units' names in list order, so a comparison checks both which units matched
// and how they were sorted.
std::vector<std::string> Names(CMyList<CPartMetaUnit_Matched>& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Get(i)->Name);
    return names;
}

// A program folder holding "lib/data/part.dat", made the program folder for the test.
class ProgramFolder {
public:
    // Writes the accessory file at the relative path the catalogue looks for, then makes the
    // scratch folder the program folder so a fresh CPartMetaManager reads it there.
    explicit ProgramFolder(const std::string& bytes)
    {
        folder_.Write("lib/data/part.dat", bytes);
        platform::SetProgramFolder(folder_.Path());
    }
    // Clears the program folder again so later tests do not read this scratch folder after it is
    // gone.
    ~ProgramFolder() { platform::SetProgramFolder({}); }
    std::string PartFile() const { return folder_.File("lib/data/part.dat"); }

private:
    testsupport::TempFolder folder_;
};

} // namespace

// Empty tokens are kept: a doubled or trailing underscore yields an empty token, and even an empty
// key gives one empty token.
TEST(ClassicAccessories, ModelKeysSplitAtEveryUnderscore)
{
    const struct {
        const char* key;
        std::vector<std::string> tokens;
    } cases[] = {
        {"S4_A_R90", {"S4", "A", "R90"}},
        {"A__B", {"A", "", "B"}},
        {"A_", {"A", ""}},
        {"", {""}},
        {"_", {"", ""}},
        // 乢 and 塤 end in the byte of "_" in code page 936; in memory they are whole characters.
        {"乢_塤", {"乢", "塤"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitModelKey(c.key, '_'), c.tokens) << c.key;
    // Checks the premise of the last case: in code page 936 the character's last byte is '_', so
    // splitting the converted bytes would cut it, while splitting the in-memory text does not.
    EXPECT_EQ(platform::Utf8ToCp936("乢").back(), '_');
}

// A pattern fits only with exactly as many tokens as the key, compared case-sensitively; "?"
// stands for any token, including an empty one (S4__R90 fits).
TEST(ClassicAccessories, PatternsFitByTokenCountAndEachToken)
{
    const struct {
        std::vector<std::string> pattern;
        const char* key;
        bool fits;
    } cases[] = {
        {{"S4", "?", "R90"}, "S4_A_R90", true},
        {{"S4", "?C", "R90"}, "S4_A_R90", true},  // only the first character counts
        {{"S4", "A"}, "S4_A_R90", false},
        {{"S4", "A", "R90", "?"}, "S4_A_R90", false},
        {{"s4", "A", "R90"}, "S4_A_R90", false},
        {{"S4", "", "R90"}, "S4__R90", false},  // an empty pattern token fits nothing, not even an empty token
        {{"S4", "?", "R90"}, "S4__R90", true},
        {{"乢", "A"}, "乢_A", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMatchSubName{c.pattern}.Fits(SplitModelKey(c.key, '_')), c.fits) << c.key;

    CPartSpec any;
    EXPECT_TRUE(any.Fits(SplitModelKey("", '_')));  // no pattern at all fits every model
    // A spec with several patterns fits when any one pattern fits: {"X"} fails on the token count,
    // {"S4","?","?"} fits S4_A_R90, and neither fits S5_A_R90.
    std::unique_ptr<CPartSpec> two(Spec("two", {{"X"}, {"S4", "?", "?"}}));
    EXPECT_TRUE(two->Fits(SplitModelKey("S4_A_R90", '_')));
    EXPECT_FALSE(two->Fits(SplitModelKey("S5_A_R90", '_')));
}

TEST(ClassicAccessories, MatchingKeepsFittingProvidersAndSortsByGroupName)
{
    // The catalogue is built in memory, turned into file bytes, and read back by a separate
    // manager from the program folder, so the test covers both writing and reading.
    CPartMetaManager source;
    Units_Data* general = source.AddGroup("");
    general->Add(Unit("B", "general B", {Provider("p", {Spec("any", {})})}));
    general->Add(Unit("A", "general A", {Provider("none fits", {Spec("x", {{"X", "?", "?"}})}),
                                         Provider("one of three", {Spec("s1", {{"Y"}}), Spec("s2", {{"S4", "?", "?"}}),
                                                                   Spec("s3", {{"S4"}})})}));
    general->Add(Unit("C", "general nothing", {Provider("q", {Spec("x", {{"Z", "Z", "Z"}})})}));
    source.AddGroup("离心")->Add(Unit("A", "category A", {Provider("r", {Spec("y", {{"?", "?", "?"}})})}));
    source.AddGroup("离心")->Add(Unit("A", "category again", {Provider("r", {Spec("y", {})})}));

    ProgramFolder folder(source.FileBytes());
    CPartMetaManager parts;
    CMyList<CPartMetaUnit_Matched> list;
    // Trace for S4_A_R90: "none fits" fails on X; in "one of three" only s2 fits (s1 and s3 have
    // one token); "general nothing" keeps no provider and is dropped; both units with group name A
    // come before B, the general one first here.
    parts.MatchParts("S4_A_R90", "离心", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"general A", "category again", "general B"}));
    CPartMetaUnit_Matched* a = list.Get(0);
    ASSERT_EQ(a->Providers.Count(), 1);
    EXPECT_EQ(a->Providers.Get(0)->Name, "one of three");
    ASSERT_EQ(a->Providers.Get(0)->Specs.Count(), 1);
    EXPECT_EQ(a->Providers.Get(0)->Specs.Get(0)->Name, "s2");
    EXPECT_EQ(a->Caption, "general A caption");
    EXPECT_EQ(a->GroupName, "A");
    // The matched accessory types are the catalogue's own objects.
    EXPECT_EQ(a->Providers.Get(0)->Specs.Get(0), parts.GetUnits("")->Get(1)->Providers.Get(1)->Specs.Get(1));
    // The later of two groups of one key is the one the map holds.
    EXPECT_EQ(parts.GetUnits("离心")->Get(0)->Name, "category again");
    // A category key that was never read gives a null list, not an empty one.
    EXPECT_EQ(parts.GetUnits("none"), nullptr);

    // An empty category is the general group: searched once, no unit twice.
    CMyList<CPartMetaUnit_Matched> general2;
    parts.MatchParts("S4_A_R90", "", general2);
    EXPECT_EQ(Names(general2), (std::vector<std::string>{"general A", "general B"}));
    // An unknown category adds nothing to the general group.
    CMyList<CPartMetaUnit_Matched> unknown;
    parts.MatchParts("S4_A_R90", "轴流", unknown);
    EXPECT_EQ(Names(unknown), (std::vector<std::string>{"general A", "general B"}));
}

TEST(ClassicAccessories, GroupNamesSortAsTheirEightBitBytes)
{
    // "电" (B5 E7) sorts after "a" (61) and before "风" (B7 E7) by its bytes; "ab" after its prefix "a".
    CPartMetaManager source;
    Units_Data* general = source.AddGroup("");
    for (const char* group : {"风", "ab", "电", "a"})
        general->Add(Unit(group, group, {Provider("p", {Spec("s", {})})}));
    ProgramFolder folder(source.FileBytes());
    CPartMetaManager parts;
    CMyList<CPartMetaUnit_Matched> list;
    // Every spec has no pattern, so every unit matches, and only the order of the group names is
    // tested.
    parts.MatchParts("K", "", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "ab", "电", "风"}));
}

TEST(ClassicAccessories, KeysWithDoubleByteCharactersEndingInTheUnderscoreByte)
{
    // The file holds code page 936: 乢 is 81 5F. Split in memory, the key still has two tokens.
    const std::string bytes = Layout()
                                  .I32(1).Text("").I32(1)
                                  .Text("g").Text("u").U8(0).Text("")
                                  .I32(1).Text("p").I32(1).Text("s").I32(1).I32(2).RawText("S\x81\x5F").Text("?")
                                  .F64(1).Text("").Text("");
    ProgramFolder folder(bytes);
    CPartMetaManager parts;
    CMyList<CPartMetaUnit_Matched> list;
    // "S乢_A" splits into the two tokens "S乢" and "A", which fit the pattern {"S乢", "?"}.
    parts.MatchParts("S乢_A", "", list);
    EXPECT_EQ(list.Count(), 1);
    CMyList<CPartMetaUnit_Matched> none;
    // "S乢" is a single token, so the token count differs from the two-token pattern and nothing
    // matches.
    parts.MatchParts("S乢", "", none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(ClassicAccessories, TheFileIsReadOnceEvenWhenMissingOrDamaged)
{
    testsupport::TempFolder folder;
    platform::SetProgramFolder(folder.Path());
    platform::ScopedScriptedDialogs dialogs;
    CPartMetaManager missing;
    // Load on a missing file still marks the manager loaded and shows no dialog.
    missing.Load();
    EXPECT_TRUE(missing.IsLoaded());
    CPartMetaManager source;
    source.AddGroup("")->Add(Unit("dj", "电机", {Provider("p", {Spec("s", {})})}));
    folder.Write("lib/data/part.dat", source.FileBytes());
    CMyList<CPartMetaUnit_Matched> list;
    missing.MatchParts("K", "", list);
    EXPECT_EQ(list.Count(), 0);  // not tried again while the program runs
    EXPECT_TRUE(dialogs->shown.empty());

    const std::string whole = source.FileBytes();
    // Every proper prefix of a valid file is refused whole: ReadFile fails, no group is kept, and
    // exactly one message is shown per attempt.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        folder.Write("lib/data/part.dat", whole.substr(0, cut));
        CPartMetaManager damaged;
        dialogs->shown.clear();
        EXPECT_FALSE(damaged.ReadFile(folder.File("lib/data/part.dat"))) << cut;
        EXPECT_EQ(damaged.Groups().Count(), 0) << cut;
        EXPECT_EQ(dialogs->shown.size(), 1u) << cut;
    }
    // A unit count of 2147483647 in a file holding only a few bytes must be refused rather than
    // followed.
    folder.Write("lib/data/part.dat", Layout().I32(1).Text("").I32(2147483647).Str());
    CPartMetaManager huge;
    EXPECT_FALSE(huge.ReadFile(folder.File("lib/data/part.dat")));

    // Cut short by another program while it is read (an update copying over it).
    CPartMetaManager large;
    // Two hundred groups make the file longer than a 4096-byte page plus a margin, so the cut made
    // during the read falls inside the data still to be read.
    for (int i = 0; i < 200; ++i)
        large.AddGroup("G" + std::to_string(i))->Add(Unit("dj", "电机", {Provider("p", {Spec("s", {{"A"}})})}));
    const std::string largeBytes = large.FileBytes();
    ASSERT_GT(largeBytes.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    const std::string path = folder.Write("lib/data/part.dat", largeBytes);
    CPartMetaManager cutShort;
    dialogs->shown.clear();
    {
        // The helper cuts the file short while ReadFile is reading it; Cut() confirms the cut
        // really happened, so the failure is not caused by something else.
        testsupport::CutShortWhileRead cut(path);
        EXPECT_FALSE(cutShort.ReadFile(path));
        EXPECT_TRUE(cut.Cut());
    }
    EXPECT_EQ(cutShort.Groups().Count(), 0);
    EXPECT_EQ(dialogs->shown.size(), 1u);
    platform::SetProgramFolder({});
}

TEST(ClassicAccessories, AssignMakesDeepCopies)
{
    CPartMetaManager source;
    source.AddGroup("")->Add(Unit("dj", "电机", {Provider("p", {Spec("s", {{"A", "?"}})})}));
    CPartMetaUnit_Matched matched;
    // MatchUnit with tokens {"A","B"} keeps the provider whose pattern {"A","?"} fits; the matched
    // unit's lists point at the source's specs.
    source.MatchUnit(*source.Groups().Get(0)->Get(0), SplitModelKey("A_B", '_'), matched);
    matched.Name = "电机";
    matched.Required = true;
    CPartMetaUnit_Matched copy;
    // Assign builds new provider, spec and pattern objects, and the copy's spec list owns them,
    // while the matched original's list only refers to the catalogue's objects.
    copy.Assign(matched);
    EXPECT_EQ(copy.Name, "电机");
    EXPECT_TRUE(copy.Required);
    ASSERT_EQ(copy.Providers.Count(), 1);
    CPartSpec* copied = copy.Providers.Get(0)->Specs.Get(0);
    CPartSpec* original = matched.Providers.Get(0)->Specs.Get(0);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->Name, "s");
    ASSERT_EQ(copied->Patterns.Count(), 1);
    EXPECT_EQ(copied->Patterns.Get(0)->Tokens, (std::vector<std::string>{"A", "?"}));
    EXPECT_NE(copied->Patterns.Get(0), original->Patterns.Get(0));
    EXPECT_TRUE(copy.Providers.Get(0)->Specs.Owns());
    EXPECT_FALSE(matched.Providers.Get(0)->Specs.Owns());
}
