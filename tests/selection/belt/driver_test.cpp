/*
 * Tests the selection driver, reached through Duty::Run. The driver splits the series text into
 * names with sub-type filters and hands each engine a SeriesRun per series. RecordingEngine swaps
 * Record in as the engine for one calculation type, so a test can inspect exactly what the driver
 * passes, and its destructor puts the previous engine back. The recorded list is shared and is
 * cleared each time a recorder is installed. Other tests run the real engines and check names,
 * order, and empty or invalid duties.
 */
#include "tests/selection/belt/SampleCatalogue.h"

#include "platform/base/Dialogs.h"
#include "selection/Beltselect.h"

#include <gtest/gtest.h>

namespace {

using belt_test::Candidates;
using belt_test::Duty;

// Records what the driver hands an engine, in place of the real one.
std::vector<SeriesRun> recorded;
// Stands in for an engine: it keeps a copy of the run and adds no candidate, so it returns the
// list's count unchanged.
int Record(SeriesRun& run)
{
    recorded.push_back(run);
    return GlobalCalResult().GetCount();
}

// Installs the recorder for one calculation type while it lives.
class RecordingEngine {
public:
    // SetSeriesEngine returns the engine it replaces. Keeping it lets the destructor restore it,
    // so nested recorders unwind in reverse order.
    explicit RecordingEngine(int calcType) : type_(calcType), previous_(SetSeriesEngine(calcType, &Record))
    {
        recorded.clear();
    }
    ~RecordingEngine() { SetSeriesEngine(type_, previous_); }

private:
    int type_;
    SeriesEngine previous_;
};

class SelectionDriverTest : public ::testing::Test {
protected:
    void SetUp() override { belt_test::LoadSampleCatalogue(); }
    platform::ScopedScriptedDialogs dialogs;
};

TEST(SeriesListTest, PiecesBecomeNamesWithFilters)
{
    CMyMap<std::string, std::string> map;
    // Bracketed text after a name becomes its filter. An unclosed bracket leaves the whole piece
    // as the name, and a name given twice keeps its last filter, which leaves three keys.
    ParseSeriesListItem("0101", "KT4-72[A,C]", map);
    ParseSeriesListItem("0101", "MOXT", map);
    ParseSeriesListItem("0101", "KT11-74[D", map);  // no closing bracket: all of it is the name
    ParseSeriesListItem("0101", "MOXT[A]", map);     // named again: the last filter stands
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Get("KT4-72"), "A,C");
    EXPECT_EQ(map.Get("MOXT"), "A");
    EXPECT_EQ(map.Get("KT11-74[D"), "");
}

TEST(SeriesListTest, KeysRunInCp936ByteOrder)
{
    // "啊" sorts before "一" in CP936 bytes (B0A1 < D2BB), after it in UTF-8 bytes.
    CMyMap<std::string, std::string> map;
    for (const char* piece : {"一号", "MOXT", "啊号", "KT4-72"})
        ParseSeriesListItem("0101", piece, map);
    std::vector<std::string> keys;
    std::string key, value;
    // The keys come out in byte order, not insert order, so both ASCII names come before the two
    // CJK names.
    for (map.First(); !map.IsEnd(); map.Next()) {
        map.GetCurrent(key, value);
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"KT4-72", "MOXT", "啊号", "一号"}));
}

TEST_F(SelectionDriverTest, SeriesEntryIsReadOrMissing)
{
    std::string realName = "keep", nameTemplate = "keep";
    int minVelocity = -7, maxVelocity = -7, allowance = -7;
    double down = -7, up = -7;
    // An unknown series gives -1 and leaves every output as it was. A known axial entry fills
    // every output and returns CalcAxial.
    EXPECT_EQ(ReadSeriesEntry("0101", "nothing", realName, nameTemplate, minVelocity, maxVelocity, down, up,
                              allowance),
              -1);
    EXPECT_EQ(realName, "keep");
    EXPECT_EQ(minVelocity, -7);
    EXPECT_EQ(ReadSeriesEntry("0103", "KA-40", realName, nameTemplate, minVelocity, maxVelocity, down, up,
                              allowance),
              CalcAxial);
    EXPECT_EQ(realName, "KA-40");
    EXPECT_EQ(nameTemplate, "[S0]-No[S1]-[S2]/[S3]-[S4]deg-[S5]");
    EXPECT_EQ(minVelocity, 3);
    EXPECT_EQ(maxVelocity, -1);
    EXPECT_EQ(down, 30);
    EXPECT_EQ(up, 40);
    EXPECT_EQ(allowance, 0);
}

TEST_F(SelectionDriverTest, AllowanceRisesAbove5000CubicMetresPerHourForEntriesThatAskForIt)
{
    // The boundary is strict: 5000 gives 50 and anything above gives 80. The flow is converted to
    // m3/h only to choose between them; for example, 1500 l/s is 5400 m3/h and gets 80. MOXT gets
    // 0 in every case.
    EXPECT_EQ(ExtraPressureAllowance(5000), 50);
    EXPECT_EQ(ExtraPressureAllowance(5000.1), 80);
    RecordingEngine engine(CalcBelt);
    const struct {
        double flow;
        int flowUnit;
        double extraKT, extraMOXT;
    } cases[] = {
        {5000, 0, 50, 0},
        {5000.1, 0, 80, 0},
        {1000, 2, 50, 0},  // l/s: the allowance follows the flow in m3/h (3600)
        {1500, 2, 80, 0},  // 5400 m3/h
        {2, 1, 80, 0},     // m3/s
    };
    for (const auto& c : cases) {
        Duty duty;
        duty.flow = c.flow;
        duty.flowUnit = c.flowUnit;
        duty.series = "KT4-72;MOXT";
        // Cleared in every case because one recorder stays installed for the whole loop.
        recorded.clear();
        duty.Run();
        ASSERT_EQ(recorded.size(), 2u);
        EXPECT_EQ(recorded[0].seriesName, "KT4-72");
        EXPECT_NEAR(recorded[0].extraPressure, c.extraKT, 1e-9) << c.flow;
        EXPECT_EQ(recorded[1].seriesName, "MOXT");
        EXPECT_EQ(recorded[1].extraPressure, c.extraMOXT);
        // The engines get the duty in its own units and convert it themselves.
        EXPECT_EQ(recorded[0].flow, c.flow);
        EXPECT_EQ(recorded[0].flowUnit, c.flowUnit);
    }
}

TEST_F(SelectionDriverTest, SeriesNamedTwiceRunsOnceWithItsLastFilter)
{
    RecordingEngine engine(CalcBelt);
    Duty duty;
    // KT4-72 appears twice and must run once with its last filter, A; MOXT, without brackets, gets
    // an empty filter.
    duty.series = "KT4-72[C];MOXT;KT4-72[A]";
    duty.Run();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].seriesName, "KT4-72");
    EXPECT_EQ(recorded[0].subTypeFilter, "A");
    EXPECT_EQ(recorded[1].subTypeFilter, "");
}

TEST_F(SelectionDriverTest, SeriesRunInKeyOrderAndCarryTheirListedName)
{
    Duty duty;
    // Empty pieces between separators are skipped. Series run in key order, not in listed order,
    // and text 8 of each candidate must equal its series name, text 0.
    duty.series = "MOXT;KT4-72;;KT11-74;";
    const int count = duty.Run();
    const auto candidates = Candidates();
    ASSERT_EQ(count, static_cast<int>(candidates.size()));
    ASSERT_GT(count, 5);
    std::vector<std::string> order;
    for (const CResultRecord& c : candidates) {
        EXPECT_EQ(c.Text(8), c.Text(0));
        if (order.empty() || order.back() != c.Text(8))
            order.push_back(c.Text(8));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"KT11-74", "KT4-72", "MOXT"}));

    // The listed name, filter and all, is what the candidates carry.
    duty.series = "KT4-72[A]";
    ASSERT_GT(duty.Run(), 0);
    for (const CResultRecord& c : Candidates())
        EXPECT_EQ(c.Text(8), "KT4-72");
}

TEST_F(SelectionDriverTest, NothingToRunGivesNoCandidates)
{
    // The earlier run leaves candidates behind, so each zero count with an empty list shows that
    // the list is cleared even when nothing runs.
    Duty earlier;
    ASSERT_GT(earlier.Run(), 0);
    const struct {
        const char* why;
        void (*change)(Duty&);
    } cases[] = {
        {"only separators", [](Duty& d) { d.series = ";;;"; }},
        {"series without entries", [](Duty& d) { d.series = "nothing;KT4-72x"; }},
        {"no type code", [](Duty& d) { d.typeCode = ""; }},
        {"no use code", [](Duty& d) { d.useCode = ""; }},
        {"no selection entry", [](Duty& d) { d.useCode = "09"; }},
        {"no engine for the type", [](Duty& d) { d.typeCode = "0102"; d.series = "KD-11"; }},
        {"no flow", [](Duty& d) { d.flow = 0; }},
        {"negative flow", [](Duty& d) { d.flow = -10; }},
        {"no pressure", [](Duty& d) { d.pressure = 0; }},
    };
    // The direct engine is removed for the loop so the 0102 case has no engine, and it is put back
    // afterwards.
    const SeriesEngine direct = SetSeriesEngine(CalcDirect, nullptr);
    for (const auto& c : cases) {
        Duty duty;
        c.change(duty);
        EXPECT_EQ(duty.Run(), 0) << c.why;
        EXPECT_EQ(GlobalCalResult().GetCount(), 0) << c.why;
    }
    SetSeriesEngine(CalcDirect, direct);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(SelectionDriverTest, DutyWithoutFlowOrPressureRunsNoEngine)
{
    // A negative pressure or a zero flow must stop the run before any engine is called.
    RecordingEngine engine(CalcBelt);
    Duty duty;
    duty.pressure = -5;
    duty.Run();
    duty.pressure = 600;
    duty.flow = 0;
    duty.Run();
    EXPECT_TRUE(recorded.empty());
}

// For each non-belt type both tolerances must be 20 % of the duty pressure converted from mmH2O
// with 9.8067, so 50 x 9.8067 x 0.2 = 98.067. The entry's own percentages pass through unchanged,
// and the pressure keeps its own units.
TEST_F(SelectionDriverTest, TolerancesAreAFifthOfTheDutyPressureWhateverTheEntrySays)
{
    const struct {
        const char* typeCode;
        const char* series;
        int calcType;
        double presDown, presUp; // the entry's own
    } kinds[] = {{"0102", "KD-11", CalcDirect, 5, 15}, {"0103", "KA-40", CalcAxial, 30, 40},
                 {"0104", "KP-100", CalcPipe, 5, 15}, {"0105", "KR-30", CalcRoof, 5, 15}};
    for (const auto& kind : kinds) {
        RecordingEngine engine(kind.calcType);
        Duty duty;
        duty.typeCode = kind.typeCode;
        duty.series = kind.series;
        duty.pressure = 50;
        duty.pressureUnit = 1;  // mmH2O
        duty.flow = 2;
        duty.flowUnit = 1;      // m3/s
        duty.safetyValue = 15;
        duty.Run();
        ASSERT_EQ(recorded.size(), 1u) << kind.series;
        const SeriesRun& run = recorded[0];
        EXPECT_EQ(run.seriesName, kind.series);
        EXPECT_EQ(run.categoryCode, kind.typeCode);
        EXPECT_NEAR(run.toleranceDown, 50 * 9.8067 * 0.2, 1e-9);
        EXPECT_NEAR(run.toleranceUp, 50 * 9.8067 * 0.2, 1e-9);
        EXPECT_EQ(run.presDownPercent, kind.presDown);  // the entry's own, for the axial engine
        EXPECT_EQ(run.presUpPercent, kind.presUp);
        EXPECT_EQ(run.pressure, 50);
        EXPECT_EQ(run.pressureUnit, 1);
        EXPECT_TRUE(run.safetySwitch);
        EXPECT_EQ(run.safetyValue, 15);
        ASSERT_NE(run.dutyFlowM3h, nullptr);
        // All four pole flags must be set for these duties.
        EXPECT_EQ(run.poleFlags, (std::array<bool, 4>{true, true, true, true}));
    }
}

TEST_F(SelectionDriverTest, NewCandidatesOfEachEngineGetTheListedName)
{
    // A stand-in direct-driven engine that appends one candidate per run.
    const SeriesEngine previous = SetSeriesEngine(CalcDirect, [](SeriesRun& run) {
        ClearScratchCandidate();
        SetResultTextAt(ResultTexts, 0, run.seriesName);
        return GlobalCalResult().AddFromParts(ResultTexts, ResultValues, 1) + 1;
    });
    Duty duty;
    duty.typeCode = "0102";
    duty.series = "KD-11";
    EXPECT_EQ(duty.Run(), 1);
    // The real direct engine is restored before the list is read.
    SetSeriesEngine(CalcDirect, previous);
    const auto candidates = Candidates();
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].Text(8), "KD-11");
    EXPECT_EQ(candidates[0].kind, 1);
}

} // namespace
