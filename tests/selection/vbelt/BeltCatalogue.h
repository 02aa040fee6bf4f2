#pragma once
// The catalogue the belt-drive tests run on: the staged sample catalogue, loaded once into the
// process-wide data manager, with single tables swapped for small fixtures and put back after.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace beltfixture {

// Loads the staged sample catalogue into TheDataMgr() once per process.
void EnsureSampleCatalogue();

// Replaces one slot's table (with its default key list and named indexes) by the fixture.
void ReplaceTable(int slot, const catalogue::TableSpec& spec);

// Reads every table of one staged catalogue file again, undoing ReplaceTable on its slots.
void RestoreFile(int file);

// Fixture rows from a compact description.
catalogue::ValueSpec Text(std::string s);
catalogue::ValueSpec Number(double d);
catalogue::ValueSpec Numbers(std::vector<double> d);

// A table whose fields are all single numbers except the ones named as texts.
catalogue::TableSpec NumberTable(std::initializer_list<const char*> textFields,
                                 std::initializer_list<const char*> numberFields, int numberType = CT_DOUBLE);

// While it lives, the tables of the given files may be replaced; they are read back at its end.
class ScopedFileRestore {
public:
    explicit ScopedFileRestore(std::initializer_list<int> files);
    ~ScopedFileRestore();
    ScopedFileRestore(const ScopedFileRestore&) = delete;
    ScopedFileRestore& operator=(const ScopedFileRestore&) = delete;

private:
    std::vector<int> files_;
};

} // namespace beltfixture
