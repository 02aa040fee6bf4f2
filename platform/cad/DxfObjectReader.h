#pragma once
// The OBJECTS section of a drawing: its layouts, whose order says which paper space is shown first
// when the drawing holds nothing in model space. dxflib does not report them; they are read from
// their pairs (DxfPairFeed.h).
#include "platform/cad/DxfBlockReader.h"
#include "platform/cad/DxfSectionReading.h"
#include "platform/cad/DxfTableReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadimage {

// A LAYOUT object as read from its pairs.
struct LayoutRecord {
    std::string handle;        // 5
    std::string blockRecord;   // 330 of its AcDbLayout part
    long tab = 0;              // 71
    bool inLayoutPart = false; // its pairs are past "100 AcDbLayout"
};

class ObjectReader {
public:
    explicit ObjectReader(SectionReading& reading) : reading_(reading) {}

    void StartLayout();
    void WatchLayout(int code, std::string_view value);
    // The record read is whole.
    void EndRecord();

    // Once the file is read: the paper space blocks in the order of their layouts' tabs, then those
    // no layout names (the paper space of the drawing's own entities first), into Model::layouts.
    void OrderLayouts(const TableReader& tables, const BlockReader& blocks);

private:
    SectionReading& reading_;
    std::optional<LayoutRecord> layout_;   // the layout being read
    std::vector<LayoutRecord> layouts_;
};

} // namespace cadimage
