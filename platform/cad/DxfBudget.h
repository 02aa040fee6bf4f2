#pragma once
// The work and memory one drawing may take while it is read and expanded, allowed by what its file
// holds (see DxfLimits.h). The first bound passed is kept as the reason the drawing cannot be
// opened; every later charge fails.
#include "platform/base/UserText.h"

#include <cstddef>
#include <optional>

namespace cadimage {

struct Primitive;
struct RawEntity;

class DrawingBudget {
public:
    // For a file of `fileBytes` bytes holding `records` records.
    DrawingBudget(std::size_t fileBytes, std::size_t records);

    bool ChargeMemory(std::size_t bytes);
    // Whether `bytes` more would still fit, without charging them.
    bool MemoryFits(std::size_t bytes) const { return !Exceeded() && bytes <= MemoryLeft(); }
    bool VisitEntity();
    bool ExpandCell();
    // Entering a block at nesting `depth` (1 for a block inserted in the drawing itself).
    bool EnterBlock(int depth);

    // Marks the drawing as too large for memory (a caller that found out before charging).
    void FailMemory();
    bool Exceeded() const { return reason_.has_value(); }
    const platform::UserText& Reason() const { return *reason_; }
    std::size_t MemoryUsed() const { return memory_; }

    // What this drawing may take.
    std::size_t MemoryAllowed() const { return memoryAllowed_; }
    long VisitsAllowed() const { return visitsAllowed_; }
    long CellsAllowed() const { return cellsAllowed_; }

private:
    std::size_t MemoryLeft() const;
    bool Fail(platform::UserText reason);

    std::size_t memoryAllowed_;
    long visitsAllowed_;
    long cellsAllowed_;
    std::size_t memory_ = 0;
    long visited_ = 0;
    long cells_ = 0;
    std::optional<platform::UserText> reason_;
};

// What an entity or a primitive holds on the heap and in itself, near enough to bound a drawing.
std::size_t Footprint(const RawEntity& e);
std::size_t Footprint(const Primitive& p);

} // namespace cadimage
