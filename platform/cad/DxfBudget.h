#pragma once
// The work and memory one drawing may take while it is read and expanded, allowed by what its file
// holds (see DxfLimits.h). Every step charges what it does and what it holds as it goes, before
// or while it does it, so a drawing past a bound stops there. The first bound passed is kept as
// the reason the drawing cannot be opened; every later charge fails. A read asked to stop fails its
// next charge the same way, with no reason.
#include "platform/base/UserText.h"
#include "platform/cad/DxfPointList.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QPainterPath;
class QString;

namespace cadimage {

struct Primitive;
struct RawEntity;

class DrawingBudget {
public:
    // For a file of `fileBytes` bytes holding `records` records.
    DrawingBudget(std::size_t fileBytes, std::size_t records);

    bool ChargeMemory(std::size_t bytes);
    // Memory charged before and given back (what a step held only while it worked).
    void ReleaseMemory(std::size_t bytes);
    // Whether `bytes` more would still fit, without charging them.
    bool MemoryFits(std::size_t bytes) const { return !Exceeded() && bytes <= MemoryLeft(); }
    bool ChargeWork(std::size_t steps);
    // A drawing whose blocks, placed at every insert, would make `entities` entities in `cells`
    // insert cells, blocks nested `depth` deep.
    bool ChargeExpansion(double entities, double cells, int depth);
    // Entering a block at nesting `depth` (1 for a block inserted in the drawing itself).
    bool EnterBlock(int depth);
    // Every charge after `*stop` was set fails, and the reason is empty: whoever asked knows why.
    void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
    bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // Marks the drawing as too large for memory (a caller that found out before charging).
    void FailMemory();
    // Marks the drawing as unfit to open for a reason found outside the budget; false.
    bool Refuse(platform::UserText reason);
    bool Exceeded() const { return reason_.has_value(); }
    const platform::UserText& Reason() const { return *reason_; }
    std::size_t MemoryUsed() const { return memory_; }
    std::size_t PeakMemory() const { return peak_; }
    long long WorkDone() const { return work_; }

    // What this drawing may take.
    std::size_t MemoryAllowed() const { return memoryAllowed_; }
    long VisitsAllowed() const { return visitsAllowed_; }
    long CellsAllowed() const { return cellsAllowed_; }
    long long WorkAllowed() const { return workAllowed_; }

private:
    std::size_t MemoryLeft() const;
    bool Fail(platform::UserText reason);
    // Whether the drawing passed a bound or the read was asked to stop.
    bool Closed();

    std::size_t memoryAllowed_;
    long visitsAllowed_;
    long cellsAllowed_;
    long long workAllowed_;
    std::size_t memory_ = 0;
    std::size_t peak_ = 0;
    long long work_ = 0;
    std::optional<platform::UserText> reason_;
    const std::atomic<bool>* stop_ = nullptr;
};

// Whether a point lies within the range a drawing may reach (kMaxDrawingCoordinate), and the
// reason a drawing that passes it is refused.
bool WithinDrawingRange(double x, double y);
platform::UserText BeyondDrawingRange();

// What the heap takes for one allocation of `bytes`: the request and a word of its own, in steps of
// 16 bytes, 32 at least; nothing for nothing.
std::size_t HeapBytes(std::size_t bytes);
// What a buffer takes on the heap.
template <typename T>
std::size_t BufferBytes(const std::vector<T>& v)
{
    return HeapBytes(v.capacity() * sizeof(T));
}
std::size_t BufferBytes(const PointList& points);
std::size_t BufferBytes(const std::string& s);
std::size_t BufferBytes(const QString& s);
std::size_t BufferBytes(const QPainterPath& path);
// What a path of room for `elements` elements takes on the heap.
std::size_t PathBytes(std::size_t elements);

// What an entity holds, in itself and on the heap; what a primitive holds, near enough to bound a
// paint.
std::size_t Footprint(const RawEntity& e);
std::size_t Footprint(const Primitive& p);

} // namespace cadimage
