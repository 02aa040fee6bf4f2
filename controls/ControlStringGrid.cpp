/*
 * Every keystroke in a cell editor goes through SetEditText. A text that suits the grid's mode is
 * stored as typed. Otherwise OnInputError fires and a cleaned copy is stored. The editor is then
 * rewritten to show what the cell holds.
 */
#include "controls/ControlStringGrid.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// The cell editor feeds every change of its text through SetEditText, which stores it in the cell
// at once (as the original grid did); committing the editor therefore writes nothing more, so an
// emptied editor leaves the cell's text in place.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TControlStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int col = index.column(), row = index.row();
        // textEdited fires only for user edits, not for setText, so rewriting the editor below
        // does not re-enter this handler.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, editor, col, row](const QString& text) {
            const std::string stored = grid_->SetEditText(col, row, text.toStdString());
            // An emptied editor stays empty even though the cell keeps its old text. Otherwise a
            // refused edit is replaced: in an integer grid, typing "12a" stores "12" and the
            // editor shows "12".
            if (!text.isEmpty() && QString::fromStdString(stored) != text) {
                const int caret = editor->cursorPosition();
                editor->setText(QString::fromStdString(stored));
                // The caret is clamped to the shorter text. In the example above the caret was at
                // 3, and "12" has length 2, so it lands at 2.
                editor->setCursorPosition(std::min<int>(caret, editor->text().size()));
            }
        });
        return editor;
    }

    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    TControlStringGrid* grid_;
};

} // namespace

TControlStringGrid::TControlStringGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new CellDelegate(this));
}

std::string TControlStringGrid::Cells(int col, int row) const
{
    // Cells takes column then row, while QTableWidget::item takes row then column. A cell with no
    // item reads as an empty string.
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text().toStdString() : std::string();
}

void TControlStringGrid::SetCells(int col, int row, const std::string& text)
{
    QTableWidgetItem* cell = item(row, col);
    // An item is created on the first write to a cell.
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row, col, cell);
    }
    cell->setText(QString::fromStdString(text));
}

std::string TControlStringGrid::CleanText(EControlMode mode, const std::string& text)
{
    std::string cleaned;
    bool point = false;
    // Digits always pass, and only the first point passes, only in MFLOAT. For example, MFLOAT
    // turns "1.2.3x" into "1.23", and MINTEGER turns "-12.5" into "125", dropping the sign.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            cleaned += c;
        else if (c == '.' && mode == MFLOAT && !point) {
            cleaned += c;
            point = true;
        }
    }
    return cleaned;
}

std::string TControlStringGrid::SetEditText(int col, int row, const std::string& text)
{
    // An empty text changes nothing and reports the cell's current text.
    if (text.empty())
        return Cells(col, row);
    const QString q = QString::fromStdString(text);
    // MSTRING and MFIGURE grids accept every text.
    const bool ok = mode_ == MINTEGER ? controls::IsIntegerText(q) : mode_ == MFLOAT ? controls::IsFloatText(q) : true;
    if (ok) {
        SetCells(col, row, text);
        return text;
    }
    // The handler runs before the cleaned text is stored, so it still sees the cell's previous
    // text.
    if (OnInputError)
        OnInputError(this);
    // The cleaned text goes to the cell being edited; nothing else is reported.
    const int curCol = currentColumn() >= 0 ? currentColumn() : col;
    const int curRow = currentRow() >= 0 ? currentRow() : row;
    const std::string cleaned = CleanText(mode_, text);
    SetCells(curCol, curRow, cleaned);
    return cleaned;
}
