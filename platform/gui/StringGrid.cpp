/*
 * Shows a grid of text cells in a table view. The first fixedRows_ rows are painted as buttons by
 * GridHeader, and the rest are served by GridModel, so grid row r is model row r - fixedRows_.
 * Cells live per row in RowCells. Rows marked by FillRowsWhenNeeded get their texts from a
 * callback the first time one of their cells is read. Merged blocks are kept in merges_, painted
 * by the header in fixed rows and mirrored as table spans in the body. The quiet_ counter keeps
 * programmatic changes from firing OnSelectionChanged and OnEditingDone, and BeginUpdate/EndUpdate
 * turn many cell changes into one repaint.
 */
#include "platform/gui/StringGrid.h"

#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/gui/CellTextDelegate.h"
#include "platform/gui/GuardedApplication.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

namespace platform {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A cell's sort key under automatic format detection: numbers first, by value, then texts.
struct SortKey {
    // True when the text parsed as a double; value then holds it.
    bool number = false;
    double value = 0;
    // Points at the cell's own text, so keys stay valid only until the rows are moved; QSort
    // finishes comparing before it moves any row.
    const std::string* text = nullptr;
};

// With autoFormat off every key is a text key. With it on, "9" and "10" compare as 9 < 10 instead
// of as texts.
SortKey KeyOf(const std::string& text, bool autoFormat)
{
    SortKey key;
    key.text = &text;
    double value = 0;
    if (autoFormat && TryParseDouble(text, value)) {
        key.number = true;
        key.value = value;
    }
    return key;
}

// Returns -1, 0 or 1: every number sorts before every text, numbers by value, texts by
// Cp936Compare; for a = "abc", b = "3" it returns 1.
int CompareKeys(const SortKey& a, const SortKey& b)
{
    if (a.number != b.number)
        return a.number ? -1 : 1;
    if (a.number)
        return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
    return Cp936Compare(*a.text, *b.text);
}

} // namespace

// The data rows of the grid as a Qt model; the fixed rows are painted by GridHeader.
class GridModel : public QAbstractTableModel {
public:
    // Parented to the grid, so it is deleted with it.
    explicit GridModel(StringGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Only body rows are model rows; with 5 rows and 1 fixed, the model has 4.
        return parent.isValid() ? 0 : std::max(0, grid_->RowCount() - grid_->fixedRows_);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_->cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = grid_->DataRowOf(index);
        const int col = index.column();
        // Only text requests run the lazy filler; asking for colours or alignment does not.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            grid_->FillIfNeeded(col, row);
        // The const At returns a shared blank cell for columns a row has not stored, and null only
        // outside the grid.
        const StringGrid::Cell* cell = std::as_const(*grid_).At(col, row);
        if (!cell)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Q(cell->text);
        case Qt::CheckStateRole:
            // No value for cells without a box; GridDelegate::paint decides from this whether to
            // draw one.
            if (cell->check)
                return *cell->check ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ForegroundRole:
            return grid_->EffectiveFontColor(col, row);
        case Qt::BackgroundRole:
            return grid_->EffectiveBrushColor(col, row);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(grid_->EffectiveAlignment(col, row));
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Cells are editable only while editing_ is on; SetEditing reports all cells changed so
        // views ask for flags again.
        if (grid_->editing_)
            f |= Qt::ItemIsEditable;
        return index.isValid() ? f : Qt::NoItemFlags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // Goes through UserEdited, so OnSetEditText fires for edits made in the view.
        grid_->UserEdited(index.column(), grid_->DataRowOf(index), value.toString().toStdString());
        return true;
    }

    void Changed(int col, int row)
    {
        // Takes a grid row of the body; CellChanged sends fixed-row changes to the header instead.
        const QModelIndex i = index(row - grid_->fixedRows_, col);
        emit dataChanged(i, i);
    }
    void AllChanged()
    {
        // An empty model has no index(0, 0) to report.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    // These wrappers let StringGrid reach the model's protected begin/end notifications.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsertRows(int first, int last) { beginInsertRows({}, first, last); }
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(int first, int last) { beginRemoveRows({}, first, last); }
    void EndRemoveRows() { endRemoveRows(); }
    void BeginInsertColumns(int first, int last) { beginInsertColumns({}, first, last); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int first, int last) { beginRemoveColumns({}, first, last); }
    void EndRemoveColumns() { endRemoveColumns(); }

private:
    StringGrid* grid_;
};

// The fixed rows, drawn as buttons above the body; column borders dragged here size columns.
class GridHeader : public QHeaderView {
public:
    // Sections are the grid's columns; clicking is left off because the overrides below handle
    // clicks on cells themselves.
    explicit GridHeader(StringGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Interactive);
        // A column of width 0 is hidden by ApplyWidths rather than sized 0.
        setMinimumSectionSize(1);
        setStretchLastSection(false);
    }

    // The fixed rows' height over the columns' width. The table asks for it whenever its columns
    // change; the header view's own hint would measure every title for a height not used.
    QSize sizeHint() const override { return QSize(length(), grid_->fixedRows_ * grid_->rowHeight_); }

    // The rectangle of a fixed-row cell block on the header, by its base cell.
    QRect BlockRect(int col, int row) const
    {
        // Adds up the widths of the block's shown columns only; a block at column 2 spanning 3
        // with column 3 hidden is size(2) + size(4) wide and starts at column 2.
        const auto [colSpan, rowSpan] = grid_->MergeSpan(col, row);
        int first = -1, width = 0;
        for (int c = col; c < col + colSpan && c < count(); ++c) {
            if (isSectionHidden(c))
                continue;
            if (first < 0)
                first = c;
            width += sectionSize(c);
        }
        if (first < 0)
            return {};
        // The block's rows are cut at the fixed rows, since SetFixedRows can lower their count
        // below a block made earlier.
        const int rows = std::min(rowSpan, grid_->fixedRows_ - row);
        return QRect(sectionViewportPosition(first), row * grid_->rowHeight_, width, rows * grid_->rowHeight_);
    }

    // The cell under a point of the header, reported by the base cell of its block.
    std::pair<int, int> CellAt(const QPoint& pos) const
    {
        // -1 past the last column.
        const int col = logicalIndexAt(pos.x());
        if (col < 0 || grid_->rowHeight_ <= 0)
            return {-1, -1};
        // A point below the fixed rows counts as the last fixed row; with rowHeight_ 20 and 2
        // fixed rows, y = 45 gives row 1.
        const int row = std::clamp(pos.y() / grid_->rowHeight_, 0, grid_->fixedRows_ - 1);
        return grid_->MergeBase(col, row);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(viewport());
        // A wide list shows a few of its columns: the blocks outside the area to paint are passed
        // over, as the style draws each block whole.
        const QRect exposed = event->rect();
        // Each block is drawn once, from its base row and its first shown column.
        for (int row = 0; row < grid_->fixedRows_; ++row) {
            for (int col = 0; col < count(); ++col) {
                if (isSectionHidden(col))
                    continue;
                const auto [baseCol, baseRow] = grid_->MergeBase(col, row);
                if (baseRow != row)
                    continue; // drawn with its block's first row
                if (FirstVisibleColumn(baseCol, baseRow) != col)
                    continue; // drawn with its block's first shown column
                PaintBlock(painter, baseCol, baseRow, exposed);
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press within the grip of a column border starts a resize, never a cell click.
        const int handle = HandleAt(event->position().toPoint().x());
        if (handle >= 0) {
            // Resizing needs colSizing_ and, when OnColumnSize is set, its approval; a refused
            // press on a border is swallowed.
            if (event->button() == Qt::LeftButton && grid_->colSizing_ &&
                (!grid_->OnColumnSize || grid_->OnColumnSize(handle))) {
                resizing_ = handle;
                resized_ = false;
                // The base class drags the border, and the constructor's sectionResized slot
                // stores the new width because resizing_ names this column.
                QHeaderView::mousePressEvent(event);
            }
            return;
        }
        pressCell_ = CellAt(event->position().toPoint());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The base class sees moves only while dragging, or while hovering with no button held
        // when sizing is allowed.
        if (resizing_ >= 0 || (grid_->colSizing_ && event->buttons() == Qt::NoButton))
            QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (resizing_ >= 0) {
            QHeaderView::mouseReleaseEvent(event);
            // resizing_ is cleared before the callback runs; OnEndColumnSize fires only if the
            // width actually changed.
            const int col = resizing_;
            const bool resized = resized_;
            resizing_ = -1;
            if (resized && grid_->OnEndColumnSize)
                grid_->OnEndColumnSize(col);
            return;
        }
        const auto cell = CellAt(event->position().toPoint());
        // A click fires only when press and release fall on the same block; callbacks get (row,
        // col).
        const bool same = cell == pressCell_ && cell.first >= 0;
        pressCell_ = {-1, -1};
        if (same && event->button() == Qt::LeftButton && grid_->OnClickCell)
            grid_->OnClickCell(cell.second, cell.first);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Double clicks on a column border do nothing.
        if (HandleAt(event->position().toPoint().x()) >= 0)
            return;
        const auto cell = CellAt(event->position().toPoint());
        // Clearing the press cell keeps the release after a double click from also firing
        // OnClickCell.
        pressCell_ = {-1, -1};
        if (cell.first >= 0 && grid_->OnDblClickCell)
            grid_->OnDblClickCell(cell.second, cell.first);
    }

public:
    // Column being dragged, or -1; public so the grid's sectionResized slot can read it.
    int resizing_ = -1;
    bool resized_ = false;

private:
    int FirstVisibleColumn(int col, int row) const
    {
        // -1 when every column of the block is hidden.
        const int span = grid_->MergeSpan(col, row).first;
        for (int c = col; c < col + span && c < count(); ++c)
            if (!isSectionHidden(c))
                return c;
        return -1;
    }

    void PaintBlock(QPainter& painter, int col, int row, const QRect& exposed)
    {
        const QRect rect = BlockRect(col, row);
        if (rect.isEmpty() || !rect.intersects(exposed))
            return;
        // Drawn as a raised header section whose button colour is the cell's background.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = col;
        option.state |= QStyle::State_Raised;
        const auto [font, brush] = grid_->CellColors(col, row);
        option.palette.setColor(QPalette::Button, brush);
        option.palette.setColor(QPalette::Window, brush);
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        painter.save();
        painter.setPen(font);
        painter.setFont(grid_->font());
        // The text is inset 2 pixels on each side.
        painter.drawText(rect.adjusted(2, 0, -2, 0), static_cast<int>(grid_->EffectiveAlignment(col, row)),
                         Q(grid_->Cells(col, row)));
        painter.restore();
    }

    // The column whose right border lies under x, as the header's own dragging finds it.
    int HandleAt(int x) const
    {
        // Uses the style's grip margin.
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        int visual = visualIndexAt(x);
        if (visual < 0)
            return -1;
        const int col = logicalIndex(visual);
        const int start = sectionViewportPosition(col);
        // Near a section's left edge the border belongs to the previous shown column in visual
        // order; with grip 4 and a section at x = 100, x = 102 gives the column before it.
        if (x < start + grip) {
            while (--visual >= 0) {
                const int previous = logicalIndex(visual);
                if (!isSectionHidden(previous))
                    return previous;
            }
            return -1;
        }
        if (x > start + sectionSize(col) - grip)
            return col;
        return -1;
    }

    StringGrid* grid_;
    // Base cell (col, row) under the last press, or {-1, -1}.
    std::pair<int, int> pressCell_{-1, -1};
};

// Editors by column and check boxes drawn in the middle of their cell.
class GridDelegate : public CellTextDelegate {
public:
    explicit GridDelegate(StringGrid* grid) : CellTextDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Frameless so the editor fills the cell.
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAlignment(grid_->EffectiveAlignment(index.column(), grid_->DataRowOf(index)));
        const GridEditor kind = grid_->OnGetEditorType ? grid_->OnGetEditorType(index.column()) : GridEditor::Normal;
        if (kind == GridEditor::Numeric)
            editor->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), editor));
        return editor;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (!check.isValid()) {
            CellTextDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // Qt's own indicator would sit at the left of the cell, so it is turned off and one is
        // drawn centred below.
        plain.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        PaintCell(painter, plain);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem box = option;
        box.rect = CheckRect(option.rect, widget);
        // The box itself shows no focus frame.
        box.state = box.state & ~QStyle::State_HasFocus;
        box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

    // Shared with mouseReleaseEvent so the click area matches the drawing; a 100x20 cell at the
    // origin with a 13x13 indicator gives a box at (43, 3).
    static QRect CheckRect(const QRect& cell, const QWidget* widget)
    {
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
        return QRect(cell.center().x() - w / 2, cell.center().y() - h / 2, w, h);
    }

private:
    StringGrid* grid_;
};

// ---------------------------------------------------------------------------------------------

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    // The header is installed before the model so both views share it; the delegate is parented to
    // the grid.
    model_ = new GridModel(this);
    header_ = new GridHeader(this);
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // Every body row has the fixed height rowHeight_.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    header_->setDefaultSectionSize(defaultColWidth_);
    // Scrolling by whole rows makes the vertical scroll value a model row, which SetTopRow relies
    // on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Only the user's drag changes widths_: ApplyWidths' own setColumnWidth calls also emit
    // sectionResized, but resizing_ is -1 then.
    connect(header_, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (header_->resizing_ == col && col >= 0 && col < cols_) {
            widths_[col] = size;
            header_->resized_ = true;
        }
    });
    // Five rows, of which one is fixed, leaves four body rows.
    SetColCount(5);
    SetRowCount(5);
    SetFixedRows(1);
}

StringGrid::~StringGrid() = default;

// ---- size ----

void StringGrid::SetRowCount(int rows)
{
    // The row count includes the fixed rows; only the rows beyond them are model rows. With 1
    // fixed row, going from 5 to 3 rows removes model rows 2 and 3.
    rows = std::max(rows, 0);
    const int old = RowCount();
    if (rows == old)
        return;
    // Removing rows can move the current index; quiet_ stops that from reaching
    // OnSelectionChanged.
    ++quiet_;
    const int oldData = std::max(0, old - fixedRows_);
    const int newData = std::max(0, rows - fixedRows_);
    const auto resize = [&] {
        // A new row holds no cells until one is written: a list of thousands of rows costs what is
        // written into it, not a row of blank cells each.
        cells_.resize(rows);
        // toFill_ is sized only while a fill is pending, and new rows are not marked for filling.
        if (!toFill_.empty())
            toFill_.resize(rows, 0);
    };
    // cells_ changes between begin and end so the model reports the new count inside the
    // notification.
    if (newData > oldData) {
        model_->BeginInsertRows(oldData, newData - 1);
        resize();
        model_->EndInsertRows();
    } else if (newData < oldData) {
        model_->BeginRemoveRows(newData, oldData - 1);
        resize();
        model_->EndRemoveRows();
    } else {
        resize();
    }
    // Blocks whose base row no longer exists are dropped; blocks reaching past the end are kept as
    // they are.
    std::erase_if(merges_, [rows](const Merge& m) { return m.row >= rows; });
    ApplyBodySpans();
    header_->viewport()->update();
    --quiet_;
}

int StringGrid::ColCount() const { return cols_; }

void StringGrid::SetColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols == cols_)
        return;
    ++quiet_;
    const int old = cols_;
    const auto resize = [&] {
        cols_ = cols;
        // Rows are only cut down here; narrower rows are not padded out to the new width.
        for (RowCells& row : cells_)
            row.Shrink(static_cast<std::size_t>(cols));
        // New columns get defaultColWidth_.
        widths_.resize(cols, defaultColWidth_);
    };
    if (cols > old) {
        model_->BeginInsertColumns(old, cols - 1);
        resize();
        model_->EndInsertColumns();
    } else {
        model_->BeginRemoveColumns(cols, old - 1);
        resize();
        model_->EndRemoveColumns();
    }
    std::erase_if(merges_, [cols](const Merge& m) { return m.col >= cols; });
    ApplyWidths();
    ApplyBodySpans();
    --quiet_;
}

void StringGrid::SetFixedRows(int rows)
{
    rows = std::max(rows, 0);
    ++quiet_;
    model_->BeginReset();
    // The grid-to-model row mapping changes, so the model is reset; Row() reports headerRow_, the
    // first body row, while nothing is current.
    fixedRows_ = rows;
    headerRow_ = rows;
    model_->EndReset();
    // With no fixed rows the header is hidden.
    header_->setVisible(rows > 0);
    ApplyWidths();
    ApplyBodySpans();
    // Lets the table ask the header's sizeHint again for the new fixed-row height.
    updateGeometries();
    --quiet_;
}

void StringGrid::SetDefaultRowHeight(int height)
{
    // At least 1, so divisions by the row height have a divisor.
    rowHeight_ = std::max(height, 1);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    updateGeometries();
    header_->viewport()->update();
}

void StringGrid::SetDefaultColWidth(int width)
{
    // A default of 0 is kept for new columns, which ApplyWidths then hides; the header itself
    // needs at least 1.
    defaultColWidth_ = std::max(width, 0);
    header_->setDefaultSectionSize(std::max(defaultColWidth_, 1));
}

// 0 for columns outside the grid.
int StringGrid::ColWidth(int col) const { return col >= 0 && col < cols_ ? widths_[col] : 0; }

void StringGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= cols_)
        return;
    // A width of 0 or less hides the column.
    widths_[col] = std::max(width, 0);
    ApplyWidths();
}

void StringGrid::ApplyWidths()
{
    for (int c = 0; c < cols_; ++c) {
        // Widths of 0 or less hide a column and other widths show it; setters run only on a
        // difference to avoid redundant resize signals.
        const bool hidden = widths_[c] <= 0;
        if (header_->isSectionHidden(c) != hidden)
            setColumnHidden(c, hidden);
        if (!hidden && columnWidth(c) != widths_[c])
            setColumnWidth(c, widths_[c]);
    }
    header_->viewport()->update();
}

// ---- cells ----

void StringGrid::RowCells::GrowTail(std::size_t cells, std::size_t expected)
{
    if (cells <= size_)
        return;
    // One allocation a row: the columns written after the first one past the inline cells do not
    // move it.
    if (tail_.capacity() == 0)
        tail_.reserve(std::max(cells, expected) - InlineCells);
    tail_.resize(cells - InlineCells);
    size_ = cells;
}

void StringGrid::RowCells::Shrink(std::size_t cells)
{
    if (cells >= size_)
        return;
    // Inline cells past the new size are blanked so a later growth finds them empty; tail cells
    // are destroyed by the resize.
    for (std::size_t col = cells; col < std::min(size_, InlineCells); ++col)
        head_[col] = Cell{};
    tail_.resize(cells > InlineCells ? cells - InlineCells : 0);
    size_ = cells;
}

// Keeps the row's size and resets every stored cell, text, check box and colours included.
void StringGrid::RowCells::Blank()
{
    for (std::size_t col = 0; col < size_; ++col)
        (*this)[col] = Cell{};
}

const StringGrid::Cell* StringGrid::At(int col, int row) const
{
    // One shared blank cell for columns a row has not stored; the pointer is const, so it is never
    // written.
    static const Cell blank;
    if (!InGrid(col, row))
        return nullptr;
    const RowCells& cells = cells_[row];
    // A row with 3 stored cells gives the blank cell for column 7.
    return static_cast<std::size_t>(col) < cells.Size() ? &cells[col] : &blank;
}

std::string StringGrid::Cells(int col, int row) const
{
    // A pending row is filled before its text is read.
    FillIfNeeded(col, row);
    const Cell* cell = At(col, row);
    return cell ? cell->text : std::string();
}

void StringGrid::SetCells(int col, int row, const std::string& text)
{
    FillIfNeeded(col, row);
    Cell* cell = At(col, row);
    // Writing the same text causes no repaint.
    if (!cell || cell->text == text)
        return;
    cell->text = text;
    CellChanged(col, row);
}

void StringGrid::FillRowsWhenNeeded(int firstRow, int lastRow, int firstCol, std::function<void(int row)> fill)
{
    // Rows still pending from an earlier call are filled first so their texts are not lost.
    FillAllNeeded();
    // The range is half-open and kept to body rows; with 1 fixed row and 50 rows, (0, 100) marks
    // rows 1 to 49.
    firstRow = std::max(firstRow, fixedRows_);
    lastRow = std::min(lastRow, RowCount());
    toFill_.assign(cells_.size(), 0);
    filler_ = std::move(fill);
    fillFromCol_ = std::max(firstCol, 0);
    // A null filler or an empty range leaves nothing pending.
    if (!filler_ || firstRow >= lastRow) {
        toFill_.clear();
        return;
    }
    std::fill(toFill_.begin() + firstRow, toFill_.begin() + lastRow, 1);
}

void StringGrid::FillRowIfNeeded(int col, int row) const
{
    // Only reads at or right of fillFromCol_ trigger a fill, and never while a fill is running, so
    // a filler that reads cells does not recurse.
    if (col < fillFromCol_ || !InGrid(col, row) || !toFill_[row] || filling_)
        return;
    // Cleared before the call, so a filler that throws is not called again for this row.
    toFill_[row] = 0;
    // The texts are written as though they had been there all along: a view that asks for them
    // now gets them now, and nothing that showed them before has to show them again.
    filling_ = true;
    try {
        filler_(row);
    } catch (...) {
        // Raised while a view paints or code reads a cell: shown once that is over, as the
        // program's event handlers show what they raise.
        QTimer::singleShot(0, qApp, [error = std::current_exception()] {
            RunGuarded([&error] { std::rethrow_exception(error); });
        });
    }
    // While filling_ is set, CellChanged sends no notifications for the filler's writes.
    filling_ = false;
}

void StringGrid::FillAllNeeded()
{
    // Uses fillFromCol_ so the column test in the fill passes.
    for (int row = 0; row < static_cast<int>(toFill_.size()); ++row)
        FillIfNeeded(fillFromCol_, row);
}

void StringGrid::CellChanged(int col, int row)
{
    // Writes made by the filler are not reported.
    if (filling_)
        return;
    // Inside BeginUpdate/EndUpdate only a flag is set; EndUpdate repaints everything once.
    if (updates_ > 0) {
        dirty_ = true;
        return;
    }
    if (row < fixedRows_)
        header_->viewport()->update();
    else
        model_->Changed(col, row);
}

void StringGrid::BeginUpdate() { ++updates_; }

void StringGrid::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored; only the outermost one repaints, and only if
    // something changed.
    if (updates_ == 0 || --updates_ > 0 || !dirty_)
        return;
    dirty_ = false;
    model_->AllChanged();
    header_->viewport()->update();
}

void StringGrid::ClearAll()
{
    // Drops any pending fill and blanks every cell, merges included; row and column counts and
    // widths stay.
    toFill_.clear();
    filler_ = nullptr;
    for (RowCells& row : cells_)
        row.Blank();
    merges_.clear();
    ApplyBodySpans();
    model_->AllChanged();
    header_->viewport()->update();
}

void StringGrid::RemoveRows(int row, int count)
{
    // Fixed rows are never removed and the range is clamped; with 1 fixed row, RemoveRows(0, 3)
    // removes rows 1 and 2.
    const int first = std::max(row, fixedRows_);
    const int last = std::min(row + count, RowCount()); // one past
    if (first >= last)
        return;
    ++quiet_;
    model_->BeginRemoveRows(first - fixedRows_, last - 1 - fixedRows_);
    cells_.erase(cells_.begin() + first, cells_.begin() + last);
    // Kept aligned with cells_ while a fill is pending.
    if (!toFill_.empty())
        toFill_.erase(toFill_.begin() + first, toFill_.begin() + last);
    model_->EndRemoveRows();
    const int rows = RowCount();
    // Remaining blocks keep their row numbers; only those whose base row is past the new end are
    // dropped.
    std::erase_if(merges_, [rows](const Merge& m) { return m.row >= rows; });
    ApplyBodySpans();
    --quiet_;
}

// ---- check boxes ----

void StringGrid::AddCheckBox(int col, int row, bool checked)
{
    if (Cell* cell = At(col, row)) {
        // Adds a box or replaces the state of an existing one.
        cell->check = checked;
        CellChanged(col, row);
    }
}

void StringGrid::RemoveCheckBox(int col, int row)
{
    // Reports a change only if there was a box.
    if (Cell* cell = At(col, row); cell && cell->check) {
        cell->check.reset();
        CellChanged(col, row);
    }
}

bool StringGrid::HasCheckBox(int col, int row) const
{
    const Cell* cell = At(col, row);
    return cell && cell->check.has_value();
}

std::optional<bool> StringGrid::CheckBoxState(int col, int row) const
{
    const Cell* cell = At(col, row);
    // nullopt both outside the grid and for cells without a box.
    return cell ? cell->check : std::nullopt;
}

// False when the cell has no box; a change is reported only when the state differs.
bool StringGrid::SetCheckBoxState(int col, int row, bool checked)
{
    Cell* cell = At(col, row);
    if (!cell || !cell->check)
        return false;
    if (*cell->check != checked) {
        cell->check = checked;
        CellChanged(col, row);
    }
    return true;
}

void StringGrid::UserTicked(int col, int row, bool checked)
{
    if (!SetCheckBoxState(col, row, checked))
        return;
    // This callback takes (col, row), unlike the click callbacks.
    if (OnCheckBoxMouseUp)
        OnCheckBoxMouseUp(col, row);
}

// Unlike SetCells, this writes and fires OnSetEditText (col, row, text) even when the text is
// unchanged.
void StringGrid::UserEdited(int col, int row, const std::string& text)
{
    FillIfNeeded(col, row);
    if (Cell* cell = At(col, row)) {
        cell->text = text;
        CellChanged(col, row);
        if (OnSetEditText)
            OnSetEditText(col, row, text);
    }
}

// ---- merged cells ----

void StringGrid::MergeCells(int col, int row, int colSpan, int rowSpan)
{
    if (!InGrid(col, row))
        return;
    // Spans are clamped to the grid; with 5 columns, MergeCells(3, 0, 4, 1) spans 2 columns.
    colSpan = std::clamp(colSpan, 1, cols_ - col);
    rowSpan = std::clamp(rowSpan, 1, RowCount() - row);
    // A block starting in the fixed rows stays within them.
    if (row < fixedRows_)
        rowSpan = std::min(rowSpan, fixedRows_ - row);
    // A new block replaces every block it overlaps.
    std::erase_if(merges_, [&](const Merge& m) {
        // Rectangle overlap test. A 1x1 call removes the overlapping blocks and adds none, which
        // unmerges them.
        return m.col < col + colSpan && col < m.col + m.colSpan && m.row < row + rowSpan && row < m.row + m.rowSpan;
    });
    if (colSpan > 1 || rowSpan > 1)
        merges_.push_back({col, row, colSpan, rowSpan});
    ApplyBodySpans();
    header_->viewport()->update();
}

// First block that contains the cell, by linear scan.
const StringGrid::Merge* StringGrid::MergeCovering(int col, int row) const
{
    for (const Merge& m : merges_)
        if (col >= m.col && col < m.col + m.colSpan && row >= m.row && row < m.row + m.rowSpan)
            return &m;
    return nullptr;
}

std::pair<int, int> StringGrid::MergeBase(int col, int row) const
{
    const Merge* m = MergeCovering(col, row);
    return m ? std::pair{m->col, m->row} : std::pair{col, row};
}

// Only a block's base cell gets its span; every other cell gives (1, 1).
std::pair<int, int> StringGrid::MergeSpan(int col, int row) const
{
    for (const Merge& m : merges_)
        if (m.col == col && m.row == row)
            return {m.colSpan, m.rowSpan};
    return {1, 1};
}

// Body blocks become table spans shifted by fixedRows_; fixed-row blocks are painted by
// GridHeader.
void StringGrid::ApplyBodySpans()
{
    clearSpans();
    for (const Merge& m : merges_)
        if (m.row >= fixedRows_)
            setSpan(m.row - fixedRows_, m.col, m.rowSpan, m.colSpan);
}

// ---- colours ----

void StringGrid::SetCellColor(int col, int row, const QColor& brush)
{
    if (Cell* cell = At(col, row)) {
        // An invalid QColor restores the default, as CellColors uses only valid cell colours.
        cell->brush = brush;
        CellChanged(col, row);
    }
}

void StringGrid::SetCellFontColor(int col, int row, const QColor& font)
{
    if (Cell* cell = At(col, row)) {
        cell->font = font;
        CellChanged(col, row);
    }
}

std::pair<QColor, QColor> StringGrid::CellColors(int col, int row) const
{
    const Cell* cell = At(col, row);
    const bool fixed = row < fixedRows_;
    // Defaults are the button colours in fixed rows and the text and base colours in the body;
    // OnGetCellColor, called with (row, col), may override both.
    QColor font = cell && cell->font.isValid() ? cell->font : palette().color(fixed ? QPalette::ButtonText : QPalette::Text);
    QColor brush = cell && cell->brush.isValid() ? cell->brush : palette().color(fixed ? QPalette::Button : QPalette::Base);
    if (OnGetCellColor)
        OnGetCellColor(row, col, font, brush);
    return {font, brush};
}

QColor StringGrid::EffectiveFontColor(int col, int row) const { return CellColors(col, row).first; }

QColor StringGrid::EffectiveBrushColor(int col, int row) const { return CellColors(col, row).second; }

Qt::Alignment StringGrid::EffectiveAlignment(int col, int row) const
{
    // The callback takes (row, col).
    return OnGetAlignment ? OnGetAlignment(row, col) : defaultAlignment_;
}

void StringGrid::SetSelectionColors(const QColor& background, const QColor& text)
{
    QPalette p = palette();
    // Set for both groups so the selection looks the same when the grid loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, background);
        p.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(p);
}

// ---- current cell and selection ----

int StringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // Without a current cell this is the row last given to SetRow or SetFixedRows.
    return current.isValid() ? DataRowOf(current) : headerRow_;
}

void StringGrid::SetRow(int row)
{
    // A fixed or missing row clears the current cell and selection and is remembered, so SetRow(0)
    // with 1 fixed row makes Row() return 0.
    if (row < fixedRows_ || row >= RowCount()) {
        ++quiet_;
        headerRow_ = std::max(row, 0);
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        --quiet_;
        return;
    }
    SelectRows(row, 1);
}

int StringGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void StringGrid::SetCol(int col)
{
    const QModelIndex current = currentIndex();
    // Does nothing while no cell is current.
    if (!current.isValid() || col < 0 || col >= cols_)
        return;
    ++quiet_;
    const auto flags = rowSelect_ ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                  : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(model_->index(current.row(), col), flags);
    --quiet_;
}

void StringGrid::SelectRows(int row, int count)
{
    if (row < fixedRows_ || row >= RowCount() || cols_ == 0) {
        SetRow(row);
        return;
    }
    ++quiet_;
    // count is at least 1 and clamped at the end; with 10 rows, SelectRows(8, 5) selects rows 8
    // and 9.
    const int last = std::min(row + std::max(count, 1), RowCount()) - 1;
    // Keeps the current column.
    const int col = std::clamp(Col(), 0, cols_ - 1);
    // The current cell moves without selecting, then the whole row range is selected at once.
    selectionModel()->setCurrentIndex(model_->index(row - fixedRows_, col), QItemSelectionModel::NoUpdate);
    const QItemSelection range(model_->index(row - fixedRows_, 0), model_->index(last - fixedRows_, cols_ - 1));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    --quiet_;
}

void StringGrid::SetRowSelect(bool on)
{
    rowSelect_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    const QModelIndex current = currentIndex();
    if (on && current.isValid()) {
        ++quiet_;
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        --quiet_;
    }
}

void StringGrid::SetEditing(bool on)
{
    editing_ = on;
    model_->AllChanged();
}

void StringGrid::SetScrollBarsShown(bool shown)
{
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

int StringGrid::TopRow() const
{
    // rowAt(0) is -1 for an empty body; the result is a grid row.
    const int first = rowAt(0);
    return (first < 0 ? 0 : first) + fixedRows_;
}

// With per-row scrolling the scroll value is a model row.
void StringGrid::SetTopRow(int row) { verticalScrollBar()->setValue(std::max(row - fixedRows_, 0)); }

// Counts whole rows only.
int StringGrid::VisibleRowCount() const { return rowHeight_ > 0 ? viewport()->height() / rowHeight_ : 0; }

bool StringGrid::EditCell(int col, int row)
{
    if (row < fixedRows_ || !InGrid(col, row))
        return false;
    ++quiet_;
    selectionModel()->setCurrentIndex(model_->index(row - fixedRows_, col), QItemSelectionModel::NoUpdate);
    --quiet_;
    // AllEditTriggers skips the trigger check, but edit() still applies editing_, the check-box
    // rule and OnCanEditCell.
    return edit(model_->index(row - fixedRows_, col), QAbstractItemView::AllEditTriggers, nullptr);
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The gates apply only when the trigger would open an editor.
    const bool wanted = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    if (index.isValid() && wanted) {
        const int row = DataRowOf(index);
        // Check-box cells are never edited as text; a click toggles them instead.
        if (!editing_ || HasCheckBox(index.column(), row))
            return false;
        if (OnCanEditCell && !OnCanEditCell(row, index.column()))
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Fires only for user changes of the current row, not of the column.
    if (quiet_ == 0 && current.row() != previous.row() && OnSelectionChanged)
        OnSelectionChanged();
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Fires after every editor closes, whether or not its text was committed.
    if (quiet_ == 0 && OnEditingDone)
        OnEditingDone();
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    // A persistent index stays valid if rows move before the release.
    pressIndex_ = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A click is a left press and release on the same cell.
    const bool same = index.isValid() && index == pressIndex_ && event->button() == Qt::LeftButton;
    pressIndex_ = QPersistentModelIndex();
    // The base handler runs before the callbacks.
    QTableView::mouseReleaseEvent(event);
    if (!same)
        return;
    const int row = DataRowOf(index);
    const int col = index.column();
    // Toggles only when the release falls inside the drawn box; OnClickCell fires as well.
    if (HasCheckBox(col, row) && GridDelegate::CheckRect(visualRect(index), this).contains(pos))
        UserTicked(col, row, !*CheckBoxState(col, row));
    if (OnClickCell)
        OnClickCell(row, col);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Cleared so the release after a double click is not taken as a click.
    pressIndex_ = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton && OnDblClickCell)
        OnDblClickCell(DataRowOf(index), index.column());
}

void StringGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    if (OnKeyUp)
        OnKeyUp(event->key(), event->modifiers());
}

void StringGrid::wheelEvent(QWheelEvent* event)
{
    if (!mouseWheel_) {
        // An ignored wheel event goes on to the parent widget.
        event->ignore();
        return;
    }
    QTableView::wheelEvent(event);
}

// ---- sorting ----

void StringGrid::QSort()
{
    const int col = sort_.column;
    const int rows = RowCount();
    // Only body rows are sorted; fewer than two is a no-op.
    if (col < 0 || col >= cols_ || rows - fixedRows_ < 2)
        return;
    // Pending rows are filled first so the keys see their real texts.
    FillAllNeeded();
    std::vector<int> order(rows - fixedRows_);
    std::iota(order.begin(), order.end(), fixedRows_);
    // Indexed by grid row; the fixed rows' entries stay unused.
    std::vector<SortKey> keys(rows);
    for (int r = fixedRows_; r < rows; ++r)
        keys[r] = KeyOf(std::as_const(*this).At(col, r)->text, sort_.autoFormat);
    const bool descending = sort_.direction == GridSortDirection::Descending;
    // Stable, so rows with equal keys keep their order in both directions; with autoFormat, "10",
    // "x", "2" sort ascending as "2", "10", "x".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = CompareKeys(keys[a], keys[b]);
        return descending ? c > 0 : c < 0;
    });
    // Rows move whole, check boxes and colours included; merged blocks stay where they were.
    std::vector<RowCells> sorted;
    sorted.reserve(order.size());
    for (int r : order)
        sorted.push_back(std::move(cells_[r]));
    std::move(sorted.begin(), sorted.end(), cells_.begin() + fixedRows_);
    // Reported as changed data, not a reset, so the selection stays at the same positions.
    model_->AllChanged();
}

// ---- rows mapped by a number column ----

int StringGrid::RowNumber(int row, int numberCol) const
{
    if (row < fixedRows_ || row >= RowCount())
        return -1;
    long long value = 0;
    // -1 for rows whose number cell is not an integer or is out of the 32-bit range.
    if (!TryParseInt(Cells(numberCol, row), value) || value < INT32_MIN || value > INT32_MAX)
        return -1;
    return static_cast<int>(value);
}

int StringGrid::FindRowNumber(int number, int numberCol) const
{
    // Linear scan returning the first match; reading cells may run the filler.
    for (int r = fixedRows_; r < RowCount(); ++r)
        if (RowNumber(r, numberCol) == number)
            return r;
    return -1;
}

// ---- for tests ----

QRect StringGrid::CellRect(int col, int row) const
{
    if (!InGrid(col, row))
        return {};
    // A fixed-row cell gives its whole block in header viewport coordinates; body cells are in the
    // table viewport's, which CellWidget names.
    if (row < fixedRows_) {
        const auto [baseCol, baseRow] = MergeBase(col, row);
        return header_->BlockRect(baseCol, baseRow);
    }
    return visualRect(model_->index(row - fixedRows_, col));
}

QWidget* StringGrid::CellWidget(int row) const
{
    return row < fixedRows_ ? header_->viewport() : viewport();
}

} // namespace platform
