#pragma once
// Small catalogue tables for tests, written by the suite's own table writer.
#include "common/catalogue/CatalogueWriter.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace catalogue::test {

inline ValueSpec T(std::string s) { return ValueSpec{{std::move(s)}, {}}; }
inline ValueSpec N(double d) { return ValueSpec{{}, {d}}; }
inline ValueSpec Ns(std::vector<double> d) { return ValueSpec{{}, std::move(d)}; }

inline std::string TableBytes(const TableSpec& spec)
{
    platform::ByteWriter w;
    WriteTable(w, spec);
    return w.Take();
}

// A two-key text table (Category;Series) with rows in the given order.
inline TableSpec PairTable(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    TableSpec t;
    t.fields = {{"Category", CT_TEXT, 1, CT_TEXT}, {"Series", CT_TEXT, 1, CT_TEXT}, {"Row", CT_INT, 1, CT_INT}};
    int i = 0;
    for (const auto& [a, b] : rows)
        t.records.push_back({T(a), T(b), N(i++)});
    return t;
}

} // namespace catalogue::test
