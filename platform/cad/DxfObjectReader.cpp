/*
 * Collects each LAYOUT record's handle, block record and tab number, then fixes the order of the
 * paper space blocks in Model::layouts. StartLayout, WatchLayout and EndRecord run for each
 * record, and OrderLayouts runs once all are read.
 */
#include "platform/cad/DxfObjectReader.h"

#include "platform/cad/DxfScan.h"

#include <algorithm>
#include <charconv>

namespace cadimage {

namespace {

// A paper space block's place after the layouts: its own paper space first, then by the number
// after its name ("*PAPER_SPACE0", "*PAPER_SPACE1" ...).
long long Rank(const std::string& name)
{
    // 12 is the length of "*PAPER_SPACE", so only what follows it is parsed. "*PAPER_SPACE" ranks
    // -1 and "*PAPER_SPACE3" ranks 3; a suffix that is not a number, or is negative, ranks 0.
    const std::string_view digits = std::string_view(name).substr(std::min<std::size_t>(name.size(), 12));
    long long number = -1;
    if (!digits.empty())
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return digits.empty() ? -1 : std::max(number, 0LL);
}

} // namespace

void ObjectReader::StartLayout() { layout_.emplace(); }

void ObjectReader::WatchLayout(int code, std::string_view value)
{
    constexpr std::size_t kLongest = 32;   // handles are a few hex digits
    value = SectionReading::Trimmed(value);
    // Codes 330 and 71 count only after the AcDbLayout subclass marker, so a 330 in an earlier
    // part is not taken for the block record.
    if (!layout_ || value.size() > kLongest)
        return;
    if (code == 100)
        layout_->inLayoutPart = value == "AcDbLayout";
    else if (code == 5)
        layout_->handle = Upper(std::string(value));
    else if (code == 330 && layout_->inLayoutPart)
        layout_->blockRecord = Upper(std::string(value));
    else if (code == 71 && layout_->inLayoutPart)
        layout_->tab = CheckedInteger(value);
}

void ObjectReader::EndRecord()
{
    // A layout is kept only when Work and Charge allow it; the record is closed either way.
    if (layout_ && reading_.Work(1) &&
        reading_.Charge(sizeof(LayoutRecord) + BufferBytes(layout_->handle) + BufferBytes(layout_->blockRecord)))
        layouts_.push_back(std::move(*layout_));
    layout_.reset();
}

void ObjectReader::OrderLayouts(const TableReader& tables, const BlockReader& blocks)
{
    Model& m = reading_.model();
    std::vector<std::int32_t>& order = m.layouts;
    order.clear();
    const auto add = [&](const std::string& name) {
        const std::int32_t block = m.blockNames.Find(name);
        if (block >= 0 && std::find(order.begin(), order.end(), block) == order.end())
            order.push_back(block);
    };
    // Layouts go by tab number, keeping file order among equal tabs. Each is matched to block
    // records through either link the file may give. add skips unknown names and blocks already
    // placed, so the paper space blocks left over follow by Rank.
    std::stable_sort(layouts_.begin(), layouts_.end(), [](const LayoutRecord& a, const LayoutRecord& b) { return a.tab < b.tab; });
    for (const LayoutRecord& layout : layouts_)
        for (const TableReader::BlockRecord& record : tables.PaperSpaceRecords())
            if ((!layout.blockRecord.empty() && layout.blockRecord == record.handle) ||
                (!layout.handle.empty() && record.layout == layout.handle))
                add(record.name);
    std::vector<std::string> rest;
    for (const auto& [name, block] : blocks.PaperSpaceBlocks())
        rest.push_back(name);
    if (m.blockNames.Find("*PAPER_SPACE") >= 0)
        rest.push_back("*PAPER_SPACE");
    std::stable_sort(rest.begin(), rest.end(), [](const std::string& a, const std::string& b) { return Rank(a) < Rank(b); });
    for (const std::string& name : rest)
        add(name);
}

} // namespace cadimage
