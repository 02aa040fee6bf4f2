#pragma once
// One slot of the process-wide catalogue replaced for the scope of a test by a table given in the
// test, indexed as the data manager indexes that slot; the slot's earlier content comes back at
// the end.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"

#include <string>
#include <vector>

namespace testsupport {

// A field of such a table: its name and type (CT_TEXT, CT_INT, ...).
struct Column {
    std::string name;
    int type = CT_TEXT;
};

class ScopedTable {
public:
    // Rows give every value as text, by field; numbers are read in the C locale's way.
    ScopedTable(int slot, const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows);
    ~ScopedTable();
    ScopedTable(const ScopedTable&) = delete;
    ScopedTable& operator=(const ScopedTable&) = delete;

private:
    void Load(const catalogue::TableSpec& spec);
    int slot_;
    catalogue::TableSpec saved_;
};

} // namespace testsupport
