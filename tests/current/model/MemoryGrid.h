/*
 * Keeps cell texts and optional check marks in nested vectors, plus one width per column, behind
 * the ResultGrid interface. Every read or write checks bounds through In: a cell outside the grid
 * reads as an empty text or nullopt, and a write to it is dropped. ClearList, which the
 * constructor also runs, leaves two rows and one column at the default width.
 */
#pragma once
// A plain table that stands for the workbench list in headless tests.
#include "current/model/ResultGrid.h"

#include <optional>
#include <string>
#include <vector>

class MemoryGrid : public ResultGrid {
public:
    MemoryGrid() { ClearList(); }

    int RowCount() const override { return static_cast<int>(cells_.size()); }
    void SetRowCount(int rows) override
    {
        // New rows get cols_ cells each, so every row stays cols_ wide; a negative count clamps to
        // zero rows.
        cells_.resize(static_cast<std::size_t>(std::max(rows, 0)), std::vector<Cell>(static_cast<std::size_t>(cols_)));
    }
    int ColCount() const override { return cols_; }
    void SetColCount(int cols) override
    {
        cols_ = std::max(cols, 0);
        for (auto& row : cells_)
            row.resize(static_cast<std::size_t>(cols_));
        // widths_ follows cols_: added columns take DefaultColWidth, and existing widths are kept.
        widths_.resize(static_cast<std::size_t>(cols_), DefaultColWidth);
    }
    int ColWidth(int col) const override { return col >= 0 && col < cols_ ? widths_[col] : 0; }
    void SetColWidth(int col, int width) override
    {
        if (col >= 0 && col < cols_)
            widths_[col] = width;
    }
    std::string Cells(int col, int row) const override { return In(col, row) ? cells_[row][col].text : std::string(); }
    void SetCells(int col, int row, const std::string& text) override
    {
        if (In(col, row))
            cells_[row][col].text = text;
    }
    void AddCheckBox(int col, int row, bool checked) override
    {
        if (In(col, row))
            cells_[row][col].check = checked;
    }
    void ClearList() override
    {
        cells_.clear();
        cols_ = 0;
        widths_.clear();
        // Rows come first. They are made with cols_ still 0, and SetColCount then widens each row
        // to one cell and gives that column the default width.
        SetRowCount(2);
        SetColCount(1);
    }

    // Gives nullopt both outside the grid and for a cell where AddCheckBox was never called.
    std::optional<bool> Check(int col, int row) const { return In(col, row) ? cells_[row][col].check : std::nullopt; }
    // One row's texts from column 1 on.
    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> out;
        // Column 0 is skipped, so element 0 of the result is column 1.
        for (int c = 1; c < cols_; ++c)
            out.push_back(Cells(c, row));
        return out;
    }

private:
    struct Cell {
        std::string text;
        std::optional<bool> check;
    };
    bool In(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < RowCount(); }

    std::vector<std::vector<Cell>> cells_;
    std::vector<int> widths_;
    int cols_ = 0;
};
