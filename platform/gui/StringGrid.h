#pragma once
// StringGrid: the string grid of the selection program's lists and small tables.
//
// Rows and columns are addressed as the design's grids addressed them: Cells(col, row) with the
// fixed (header) rows counted in, so with two fixed rows the first data row is row 2. The fixed
// rows are drawn as buttons above the data rows and never scroll away; a grid without fixed rows
// shows every row in its body. Around the cell texts the grid keeps, per cell, an optional check
// box and a font and a background colour; cells can be merged over columns and rows, in the fixed
// rows as in the body.
//
// Rows, not cell positions, carry identity: a list that maps its rows to objects writes each row's
// number into a column (usually a hidden column 0, width 0) and finds rows through RowNumber and
// FindRowNumber, so sorting (QSort) moves every cell of a row, its check boxes and colours
// included, and the mapping holds. Merges are not moved by a sort.
//
// Events fire for what the user does: a click, a double click, a key, a tick, a finished cell
// edit, a column dragged wider, a change of the current row. Changes made by the program (SetRow,
// SelectRows, SetCheckBoxState, SetCells) fire nothing. Coordinates passed to events keep the
// design's order of each event: (row, col) for cell events, (col, row) for cell texts and ticks.
#include <QColor>
#include <QTableView>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The in-place editor of a column.
enum class GridEditor {
    Normal,  // free text
    Numeric, // a whole number: digits and a leading minus sign
};

enum class GridSortDirection { Ascending, Descending };

struct GridSortSettings {
    int column = 0;
    GridSortDirection direction = GridSortDirection::Ascending;
    // Whole rows move in every sort (this grid has no fixed columns that could stay); kept as the
    // callers set it.
    bool full = true;
    // Numbers compare as numbers (and before texts); otherwise every cell compares as text.
    bool autoFormat = false;
};

class StringGrid : public QTableView {
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // ---- size ----
    int RowCount() const { return static_cast<int>(cells_.size()); }
    void SetRowCount(int rows);
    int ColCount() const;
    void SetColCount(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    // A width of 0 hides the column.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

    // ---- cells ----
    // The empty text outside the grid.
    std::string Cells(int col, int row) const;
    // Ignored outside the grid.
    void SetCells(int col, int row, const std::string& text);
    // Every text emptied, every check box, colour and merge removed; the size stays.
    void ClearAll();
    // Data rows only; rows below them move up (their cells, ticks and colours with them).
    void RemoveRows(int row, int count);
    // Batches many cell writes into one repaint; nests.
    void BeginUpdate();
    void EndUpdate();

    // ---- rows whose texts are written when needed ----
    // The texts of the columns from `firstCol` on of the data rows from `firstRow` to `lastRow`
    // (one past) are written by `fill`, a row at a time, only when the row is first painted, one of
    // those texts is read or written, or the grid is sorted: a list of thousands of rows costs what
    // is seen of it. The columns before `firstCol`, and every check box, colour and merge, are the
    // caller's to set at once. `fill` writes the row's texts with SetCells; what it raises is shown
    // as an event handler's exception is, once the event at hand is done. A later call first fills
    // the rows still waiting and then replaces them; rows that SetRowCount or RemoveRows remove, and
    // all rows at ClearAll, are no longer filled.
    void FillRowsWhenNeeded(int firstRow, int lastRow, int firstCol, std::function<void(int row)> fill);

    // ---- check boxes ----
    void AddCheckBox(int col, int row, bool checked);
    void RemoveCheckBox(int col, int row);
    bool HasCheckBox(int col, int row) const;
    // The state of the cell's check box; nothing when the cell has none.
    std::optional<bool> CheckBoxState(int col, int row) const;
    // False when the cell has no check box (nothing changes then).
    bool SetCheckBoxState(int col, int row, bool checked);

    // ---- merged cells ----
    // The cell becomes the base of a block of colSpan x rowSpan cells that draws as one; spans of
    // 1 x 1 undo a merge. A block reaching over the fixed rows' edge is cut at it.
    void MergeCells(int col, int row, int colSpan, int rowSpan);
    // The base cell of the block that covers the cell (the cell itself when none does).
    std::pair<int, int> MergeBase(int col, int row) const;
    // The block's span at its base cell; 1 x 1 for a plain cell.
    std::pair<int, int> MergeSpan(int col, int row) const;

    // ---- colours and alignment ----
    // An invalid colour returns the cell to the grid's own.
    void SetCellColor(int col, int row, const QColor& brush);
    void SetCellFontColor(int col, int row, const QColor& font);
    // What a cell is drawn with: the stored colours (or the grid's), then OnGetCellColor.
    QColor EffectiveFontColor(int col, int row) const;
    // Both at once (font, brush), with one call of OnGetCellColor.
    std::pair<QColor, QColor> CellColors(int col, int row) const;
    QColor EffectiveBrushColor(int col, int row) const;
    Qt::Alignment EffectiveAlignment(int col, int row) const;
    void SetDefaultAlignment(Qt::Alignment alignment) { defaultAlignment_ = alignment; }
    void SetSelectionColors(const QColor& background, const QColor& text);

    // ---- current cell and selection ----
    // The current row; a row below the fixed rows' end when there is no current data row.
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    // Makes `row` current and selects `count` rows from it.
    void SelectRows(int row, int count = 1);
    // Whole-row selection (on) or single cells (off).
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool on);
    // Cells may be edited in place (each edit is still asked of OnCanEditCell).
    bool Editing() const { return editing_; }
    void SetEditing(bool on);
    // The user may drag column borders in the fixed rows.
    void SetColSizing(bool on) { colSizing_ = on; }
    void SetMouseWheel(bool on) { mouseWheel_ = on; }
    void SetScrollBarsShown(bool shown);
    // The first data row shown at the top, and how many data rows fit.
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRowCount() const;
    // Opens the in-place editor on the cell, as a user's typing would (asks OnCanEditCell).
    bool EditCell(int col, int row);

    // ---- sorting ----
    GridSortSettings& SortSettings() { return sort_; }
    // Sorts the data rows by the settings' column; stable, so equal rows keep their order.
    void QSort();

    // ---- rows mapped by a number column ----
    // The whole number in column `numberCol` of a data row; -1 for a fixed row, a row outside the
    // grid or a text that is not a whole number.
    int RowNumber(int row, int numberCol = 0) const;
    // The first data row whose number is `number`; -1 when none.
    int FindRowNumber(int number, int numberCol = 0) const;

    // ---- events ----
    std::function<void()> OnSelectionChanged;                     // the current row changed
    std::function<void(int row, int col)> OnClickCell;           // fixed rows included
    std::function<void(int row, int col)> OnDblClickCell;
    std::function<bool(int row, int col)> OnCanEditCell;         // default: editable
    std::function<GridEditor(int col)> OnGetEditorType;          // default: Normal
    std::function<void(int col, int row, const std::string& value)> OnSetEditText;
    std::function<void()> OnEditingDone;
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyUp;
    std::function<void(int col, int row)> OnCheckBoxMouseUp;     // after the user's tick
    std::function<void(int row, int col, QColor& font, QColor& brush)> OnGetCellColor;
    std::function<Qt::Alignment(int row, int col)> OnGetAlignment;
    std::function<bool(int col)> OnColumnSize;                   // false refuses the drag
    std::function<void(int col)> OnEndColumnSize;

    // Offscreen tests press and release where a user would: the rectangle of a cell on the widget
    // (fixed rows on the header, data rows on the viewport) and the widget that takes the mouse.
    QRect CellRect(int col, int row) const;
    QWidget* CellWidget(int row) const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class GridModel;
    friend class GridHeader;
    friend class GridDelegate;

    struct Cell {
        std::string text;
        std::optional<bool> check;
        QColor brush;
        QColor font;
    };
    // The cells of one row: those up to the last one written into; it reads blank past them. The
    // first cells live in the row itself: a row of a long list holds its number and its tick until
    // it is shown, and such a row costs no allocation of its own.
    class RowCells {
    public:
        static constexpr std::size_t InlineCells = 2;
        std::size_t Size() const { return size_; }
        Cell& operator[](std::size_t col) { return col < InlineCells ? head_[col] : tail_[col - InlineCells]; }
        const Cell& operator[](std::size_t col) const { return col < InlineCells ? head_[col] : tail_[col - InlineCells]; }
        // Holds `cells` cells; new ones are blank. `expected` is the most the row is likely to hold:
        // the cells past the inline ones are placed once for that many.
        void Grow(std::size_t cells, std::size_t expected)
        {
            if (cells <= InlineCells)
                size_ = std::max(size_, cells);
            else
                GrowTail(cells, expected);
        }
        // Holds at most `cells` cells; those cut off are blank when the row grows again.
        void Shrink(std::size_t cells);
        // Every cell blank; the size stays.
        void Blank();

    private:
        void GrowTail(std::size_t cells, std::size_t expected);

        std::array<Cell, InlineCells> head_;
        std::vector<Cell> tail_;
        std::size_t size_ = 0;
    };
    struct Merge {
        int col, row, colSpan, rowSpan;
    };

    bool InGrid(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < RowCount(); }
    Cell* At(int col, int row)
    {
        if (!InGrid(col, row))
            return nullptr;
        RowCells& cells = cells_[row];
        if (cells.Size() <= static_cast<std::size_t>(col))
            cells.Grow(static_cast<std::size_t>(col) + 1, static_cast<std::size_t>(cols_));
        return &cells[col];
    }
    const Cell* At(int col, int row) const;
    const Merge* MergeCovering(int col, int row) const;
    // Writes the texts of the row through the filler when they are still to be written and the
    // column is one of those it writes.
    void FillIfNeeded(int col, int row) const
    {
        if (!toFill_.empty())
            FillRowIfNeeded(col, row);
    }
    void FillRowIfNeeded(int col, int row) const;
    void FillAllNeeded();
    void ApplyBodySpans();
    void CellChanged(int col, int row);
    void UserTicked(int col, int row, bool checked);
    void UserEdited(int col, int row, const std::string& text);
    void ApplyWidths();
    int DataRowOf(const QModelIndex& index) const { return index.row() + fixedRows_; }

    // [row][col]
    std::vector<RowCells> cells_;
    // Per row, whether the filler is still to write its texts; empty while no row waits.
    mutable std::vector<char> toFill_;
    std::function<void(int row)> filler_;
    int fillFromCol_ = 0;
    mutable bool filling_ = false;
    std::vector<int> widths_;              // per column; 0 hidden
    std::vector<Merge> merges_;
    int cols_ = 0;
    int fixedRows_ = 1;
    int rowHeight_ = 24;
    int defaultColWidth_ = 64;
    int headerRow_ = 1; // Row() while there is no current data row
    bool rowSelect_ = false;
    bool editing_ = false;
    bool colSizing_ = true;
    bool mouseWheel_ = true;
    int quiet_ = 0;   // program changes in progress: no events
    int updates_ = 0; // BeginUpdate depth
    bool dirty_ = false;
    Qt::Alignment defaultAlignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    GridSortSettings sort_;
    QPersistentModelIndex pressIndex_;
    class GridModel* model_;
    class GridHeader* header_;
};

} // namespace platform
