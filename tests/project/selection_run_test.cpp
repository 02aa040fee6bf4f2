/*
 * Drives FanSelItem's ordinary Select and its SmartSelect against a RecordingDriver, which logs
 * every call's duty and answers with candidate lists looked up by the exact series-list text sent.
 * Each test then checks what the item keeps: the candidates, the chosen index, the motor fields
 * and the display map. Candidate builds the records the driver returns by writing each
 * smart-selection quantity into the value column its kind uses. Project settings and catalogue
 * tables set in a test are what reach the driver or the smart filters. Tests that loop over cases
 * reuse the fixture's driver, so they overwrite or clear driver.answers and driver.calls before
 * each case.
 */
#include "tests/project/ProjectTestSupport.h"
#include "tests/project/RecordingDriver.h"

#include "project/FanSelItem.h"

#include <gtest/gtest.h>

using projecttest::DriverCall;
using projecttest::ProjectTest;
using projecttest::RecordingDriver;
using projecttest::ScopedTable;

namespace {

// A candidate of a kind with its smart-selection values: outlet velocity, efficiency, noise, fan
// weight, motor voltage, pole count, listed series.
CResultRecord Candidate(int kind, double velocity, double efficiency, double noise, const std::string& listed,
                        double weight = 0, double voltage = 380, int poles = 4)
{
    CResultRecord c;
    c.kind = kind;
    // Each array is indexed by kind and gives the value column of one quantity, so kind must be 0
    // to 4. A negative entry means the kind has no such column: efficiency is then not written at
    // all, and the pole count goes into text slot 2 as a string.
    const int v[] = {6, 19, 60, 15, 41}, e[] = {1, -1, 23, -1, 8}, n[] = {4, 5, 5, 5, 40}, w[] = {42, 0, 0, 0, 0},
              u[] = {52, 8, 8, 8, 5}, p[] = {38, 20, 14, 20, -1};
    c.values[v[kind]] = velocity;
    if (e[kind] >= 0)
        c.values[e[kind]] = efficiency;
    c.values[n[kind]] = noise;
    c.values[w[kind]] = weight;
    c.values[u[kind]] = voltage;
    if (p[kind] >= 0)
        c.values[p[kind]] = poles;
    else
        c.SetText(2, std::to_string(poles));
    c.SetText(0, listed);
    c.SetText(8, listed);
    // Text 9 carries the series followed by the velocity and the weight, both cut to whole
    // numbers, so velocity 13.5 with weight 0 gives "S v13 w0". Tests compare GetModelName against
    // it, and the weight in it tells apart candidates that are otherwise equal.
    c.SetText(9, listed + " v" + std::to_string(static_cast<int>(velocity)) + " w" + std::to_string(static_cast<int>(weight)));
    return c;
}

class SelectionRunTest : public ProjectTest {
protected:
    // Records each call made during a run and answers from driver.answers by series-list text. In
    // these tests a list text with no entry yields no candidates.
    RecordingDriver driver;
};

TEST_F(SelectionRunTest, TheDutyReachesTheDriverInItsOrder)
{
    FanSelProject& p = Project();
    p.airDensity = 1.15;
    p.singlePhaseFrequencyIndex = 1;
    p.threePhaseFrequencyIndex = 0;
    p.useMotorSafetyFactor = true;
    p.motorSafetyFactor = 15;
    p.speedLimitPercent = "80";
    p.motorSpeedMinPercent = "70";
    p.motorSpeedMaxPercent = "120.5";
    FanSelItem item(1, 1, 2.5, 1, 1, 55, 1);
    item.fanTypeCode = "0103";
    item.useCode = "xffj";
    auto* s1 = new SerieName;
    s1->name = "KA-40";
    s1->modelNames.Add("500");
    auto* s2 = new SerieName;
    s2->name = "KA-35";
    item.series.Add(s1);
    item.series.Add(s2);
    item.flow2 = 1.25;
    item.pressure2 = 20;
    // Each series is followed by ';', its model names go in brackets with a ',' after each one,
    // and one more ';' closes the list. A single series "A" gives "A;;".
    EXPECT_EQ(item.GetSeriesListText(), "KA-40[500,];KA-35;;");
    // No answer is stored for this list, so the ordinary run finds nothing and returns false, yet
    // it still logs the first driver call checked below.
    EXPECT_FALSE(item.Select());

    item.designDoubleFan = "双联";
    // The smart run sends its own use code and type code. "双联" in designDoubleFan becomes
    // inletChoice 2 for this call, while the plain call above, made before the field was set, sent
    // 1.
    item.SmartSelect("gwfj", "0103");
    ASSERT_EQ(driver.calls.size(), 2u);
    const DriverCall& plain = driver.calls[0];
    EXPECT_EQ(plain.typeCode, "0103");
    EXPECT_EQ(plain.useCode, "xffj");
    EXPECT_EQ(plain.seriesList, "KA-40[500,];KA-35;;");
    EXPECT_EQ(plain.flow, 2.5);
    EXPECT_EQ(plain.flowUnit, 1);
    EXPECT_EQ(plain.pressure, 55);
    EXPECT_EQ(plain.pressureUnit, 1);
    EXPECT_EQ(plain.pressureKind, 1);
    EXPECT_EQ(plain.density, 1.15);
    EXPECT_EQ(plain.singlePhaseFrequency, 1);
    EXPECT_EQ(plain.threePhaseFrequency, 0);
    EXPECT_TRUE(plain.safetySwitch);
    EXPECT_EQ(plain.safetyValue, 15);
    EXPECT_TRUE(plain.range);
    EXPECT_EQ(plain.inletChoice, 1);
    // The project's percentage strings arrive parsed as numbers, so "120.5" becomes 120.5.
    EXPECT_EQ(plain.maxSpeedShare, 80);
    EXPECT_EQ(plain.lowMotorSpeedShare, 70);
    EXPECT_EQ(plain.highMotorSpeedShare, 120.5);
    EXPECT_FALSE(plain.smart);

    const DriverCall& smart = driver.calls[1];
    EXPECT_EQ(smart.typeCode, "0103");
    EXPECT_EQ(smart.useCode, "gwfj");
    EXPECT_EQ(smart.seriesList, "KA-40"); // the smart series of 0103 in the sample
    EXPECT_EQ(smart.inletChoice, 2);
    EXPECT_TRUE(smart.smart);
    // After the smart run the item has no series of its own left, but its type code is kept.
    EXPECT_EQ(item.series.Count(), 0);
    EXPECT_EQ(item.fanTypeCode, "0103");
}

TEST_F(SelectionRunTest, OrdinaryRunKeepsEveryCandidateAndChoosesTheFirst)
{
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    auto* s = new SerieName;
    s->name = "A";
    item.series.Add(s);
    // "A;;" is the series-list text of the one series "A", so this is the answer the ordinary run
    // receives.
    driver.answers["A;;"] = {Candidate(1, 10, 0, 70, "A"), Candidate(1, 11, 0, 71, "A")};
    item.beltDriveSaved = true;
    // The ordinary run keeps both candidates in driver order and picks index 0. It also clears the
    // saved belt-drive flag and state, and fills the display from the first candidate.
    ASSERT_TRUE(item.Select());
    EXPECT_EQ(item.results.GetCount(), 2);
    EXPECT_EQ(item.selectedIndex, 0);
    EXPECT_EQ(item.beltDriveState, 0);
    EXPECT_FALSE(item.beltDriveSaved);
    EXPECT_EQ(item.motorType, "ptdj");
    EXPECT_EQ(item.displayMap.Get("Model"), item.results.GetItem(0)->Text(9));

    // A run without candidates empties the list.
    driver.answers.clear();
    EXPECT_FALSE(item.Select());
    EXPECT_EQ(item.results.GetCount(), 0);
}

TEST_F(SelectionRunTest, TwoSpeedItemsDropEightPoleCandidates)
{
    struct Case {
        const char* name;
        std::vector<int> poles;
        bool twoSpeed;
        std::vector<int> left;
    };
    // Two-speed items drop every 8-pole candidate and keep the rest in order. A one-speed item
    // keeps all of them.
    const Case cases[] = {
        {"first has 8 poles", {8, 4, 8, 6}, true, {4, 6}},
        {"none has 8 poles", {2, 4}, true, {2, 4}},
        {"every one has 8 poles", {8, 8}, true, {}},
        {"one speed keeps them", {8, 4}, false, {8, 4}},
    };
    for (const Case& c : cases) {
        FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
        if (c.twoSpeed) {
            // Giving a second flow and a second pressure is what makes the item two-speed.
            item.SetFlow(6000, 3000);
            item.SetPressure(600, 150);
        }
        std::vector<CResultRecord> answer;
        for (int p : c.poles)
            answer.push_back(Candidate(0, 10, 70, 80, "KT4-72", 0, 380, p));
        // With no series the list text is empty, so the answer is stored under "".
        driver.answers[""] = answer;
        EXPECT_EQ(item.Select(), !c.left.empty()) << c.name;
        ASSERT_EQ(item.results.GetCount(), static_cast<int>(c.left.size())) << c.name;
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(item.GetPoles(item.results.GetItem(static_cast<int>(i))), c.left[i]) << c.name;
        // When every candidate is dropped, Select returns false and both the selection and the
        // belt-drive state fall back to -1.
        if (c.left.empty()) {
            EXPECT_EQ(item.selectedIndex, -1) << c.name;
            EXPECT_FALSE(item.HasSelectedResult());
            EXPECT_EQ(item.beltDriveState, -1);
        } else {
            EXPECT_EQ(item.selectedIndex, 0) << c.name;
            EXPECT_EQ(item.displayMap.Get("Power"), item.GetPowerPoleText(nullptr, false));
        }
    }
}

// The two-speed motor settled for a first candidate of 8 poles stays offered to the 4-pole fan left
// first, among the 2/4-pole motors: the fan left gets the motor of its own poles, 4/8 at this duty.
TEST_F(SelectionRunTest, TheFirstFanLeftOfATwoSpeedRunGetsTheMotorOfItsOwnPoles)
{
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    item.SetFlow(6000, 3000);
    item.SetPressure(600, 150);
    std::vector<CResultRecord> answer;
    for (int poles : {8, 4}) {
        CResultRecord c = Candidate(0, 10, 70, 80, "KT4-72", 0, 380, poles);
        c.SetText(3, "0101"); // the selection code of the sample's belt-driven motors
        c.values[47] = 3;     // kW
        answer.push_back(c);
    }
    driver.answers[""] = answer;
    ASSERT_TRUE(item.Select());
    // The 8-pole candidate is dropped, so the 4-pole one is first and gets the 4/8 two-speed
    // motor. Its 3 kW and its poles make up "3kW/4-8P".
    ASSERT_EQ(item.GetPoles(), 4);
    EXPECT_EQ(item.motorType, "sddj");
    EXPECT_EQ(item.motorSpecs, "100L2-4/8");
    EXPECT_EQ(item.motorName, "YD-100L2-4/8");
    EXPECT_EQ(item.displayMap.Get("Pow_Pole"), "3kW/4-8P");
}

TEST_F(SelectionRunTest, ChoosingOutsideTheCandidatesIsRefused)
{
    FanSelItem item;
    // An empty list refuses even index 0.
    EXPECT_FALSE(item.SelectResult(0));
    item.results.AddCopy(Candidate(1, 10, 0, 70, "A"));
    item.results.AddCopy(Candidate(1, 11, 0, 70, "A"));
    ASSERT_TRUE(item.SelectResult(1));
    // motorSpecs is set after a good choice, so the loop can see that a refused choice leaves the
    // motor fields alone.
    item.motorSpecs = "kept";
    // -1 lies below the range and 2 equals the count, so both bounds are probed, along with one
    // far index.
    for (int bad : {-1, 2, 99}) {
        EXPECT_FALSE(item.SelectResult(bad)) << bad;
        EXPECT_EQ(item.selectedIndex, 1);
        EXPECT_EQ(item.motorSpecs, "kept");
    }
}

TEST_F(SelectionRunTest, SmartScoreRanksByVelocityEfficiencyAndNoise)
{
    // Windows: velocity up to 14 m/s (the project's ordinary limit), efficiency 0..100, noise 0..150.
    //   a: 10/14*5 + 70/100*5 + 70/150*5 = 9.40      b: velocity 15 is beyond the window
    //   c: 12/14*5 + 80/100*5 + 65/150*5 = 10.45     d: no velocity: 85/100*5 + 65/150*5 = 6.42
    //   e: the same as c, later: a tie keeps c
    const std::vector<CResultRecord> candidates = {
        Candidate(0, 10, 70, 80, "S"), Candidate(0, 15, 90, 60, "S"), Candidate(0, 12, 80, 85, "S"),
        Candidate(0, 0, 85, 85, "S"), Candidate(0, 12, 80, 85, "S", 1)};
    struct Case {
        const char* name;
        int velocity, efficiency, noise;
        const char* limit;
        int winner;
    };
    const Case cases[] = {
        {"default weights", 5, 5, 5, "14", 2},
        {"no weights: the first that passes the windows", 0, 0, 0, "14", 0},
        {"efficiency alone", 0, 10, 0, "14", 3},
        {"noise alone: the quietest", 0, 0, 5, "14", 0},
        {"a wider velocity window lets b win", 5, 5, 5, "16", 1},
    };
    for (const Case& c : cases) {
        Project().velocityPriority = c.velocity;
        Project().efficiencyPriority = c.efficiency;
        Project().noisePriority = c.noise;
        Project().velocityLimitNormal = c.limit;
        // Answers are stored again for each case under "S", the item's designSeries, which is the
        // list the smart run sends.
        driver.answers["S"] = candidates;
        FanSelItem item;
        item.designSeries = "S";
        ASSERT_TRUE(item.SmartSelect("", "0101")) << c.name;
        // The smart run keeps only the winner, placed at index 0.
        ASSERT_EQ(item.results.GetCount(), 1) << c.name;
        // Candidates c and e differ only in weight, so the winner's text 9 shows whether a tie
        // kept the earlier one.
        EXPECT_EQ(item.GetModelName(), candidates[static_cast<std::size_t>(c.winner)].Text(9)) << c.name;
        EXPECT_EQ(item.selectedIndex, 0);
        EXPECT_EQ(item.beltDriveState, 0);
    }
}

TEST_F(SelectionRunTest, FixedRulesTakeTheLightestFan)
{
    struct Case {
        const char* name;
        int line;
        std::vector<CResultRecord> first, second;
        const char* winner; // model text of the winner; "" when the run finds none
        std::size_t driverCalls;
    };
    // In the KOJ case, weight 30 is on 380 V and is excluded. The two weight-40 fans on 220 V tie,
    // and the earlier one, at velocity 10, wins.
    const Case cases[] = {
        {"KOJ: the lightest 220 V fan, the earlier of equals", 0,
         {Candidate(0, 10, 70, 80, "KOJ", 50, 220), Candidate(0, 10, 70, 80, "KOJ", 30, 380),
          Candidate(0, 10, 70, 80, "KOJ", 40, 220), Candidate(0, 11, 70, 80, "KOJ", 40, 220)},
         {}, "KOJ v10 w40", 1},
        {"KOX fans all on 380 V: the next series", 0, {Candidate(0, 10, 70, 80, "KOX", 30, 380)},
         {Candidate(0, 10, 70, 80, "N", 90)}, "N v10 w90", 2},
        {"DUQM: the lightest, whatever the voltage and the windows", 0,
         {Candidate(0, 30, 70, 80, "DUQM", 50), Candidate(0, 30, 70, 80, "DUQM", 20)}, {}, "DUQM v30 w20", 1},
        {"RUQ direct fans of the air-conditioning line", 0,
         {Candidate(1, 10, 0, 80, "RUQ", 50), Candidate(1, 12, 0, 80, "RUQ", 20)}, {}, "RUQ v12 w20", 1},
        {"RUQ direct fans of the engineering line are scored", 1,
         {Candidate(1, 13, 0, 80, "RUQ", 50), Candidate(1, 12, 0, 80, "RUQ", 20)}, {}, "RUQ v13 w50", 1},
        {"no series yields a candidate", 0, {}, {Candidate(0, 30, 70, 80, "N")}, "", 2},
    };
    for (const Case& c : cases) {
        settings.productLine = c.line;
        driver.answers.clear();
        // designSeries "one;two" is tried one series at a time in that order. driverCalls shows
        // that the run stops at the first series that yields a winner.
        driver.answers["one"] = c.first;
        driver.answers["two"] = c.second;
        driver.calls.clear();
        FanSelItem item;
        item.designSeries = "one;two";
        // Success is expected exactly when the expected model text is not empty.
        EXPECT_EQ(item.SmartSelect("", "0102"), *c.winner != 0) << c.name;
        EXPECT_EQ(item.GetModelName(), c.winner) << c.name;
        EXPECT_EQ(driver.calls.size(), c.driverCalls) << c.name;
    }
}

TEST_F(SelectionRunTest, SmartSeriesComeFromTheSmartTables)
{
    // These range rows are consulted when SmartSelect gets no type code. The type code the item
    // ends with follows the series chosen: KT4-72 gives "0101" and KA-40 gives "0103".
    ScopedTable byFlow(catalogue::SlotSmartByFlow,
                       {{"series"}, {"MinFlow", CT_DOUBLE}, {"MaxFlow", CT_DOUBLE}, {"MinTPres", CT_DOUBLE},
                        {"MaxTPres", CT_DOUBLE}},
                       {{"NOSUCH", "0", "99999", "0", "9999"}, {"KT4-72", "1000", "2000", "100", "200"},
                        {"KA-40", "5000", "9000", "300", "400"}});
    // Rows keyed by type code. A row's series list is split at ';' and each series is sent on its
    // own, and a row whose bounds are all zero holds any duty.
    ScopedTable byCode(catalogue::SlotSmartByCode,
                       {{"code"}, {"series"}, {"MinFlow", CT_DOUBLE}, {"MaxFlow", CT_DOUBLE}, {"MinTPres", CT_DOUBLE},
                        {"MaxTPres", CT_DOUBLE}},
                       {{"0103", "A1;A2", "5000", "9000", "0", "100"}, {"0103", "A3", "0", "0", "0", "0"}});
    struct Case {
        const char* name;
        const char* type;
        double flow, pressure;
        const char* designSeries;
        std::vector<std::string> tried; // series lists the driver got
        const char* typeAfter;
    };
    const Case cases[] = {
        {"by flow alone", "", 1500, 900, "", {"KT4-72"}, "0101"},
        {"by pressure alone", "", 20000, 350, "", {"KA-40"}, "0103"},
        {"no range row holds the duty: nothing tried", "", 100000, 5000, "", {}, ""},
        {"series rows need flow and pressure", "0103", 6000, 50, "", {"A1", "A2"}, "0103"},
        {"a row of zero bounds holds any duty", "0103", 6000, 500, "", {"A3"}, "0103"},
        {"no series rows: the first series of the type", "0104", 1500, 300, "", {"KP-100"}, "0104"},
        {"the duty list's series come first", "0103", 6000, 50, "X1;X2", {"X1", "X2"}, "0103"},
    };
    for (const Case& c : cases) {
        driver.calls.clear();
        FanSelItem item;
        item.fanTypeCode = "before";
        item.SetFlow(c.flow, 0);
        item.SetPressure(c.pressure, 0);
        item.designSeries = c.designSeries;
        // These are sentinels. When nothing is tried, this one candidate and the type code
        // "before" stay; any tried series empties the list and sets the type code.
        item.results.AddCopy(Candidate(0, 1, 1, 1, "untouched"));
        // The driver holds no answers here, so every run fails. Only the lists tried and the
        // item's state differ from case to case.
        EXPECT_FALSE(item.SmartSelect("", c.type)) << c.name;
        std::vector<std::string> tried;
        for (const DriverCall& call : driver.calls) {
            tried.push_back(call.seriesList);
            // An empty use code becomes "ptfj", both in the call and on the item.
            EXPECT_EQ(call.useCode, "ptfj");
        }
        EXPECT_EQ(tried, c.tried) << c.name;
        EXPECT_EQ(item.useCode, "ptfj");
        if (c.tried.empty()) {
            EXPECT_EQ(item.results.GetCount(), 1) << c.name; // no series tried: the list as it was
            EXPECT_EQ(item.fanTypeCode, "before") << c.name;
        } else {
            EXPECT_EQ(item.results.GetCount(), 0) << c.name;
            EXPECT_EQ(item.fanTypeCode, c.typeAfter) << c.name;
        }
    }
}

TEST_F(SelectionRunTest, SmartLimitsFromTheParameterTableAndTheFireLimit)
{
    ScopedTable params(catalogue::SlotParameters, {{"paramname"}, {"paramvalue", CT_DOUBLE}},
                       {{"minWindV", "8"}, {"maxPEff", "75"}, {"maxNoise", "90"}, {"maxWindV", "1"}});
    // Velocity 7 is below the table's minimum, efficiency 80 above its maximum, noise 95 above its
    // maximum; the fourth passes. The table cannot lower the velocity limit ("maxWindV" is no name).
    driver.answers["S"] = {Candidate(0, 7, 70, 80, "S"), Candidate(0, 10, 80, 80, "S"),
                           Candidate(0, 10, 70, 95, "S"), Candidate(0, 13.5, 70, 85, "S")};
    FanSelItem item;
    item.designSeries = "S";
    ASSERT_TRUE(item.SmartSelect("", "0101"));
    // Only the candidate at 13.5 passes all three limits. Its text shows the velocity cut to 13.
    EXPECT_EQ(item.GetModelName(), "S v13 w0");

    // Engineering fans used for fire: the fire limit (16) lets a 15 m/s fan in.
    driver.answers["S"] = {Candidate(0, 15, 70, 80, "S")};
    settings.productLine = 1;
    FanSelItem fire;
    fire.designSeries = "S";
    EXPECT_TRUE(fire.SmartSelect("gwfj", "0101"));
    FanSelItem ordinary;
    ordinary.designSeries = "S";
    EXPECT_FALSE(ordinary.SmartSelect("ptfj", "0101"));
    settings.productLine = 0;
    FanSelItem airConditioning;
    airConditioning.designSeries = "S";
    EXPECT_FALSE(airConditioning.SmartSelect("gwfj", "0101"));
}

TEST_F(SelectionRunTest, TwinChoiceFromTheDutyListsText)
{
    // Only the exact texts "单联" and "双联" change the choice, to 0 and 2. An empty or any other text
    // gives 1.
    const std::pair<const char*, int> cases[] = {{"单联", 0}, {"双联", 2}, {"", 1}, {"其他", 1}};
    for (const auto& [text, inlet] : cases) {
        driver.calls.clear();
        FanSelItem item;
        item.designSeries = "S";
        item.designDoubleFan = text;
        item.SmartSelect("", "0101");
        // The item has one series, so each run makes one driver call.
        ASSERT_EQ(driver.calls.size(), 1u);
        EXPECT_EQ(driver.calls[0].inletChoice, inlet) << text;
    }
}

TEST_F(SelectionRunTest, TwoSpeedRatios)
{
    struct Case {
        int high;
        double flow2;
        double ratio;
        int low;
    };
    // The ratio set is the low pole count over the high one: 4/2 and 8/4 give 2.0, 6/4 gives 1.5
    // and 8/6 gives 1.33. A flow ratio of 2000/1250 = 1.6 or 2000/1111.2 ≈ 1.8 leads to 6 low
    // poles. High poles of 8 or 3 return 0 and leave the ratio at 0.7.
    const Case cases[] = {{2, 1000, 2.0, 4}, {4, 1000, 2.0, 8}, {4, 1250, 1.5, 6}, {4, 1111.2, 1.5, 6},
                          {6, 1000, 1.33, 8}, {8, 1000, 0.7, 0}, {3, 1000, 0.7, 0}};
    for (const Case& c : cases) {
        FanSelItem item;
        item.SetFlow(2000, c.flow2);
        item.speedRatio = 0.7;
        EXPECT_EQ(item.SetTwoSpeedRatio(c.high), c.low) << c.high << " " << c.flow2;
        EXPECT_EQ(item.speedRatio, c.ratio) << c.high << " " << c.flow2;
        CResultRecord candidate = Candidate(0, 1, 1, 1, "S", 0, 380, c.high);
        item.results.AddCopy(candidate);
        item.selectedIndex = 0;
        // Reads the poles from the candidate and returns the same ratio, or 0 when no low speed
        // exists.
        EXPECT_EQ(item.GetTwoSpeedRatio(&candidate), c.low ? c.ratio : 0) << c.high;
    }
}

} // namespace
