#pragma once
// The BLOCKS section of a drawing: which block is being read, so that the entities reported while
// it is go into it rather than into the drawing's own list.
#include "platform/cad/DxfSectionReading.h"

#include <dl_entities.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cadimage {

class BlockReader {
public:
    explicit BlockReader(SectionReading& reading) : reading_(reading) {}

    // Starts a block; a block defined again is emptied of what it held. Its index, -1 when the
    // budget stopped the read.
    std::int32_t Begin(const DL_BlockData& d);
    void End();

    // Whether a block is being read (also one whose name could not be held).
    bool InBlock() const { return inBlock_; }
    // The block being read, -1 outside blocks.
    std::int32_t Current() const { return current_; }
    // The entities of the block being read, or the drawing's own.
    std::vector<RawEntity>& Target();
    // The paper space blocks defined (upper-case name and index), in the file's order.
    const std::vector<std::pair<std::string, std::int32_t>>& PaperSpaceBlocks() const { return paperSpaceBlocks_; }

private:
    SectionReading& reading_;
    std::vector<std::pair<std::string, std::int32_t>> paperSpaceBlocks_;
    std::int32_t current_ = -1;
    bool inBlock_ = false;
};

} // namespace cadimage
