// The catalogue compiler's reading of the readable sources.
#include "tools/catalogue/CatalogueSources.h"

#include "common/catalogue/DataMgr.h"
#include "common/catalogue/MyTable.h"
#include "platform/base/Exception.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace catalogue;
namespace fs = std::filesystem;

namespace {

// A copy of the repository's sources in a scratch folder, to be spoiled one file at a time.
class SourcesFixture : public ::testing::Test {
protected:
    // Copies the repository's sample sources into the scratch folder, then drops the slot 21 row
    // folder so each test decides which row files exist beside its own slot file.
    void SetUp() override
    {
        fs::copy(fs::path(NORVO_SOURCE_DIR) / "data/catalogue", dir_, fs::copy_options::recursive);
        // The tests give slot 21 a schema of their own; the sample models would not fit it.
        fs::remove_all(dir_ / "belt-models");
    }
    void Write(const std::string& name, const std::string& text) { folder_.Write(name, text); }
    // Returns the message of the platform::Exception the read throws, or an empty string when the
    // sources read without one; any other exception propagates and fails the test.
    std::string ErrorOf()
    {
        try {
            ReadCatalogueSources(dir_);
        } catch (const platform::Exception& e) {
            return e.Message();
        }
        return "";
    }
    testsupport::TempFolder folder_;
    // Relies on folder_ being declared first: members are built in declaration order, so the
    // folder exists before its path is taken.
    fs::path dir_ = folder_.Path();
};

// Declares six fields in all: Series, ModelName, Pole, three TPRS elements in one field, and k1
// and k2 from the numbered pattern. The one row here comes before any row file.
const char* const kSchema = R"({"slot": 21, "fields": [
  {"name": "Series"}, {"name": "ModelName"}, {"name": "Pole", "type": "int", "storage": "text"},
  {"name": "TPRS", "type": "double", "count": 3}, {"name": "k{n}", "type": "float", "numbered": 2}],
  "rows": [{"Series": "S", "ModelName": "M1", "TPRS": [1, 2, 3]}]})";

} // namespace

TEST_F(SourcesFixture, RowFilesFollowTheSlotFileInNameOrder)
{
    // Written in reverse name order so the test shows a.json is read before b.json, whatever order
    // the files were made in.
    Write("belt-models.json", kSchema);
    // A positional row lists one value per field in declaration order, with TPRS as one array.
    Write("belt-models/b.json", R"({"rows": [["S", "M3", "4", [0, 0, 1], 1.5, 2]]})");
    Write("belt-models/a.json", R"({"rows": [{"Series": "S", "ModelName": "M2", "Pole": 2, "k2": 7}]} // comment)");
    const auto tables = ReadCatalogueSources(dir_);
    const auto files = BuildCatalogueFiles(tables);

    platform::ByteReader reader(files[FileFan]);
    CMyTable table;
    table.Load(reader, "Series;ModelName");
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.FieldCount(), 6);
    // The schema's own row gives no Pole, so the text-stored field reads back empty.
    EXPECT_EQ(table.RecordAt(0)->GetText("Pole"), "");
    EXPECT_EQ(table.RecordAt(1)->GetText("ModelName"), "M2");
    EXPECT_EQ(table.RecordAt(1)->GetInt("Pole"), 2); // a number written into a text-stored field
    EXPECT_EQ(table.RecordAt(1)->GetFloat("k2"), 7);
    EXPECT_EQ(table.RecordAt(2)->GetFloatAt("TPRS", 2), 1);
    EXPECT_EQ(table.RecordAt(2)->GetFloat("k1"), 1.5);
}

TEST_F(SourcesFixture, FaultsNameTheirFileRowAndField)
{
    struct Case {
        const char* rows;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"rows": [{"Series": "S", "Model": "x"}]})", "row 1: no field \"Model\""},
        {R"({"rows": [{"TPRS": [1, 2]}]})", "row 1, field \"TPRS\": expects 3 element(s), has 2"},
        {R"({"rows": [{}, {"Series": 5, "k1": "x"}]})", "row 2, field \"k1\": expects a number"},
        {R"({"rows": [["S", "M"]]})", "row 1 lists 2 values for 6 fields"},
        {R"({"rows": [{"Pole": 1}], "extra": 1})", "unknown property \"extra\""},
        {R"({"rows": [)", "parse error"},
    };
    Write("belt-models.json", kSchema);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Write("belt-models/x.json", c.rows);
        const std::string error = ErrorOf();
        EXPECT_NE(error.find("x.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(SourcesFixture, SchemaFaults)
{
    Write("belt-models.json", R"({"slot": 22, "fields": []})");
    EXPECT_NE(ErrorOf().find("expected 21"), std::string::npos);
    Write("belt-models.json", R"({"fields": [{"name": "A"}, {"name": "A"}]})");
    EXPECT_NE(ErrorOf().find("declared twice"), std::string::npos);
    Write("belt-models.json", R"({"fields": [{"name": "A", "type": "long"}]})");
    EXPECT_NE(ErrorOf().find("type must be"), std::string::npos);
    // A fractional value in an int field is accepted while reading; only building the files
    // rejects it, as the next two lines show.
    Write("belt-models.json", R"({"fields": [{"name": "P", "type": "int"}], "rows": [[1.5]]})");
    ReadCatalogueSources(dir_); // the value is read; the writer refuses it
    EXPECT_THROW(BuildCatalogueFiles(ReadCatalogueSources(dir_)), platform::Exception);
    // With the slot file gone, its row folder alone is not enough: the read reports it missing.
    fs::remove(dir_ / "belt-models.json");
    EXPECT_NE(ErrorOf().find("missing"), std::string::npos);
}

// A table may hold no rows (the sample's check list names no series): it is written with its
// fields, loads empty, and the tables after it in the same file load as before.
TEST_F(SourcesFixture, ATableWithoutRowsLoadsEmptyWithItsFields)
{
    // One source gives an empty rows list and the other omits rows; both should give the same
    // empty table.
    for (const char* source : {R"({"slot": 19, "fields": [{"name": "Series"}], "rows": []})",
                               R"({"slot": 19, "fields": [{"name": "Series"}]})"}) {
        SCOPED_TRACE(source);
        Write("check-list.json", source);
        const auto files = BuildCatalogueFiles(ReadCatalogueSources(dir_));
        testsupport::TempFolder staged;
        // Every built file is staged under its catalogue name so DataMgr loads the full set.
        for (int f = 0; f < FileCount; ++f)
            staged.Write(Files[f].fileName, files[f]);
        DataMgr mgr;
        ASSERT_TRUE(mgr.Load(staged.Path()));
        const CMyTable& checkList = mgr.Table(SlotCheckList);
        EXPECT_EQ(checkList.RecordCount(), 0);
        EXPECT_EQ(checkList.FieldCount(), 1);
        EXPECT_TRUE(checkList.HasField("Series"));
        // Slots read after the empty table in the same file must still hold their sample rows.
        EXPECT_GT(mgr.Table(SlotRatedSpeedMotors).RecordCount(), 40);
        EXPECT_GT(mgr.Table(SlotStandardPowers).RecordCount(), 20);
    }
}
