#pragma once
// What the result-grid layout needs of the list it fills: a table of texts with two header rows
// (0 titles, 1 units), data rows from row 2, a hidden number column 0, column widths and check
// boxes. The workbench hands its string grid through an adapter; headless callers use a plain
// table of their own.
#include <functional>
#include <string>

class ResultGrid {
public:
    virtual ~ResultGrid() = default;

    // The width a column gets when nothing sets it.
    static constexpr int DefaultColWidth = 64;

    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual int ColCount() const = 0;
    virtual void SetColCount(int cols) = 0;
    virtual int ColWidth(int col) const = 0;
    // A width of 0 hides the column.
    virtual void SetColWidth(int col, int width) = 0;
    // The empty text outside the grid; writes outside it are ignored.
    virtual std::string Cells(int col, int row) const = 0;
    virtual void SetCells(int col, int row, const std::string& text) = 0;
    virtual void AddCheckBox(int col, int row, bool checked) = 0;
    // Every text and check box removed, then the two header rows and the number column alone.
    virtual void ClearList() = 0;
    // Brackets many writes so that a window repaints once.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // Has `fill` write the texts of the columns from `firstCol` on of the rows from `firstRow` to
    // `lastRow` (one past) when they are needed rather than now: a list on the screen fills a row
    // when it shows it or its texts are read. A table that shows nothing fills them at once.
    virtual void FillRowsWhenNeeded(int firstRow, int lastRow, int firstCol, std::function<void(int row)> fill)
    {
        (void)firstCol;
        for (int row = firstRow; row < lastRow; ++row)
            fill(row);
    }
};
