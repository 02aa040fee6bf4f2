/*
 * Swaps a test's table into one catalogue slot and puts the old one back. The constructor records
 * the slot's current content as a spec, builds a spec from the given rows and loads it; the
 * destructor loads the recorded spec. Both go through Load, which writes the spec to bytes and
 * reads them back into the slot's table with the slot's key list and named indexes.
 */
#include "tests/support/ScopedTable.h"

#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Numbers.h"

namespace testsupport {

ScopedTable::ScopedTable(int slot, const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows)
    : slot_(slot), saved_(catalogue::DescribeTable(TheDataMgr().Table(slot)))
{
    catalogue::TableSpec spec;
    for (const Column& c : columns)
        spec.fields.push_back({c.name, c.type, 1, c.type});
    for (const auto& row : rows) {
        std::vector<catalogue::ValueSpec> values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A row shorter than the columns gets empty texts for the rest, so a number field past
            // its end reads 0.
            const std::string text = i < row.size() ? row[i] : std::string();
            catalogue::ValueSpec v;
            if (columns[i].type == CT_TEXT)
                v.texts.push_back(text);
            else
                v.numbers.push_back(text.empty() ? 0 : platform::CAtof(text));
            values.push_back(v);
        }
        spec.records.push_back(values);
    }
    Load(spec);
}

ScopedTable::~ScopedTable()
{
    Load(saved_);
}

void ScopedTable::Load(const catalogue::TableSpec& spec)
{
    platform::ByteWriter out;
    catalogue::WriteTable(out, spec);
    platform::ByteReader in(out.Bytes());
    const catalogue::SlotLayout& layout = catalogue::Slots[static_cast<std::size_t>(slot_)];
    CMyTable& table = TheDataMgr().Table(slot_);
    table.Load(in, layout.keyList);
    for (const catalogue::NamedIndex& index : layout.indexes)
        if (!index.name.empty())
            table.AddIndex(std::string(index.name), index.keyList);
    if (slot_ == catalogue::SlotSeriesEntries)
        table.AddIndex("base", "name");
}

} // namespace testsupport
