/*
 * Checks the byte layout of a single item record. FanSelItem::Write is compared with a record that
 * the test generator lays out from JSON, and ReadStored and Read are run on generated or written
 * bytes. PrefixSize measures everything before the item records of a default file. GeneratedRecord
 * skips that prefix and the four-byte item count to leave one record. Candidates are described to
 * the generator as the hex of every text byte plus every value, so bytes past the end of a text
 * must survive in both directions.
 */
#include "tests/project/ProjectTestSupport.h"

#include "platform/base/ByteStream.h"
#include "platform/base/Numbers.h"
#include "project/FanSelItem.h"
#include "project/RecordText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

using nlohmann::json;
using projecttest::FullCandidate;
using projecttest::ProjectTest;

namespace {

std::string RecordBytes(const FanSelItem& item)
{
    project::RecordWriter out;
    item.Write(out);
    return out.Take();
}

// Writes two lowercase digits per byte, high nibble first, so byte 0xA5 gives "a5".
std::string Hex(const char* bytes, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[i]) & 15];
    }
    return out;
}

// The description of a candidate with every byte of its texts and every value.
json Described(const CResultRecord& r)
{
    // Texts are given as all ResultTextSize bytes rather than as strings, so the generator
    // reproduces whatever follows the end of each text.
    json c = {{"kind", r.kind}, {"textBytes", json::object()}, {"values", json::object()}};
    for (int t = 0; t < ResultTextCount; ++t)
        c["textBytes"][std::to_string(t)] = Hex(r.texts[t], ResultTextSize);
    for (int v = 0; v < ResultValueCount; ++v)
        c["values"][std::to_string(v)] = r.values[v];
    return c;
}

// The record of the only item of a generated file.
std::string GeneratedRecord(const std::string& file, std::size_t headerAndPrefix)
{
    // headerAndPrefix ends where the item count begins, and the extra 4 skips that count.
    return file.substr(headerAndPrefix + 4);
}

class ItemRecordTest : public ProjectTest {
protected:
    // The bytes before the item records of a generated file with a default header.
    std::size_t PrefixSize()
    {
        // A file with no items, minus its trailing four-byte item count.
        return Generate("{}").size() - 4;
    }
};

TEST_F(ItemRecordTest, RecordIsByteForByteTheLaidOutRecord)
{
    FanSelItem item;
    item.number = 12;
    item.tagNo = "PF-01";
    item.remark = "备注";
    item.fanTypeCode = "0101";
    item.count = 3;
    auto* s1 = new SerieName;
    s1->name = "KT4-72";
    s1->modelNames.Add("KT4-72-4A");
    s1->modelNames.Add("KT4-72-5A");
    auto* s2 = new SerieName;
    s2->name = "KT11-74";
    item.series.Add(s1);
    item.series.Add(s2);
    item.flow = 1.75;
    item.flowUnit = 1;
    item.pressure = 600;
    item.pressureType = 1;
    item.flow2 = 1.0;
    item.pressure2 = 300;
    item.speedRatio = 1.5;
    item.designPower = "7.5";
    item.designDoubleFan = "双联";
    item.useCode = "ptfj";
    item.useName = "一般通风";
    item.beltDriveState = 1;
    // Four flags each for poles and sections, written as 1 and 0 in the JSON description.
    item.beltPoles = {true, false, true, false};
    item.beltSections = {false, true, true, false};
    item.useSpeedDifference = true;
    item.speedDifference = 25;
    item.useMaxBeltSpeed = true;
    item.maxBeltSpeed = 30;
    item.beltReserved = 7;
    item.motorDistance = 450;
    item.bearingLifeL10 = 40000;
    item.drawingName = "dwg-1";
    // Keys are added out of byte order, so the writer's sorting is exercised.
    item.displayMap.Add("流量", "x");
    item.displayMap.Add("Index", "12");
    item.displayMap.Add("Flow", "6300");
    item.results.AddCopy(FullCandidate(0, "KT4-72", "4A"));
    item.results.AddCopy(FullCandidate(0, "KT4-72", "5A"));
    item.selectedIndex = 1;
    item.beltDriveSaved = true;
    item.beltDrive.Edit() = FullCandidate(-1, "", "");
    item.motorType = "ptdj";
    item.motorBrand = "VORK";
    item.motorName = "Y132S-4";
    item.SetMotorSpecs("5.5kW-4");
    item.accessories.Add("阀门", "DN400");
    item.accessories.Add("Z", "1");
    item.accessories.Add("fj01", "A");
    item.outletForm = "1";
    item.arrangement = "II2";
    item.outlineSize = "1200x900x1100";
    item.fixedMotor = true;

    json d = {{"number", 12}, {"tagNo", "PF-01"}, {"remark", "备注"}, {"fanTypeCode", "0101"}, {"count", 3},
              {"series", json::array({{{"name", "KT4-72"}, {"models", {"KT4-72-4A", "KT4-72-5A"}}}, {{"name", "KT11-74"}}})},
              {"flow", 1.75}, {"flowUnit", 1}, {"pressure", 600}, {"pressureType", 1}, {"flow2", 1.0},
              {"pressure2", 300}, {"speedRatio", 1.5}, {"designPower", "7.5"}, {"designDoubleFan", "双联"},
              {"useCode", "ptfj"}, {"useName", "一般通风"}, {"beltDriveState", 1}, {"beltPoles", {1, 0, 1, 0}},
              {"beltSections", {0, 1, 1, 0}}, {"useSpeedDifference", 1}, {"speedDifference", 25},
              {"useMaxBeltSpeed", 1}, {"maxBeltSpeed", 30}, {"beltReserved", 7}, {"motorDistance", 450},
              {"bearingLifeL10", 40000}, {"drawingName", "dwg-1"},
              // Maps in the order of their keys' code-page-936 bytes.
              {"displayMap", json::array({{"Flow", "6300"}, {"Index", "12"}, {"流量", "x"}})},
              {"candidates", {Described(*item.results.GetItem(0)), Described(*item.results.GetItem(1))}},
              {"selectedIndex", 1}, {"beltDriveSaved", 1}, {"beltDrive", Described(item.beltDrive.Get())},
              {"motorType", "ptdj"}, {"motorBrand", "VORK"}, {"motorName", "Y132S-4"}, {"motorSpecs", "5.5kW-4"},
              {"accessories", json::array({{"Z", "1"}, {"fj01", "A"}, {"阀门", "DN400"}})}, {"outletForm", "1"},
              {"arrangement", "II2"}, {"outlineSize", "1200x900x1100"}, {"fixedMotor", 1}};
    // The generator receives the whole description as the single item of a file. Whatever follows
    // the default prefix and the count is the expected record.
    const std::string expected = GeneratedRecord(Generate(json{{"items", {d}}}.dump()), PrefixSize());
    const std::string bytes = RecordBytes(item);
    // Sizes are compared first, so a layout slip stops the test with a length mismatch instead of
    // a long byte diff.
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(bytes, expected);

    // Read back: the same record again, every leftover byte of the candidates' texts kept.
    FanSelItem back;
    platform::ByteReader in(bytes);
    ASSERT_TRUE(back.ReadStored(in, 6));
    EXPECT_TRUE(in.AtEnd());
    back.displayMap = item.displayMap; // rebuilt by a full read; the stored one only fills the record
    EXPECT_EQ(RecordBytes(back), bytes);
    EXPECT_EQ(std::memcmp(back.results.GetItem(0)->texts, item.results.GetItem(0)->texts, ResultTextBytes), 0);
    EXPECT_EQ(back.beltDriveState, 1); // a fresh item takes the stored variant as it is
    EXPECT_TRUE(back.beltDriveSaved);
}

TEST_F(ItemRecordTest, EmptyRecordHasTheMinimumSize)
{
    FanSelItem item;
    // useCode defaults to "ptfj"; clearing it leaves every text empty, so the record shrinks to
    // its floor.
    item.useCode.clear();
    EXPECT_EQ(RecordBytes(item).size(), FanSelItem::MinimumStoredBytes);
}

TEST_F(ItemRecordTest, ReadingMendsIndexesKeepsTheSecondDrawingNameAndRebuildsTheDisplayMap)
{
    // Includes out-of-range units and pressure type, two drawing names, a stale display map and a
    // reserved field that the reader has to step over.
    const std::string file = Generate(R"({"items": [{"number": 4, "flowUnit": 9, "pressureUnit": -2,
        "pressureType": 7, "drawingName": "first", "drawingName2": "second",
        "displayMap": [["Stale", "1"]], "reserved": "dropped"}]})");
    const std::string record = GeneratedRecord(file, PrefixSize());
    platform::ByteReader in(record);
    FanSelItem item;
    // Uses Read rather than ReadStored, because the mending and rebuilding checked below happen in
    // Read.
    ASSERT_TRUE(item.Read(in, 6));
    EXPECT_EQ(item.flowUnit, 0);
    EXPECT_EQ(item.pressureUnit, 0);
    EXPECT_EQ(item.pressureType, 0);
    // The second drawing name overwrites the first.
    EXPECT_EQ(item.drawingName, "second");
    EXPECT_FALSE(item.displayMap.Exists("Stale"));
    // The map is rebuilt from the item, so Index comes from number 4.
    EXPECT_EQ(item.displayMap.Get("Index"), "4");
}

TEST_F(ItemRecordTest, DefaultItemReadsBackEqual)
{
    FanSelItem item;
    const std::string bytes = RecordBytes(item);
    FanSelItem back;
    platform::ByteReader in(bytes);
    // The bytes Write produced for a default item are read as version 4 and still give back every
    // default.
    ASSERT_TRUE(back.Read(in, 4));
    EXPECT_EQ(back.useCode, "ptfj");
    EXPECT_EQ(back.flow, 6000);
    EXPECT_EQ(back.selectedIndex, -1);
    EXPECT_EQ(back.series.Count(), 0);
    EXPECT_EQ(back.displayMap.Get("Flow"), "6000");
    // Write saw an empty display map but Read rebuilt one, so the map is cleared before the bytes
    // are compared.
    back.displayMap.Clear();
    EXPECT_EQ(RecordBytes(back), bytes);
}

TEST_F(ItemRecordTest, ImpossibleCountsAndLengthsFail)
{
    // Each case breaks one count or length: far more series or accessories than the bytes can
    // hold, negative counts, too many models, a tag text longer than its data, and two candidates
    // promised with only one given.
    const char* cases[] = {
        R"({"seriesCount": 268435456})",
        R"({"seriesCount": -1})",
        R"({"series": [{"name": "a", "modelsCount": 99999}]})",
        R"({"tagNo": {"length": 100000, "hex": "41"}})",
        R"({"displayMapCount": -1})",
        R"({"candidatesCount": 2, "candidates": [{"kind": 1}]})",
        R"({"accessoriesCount": 1000000000})",
    };
    for (const char* c : cases) {
        const std::string record = GeneratedRecord(Generate(std::string(R"({"items": [)") + c + "]}"), PrefixSize());
        FanSelItem item;
        platform::ByteReader in(record);
        // Every case must be rejected rather than partly read.
        EXPECT_FALSE(item.ReadStored(in, 6)) << c;
    }
}

} // namespace
