/*
 * Reads a drawing from an ASCII DXF file and paints it into a rectangle. Load rejects files it
 * cannot read, then scans the bytes and sets a budget from the file's size and record count.
 * Reading the model, laying out its texts and each round of measuring all charge that budget, and
 * any refusal ends the load with the budget's reason. Measuring can run up to three times: once,
 * again after a layout's entities take the place of an empty model space, and again once point
 * figures are sized from the extents. Paint holds the painting_ mutex while it reuses the kept
 * buffers, and Texts and TextLinesLaid lock the same mutex.
 */
#include "platform/cad/DxfDrawing.h"

#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/CADImageApi.h"
#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfDrawingIndex.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfModelReader.h"
#include "platform/cad/DxfPainter.h"
#include "platform/cad/DxfPoints.h"
#include "platform/cad/DxfTextLayout.h"
#include "platform/cad/DxfViewMaker.h"
#include "platform/cad/DxfScan.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cadimage {

namespace {

// What measuring every entity for the index does: a step for each and for each point it holds.
std::size_t MeasuringSteps(const Model& model)
{
    // Example: an entity with four points and no path counts 5 steps, and one with a path also
    // counts each of that path's elements.
    std::size_t steps = 0;
    const auto add = [&steps](const std::vector<RawEntity>& entities) {
        for (const RawEntity& e : entities)
            steps += 1 + e.pts.size() + (e.path ? static_cast<std::size_t>(e.path->elementCount()) : 0);
    };
    add(model.entities);
    for (const Block& block : model.blocks)
        add(block.entities);
    return steps;
}

} // namespace

// Buffers that a paint fills, kept under painting_ so each later paint reuses them.
struct Drawing::PaintState {
    PrimitivePainter::Buffers painter;
    ViewMaker::Buffers view;
};

Drawing::Drawing() = default;
Drawing::~Drawing() = default;

std::unique_ptr<Drawing> Drawing::Load(const std::string& path, const LibrarySettings& settings,
                                       platform::UserText& error, const std::atomic<bool>* stop)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, kMaxDrawingFileBytes)) {
        // The file counts as too large only when it cannot be read within the limit but can be
        // read without one; any other failure gets the general message.
        const bool tooLarge =
            !platform::IsReadableFile(path, kMaxDrawingFileBytes) && platform::IsReadableFile(path, UINT64_MAX);
        if (tooLarge)
            error = platform::UserText("文件大于 %1 MB，图纸库不读取这样大的文件。")
                        .Arg(static_cast<long long>(kMaxDrawingFileBytes / (1024 * 1024)));
        else
            error = platform::UserText("无法读取文件。");
        return nullptr;
    }
    if (bytes.empty()) {
        error = platform::UserText("文件是空的。");
        return nullptr;
    }
    switch (DetectFileKind(bytes)) {
    case FileKind::Dwg:
        error = platform::UserText("DWG 格式的文件不能读取。");
        return nullptr;
    case FileKind::BinaryDxf:
        error = platform::UserText("二进制 DXF 文件不能读取。");
        return nullptr;
    case FileKind::Unknown:
        error = platform::UserText("文件不是 DXF 图纸。");
        return nullptr;
    case FileKind::AsciiDxf:
        break;
    }
    // Taken before the bytes are moved into the scan, which leaves `bytes` unusable.
    const std::size_t fileBytes = bytes.size();
    ScannedDxf scanned;
    if (!ScanAsciiDxf(std::move(bytes), scanned, error, stop))
        return nullptr;
    // What the drawing may cost follows from what its file holds.
    DrawingBudget budget(fileBytes, scanned.recordCount);
    budget.StopWhen(stop);

    // While the model is read, the checked copy is read from and the reader holds the items of one
    // record at a time: both count until the model is whole.
    const std::size_t reading = scanned.Bytes() + scanned.readerRecordBytes;
    if (!budget.ChargeMemory(reading)) {
        error = budget.Reason();
        return nullptr;
    }
    Model model;
    if (!ReadModel(scanned, model, budget, error))
        return nullptr;
    scanned = ScannedDxf{};
    budget.ReleaseMemory(reading);

    auto drawing = std::unique_ptr<Drawing>(new Drawing);
    // The header codes listed here give inches; every other value, unset included, gives
    // millimetres.
    switch (model.insUnits) {
    case 1: case 2: case 3: case 8: case 9: case 10:
        drawing->units_ = kCadUnitInches;
        break;
    default:
        drawing->units_ = kCadUnitMillimetres;
        break;
    }
    drawing->model_ = std::make_unique<Model>(std::move(model));
    drawing->text_ = std::make_unique<TextLayout>(settings);
    if (!drawing->text_->LayAll(*drawing->model_, budget)) {
        error = budget.Reason();
        return nullptr;
    }
    Model& m = *drawing->model_;
    // No extents exist yet, so the point size is found with an empty box and may be found again
    // below once the index knows the extents.
    m.pointSize = PointFigureSize(m, QRectF());
    if (!drawing->Measure(budget)) {
        error = budget.Reason();
        return nullptr;
    }
    // A drawing with nothing in model space shows the first of its layouts that holds something:
    // its paper space block's entities stand for the drawing's own.
    if (drawing->index_->Extents().isNull()) {
        for (const std::int32_t layout : m.layouts) {
            if (drawing->index_->BlockExtents(layout).isNull())
                continue;
            std::swap(m.entities, m.blocks[static_cast<std::size_t>(layout)].entities);
            if (!drawing->Measure(budget)) {
                error = budget.Reason();
                return nullptr;
            }
            break;
        }
    }
    // Point figures as large as a part of the drawing: the drawing is measured again with them.
    if (m.points > 0 && m.pdsize == 0 && PointsHaveFigures(m.pdmode)) {
        m.pointSize = PointFigureSize(m, drawing->index_->Extents());
        if (!drawing->Measure(budget)) {
            error = budget.Reason();
            return nullptr;
        }
    }
    const QRectF extents = drawing->index_->Extents();
    // The corners and the size are each checked, so a drawing far from the origin or one too wide
    // is refused even when the other test passes.
    if (!extents.isNull() && (!WithinDrawingRange(extents.left(), extents.top()) ||
                              !WithinDrawingRange(extents.right(), extents.bottom()) ||
                              !WithinDrawingRange(extents.width(), extents.height()))) {
        error = BeyondDrawingRange();
        return nullptr;
    }
    drawing->extents_ = extents;
    // Everything still charged at the end: model, text layout and index.
    drawing->bytes_ = budget.MemoryUsed();
    return drawing;
}

bool Drawing::Measure(DrawingBudget& budget)
{
    // The old index's memory is released before the new one is charged, so measuring again does
    // not count it twice.
    if (index_) {
        budget.ReleaseMemory(index_->Bytes());
        index_.reset();
    }
    if (!budget.ChargeWork(MeasuringSteps(*model_)))
        return false;
    index_ = std::make_unique<DrawingIndex>(*model_);
    // Work is charged before the index is built; expansion and memory can only be known once it
    // exists.
    return budget.ChargeExpansion(index_->ExpandedEntities(), index_->ExpandedCells(), index_->Depth()) &&
           budget.ChargeMemory(index_->Bytes());
}

std::vector<std::string> Drawing::Texts() const
{
    const std::lock_guard<std::mutex> lock(painting_);
    return ViewMaker::Texts(*model_, kMaxListedTextLines);
}

long long Drawing::TextLinesLaid() const
{
    const std::lock_guard<std::mutex> lock(painting_);
    return text_->LinesLaid();
}

void Drawing::Draw(QPainter& painter, const QRectF& target, const std::atomic<bool>* stop) const
{
    Paint(painter, target, nullptr, stop);
}

std::vector<Primitive> Drawing::Picture(const QSize& size) const
{
    // The image only gives the painter a surface of `size` pixels; only the record is returned.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    std::vector<Primitive> record;
    Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), &record);
    return record;
}

void Drawing::Paint(QPainter& painter, const QRectF& target, std::vector<Primitive>* record,
                    const std::atomic<bool>* stop) const
{
    // Reset first, so that a paint which returns early does not report an earlier stop.
    lastStopped_ = false;
    if (extents_.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    const double ew = extents_.width(), eh = extents_.height();
    double s = 1;
    // A flat extent (a single horizontal or vertical line) is scaled by its one nonzero side, and
    // a single point keeps a scale of 1.
    if (ew > 0 && eh > 0)
        s = std::min(target.width() / ew, target.height() / eh);
    else if (ew > 0)
        s = target.width() / ew;
    else if (eh > 0)
        s = target.height() / eh;
    if (!Finite(s) || s <= 0)
        return;
    // Example: extents 100 by 50 in a 200 by 200 target give s = 2, so the picture is 200 by 100
    // and is centred with 50 pixels above and below. The y scale is -s, so larger drawing y values
    // appear higher in the target, and extents.bottom() lands 50 pixels below target.top().
    const double ox = target.left() + (target.width() - ew * s) / 2 - extents_.left() * s;
    const double oy = target.top() + (target.height() - eh * s) / 2 + extents_.bottom() * s;
    const QTransform dev(s, 0, 0, -s, ox, oy);
    const std::lock_guard<std::mutex> lock(painting_);
    // Made under the lock, by whichever paint comes first.
    if (!kept_)
        kept_ = std::make_unique<PaintState>();
    {
        PrimitivePainter out(painter, dev, kept_->painter);
        out.Record(record);
        out.StopWhen(stop);
        ViewMaker maker(*model_, *index_, *text_, out, dev, kept_->view);
        maker.Make();
        out.Flush();
        lastVisits_ = maker.Visits();
        // The faces glyphs were drawn with are this thread's: they go with the paint.
        text_->PaintEnded();
        lastStopped_ = out.Stopped();
        // A stopped paint never counts as simplified, even if the maker or painter reached its
        // limit.
        lastSimplified_ = !lastStopped_ && (maker.Simplified() || out.Full());
    }
}

} // namespace cadimage
