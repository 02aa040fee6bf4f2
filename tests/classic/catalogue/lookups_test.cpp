// The look-ups over Norvo's catalogue: belt, pipe and axial fans by the texts of a candidate,
// motor poles by speed band, series properties, standard motor powers, categories and the
// quick-selection rows.
#include "tests/classic/catalogue/ClassicFixture.h"

#include "platform/base/Exception.h"

#include <gtest/gtest.h>

using namespace classic;
using namespace classic::test;

namespace {

// A catalogue in memory, written to a scratch folder and opened from there as the program does.
class Catalogue {
public:
    // The catalogue filled in memory; Open writes it out as files.
    CParaData built;
    // A second object that reads the written files, so every look-up runs on records as read back,
    // not on the objects built.
    CParaData data;

    // Call Open only after all changes to built. It writes every one of the ClassicFileCount
    // files, including those that have nothing added.
    void Open()
    {
        for (int f = 0; f < ClassicFileCount; ++f)
            folder_.Write(static_cast<ClassicFile>(f), built.FileBytes(static_cast<ClassicFile>(f)));
        // A failing ASSERT inside this helper returns only from Open, so the calling test then
        // carries on with whatever was read.
        ASSERT_TRUE(data.OpenBase(folder_.Path()));
        // Another text for the same path: every part is read.
        ASSERT_TRUE(data.OpenAll(folder_.Folder().Path() + "/Kestrane.par"));
    }

private:
    CatalogueFolder folder_;
};

// Each sub-type gets models "4" and "5", and SecondText spells code/sub-type/model, so a found
// model shows which series and sub-type it came from.
CFanSeries* BeltSeries(CParaData& d, const std::string& code, std::initializer_list<const char*> subTypes)
{
    auto* series = new CFanSeries;
    series->Code = code;
    for (const char* name : subTypes) {
        auto* sub = new CFanSubType(series);
        sub->Name = name;
        for (const char* model : {"4", "5"}) {
            auto* m = new CFanModel(sub);
            m->ModelName = model;
            m->SecondText = code + "/" + name + "/" + model;
            sub->Models.Add(m);
        }
        series->SubTypes.Add(sub);
    }
    d.FanSeriesList().Add(series);
    return series;
}

// Every model gets one variant per voltage, with MotorName spelling tag/model/voltage. The tag is
// stored as the series Name, which lets the test tell two series of one code apart.
CFanSeries_Pipe* PipeSeries(CParaData& d, const std::string& code, const std::string& tag,
                            std::initializer_list<const char*> models, std::initializer_list<const char*> voltages)
{
    auto* series = new CFanSeries_Pipe;
    series->Code = code;
    series->Name = tag;
    for (const char* name : models) {
        auto* m = new CFanModel_Pipe;
        m->ModelName = name;
        for (const char* voltage : voltages) {
            auto* v = new CVoltage_Pipe;
            v->Voltage = voltage;
            v->MotorName = tag + "/" + name + "/" + voltage;
            m->Voltages.Add(v);
        }
        series->Models.Add(m);
    }
    d.PipeSeriesList().Add(series);
    return series;
}

// Two diameters, two blade counts, two pole counts and three angles give 24 angles. FurtherText
// spells diameter/blades/poles, and only the 30.0 angles are marked unusable.
void AddAxial(CParaData& d)
{
    auto* series = new CFanSeries_Axial;
    series->Code = "KA";
    for (int diameter : {400, 500}) {
        auto* impeller = new CFanImpeller_Axial;
        impeller->Diameter = diameter;
        for (int blades : {4, 6}) {
            auto* lamina = new CFanLamina_Axial;
            lamina->BladeCount = blades;
            for (int poles : {2, 4}) {
                auto* pole = new CFanPole_Axial;
                pole->Poles = poles;
                for (double angle : {25.0, 27.5, 30.0}) {
                    auto* a = new CFanAgio_Axial;
                    a->BladeAngle = angle;
                    a->FurtherText = std::to_string(diameter) + "/" + std::to_string(blades) + "/" +
                                     std::to_string(poles);
                    a->Usable = angle != 30.0;
                    pole->Angles.Add(a);
                }
                lamina->Poles.Add(pole);
            }
            impeller->Blades.Add(lamina);
        }
        series->Impellers.Add(impeller);
    }
    d.AxialSeriesList().Add(series);
}

} // namespace

TEST(ClassicLookups, BeltFanByItsThreeTexts)
{
    Catalogue c;
    BeltSeries(c.built, "KT", {"A", "D"});
    BeltSeries(c.built, "KT", {"A", "S"});  // a second series of the same code is never reached
    BeltSeries(c.built, "KX", {});
    c.Open();

    // A nullopt text means that level is not asked for. The look-up then succeeds without setting
    // the deeper outputs, which is why those rows expect no model.
    const struct {
        const char* code;
        std::optional<std::string> sub, model;
        bool found;
        const char* second;  // the model's second text, or "" when no model is set
    } cases[] = {
        {"KT", std::string("D"), std::string("5"), true, "KT/D/5"},
        {"KT", std::string("A"), std::string("4"), true, "KT/A/4"},
        {"KT", std::string("S"), std::string("4"), false, ""},  // only in the second series
        {"KT", std::string("D"), std::string("6"), false, ""},
        {"KT", std::string("D"), std::nullopt, true, ""},
        {"KT", std::nullopt, std::string("5"), true, ""},
        {"KX", std::nullopt, std::nullopt, true, ""},      // a series without sub-types is still found
        {"KX", std::string("A"), std::nullopt, false, ""},
        {"kt", std::nullopt, std::nullopt, false, ""},
    };
    for (const auto& k : cases) {
        CFanSeries* series = nullptr;
        CFanSubType* sub = nullptr;
        CFanModel* model = nullptr;
        // Codes are matched case-sensitively, so "kt" fails. Only the first series of a code is
        // searched, so "S", which exists only in the second KT series, is not found.
        EXPECT_EQ(c.data.FindBeltFan(k.code, k.sub, k.model, &series, &sub, &model), k.found) << k.code;
        EXPECT_EQ(model ? model->SecondText : std::string(), k.second) << k.code;
        if (series) {
            // The series returned is the one read from file: index 0 for the first KT and index 2
            // for KX, in file order.
            EXPECT_EQ(series, c.data.GetFanSeries().Get(k.code == std::string("KX") ? 2 : 0));
        }
    }
}

TEST(ClassicLookups, PipeFanSearchesOnPastAPartialMatch)
{
    Catalogue c;
    PipeSeries(c.built, "KP", "first", {"100", "150"}, {"220V"});
    PipeSeries(c.built, "KP", "second", {"150"}, {"220V", "380V"});
    c.Open();

    const struct {
        std::optional<std::string> model, voltage;
        bool found;
        const char* variant;
        const char* series;
    } cases[] = {
        {std::string("150"), std::string("220V"), true, "first/150/220V", "first"},
        {std::string("150"), std::string("380V"), true, "second/150/380V", "second"},
        {std::string("150"), std::nullopt, true, "", "first"},
        {std::nullopt, std::nullopt, true, "", "first"},
        {std::string("200"), std::nullopt, false, "", "second"},  // the outputs keep the last partial match
        {std::string("100"), std::string("380V"), false, "", "second"},
    };
    for (const auto& k : cases) {
        CFanSeries_Pipe* series = nullptr;
        CFanModel_Pipe* model = nullptr;
        CVoltage_Pipe* variant = nullptr;
        // For pipe fans, a series that lacks the model or voltage does not end the search. For
        // example, 150 with 380V fails in "first", which has only 220V, and is then found in
        // "second".
        EXPECT_EQ(c.data.FindPipeFan("KP", k.model, k.voltage, &series, &model, &variant), k.found);
        EXPECT_EQ(variant ? variant->MotorName : std::string(), k.variant);
        // Every case names KP, which exists, so a series is always set; on failure it is the last
        // one searched.
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->Name, k.series);
        // When no model is asked for, none is chosen, even though both series have models.
        if (!k.model) {
            EXPECT_EQ(model, nullptr);
        }
    }
}

TEST(ClassicLookups, AxialFanByItsFiveTexts)
{
    Catalogue c;
    AddAxial(c.built);
    c.Open();

    const struct {
        const char* impeller;
        const char* blades;
        const char* poles;
        std::optional<std::string> angle;
        bool found;
        // Whether the angle output must end up pointing at a found angle.
        bool angleSet;
    } cases[] = {
        {"500", "6", "4", std::string("27.5"), true, true},
        {"500", "6", "4", std::string("30"), true, true},   // found even though it is not usable
        {"500", "6", "4", std::string("27.50"), false, false},
        {"500", "6", "4", std::string("30.0"), false, false},
        {"500", "6", "4", std::nullopt, true, false},
        {"400", "4", "2", std::string("25"), true, true},
        {"450", "4", "2", std::nullopt, false, false},
        {"500", "5", "2", std::nullopt, false, false},
        {"500", "4", "6", std::nullopt, false, false},
    };
    for (const auto& k : cases) {
        CFanSeries_Axial* series = nullptr;
        CFanPole_Axial* pole = nullptr;
        CFanLamina_Axial* lamina = nullptr;
        CFanImpeller_Axial* impeller = nullptr;
        // An angle that belongs to no catalogue, so a pointer left on it would show.
        CFanAgio_Axial stale;
        CFanAgio_Axial* angle = &stale;  // overwritten with null first
        // Impeller, blade and pole texts pick their levels. The angle text must equal the stored
        // angle's AngleText form: "27.5" and "30" match, but "27.50" and "30.0" do not. An
        // unusable angle is still found.
        EXPECT_EQ(c.data.FindAxialFan("KA", k.impeller, k.blades, k.poles, k.angle, &series, &pole, &lamina, &impeller,
                                      &angle),
                  k.found)
            << k.impeller << " " << k.blades << " " << k.poles;
        EXPECT_EQ(angle != nullptr, k.angleSet);
        if (angle) {
            // The found angle's FurtherText proves it sits under the named diameter, blade count
            // and pole count.
            EXPECT_EQ(angle->FurtherText, std::string(k.impeller) + "/" + k.blades + "/" + k.poles);
        }
    }
    // AngleText drops trailing zeros and the decimal point and keeps 15 significant digits, so
    // 12.345678901234567 becomes 12.3456789012346.
    EXPECT_EQ(AngleText(30), "30");
    EXPECT_EQ(AngleText(27.5), "27.5");
    EXPECT_EQ(AngleText(12.345678901234567), "12.3456789012346");
}

TEST(ClassicLookups, MotorPolesByTheFirstBandThatHoldsTheSpeed)
{
    CParaData d;
    auto* series = new CFanSeries_Direct;
    series->Code = "KD";
    // Three bands, below 1000, 1000 to 2000 and above 2000, where -1 leaves that side of a band
    // open.
    for (auto [low, high] : {std::pair{-1.0, 1000.0}, {1000.0, 2000.0}, {2000.0, -1.0}}) {
        series->PoleLow.Add(low);
        series->PoleHigh.Add(high);
    }
    d.DirectSeriesList().Add(series);
    auto* six = new CFanSeries_Direct;  // six bands, of which only the sixth holds 5000
    six->Code = "SIX";
    // Bands 0 to 4 hold only speeds between 0 and 1. Case SIX below expects 0 even though the
    // sixth band holds 5000.
    for (int q = 0; q < 6; ++q) {
        six->PoleLow.Add(q == 5 ? 4000 : 0);
        six->PoleHigh.Add(q == 5 ? -1 : 1);
    }
    d.DirectSeriesList().Add(six);

    // A speed must lie strictly inside a band. 1500 falls in band 1 and gives 4 poles, 500 falls
    // in band 0 and gives 2, and 2500 falls in band 2 and gives 6. 1000 and 2000 sit on bounds and
    // give 0. Kind 1 reads the direct series; kinds 0, 4 and -1 give 0 here.
    const struct {
        int kind;
        const char* code;
        double speed;
        int poles;
    } cases[] = {
        {1, "KD", 1500, 4},   {1, "KD", 500, 2},    {1, "KD", 1000, 0}, {1, "KD", 2000, 0},
        {1, "KD", 2500, 6},   {1, "other", 500, 2},  // no such code: the first series decides
        {1, "SIX", 5000, 0},  {0, "KD", 500, 0},     {4, "KD", 500, 0}, {-1, "KD", 500, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.GetMotorPoles(c.kind, c.code, c.speed), c.poles) << c.kind << " " << c.code << " " << c.speed;

    auto* fifth = new CFanSeries_Pipe;  // the fifth band gives the pole table's marker, 100
    fifth->Code = "P";
    for (int q = 0; q < 5; ++q) {
        fifth->PoleLow.Add(q == 4 ? 0 : 10);
        fifth->PoleHigh.Add(q == 4 ? -1 : 11);
    }
    d.PipeSeriesList().Add(fifth);
    // 50 lies only in band 4, from 0 upward, so that band's entry, 100, comes back.
    EXPECT_EQ(d.GetMotorPoles(3, "P", 50), 100);

    auto* uneven = new CFanSeries_Axial;  // an upper-bound list shorter than the lower one
    uneven->Code = "U";
    uneven->PoleLow.Add(5000);
    uneven->PoleLow.Add(0);
    uneven->PoleHigh.Add(-1);
    d.AxialSeriesList().Add(uneven);
    try {
        // Speed 100 is not in band 0, which runs from 5000 up, so band 1 is tried. Band 1 has a
        // lower bound but no upper one, and that raises platform::Exception.
        d.GetMotorPoles(2, "U", 100);
        ADD_FAILURE() << "an uneven band list must raise";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Message(), "超出范围");
    }
}

TEST(ClassicLookups, SeriesPropertiesAndTheKindsNotLoadedYet)
{
    Catalogue c;
    BeltSeries(c.built, "KT", {"A"})->Properties.Add("通风", "[FS0]-[FS2]");
    // The same property name added twice keeps the later value after reading back.
    c.built.FanSeriesList().Get(0)->Properties.Add("通风", "second wins");
    auto* pipe = PipeSeries(c.built, "KP", "p", {"1"}, {"220V"});
    // Both bounds at -1 make a band that holds every speed, so kind 3 "KP" at 100 gives band 0's 2
    // poles.
    pipe->PoleLow.Add(-1);
    pipe->PoleHigh.Add(-1);
    pipe->Properties.Add("排烟", "[PS0]");
    c.Open();
    CParaData fresh;  // nothing loaded: every kind is empty
    EXPECT_EQ(fresh.GetMotorPoles(3, "KP", 100), 0);
    EXPECT_EQ(fresh.GetSeriesProperty(0, "KT", "通风"), "");

    EXPECT_EQ(c.data.GetSeriesProperty(0, "KT", "通风"), "second wins");
    EXPECT_EQ(c.data.GetSeriesProperty(0, "KT", "排烟"), "");
    EXPECT_EQ(c.data.GetSeriesProperty(0, "KX", "通风"), "");
    EXPECT_EQ(c.data.GetSeriesProperty(3, "KP", "排烟"), "[PS0]");
    // A kind outside the loaded ones gives an empty text, and so does a code absent from the
    // chosen kind; kind 1 looks among direct series, which hold no KT.
    EXPECT_EQ(c.data.GetSeriesProperty(5, "KP", "排烟"), "");
    EXPECT_EQ(c.data.GetMotorPoles(3, "KP", 100), 2);
    EXPECT_EQ(c.data.GetSeriesProperty(1, "KT", "通风"), "");
}

TEST(ClassicLookups, StandardMotorPowersInFileOrder)
{
    const struct {
        std::vector<double> powers;
        double power;
        bool found;
        double result;
    } cases[] = {
        {{0.55, 0.75, 1.1}, 0.8, true, 1.1},
        {{0.55, 0.75, 1.1}, 1.1, true, 1.1},
        {{0.55, 0.75, 1.1}, 2, false, 2},
        {{3, 1.5}, 1.2, true, 3},
        {{}, 0.1, false, 0.1},
    };
    for (const auto& k : cases) {
        // Each case builds its own catalogue, because the powers are read from the motor file that
        // Open writes.
        Catalogue c;
        for (double p : k.powers)
            c.built.MotorData().StdMotorPowers.Add(p);
        c.Open();
        double power = k.power;
        // The first power in file order that is at least the asked one replaces it, so {3, 1.5}
        // with 1.2 gives 3, not the closer 1.5. An equal value counts. When none is found, power
        // is left unchanged.
        EXPECT_EQ(c.data.GetStdMotorPower(power), k.found);
        EXPECT_EQ(power, k.result);
    }
}

TEST(ClassicLookups, CategoriesTheirKindsAndKeys)
{
    // Each category is a name, four counted code lists (one per kind) and a counted set of keyed
    // lists, each a key followed by its own counted texts. The third category carries a count of
    // -3, read as an empty list, and uses the key "A" twice.
    const std::string bytes = Layout()
                                  .Text("pipe only").I32(0).I32(0).I32(0).I32(1).Text("KP").I32(0)
                                  .Text("belt and axial").I32(1).Text("KT").I32(0).I32(2).Text("KA").Text("X").I32(0)
                                  .I32(0)
                                  .Text("none").I32(0).I32(-3).I32(0).I32(0)
                                  .I32(2).Text("A").I32(1).Text("first").Text("A").I32(1).Text("second")
                                  .Text("twice").I32(0).I32(1).Text("X").I32(0).I32(1).Text("X").I32(0);
    CatalogueFolder folder;
    // The four categories go to the base file as a counted list, and OpenBase alone reads them.
    folder.WriteList(ClassicFile::Base, 4, bytes);
    CParaData d;
    ASSERT_TRUE(d.OpenBase(folder.Path()));
    ASSERT_EQ(d.Categories.Count(), 4);
    // Kind is the one kind that has codes (3 for "pipe only"), -1 when several kinds have codes
    // and -2 when none does.
    EXPECT_EQ(d.Categories.Get(0)->Kind, 3);
    EXPECT_EQ(d.Categories.Get(1)->Kind, -1);
    EXPECT_TRUE(d.Categories.Get(1)->HasBeltSeries());
    EXPECT_FALSE(d.Categories.Get(0)->HasBeltSeries());
    CCategory* none = d.Categories.Get(2);
    EXPECT_EQ(none->Kind, -2);
    EXPECT_TRUE(none->HasKey("A"));
    EXPECT_FALSE(none->HasKey("B"));
    // Both keyed lists named "A" are kept in order, while the map points at the later one.
    EXPECT_EQ(none->KeyedLists.Count(), 2);
    EXPECT_EQ(none->KeyMap.Get("A")->Get(0), "second");
    CCategory* twice = d.Categories.Get(3);
    // GetSeriesKind returns the first kind whose list holds the code. "X" sits in kinds 1 and 3 of
    // "twice", so the answer is 1; a code no list holds gives -1.
    EXPECT_EQ(twice->GetSeriesKind("X"), 1);
    EXPECT_EQ(d.Categories.Get(1)->GetSeriesKind("X"), 2);
    EXPECT_EQ(twice->GetSeriesKind("Y"), -1);
}

TEST(ClassicLookups, QuickSelectionRowsMatchStrictlyInFileOrder)
{
    CFanFirstSel_Key key("K__");
    // Each row is {FlowHigh, FlowLow, PressureHigh, PressureLow}; the third row has its upper
    // bounds below its lower ones.
    const std::array<std::array<int, 4>, 3> bounds = {{{2000, 1000, 500, 100}, {3000, 1500, 800, 50}, {10, 20, 1, 0}}};
    for (const auto& b : bounds) {
        auto* row = new CFanFirstSel;
        row->FlowHigh = b[0];
        row->FlowLow = b[1];
        row->PressureHigh = b[2];
        row->PressureLow = b[3];
        key.Add(row);
    }
    const struct {
        double flow, pressure;
        int row;  // -1: none
    } cases[] = {
        {1200, 300, 0}, {1600, 300, 0},                 // the earlier of two overlapping rows
        {2000, 300, 1}, {1000, 300, -1}, {1500, 300, 0}, // a bound itself matches no row
        {1700, 500, 1}, {1200, 500, -1}, {2500, 800, -1},
        {15, 0.5, -1},  // an upper bound below the lower never matches
    };
    for (const auto& c : cases) {
        // A row matches only when flow and pressure lie strictly between its bounds, and the first
        // matching row in the order added wins. For 1700 and 500, row 0 fails because 500 is its
        // pressure bound, and row 1 (flow 1500 to 3000, pressure 50 to 800) matches.
        CFanFirstSel* row = key.FindRow(c.flow, c.pressure);
        EXPECT_EQ(row ? key.IndexOf(row) : -1, c.row) << c.flow << " " << c.pressure;
    }
}
