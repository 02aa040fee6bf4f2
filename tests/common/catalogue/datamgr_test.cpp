// The catalogue data manager: file loading, the staged sample catalogue and the services.
#include "common/catalogue/DataMgr.h"
#include "tests/common/catalogue/CatalogueFixture.h"
#include "tests/support/CutShortWhileRead.h"
#include "tests/support/TempFolder.h"

#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace catalogue;
using namespace catalogue::test;

namespace {

// A scratch program folder with catalogue files written into it.
class TempFolder {
public:
    std::string Dir() const { return folder_.Path(); }
    void Write(std::string_view name, const std::string& bytes) const { folder_.Write(name, bytes); }

private:
    testsupport::TempFolder folder_;
};

TableSpec OneColumn(const char* name, int type, std::vector<ValueSpec> rows)
{
    TableSpec t;
    t.fields = {{name, type, 1, type}};
    for (auto& v : rows)
        t.records.push_back({std::move(v)});
    return t;
}

std::string SeriesFile()
{
    TableSpec uses = OneColumn("code", CT_TEXT, {T("ptfj")});
    TableSpec entries;
    entries.fields = {{"usecode", CT_TEXT, 1, CT_TEXT}, {"code", CT_TEXT, 1, CT_TEXT}};
    entries.records = {{T("ptfj"), T("0101")}};
    TableSpec series;
    series.fields = {{"ccode", CT_TEXT, 1, CT_TEXT}, {"name", CT_TEXT, 1, CT_TEXT}};
    series.records = {{T("0101"), T("KT4-72")}};
    return TableBytes(uses) + TableBytes(entries) + TableBytes(series);
}

std::string BaseFileWithPoles()
{
    TableSpec poles;
    poles.fields = {{"Category", CT_TEXT, 1, CT_TEXT}, {"Minrotate", CT_FLOAT, 1, CT_FLOAT},
                    {"Maxrotate", CT_FLOAT, 1, CT_FLOAT}, {"Pole", CT_INT, 1, CT_INT}};
    poles.records = {{T("C"), N(0), N(1000), N(6)}, {T("C"), N(1001), N(1500), N(4)}};
    return TableBytes(TableSpec{}) + TableBytes(poles);
}

} // namespace

TEST(DataMgr, LoadsOnlyWhatIsPresentAndBuildsTheNamedIndexes)
{
    TempFolder dir;
    dir.Write("Kestrane.series.para", SeriesFile());
    DataMgr mgr;
    ASSERT_TRUE(mgr.Load(dir.Dir()));
    EXPECT_TRUE(mgr.IsLoaded(FileSeries));
    EXPECT_FALSE(mgr.IsLoaded(FileParam));
    CMyList<CMyRecord> out;
    EXPECT_TRUE(mgr.Table(SlotSelectionEntries).SelectByIndex("code", &out, "0101"));
    EXPECT_TRUE(mgr.Table(SlotSeriesEntries).SelectByIndex("name", &out, "KT4-72"));
    EXPECT_TRUE(mgr.Table(SlotSeriesEntries).SelectByIndex("base", &out, "KT4-72"));
    for (int slot = 3; slot < SlotCount; ++slot)
        EXPECT_EQ(mgr.Table(slot).RecordCount(), 0) << slot;
    EXPECT_EQ(mgr.NextStandardPower(1), 0);
    EXPECT_EQ(mgr.GetPoleBySpeed("C", 900), 2);
}

TEST(DataMgr, EmptyFileLoadsAsEmptyTables)
{
    // An empty file cannot be mapped: it is read instead and still counts as loaded.
    TempFolder dir;
    dir.Write("Kestrane.param.para", "");
    dir.Write("Kestrane.series.para", SeriesFile());
    DataMgr mgr;
    ASSERT_TRUE(mgr.Load(dir.Dir()));
    EXPECT_TRUE(mgr.IsLoaded(FileParam));
    EXPECT_EQ(mgr.NextStandardPower(1), 0);
    CMyList<CMyRecord> out;
    ASSERT_TRUE(mgr.Table(SlotSeriesEntries).SelectByIndex("name", &out, "KT4-72"));
    EXPECT_EQ(out.Get(0)->GetText("ccode"), "0101"); // texts outlive the file's bytes
}

TEST(DataMgr, DamagedFileFailsTheLoadLeavingItsSlotsEmptyAndLaterFilesUnread)
{
    TempFolder dir;
    dir.Write("Kestrane.series.para", SeriesFile());
    std::string base = BaseFileWithPoles();
    platform::ByteWriter absurd;
    absurd.WriteInt32(1);
    absurd.WriteInt32(0x7ffffff0); // a field name longer than the file
    dir.Write("Kestrane.base.para", base + absurd.Take());
    dir.Write("Kestrane.param.para", TableBytes(TableSpec{}) + TableBytes(OneColumn("StdPower", CT_DOUBLE, {N(1)})));

    DataMgr mgr;
    EXPECT_FALSE(mgr.Load(dir.Dir()));
    EXPECT_TRUE(mgr.IsLoaded(FileSeries));
    EXPECT_FALSE(mgr.IsLoaded(FileBase));
    EXPECT_FALSE(mgr.IsLoaded(FileParam));
    EXPECT_EQ(mgr.Table(SlotPoles).RecordCount(), 0);
    EXPECT_EQ(mgr.Table(SlotSeriesEntries).RecordCount(), 1);
}

// Another program cuts a catalogue file short while it is read (an update copying over it): the
// load fails as for a damaged file, the file's slots left empty, never a fault.
TEST(DataMgr, AFileCutShortWhileItIsReadFailsTheLoad)
{
    TempFolder dir;
    std::vector<ValueSpec> powers;
    for (int i = 0; i < 2000; ++i)
        powers.push_back(N(0.5 + i));
    const std::string param = TableBytes(TableSpec{}) + TableBytes(OneColumn("StdPower", CT_DOUBLE, powers));
    ASSERT_GT(param.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    dir.Write("Kestrane.param.para", param);

    DataMgr mgr;
    testsupport::CutShortWhileRead cut(dir.Dir() + "Kestrane.param.para");
    EXPECT_FALSE(mgr.Load(dir.Dir()));
    EXPECT_TRUE(cut.Cut());
    EXPECT_FALSE(mgr.IsLoaded(FileParam));
    EXPECT_EQ(mgr.NextStandardPower(1), 0);
}

TEST(DataMgr, StandardPowersAndPolesBySpeed)
{
    TempFolder dir;
    dir.Write("Kestrane.base.para", BaseFileWithPoles());
    dir.Write("Kestrane.param.para",
              TableBytes(TableSpec{}) + TableBytes(OneColumn("StdPower", CT_DOUBLE, {N(0.75), N(1.1), N(1.5)})));
    DataMgr mgr;
    ASSERT_TRUE(mgr.Load(dir.Dir()));
    EXPECT_EQ(mgr.NextStandardPower(1.1), 1.1);
    EXPECT_EQ(mgr.NextStandardPower(1.2), 1.5);
    EXPECT_EQ(mgr.NextStandardPower(2.0), 0);
    EXPECT_EQ(mgr.GetPoleBySpeed("C", 1000.4), 6);
    EXPECT_EQ(mgr.GetPoleBySpeed("C", 1000.5), 4);
    EXPECT_EQ(mgr.GetPoleBySpeed("D", 1000), 2);
    EXPECT_EQ(mgr.GetPoleBySpeed("C", std::nan("")), 2);
    EXPECT_EQ(mgr.GetPoleBySpeed("C", 1e300), 2);
}

// A motor power read from a single-precision field (an axial row's "MaxPower") is a standard power
// when its decimal is one: it asks for that standard power, not the next, whether or not single
// precision holds the decimal exactly.
TEST(DataMgr, APowerReadInSinglePrecisionIsItsOwnStandardPower)
{
    TempFolder dir;
    dir.Write("Kestrane.param.para",
              TableBytes(TableSpec{}) + TableBytes(OneColumn("StdPower", CT_DOUBLE,
                                                             {N(0.37), N(0.55), N(0.75), N(1.1), N(1.5), N(2.2), N(3)})));
    DataMgr mgr;
    ASSERT_TRUE(mgr.Load(dir.Dir()));
    const struct {
        double rating, next;
    } cases[] = {{0.37, 0.55}, {0.55, 0.75}, {1.1, 1.5}, {2.2, 3}, {1.5, 2.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        const double stored = static_cast<float>(c.rating);
        EXPECT_EQ(mgr.NextStandardPower(stored), c.rating);
        EXPECT_EQ(mgr.NextStandardPower(c.rating), c.rating);
        // Anything a single-precision step above it needs the next one.
        EXPECT_EQ(mgr.NextStandardPower(std::nextafter(static_cast<float>(c.rating), 10.0f)), c.next);
    }
}

// A need worked out from a duty is compared as it is: the first standard power at least the need,
// however little the need is over a standard power. Only a need single precision holds (a rating
// read from a single-precision field) is met by the standard power of its own value.
TEST(DataMgr, ANeedGetsTheFirstStandardPowerAtLeastIt)
{
    TempFolder dir;
    dir.Write("Kestrane.param.para",
              TableBytes(TableSpec{}) +
                  TableBytes(OneColumn("StdPower", CT_DOUBLE, {N(1.5), N(2.2), N(3), N(4), N(5.5), N(7.5)})));
    DataMgr mgr;
    ASSERT_TRUE(mgr.Load(dir.Dir()));
    const struct {
        const char* what;
        double need, power;
    } cases[] = {
        {"a standard power", 2.2, 2.2},
        {"a single-precision 2.2 widened", static_cast<float>(2.2), 2.2},
        {"the next double above 2.2", std::nextafter(2.2, 3.0), 3},
        {"4 + 2e-7", 4 + 2e-7, 5.5},
        {"KT4-72 No4.5's need at 4500 m3/h and 1095.3853607 Pa", 2.2000000527, 3},
        {"a whole standard power", 3, 3},
        {"the next double above 3", std::nextafter(3.0, 4.0), 4},
        {"just below a standard power", std::nextafter(5.5, 0.0), 5.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mgr.NextStandardPower(c.need), c.power);
    }
}

TEST(DataMgr, NumberedFields)
{
    TableSpec t;
    t.fields = {{"x1", CT_DOUBLE, 1, CT_DOUBLE}, {"x2", CT_FLOAT, 1, CT_FLOAT}, {"x3", CT_DOUBLE, 1, CT_DOUBLE},
                {"y1", CT_DOUBLE, 1, CT_DOUBLE}, {"y2", CT_DOUBLE, 1, CT_DOUBLE}};
    t.records = {{N(5), N(7), N(0), N(1), N(2)}};
    CMyTable table;
    const std::string bytes = TableBytes(t);
    platform::ByteReader reader(bytes);
    table.Load(reader, "");
    const CMyRecord& r = *table.RecordAt(0);
    DataMgr mgr;
    std::array<double, 10> out{};
    EXPECT_EQ(mgr.ReadNumberedFields(r, "x", 10, out), 2);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(mgr.GetLastNonZero(r, "x", 10), 7);
    EXPECT_EQ(mgr.ReadNumberedFields(r, "x", 0, out), 0);
    // The output bounds the reading: no field past it is touched (y3 would be a missing field).
    std::array<double, 2> two{};
    EXPECT_EQ(mgr.ReadNumberedFields(r, "y", 10, two), 2);
    EXPECT_EQ(two[1], 2);
    platform::ScopedScriptedDialogs dialogs;
    EXPECT_THROW(mgr.ReadNumberedFields(r, "y", 10, out), platform::Exception);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "字段y3不存在");
}

TEST(DataMgr, ExpandTemplate)
{
    std::array<std::string, 10> texts;
    texts[0] = "A";
    texts[1] = "风机";
    std::array<double, 100> values{};
    values[3] = 12.5;
    values[99] = 7;
    values[4] = std::nan("");
    struct Case {
        const char* templ;
        const char* result; // null: malformed, the box shows the rest
        const char* rest = "";
    };
    const Case cases[] = {
        {"[S0]-[D3]", "A-12.50"},
        {"AB", "AB"},
        {"", ""},
        {"[S1]/[D99]", "风机/7.00"},
        {"A[X1]", nullptr, "[X1]"},
        {"A]B[S1", nullptr, "]B[S1"},
        {"[S10]", nullptr, "[S10]"},
        {"[D100]", nullptr, "[D100]"},
        {"x[S]", nullptr, "[S]"},
        {"[S-1]", nullptr, "[S-1]"},
        {"[D4]", nullptr, "[D4]"},
        {"[S0", nullptr, "[S0"},
    };
    DataMgr mgr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        platform::ScopedScriptedDialogs dialogs;
        const std::string got = mgr.ExpandTemplate(c.templ, texts, values);
        if (c.result) {
            EXPECT_EQ(got, c.result);
            EXPECT_TRUE(dialogs->shown.empty());
        } else {
            EXPECT_EQ(got, "");
            ASSERT_EQ(dialogs->shown.size(), 1u);
            EXPECT_EQ(dialogs->shown[0].caption, "Error");
            EXPECT_EQ(dialogs->shown[0].flags, platform::MB_ICONWARNING);
        }
    }
    platform::ScopedScriptedDialogs dialogs;
    mgr.ExpandTemplate("A[X1]", texts, values);
    EXPECT_EQ(dialogs->shown.at(0).text, "Data file error:A[X1]");
}

// The catalogue the build compiled from data/catalogue and staged beside Norvo4.
TEST(DataMgr, StagedSampleCatalogueLoads)
{
    DataMgr mgr;
    ASSERT_TRUE(mgr.Load(NORVO4_DIR "/"));
    for (int f = 0; f < FileCount; ++f)
        EXPECT_TRUE(mgr.IsLoaded(f)) << Files[f].fileName;
    EXPECT_EQ(mgr.NextStandardPower(0.1), 0.37);
    EXPECT_EQ(mgr.NextStandardPower(12), 15);
    EXPECT_EQ(mgr.NextStandardPower(316), 0);
    EXPECT_EQ(mgr.GetPoleBySpeed("0101", 1450), 4);
    EXPECT_EQ(mgr.GetPoleBySpeed("0101", 2900), 2);

    CMyList<CMyRecord> out;
    ASSERT_TRUE(mgr.Table(SlotSeriesEntries).Select(&out, "0101", "KT4-72"));
    EXPECT_EQ(out.Get(0)->GetInt("caltype"), 0);
    ASSERT_TRUE(mgr.Table(SlotCategorySeries).SelectByIndex("series", &out, "KT4-72"));
    EXPECT_NE(out.Get(0)->GetText("usage").find("ptfj"), std::string::npos);
    ASSERT_TRUE(mgr.Table(SlotRatedSpeedMotors).Select(&out));
    EXPECT_GT(out.Count(), 40);
    EXPECT_EQ(out.Get(0)->GetText("Power"), "0.750000");
    ASSERT_TRUE(mgr.Table(SlotUseCategories).Select(&out, "xffj"));
    EXPECT_EQ(out.Get(0)->GetText("cn_name"), "消防排烟");
}
