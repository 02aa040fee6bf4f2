#pragma once
// The TABLES section of a drawing: its layers, linetypes and text styles, each held once by name.
#include "platform/cad/DxfSectionReading.h"

#include <dl_attributes.h>
#include <dl_entities.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadimage {

class TableReader {
public:
    explicit TableReader(SectionReading& reading) : reading_(reading) {}

    // `a` are the attributes dxflib read with the layer: its colour and linetype.
    void AddLayer(const DL_LayerData& d, const DL_Attributes& a);
    void AddLinetypeDash(double length);
    void AddLinetype(const DL_LinetypeData& d);
    void AddTextStyle(const DL_StyleData& d);
    // Dashes come before the linetype they belong to is reported, which happens when the next
    // record starts; whatever is left when the section ends belongs to nothing.
    void EndSection() { pendingDashes_.clear(); }

    // A block's record in the BLOCK_RECORD table, which dxflib does not report: read from its pairs
    // (DxfPairFeed.h), kept for the paper space blocks, whose layouts name them.
    struct BlockRecord {
        std::string handle;   // 5
        std::string name;     // 2, upper case
        std::string layout;   // 340: the handle of its layout
    };
    void StartBlockRecord();
    void WatchBlockRecord(int code, std::string_view value);
    // The record read is whole.
    void EndRecord();
    const std::vector<BlockRecord>& PaperSpaceRecords() const { return paperSpaceRecords_; }

private:
    SectionReading& reading_;
    std::vector<double> pendingDashes_;
    std::optional<BlockRecord> record_;   // the block record being read
    std::vector<BlockRecord> paperSpaceRecords_;
};

// Whether a block is one of paper space: "*PAPER_SPACE" (and its layouts' "*PAPER_SPACE0" on), or
// "$PAPER_SPACE" of older files; upper case.
bool IsPaperSpaceBlock(std::string_view name);

} // namespace cadimage
