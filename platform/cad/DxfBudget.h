#pragma once
// The work and memory one drawing may take while it is read and expanded (see DxfLimits.h). The
// first bound passed is kept as the reason the drawing cannot be opened; every later charge fails.
#include <cstddef>
#include <string>

namespace cadimage {

struct Primitive;
struct RawEntity;

class DrawingBudget {
public:
    bool ChargeMemory(std::size_t bytes);
    // Whether `bytes` more would still fit, without charging them.
    bool MemoryFits(std::size_t bytes) const { return !Exceeded() && bytes <= MemoryLeft(); }
    bool VisitEntity();
    bool ExpandCell();
    // Entering a block at nesting `depth` (1 for a block inserted in the drawing itself).
    bool EnterBlock(int depth);

    // Marks the drawing as too large for memory (a caller that found out before charging).
    void FailMemory();
    bool Exceeded() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    std::size_t MemoryUsed() const { return memory_; }

private:
    std::size_t MemoryLeft() const;
    bool Fail(std::string reason);

    std::size_t memory_ = 0;
    long visited_ = 0;
    long cells_ = 0;
    std::string reason_;
};

// What an entity or a primitive holds on the heap and in itself, near enough to bound a drawing.
std::size_t Footprint(const RawEntity& e);
std::size_t Footprint(const Primitive& p);

} // namespace cadimage
