// Every byte of every candidate of many runs over the sample catalogue, folded into one number
// and pinned: the faster forms of the engine must give exactly what the straightforward ones gave.
#include "tests/selection/belt/SampleCatalogue.h"

#include "platform/base/Dialogs.h"
#include "selection/Cal_kernel.h"
#include "selection/SelectedRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Folds bytes into a 64-bit FNV-1a hash. Each byte is XORed in and then multiplied with unsigned
// wrap-around, so the result depends on every bit and on the byte order.
struct Fold {
    std::uint64_t hash = 1469598103934665603u;  // FNV-1a
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211u;
        }
    }
};

// Sweeps 5 flows x 4 pressures x 6 variants, 120 runs in all. Variant 0 is the plain duty, and 1
// to 5 each change one thing: static pressure, density, safety value, range, or smart with a 90 %
// speed cap. Each run's count and each candidate's kind, texts and values go into the hash, so any
// change in order or value changes it.
TEST(BitwisePinTest, CandidatesOfManyRunsKeepEveryBit)
{
    belt_test::LoadSampleCatalogue();
    platform::ScopedScriptedDialogs dialogs;
    Fold fold;
    int total = 0;
    for (double flow : {1500.0, 4000.0, 6000.0, 9000.0, 16000.0})
        for (double pressure : {250.0, 600.0, 1200.0, 2200.0})
            for (int variant = 0; variant < 6; ++variant) {
                belt_test::Duty duty = belt_test::DutyAt(flow, pressure);
                duty.pressureKind = variant == 1 ? 1 : 0;
                duty.density = variant == 2 ? 1.05 : 1.2;
                duty.safetyValue = variant == 3 ? 15 : -1;
                duty.range = variant == 4;
                duty.smart = variant == 5;
                duty.maxSpeedShare = variant == 5 ? 90 : 100;
                const int count = duty.Run();
                fold.Add(&count, sizeof count);
                total += count;
                for (const CResultRecord& c : belt_test::Candidates()) {
                    fold.Add(&c.kind, sizeof c.kind);
                    fold.Add(c.texts, sizeof c.texts);
                    fold.Add(c.values, sizeof c.values);
                }
            }
    // The total pins the candidate count on its own, which tells a change in how many candidates
    // there are apart from a change in their content.
    EXPECT_EQ(total, 706);
    EXPECT_EQ(fold.hash, 7140609231270195495u);
}

// The octave rows read through the fields found once equal those read by name.
TEST(BitwisePinTest, OctaveRowsReadThroughFoundFieldsEqualThoseReadByName)
{
    belt_test::LoadSampleCatalogue();
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotBeltModels);
    // Fields are found once for the table. For every model, DeclaredRows and ReadOctaveRows must
    // agree with F8Count and with reading F<r> (6 values) and F<r>D (8 levels) by name.
    const OctaveFields fields(table);
    std::vector<OctaveRow> kept;
    ASSERT_GT(table.RecordCount(), 0);
    for (int i = 0; i < table.RecordCount(); ++i) {
        const CMyRecord& model = *table.RecordAt(i);
        const int declared = model.GetInt("F8Count");
        EXPECT_EQ(fields.DeclaredRows(model), declared);
        // The same vector is reused for every model, and the size check requires that each call
        // leaves exactly the declared rows in it.
        ReadOctaveRows(model, fields, kept);
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(declared));
        for (int r = 0; r < declared; ++r) {
            const std::string name = "F" + std::to_string(r);
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(kept[r].data[j], model.GetFloatAt(name, j));
            for (int j = 0; j < 8; ++j)
                EXPECT_EQ(kept[r].levels[j], model.GetFloatAt(name + "D", j));
        }
    }
}

// Walking the selected records visits exactly what Select lists, in its order.
TEST(BitwisePinTest, WalkingSelectedRecordsEqualsTheSelectedList)
{
    belt_test::LoadSampleCatalogue();
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotBeltModels);
    // The fixed key lists cover no keys, "0", the empty text, a name that is not in the table, and
    // the null marker followed by a series. Every series, and every series/sub-type pair in the
    // table, is added after them.
    std::vector<std::vector<std::string_view>> keyLists = {{}, {"0"}, {""}, {"no such series"},
                                                          {hc::NullStringMarker, "KT4-72"}};
    std::set<std::pair<std::string, std::string>> seen;
    for (int i = 0; i < table.RecordCount(); ++i)
        seen.insert({table.RecordAt(i)->GetText("Series"), table.RecordAt(i)->GetText("SubType")});
    // keyLists holds string_views into texts, so texts is reserved up front; a reallocation would
    // leave the earlier views dangling.
    std::vector<std::string> texts;  // keeps the keys' text alive
    texts.reserve(2 * seen.size());
    for (const auto& [series, subType] : seen) {
        texts.push_back(series);
        keyLists.push_back({texts.back()});
        texts.push_back(subType);
        // The pair list reuses the series view just added and follows it with the sub-type.
        keyLists.push_back({keyLists.back()[0], texts.back()});
    }
    ASSERT_GT(seen.size(), 2u);
    for (const auto& keys : keyLists) {
        // Missing keys are padded with the null marker, so Select and ForEachSelected both always
        // get two keys.
        const auto key = [&](std::size_t i) { return i < keys.size() ? keys[i] : hc::NullStringMarker; };
        CMyList<CMyRecord> listed(false);
        const bool selected = table.Select(&listed, key(0), key(1));
        std::vector<const CMyRecord*> walked;
        // ForEachSelected must return what Select returns and visit the same record pointers in
        // the same order.
        const bool found =
            selection::ForEachSelected(table, {key(0), key(1)}, [&](const CMyRecord& r) { walked.push_back(&r); });
        EXPECT_EQ(found, selected);
        ASSERT_EQ(walked.size(), static_cast<std::size_t>(listed.Count()));
        for (int i = 0; i < listed.Count(); ++i)
            EXPECT_EQ(walked[static_cast<std::size_t>(i)], listed.Get(i));
    }
}

} // namespace
