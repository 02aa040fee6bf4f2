// The classic catalogue compiler's source reading: a small source folder compiles into files the
// catalogue loads, and faulty sources stop it with the file and place at fault.
#include "tests/classic/catalogue/ClassicFixture.h"
#include "tools/classic-catalogue/ClassicSources.h"

#include "platform/base/Exception.h"
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <map>

using namespace classic;
using namespace classic::test;

namespace {

// Returns each source file's path under the source folder with its JSON text, all of it valid, so
// a fault case can replace one entry and leave every other file readable.
std::map<std::string, std::string> MinimalSources()
{
    // Each file the reader takes gets one entry; "belt/kt.json" sits in a subfolder, and the "离心"
    // category links the belt file, the smart key "离心__" and the part lookup together.
    return {
        {"categories.json", R"({"categories": [{"name": "离心", "belt": ["KT"], "keyed": [{"key": "通风", "texts": ["KT"]}]}]})"},
        {"belt/kt.json", R"({"category": "离心", "code": "KT", "properties": [["通风", "[FS0]"]],
            "poleBands": {"low": [1000], "high": [-1]},
            "subTypes": [{"name": "A", "models": [{"name": "4", "coefficients": 3,
                "curves": {"totalPressure": [500, -0.01, -1e-6]}, "maxFlow": 4000, "minFlow": 1000,
                "outSizes": [[1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11, 12]]}]}]})"},
        {"motors.json", R"({"groups": [{"group": 0, "poles": {"4": [{"name": "M", "ratedPower": 1.1,
            "speeds50": 1450, "speeds60": 1740, "shaftDiameter": 24, "mounting": [90, 90, 40]}]}}]})"},
        {"belts.json", R"({"pulleyPairs": {"SPA": [[1.25, 112, 140]]}, "beltLengths": {"SPA": [[1600, 0.93]]},
            "bushes": {"SPA": {"2": [[112, 1610]]}}, "standardPowers": [1.1, 1.5]})"},
        {"design-tables.json", R"({"sections": {"SPA": {"speeds": [700, 950], "diameters": [112, 140],
            "ratedPower": [[1.1, 1.4], [1.4, 1.8]], "addedPower": [[0, 0.1, 0.2, 0.3], [0, 0.1, 0.2, 0.3]]}}})"},
        {"smart.json", R"({"keys": [{"key": "离心__", "rows": [{"flowHigh": 9000, "flowLow": 0,
            "pressureHigh": 900, "pressureLow": 0, "patterns": ["KT", "?", "?"]}]}]})"},
        {"parts.json", R"({"groups": [{"key": "", "units": [{"group": "dj", "name": "电机", "required": true,
            "providers": [{"name": "V", "specs": [{"name": "S", "patterns": [["KT", "?", "4"]], "weight": 2,
            "class": "DJ", "description": "1.1/4"}]}]}]}]})"},
    };
}

// Every file goes under "src/", which is why the reader is later pointed at folder.File("src").
void WriteSources(const testsupport::TempFolder& folder, const std::map<std::string, std::string>& files)
{
    for (const auto& [name, text] : files)
        folder.Write("src/" + name, text);
}

} // namespace

// Builds a catalogue from the minimal sources, writes it out, then loads it back fresh and checks
// values from every source file.
TEST(ClassicCatalogueSources, ASmallSourceFolderCompilesIntoLoadableFiles)
{
    testsupport::TempFolder folder;
    WriteSources(folder, MinimalSources());
    {
        // Built lives only in this inner scope, so the values checked below can come only from the
        // files written to "out", not from the in-memory result.
        CParaData built;
        ReadClassicSources(folder.File("src"), built);
        WriteClassicCatalogue(built, folder.File("out"));
    }
    CParaData d;
    d.OpenAll(folder.File("out/Kestrane.par"));
    CFanModel* model = nullptr;
    ASSERT_TRUE(d.FindBeltFan("KT", std::string("A"), std::string("4"), nullptr, nullptr, &model));
    // Three coefficients were given, so index 2 holds the last of them, -1e-6, and the next slot
    // reads 0.
    EXPECT_EQ(model->Curve(0)[2], -1e-6);
    EXPECT_EQ(model->Curve(0)[3], 0);
    // The fourth outline triple [10, 11, 12] is written back as "10*11*12".
    EXPECT_EQ(model->OutSizes[3].Text(), "10*11*12");
    EXPECT_EQ(d.GetMotorPoles(0, "KT", 1450), 2);
    EXPECT_EQ(d.GetSeriesProperty(0, "KT", "通风"), "[FS0]");
    EXPECT_EQ(d.GetMotorList(0, 1).Get(0)->Speed(0, 1), 1740);
    // The SPA speeds [700, 950] read back with 950 at index 1; index 2, past the given speeds, and
    // index 0 of the other section both read -1.
    EXPECT_EQ(d.MotorData().DesignTables.Speeds[1][1], 950);
    EXPECT_EQ(d.MotorData().DesignTables.Speeds[1][2], -1);
    EXPECT_EQ(d.MotorData().DesignTables.Speeds[0][0], -1);
    // Second rated-power row [1.4, 1.8], second entry.
    EXPECT_EQ(d.MotorData().DesignTables.RatedPower[1][1][1], 1.8);
    // The bush row [112, 1610] listed under "2" in SPA; .second is its second number.
    EXPECT_EQ(d.MotorData().BushLists[1][2].Get(0).second, 1610);
    EXPECT_EQ(d.GetFirstSelMap().Get("离心__")->Get(0)->Patterns[1], "?");
    EXPECT_EQ(d.Categories.Get(0)->Kind, 0);
    // The program folder points at the output only for the part match and is emptied right after,
    // so later tests do not see it.
    platform::SetProgramFolder(folder.File("out/"));
    CMyList<CPartMetaUnit_Matched> parts;
    // "KT_A_4" is meant to meet the spec pattern ["KT", "?", "4"], and the single spec's
    // description comes back as SecondText.
    d.Accessories.MatchParts("KT_A_4", "离心", parts);
    platform::SetProgramFolder({});
    EXPECT_EQ(parts.Count(), 1);
    EXPECT_EQ(parts.Get(0)->Providers.Get(0)->Specs.Get(0)->SecondText, "1.1/4");
}

// For each fault, one source file is swapped for a faulty text, and the read must throw a message
// holding the expected part.
TEST(ClassicCatalogueSources, FaultsNameTheFileAndThePlace)
{
    // Message is a substring, not the whole text: the last case, a cut-off JSON, only needs the
    // file name to appear.
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } faults[] = {
        {"categories.json", R"({"categories": [{"name": "离心", "blet": ["KT"]}]})",
         "categories.json.categories[0]: unknown member \"blet\""},
        {"categories.json", R"({"categories": [{"belt": ["KT"]}]})", "categories.json.categories[0]: needs \"name\""},
        {"categories.json", R"({"categories": [{"name": 5}]})", "categories.json.categories[0].name: expects a text"},
        {"categories.json", R"({"categories": [{"name": "😀"}]})", "code page 936 cannot hold"},
        {"smart.json", R"({"keys": [{"key": "k", "rows": [{"flowHigh": 1.5, "flowLow": 0, "pressureHigh": 1,
            "pressureLow": 0}]}]})", "smart.json.keys[0].rows[0].flowHigh: expects a whole number"},
        {"belts.json", R"({"pulleyPairs": {"SPX": []}})", "belts.json.pulleyPairs: unknown member \"SPX\""},
        {"belts.json", R"({"pulleyPairs": {"SPA": [[1.25, 112]]}})", "expects 3 numbers, has 2"},
        {"design-tables.json", R"({"sections": {"SPA": {"speeds": [700], "diameters": [112],
            "ratedPower": [], "addedPower": []}}})", "needs one row per speed"},
        {"belt/kt.json", R"({"category": "离心", "code": "KT", "subTypes": [{"name": "A", "models": [{"name": "4",
            "coefficients": 3, "curves": {"totalPressure": [1, 2]}, "outSizes": [[1, 2, 3]]}]}]})",
         "kt.json.subTypes[0].models[0]: \"outSizes\" expects 4 outline sizes"},
        {"motors.json", R"({"groups": [{"group": 2, "poles": {}}]})", "\"group\" is 0 (380 V) or 1 (220 V)"},
        {"parts.json", "{\"groups\": [", "parts.json"},
    };
    for (const auto& f : faults) {
        // A fresh folder per case, so no file from an earlier case is left behind.
        testsupport::TempFolder folder;
        auto files = MinimalSources();
        files[f.file] = f.text;
        WriteSources(folder, files);
        CParaData built;
        try {
            ReadClassicSources(folder.File("src"), built);
            // Reaching here means the faulty text was read without a throw, which counts as a
            // failure.
            ADD_FAILURE() << f.file << " " << f.text << " was taken";
        } catch (const platform::Exception& e) {
            EXPECT_NE(e.Message().find(f.message), std::string::npos) << e.Message();
        }
    }
}
