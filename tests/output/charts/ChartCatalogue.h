#pragma once
// Small catalogue tables for the chart tests, written by the suite's table writer and loaded into
// the process-wide catalogue's slots.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"

#include <string>
#include <vector>

namespace charts::test {

inline catalogue::ValueSpec Text(std::string s) { return catalogue::ValueSpec{{std::move(s)}, {}}; }
inline catalogue::ValueSpec Num(double d) { return catalogue::ValueSpec{{}, {d}}; }
inline catalogue::ValueSpec Nums(std::vector<double> d) { return catalogue::ValueSpec{{}, std::move(d)}; }

inline catalogue::FieldSpec TextField(std::string name) { return {std::move(name), CT_TEXT, 1, CT_TEXT}; }
inline catalogue::FieldSpec FloatField(std::string name) { return {std::move(name), CT_FLOAT, 1, CT_FLOAT}; }
inline catalogue::FieldSpec DoubleField(std::string name, int count = 1) { return {std::move(name), CT_DOUBLE, count, CT_DOUBLE}; }
inline catalogue::FieldSpec IntField(std::string name) { return {std::move(name), CT_INT, 1, CT_INT}; }

// Replaces the table of a slot, indexed by the slot's key list and named indexes.
inline void LoadSlot(int slot, const catalogue::TableSpec& spec)
{
    platform::ByteWriter w;
    catalogue::WriteTable(w, spec);
    platform::ByteReader r(w.Bytes());
    CMyTable& table = TheDataMgr().Table(slot);
    const catalogue::SlotLayout& layout = catalogue::Slots[static_cast<std::size_t>(slot)];
    table.Load(r, layout.keyList);
    for (const catalogue::NamedIndex& index : layout.indexes)
        if (!index.name.empty())
            table.AddIndex(std::string(index.name), index.keyList);
}

inline void ClearSlot(int slot) { TheDataMgr().Table(slot).Clear(); }

} // namespace charts::test
