/*
 * Counts what reading one drawing may take. The constructor fixes four allowances from the file's
 * size and record count. Each Charge call first asks Closed, so after a first failure or a stop
 * every later charge is refused; it then checks its own allowance and keeps only the first reason.
 * The rest estimates the heap bytes that entities, primitives and their buffers occupy, which
 * callers charge and release.
 */
#include "platform/cad/DxfBudget.h"

#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPrimitive.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace cadimage {

namespace {

long long Megabytes(std::size_t bytes) { return static_cast<long long>(bytes / (1024 * 1024)); }

// The free part and `perUnit` for each unit, held at the bound; no product overflows.
template <typename T>
T Allowance(T free, T perUnit, std::size_t units, T bound)
{
    // Worked: free 10, perUnit 3 and bound 20 give room 10 and unitsToBound 3. Then 4 units reach
    // the bound and return 20, while 2 units return 16. Dividing the room instead of multiplying
    // the units keeps the product from overflowing.
    if (free >= bound)
        return bound;
    const std::size_t room = static_cast<std::size_t>(bound - free);
    const std::size_t unitsToBound = perUnit > 0 ? room / static_cast<std::size_t>(perUnit) : 0;
    return units >= unitsToBound ? bound : free + static_cast<T>(units * static_cast<std::size_t>(perUnit));
}

} // namespace

DrawingBudget::DrawingBudget(std::size_t fileBytes, std::size_t records)
    : memoryAllowed_(Allowance(kFreeDrawingMemory, kDrawingMemoryPerRecord, records, kMaxDrawingMemory)),
      visitsAllowed_(Allowance(kFreeEntitiesVisited, kEntitiesVisitedPerByte, fileBytes, kMaxEntitiesVisited)),
      cellsAllowed_(Allowance(kFreeInsertCells, kInsertCellsPerByte, fileBytes, kMaxInsertCells)),
      workAllowed_(Allowance(kFreeWorkSteps, kWorkStepsPerByte, fileBytes, kMaxWorkSteps))
{
}

std::size_t DrawingBudget::MemoryLeft() const
{
    return memory_ >= memoryAllowed_ ? 0 : memoryAllowed_ - memory_;
}

bool DrawingBudget::Fail(platform::UserText reason)
{
    // Only the first reason is kept; the false result lets a check end with return Fail(...).
    if (!reason_)
        reason_ = std::move(reason);
    return false;
}

bool DrawingBudget::Closed()
{
    // A stop is recorded as a failure with an empty text, in place of a budget reason.
    if (!Exceeded() && Stopped())
        Fail(platform::UserText());
    return Exceeded();
}

bool DrawingBudget::Refuse(platform::UserText reason) { return Fail(std::move(reason)); }

void DrawingBudget::FailMemory()
{
    Fail(platform::UserText("图纸需要超过 %1 MB 的内存。").Arg(Megabytes(memoryAllowed_)));
}

bool DrawingBudget::ChargeMemory(std::size_t bytes)
{
    if (Closed())
        return false;
    // The charge is refused whole: memory_ is not raised.
    if (bytes > MemoryLeft()) {
        FailMemory();
        return false;
    }
    memory_ += bytes;
    peak_ = std::max(peak_, memory_);
    return true;
}

void DrawingBudget::ReleaseMemory(std::size_t bytes)
{
    // Clamped so that releasing more than was charged leaves 0 instead of wrapping.
    memory_ -= std::min(bytes, memory_);
}

bool DrawingBudget::ChargeWork(std::size_t steps)
{
    if (Closed())
        return false;
    const auto left = static_cast<unsigned long long>(workAllowed_ - std::min(work_, workAllowed_));
    if (steps > left) {
        // Set to the allowance so any later charge finds nothing left.
        work_ = workAllowed_;
        return Fail(platform::UserText("图纸需要超过 %1 步计算。").Arg(workAllowed_));
    }
    work_ += static_cast<long long>(steps);
    return true;
}

bool DrawingBudget::ChargeExpansion(double entities, double cells, int depth)
{
    if (Closed())
        return false;
    // Compared as doubles, so counts too large for an integer still compare.
    if (cells > static_cast<double>(cellsAllowed_))
        return Fail(platform::UserText("图纸插入图块超过 %1 次。").Arg(static_cast<long long>(cellsAllowed_)));
    if (entities > static_cast<double>(visitsAllowed_))
        return Fail(platform::UserText("图纸的图块展开后超过 %1 个实体。").Arg(static_cast<long long>(visitsAllowed_)));
    return EnterBlock(depth);
}

bool DrawingBudget::EnterBlock(int depth)
{
    if (Closed())
        return false;
    if (depth > kMaxBlockDepth)
        return Fail(platform::UserText("图纸的图块嵌套超过 %1 层。").Arg(static_cast<long long>(kMaxBlockDepth)));
    return true;
}

bool WithinDrawingRange(double x, double y)
{
    // Written so that a NaN is out of range too.
    return std::fabs(x) <= kMaxDrawingCoordinate && std::fabs(y) <= kMaxDrawingCoordinate;
}

platform::UserText BeyondDrawingRange() { return platform::UserText("图纸的坐标超出可以绘制的范围。"); }

std::size_t HeapBytes(std::size_t bytes)
{
    if (bytes == 0)
        return 0;
    // An allocation's cost is the bytes plus a size_t header, rounded up to 16 and at least 32.
    // With an 8-byte size_t, 20 bytes give 43, rounded down to 32, and 40 bytes give 63, rounded
    // to 48.
    return std::max<std::size_t>(32, (bytes + sizeof(std::size_t) + 15) & ~std::size_t{15});
}

std::size_t BufferBytes(const PointList& points)
{
    // Points held inside the list take nothing of their own.
    return points.OnHeap() ? HeapBytes(points.capacity() * sizeof(QPointF)) : 0;
}

std::size_t BufferBytes(const std::string& s)
{
    // Short strings live inside the string itself.
    return s.capacity() > 15 ? HeapBytes(s.capacity() + 1) : 0;
}

std::size_t BufferBytes(const QString& s)
{
    // Qt's array header, the characters and a terminating one.
    return s.capacity() > 0 ? HeapBytes(16 + sizeof(QChar) * (static_cast<std::size_t>(s.capacity()) + 1)) : 0;
}

std::size_t PathBytes(std::size_t elements)
{
    // The path's shared part (its element list, bounds and fill rule) and its elements.
    constexpr std::size_t kPathPrivate = 120;
    return elements == 0 ? 0 : HeapBytes(kPathPrivate) + HeapBytes(16 + elements * sizeof(QPainterPath::Element));
}

std::size_t BufferBytes(const QPainterPath& path) { return PathBytes(static_cast<std::size_t>(path.capacity())); }

std::size_t Footprint(const RawEntity& e)
{
    // The entity itself, its point and value buffers, and each part it owns through a pointer with
    // that part's own buffers.
    std::size_t bytes = sizeof(RawEntity) + BufferBytes(e.pts) + BufferBytes(e.values);
    if (e.path)
        bytes += HeapBytes(sizeof(QPainterPath)) + BufferBytes(*e.path);
    if (e.text)
        bytes += HeapBytes(sizeof(RawText)) + BufferBytes(e.text->bytes) + BufferBytes(e.text->style) +
                 BufferBytes(e.text->shown) + BufferBytes(e.text->lines) + BufferBytes(e.text->runs);
    if (e.insert)
        bytes += HeapBytes(sizeof(RawInsert));
    return bytes;
}

std::size_t Footprint(const Primitive& p)
{
    // The point and character buffers are counted by capacity, without HeapBytes' header and
    // rounding.
    return sizeof(Primitive) + p.points.capacity() * sizeof(QPointF) + BufferBytes(p.path) +
           static_cast<std::size_t>(p.text.capacity()) * sizeof(QChar);
}

} // namespace cadimage
