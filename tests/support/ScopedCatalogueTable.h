#pragma once
// One slot of the process-wide catalogue replaced for the scope of a test by a table given in the
// test, indexed as the data manager indexes it; the slot's earlier content comes back at the end.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"

#include <string>
#include <vector>

namespace testsupport {

// A field of the table: its name and type (texts unless said otherwise).
struct CatalogueColumn {
    std::string name;
    int type = CT_TEXT;
};

class ScopedCatalogueTable {
public:
    // Rows of texts by field; a number field reads its text as a number (empty: 0).
    ScopedCatalogueTable(int slot, const std::vector<CatalogueColumn>& columns,
                         const std::vector<std::vector<std::string>>& rows);
    ~ScopedCatalogueTable();
    ScopedCatalogueTable(const ScopedCatalogueTable&) = delete;
    ScopedCatalogueTable& operator=(const ScopedCatalogueTable&) = delete;

private:
    void Load(const catalogue::TableSpec& spec);
    int slot_;
    catalogue::TableSpec saved_;
};

} // namespace testsupport
