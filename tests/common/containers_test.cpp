/*
 * These tests cover the containers and constants of the common code. CMyList keeps pointers in an
 * order with a cursor that Add, Get and Delete move, and it deletes its items only when it owns
 * them or when Delete is told to. CMyList_S holds values, copies them with the list, and raises on
 * a bad index. CMyList_Pair sorts stably. CMyMap overwrites on a repeated key, orders its keys as
 * code page 936 text, and gives a default value for an absent key. The last test checks a few unit
 * tables from HeaderConstants.
 */
#include "common/HeaderConstants.h"
#include "common/MyList.h"
#include "platform/base/Encoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

namespace {

// Tracked adds one to a shared counter when it is destroyed, so a test can see which deletions a
// list performed.
struct Tracked {
    explicit Tracked(int v, int* deaths) : value(v), deaths(deaths) {}
    ~Tracked() { ++*deaths; }
    int value;
    int* deaths;
};

} // namespace

TEST(CMyList, GetAndIndexOfOnEmptyAndBadIndexes)
{
    // An empty or out-of-range Get gives null and leaves the cursor where it was.
    CMyList<int> list(false);
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    int a = 1, b = 2, c = 3;
    list.Add(&a);
    list.Add(&b);
    // Add returns the new item's index and puts the cursor on it.
    EXPECT_EQ(list.Add(&c), 2);
    EXPECT_EQ(list.CursorIndex(), 2);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.CursorIndex(), 2);
    EXPECT_EQ(list.Get(0), &a);
    EXPECT_EQ(list.CursorIndex(), 0);
    EXPECT_EQ(list.Get(1), &b);
    EXPECT_EQ(list.IndexOf(&c), 2);
    // FindNode reaches index 2 but the cursor stays at 1, where Get(1) left it.
    EXPECT_EQ(list.FindNode(2)->item, &c);
    EXPECT_EQ(list.CursorIndex(), 1); // FindNode does not move the cursor
}

TEST(CMyList, DeleteMovesTheCursorAndFreesAsTold)
{
    int deaths = 0;
    CMyList<Tracked> list(true);
    for (int i = 0; i < 3; ++i)
        list.Add(new Tracked(i, &deaths));
    // Deleting the tail node under the cursor moves the cursor back to index 1, and the owning
    // list destroys the item.
    list.Delete(2); // the cursor node at the tail
    EXPECT_EQ(list.CursorIndex(), 1);
    EXPECT_EQ(deaths, 1);
    Tracked* kept = list.Get(1);
    // Mode 0 only unlinks the item, so the caller must delete it.
    list.Delete(1, 0); // removed but kept alive
    EXPECT_EQ(deaths, 1);
    delete kept;
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
    // An empty list's cursor is -1.
    EXPECT_EQ(list.CursorIndex(), -1);
    EXPECT_EQ(deaths, 3);

    CMyList<Tracked> notOwning(false);
    auto* t = new Tracked(9, &deaths);
    notOwning.Add(t);
    // The same pointer is linked twice. Delete(0, 1) destroys it once, and Clear must not delete
    // the second link, or the item would be destroyed twice.
    notOwning.Add(t);
    notOwning.Delete(0, 1); // any other non-zero mode deletes even without ownership
    EXPECT_EQ(deaths, 4);
    notOwning.Clear();      // not owning: nothing more deleted
    EXPECT_EQ(deaths, 4);
}

TEST(CMyList, OwningListFreesItsItemsWhenDestroyed)
{
    int deaths = 0;
    {
        CMyList<Tracked> list(true);
        list.Add(new Tracked(1, &deaths));
        // A null item is kept. Destroying the list destroys only the one real item.
        list.Add(nullptr);
    }
    EXPECT_EQ(deaths, 1);
    // A list cannot be copied, so two lists never delete the same items.
    static_assert(!std::is_copy_constructible_v<CMyList<Tracked>>);
}

// Random operations against a std::vector model, checking contents and the cursor invariants.
TEST(CMyList, BehavesLikeAVectorUnderRandomOperations)
{
    // The fixed seed makes the operation sequence the same on every run.
    std::mt19937 rng(42);
    std::vector<int> storage(64);
    for (int i = 0; i < 64; ++i)
        storage[static_cast<std::size_t>(i)] = i;
    CMyList<int> list(false);
    std::vector<int*> model;
    for (int step = 0; step < 5000; ++step) {
        const int op = static_cast<int>(rng() % 3);
        // Indexes run from -1 to 10, so some Get and Delete calls are out of range; Delete then
        // changes nothing, and the model is left as it is too.
        const int index = static_cast<int>(rng() % 12) - 1;
        // Adds stop at 40 items, which keeps the list small enough that deletes empty it now and
        // then.
        if (op == 0 && model.size() < 40) {
            int* p = &storage[rng() % 64];
            EXPECT_EQ(list.Add(p), static_cast<int>(model.size()));
            model.push_back(p);
        } else if (op == 1) {
            const bool valid = index >= 0 && index < static_cast<int>(model.size());
            EXPECT_EQ(list.Get(index), valid ? model[static_cast<std::size_t>(index)] : nullptr);
        } else {
            list.Delete(index, 0);
            if (index >= 0 && index < static_cast<int>(model.size()))
                model.erase(model.begin() + index);
        }
        // The cursor is -1 exactly when the list is empty, and otherwise stays within the list.
        ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
        if (model.empty()) {
            ASSERT_EQ(list.CursorIndex(), -1);
        } else {
            ASSERT_GE(list.CursorIndex(), 0);
            ASSERT_LT(list.CursorIndex(), list.Count());
        }
    }
    // After the random run, every index is read forward and then backward against the model.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Get(i), model[static_cast<std::size_t>(i)]);
    for (int i = list.Count() - 1; i >= 0; --i)
        EXPECT_EQ(list.Get(i), model[static_cast<std::size_t>(i)]);
}

TEST(CMyList_S, RaisesOutOfRangeAndCopiesByValue)
{
    CMyList_S<std::string> list;
    try {
        list.Get(0);
        FAIL();
    } catch (const platform::Exception& e) {
        // An empty CMyList_S raises on Get(0) with this message, rather than returning anything.
        EXPECT_EQ(e.Message(), "超出范围");
    }
    list.Add("a");
    list.Add("风机");
    EXPECT_EQ(list.IndexOf("风机"), 1);
    EXPECT_EQ(list.IndexOf("x"), -1);
    // The copy holds its own strings, so changing it leaves the original unchanged.
    CMyList_S<std::string> copy = list;
    copy.Get(0) = "changed";
    EXPECT_EQ(list.Get(0), "a");
    EXPECT_THROW(list.Get(2), platform::Exception);
}

TEST(CMyList_Pair, SortIsStableAscending)
{
    CMyList_Pair<double, int> list;
    const double keys[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        list.Add(keys[i], i);
    list.Sort([](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<double, int>> got;
    for (int i = 0; i < list.Count(); ++i)
        got.push_back(list.Get(i));
    // The expected order is ascending by key, and the two keys of 1 keep their insertion order
    // (values 1 then 3).
    EXPECT_EQ(got, (std::vector<std::pair<double, int>>{{1, 1}, {1, 3}, {2, 2}, {3, 0}}));
    EXPECT_THROW(list.Get(4), platform::Exception);
}

TEST(CMyMap, OverwritesOrdersByCp936AndIterates)
{
    CMyMap<std::string, std::string> map;
    map.Add("一", "yi");
    map.Add("啊", "a");
    map.Add("B", "b");
    // Adding an existing key replaces its value, so the count stays at 3.
    map.Add("一", "one");
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Get("一"), "one");
    EXPECT_EQ(map.Get("absent"), "0");
    std::vector<std::string> keys;
    for (map.First(); !map.IsEnd(); map.Next())
        keys.push_back(map.CurrentKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "啊", "一"}));
    // Past the last entry, CurrentValue gives the default.
    EXPECT_EQ(map.CurrentValue(), "0"); // at the end
    map.First();
    map.Next();
    map.Delete("啊"); // the entry under the cursor: the cursor moves on
    EXPECT_EQ(map.CurrentKey(), "一");
    map.Delete("absent");
    EXPECT_EQ(map.Count(), 2);

    CMyMap<std::string, std::string> classic("");
    EXPECT_EQ(classic.Get("x"), "");
    CMyMap<std::string, int*> pointers;
    // Pointer maps default to null and bool maps to false.
    EXPECT_EQ(pointers.Get("x"), nullptr);
    CMyMap<std::string, bool> flags;
    EXPECT_FALSE(flags.Get("x"));
}

// Keys that a project file would write alike are still different keys: texts read from a file with
// undecodable bytes, characters the code page lacks.
TEST(CMyMap, KeysTheFileWouldWriteAlikeStayApart)
{
    // The two keys differ only in the single byte given to Cp936ToUtf8; both must be kept.
    const std::string kt81 = "KT" + platform::Cp936ToUtf8("\x81") + "__A";
    const std::string kt82 = "KT" + platform::Cp936ToUtf8("\x82") + "__A";
    CMyMap<std::string, std::string> map;
    const std::pair<std::string, std::string> entries[] = {
        {kt81, "81"}, {kt82, "82"}, {"KT😀", "grin"}, {"KT😁", "beam"}, {"丄", "chou"},
        {platform::Cp936ToUtf8("\x81") + "A", "81A"},
    };
    for (const auto& [key, value] : entries)
        map.Add(key, value);
    // The count equals the number of entries, so no two keys were merged.
    EXPECT_EQ(map.Count(), static_cast<int>(std::size(entries)));
    for (const auto& [key, value] : entries)
        EXPECT_EQ(map.Get(key), value) << value;
}

TEST(HeaderConstants, UnitsAndWords)
{
    EXPECT_DOUBLE_EQ(1 * hc::FlowFactors[1], 3600.0);
    EXPECT_EQ(hc::FlowFormats[1], "0.00");
    EXPECT_NEAR(100 * hc::FlowFactors[3], 169.8, 0.01);
    EXPECT_DOUBLE_EQ(hc::FlowFactors[3], 1.6979994736201631);
    EXPECT_DOUBLE_EQ(1 * hc::PressureFactors[2], 98067.0);
    EXPECT_EQ(hc::PressureFormats[2], "0.000");
    EXPECT_EQ(hc::BeltSectionNames[3], "SPC");
    EXPECT_EQ(hc::PressureKindWords[1][0], "静压");
    // SafeUnitIndex maps index 7, which is out of range, to 0.
    EXPECT_EQ(hc::SafeUnitIndex(7), 0);
}
