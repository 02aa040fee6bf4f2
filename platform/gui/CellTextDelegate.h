#pragma once
// Item view cells whose one-line text is drawn without Qt's text layout, to the same pixels.
//
// The style's item view control lays a cell's text out twice (once to size it, once to draw it,
// with elision checks between), and that is most of what painting a list costs. A cell whose text
// is one plain line that fits its rect is drawn here in two steps instead: the style draws the cell
// without its text (background, borders, selection, focus frame), and the text is then drawn with
// one drawText at the very place, in the very font and colour, the style would have drawn it.
// Every other cell (a text to elide, a line break, a check box, an icon, wrapping, right-to-left
// text, the cell being edited, a style whose item control is not the common one) is drawn by the
// style itself, as before.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStyledItemDelegate>

#include <optional>

class QPainter;
class QStyle;

namespace platform {

// Whether a view's style sheet leaves the colour of its items' text to the palette. Cells of a view
// with a style sheet take the short path only when it does, since the sheet's colours cannot be
// read back from it.
enum class ItemTextColour { MaySetByStyleSheet, FromPalette };

// Draws cells as the style's CE_ItemViewItem control draws them.
class CellTextPainter {
public:
    explicit CellTextPainter(ItemTextColour colour = ItemTextColour::MaySetByStyleSheet) : colour_(colour) {}

    // Draws the cell of `option` (filled as QStyledItemDelegate::initStyleOption fills it); true
    // when its text took the short path.
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option);

private:
    // The height and baseline of a line of text in a font, as the style's text layout makes it.
    struct LineMetrics {
        QFont font;
        QRawFont primary; // the font without its fallbacks
        int height = 0;
        qreal ascent = 0;
        bool known = false;
    };

    // Where the style would put the text's baseline; nothing when the cell is not one for the short
    // path. `blank` is the option without its text.
    std::optional<QPointF> ShortPathBaseline(const QStyleOptionViewItem& option, const QStyleOptionViewItem& blank,
                                             const QStyle* style);
    bool StyleDrawsCommonItems(const QStyle* style, const QWidget* widget) const;
    const LineMetrics& MetricsOf(const QFont& font);
    // The advance of a text in the font of the last MetricsOf: measured once for a text the cells
    // show again (the same type, brand or use in row after row).
    qreal AdvanceOf(const QString& text);

    ItemTextColour colour_;
    LineMetrics metrics_;
    QHash<QString, qreal> advances_;
};

// Grid lines a view's cells carry on their right and bottom edge, one pixel wide, as a style sheet
// gives them by an item border of "1px solid" at the right and the bottom: the cell's content
// (background, selection, check box, text) keeps to the rest of the cell, and the cell is a pixel
// wider and higher for them. Drawn by the delegate, the cells keep the view's own style, whose item
// control costs a fraction of what the style sheet's does.
struct CellGridLines {
    QColor colour;
};

// A styled item delegate whose cells are drawn by a CellTextPainter.
class CellTextDelegate : public QStyledItemDelegate {
public:
    explicit CellTextDelegate(QObject* parent, ItemTextColour colour = ItemTextColour::MaySetByStyleSheet)
        : QStyledItemDelegate(parent), cells_(colour)
    {
    }
    // Cells with grid lines, on a view without a style sheet for its items.
    CellTextDelegate(QObject* parent, CellGridLines gridLines)
        : QStyledItemDelegate(parent), cells_(ItemTextColour::FromPalette), gridLines_(gridLines)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // A cell option of the subclass's own (already filled) drawn the same way.
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option) const { cells_.Paint(painter, option); }

private:
    mutable CellTextPainter cells_;
    std::optional<CellGridLines> gridLines_;
};

} // namespace platform
