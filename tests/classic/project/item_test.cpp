/*
 * Tests of FanSelItem that build their inputs in code: candidate records through Candidate, and an
 * accessory catalogue through CPartMetaManager written into a temporary program folder. The chosen
 * candidate is the entry of Results at index Selected, and GetKind, the power and speed getters,
 * KeyValues and the default accessories all read from that entry. The accessory tests hand
 * SetDefaultParts, GetPartsWeight and GetMotorPartText a manager they never fill, so every
 * expected part, weight and text comes from the catalogue that AccessoryFile wrote into the
 * folder.
 */
#include "classic/catalogue/ParaData.h"
#include "classic/catalogue/PartMeta.h"
#include "classic/project/FanSelItem.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "tests/classic/project/ClassicProjectSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace classic;
using testsupport::TempFolder;

namespace {

::CResultRecord Candidate(int kind, std::vector<std::pair<int, double>> values, std::vector<std::pair<int, const char*>> texts = {})
{
    ::CResultRecord r;
    r.kind = kind;
    // Each pair is a value slot and its value; slots not listed keep the record's defaults.
    for (auto [slot, v] : values)
        r.values[slot] = v;
    for (auto [slot, t] : texts)
        r.SetText(slot, t);
    return r;
}

// An accessory catalogue: a general group with a required motor (two providers, the first with two
// variants) and an optional guard, a group for "离心风机" with a required isolator, a group
// for "轴流风机" with a required unit whose provider has no variant.
std::string AccessoryFile()
{
    // The catalogue is built in memory only to get its file bytes, and the manager goes away when
    // the function returns.
    CPartMetaManager m;
    // Specs are listed in call order, and the motor tests depend on ABB giving 5.5/4 before 7.5/4.
    const auto spec = [](CPartProvider& p, const char* name, double weight, const char* first, const char* second) {
        auto* s = new CPartSpec;
        s->Name = name;
        s->Weight = weight;
        s->FirstText = first;
        s->SecondText = second;
        p.Specs.Add(s);
    };
    const auto unit = [](Units_Data& g, const char* group, const char* name, bool required) {
        auto* u = new CPartMetaUnit;
        u->GroupName = group;
        u->Name = name;
        u->Required = required;
        u->Caption = name;
        g.Add(u);
        return u;
    };
    const auto provider = [](CPartMetaUnit& u, const char* name) {
        auto* p = new CPartProvider;
        p->Name = name;
        u.Providers.Add(p);
        return p;
    };
    // The group with the empty name is the general one: its motor reaches items of either category
    // and of none.
    Units_Data& general = *m.AddGroup("");
    CPartMetaUnit* motor = unit(general, "dj", "电机", true);
    CPartProvider* abb = provider(*motor, "ABB");
    spec(*abb, "5.5/4", 40, "DJ", "5.5/4");
    spec(*abb, "7.5/4", 55, "DJ", "7.5/4");
    // A second motor provider with the same variant name but another weight and text, so a result
    // shows which provider was matched.
    spec(*provider(*motor, "西门子"), "5.5/4", 42, "DJ", "5.5/4 SIEMENS");
    CPartMetaUnit* guard = unit(general, "fh", "防护网", false);
    spec(*provider(*guard, "K"), "W-1", 2.5, "", "guard");
    CPartMetaUnit* isolator = unit(*m.AddGroup("离心风机"), "jz", "减振器", true);
    spec(*provider(*isolator, "K"), "JZ-1", 1.25, "JZ", "");
    // A required unit whose only provider is given no spec, so it has nothing to add.
    CPartMetaUnit* empty = unit(*m.AddGroup("轴流风机"), "zz", "支架", true);
    provider(*empty, "K");
    return m.FileBytes();
}

// A program folder holding that catalogue as "lib/data/part.dat", for the duration of a test.
class AccessoryFolder {
public:
    // The catalogue is written before the program folder is pointed at it, and the folder is reset
    // on destruction so later tests see no catalogue.
    AccessoryFolder()
    {
        folder_.Write("lib/data/part.dat", AccessoryFile());
        platform::SetProgramFolder(folder_.Path());
    }
    ~AccessoryFolder() { platform::SetProgramFolder({}); }
    // Copying is deleted so only one object ever resets the program folder.
    AccessoryFolder(const AccessoryFolder&) = delete;
    AccessoryFolder& operator=(const AccessoryFolder&) = delete;

private:
    TempFolder folder_;
};

// Each part becomes "brand|part|spec|quantity", for example "ABB|电机|5.5/4|1", in list order.
std::vector<std::string> PartNames(const FanSelItem& item)
{
    std::vector<std::string> names;
    item.Parts.ForEach([&](const CPartUnit* p) {
        names.push_back(p->Brand + "|" + p->Part + "|" + p->Spec + "|" + std::to_string(p->Quantity));
    });
    return names;
}

} // namespace

TEST(ClassicItem, NewItemDefaults)
{
    // The fan-use keys are set only around the construction: a new item takes the first key, "送风",
    // and clearing them afterwards keeps later tests free of them.
    SetFanUseKeys({"送风", "排风"});
    const double before = platform::DateTimeNow();
    FanSelItem item;
    SetFanUseKeys({});
    EXPECT_GE(item.CreateTime, before);
    EXPECT_LE(item.CreateTime, platform::DateTimeNow());
    EXPECT_EQ(item.FanUse, "送风");
    EXPECT_EQ(item.Index, 1);
    EXPECT_EQ(item.Kind, -1);
    EXPECT_EQ(item.Count, 1);
    EXPECT_EQ(item.Selected, -1);
    EXPECT_EQ(item.BeltDriveState, -1);
    EXPECT_EQ(item.DriveArrangement, 2);
    EXPECT_EQ(item.Reserved, 1);
    EXPECT_EQ(item.BeltDriveResult.Get().kind, 0);
    // Twelve numeric defaults are compared as one array, so a failure prints them all together.
    EXPECT_EQ((std::array<double, 12>{item.Flow, item.Pressure, item.AirDensity, item.FlowM3h, item.PressurePa,
                                      item.AxialLowerDeviation, item.AxialUpperDeviation, item.PipeTolerance,
                                      item.SafetyMargin, item.DirectTolerance, item.BoxResistance, item.MaxBeltSpeed}),
              (std::array<double, 12>{6000, 800, 1.2, 6000, 800, 0, 50, 20, 10, 0.2, 80, 0}));
    EXPECT_TRUE(item.AllSeries && item.AllSubSeries && item.FullBeltChart);
    EXPECT_FALSE(item.UseSafetyMargin || item.LimitBeltSpeed || item.LimitSpeedDifference);
    EXPECT_EQ(item.Poles, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(item.BeltSections, (std::array<bool, 4>{false, false, false, false}));
    FanSelItem other;
    // Two items built in turn still get different Ids.
    EXPECT_NE(item.Id(), other.Id());
}

TEST(ClassicItem, ChosenCandidateKindPowerAndSpeed)
{
    struct Case {
        const char* what;
        int kind;
        double power, speed, shaftPower;
    };
    // Slots 0 speed (belt), 3 shaft power (belt), 6 motor power (axial: shaft power), 7 speed
    // (belt: specific sound level), 19 rated power of the chosen motor (belt and axial).
    const Case cases[] = {
        {"belt-driven", 0, 19, 0, 3},
        {"direct-driven", 1, 6, 7, 0},
        {"axial", 2, 19, 7, 6},
        {"pipe", 3, 6, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FanSelItem item;
        // Item Kind 3 differs from every candidate's kind, so GetKind must follow the chosen
        // candidate.
        item.Kind = 3;
        std::vector<std::pair<int, double>> slots;
        // Each slot holds its own number, so an expected value names the slot it came from: belt
        // power 19 is slot 19, and 0 means no slot is read.
        for (int s : {0, 3, 6, 7, 19})
            slots.emplace_back(s, s);
        item.Results.AddCopy(Candidate(c.kind, slots));
        // A second, empty candidate shows that the getters read index Selected and not the last
        // entry.
        item.Results.AddCopy(Candidate(c.kind, {}));
        item.Selected = 0;
        EXPECT_EQ(item.GetKind(), c.kind);
        EXPECT_EQ(item.GetPower(), c.power);
        EXPECT_EQ(item.GetSpeed(), c.speed);
        EXPECT_EQ(item.GetShaftPower(), c.shaftPower);
    }
}

TEST(ClassicItem, WithoutAChosenCandidate)
{
    platform::ScopedScriptedDialogs dialogs;
    FanSelItem item;
    item.Kind = 2;
    item.Results.AddCopy(Candidate(0, {{19, 4}}));
    // -1, 1 (one past the only candidate) and 7 all mean no choice, so GetKind falls back to the
    // item's own Kind 2 and every getter gives 0.
    for (int selected : {-1, 1, 7}) {
        item.Selected = selected;
        EXPECT_FALSE(item.HasSelectedResult());
        EXPECT_EQ(item.GetKind(), 2);
        EXPECT_EQ(item.GetPower(), 0);
        EXPECT_EQ(item.GetSpeed(), 0);
        EXPECT_EQ(item.GetShaftPower(), 0);
        EXPECT_EQ(item.GetMotorPoles(), 0);
        EXPECT_EQ(item.GetSelectedResult(), nullptr);
    }
    // The three passes show three messages in all, not one per getter call.
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->shown[0].text, "没有选型结果");
    item.Selected = 0;
    // ClearResults empties Results and also resets Selected to -1.
    item.ClearResults();
    EXPECT_EQ(item.Results.GetCount(), 0);
    EXPECT_EQ(item.Selected, -1);
}

TEST(ClassicItem, KeyValuesOfTheChosenCandidate)
{
    FanSelItem item;
    item.Rotation = 1;
    item.OutletAngle = 2;
    item.BladeMaterial = 1;
    item.FanUse = "排风";
    item.BeltDriveResult.Edit().SetText(1, "SPB");
    item.Results.AddCopy(Candidate(2, {}, {{0, "KA-35"}, {1, "500"}, {2, "6叶"}, {3, "4极"}}));
    // With no chosen candidate, UpdateKeyValues leaves the map empty.
    item.UpdateKeyValues();
    EXPECT_EQ(item.KeyValues.Count(), 0) << "no chosen candidate";

    item.Selected = 0;
    // OutlineType 0 to 2 give LH1 to LH3 and 3 gives the empty text, while OST is always the
    // number as text.
    for (const auto& [type, name] : std::vector<std::pair<int, std::string>>{{0, "LH1"}, {1, "LH2"}, {2, "LH3"}, {3, ""}}) {
        item.OutlineType = type;
        item.UpdateKeyValues();
        EXPECT_EQ(item.KeyValues.Get("OSTS"), name);
        EXPECT_EQ(item.KeyValues.Get("OST"), std::to_string(type));
    }
    // The prefixes D, F, A and P read the candidate's text slots (DS0 is slot 0, "KA-35"), and BS1
    // reads the belt-drive result's slot 1, "SPB".
    const std::pair<const char*, const char*> keys[] = {
        {"O", "1"}, {"R", "2"}, {"L", "1"}, {"USE", "排风"}, {"DS0", "KA-35"}, {"DS1", "500"}, {"FS2", "6叶"},
        {"BS1", "SPB"}, {"AS2", "6叶"}, {"AS3", "4极"}, {"PS1", "500"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(item.KeyValues.Get(key), value) << key;
    // Eighteen keys in all after the last pass, the OutlineType 3 one.
    EXPECT_EQ(item.KeyValues.Count(), 18);
}

TEST(ClassicItem, TheTwoCopies)
{
    platform::ScopedScriptedDialogs dialogs;
    FanSelItem source;
    source.Index = 4;
    source.Category = "离心风机";
    source.SeriesList = "KT4-72;";
    source.AllSeries = false;
    source.Flow = 1234;
    source.Poles = {false, true, false, true};
    source.BeltSections = {true, false, false, false};
    source.BearingLifeL10 = 20000;
    source.DrawingName = "a.dxf";
    source.BeltDriveState = 1;
    source.BeltDriveResult.Edit().kind = -1;
    source.BeltDriveResult.Edit().SetText(1, "SPA");
    source.Results.AddCopy(Candidate(0, {{0, 1450}}, {{2, "No.5"}}));
    source.Selected = 0;
    source.Parts.Add(new CPartUnit{"ABB", "电机", "5.5/4", 1});
    source.Parts.Add(new CPartUnit{"K", "减振器", "JZ-1", 4});
    source.MatchedParts.Add(new CPartMetaUnit_Matched);

    // A predicate that is true only when the field came from source, with the result expected
    // after Assign and after AssignDutyAndResults.
    struct Check {
        const char* field;
        std::function<bool(const FanSelItem&)> fromSource;
        bool byAssign, byWorkingCopy;
    };
    const Check checks[] = {
        {"Index", [](auto& i) { return i.Index == 4; }, true, true},
        {"Flow", [](auto& i) { return i.Flow == 1234; }, true, true},
        {"Poles", [](auto& i) { return !i.Poles[0]; }, true, true},
        {"Results", [](auto& i) { return i.HasSelectedResult() && i.Results.GetItem(0)->values[0] == 1450; }, true, true},
        {"BeltDriveState", [](auto& i) { return i.BeltDriveState == 1; }, true, true},
        {"BeltDriveResult", [](auto& i) { return i.BeltDriveResult.Get().Text(1) == "SPA"; }, true, true},
        {"Category", [](auto& i) { return i.Category == "离心风机"; }, true, false},
        {"SeriesList", [](auto& i) { return i.SeriesList == "KT4-72;" && !i.AllSeries; }, true, false},
        {"BeltSections", [](auto& i) { return i.BeltSections[0]; }, true, false},
        {"BearingLifeL10", [](auto& i) { return i.BearingLifeL10 == 20000; }, true, false},
        {"Parts", [](auto& i) { return i.Parts.Count() == 2; }, true, false},
        {"MatchedParts", [](auto& i) { return i.MatchedParts.Count() == 1; }, true, false},
        {"DrawingName", [](auto& i) { return i.DrawingName == "a.dxf"; }, false, false},
        {"KeyValues rebuilt", [](auto& i) { return i.KeyValues.Get("FS2") == "No.5"; }, true, false},
    };
    auto copy = std::make_unique<FanSelItem>();
    auto working = std::make_unique<FanSelItem>();
    // This part has to be gone afterwards: AssignDutyAndResults empties Parts and does not take
    // source's parts.
    working->Parts.Add(new CPartUnit{"X", "Y", "Z", 1});
    const auto copyId = copy->Id();
    copy->Assign(source);
    working->AssignDutyAndResults(source);
    for (const Check& c : checks) {
        EXPECT_EQ(c.fromSource(*copy), c.byAssign) << "Assign " << c.field;
        EXPECT_EQ(c.fromSource(*working), c.byWorkingCopy) << "AssignDutyAndResults " << c.field;
    }
    EXPECT_EQ(working->Parts.Count(), 0);
    // Assign copies fields but keeps the target's own Id.
    EXPECT_EQ(copy->Id(), copyId);

    // The copy's accessories and candidates are its own.
    {
        // The copy is taken from a heap item that is then deleted, and source is changed in
        // between. Copy still reads quantity 1 and its own candidates, so Assign copies parts and
        // results and does not share them.
        FanSelItem* gone = new FanSelItem;
        gone->Assign(source);
        source.Parts.Get(0)->Quantity = 9;
        copy->Assign(*gone);
        delete gone;
    }
    ASSERT_EQ(copy->Parts.Count(), 2);
    EXPECT_EQ(copy->Parts.Get(0)->Quantity, 1);
    EXPECT_EQ(copy->Parts.Get(1)->Spec, "JZ-1");
    EXPECT_EQ(copy->Results.GetItem(0)->Text(2), "No.5");
}

TEST(ClassicItem, RecordOfAnAccessory)
{
    ProjectWriter out;
    const CPartUnit part{"西门子", "电机", "5.5/4", 3};
    part.Write(out);
    // Each text adds its length at two bytes per Chinese character: "西门子" 6, "电机" 4 and "5.5/4" 5.
    EXPECT_EQ(out.Bytes().size(), CPartUnit::MinBytes + 6 + 4 + 5);
    ClassicReader in(out.Bytes());
    CPartUnit back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back, part);
    // Cutting one byte off the record makes Read return false.
    ClassicReader cut(std::string_view(out.Bytes()).substr(0, out.Bytes().size() - 1));
    EXPECT_FALSE(CPartUnit().Read(cut));
}

// The default motor accessory is the variant nearest the motor the selection chose, never the
// catalogue's first one and never one below the fan's shaft power.
TEST(ClassicItem, TheDefaultMotorIsTheOneTheSelectionChose)
{
    AccessoryFolder folder;
    struct Case {
        const char* what;
        int kind;
        const char* series;
        int powerSlot, shaftSlot;
        double rated, shaftPower;
        const char* motor; // empty: no motor variant fits
    };
    // ABB offers 5.5 kW and then 7.5 kW, both with four poles; a 1450 r/min fan has four poles.
    const Case cases[] = {
        {"axial, 7.5 kW chosen", 2, "KA-35", 19, 6, 7.5, 6.1, "7.5/4"},
        {"axial, 5.5 kW chosen", 2, "KA-35", 19, 6, 5.5, 4.2, "5.5/4"},
        {"axial, shaft power above every variant", 2, "KA-35", 19, 6, 11, 9, ""},
        {"belt-driven, 7.5 kW recommended", 0, "KT4-72", 19, 3, 7.5, 5.9, "7.5/4"},
        {"direct-driven, 7.5 kW motor", 1, "KD-11", 6, -1, 7.5, 0, "7.5/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPartMetaManager accessories;
        FanSelItem item;
        // Speed is slot 0 for belt drive and slot 7 otherwise; 1450 r/min means four poles and
        // matches the "/4" variants.
        std::vector<std::pair<int, double>> slots = {{c.kind == 0 ? 0 : 7, 1450}, {c.powerSlot, c.rated}};
        // The direct-driven case has no shaft-power slot.
        if (c.shaftSlot >= 0)
            slots.emplace_back(c.shaftSlot, c.shaftPower);
        item.Results.AddCopy(Candidate(c.kind, slots, {{0, c.series}}));
        item.Selected = 0;
        item.SetDefaultParts("KT4-72_A_5", accessories);
        const std::vector<std::string> expected =
            *c.motor ? std::vector<std::string>{std::string("ABB|电机|") + c.motor + "|1"} : std::vector<std::string>{};
        EXPECT_EQ(PartNames(item), expected);
        EXPECT_EQ(item.GetMotorPartText(accessories), c.motor);
    }
}

TEST(ClassicItem, DefaultAccessoriesWeightAndMotorText)
{
    AccessoryFolder folder;
    struct Case {
        const char* category;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"离心风机", {"ABB|电机|5.5/4|1", "K|减振器|JZ-1|1"}},
        {"轴流风机", {"ABB|电机|5.5/4|1"}}, // a provider without a variant adds nothing
        {"", {"ABB|电机|5.5/4|1"}},
    };
    // Only required units are added, so the optional guard never appears, and "轴流风机" adds nothing
    // for its variant-less provider.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        CPartMetaManager accessories;
        FanSelItem item;
        item.Category = c.category;
        // This stale part has to vanish, because SetDefaultParts replaces the list.
        item.Parts.Add(new CPartUnit{"old", "old", "old", 1});
        item.SetDefaultParts("KT4-72_A_5", accessories);
        EXPECT_EQ(PartNames(item), c.parts);
    }

    CPartMetaManager accessories;
    FanSelItem item;
    item.Category = "离心风机";
    item.Parts.Add(new CPartUnit{"K", "防护网", "W-1", 2});     // general group: 2 x 2.5
    item.Parts.Add(new CPartUnit{"K", "减振器", "JZ-1", 4});    // category group: 4 x 1.25
    item.Parts.Add(new CPartUnit{"K", "减振器", "JZ-9", 100});  // unknown variant
    item.Parts.Add(new CPartUnit{"西门子", "电机", "5.5/4", 1}); // 42, the first motor
    item.Parts.Add(new CPartUnit{"ABB", "电机", "7.5/4", 1});   // 55
    // 2×2.5 + 4×1.25 + 42 + 55 = 107; the unknown JZ-9 adds nothing however many there are.
    EXPECT_DOUBLE_EQ(item.GetPartsWeight(accessories), 5 + 5 + 42 + 55);
    // The motor text is the matched spec's second text for the first motor in the list, here
    // Siemens.
    EXPECT_EQ(item.GetMotorPartText(accessories), "5.5/4 SIEMENS");
    item.Category = "轴流风机";
    // Under "轴流风机" the isolator's group no longer applies, so its 4×1.25 drops out of the weight.
    EXPECT_DOUBLE_EQ(item.GetPartsWeight(accessories), 5 + 42 + 55);
    item.Parts.Clear();
    EXPECT_EQ(item.GetMotorPartText(accessories), "");

    // With the empty category only the general group is searched, so the isolator of "离心风机" is not
    // found.
    EXPECT_EQ(FindPartSpec(CPartUnit{"ABB", "电机", "7.5/4", 1}, "", accessories)->Weight, 55);
    EXPECT_EQ(FindPartSpec(CPartUnit{"ABB", "电机", "9/4", 1}, "", accessories), nullptr);
    EXPECT_EQ(FindPartSpec(CPartUnit{"K", "减振器", "JZ-1", 1}, "", accessories), nullptr);
}

TEST(ClassicItem, CommittingAnotherCandidateRematchesTheAccessories)
{
    AccessoryFolder folder;
    FanSelItem item;
    item.Category = "离心风机";
    // Both run at 1450 r/min with a 5.5 kW motor recommended.
    item.Results.AddCopy(Candidate(0, {{0, 1450}, {19, 5.5}}, {{0, "KT4-72"}, {2, "No.4"}}));
    item.Results.AddCopy(Candidate(0, {{0, 1450}, {19, 5.5}}, {{0, "KT4-72"}, {2, "No.5"}}));
    auto* stale = new CPartMetaUnit_Matched;
    stale->Name = "stale";
    item.MatchedParts.Add(stale);
    item.Parts.Add(new CPartUnit{"old", "old", "old", 1});

    // CommitResult sets Selected, rebuilds KeyValues, swaps the stale matched units for the
    // catalogue's and resets the parts to the defaults.
    item.CommitResult(1);
    EXPECT_EQ(item.Selected, 1);
    EXPECT_EQ(item.KeyValues.Get("FS2"), "No.5");
    std::vector<std::string> matched;
    item.MatchedParts.ForEach([&](const CPartMetaUnit_Matched* u) { matched.push_back(u->Name); });
    // Matched units are listed in order, general group first and then the category's, and the
    // optional guard is among them, though only required units give parts.
    EXPECT_EQ(matched, (std::vector<std::string>{"电机", "防护网", "减振器"}));
    EXPECT_EQ(PartNames(item), (std::vector<std::string>{"ABB|电机|5.5/4|1", "K|减振器|JZ-1|1"}));
}
