#include "platform/gui/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::GridEditor;
using platform::GridSortDirection;
using platform::StringGrid;

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Click(QWidget* w, QPoint pos)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

void ClickCell(StringGrid& grid, int col, int row)
{
    Click(grid.CellWidget(row), grid.CellRect(col, row).center());
}

void Drag(QWidget* w, QPoint from, QPoint to)
{
    SendMouse(w, QEvent::MouseMove, from, Qt::NoButton);
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void Type(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// A list laid out as the selection program's lists are: two header rows, a hidden number column,
// check boxes in column 1, then a text and a number column.
class ListGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(480, 300);
        grid.SetFixedRows(2);
        grid.SetDefaultRowHeight(21);
        grid.SetColCount(4);
        grid.SetColWidth(0, 0);
        grid.SetCells(0, 0, "No");
        grid.SetCells(2, 0, "型号");
        grid.SetCells(3, 0, "风量");
        grid.SetCells(3, 1, "m3/h");
        Fill({{"B", "10"}, {"A", "9"}, {"C", "100"}, {"A", "9.5"}, {"B", ""}});
        grid.show();
        QApplication::processEvents();
    }

    // One data row per entry: number = position, an unticked box, then the texts.
    void Fill(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        grid.SetRowCount(2 + static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            grid.SetCells(0, i + 2, std::to_string(i));
            grid.AddCheckBox(1, i + 2, false);
            grid.SetCells(2, i + 2, rows[i].first);
            grid.SetCells(3, i + 2, rows[i].second);
        }
    }

    std::vector<int> Numbers() const
    {
        std::vector<int> out;
        for (int r = 2; r < grid.RowCount(); ++r)
            out.push_back(grid.RowNumber(r));
        return out;
    }

    StringGrid grid;
};

} // namespace

TEST_F(ListGrid, HeaderRowsAreRowsZeroAndOneAndDataStartsAtRowTwo)
{
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.Cells(2, 0), "型号");
    EXPECT_EQ(grid.Cells(3, 1), "m3/h");
    EXPECT_EQ(grid.Cells(2, 2), "B");
    EXPECT_EQ(grid.model()->index(0, 2).data().toString().toStdString(), "B");
    // Header cells lie on the header, one row height each; data cells on the body.
    EXPECT_EQ(grid.CellWidget(1), grid.horizontalHeader()->viewport());
    EXPECT_EQ(grid.CellRect(3, 1).top(), 21);
    EXPECT_EQ(grid.CellRect(3, 1).height(), 21);
    EXPECT_EQ(grid.CellWidget(2), grid.viewport());
    EXPECT_EQ(grid.CellRect(3, 2).top(), 0);
    // Column 0 is hidden and still holds the numbers.
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.ColWidth(0), 0);
    EXPECT_EQ(grid.ColWidth(2), 64);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Outside the grid nothing is read or written.
    grid.SetCells(9, 9, "x");
    EXPECT_EQ(grid.Cells(9, 9), "");
    EXPECT_EQ(grid.RowNumber(1), -1);
    EXPECT_EQ(grid.RowNumber(7), -1);
    // Growing keeps what the rows hold; shrinking to the header rows leaves no data row.
    grid.SetRowCount(9);
    EXPECT_EQ(grid.Cells(2, 6), "B");
    EXPECT_EQ(grid.Cells(2, 8), "");
    grid.SetRowCount(2);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.Cells(3, 1), "m3/h");
}

// Rows added by growing the grid read as blank cells through every reader until something is
// written into them, and then behave as any other row: through a change of the column count, a
// sort and the list's colours.
TEST_F(ListGrid, GrownRowsReadBlankAndTakeWhatIsWritten)
{
    grid.OnGetCellColor = [](int row, int col, QColor& font, QColor&) {
        if (col == 2 && row == 8)
            font = Qt::red;
    };
    grid.SetRowCount(10);
    for (int row : {7, 8, 9}) {
        EXPECT_EQ(grid.Cells(2, row), "");
        EXPECT_EQ(grid.RowNumber(row), -1);
        EXPECT_FALSE(grid.HasCheckBox(1, row));
        EXPECT_FALSE(grid.model()->index(row - 2, 1).data(Qt::CheckStateRole).isValid());
        EXPECT_EQ(grid.model()->index(row - 2, 2).data().toString(), QString());
        EXPECT_EQ(grid.EffectiveBrushColor(3, row), grid.palette().color(QPalette::Base));
    }
    EXPECT_EQ(grid.model()->index(6, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    grid.SetCells(0, 9, "7");
    grid.SetCells(2, 9, "AA");
    grid.AddCheckBox(1, 9, true);
    grid.SetColCount(5);
    grid.SetCells(4, 9, "new column");
    grid.SetCells(4, 7, "blank row, new column");
    EXPECT_EQ(grid.Cells(2, 9), "AA");
    EXPECT_EQ(grid.Cells(4, 9), "new column");
    EXPECT_EQ(grid.Cells(4, 8), "");
    EXPECT_EQ(grid.Cells(4, 7), "blank row, new column");
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cells(4, 9), "");
    EXPECT_EQ(grid.Cells(2, 9), "AA");

    // Blank texts sort first; the written row keeps its number and tick.
    grid.SortSettings().column = 2;
    grid.QSort();
    EXPECT_EQ(grid.Cells(2, 2), "");
    EXPECT_EQ(grid.Cells(2, 3), "");
    const int moved = grid.FindRowNumber(7);
    ASSERT_GT(moved, 3);
    EXPECT_EQ(grid.Cells(2, moved), "AA");
    EXPECT_EQ(grid.CheckBoxState(1, moved), true);
    EXPECT_EQ(grid.Cells(2, moved + 1), "B");

    // Columns cut away and added again come back blank, the number column's neighbours included.
    grid.SetColCount(1);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cells(0, moved), "7");
    EXPECT_FALSE(grid.HasCheckBox(1, moved));
    EXPECT_EQ(grid.Cells(2, moved), "");
}

// A list of many rows has its texts written row by row as they are needed: the rows the list shows,
// a text read or written, a sort. What it then holds is what writing every row at once holds,
// whichever row is needed first; a row the filler is still to write keeps its number and tick
// readable without it, and a removed row is never written.
TEST_F(ListGrid, RowsFilledWhenNeededHoldWhatAFullFillHolds)
{
    const std::vector<std::pair<std::string, std::string>> texts = {{"B", "10"}, {"A", "9"}, {"C", "100"}, {"A", "9.5"}, {"B", ""}};
    std::vector<int> written;
    const auto fillLater = [&] {
        written.clear();
        grid.SetRowCount(2);
        grid.SetRowCount(2 + static_cast<int>(texts.size()));
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
            grid.SetCells(0, i + 2, std::to_string(i));
            grid.AddCheckBox(1, i + 2, false);
        }
        grid.FillRowsWhenNeeded(2, grid.RowCount(), 1, [&](int row) {
            written.push_back(row);
            const auto& [model, flow] = texts[static_cast<std::size_t>(grid.RowNumber(row))];
            grid.SetCells(2, row, model);
            grid.SetCells(3, row, flow);
        });
    };
    const auto everyText = [&] {
        std::vector<std::string> all;
        for (int r = 2; r < grid.RowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                all.push_back(grid.Cells(c, r));
        return all;
    };
    const std::vector<std::string> full = everyText();

    // Reading the number, the tick or ticking writes nothing; a text read or written, or a row
    // the list paints, writes that row once, before the text written.
    fillLater();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3, 4}));
    grid.SetCheckBoxState(1, 5, true);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(grid.Cells(3, 4), "100");
    grid.SetCells(2, 3, "A2");
    EXPECT_EQ(grid.Cells(3, 3), "9");
    EXPECT_EQ(grid.model()->index(4, 2).data().toString().toStdString(), "B");
    EXPECT_EQ(written, (std::vector<int>{4, 3, 6}));
    grid.SetCells(2, 3, "A");
    EXPECT_EQ(everyText(), full);
    EXPECT_EQ(written.size(), 5u);
    EXPECT_EQ(grid.CheckBoxState(1, 5), std::optional<bool>(true));

    // A row removed before it was written is never written; the rows below it keep theirs to come.
    fillLater();
    grid.RemoveRows(3, 1);
    EXPECT_EQ(grid.Cells(2, 3), "C");
    EXPECT_EQ(grid.Cells(2, 5), "B");
    EXPECT_EQ(written, (std::vector<int>{3, 5}));

    // A sort writes every row first, so it orders what a full fill holds.
    fillLater();
    grid.SortSettings().column = 3;
    grid.SortSettings().autoFormat = true;
    grid.SortSettings().direction = GridSortDirection::Ascending;
    grid.QSort();
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 0, 2, 4}));
    EXPECT_EQ(written.size(), 5u);

    // Emptied, the grid writes nothing more.
    fillLater();
    grid.ClearAll();
    EXPECT_EQ(grid.Cells(2, 2), "");
    EXPECT_TRUE(written.empty());
}

TEST_F(ListGrid, SortingMovesWholeRowsSoTheNumbersStillMapToTheirObjects)
{
    // Row 3 (number 1, "A"/"9") is ticked and coloured: both travel with it.
    grid.SetCheckBoxState(1, 3, true);
    grid.SetCellFontColor(3, 3, Qt::red);
    struct Case {
        int column;
        bool autoFormat;
        GridSortDirection direction;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        // Equal texts keep their order (stable): "A" of number 1 stays before "A" of number 3.
        {2, true, GridSortDirection::Ascending, {1, 3, 0, 4, 2}},
        {2, true, GridSortDirection::Descending, {2, 0, 4, 1, 3}},
        // Numbers as numbers ("9.5" between 9 and 10 under any locale), before texts; the empty
        // cell sorts with the texts.
        {3, true, GridSortDirection::Ascending, {1, 3, 0, 2, 4}},
        {3, true, GridSortDirection::Descending, {4, 2, 0, 3, 1}},
        // Without format detection every cell is text: "" < "10" < "100" < "9" < "9.5".
        {3, false, GridSortDirection::Ascending, {4, 0, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        grid.SortSettings().column = c.column;
        grid.SortSettings().autoFormat = c.autoFormat;
        grid.SortSettings().direction = c.direction;
        grid.QSort();
        EXPECT_EQ(Numbers(), c.numbers) << "column " << c.column;
        const int row = grid.FindRowNumber(1);
        ASSERT_GE(row, 2);
        EXPECT_EQ(grid.Cells(2, row), "A");
        EXPECT_EQ(grid.Cells(3, row), "9");
        EXPECT_EQ(grid.CheckBoxState(1, row), std::optional<bool>(true));
        EXPECT_EQ(grid.EffectiveFontColor(3, row), QColor(Qt::red));
        for (int r = 2; r < grid.RowCount(); ++r)
            if (r != row) {
                EXPECT_EQ(grid.CheckBoxState(1, r), std::optional<bool>(false)) << r;
            }
    }
    // The header rows never move.
    EXPECT_EQ(grid.Cells(3, 0), "风量");
    EXPECT_EQ(grid.Cells(3, 1), "m3/h");
    EXPECT_EQ(grid.FindRowNumber(77), -1);
}

TEST_F(ListGrid, ClickingATickBoxTicksItsOwnRowAndTellsTheList)
{
    std::vector<std::pair<int, int>> ticks, clicks;
    grid.OnCheckBoxMouseUp = [&](int col, int row) { ticks.push_back({col, row}); };
    grid.OnClickCell = [&](int row, int col) { clicks.push_back({row, col}); };
    ClickCell(grid, 1, 4);
    EXPECT_EQ(grid.CheckBoxState(1, 4), std::optional<bool>(true));
    ClickCell(grid, 1, 4);
    EXPECT_EQ(grid.CheckBoxState(1, 4), std::optional<bool>(false));
    ClickCell(grid, 1, 2);
    EXPECT_EQ(ticks, (std::vector<std::pair<int, int>>{{1, 4}, {1, 4}, {1, 2}}));
    EXPECT_EQ(grid.CheckBoxState(1, 2), std::optional<bool>(true));
    // A cell without a box only clicks; a header click names its header row.
    ClickCell(grid, 2, 3);
    ClickCell(grid, 3, 1);
    ClickCell(grid, 2, 0);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{4, 1}, {4, 1}, {2, 1}, {3, 2}, {1, 3}, {0, 2}}));
    // The program's ticks tell nobody, and a cell without a box refuses one.
    grid.SetCheckBoxState(1, 5, true);
    EXPECT_FALSE(grid.SetCheckBoxState(2, 5, true));
    EXPECT_EQ(grid.CheckBoxState(2, 5), std::nullopt);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(ListGrid, RemovingARowMovesTheRowsBelowWithTheirTicks)
{
    grid.SetCheckBoxState(1, 5, true); // number 3
    grid.RemoveRows(3, 1);             // number 1
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(grid.CheckBoxState(1, 4), std::optional<bool>(true));
    EXPECT_EQ(grid.Cells(3, 4), "9.5");
    // Header rows cannot be removed this way.
    grid.RemoveRows(0, 2);
    EXPECT_EQ(grid.Cells(3, 1), "m3/h");
    EXPECT_EQ(grid.RowCount(), 6);
}

TEST_F(ListGrid, OnlyTheUsersMovesOfTheCurrentRowAreReported)
{
    int changes = 0;
    grid.OnSelectionChanged = [&] { ++changes; };
    grid.SetRowSelect(true);
    grid.SetRow(4);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(changes, 0);
    ClickCell(grid, 2, 5);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(changes, 1);
    ClickCell(grid, 3, 5); // same row, other column
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(3, {}));
    // Row 0 as the current row: no data row is current.
    grid.SetRow(0);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_FALSE(grid.currentIndex().isValid());
    grid.SelectRows(6, 1);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_EQ(changes, 1);
}

TEST_F(ListGrid, EditingAsksTheListThenReportsTheNewTextAndTheEnd)
{
    std::vector<std::pair<int, int>> asked;
    std::vector<std::string> events;
    grid.SetEditing(true);
    grid.OnCanEditCell = [&](int row, int col) {
        asked.push_back({row, col});
        return col == 3;
    };
    grid.OnGetEditorType = [](int col) { return col == 3 ? GridEditor::Numeric : GridEditor::Normal; };
    grid.OnSetEditText = [&](int col, int row, const std::string& value) {
        events.push_back("set " + std::to_string(col) + "," + std::to_string(row) + " " + value);
        if (value == "-7")
            grid.SetCells(col, row, "7"); // the list puts its own text back
    };
    grid.OnEditingDone = [&] { events.push_back("done " + std::to_string(grid.Col()) + "," + std::to_string(grid.Row())); };

    EXPECT_FALSE(grid.EditCell(2, 4));
    EXPECT_TRUE(grid.EditCell(3, 4));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{4, 2}, {4, 3}}));
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (QChar ch : QString("-7x"))
        Type(editor, 0, ch); // the numeric editor takes the sign and digits, not the letter
    EXPECT_EQ(editor->text(), "-7");
    Type(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits from the event loop
    EXPECT_EQ(events, (std::vector<std::string>{"set 3,4 -7", "done 3,4"}));
    EXPECT_EQ(grid.Cells(3, 4), "7");
    // Check-box cells never open a text editor.
    grid.OnCanEditCell = nullptr;
    EXPECT_FALSE(grid.EditCell(1, 4));
    EXPECT_TRUE(grid.EditCell(2, 4));
}

TEST_F(ListGrid, DraggingAColumnBorderAsksFirstAndReportsTheNewWidth)
{
    QHeaderView* header = grid.horizontalHeader();
    std::vector<int> asked, ended;
    bool allow = false;
    grid.OnColumnSize = [&](int col) {
        asked.push_back(col);
        return allow;
    };
    grid.OnEndColumnSize = [&](int col) { ended.push_back(col); };
    const int border = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
    const QPoint from(border, 10);
    Drag(header->viewport(), from, from + QPoint(40, 0));
    EXPECT_EQ(grid.ColWidth(2), 64);
    allow = true;
    Drag(header->viewport(), from, from + QPoint(40, 0));
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    EXPECT_EQ(ended, std::vector<int>{2});
    EXPECT_GT(grid.ColWidth(2), 90);
    EXPECT_EQ(grid.columnWidth(2), grid.ColWidth(2));
}

TEST_F(ListGrid, CellColoursComeFromTheCellThenFromTheList)
{
    grid.SetCellColor(2, 3, QColor(1, 2, 3));
    EXPECT_EQ(grid.EffectiveBrushColor(2, 3), QColor(1, 2, 3));
    EXPECT_EQ(grid.EffectiveFontColor(2, 3), grid.palette().color(QPalette::Text));
    grid.OnGetCellColor = [](int row, int col, QColor& font, QColor&) {
        if (col == 3 && row >= 2)
            font = Qt::red;
    };
    EXPECT_EQ(grid.EffectiveFontColor(3, 4), QColor(Qt::red));
    EXPECT_EQ(grid.model()->index(2, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(grid.EffectiveFontColor(2, 4), QColor(Qt::red));
    grid.SetCellColor(2, 3, QColor());
    EXPECT_EQ(grid.EffectiveBrushColor(2, 3), grid.palette().color(QPalette::Base));
    grid.OnGetAlignment = [](int, int) { return Qt::AlignCenter; };
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

TEST(StringGrid, MergedHeaderCellsDrawAndClickAsOne)
{
    StringGrid grid;
    grid.resize(400, 200);
    grid.SetFixedRows(2);
    grid.SetDefaultRowHeight(21);
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetCells(1, 0, "内效率");
    grid.SetCells(1, 1, "全压");
    grid.SetCells(2, 1, "静压");
    grid.MergeCells(1, 0, 2, 1);
    grid.MergeCells(0, 0, 1, 5); // cut at the header's edge
    grid.SetDefaultAlignment(Qt::AlignCenter);
    grid.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> clicks;
    grid.OnClickCell = [&](int row, int col) { clicks.push_back({row, col}); };

    EXPECT_EQ(grid.MergeSpan(1, 0), (std::pair{2, 1}));
    EXPECT_EQ(grid.MergeSpan(0, 0), (std::pair{1, 2}));
    EXPECT_EQ(grid.MergeBase(2, 0), (std::pair{1, 0}));
    EXPECT_EQ(grid.MergeBase(2, 1), (std::pair{2, 1}));
    EXPECT_EQ(grid.CellRect(1, 0).width(), 128);
    EXPECT_EQ(grid.CellRect(2, 0), grid.CellRect(1, 0));
    EXPECT_EQ(grid.CellRect(0, 1).height(), 42);
    // A click on the covered half names the block's base cell; the row below stays split.
    QWidget* header = grid.CellWidget(0);
    Click(header, grid.CellRect(1, 0).topRight() + QPoint(-5, 5));
    Click(header, grid.CellRect(2, 1).center());
    Click(header, QPoint(10, 30));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 0}}));
    // The merged title is drawn once across both columns: its middle is on the border between them.
    const QImage image = header->grab().toImage();
    const int border = grid.CellRect(1, 1).right();
    bool textOverBorder = false;
    for (int y = 2; y < 19; ++y)
        textOverBorder |= image.pixelColor(border, y).lightness() < 100;
    EXPECT_TRUE(textOverBorder);
}

TEST(StringGrid, BodyMergesWithoutHeaderRows)
{
    StringGrid grid;
    grid.SetFixedRows(0);
    grid.SetColCount(9);
    grid.SetRowCount(4);
    grid.MergeCells(0, 0, 1, 2);
    grid.MergeCells(5, 0, 2, 1);
    EXPECT_FALSE(grid.horizontalHeader()->isVisible());
    EXPECT_EQ(grid.rowSpan(0, 0), 2);
    EXPECT_EQ(grid.columnSpan(0, 5), 2);
    EXPECT_EQ(grid.MergeBase(6, 0), (std::pair{5, 0}));
    // A later merge over an earlier one replaces it.
    grid.MergeCells(4, 0, 2, 1);
    EXPECT_EQ(grid.MergeSpan(5, 0), (std::pair{1, 1}));
    EXPECT_EQ(grid.columnSpan(0, 4), 2);
    grid.ClearAll();
    EXPECT_EQ(grid.columnSpan(0, 4), 1);
}
