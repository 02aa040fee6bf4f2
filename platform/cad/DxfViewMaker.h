#pragma once
// Makes the picture of one view of a drawing: the entities the view can show, found through the
// drawing's index and painted in file order (a later entity lies above an earlier one), their
// blocks placed at their inserts, hidden layers left out, colours and linetypes resolved (by layer,
// by block). Everything is made for the view's scale: curves as fine as its pixels need, dashes
// only where they show and a pattern shorter than two pixels as a continuous line, an entity (a
// text too), an insert or an array cell under a pixel as a dot, array cells that fall on one pixel
// drawn once, texts shaped only where they show. What shows and what is under a pixel is decided by the entity's one box
// (DxfViewBox.h), as in the index and the painter.
#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfDrawingIndex.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPainter.h"
#include "platform/cad/DxfTextLayout.h"

#include <QColor>
#include <QImage>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cadimage {

// What one paint may visit at most (entities and array cells, over all blocks): a fixed number and
// some for each pixel of the view, far more than they can show apart, so only a drawing built to
// multiply meets it. Past it, or once the painter is full, what is left of the view is shown as
// the boxes of its entities (a dot, or the outline of the box), in the file's order.
inline constexpr long long kFreePaintVisits = 4000000;
inline constexpr double kPaintVisitsPerPixel = 4;

class ViewMaker {
public:
    // The lists a view fills as it is made, which a caller may keep from one view to the next.
    struct Buffers {
        std::vector<std::uint32_t> hits;                 // the drawing's own entities in view
        std::vector<std::vector<std::uint32_t>> blockHits;   // a block's entities in view, by depth
        std::vector<QPointF> linePoints;                 // the line or area being handed over
    };

    ViewMaker(const Model& model, const DrawingIndex& index, TextLayout& text, PrimitivePainter& out,
              const QTransform& toDevice, Buffers& buffers)
        : m_(model), index_(index), text_(text), out_(out), linePoints_(buffers.linePoints), dev_(toDevice),
          topHits_(buffers.hits), hits_(buffers.blockHits)
    {
    }

    // Paints the view.
    void Make();
    // Entities and cells visited by the last Make.
    long long Visits() const { return visits_; }
    // What the last Make did: its visits, and the points of the outlines it made (curves
    // flattened, polylines placed), each about as much work as a visit.
    long long Work() const { return visits_ + pointsMade_; }
    // Whether the last Make met what one paint may do, and showed the rest as boxes.
    bool Simplified() const { return simplified_; }

    // Every text line the drawing draws, in drawing order, each as often as its inserts place it
    // (at most `maxLines`).
    static std::vector<std::string> Texts(const Model& model, std::size_t maxLines);

private:
    struct Context {
        QTransform xf;            // entity -> drawing coordinates
        std::int32_t layer = 0;
        DrawColour color;         // what an entity by block takes
        std::int32_t linetype = kLinetypeContinuous;
        int depth = 0;
        bool inBlock = false;
    };

    void Emit(const RawEntity& e, const Context& ctx);
    void EmitPath(const RawEntity& e, const QTransform& xf, const QColor& color, std::int32_t linetype);
    // The dashes of the entity's linetype where they show at the view's scale; null where it is
    // drawn as a continuous line.
    const std::vector<double>* DashesShown(const RawEntity& e, const QTransform& xf, std::int32_t linetype) const;
    void EmitArea(const RawEntity& e, const QTransform& xf, const QColor& color);
    // A point as the drawing's header says points are drawn (DxfPoints.h).
    void EmitPoint(const RawEntity& e, const QTransform& xf, const QColor& color);
    void Dashes(const std::vector<QPointF>& pts, const QTransform& xf, const QColor& color,
                const std::vector<double>& dashes, double scale);
    // `parent` places the insert (its own flip not included).
    void EmitInsert(const RawEntity& e, const QTransform& parent, std::int32_t layer, const DrawColour& colour,
                    const Context& ctx);
    void EmitCell(std::int32_t block, const QTransform& cell, const Context& child);
    // The cells of an array of a block of continuous straight lines of one colour, each line as one
    // line for each chain of cells whose lines lie along one another (DxfLineChains.h): `first`,
    // `nextColumn` and `nextRow` place the first cell and those after it; `shownCells` counts the
    // cells the view shows. False when it is drawn cell by cell.
    bool EmitLineChains(std::int32_t block, const QTransform& first, const QTransform& nextColumn,
                        const QTransform& nextRow, const InsertPlacement& at, const Context& child,
                        const std::function<long long()>& shownCells);
    // One line of such a block: its first cell's ends in the drawing, and its chains.
    struct ChainedLine;
    // Draws the chains of one line, `u` and `v` the steps to the next column and row in the
    // drawing; false when the paint stopped.
    bool EmitChains(const ChainedLine& line, QPointF u, QPointF v, const QColor& color);
    // A cell a few pixels across, or one whose block is dense with points, drawn from a picture of
    // it made once for its size, colours and place within a pixel (for a larger cell, of what of it
    // shows); false when it is drawn as any other cell.
    bool EmitCellPicture(std::int32_t block, const QTransform& cell, const QRectF& box, const Context& child);
    // The points the block's own entities are given by.
    double BlockPoints(std::int32_t block);
    // Paints one cell alone, as part of a view that draws `stack`.
    void MakeCell(std::int32_t block, const QTransform& cell, const Context& child, const std::vector<std::int32_t>& stack);
    // An entity under a pixel, as the dot at `at` (the painter's coordinates).
    void EmitDot(const RawEntity& e, QPointF at, const Context& ctx);
    QColor BlockColor(std::int32_t block, const Context& ctx, int depth) const;
    // An entity of the drawing itself shown as its box, for a view that met its bound.
    void EmitBox(const RawEntity& e);
    bool Going() const { return visits_ <= mostVisits_ && !out_.Full(); }
    bool Visit()
    {
        ++visits_;
        return Going();
    }

    const Model& m_;
    const DrawingIndex& index_;
    TextLayout& text_;
    PrimitivePainter& out_;
    std::vector<QPointF>& linePoints_;
    const QTransform dev_;
    QRectF view_;                       // what shows, with a margin, in the painter's coordinates
    std::vector<std::int32_t> stack_;   // blocks being drawn
    std::vector<std::uint32_t>& topHits_;
    std::vector<std::vector<std::uint32_t>>& hits_;
    std::unordered_map<std::uint64_t, QImage> pictures_;   // of cells, by what they are drawn from
    double picturePixels_ = 0;                              // the pixels of those pictures
    std::unordered_map<std::int32_t, double> blockPoints_;
    long long visits_ = 0;
    long long pointsMade_ = 0;
    double wideAreaRows_ = 0;           // rows of pixels the areas of wide polylines spanned
    double mostVisits_ = 0;
    bool simplified_ = false;
};

} // namespace cadimage
