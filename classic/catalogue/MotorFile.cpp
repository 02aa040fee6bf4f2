/*
 * Reads and writes the body of the motor catalogue file section by section. ReadFrom and WriteTo
 * walk the same members in the same order, so a change to one must be made to the other, or files
 * written here no longer read back. Pair lists go through two local templates in which the key's
 * size picks the encoding.
 */
#include "classic/catalogue/MotorFile.h"

#include "classic/catalogue/CatalogueRecord.h"

namespace classic {

namespace {

template <typename K, typename V>
void ReadPairs(ClassicReader& in, CMyList_Pair<K, V>& list)
{
    list.Clear();
    const int n = in.Count(2 * sizeof(K));
    for (int i = 0; i < n && in.Ok(); ++i) {
        K key{};
        V value{};
        // The key's size alone picks the encoding of both halves. An 8-byte key such as double
        // reads two doubles, and any other key reads two ints, as for the (diameter, bush number)
        // pairs.
        if constexpr (sizeof(K) == 8) {
            key = in.Double();
            value = in.Double();
        } else {
            key = in.Int();
            value = in.Int();
        }
        // A pair is kept only when both of its values were read, and the loop stops at the first
        // failure.
        if (in.Ok())
            list.Add(key, value);
    }
}

template <typename K, typename V>
void WritePairs(ClassicWriter& out, const CMyList_Pair<K, V>& pairs)
{
    auto& list = const_cast<CMyList_Pair<K, V>&>(pairs);
    out.Count(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const auto [key, value] = list.Get(i);
        if constexpr (sizeof(K) == 8) {
            out.Double(key);
            out.Double(value);
        } else {
            out.Int(key);
            out.Int(value);
        }
    }
}

} // namespace

bool CMotorFile::ReadFrom(ClassicReader& in)
{
    for (auto& group : MotorLists)
        for (auto& list : group)
            ReadRecordList(in, list);
    for (auto& list : BeltLists)
        ReadRecordList(in, list);
    for (auto& list : BeltLengths)
        ReadPairs(in, list);
    DesignTables.ReadFrom(in);
    for (auto& section : BushLists)
        for (auto& list : section)
            ReadPairs(in, list);
    ReadValueList(in, StdMotorPowers);
    // Success is judged once, from the reader's state after the last section. A short design
    // table, which reports nothing itself, shows up only here.
    return in.Ok();
}

void CMotorFile::WriteTo(ClassicWriter& out) const
{
    for (const auto& group : MotorLists)
        for (const auto& list : group)
            WriteRecordList(out, list);
    for (const auto& list : BeltLists)
        WriteRecordList(out, list);
    for (const auto& list : BeltLengths)
        WritePairs(out, list);
    DesignTables.WriteTo(out);
    for (const auto& section : BushLists)
        for (const auto& list : section)
            WritePairs(out, list);
    WriteValueList(out, StdMotorPowers);
}

} // namespace classic
