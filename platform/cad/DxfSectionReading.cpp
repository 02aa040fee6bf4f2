/*
 * Charges the reading's work and memory to the drawing's budget and stops the pair feed at the
 * first charge that fails, so a spent budget ends the read. Memory held for an entity is tracked
 * apart so that it can be given back. Table names become indices through a small cache of the last
 * name seen in each table.
 */
#include "platform/cad/DxfSectionReading.h"

#include <algorithm>

namespace cadimage {

bool SectionReading::Work(std::size_t steps)
{
    if (budget_.ChargeWork(steps))
        return true;
    StopReading();
    return false;
}

bool SectionReading::Charge(std::size_t bytes)
{
    if (budget_.ChargeMemory(bytes))
        return true;
    StopReading();
    return false;
}

bool SectionReading::Hold(std::size_t bytes)
{
    if (!Charge(bytes))
        return false;
    held_ += bytes;
    return true;
}

void SectionReading::Release(std::size_t bytes)
{
    // Clamped to what is held, so held_ never wraps below zero.
    bytes = std::min(bytes, held_);
    budget_.ReleaseMemory(bytes);
    held_ -= bytes;
}

std::int32_t SectionReading::Interned(const std::string& value, NameIndex index)
{
    LastName* last = &lastNames_.back();
    // Takes the slot of this table, or else the first unused one; with all three slots taken by
    // other tables, the last slot is reused.
    for (LastName& l : lastNames_)
        if (l.table == index || l.table == nullptr) {
            last = &l;
            break;
        }
    // Once a charge fails every later one does: an index kept from a failed look-up is never given.
    if (last->table == index && last->value == value)
        return Work(Whole(value).size() / 16 + 1) ? last->index : -1;
    // The cache is keyed by the value as handed over (possibly an aside mark), but the look-up
    // uses the whole value.
    const std::int32_t i = InternedName(Whole(value), index);
    *last = LastName{index, value, i};
    return i;
}

std::int32_t SectionReading::InternedName(const std::string& name, NameIndex index)
{
    if (!Work(name.size() / 16 + 1))
        return -1;
    // A change in the combined table sizes is how a new name is told from one already held:
    // "WALLS" charges 1 step, and 2*5+96 = 106 bytes when it is new.
    const std::size_t tables = model_.layers.size() + model_.blocks.size() + model_.linetypes.size();
    const std::int32_t i = (model_.*index)(Upper(name));
    if (model_.layers.size() + model_.blocks.size() + model_.linetypes.size() != tables &&
        !Charge(2 * name.size() + 96))
        return -1;
    return i;
}

std::string_view SectionReading::Trimmed(std::string_view value)
{
    // Only space, tab and CR are stripped; a newline is kept.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    return value;
}

} // namespace cadimage
