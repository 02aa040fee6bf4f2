/*
 * Test helpers that load the sample catalogue once, replace one table with rows built from a spec,
 * and reload whole staged files. Both replacing and restoring reload a table through the data
 * manager and then rebuild its named indexes, so lookups see the new rows. ScopedFileRestore makes
 * sure the catalogue is loaded when it is built and rereads its listed files when destroyed,
 * undoing any ReplaceTable done in between on the tables of those files.
 */
#include "tests/selection/vbelt/BeltCatalogue.h"

#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"
#include "tests/support/StopOnFailure.h"

#include <gtest/gtest.h>

namespace beltfixture {

namespace {

// Adds every named index from the slot's layout; entries with an empty name are skipped.
void IndexSlot(int slot)
{
    const catalogue::SlotLayout& layout = catalogue::Slots[static_cast<std::size_t>(slot)];
    for (const catalogue::NamedIndex& index : layout.indexes)
        if (!index.name.empty())
            TheDataMgr().Table(slot).AddIndex(std::string(index.name), index.keyList);
}

} // namespace

void EnsureSampleCatalogue()
{
    // The static makes the load run once per process; later calls only re-check its result.
    static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
    ASSERT_TRUE(loaded);
}

void ReplaceTable(int slot, const catalogue::TableSpec& spec)
{
    platform::ByteWriter out;
    // The spec is written to bytes and read back, so the table loads through the same reader as a
    // catalogue file.
    catalogue::WriteTable(out, spec);
    platform::ByteReader in(out.Bytes());
    TheDataMgr().Table(slot).Load(in, catalogue::Slots[static_cast<std::size_t>(slot)].keyList);
    IndexSlot(slot);
}

void RestoreFile(int file)
{
    const catalogue::FileLayout& layout = catalogue::Files[static_cast<std::size_t>(file)];
    std::string bytes;
    if (!platform::ReadWholeFile(std::string(NORVO4_DIR "/") + std::string(layout.fileName), bytes))
        throw platform::Exception("staged catalogue file missing");
    platform::ByteReader in(bytes);
    for (int slot : layout.slotIds) {
        // A negative slot id ends the file's list of slots.
        if (slot < 0)
            break;
        TheDataMgr().Table(slot).Load(in, catalogue::Slots[static_cast<std::size_t>(slot)].keyList);
        IndexSlot(slot);
    }
}

catalogue::ValueSpec Text(std::string s) { return catalogue::ValueSpec{{std::move(s)}, {}}; }
catalogue::ValueSpec Number(double d) { return catalogue::ValueSpec{{}, {d}}; }
catalogue::ValueSpec Numbers(std::vector<double> d) { return catalogue::ValueSpec{{}, std::move(d)}; }

catalogue::TableSpec NumberTable(std::initializer_list<const char*> textFields,
                                 std::initializer_list<const char*> numberFields, int numberType)
{
    catalogue::TableSpec spec;
    // Text fields come first, then every number field with the one given type.
    for (const char* name : textFields)
        spec.fields.push_back({name, CT_TEXT, 1, CT_TEXT});
    for (const char* name : numberFields)
        spec.fields.push_back({name, numberType, 1, numberType});
    return spec;
}

ScopedFileRestore::ScopedFileRestore(std::initializer_list<int> files) : files_(files)
{
    EnsureSampleCatalogue();
    testsupport::StopOnFatalFailure("loading the sample catalogue");
}

ScopedFileRestore::~ScopedFileRestore()
{
    // Each listed file is reread from the staged directory, discarding tables replaced since
    // construction.
    for (int file : files_)
        RestoreFile(file);
}

} // namespace beltfixture
