#include "platform/cad/DxfBudget.h"

#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPrimitive.h"

#include <QPointF>

namespace cadimage {

namespace {

std::string Megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

std::size_t PathFootprint(const QPainterPath& path)
{
    return static_cast<std::size_t>(path.elementCount()) * sizeof(QPainterPath::Element);
}

} // namespace

std::size_t DrawingBudget::MemoryLeft() const
{
    return memory_ >= kMaxDrawingMemory ? 0 : kMaxDrawingMemory - memory_;
}

bool DrawingBudget::Fail(std::string reason)
{
    if (reason_.empty())
        reason_ = std::move(reason);
    return false;
}

void DrawingBudget::FailMemory()
{
    Fail("the drawing needs more than " + Megabytes(kMaxDrawingMemory) + " of memory");
}

bool DrawingBudget::ChargeMemory(std::size_t bytes)
{
    if (Exceeded())
        return false;
    if (bytes > MemoryLeft()) {
        FailMemory();
        return false;
    }
    memory_ += bytes;
    return true;
}

bool DrawingBudget::VisitEntity()
{
    if (Exceeded())
        return false;
    if (++visited_ > kMaxEntitiesVisited)
        return Fail("the drawing's blocks expand to more than " + std::to_string(kMaxEntitiesVisited) + " entities");
    return true;
}

bool DrawingBudget::ExpandCell()
{
    if (Exceeded())
        return false;
    if (++cells_ > kMaxInsertCells)
        return Fail("the drawing inserts blocks more than " + std::to_string(kMaxInsertCells) + " times");
    return true;
}

bool DrawingBudget::EnterBlock(int depth)
{
    if (Exceeded())
        return false;
    if (depth > kMaxBlockDepth)
        return Fail("the drawing nests blocks more than " + std::to_string(kMaxBlockDepth) + " levels deep");
    return true;
}

std::size_t Footprint(const RawEntity& e)
{
    std::size_t bytes = sizeof(RawEntity) + e.pts.capacity() * sizeof(QPointF) + PathFootprint(e.path);
    // Short names live inside the string itself.
    for (const std::string* s : {&e.attr.layer, &e.attr.linetype})
        if (s->capacity() > 15)
            bytes += s->capacity();
    if (e.text)
        bytes += sizeof(RawText) + e.text->bytes.capacity() + e.text->style.capacity();
    if (e.insert)
        bytes += sizeof(RawInsert) + e.insert->block.capacity();
    return bytes;
}

std::size_t Footprint(const Primitive& p)
{
    return sizeof(Primitive) + p.points.capacity() * sizeof(QPointF) + PathFootprint(p.path) +
           static_cast<std::size_t>(p.text.capacity()) * sizeof(QChar);
}

} // namespace cadimage
