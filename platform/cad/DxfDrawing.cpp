#include "platform/cad/DxfDrawing.h"

#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/CADImageApi.h"
#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfModelReader.h"
#include "platform/cad/DxfPainter.h"
#include "platform/cad/DxfPrimitiveBuilder.h"
#include "platform/cad/DxfScan.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cadimage {

namespace {

// The box of everything drawn; text lines count with their whole box, turned as they are drawn.
// False when some of it lies past the range a drawing may reach.
bool MeasureExtents(const std::vector<Primitive>& primitives, QRectF& extents)
{
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool any = false;
    bool within = true;
    auto take = [&](QPointF p) {
        if (!WithinDrawingRange(p.x(), p.y())) {
            within = false;
            return;
        }
        if (!any) {
            minx = maxx = p.x();
            miny = maxy = p.y();
            any = true;
            return;
        }
        minx = std::min(minx, p.x());
        maxx = std::max(maxx, p.x());
        miny = std::min(miny, p.y());
        maxy = std::max(maxy, p.y());
    };
    for (const Primitive& p : primitives) {
        switch (p.type) {
        case Primitive::Type::Stroke:
            for (const QPointF& q : p.points)
                take(q);
            break;
        case Primitive::Type::Fill:
        case Primitive::Type::Hatch: {
            const QRectF r = p.path.boundingRect();
            take(r.topLeft());
            take(r.bottomRight());
            break;
        }
        case Primitive::Type::Text: {
            const QPolygonF poly = p.textToDrawing.map(QPolygonF(p.textBox));
            for (const QPointF& q : poly)
                take(q);
            break;
        }
        }
    }
    extents = any ? QRectF(QPointF(minx, miny), QPointF(maxx, maxy)) : QRectF();
    return within;
}

} // namespace

std::unique_ptr<Drawing> Drawing::Load(const std::string& path, const LibrarySettings& settings,
                                       platform::UserText& error, const std::atomic<bool>* stop)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, kMaxDrawingFileBytes)) {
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
    ScannedDxf scanned;
    if (!ScanAsciiDxf(bytes, scanned, error, stop))
        return nullptr;
    // What the drawing may cost follows from what its file holds.
    DrawingBudget budget(bytes.size(), scanned.recordCount);
    budget.StopWhen(stop);
    std::string().swap(bytes);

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
    switch (model.insUnits) {
    case 1: case 2: case 3: case 8: case 9: case 10:
        drawing->units_ = kCadUnitInches;
        break;
    default:
        drawing->units_ = kCadUnitMillimetres;
        break;
    }
    if (!PrimitiveBuilder(model, settings, budget).Build(drawing->primitives_, error))
        return nullptr;
    if (!MeasureExtents(drawing->primitives_, drawing->extents_)) {
        error = BeyondDrawingRange();
        return nullptr;
    }
    return drawing;
}

std::vector<std::string> Drawing::Texts() const
{
    std::vector<std::string> out;
    for (const Primitive& p : primitives_)
        if (p.type == Primitive::Type::Text)
            out.push_back(p.text.toStdString());
    return out;
}

void Drawing::Draw(QPainter& painter, const QRectF& target) const
{
    if (primitives_.empty() || target.width() <= 0 || target.height() <= 0)
        return;
    const double ew = extents_.width(), eh = extents_.height();
    double s = 1;
    if (ew > 0 && eh > 0)
        s = std::min(target.width() / ew, target.height() / eh);
    else if (ew > 0)
        s = target.width() / ew;
    else if (eh > 0)
        s = target.height() / eh;
    if (!Finite(s) || s <= 0)
        return;
    const double ox = target.left() + (target.width() - ew * s) / 2 - extents_.left() * s;
    const double oy = target.top() + (target.height() - eh * s) / 2 + extents_.bottom() * s;
    const QTransform dev(s, 0, 0, -s, ox, oy);
    PaintPrimitives(painter, primitives_, dev);
}
} // namespace cadimage
