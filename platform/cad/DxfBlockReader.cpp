/*
 * Keeps which block is being read so its entities go into it. Begin interns the name and empties a
 * block defined again. End returns to the drawing's own list, and Target gives the list in use.
 */
#include "platform/cad/DxfBlockReader.h"

#include "platform/cad/DxfTableReader.h"

namespace cadimage {

std::int32_t BlockReader::Begin(const DL_BlockData& d)
{
    const std::int32_t index = reading_.Interned(d.name, &Model::BlockIndex);
    inBlock_ = true;
    // inBlock_ is set before this check, so a block whose name the budget refused still counts as
    // being read.
    if (index < 0)
        return -1;
    // Held by index: a later insert of a block not yet defined grows the block table.
    current_ = index;
    Block& block = reading_.model().blocks[static_cast<std::size_t>(index)];
    // clear keeps the vector's capacity, so each entity's slot stays charged; only what it holds
    // beyond that slot is released.
    for (const RawEntity& e : block.entities)
        reading_.budget().ReleaseMemory(Footprint(e) - sizeof(RawEntity));
    block.entities.clear();
    block.base = QPointF(d.bpx, d.bpy);
    block.defined = true;
    std::string name = Upper(reading_.Whole(d.name));
    if (IsPaperSpaceBlock(name) && reading_.Charge(sizeof(paperSpaceBlocks_[0]) + BufferBytes(name)))
        paperSpaceBlocks_.emplace_back(std::move(name), index);
    return index;
}

void BlockReader::End()
{
    current_ = -1;
    inBlock_ = false;
}

std::vector<RawEntity>& BlockReader::Target()
{
    Model& m = reading_.model();
    return current_ >= 0 ? m.blocks[static_cast<std::size_t>(current_)].entities : m.entities;
}

} // namespace cadimage
