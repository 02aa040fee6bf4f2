/*
 * Checks how FanSelItem turns its duty and its chosen candidate into texts and into displayMap.
 * The checks cover unit conversion into the project's display units, second duties, map keys,
 * per-kind candidate slots, power and pole texts, and names in the run's language. Motor and
 * outlet-form look-ups read from catalogue tables that are replaced for one test. Choose makes a
 * candidate the chosen one, and Candidate puts power and poles where each kind keeps them.
 */
#include "tests/project/ProjectTestSupport.h"

#include "project/FanSelItem.h"

#include <gtest/gtest.h>

using projecttest::ProjectTest;
using projecttest::ScopedTable;

namespace {

// Leaves exactly one result, at index 0, so the item's chosen candidate is a copy of c.
void Choose(FanSelItem& item, const CResultRecord& c)
{
    item.results.Clear();
    item.results.AddCopy(c);
    item.selectedIndex = 0;
}

// Valid only for kinds 0 to 4, which index both slot tables.
CResultRecord Candidate(int kind, double power, double poles)
{
    CResultRecord c;
    c.kind = kind;
    const int powerSlot[] = {47, 6, 63, 6, 11};
    const int poleSlot[] = {38, 20, 14, 20, -1};
    c.values[powerSlot[kind]] = power;
    // Kind 4 has no pole slot, so its pole count goes into text 2 as an integer; for example,
    // Candidate(4, 0.75, 6) sets values[11] to 0.75 and text 2 to "6".
    if (poleSlot[kind] >= 0)
        c.values[poleSlot[kind]] = poles;
    else
        c.SetText(2, std::to_string(static_cast<int>(poles)));
    return c;
}

using DisplayTest = ProjectTest;

TEST_F(DisplayTest, DutyInDisplayUnits)
{
    FanSelItem item;
    item.flow = 1234.567;
    item.flowUnit = 1;
    Project().flowUnit = 1;
    EXPECT_EQ(item.GetFlowInUnit(), 1234.567); // the stored value itself, not converted there and back
    // Converting to m³/h multiplies flow in unit 1 by 3600.
    EXPECT_EQ(item.GetFlowM3h(), 1234.567 * 3600);

    struct Case {
        double flow;
        int flowUnit, shownFlowUnit;
        double pressure;
        int pressureUnit, shownPressureUnit;
        const char* flowText;
        const char* pressureText;
    };
    // Each case stores a duty in one unit and reads it in the project's units; for example, 6000
    // in unit 0 shown in unit 1 reads "1.67", which is 6000 / 3600 to two places.
    const Case cases[] = {
        {6000, 0, 1, 1200, 0, 1, "1.67", "122.365"},
        {6000, 0, 0, 1200, 0, 0, "6000", "1200"},
        {1.5, 1, 2, 100, 1, 0, "1500", "981"},
        {1000, 3, 0, 2, 3, 3, "1698", "2"},
        {6000, 0, 3, 98067, 0, 2, "3534", "1"},
    };
    for (const Case& c : cases) {
        FanSelItem it;
        it.flow = c.flow;
        it.flowUnit = c.flowUnit;
        it.pressure = c.pressure;
        it.pressureUnit = c.pressureUnit;
        Project().flowUnit = c.shownFlowUnit;
        Project().pressureUnit = c.shownPressureUnit;
        EXPECT_EQ(it.GetFlowText(), c.flowText) << c.flow << " " << c.shownFlowUnit;
        EXPECT_EQ(it.GetPressureText(), c.pressureText) << c.pressure << " " << c.shownPressureUnit;
    }
}

TEST_F(DisplayTest, SecondDutyTexts)
{
    FanSelItem item;
    item.SetFlow(6000, 3000);
    item.SetPressure(800, 0);
    EXPECT_EQ(item.GetFlowText(), "6000/3000");
    EXPECT_EQ(item.GetPressureText(), "800");
    // A second flow alone does not make a second duty, although the flow text already shows it; a
    // non-zero second pressure does.
    EXPECT_FALSE(item.HasSecondDuty());
    item.SetPressure(800, 200);
    EXPECT_TRUE(item.HasSecondDuty());
    EXPECT_EQ(item.GetPressureText(), "800/200");
    EXPECT_EQ(item.GetFlow2M3h(), 3000);
    EXPECT_EQ(item.GetPressure2InUnit(), 200);
}

TEST_F(DisplayTest, DisplayMapWithoutACandidate)
{
    FanSelItem item;
    item.number = 7;
    item.tagNo = "PF-7";
    item.count = 2;
    item.remark = "备注";
    item.fanTypeCode = "9999";
    item.pressureType = 1;
    item.pressure = 450;
    item.useCode = "ptfj";
    item.useName = "一般通风";
    item.motorBrand = "VORK";
    item.motorType = "nopart";
    item.designPower = "5.5";
    item.RefreshDisplayMap();
    // Flow reads "6000" though flow was never set; with pressureType 1 the pressure goes to SPres
    // and TPres stays empty.
    const std::pair<const char*, const char*> expected[] = {
        {"Index", "7"}, {"No", "PF-7"}, {"FanType", "9999"}, {"Flow", "6000"}, {"TPres", ""}, {"SPres", "450"},
        {"Model", ""}, {"Speed", "0"}, {"Noise", ""}, {"Power", ""}, {"Pow_Pole", ""}, {"Design_Power", "5.5"},
        {"Use_Type", "ptfj"}, {"Design_FanUse", "一般通风"}, {"MotorType", "nopart"}, {"Motor_Brand", "VORK"},
        {"Count", "2"}, {"Remark", "备注"}, {"Design_Series", ""}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(item.displayMap.Get(key), value) << key;
    // The map holds 22 keys; the three not listed above are left unchecked.
    EXPECT_EQ(item.displayMap.Count(), 22);
    EXPECT_EQ(item.GetFanTypeName(), "");

    // Without a chosen candidate nothing is read from a candidate given either.
    CResultRecord c = Candidate(0, 5.5, 4);
    c.SetText(0, "KT4-72");
    c.SetText(3, "0101");
    // These getters read nothing from the candidate passed in while no candidate is chosen.
    EXPECT_EQ(item.GetSeries(&c), "");
    EXPECT_EQ(item.GetSelectionCode(&c), "");
    EXPECT_EQ(item.GetModelName(), "");
    EXPECT_EQ(item.GetPowerPoleText(&c, true), "");

    item.SetDisplayValue("Extra", "x");
    item.SetDisplayValue("Index", "70");
    EXPECT_EQ(item.displayMap.Get("Extra"), "x");
    // The refresh rebuilds the map, dropping the added key and restoring Index from number.
    item.RefreshDisplayMap();
    EXPECT_FALSE(item.displayMap.Exists("Extra"));
    EXPECT_EQ(item.displayMap.Get("Index"), "7");
}

TEST_F(DisplayTest, ModelSpeedAndNoiseOfTheChosenCandidateByKind)
{
    struct Case {
        int kind;
        const char* speed;
        const char* noise;
        int codeSlot;
    };
    const Case cases[] = {{0, "1450", "81", 3}, {1, "2900", "74", 3}, {2, "2900", "74", 6}, {3, "2900", "74", 4},
                          {4, "960", "66", 3}};
    for (const Case& k : cases) {
        CResultRecord c;
        c.kind = k.kind;
        // Speed and noise sit in different value slots per kind, and the selection code sits in
        // text 3, 6 or 4 depending on kind.
        const int speedSlot[] = {0, 7, 7, 7, 4};
        const int noiseSlot[] = {4, 5, 5, 5, 40};
        // The added 0.4 must round down, so kind 0's 1450.4 shows "1450"; its noise of 80.5 shows
        // "81".
        c.values[speedSlot[k.kind]] = std::atof(k.speed) + 0.4;
        c.values[noiseSlot[k.kind]] = std::atof(k.noise) - 0.5; // half rounds away from zero
        c.SetText(9, "M-" + std::to_string(k.kind));
        c.SetText(k.codeSlot, "code");
        c.SetText(0, "series");
        // Kind 4 reads its poles from text 2.
        if (k.kind == 4)
            c.SetText(2, "6");
        FanSelItem item;
        Choose(item, c);
        item.RefreshDisplayMap();
        EXPECT_EQ(item.displayMap.Get("Model"), "M-" + std::to_string(k.kind));
        EXPECT_EQ(item.displayMap.Get("Speed"), k.speed) << k.kind;
        EXPECT_EQ(item.displayMap.Get("Noise"), k.noise) << k.kind;
        EXPECT_EQ(item.GetSelectionCode(), "code") << k.kind;
        EXPECT_EQ(item.GetSeries(), "series");
    }
}

TEST_F(DisplayTest, PowerAndPoleTexts)
{
    struct Case {
        const char* name;
        CResultRecord candidate;
        double flow2, pressure2;
        const char* plain;
        const char* withUnit;
    };
    CResultRecord ownMotor = Candidate(1, 3, 2);
    ownMotor.SetText(2, "YE3-100L-2");
    CResultRecord pipeMotor = Candidate(3, 3, 2);
    pipeMotor.SetText(2, "管道电机");
    // With a second duty, the 2-pole and 4-pole candidates show a second power in place of the
    // poles, while the 8-pole one keeps "/8". A motor name in text 2 replaces the whole text in
    // both forms.
    const Case cases[] = {
        {"single speed", Candidate(0, 5.5, 4), 0, 0, "5.5/4", "5.5 kw/4"},
        {"roof poles from its text", Candidate(4, 0.75, 6), 0, 0, "0.75/6", "0.75 kw/6"},
        {"two speeds, 2 poles: low speed on 4", Candidate(0, 7.5, 2), 3000, 200, "7.5/0.94", "7.5 kw/0.94 kw"},
        {"two speeds, 4 poles, ratio 1.5", Candidate(2, 11, 4), 4000, 300, "11/3.26", "11 kw/3.26 kw"},
        {"two speeds, 8 poles: no low speed", Candidate(0, 7.5, 8), 3000, 200, "7.5/8", "7.5 kw/8"},
        {"a model's own motor", ownMotor, 0, 0, "YE3-100L-2", "YE3-100L-2"},
        {"a pipe fan's own motor", pipeMotor, 3000, 200, "管道电机", "管道电机"},
    };
    for (const Case& c : cases) {
        FanSelItem item;
        item.SetFlow(6000, c.flow2);
        item.SetPressure(800, c.pressure2);
        Choose(item, c.candidate);
        EXPECT_EQ(item.GetPowerPoleText(nullptr, false), c.plain) << c.name;
        EXPECT_EQ(item.GetPowerPoleText(nullptr, true), c.withUnit) << c.name;
        item.RefreshDisplayMap();
        EXPECT_EQ(item.displayMap.Get("Power"), c.plain) << c.name;
    }
    FanSelItem eight;
    eight.SetFlow(6000, 3000);
    eight.SetPressure(800, 200);
    eight.speedRatio = 1.25;
    Choose(eight, Candidate(0, 7.5, 8));
    // For 8 poles the call leaves the item's speedRatio as it was.
    eight.GetPowerPoleText(nullptr, false);
    EXPECT_EQ(eight.speedRatio, 1.25);
}

TEST_F(DisplayTest, FanTypeNamesInTheRunsLanguage)
{
    FanSelItem item;
    item.fanTypeCode = "0101";
    item.RefreshDisplayMap();
    EXPECT_EQ(item.displayMap.Get("FanType"), "离心风机(皮带)");
    EXPECT_EQ(item.GetFanTypeName(), "离心风机(皮带)");
    EXPECT_EQ(item.GetHandbookName(), "handbook_0101_cn");
    // The language code picks both the fan type's name and the handbook's suffix.
    settings.languageCode = "en";
    item.RefreshDisplayMap();
    EXPECT_EQ(item.displayMap.Get("FanType"), "Centrifugal fan, belt-driven");
    EXPECT_EQ(item.GetHandbookName(), "handbook_0101_en");
    item.fanTypeCode.clear();
    item.RefreshDisplayMap();
    // An empty type code gives an empty name.
    EXPECT_EQ(item.displayMap.Get("FanType"), "");
}

TEST_F(DisplayTest, MotorLookUps)
{
    // Each ScopedTable replaces one catalogue slot with the rows given, until the end of this
    // test.
    ScopedTable parts(catalogue::SlotAccessoryParts, {{"code"}, {"cn_name"}, {"en_name"}, {"brandfirst"}},
                      {{"ptdj", "普通电机", "Standard motor", "VORK"}});
    ScopedTable motors(catalogue::SlotMotors,
                       {{"Category"}, {"type"}, {"brand"}, {"Pole", CT_INT}, {"Pole2", CT_INT}, {"specs"},
                        {"MotorName"}, {"Power", CT_DOUBLE}, {"tag"}},
                       {{"0101", "ptdj", "VORK", "4", "0", "5.5kW-4", "Y132S-4", "5.5", "5.5/4"},
                        {"0101", "ptdj", "ABB", "2", "0", "5.5kW-4", "M2", "5.5", "abb-tag"}});
    ScopedTable ownMotors(catalogue::SlotSeriesMotors,
                          {{"Series"}, {"MotorName"}, {"type"}, {"brand"}, {"specs"}, {"tag"}, {"cn_name"}},
                          {{"KD-11", "YE-1", "zldj", "OWN", "own-specs", "own-tag", "自带电机"}});
    FanSelItem item;
    item.motorType = "ptdj";
    item.motorBrand = "ABB";
    item.motorSpecs = "5.5kW-4";
    // Type, brand and specs together match the ABB row, so its tag, power and poles are read.
    EXPECT_EQ(item.GetMotorTag(), "abb-tag");
    EXPECT_EQ(item.GetMotorPower(), 5.5);
    EXPECT_EQ(item.GetMotorPoles(), 2);
    EXPECT_EQ(item.UpdateMotorTag(), "5.5/4"); // by the variant alone: the first row
    EXPECT_EQ(item.displayMap.Get("Pow_Pole"), "5.5/4");
    EXPECT_EQ(item.UpdateMotorTypeName(), "普通电机");
    settings.languageCode = "en";
    EXPECT_EQ(item.UpdateMotorTypeName(), "Standard motor");
    EXPECT_EQ(item.displayMap.Get("MotorType"), "Standard motor");

    item.motorSpecs = "none";
    // With specs that no row has, power falls to -1 and the tag is empty, while poles still read
    // 2.
    EXPECT_EQ(item.GetMotorPower(), -1);
    EXPECT_EQ(item.GetMotorPoles(), 2);
    EXPECT_EQ(item.GetMotorTag(), "");
    EXPECT_EQ(item.UpdateMotorTag(), "");
    item.motorSpecs.clear();
    item.displayMap.Add("Pow_Pole", "stale");
    // Empty specs also clear a stale Pow_Pole entry in the map.
    EXPECT_EQ(item.UpdateMotorTag(), "");
    EXPECT_EQ(item.displayMap.Get("Pow_Pole"), "");

    FanSelItem fixed;
    // A fixed motor is looked up in the series motors table by its type and specs.
    fixed.fixedMotor = true;
    fixed.motorType = "zldj";
    fixed.motorSpecs = "own-specs";
    settings.languageCode = "cn";
    EXPECT_EQ(fixed.GetMotorTag(), "own-tag");
    EXPECT_EQ(fixed.UpdateMotorTag(), "own-tag");
    EXPECT_EQ(fixed.UpdateMotorTypeName(), "自带电机");
    fixed.motorType = "gone";
    // A type missing from the table shows its own code as the name.
    EXPECT_EQ(fixed.UpdateMotorTypeName(), "gone");
}

TEST_F(DisplayTest, OutletFormNameOfTheChosenSizeType)
{
    ScopedTable series(catalogue::SlotSeriesEntries, {{"ccode"}, {"name"}, {"sizetypename"}},
                       {{"0101", "KT4-72", "B"}});
    ScopedTable forms(catalogue::SlotOutletForms, {{"sol_name"}, {"itemindex", CT_INT}, {"cnname"}, {"enname"}},
                      {{"B", "1", "出风口向上", "Up"}, {"B", "2", "出风口水平", "Level"}});
    CResultRecord c = Candidate(0, 5.5, 4);
    // Text 8 of the candidate names the series, whose size type B selects the outlet form rows.
    c.SetText(8, "KT4-72");
    FanSelItem item;
    Choose(item, c);
    item.outletForm = "2";
    settings.languageCode = "en";
    // The Chinese name is returned even while the language is English.
    EXPECT_EQ(item.GetOutletFormName(), "出风口水平");
    item.outletForm = "3";
    // A form index with no row gives an empty name.
    EXPECT_EQ(item.GetOutletFormName(), "");
}

} // namespace
