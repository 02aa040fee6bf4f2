#pragma once
// What the readers of a drawing's sections (header, tables, blocks, entities) share while dxflib
// reports one record after another: the model they fill, the checked pairs and the feed that hands
// them over, and the budget every step is charged to.
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPairFeed.h"
#include "platform/cad/DxfScan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cadimage {

class SectionReading {
public:
    SectionReading(Model& model, const ScannedDxf& scanned, DrawingBudget& budget, DxfPairFeed& feed)
        : model_(model), scanned_(scanned), budget_(budget), feed_(feed)
    {
    }
    SectionReading(const SectionReading&) = delete;
    SectionReading& operator=(const SectionReading&) = delete;

    Model& model() { return model_; }
    const ScannedDxf& scanned() const { return scanned_; }
    DrawingBudget& budget() { return budget_; }
    DxfPairFeed& feed() { return feed_; }

    // Work done; false, and the rest of the file left unread, once the budget is spent.
    bool Work(std::size_t steps);
    // Memory charged; false, and the rest of the file left unread, once the budget is spent.
    bool Charge(std::size_t bytes);
    // Memory held while an entity is read, given back once it is added (see Release).
    bool Hold(std::size_t bytes);
    void Release(std::size_t bytes);
    // All memory held while an entity was read.
    std::size_t Held() const { return held_; }
    // One item of an entity read (a vertex, a knot, a control point), kept until the entity is whole.
    bool Item(std::size_t bytes) { return !budget_.Exceeded() && Work(1) && Hold(bytes); }

    // A table name as an index: its bytes are work done, and a new name is held once. -1 once the
    // budget stops the read.
    using NameIndex = std::int32_t (Model::*)(const std::string&);
    std::int32_t Interned(const std::string& value, NameIndex index);
    std::int32_t InternedName(const std::string& name, NameIndex index);

    // A model's string as the file gave it, however long (see DxfScan.h).
    const std::string& Whole(const std::string& value) const { return WholeValue(scanned_, value); }

    // A value without the blanks at its ends, which dxflib's reader strips.
    static std::string_view Trimmed(std::string_view value);

    // Once the drawing cannot open, the rest of the file is not worth reading.
    void StopReading() { feed_.Stop(); }

private:
    Model& model_;
    const ScannedDxf& scanned_;
    DrawingBudget& budget_;
    DxfPairFeed& feed_;
    std::size_t held_ = 0;
    // The value last interned in each table (layer, linetype, block) and its index: most entities
    // name the layer and linetype of the one before, and a table's indices never change.
    struct LastName {
        NameIndex table = nullptr;
        std::string value;
        std::int32_t index = 0;
    };
    std::array<LastName, 3> lastNames_;
};

} // namespace cadimage
