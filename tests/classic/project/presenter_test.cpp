// The per-kind presenters over the staged sample catalogue: the factory and its current item, the
// operations of each kind, the data-sheet parameters, the equipment-list rows and the drawing
// values.
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "output/charts/PictureResolution.h"
#include "output/report/MVQReport.h"
#include "platform/base/Paths.h"
#include "platform/report/ReportEngine.h"
#include "tests/classic/catalogue/ClassicFixture.h"
#include "tests/classic/project/ClassicProjectSupport.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace classic {
namespace {

class PresenterTest : public ::testing::Test {
protected:
    // Opens the staged catalogue once, before the first test of the suite. Every selection run,
    // every catalogue lookup and every pole count below reads this shared data, so no test reopens
    // it.
    static void SetUpTestSuite() { TheParaData().OpenAll(test::StagedCataloguePath()); }
    // Clears any drawing bitmap maker a test installed. The lambdas installed below capture that
    // test's locals by reference, so one left in place would reach into a finished test's stack
    // from later tests.
    void TearDown() override { SetDrawingBitmapMaker(nullptr); }

    // An item of a kind with one hand-made candidate of the series, chosen.
    static std::unique_ptr<FanSelItem> ItemWithCandidate(int kind, std::initializer_list<std::string> texts)
    {
        // The item's kind only picks the presenter while it has no candidate. Here the candidate
        // record carries the same kind, so either rule gives the same presenter.
        auto item = std::make_unique<FanSelItem>();
        item->Kind = kind;
        item->FanUse = "通风";
        ::CResultRecord record{};
        // The record is value-initialised, so every numeric slot starts at 0. Tests then write
        // only the slots they check, and any slot they leave alone reads 0.
        record.kind = kind;
        // Texts fill slots 0, 1, 2 and so on in the order given. So {"KT4-72", "A", "No4A"} puts
        // the series in slot 0, the sub-type in slot 1 and the model in slot 2.
        int slot = 0;
        for (const std::string& text : texts)
            record.SetText(slot++, text);
        // Results keeps its own copy of the record, so the local can go out of scope. Later writes
        // must go through Candidate(), not through the local.
        item->Results.AddCopy(record);
        // Index 0 makes the single record the chosen candidate. Candidate() and GetModelName(-1)
        // both read that choice.
        item->Selected = 0;
        return item;
    }
    // Returns the chosen record by reference, so a test can edit the slots the presenter will
    // read. Precondition: Selected indexes an existing result.
    static ::CResultRecord& Candidate(FanSelItem& item) { return *item.Results.GetItem(item.Selected); }

    // An item of the sample's category for the kind, its selection run by its presenter and its
    // first candidate chosen.
    static std::unique_ptr<FanSelItem> SelectedSampleItem(int kind, const std::string& category, double flow,
                                                          double pressure)
    {
        auto item = std::make_unique<FanSelItem>();
        item->Kind = kind;
        item->Category = category;
        item->FanUse = "通风";
        item->Flow = flow;
        item->Pressure = pressure;
        // Flow and FlowM3h are given the same number, as are Pressure and PressurePa. The duty is
        // then the same whichever unit a kind's selection reads.
        item->FlowM3h = flow;
        item->PressurePa = pressure;
        if (kind == 3)
            item->AxialLowerDeviation = 40;
        // The presenter's own selection fills item->Results from the catalogue opened in
        // SetUpTestSuite.
        EXPECT_TRUE(GetSelectCal(item.get())->RunSelection("", ""));
        // With no candidate, the item gets a blank record of the same kind. The test still fails,
        // but later calls to Candidate() have a record to read instead of indexing an empty list.
        if (item->Results.GetCount() == 0) {
            ADD_FAILURE() << "no candidate of kind " << kind;
            ::CResultRecord none{};
            none.kind = kind;
            item->Results.AddCopy(none);
        }
        // State 0 makes the belt presenter show the candidate itself rather than a stored drive
        // design (see the belt motor test). The other kinds are given the same value.
        item->BeltDriveState = 0;
        // Commits candidate 0 as the item's result, so what the tests check is the first candidate
        // of the run.
        item->CommitResult(0);
        return item;
    }

    // Reads the text the presenter stored under a parameter name in the report's own map. This
    // works even when no template was loaded.
    static std::string Param(CMVQReport& report, const std::string& name) { return report.ParameterTexts.Get(name); }
};

TEST_F(PresenterTest, FactoryHandsOutThePresenterOfTheChosenCandidatesKindAndMakesTheItemCurrent)
{
    // Each case gives an item kind, an optional candidate kind and the presenter type the factory
    // must hand out.
    struct Case {
        int itemKind;
        int candidateKind; // -2: no candidate
        const std::type_info& presenter;
    } cases[] = {
        {-1, -2, typeid(SelectCal)},       {0, -2, typeid(CBeltSelection)},  {1, -2, typeid(CDirectSelection)},
        {2, -2, typeid(CAxialSelection)},  {3, -2, typeid(CPipeSelection)},  {7, -2, typeid(SelectCal)},
        {1, 2, typeid(CAxialSelection)},   {-1, 3, typeid(CPipeSelection)},  {2, 0, typeid(CBeltSelection)},
    };
    for (const Case& c : cases) {
        FanSelItem item;
        item.Kind = c.itemKind;
        // A candidate's kind overrides the item's kind. For example, case {1, 2} is an item of
        // kind 1 with an axial candidate, and it gets CAxialSelection. Kinds outside 0 to 3, such
        // as -1 and 7 without a candidate, fall back to the base SelectCal.
        if (c.candidateKind != -2) {
            ::CResultRecord record{};
            record.kind = c.candidateKind;
            item.Results.AddCopy(record);
            item.Selected = 0;
        }
        // Besides choosing the presenter, the factory records this item as the current one.
        // Presenters then read the item through that record rather than holding their own copy.
        SelectCal* presenter = GetSelectCal(&item);
        // typeid on the dereferenced pointer gives the dynamic type, so the check sees the derived
        // presenter.
        EXPECT_EQ(typeid(*presenter), c.presenter) << c.itemKind << "/" << c.candidateKind;
        EXPECT_EQ(CurrentSelectItem(), &item);
    }
    // One instance of each for the run.
    FanSelItem a, b;
    // Two different items of the same kind get the very same presenter object. So no per-item data
    // may live in a presenter; it all comes from the current item.
    a.Kind = b.Kind = 0;
    EXPECT_EQ(GetSelectCal(&a), GetSelectCal(&b));
}

TEST_F(PresenterTest, AnItemDeletedOrDroppedWithItsProjectIsNoLongerCurrentAndTheOperationsAnswerEmpty)
{
    auto item = ItemWithCandidate(0, {"KT4-72", "A", "No4A"});
    // The presenter pointer is kept past the item's lifetime. Presenters are shared and outlive
    // items, so calling them afterwards is the case under test.
    SelectCal* presenter = GetSelectCal(item.get());
    // Destroying the current item must clear the current-item record. Without that, the presenter
    // would be left pointing at freed memory.
    item.reset();
    EXPECT_EQ(CurrentSelectItem(), nullptr);

    double power = 0;
    int poles = 0;
    EXPECT_FALSE(presenter->GetMotorPowerAndPoles(power, poles));
    EXPECT_EQ(presenter->GetModelName(-1), "");
    EXPECT_EQ(presenter->GetModelKey(), "");
    EXPECT_FALSE(presenter->RunSelection("", ""));
    EquipmentRow row;
    // The stale text in cell 3 shows that FillEquipmentRow blanks the cells even when there is no
    // item, rather than leaving them untouched.
    row[3] = "old";
    presenter->FillEquipmentRow(row);
    EXPECT_EQ(row[3], "");
    // The map's default value is the empty string, which any missing key returns.
    DrawingValues values{std::string()};
    presenter->GetDrawingValues(values);
    EXPECT_EQ(values.Count(), 0);
    CMVQReport report;
    presenter->FillReport(report);
    EXPECT_EQ(report.ParameterTexts.Count(), 0);

    // The project's items go when it is replaced.
    auto* owned = new FanSelItem;
    TheProject().Items.Add(owned);
    GetSelectCal(owned);
    TheProject().Reset();
    EXPECT_EQ(CurrentSelectItem(), nullptr);
}

TEST_F(PresenterTest, BasePresenterGivesTheDutyAndRunsEveryKind)
{
    FanSelItem item;
    item.Category = "空调离心风机";
    item.FanUse = "通风";
    item.Pressure = 500;
    item.PressureType = 1;
    // The item's Kind is left at its default and it has no candidate, so the factory must give the
    // base presenter; the ASSERT below stops the test otherwise.
    SelectCal* base = GetSelectCal(&item);
    ASSERT_EQ(typeid(*base), typeid(SelectCal));
    EXPECT_EQ(base->GetModelKey(), "");
    double power = 7;
    int poles = 7;
    // On failure, the outputs keep whatever the caller put in them: power stays 7.
    EXPECT_FALSE(base->GetMotorPowerAndPoles(power, poles));
    EXPECT_EQ(power, 7);

    double flow, total, stat, speed, motor, noise;
    int spare;
    // With PressureType 1, the duty pressure of 500 lands in the static slot and the total is -1.
    // Flow is never set on this item, yet 6000 comes back. Every value the base presenter cannot
    // know is -1.
    base->GetOperatingValues(flow, total, stat, speed, motor, spare, noise);
    EXPECT_EQ(flow, 6000);
    EXPECT_EQ(total, -1);
    EXPECT_EQ(stat, 500);
    EXPECT_EQ(speed, -1);
    EXPECT_EQ(motor, -1);
    EXPECT_EQ(noise, -1);
    EXPECT_EQ(spare, -1);

    // The category holds belt-driven series only: the run over all kinds brings those.
    EXPECT_TRUE(base->RunSelection("", ""));
    // Every candidate must come from the belt series, as the category's comment above explains.
    ASSERT_GT(item.Results.GetCount(), 0);
    for (int i = 0; i < item.Results.GetCount(); ++i)
        EXPECT_EQ(item.Results.GetItem(i)->kind, 0);
}

TEST_F(PresenterTest, EachKindRunsItsSelectionAndNamesKeysAndPowersTheChosenCandidate)
{
    struct Case {
        int kind;
        const char* category;
        double flow, pressure;
    } cases[] = {
        {0, "空调离心风机", 6000, 800},
        {1, "直联风机", 3000, 300},
        {2, "轴流风机", 10000, 200},
        {3, "管道风机", 700, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case runs a real selection over the sample catalogue and takes its first candidate.
        // So the expected texts below are read back from that record, not written into the test.
        auto item = SelectedSampleItem(c.kind, c.category, c.flow, c.pressure);
        SelectCal* presenter = GetSelectCal(item.get());
        const ::CResultRecord& r = Candidate(*item);
        EXPECT_EQ(r.kind, c.kind);
        // Names by kind: belt joins texts 0 and 2, direct 0 and 1, axial 0 to 3, pipe 0 and 1. A
        // belt record with KT4-72, A, No4A is therefore named KT4-72-No4A.
        const std::string expectedName[] = {r.Text(0) + "-" + r.Text(2), r.Text(0) + "-" + r.Text(1),
                                            r.Text(0) + "-" + r.Text(1) + "-" + r.Text(2) + "-" + r.Text(3),
                                            r.Text(0) + "-" + r.Text(1)};
        EXPECT_EQ(presenter->GetModelName(-1), expectedName[c.kind]);
        // Index -1 means the chosen candidate, so passing the chosen index explicitly must give
        // the same name.
        EXPECT_EQ(presenter->GetModelName(item->Selected), presenter->GetModelName(-1));
        // Keys join with underscores, and the text slots differ from the names. Belt and direct
        // use 0 to 2, axial 0 to 4, and pipe 0, 1 and 3, skipping slot 2. So the belt example
        // above has the key KT4-72_A_No4A.
        const std::string expectedKey[] = {
            r.Text(0) + "_" + r.Text(1) + "_" + r.Text(2), r.Text(0) + "_" + r.Text(1) + "_" + r.Text(2),
            r.Text(0) + "_" + r.Text(1) + "_" + r.Text(2) + "_" + r.Text(3) + "_" + r.Text(4),
            r.Text(0) + "_" + r.Text(1) + "_" + r.Text(3)};
        EXPECT_EQ(presenter->GetModelKey(), expectedKey[c.kind]);

        double power = 0;
        int poles = 0;
        ASSERT_TRUE(presenter->GetMotorPowerAndPoles(power, poles));
        // The axial fan's motor is the one its selection chose, not the outline's standard power.
        const double expectedPower[] = {r.values[19], r.values[6], r.values[19], r.values[6]};
        EXPECT_EQ(power, expectedPower[c.kind]);
        // Whatever the catalogue holds, the pole count must be one of the standard motor counts 2,
        // 4, 6 or 8.
        EXPECT_TRUE(poles == 2 || poles == 4 || poles == 6 || poles == 8) << poles;

        COutSize size;
        // -5 is a marker value. Seeing the candidate's slots 90 and 92 in outputs 0 and 2 proves
        // GetOutSize wrote them.
        size.Values = {-5, -5, -5};
        presenter->GetOutSize(size);
        EXPECT_EQ(size.Values[0], r.values[90]);
        EXPECT_EQ(size.Values[2], r.values[92]);

        // A fan use without a naming template names nothing.
        item->FanUse = "无此用途";
        // The factory is asked again after the use changes, so the presenter reads the new FanUse
        // from the current item.
        EXPECT_EQ(GetSelectCal(item.get())->GetModelName(-1), "");
    }
}

TEST_F(PresenterTest, AModelNameOfAnotherCandidateTakesItsTextsButTheChosenSeriesTemplate)
{
    auto item = ItemWithCandidate(0, {"KT4-72", "A", "No4A"});
    ::CResultRecord other{};
    other.SetText(0, "MOXT");
    other.SetText(2, "No9C");
    item->Results.AddCopy(other);
    SelectCal* presenter = GetSelectCal(item.get());
    EXPECT_EQ(presenter->GetModelName(-1), "KT4-72-No4A");
    EXPECT_EQ(presenter->GetModelName(1), "MOXT-No9C");
    // An index past the two results gives an empty name rather than reading outside the list.
    EXPECT_EQ(presenter->GetModelName(5), "");
    // With nothing chosen, -1 has no candidate to resolve to, so the name is empty.
    item->Selected = -1;
    EXPECT_EQ(presenter->GetModelName(-1), "");
}

TEST_F(PresenterTest, OperatingValuesComeFromEachKindsOwnSlots)
{
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        auto item = ItemWithCandidate(kind, {"X"});
        item->PressureType = 1;
        item->Pressure = 500;
        // Slot k holds 1000 + k, so every value read back shows which slot it came from. For
        // example, 1019 is slot 19.
        for (int k = 0; k < 100; ++k)
            Candidate(*item).values[k] = 1000 + k;
        double flow, total, stat, speed, motor, noise;
        int spare;
        GetSelectCal(item.get())->GetOperatingValues(flow, total, stat, speed, motor, spare, noise);
        const struct {
            double total, stat, speed, motor, noise;
        } expected[] = {{-1, 500, 1000, 1019, 1004},
                        {1002, 1003, 1007, 1006, 1005},
                        {-1, 500, 1007, 1019, 1047},
                        {-1, 500, 1007, 1006, 1005}};
        EXPECT_EQ(flow, 6000);
        EXPECT_EQ(total, expected[kind].total);
        EXPECT_EQ(stat, expected[kind].stat);
        EXPECT_EQ(speed, expected[kind].speed);
        EXPECT_EQ(motor, expected[kind].motor);
        EXPECT_EQ(noise, expected[kind].noise);
        EXPECT_EQ(spare, -1);
    }
}

TEST_F(PresenterTest, BeltMotorComesFromTheStoredDriveDesignAfterTheDialog)
{
    auto item = ItemWithCandidate(0, {"KT4-72", "A", "No4A"});
    // The candidate's slot 19 is its motor power and slot 0 its speed. These are what state 0
    // reports.
    Candidate(*item).values[19] = 7.5;
    Candidate(*item).values[0] = 1450;
    // Edit() gives write access to the stored drive design. Its slot 1 holds the power that state
    // 1 reports.
    item->BeltDriveResult.Edit().values[0] = 1;
    item->BeltDriveResult.Edit().values[1] = 15;
    SelectCal* presenter = GetSelectCal(item.get());
    double power = 0;
    int poles = 0;

    item->BeltDriveState = 0;
    ASSERT_TRUE(presenter->GetMotorPowerAndPoles(power, poles));
    EXPECT_EQ(power, 7.5);
    // In state 0 the poles come from the catalogue, worked out from the series and the candidate's
    // speed of 1450.
    EXPECT_EQ(poles, TheParaData().GetMotorPoles(0, "KT4-72", 1450));

    item->BeltDriveState = 1;
    ASSERT_TRUE(presenter->GetMotorPowerAndPoles(power, poles));
    EXPECT_EQ(power, 15);
    // In state 1 both numbers come from the stored design: 15 from slot 1, and 4 poles with slot 0
    // set to 1.
    EXPECT_EQ(poles, 4);

    item->BeltDriveState = -1;
    // A state of -1 gives neither source, so the call fails.
    EXPECT_FALSE(presenter->GetMotorPowerAndPoles(power, poles));
}

TEST_F(PresenterTest, ExpandFieldsReplacesBracketedKeys)
{
    // The map's default "?" is what a missing or empty key expands to.
    CMyMap<std::string, std::string> values{std::string("?")};
    values.Add("A", "1");
    values.Add("BB", "风机");
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"", ""}, {"plain", "plain"}, {"[A]-[BB]", "1-风机"}, {"x[missing]y", "x?y"},
        {"[A][A]", "11"}, {"open [A", "open "}, {"[]", "?"}, {"a]b[A]", "a?b1"},
        {"[A]-[BB", "1-"}, {"[A[BB]", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFields(c.text, values), c.expanded) << c.text;
}

TEST_F(PresenterTest, PipeFindsItsCatalogueModelAndLeavesMissingLevelsAlone)
{
    auto item = SelectedSampleItem(3, "管道风机", 700, 200);
    const ::CResultRecord& r = Candidate(*item);
    auto* pipe = dynamic_cast<CPipeSelection*>(GetSelectCal(item.get()));
    ASSERT_NE(pipe, nullptr);
    CFanSeries_Pipe* series = nullptr;
    CFanModel_Pipe* model = nullptr;
    CVoltage_Pipe* variant = nullptr;
    // The pipe lookup matches the series code to text 0, the model name to text 1 and the
    // variant's motor name to text 2.
    pipe->FindCatalogueModel(&series, &model, &variant);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(series->Code, r.Text(0));
    EXPECT_EQ(model->ModelName, r.Text(1));
    EXPECT_EQ(variant->MotorName, r.Text(2));

    Candidate(*item).SetText(1, "无此型号");
    // The marker is only compared by address, never dereferenced. It shows that a failed model
    // lookup leaves the caller's model pointer untouched.
    auto* const marker = reinterpret_cast<CFanModel_Pipe*>(&series);
    model = marker;
    variant = nullptr;
    pipe->FindCatalogueModel(&series, &model, &variant);
    EXPECT_EQ(model, marker);
    // When the model is missing, the variant below it stays null. The series found above it stays
    // as found.
    EXPECT_EQ(variant, nullptr);

    auto belt = SelectedSampleItem(0, "空调离心风机", 6000, 800);
    auto* beltPresenter = dynamic_cast<CBeltSelection*>(GetSelectCal(belt.get()));
    CFanSeries* beltSeries = nullptr;
    CFanSubType* subType = nullptr;
    CFanModel* fan = nullptr;
    beltPresenter->FindCatalogueModel(&beltSeries, &subType, &fan);
    ASSERT_NE(fan, nullptr);
    // The belt lookup matches its model name to text 2, following the belt naming order.
    EXPECT_EQ(fan->ModelName, Candidate(*belt).Text(2));
    Candidate(*belt).SetText(1, "无此类型");
    // Unlike the pipe lookup, the belt lookup resets the levels below a missing one. Its series is
    // still found, but the sub-type and the fan, which was found in the call before, both come
    // back null.
    beltPresenter->FindCatalogueModel(&beltSeries, &subType, &fan);
    EXPECT_NE(beltSeries, nullptr);
    EXPECT_EQ(subType, nullptr);
    EXPECT_EQ(fan, nullptr);
}

// --- equipment rows and drawing values ---------------------------------------------------------

TEST_F(PresenterTest, EquipmentRowsWithoutACandidateStopAfterTheDuty)
{
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        FanSelItem item;
        item.Kind = kind;
        item.EquipmentNo = "PF-1";
        item.Remark = "屋顶";
        item.Count = 3;
        item.Flow = 5000;
        item.FlowM3h = 18000;
        item.Pressure = 500;
        item.PressureType = 1;
        EquipmentRow row;
        // Every cell starts as "stale", so any cell the presenter forgets to write fails the empty
        // checks below.
        row.fill("stale");
        GetSelectCal(&item)->FillEquipmentRow(row);
        EXPECT_EQ(row[1], "PF-1");
        EXPECT_EQ(row[25], "3");
        EXPECT_EQ(row[26], "屋顶");
        const bool usesM3h = kind == 1 || kind == 3;
        // Direct and pipe rows print FlowM3h (18000); belt and axial rows print Flow (5000).
        EXPECT_EQ(row[3], usesM3h ? "18000" : "5000");
        // The pipe row leaves the pressure cell empty without a candidate, because it prints the
        // candidate's pressures rather than the duty's.
        EXPECT_EQ(row[4], kind == 3 ? "" : "500");
        EXPECT_EQ(row[5], "");
        for (int cell : {0, 6, 8, 9, 10, 14, 24, 27, 49})
            EXPECT_EQ(row[cell], "") << cell;

        DrawingValues values{std::string()};
        GetSelectCal(&item)->GetDrawingValues(values);
        EXPECT_EQ(values.Get("no"), "PF-1");
        EXPECT_EQ(values.Get("number"), "3");
        EXPECT_EQ(values.Get("model"), "");
        // The drawing flow is Flow (5000) for every kind, even those whose row prints the m3/h
        // value. pres, spd and motor are -1 with no candidate.
        EXPECT_EQ(values.Get("volumn"), "5000");
        EXPECT_EQ(values.Get("pres"), "-1");
        EXPECT_EQ(values.Get("spd"), "-1");
        EXPECT_EQ(values.Get("motor"), "-1");
    }
}

TEST_F(PresenterTest, BeltEquipmentRowReadsTheStoredDriveForItsNoiseCells)
{
    auto item = ItemWithCandidate(0, {"KT4-72", "A", "No4A"});
    item->PressureType = 1;
    item->Pressure = 500;
    ::CResultRecord& r = Candidate(*item);
    for (int k = 0; k < 100; ++k) {
        // Candidate slot k holds k + 0.25 and drive slot k holds 500 + k. So each cell shows both
        // its slot and its source, and the row's rounding: 38.25 prints as 38, and slot 6's 6.25
        // prints with one decimal as 6.3.
        r.values[k] = k + 0.25;
        item->BeltDriveResult.Edit().values[k] = 500 + k;
    }
    // Slot 52 set to 1 gives the 220/1/50 supply in cell 9, with the item's frequency left at its
    // default.
    r.values[52] = 1;
    item->BeltDriveState = 0;
    EquipmentRow row;
    GetSelectCal(item.get())->FillEquipmentRow(row);
    // With PressureType left at its default, the duty pressure of 500 goes into cell 4.
    EXPECT_EQ(row[4], "500");
    EXPECT_EQ(row[5], "");
    EXPECT_EQ(row[6], "KT4-72-No4A");
    EXPECT_EQ(row[9], "220/1/50");
    // Cell 10 is slot 0 (0.25 printed as 0) and cell 12 is slot 3 to two decimals. Cells 13, 14,
    // 15 and 22 are candidate slots 38, 29, 21 and 28.
    EXPECT_EQ(row[10], "0");
    EXPECT_EQ(row[12], "3.25");
    EXPECT_EQ(row[13], "38");
    EXPECT_EQ(row[14], "29");
    EXPECT_EQ(row[15], "21");
    EXPECT_EQ(row[22], "28");
    EXPECT_EQ(row[23], "6.3");
    EXPECT_EQ(row[24], "42");

    item->BeltDriveState = 1;
    GetSelectCal(item.get())->FillEquipmentRow(row);
    // After the dialog the same noise cells read drive slots 46, 37, 29 and 36. Cells 10 and 12
    // keep the candidate's values.
    EXPECT_EQ(row[13], "546");
    EXPECT_EQ(row[14], "537");
    EXPECT_EQ(row[15], "529");
    EXPECT_EQ(row[22], "536");
    EXPECT_EQ(row[10], "0"); // still the candidate's
    EXPECT_EQ(row[12], "3.25");

    DrawingValues values{std::string()};
    GetSelectCal(item.get())->GetDrawingValues(values);
    EXPECT_EQ(values.Get("pres"), "-1");
    EXPECT_EQ(values.Get("model"), "KT4-72-No4A");
    // The drawing's motor power is candidate slot 19 (19.25) even in state 1. Unlike
    // GetMotorPowerAndPoles, it ignores the stored drive.
    EXPECT_EQ(values.Get("motor"), "19.25");
}

TEST_F(PresenterTest, SupplyCellOfEachKind)
{
    struct Case {
        int kind;
        double v8, v9, v22, v52;
        int voltage, frequency;
        const char* cell9;
    } cases[] = {
        {0, 0, 0, 0, 0, 1, 0, "380/3/50"}, {0, 0, 0, 0, 2, 0, 1, "220/1/60"},
        {1, 220, 50, 0, 0, 0, 1, "220/1/50"}, {1, 380, 60, 0, 0, 1, 0, "380/3/60"},
        {2, 0, 0, 0, 0, 1, 1, "220/1/60"}, {2, 0, 0, 1, 1, 0, 0, "380/3/50"},
        {3, 0, 0, 0, 0, 1, 1, "380/3/60"}, {3, 0, 0, 1, 0, 0, 0, "220/1/50"},
    };
    for (const Case& c : cases) {
        auto item = ItemWithCandidate(c.kind, {"X"});
        ::CResultRecord& r = Candidate(*item);
        r.values[8] = c.v8;
        r.values[9] = c.v9;
        r.values[22] = c.v22;
        r.values[52] = c.v52;
        item->Voltage = c.voltage;
        item->Frequency = c.frequency;
        EquipmentRow row;
        GetSelectCal(item.get())->FillEquipmentRow(row);
        EXPECT_EQ(row[9], c.cell9) << c.kind;
    }
}

TEST_F(PresenterTest, KindCellsOfDirectAxialAndPipeRows)
{
    auto direct = ItemWithCandidate(1, {"KD-11", "No3", "YE3-90L"});
    auto axial = ItemWithCandidate(2, {"KA-35", "500", "4", "4", "24"});
    auto pipe = ItemWithCandidate(3, {"KP-100", "KP-100-2", "220V", "M1"});
    for (FanSelItem* item : {direct.get(), axial.get(), pipe.get()})
        for (int k = 0; k < 100; ++k)
            Candidate(*item).values[k] = 100 + k + 0.26;
    // The pipe duty is 100 in its l/s unit, but cell 3 shows FlowM3h, 360.
    pipe->FlowUnit = 2;
    pipe->Flow = 100;
    pipe->FlowM3h = 360;
    EquipmentRow d, a, p;
    GetSelectCal(direct.get())->FillEquipmentRow(d);
    GetSelectCal(axial.get())->FillEquipmentRow(a);
    GetSelectCal(pipe.get())->FillEquipmentRow(p);

    EXPECT_EQ(d[6], "KD-11-No3");
    EXPECT_EQ(d[7], "YE3-90L");
    // Direct: cell 10 is slot 7, cell 14 slot 5 and cell 24 slot 0, each rounded to a whole
    // number. Cell 7 is the motor text from slot 2, and cell 11 stays empty.
    EXPECT_EQ(d[10], "107");
    EXPECT_EQ(d[14], "105");
    EXPECT_EQ(d[24], "100");
    EXPECT_EQ(d[11], "");

    // The axial name joins texts 0 to 3, leaving out the fifth text, 24.
    EXPECT_EQ(a[6], "KA-35-500-4-4");
    // Axial cells 10, 11 and 12 are slots 10, 23 and 17 to two decimals. Cell 13 is slot 56 and
    // cell 22 slot 46, both rounded. Cell 23 is slot 60 to one decimal.
    EXPECT_EQ(a[10], "110.26");
    EXPECT_EQ(a[11], "123.26");
    EXPECT_EQ(a[12], "117.26");
    EXPECT_EQ(a[13], "156");
    EXPECT_EQ(a[14], "147"); // the total of the A-weighted bands 39 to 46 beside it
    EXPECT_EQ(a[15], "139");
    EXPECT_EQ(a[22], "146");
    EXPECT_EQ(a[23], "160.3");
    EXPECT_EQ(a[24], "161"); // the fan with the motor its record names

    // The pipe row gives the candidate's pressures in Pa whatever the duty's units.
    EXPECT_EQ(p[3], "360");
    // The pipe pressures are slot 3 in cell 4 and slot 2 in cell 5. Cell 10 is slot 7 to two
    // decimals, cell 23 slot 15 to one decimal, and cell 24 slot 0.
    EXPECT_EQ(p[4], "103");
    EXPECT_EQ(p[5], "102");
    EXPECT_EQ(p[6], "KP-100-KP-100-2");
    EXPECT_EQ(p[10], "107.26");
    EXPECT_EQ(p[23], "115.3");
    EXPECT_EQ(p[24], "100");
}

// --- data sheets -------------------------------------------------------------------------------

class DataSheetTest : public PresenterTest {
protected:
    // A template with the integer parameters and the two picture boxes of the sheets.
    std::string TemplateWithBoxes(int pic1Width, int pic2Width)
    {
        // Declares four integer parameters, so that values the presenter writes as integers can be
        // read back through the report engine.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><report title=\"t\">"
                          "<page paper=\"A4\" orientation=\"portrait\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>";
        for (const char* name : {"Index", "XCTRL", "X8_1_1", "X8_9_3"})
            xml += std::string("<parameter name=\"") + name + "\" type=\"integer\"/>";
        xml += "<reportHeader height=\"100\">";
        // A box appears only for a positive width, and its height is always 40. A width of 0 gives
        // a template without that picture box.
        if (pic1Width > 0)
            xml += "<picture name=\"PIC1\" x=\"0\" y=\"0\" w=\"" + std::to_string(pic1Width) + "\" h=\"40\"/>";
        if (pic2Width > 0)
            xml += "<picture name=\"PIC2\" x=\"0\" y=\"50\" w=\"" + std::to_string(pic2Width) + "\" h=\"40\"/>";
        xml += "</reportHeader></report>";
        // Writes into the fixture's temporary folder and returns the file's path for LoadFromFile.
        return folder_.Write("sheet.grf", xml);
    }
    static std::string IntegerParam(CMVQReport& report, const std::string& name)
    {
        report::Parameter* p = report.GridReport->ParameterByName(name);
        // "missing" tells a parameter that is absent from the template apart from one whose text
        // is empty.
        return p ? p->DisplayText() : "missing";
    }
    testsupport::TempFolder folder_;
};

TEST_F(DataSheetTest, BeltSheetShowsTheCandidateAfterASelectionAndTheStoredDriveAfterTheDialog)
{
    auto item = ItemWithCandidate(0, {"KT4-72", "A", "No4A"});
    item->EquipmentNo = "AHU-1";
    item->Index = 4;
    item->CreateTime = 46000.7; // 2025-12-09
    item->FlowUnit = 2;         // l/s
    item->Flow = 1000;
    item->FlowM3h = 3600;
    ::CResultRecord& r = Candidate(*item);
    r.values[19] = 7.5;
    r.values[11] = 80.6;
    r.values[20] = 90.4;
    r.values[38] = 70.55;
    ::CResultRecord& d = item->BeltDriveResult.Edit();
    d.values[0] = 1;
    d.values[1] = 15;
    d.values[54] = 0;
    d.values[4] = 2;
    d.values[9] = 3;
    d.values[14] = 7200;
    d.values[20] = 60.2;
    d.values[46] = 66.7;
    // The project name is global, so it is set once and every sheet of both states reads it.
    TheProject().Name = "大楼";

    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        item->BeltDriveState = state;
        CMVQReport report;
        // Each state loads a fresh report, so nothing written in state 0 can show in state 1.
        report.LoadFromFile(TemplateWithBoxes(60, 0));
        GetSelectCal(item.get())->FillReport(report);
        EXPECT_EQ(Param(report, "XPRJ"), "大楼");
        EXPECT_EQ(Param(report, "XNO"), "AHU-1");
        EXPECT_EQ(Param(report, "XDATE"), "2025-12-09");
        EXPECT_EQ(IntegerParam(report, "Index"), "4");
        EXPECT_EQ(Param(report, "FLOWUNIT"), "l/s");
        EXPECT_EQ(Param(report, "ZT1"), "输入流量 l/s");
        EXPECT_EQ(Param(report, "ZT2"), "输入全压 Pa");
        EXPECT_EQ(Param(report, "ZV4"), "KT4-72-No4A");
        // XCTRL tells the sheet which of the two sources it shows, following BeltDriveState.
        EXPECT_EQ(IntegerParam(report, "XCTRL"), state == 0 ? "0" : "1");
        if (state == 0) {
            EXPECT_EQ(Param(report, "ZV5"), "1000"); // the m3/h duty back in l/s
            // The motor text is candidate slot 19 with "kw". The title beside it changes with the
            // source.
            EXPECT_EQ(Param(report, "ZV14"), "7.5 kw");
            EXPECT_EQ(Param(report, "ZV14_Title"), "推荐电机功率");
            // Fields that only a drive design can fill are blanked while the candidate is shown.
            for (const char* empty : {"ZV16", "ZV17", "ZV18", "ZV19", "ZV20", "ZV21", "ZV22"})
                EXPECT_EQ(Param(report, empty), "") << empty;
            // Candidate slot 11 (80.6) is rounded to 81.
            EXPECT_EQ(IntegerParam(report, "X8_1_1"), "81");
            EXPECT_EQ(IntegerParam(report, "X8_9_3"), "70");
        } else {
            // The stored design's slot 14 holds 7200 m3/h, which the sheet converts into the l/s
            // unit: 7200 / 3.6 = 2000.
            EXPECT_EQ(Param(report, "ZV5"), "2000");
            EXPECT_EQ(Param(report, "ZV14"), "15 kw/4p");
            EXPECT_EQ(Param(report, "ZV14_Title"), "电机功率/极数");
            EXPECT_EQ(Param(report, "ZV17"), "50HZ/380V");
            EXPECT_EQ(Param(report, "ZV20"), "SPB*3");
            // In state 1 the integer fields come from drive slots 20 (60.2 gives 60) and 46 (66.7
            // gives 67).
            EXPECT_EQ(IntegerParam(report, "X8_1_1"), "60");
            EXPECT_EQ(IntegerParam(report, "X8_9_3"), "67");
        }
    }
}

TEST_F(DataSheetTest, DirectAndPipeSheetsShareTheirListAndThePipeAddsItsOwn)
{
    auto direct = ItemWithCandidate(1, {"KD-11", "No3", "YE3-90L"});
    direct->Rotation = 1;
    direct->OutletAngle = 2;
    direct->PressureType = 1;
    Candidate(*direct).values[2] = 820;
    Candidate(*direct).values[5] = 71.6;
    CMVQReport report;
    // FillReport needs no loaded template here; the texts are still stored by name.
    GetSelectCal(direct.get())->FillReport(report);
    EXPECT_EQ(Param(report, "ZV12"), "R180");
    EXPECT_EQ(Param(report, "ZV2Title"), "静压");
    EXPECT_EQ(Param(report, "ZV4"), "KD-11-No3");
    // ZV5 is slot 2 and ZV11 is slot 5 rounded (71.6 gives 72). ZV7 is the motor text in slot 2.
    EXPECT_EQ(Param(report, "ZV5"), "820");
    EXPECT_EQ(Param(report, "ZV7"), "YE3-90L");
    EXPECT_EQ(Param(report, "ZV11"), "72");
    // The direct sheet writes none of the pipe's own parameters.
    EXPECT_FALSE(report.ParameterTexts.Exists("DIANYA"));
    EXPECT_FALSE(report.ParameterTexts.Exists("D15"));

    for (double v22 : {0.0, 1.0}) {
        auto pipe = ItemWithCandidate(3, {"KP-100", "KP-100-2", "220V", "M1"});
        Candidate(*pipe).values[22] = v22;
        Candidate(*pipe).values[15] = 4.5;
        CMVQReport pipeReport;
        GetSelectCal(pipe.get())->FillReport(pipeReport);
        // The pipe voltage follows slot 22: 0 gives 380 and 1 gives 220. D15 is slot 15 to two
        // decimals with its unit, so 4.5 prints as 4.50 m/s.
        EXPECT_EQ(Param(pipeReport, "DIANYA"), v22 == 0 ? "380" : "220");
        EXPECT_EQ(Param(pipeReport, "D15"), "4.50 m/s");
        EXPECT_EQ(Param(pipeReport, "ZV12"), "L0");
    }
}

// A current or a velocity of 0 was not known (a catalogue without a current curve, a candidate
// stored before the pipe selection gave them): the field stays empty rather than printing 0.
TEST_F(DataSheetTest, CurrentsAndOutletVelocityNotKnownLeaveTheirFieldsEmpty)
{
    const struct {
        int kind;
        double rated, running, velocity;
        const char *zv9, *zv10, *d15, *listVelocity;
    } cases[] = {
        {3, 0.46, 0.313, 4.567, "0.46", "0.31", "4.57 m/s", "4.6"},
        {3, 0, 0, 0, "", "", "", ""},
        {3, 1.4, 0, 6.2, "1.4", "", "6.20 m/s", "6.2"},
        {1, 3.2, 2.85, 0, "3.2", "2.85", nullptr, nullptr},
        {1, 0, 0, 0, "", "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.rated) + " " + std::to_string(c.velocity));
        auto item = c.kind == 3 ? ItemWithCandidate(3, {"KP-100", "200", "200mm 180W", "380V"})
                                : ItemWithCandidate(1, {"KD-11", "315", "YE3D-6 0.75kW 380V 50Hz"});
        Candidate(*item).values[1] = c.rated;
        Candidate(*item).values[4] = c.running;
        Candidate(*item).values[15] = c.velocity;
        CMVQReport report;
        GetSelectCal(item.get())->FillReport(report);
        EXPECT_EQ(Param(report, "ZV9"), c.zv9);
        EXPECT_EQ(Param(report, "ZV10"), c.zv10);
        // Direct cases pass nullptr because the direct sheet has no D15, so their velocity checks
        // are skipped.
        if (c.d15) {
            EXPECT_EQ(Param(report, "D15"), c.d15);
            EquipmentRow row;
            GetSelectCal(item.get())->FillEquipmentRow(row);
            EXPECT_EQ(row[23], c.listVelocity);
        }
    }
}

TEST_F(DataSheetTest, AxialSheetWritesEveryTextAndValueWithItsDecimals)
{
    auto item = ItemWithCandidate(2, {"KA-35", "500", "4", "4", "24"});
    item->PressureType = 1;
    item->Voltage = 1;
    item->Frequency = 1;
    item->BladeMaterial = 1;
    for (int k = 0; k < 100; ++k)
        Candidate(*item).values[k] = k + 0.345;
    CMVQReport report;
    GetSelectCal(item.get())->FillReport(report);
    // The four words come from the item's PressureType, Voltage, Frequency and BladeMaterial, each
    // set to 1.
    EXPECT_EQ(Param(report, "PRESTYPE"), "静压");
    EXPECT_EQ(Param(report, "VOL"), "220v");
    EXPECT_EQ(Param(report, "HZ"), "60HZ");
    EXPECT_EQ(Param(report, "yepian"), "塑料");
    EXPECT_EQ(Param(report, "MODELNAME"), "KA-35-500-4-4");
    EXPECT_EQ(Param(report, "S4"), "24");
    // S4 is text slot 4. The record has no text 9, so S9 is empty.
    EXPECT_EQ(Param(report, "S9"), "");
    EXPECT_EQ(Param(report, "D5"), "38");
    EXPECT_EQ(Param(report, "D4"), "4.35");
    EXPECT_EQ(Param(report, "D30"), "30");
    EXPECT_EQ(Param(report, "D57"), "57");
    EXPECT_EQ(Param(report, "D15"), "15");
    EXPECT_EQ(Param(report, "D60"), "60.3");
    EXPECT_EQ(Param(report, "D61"), "61.3");
    EXPECT_EQ(Param(report, "D99"), "99.35");

    // Translations of the sheet's words.
    classicproject_test::LanguageScope language({{"AxialSelectionReport", {{"SPres", "Static"}}}});
    CMVQReport english;
    GetSelectCal(item.get())->FillReport(english);
    EXPECT_EQ(Param(english, "PRESTYPE"), "Static");
}

TEST_F(DataSheetTest, OutlinePictureGoesIntoTheDrawingSheetOnlyWhenOneWasMade)
{
    auto item = ItemWithCandidate(0, {"KT4-72", "A", "No4A"});
    CMVQReport report;
    report.LoadFromFile(TemplateWithBoxes(0, 80));
    // No bitmap maker is installed, so no drawing exists and the box is left alone.
    EXPECT_FALSE(GetSelectCal(item.get())->FillReportPicture(report)); // the item has no drawing

    int askedWidth = -1, askedHeight = -1;
    FanSelItem* askedFor = nullptr;
    const std::string picture = folder_.Write("outline.bmp", "");
    // The maker records what it was asked for. It returns the path only for a positive width,
    // which mimics a failed drawing at no size.
    SetDrawingBitmapMaker([&](FanSelItem& it, int w, int h) {
        askedFor = &it;
        askedWidth = w;
        askedHeight = h;
        return w > 0 ? picture : std::string();
    });
    EXPECT_TRUE(GetSelectCal(item.get())->FillReportPicture(report));
    EXPECT_EQ(askedFor, item.get());
    // The sheet asks for the PIC2 box's shape, 80 by 40, so the width exceeds the height.
    EXPECT_GT(askedWidth, askedHeight);
    EXPECT_GT(askedHeight, 0);

    // A template without the box asks for a picture of no size.
    CMVQReport bare;
    // The bare report has no PIC2 box. The maker is asked for width 0, returns nothing, and the
    // call reports false.
    EXPECT_FALSE(GetSelectCal(item.get())->FillReportPicture(bare));
    EXPECT_EQ(askedWidth, 0);
}

TEST_F(DataSheetTest, APictureParameterSetByTextLoadsThatFile)
{
    // The pipe sheet hands its curve picture over as a path in the parameter "PIC1".
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string file = folder_.File("curve.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "BMP"));
    CMVQReport report;
    report.LoadFromFile(std::string(NORVO_CLASSIC_DIR) + "/lib/Report/pipe_en.grf");
    report::Parameter* parameter = report.GridReport->ParameterByName("PIC1");
    ASSERT_NE(parameter, nullptr);
    // Setting a picture parameter from text treats the text as a file path and loads the image
    // into the parameter.
    report.SetParameter("PIC1", file);
    ASSERT_TRUE(parameter->Picture());
    EXPECT_EQ(parameter->Picture()->Size(), QSize(8, 6));
}

TEST_F(DataSheetTest, EachKindsSheetFilledOverTheSampleExportsWithItsValuesOnThePage)
{
    struct Case {
        int kind;
        const char* word;
        const char* category;
        double flow, pressure;
    } cases[] = {
        {0, "belt", "空调离心风机", 6000, 800},
        {1, "direct", "直联风机", 3000, 300},
        {2, "axial", "轴流风机", 10000, 200},
        {3, "pipe", "管道风机", 600, 150},
    };
    TheProject().Name = "Harbour Tower";
    for (const Case& c : cases)
        for (const char* language : {"cn", "en"}) {
            SCOPED_TRACE(std::string(c.word) + "_" + language);
            auto item = SelectedSampleItem(c.kind, c.category, c.flow, c.pressure);
            item->EquipmentNo = "EF-07";
            const std::string templatePath =
                std::string(NORVO_CLASSIC_DIR) + "/lib/Report/" + c.word + "_" + language + ".grf";
            CMVQReport report;
            report.LoadFromFile(templatePath);
            int width = 0, height = 0;
            // Each sheet's template carries a PIC1 box that receives the curve picture.
            ASSERT_TRUE(report.GetControlSize("PIC1", width, height));
            // The outline drawing is printed on a sheet of its own.
            EXPECT_FALSE(report.GetControlSize("PIC2", width, height));
            SelectCal* presenter = GetSelectCal(item.get());
            presenter->FillReport(report);
            const std::string pdf = folder_.File(std::string(c.word) + "_" + language + ".pdf");
            ASSERT_TRUE(report.Export(pdf, EXPORT_PDF, nullptr));
            const std::string text = reporttest::PdfText(pdf);
            EXPECT_NE(text.find("Harbour Tower"), std::string::npos);
            EXPECT_NE(text.find("EF-07"), std::string::npos);
            const std::string model = GetSelectCal(item.get())->GetModelName(-1);
            ASSERT_FALSE(model.empty());
            EXPECT_NE(text.find(model), std::string::npos) << model;
            // A value of the kind's own list.
            const char* own[] = {"ZV12", "ZV16", "D10", "ZV16"};
            const std::string value = report.ParameterTexts.Get(own[c.kind]);
            ASSERT_FALSE(value.empty());
            EXPECT_NE(text.find(value), std::string::npos) << own[c.kind] << "=" << value;
        }
    // Clears the global name so later tests do not see this one's project.
    TheProject().Name.clear();
}

// --- curve pictures ----------------------------------------------------------------------------

class CurvePictureTest : public PresenterTest {
protected:
    // Moves the program folder into the temporary folder, so the shared curve file drawline.bmp is
    // written there.
    void SetUp() override { platform::SetProgramFolder(folder_.Path()); }
    void TearDown() override
    {
        platform::SetProgramFolder({});
        PresenterTest::TearDown();
    }
    // Pixels that are not white.
    static int InkOf(const QImage& picture)
    {
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return ink;
    }
    static std::string Draw(FanSelItem& item, int width, int height, bool fullChart = true)
    {
        SelectCal* presenter = GetSelectCal(&item);
        // The kinds' drawing calls differ: only the belt takes the full-chart flag. The white
        // background is passed to every call.
        if (auto* belt = dynamic_cast<CBeltSelection*>(presenter))
            return belt->DrawCurvePicture(fullChart, width, height, 0xFFFFFF, true);
        if (auto* direct = dynamic_cast<CDirectSelection*>(presenter))
            return direct->DrawCurvePicture(width, height, 0xFFFFFF, true);
        if (auto* axial = dynamic_cast<CAxialSelection*>(presenter))
            return axial->DrawCurvePicture(width, height, 0xFFFFFF, true);
        // The reference cast throws std::bad_cast if the presenter is none of the four kinds,
        // which fails the test.
        return dynamic_cast<CPipeSelection&>(*presenter).DrawCurvePicture(width, height, 0xFFFFFF, true);
    }
    testsupport::TempFolder folder_;
};

TEST_F(CurvePictureTest, EachKindDrawsTheChosenCandidateIntoTheOnePictureFileAtTheSizeAsked)
{
    struct Case {
        int kind;
        const char* category;
        double flow, pressure;
        bool fullChart;
    } cases[] = {
        {0, "空调离心风机", 6000, 800, true},
        {0, "空调离心风机", 6000, 800, false},
        {1, "直联风机", 3000, 300, true},
        {2, "轴流风机", 10000, 200, true},
        {3, "管道风机", 700, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.fullChart ? " full" : " single"));
        auto item = SelectedSampleItem(c.kind, c.category, c.flow, c.pressure);
        const std::string path = Draw(*item, 420, 300, c.fullChart);
        // Every kind writes the same fixed file in the program folder.
        EXPECT_EQ(path, folder_.Path() + "drawline.bmp");
        QImage picture(QString::fromStdString(path), "BMP");
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), 420);
        EXPECT_EQ(picture.height(), 300);
        EXPECT_GT(InkOf(picture), 2000);        // axes, curves and texts
        // The alpha byte is forced on, so the bottom-right pixel compares as opaque white whatever
        // alpha the file loads with.
        EXPECT_EQ(picture.pixel(419, 299) | 0xFF000000, 0xFFFFFFFF) << "white margin";
    }
}

TEST_F(CurvePictureTest, TwoPicturesInARowLeaveTheSecondAndAPictureOfNoSizeIsNotMade)
{
    auto axial = SelectedSampleItem(2, "轴流风机", 10000, 200);
    auto pipe = SelectedSampleItem(3, "管道风机", 700, 200);
    Draw(*axial, 500, 400);
    const std::string path = Draw(*pipe, 320, 240);
    // The second picture overwrites the first at the same path, and it has its own 320 by 240
    // size.
    EXPECT_EQ(QImage(QString::fromStdString(path), "BMP").size(), QSize(320, 240));

    // The belt picture removes the old file first; at no size nothing takes its place.
    auto belt = SelectedSampleItem(0, "空调离心风机", 6000, 800);
    // A belt picture of width 0 removes the pipe's file and writes none. A pipe picture of height
    // 0 then leaves no file either.
    Draw(*belt, 0, 300);
    EXPECT_FALSE(platform::FileExists(path));
    Draw(*pipe, 320, 0);
    EXPECT_FALSE(platform::FileExists(path));
}

// One picture file serves every sheet in turn: a sheet whose fan cannot be drawn (its model is no
// longer in the catalogue) shows an empty box, never the curve of the sheet before it.
TEST_F(CurvePictureTest, ASheetWhosePictureCannotBeDrawnShowsNoCurveOfTheSheetBefore)
{
    const struct {
        int kind;
        const char* word;
        const char* category;
        double flow, pressure;
        std::initializer_list<std::string> unknown; // candidate texts naming no fan of the catalogue
    } cases[] = {
        {0, "belt", "空调离心风机", 6000, 800, {"KT4-72", "A", "99"}},
        {1, "direct", "直联风机", 3000, 300, {"KD-11", "999", "YE3D-6 0.75kW 380V 50Hz"}},
        {2, "axial", "轴流风机", 10000, 200, {"KA-35", "999", "4", "4", "24"}},
        {3, "pipe", "管道风机", 700, 200, {"KP-100", "999", "380V", "380V"}},
    };
    // Reads the PIC1 picture from the parameter if the template declares one, or else from the
    // box, and counts its ink at pixel ratio 1. No picture counts as 0.
    const auto curveOnSheet = [](FanSelItem& item, const char* word) {
        CMVQReport report;
        report.LoadFromFile(std::string(NORVO_CLASSIC_DIR) + "/lib/Report/" + word + "_cn.grf");
        GetSelectCal(&item)->FillReport(report);
        auto box = report.GridReport->ControlByName("PIC1");
        report::Parameter* parameter = report.GridReport->ParameterByName("PIC1");
        const auto& picture = parameter ? parameter->Picture() : box->Picture();
        return picture ? InkOf(picture->Pixels(1)) : 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        auto drawn = SelectedSampleItem(c.kind, c.category, c.flow, c.pressure);
        // The drawable item first puts a curve into the shared file, so the next sheet would show
        // it if the file were reused.
        ASSERT_GT(curveOnSheet(*drawn, c.word), 1000);
        auto gone = ItemWithCandidate(c.kind, c.unknown);
        // The unknown item gets the same duty as the drawable one. The only difference is that its
        // texts name a model the catalogue lacks.
        gone->Flow = gone->FlowM3h = c.flow;
        gone->Pressure = gone->PressurePa = c.pressure;
        EXPECT_EQ(curveOnSheet(*gone, c.word), 0);
    }
}

TEST_F(CurvePictureTest, DataSheetsCarryTheCurvePictureOfTheirBox)
{
    for (const char* word : {"belt", "pipe"}) {
        SCOPED_TRACE(word);
        auto item = std::string(word) == "belt" ? SelectedSampleItem(0, "空调离心风机", 6000, 800)
                                                : SelectedSampleItem(3, "管道风机", 700, 200);
        CMVQReport report;
        report.LoadFromFile(std::string(NORVO_CLASSIC_DIR) + "/lib/Report/" + word + "_en.grf");
        int width = 0, height = 0;
        ASSERT_TRUE(report.GetControlSize("PIC1", width, height));
        GetSelectCal(item.get())->FillReport(report);
        auto box = report.GridReport->ControlByName("PIC1");
        ASSERT_TRUE(box);
        report::Parameter* parameter = report.GridReport->ParameterByName("PIC1");
        const auto& picture = parameter ? parameter->Picture() : box->Picture();
        ASSERT_TRUE(picture);
        // The box holds the chart as drawn at the box's layout, so it prints at the printer's
        // resolution (300 dots to the inch of the box and more); the file handed over keeps the
        // screen's pixels.
        EXPECT_EQ(picture->Size(), QSize(width, height));
        const QImage printed = picture->Pixels(output::PrintPixelRatio);
        // Taking 96 units to the inch, a box 400 units wide must print at least 1250 pixels wide
        // to reach 300 dots to the inch.
        EXPECT_GE(printed.width() * 96.0 / width, 300);
        EXPECT_GE(printed.height() * 96.0 / height, 300);
        EXPECT_GT(InkOf(printed), 1000);
        // The file on disk, at CurvePicturePath, stays at the box's size, and only the box's copy
        // is drawn at print resolution.
        EXPECT_EQ(QImage(QString::fromStdString(CurvePicturePath()), "BMP").size(), QSize(width, height));
    }
}

} // namespace
} // namespace classic
