#pragma once
// One drawing of the CAD library: read from an ASCII DXF file through dxflib into a model as large
// as its file (DxfModel.h), measured and indexed once (DxfDrawingIndex.h), and painted on a
// QPainter by making the picture of the view asked for (DxfViewMaker.h).
#include "platform/base/UserText.h"
#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfLibrarySettings.h"
#include "platform/cad/DxfPrimitive.h"
#include "platform/cad/DxfTextCodes.h"

#include <QRectF>
#include <QSize>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QPainter;

namespace cadimage {

struct Model;
class DrawingBudget;
class DrawingIndex;
class TextLayout;

class Drawing {
public:
    // Reads a drawing; null with the reason, a message for the user, when the file cannot be
    // opened as a drawing. Once `*stop` is set the read ends at the next record or step it charges,
    // null with no reason (a window closed while its drawing was read).
    static std::unique_ptr<Drawing> Load(const std::string& path, const LibrarySettings& settings,
                                         platform::UserText& error, const std::atomic<bool>* stop = nullptr);
    ~Drawing();

    // kCadUnitMillimetres or kCadUnitInches, from the drawing's header (millimetres when unset).
    int Units() const { return units_; }
    // The extents of everything drawn; empty for a drawing without visible entities.
    QRectF Extents() const { return extents_; }
    // Every text line drawn, in drawing order (UTF-8), for callers that look for a label.
    std::vector<std::string> Texts() const;
    // What the drawing holds in memory, in bytes, as its reading budget counted it.
    std::size_t Bytes() const { return bytes_; }

    // Scales the extents into the rectangle (device pixels) keeping proportions, centred. Once
    // `*stop` is set the paint ends between two shapes (LastPaintStopped).
    void Draw(QPainter& painter, const QRectF& target, const std::atomic<bool>* stop = nullptr) const;
    // What painting the drawing into a view of `size` pixels hands the painter, in drawing
    // coordinates and painting order (what falls under a pixel is left out).
    std::vector<Primitive> Picture(const QSize& size) const;
    // Entities and array cells the last Draw visited.
    long long LastPaintVisits() const { return lastVisits_; }
    // Whether the last Draw met what one paint may do, and showed what was left as the boxes of
    // its entities (DxfViewMaker.h).
    bool LastPaintSimplified() const { return lastSimplified_; }
    // Whether the last Draw was asked to stop and ended before the view was painted.
    bool LastPaintStopped() const { return lastStopped_; }
    // Lines of text laid out so far: every text's when the drawing was read, and none since.
    long long TextLinesLaid() const;

private:
    // The lists a paint fills, kept from one paint to the next.
    struct PaintState;

    Drawing();
    // Measures the model and indexes it anew, charging what that costs; false once the budget stops it.
    bool Measure(DrawingBudget& budget);
    void Paint(QPainter& painter, const QRectF& target, std::vector<Primitive>* record,
               const std::atomic<bool>* stop = nullptr) const;

    int units_ = 1;
    QRectF extents_;
    std::size_t bytes_ = 0;
    std::unique_ptr<Model> model_;
    std::unique_ptr<DrawingIndex> index_;
    std::unique_ptr<TextLayout> text_;     // the faces of its texts, which hands a view the lines it shows
    mutable std::mutex painting_;
    mutable std::unique_ptr<PaintState> kept_;   // made by the first paint
    mutable long long lastVisits_ = 0;
    mutable bool lastSimplified_ = false;
    mutable bool lastStopped_ = false;
};

} // namespace cadimage
