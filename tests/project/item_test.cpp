/*
 * Checks FanSelItem's derived values and editing rules against hand-built candidates and small
 * catalogue tables. SlotNumbered fills each value slot with its own index, so an accessor's result
 * tells which slot it read for a kind. Choose makes a candidate the item's only result and its
 * chosen one. WeightTest installs series, motor, own-motor and accessory tables for GetTotalWeight
 * and GetSizeTypeName, and sets settings.innerMode and settings.productLine for each case. Other
 * tests cover motor-variant changes, Assign, required accessories, use names and series texts.
 */
#include "tests/project/ProjectTestSupport.h"

#include "project/FanSelItem.h"

#include <gtest/gtest.h>

using projecttest::FullCandidate;
using projecttest::ProjectTest;
using projecttest::ScopedTable;

namespace {

// A candidate whose value n is n, so an accessor's result names the slot it read.
CResultRecord SlotNumbered(int kind)
{
    CResultRecord c;
    c.kind = kind;
    for (int i = 0; i < ResultValueCount; ++i)
        c.values[i] = i;
    // Text 8 holds the listed series, which GetListedSeries returns for kinds that have one.
    c.SetText(8, "listed");
    return c;
}

// An item whose chosen candidate is the given one.
void Choose(FanSelItem& item, const CResultRecord& c)
{
    item.results.Clear();
    // The copy becomes index 0, which selectedIndex 0 then points at.
    item.results.AddCopy(c);
    item.selectedIndex = 0;
}

using ItemTest = ProjectTest;

TEST_F(ItemTest, CandidateValuesAreReadFromTheSlotsOfTheirKind)
{
    struct Case {
        int kind;
        double power, poles, fanWeight, voltage, velocity, efficiency, noise;
    };
    // Each row gives the slot number read per kind, for example kind 0 takes power from slot 47
    // and weight from slot 42. Kind 4 takes its poles from text 2 ("4") rather than a slot, and
    // kind 7 reads zero everywhere.
    const Case cases[] = {
        {0, 47, 38, 42, 52, 6, 1, 4},
        {1, 6, 20, 0, 8, 19, 0, 5},
        {2, 63, 14, 0, 8, 60, 23, 5},
        {3, 6, 20, 0, 8, 15, 0, 5},
        {4, 11, 4, 0, 5, 41, 8, 40},
        {7, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        CResultRecord c = SlotNumbered(k.kind);
        c.SetText(2, "4");
        FanSelItem item;
        Choose(item, c);
        const CResultRecord* chosen = item.GetSelectedResult();
        EXPECT_EQ(item.GetPower(), k.power) << k.kind;
        EXPECT_EQ(item.GetPoles(), k.poles) << k.kind;
        EXPECT_EQ(FanSelItem::GetFanWeight(chosen), k.fanWeight) << k.kind;
        EXPECT_EQ(FanSelItem::GetMotorVoltage(chosen), k.voltage) << k.kind;
        EXPECT_EQ(FanSelItem::GetOutletVelocity(chosen), k.velocity) << k.kind;
        EXPECT_EQ(FanSelItem::GetEfficiency(chosen), k.efficiency) << k.kind;
        EXPECT_EQ(FanSelItem::GetNoise(chosen), k.noise) << k.kind;
        // Kind 7 gives "0" instead of the listed text.
        EXPECT_EQ(FanSelItem::GetListedSeries(chosen), k.kind == 7 ? "0" : "listed") << k.kind;
    }
    FanSelItem none;
    // With no chosen candidate, or a null pointer, the accessors give zero or empty.
    EXPECT_EQ(none.GetPower(), 0);
    EXPECT_EQ(none.GetPoles(), 0);
    EXPECT_EQ(FanSelItem::GetNoise(nullptr), 0);
    EXPECT_EQ(FanSelItem::GetListedSeries(nullptr), "");
    // A roof candidate whose pole text is no whole number has no poles, without failing.
    CResultRecord roof = SlotNumbered(4);
    // Text 2 set to a letter, a fraction or empty must each give 0 poles.
    for (const char* text : {"x", "4.5", ""}) {
        roof.SetText(2, text);
        FanSelItem item;
        Choose(item, roof);
        EXPECT_EQ(item.GetPoles(), 0) << text;
    }
}

TEST_F(ItemTest, DefaultMotorDistanceComesFromTheChosenCandidate)
{
    struct Case {
        int kind;
        const char* text1;
        double expected;
    };
    // Kind 0 uses slot 53 and kind 4 slot 44. Kind 2 parses text 1, so "350" gives 350 and "abc"
    // gives 0. Kinds 1 and 3 give 0.
    const Case cases[] = {{0, "", 53}, {2, "350", 350}, {2, "abc", 0}, {4, "", 44}, {1, "", 0}, {3, "", 0}};
    for (const Case& k : cases) {
        CResultRecord c = SlotNumbered(k.kind);
        c.SetText(1, k.text1);
        FanSelItem item;
        Choose(item, c);
        EXPECT_EQ(item.GetDefaultMotorDistance(), k.expected) << k.kind << " " << k.text1;
    }
    EXPECT_EQ(FanSelItem().GetDefaultMotorDistance(), 0);
}

TEST_F(ItemTest, ConstructorsAndClearingResults)
{
    // A built item also starts with belt-drive state -1, use code ptfj and curvePointFlow -1.
    FanSelItem working(3, 2, 1.5, 1, 1, 50, 1);
    EXPECT_EQ(working.number, 3);
    EXPECT_EQ(working.count, 2);
    EXPECT_EQ(working.flowUnit, 1);
    EXPECT_EQ(working.pressureType, 1);
    EXPECT_EQ(working.pressureUnit, 1);
    EXPECT_EQ(working.beltDriveState, -1);
    EXPECT_EQ(working.useCode, "ptfj");
    EXPECT_EQ(working.curvePointFlow, -1);

    FanSelItem item;
    Choose(item, SlotNumbered(0));
    item.SetMotorSpecs("S");
    // Set away from -1 so ClearResults can be seen resetting it.
    item.beltDriveState = 0;
    // ClearResults drops the candidates, the selection, the belt-drive state and the motor specs
    // together.
    item.ClearResults();
    EXPECT_EQ(item.results.GetCount(), 0);
    EXPECT_EQ(item.selectedIndex, -1);
    EXPECT_EQ(item.beltDriveState, -1);
    EXPECT_EQ(item.motorSpecs, "");
    EXPECT_FALSE(item.HasSelectedResult());
    EXPECT_EQ(item.GetKind(), -1);
}

TEST_F(ItemTest, ANewMotorVariantUndoesASavedBeltDrive)
{
    struct Case {
        const char* stored;
        int state;
        const char* given;
        int stateAfter;
        bool savedAfter;
    };
    // Only a changed new text over a non-empty stored one, with state 1, resets the state to 0 and
    // unsaves the drive. The same text, an empty stored text or state 0 leave both as they were.
    const Case cases[] = {
        {"A", 1, "B", 0, false},
        {"A", 1, "A", 1, true},
        {"", 1, "B", 1, true},
        {"A", 0, "B", 0, true},
    };
    for (const Case& c : cases) {
        FanSelItem item;
        item.motorSpecs = c.stored;
        item.beltDriveState = c.state;
        // Set as saved in every case, so that a reset shows.
        item.beltDriveSaved = true;
        item.SetMotorSpecs(c.given);
        EXPECT_EQ(item.motorSpecs, c.given);
        EXPECT_EQ(item.beltDriveState, c.stateAfter) << c.stored << "->" << c.given;
        EXPECT_EQ(item.beltDriveSaved, c.savedAfter) << c.stored << "->" << c.given;
    }
}

TEST_F(ItemTest, AssignIsAWholeCopyExceptTheIdentityWhenKept)
{
    FanSelItem source;
    source.number = 8;
    source.tagNo = "S-8";
    source.remark = "r";
    auto* s = new SerieName;
    s->name = "KT4-72";
    s->modelNames.Add("4A");
    source.series.Add(s);
    source.flow = 5000;
    source.flow2 = 2500;
    source.speedRatio = 2.0;
    Choose(source, FullCandidate(0, "KT4-72", "4A"));
    source.motorSpecs = "NEW";
    source.beltDriveState = 1;
    source.beltDriveSaved = true;
    // Kind and slot 5 are marked so the copied drive can be told apart from a default one.
    source.beltDrive.Edit().kind = -1;
    source.beltDrive.Edit().values[5] = 180;
    source.accessories.Add("fj", "FJ-1");
    source.arrangement = "II2";

    for (bool keep : {true, false}) {
        FanSelItem target;
        target.number = 2;
        target.tagNo = "T-2";
        target.motorSpecs = "OLD";
        target.accessories.Add("old", "x");
        // With keep true the target holds on to its number and tag. Everything else, accessories
        // included, is replaced.
        target.Assign(source, keep);
        EXPECT_EQ(target.number, keep ? 2 : 8);
        EXPECT_EQ(target.tagNo, keep ? "T-2" : "S-8");
        EXPECT_EQ(target.remark, "r");
        ASSERT_EQ(target.series.Count(), 1);
        EXPECT_EQ(target.series.Get(0)->GetText(), "KT4-72[4A,]");
        EXPECT_EQ(target.speedRatio, 2.0);
        EXPECT_EQ(target.motorSpecs, "NEW");
        EXPECT_EQ(target.beltDriveState, 1); // a plain copy, whatever the target held
        EXPECT_TRUE(target.beltDriveSaved);
        EXPECT_EQ(target.beltDrive.Get().values[5], 180);
        EXPECT_EQ(target.results.GetCount(), 1);
        EXPECT_EQ(target.selectedIndex, 0);
        EXPECT_FALSE(target.accessories.Exists("old"));
        EXPECT_EQ(target.accessories.Get("fj"), "FJ-1");
        // The map is rebuilt after the copy, so Index follows whichever number stayed.
        EXPECT_EQ(target.displayMap.Get("Index"), keep ? "2" : "8"); // rebuilt
    }
    // The source is independent of the copy.
    EXPECT_EQ(source.series.Count(), 1);

    // A copied drive is the copy's own, and copying an item that saved none clears the target's.
    FanSelItem copy;
    copy.Assign(source, true);
    // Changing the source after the copy must not reach the copy's drive.
    source.beltDrive.Edit().values[5] = 90;
    EXPECT_EQ(copy.beltDrive.Get().values[5], 180);
    const FanSelItem none;
    // The source holds no drive, so Assign releases the target's drive.
    copy.Assign(none, true);
    EXPECT_FALSE(copy.beltDrive.IsHeld());
    // A released drive reads as zeros.
    EXPECT_EQ(copy.beltDrive.Get().values[5], 0);
}

class WeightTest : public ProjectTest {
protected:
    // Two series of fan type 0101: KT4-72 of size type B and KTA of size type A.
    ScopedTable series{catalogue::SlotSeriesEntries, {{"ccode"}, {"name"}, {"sizetypename"}},
                       {{"0101", "KT4-72", "B"}, {"0101", "KTA", "A"}}};
    // One standard motor weighing 50 that matches the item's type, brand and specs S1.
    ScopedTable motors{catalogue::SlotMotors,
                       {{"Category"}, {"type"}, {"brand"}, {"Pole", CT_INT}, {"Pole2", CT_INT}, {"specs"},
                        {"MotorName"}, {"Weight", CT_DOUBLE}},
                       {{"0101", "ptdj", "VORK", "4", "0", "S1", "Y1", "50"}}};
    // The series' own motor M-20 weighs 20; only the fixed-motor case uses it.
    ScopedTable ownMotors{catalogue::SlotSeriesMotors, {{"Series"}, {"MotorName"}, {"specs"}, {"Weight", CT_DOUBLE}},
                          {{"KT4-72", "M-20", "F1", "20"}}};
    // Accessory rows that fit any fan model: fj weighs 7 and fm weighs 3.
    ScopedTable specs{catalogue::SlotAccessorySpecs,
                      {{"ccode"}, {"typecode"}, {"fanmodel"}, {"specs"}, {"weight", CT_DOUBLE}},
                      {{"0101", "fj", "?", "FJ-1", "7"}, {"0101", "fm", "?", "FM-1", "3"}}};

    void MakeBeltItem(FanSelItem& item, const char* series_, const char* arrangement)
    {
        CResultRecord c;
        c.kind = 0;
        // Slot 42 is kind 0's fan weight (100), and slot 54 holds the 30 added as the base in the
        // cases below.
        c.values[42] = 100;
        c.values[54] = 30;
        c.SetText(0, "KT4-72");
        c.SetText(8, series_);
        Choose(item, c);
        item.fanTypeCode = "0101";
        item.motorType = "ptdj";
        item.motorBrand = "VORK";
        item.motorSpecs = "S1";
        item.motorName = "M-20";
        item.arrangement = arrangement;
        item.accessories.Add("fj", "FJ-1");
        item.accessories.Add("fm", "FM-1");
        item.accessories.Add("none", "x"); // no record: adds nothing
    }
};

TEST_F(WeightTest, TotalWeightByArrangementSizeTypeAndRun)
{
    struct Case {
        const char* name;
        bool inner;
        int line;
        const char* series;
        const char* arrangement;
        bool fixed;
        double expected;
    };
    // Traced: fan 100, base 30, motor 50, accessories 7 + 3 = 10, own motor 20. So II2 gives 100 +
    // 30 + 50 = 180, other arrangements give 100 + 10 + 50 = 160, and a fixed motor gives 100 + 10
    // + 20 = 130.
    const Case cases[] = {
        {"outside inner mode, air conditioning: fan and base", false, 0, "KT4-72", "II1", false, 130},
        {"outside inner mode, no arrangement: fan alone", false, 0, "KT4-72", "", false, 100},
        {"size type A on II1: the fan alone", true, 0, "KTA", "II1", false, 100},
        {"II2: fan, base and motor", true, 0, "KT4-72", "II2", false, 180},
        {"other arrangements: fan, accessories and motor", true, 0, "KT4-72", "", false, 160},
        {"engineering fans count motor and accessories too", false, 1, "KT4-72", "", false, 160},
        {"a fixed motor's weight is the model motor's", true, 0, "KT4-72", "", true, 130},
    };
    for (const Case& c : cases) {
        // settings persists across cases, so both flags are set on every pass.
        settings.innerMode = c.inner;
        settings.productLine = c.line;
        FanSelItem item;
        MakeBeltItem(item, c.series, c.arrangement);
        item.fixedMotor = c.fixed;
        EXPECT_EQ(item.GetTotalWeight(), c.expected) << c.name;
    }
    // A candidate given is weighed only when the item has a chosen one.
    CResultRecord direct;
    direct.kind = 1;
    direct.values[0] = 40;
    direct.values[54] = 99;
    FanSelItem item;
    MakeBeltItem(item, "KT4-72", "II2");
    settings.innerMode = false;
    // Kind 1 reads its weight from slot 0, giving 40, and the 99 in slot 54 is not added.
    EXPECT_EQ(item.GetTotalWeight(&direct), 40);
    // With no chosen candidate the weight is 0, even when a candidate is passed in.
    EXPECT_EQ(FanSelItem().GetTotalWeight(&direct), 0);
}

TEST_F(WeightTest, SizeTypeComesFromTheListedSeries)
{
    FanSelItem a, unknown;
    MakeBeltItem(a, "KTA", "");
    MakeBeltItem(unknown, "unknown", "");
    // Text 8 "KTA" finds size type A in the series table; an unknown name or no candidate gives
    // empty.
    EXPECT_EQ(a.GetSizeTypeName(), "A");
    EXPECT_EQ(unknown.GetSizeTypeName(), "");
    EXPECT_EQ(FanSelItem().GetSizeTypeName(), "");
}

TEST_F(ItemTest, RequiredAccessoriesTakeTheFirstMatchingVariantOfEachKind)
{
    // The required kinds are fj, fm and fk; opt is not required.
    ScopedTable kinds(catalogue::SlotAccessoryKinds, {{"code"}, {"musthave", CT_INT}},
                      {{"fj", "1"}, {"opt", "0"}, {"fm", "1"}, {"fk", "1"}});
    ScopedTable specs(catalogue::SlotAccessorySpecs, {{"ccode"}, {"typecode"}, {"fanmodel"}, {"specs"}},
                      {{"0101", "fj", "X_Y;?_4A", "FJ-1"},
                       {"0101", "fj", "?_4A", "FJ-2"},
                       {"0101", "fm", "?_?_?_?_?_?_?_?_?_?_?", "FM-11"}, // more tokens than texts
                       {"0101", "fm", "KT4-72", "FM-1"},
                       {"0101", "fk", "KT4-79_?", "FK-1"},
                       {"0101", "opt", "?", "OPT"},
                       {"0102", "fk", "?", "OTHER"}});
    FanSelItem item;
    item.fanTypeCode = "0101";
    Choose(item, FullCandidate(0, "KT4-72", "4A"));
    item.AddRequiredAccessories();
    // fj takes FJ-1, the earlier fitting row, through its second pattern ?_4A. fm passes over
    // FM-11 and takes FM-1. fk fits no row of type 0101, and the 0102 row belongs to another fan
    // type, so fk gets nothing.
    EXPECT_EQ(item.accessories.Count(), 2);
    EXPECT_EQ(item.accessories.Get("fj"), "FJ-1");
    EXPECT_EQ(item.accessories.Get("fm"), "FM-1");
}

TEST_F(ItemTest, UseCodesAndNamesFromTheUseTable)
{
    // FindUseCode accepts the Chinese name, the English name or the code itself, but not part of a
    // name.
    EXPECT_EQ(FanSelItem::FindUseCode("一般通风"), "ptfj");
    EXPECT_EQ(FanSelItem::FindUseCode("Smoke exhaust"), "xffj");
    EXPECT_EQ(FanSelItem::FindUseCode("ktfj"), "ktfj");
    EXPECT_EQ(FanSelItem::FindUseCode("一般"), "");
    EXPECT_EQ(FanSelItem::FindUseName("General ventilation"), "一般通风");
    // FindUseName answers in the set language and accepts either name as input.
    settings.languageCode = "en";
    EXPECT_EQ(FanSelItem::FindUseName("一般通风"), "General ventilation");
    EXPECT_EQ(FanSelItem::FindUseName("nothing"), "");
}

TEST_F(ItemTest, SeriesTexts)
{
    SerieName s;
    s.name = "KT4-72";
    // Without models the text is the name followed by a semicolon. With models, each model is
    // followed by a comma inside brackets.
    EXPECT_EQ(s.GetText(), "KT4-72;");
    EXPECT_EQ(s.GetModelsText(), "");
    s.modelNames.Add("4A");
    s.modelNames.Add("5A");
    EXPECT_EQ(s.GetModelsText(), "4A,5A,");
    EXPECT_EQ(s.GetText(), "KT4-72[4A,5A,]");
}

} // namespace
