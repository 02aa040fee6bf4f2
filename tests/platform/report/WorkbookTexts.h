#pragma once
// An exported workbook read back with the suite's own spreadsheet reader: each sheet's texts by row
// and column, and the rows of a list found by its column titles.
#include "platform/spreadsheet/Workbook.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reporttest {

using ListRow = std::map<std::string, std::string>; // column title -> cell text

using CellKinds = std::map<std::string, platform::spreadsheet::CellKind>; // column title -> kind of cell

struct SheetTexts {
    std::string name;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<platform::spreadsheet::CellKind>> kinds; // of the same cells

    bool Holds(const std::string& text) const
    {
        for (const auto& row : cells)
            if (std::find(row.begin(), row.end(), text) != row.end())
                return true;
        return false;
    }

    // The rows of the first list whose title row (at or after row `from`, counted from 0) holds
    // `firstTitle`: each cell under a title, up to the first row without an item number under the
    // first title (the page's footer, the next list, or nothing).
    std::vector<ListRow> ListRows(const std::string& firstTitle, std::size_t from = 0) const
    {
        return ListOf(cells, firstTitle, from);
    }
    // The kinds of the same cells: number, text or empty.
    std::vector<CellKinds> ListKinds(const std::string& firstTitle, std::size_t from = 0) const
    {
        return ListOf(kinds, firstTitle, from);
    }

    // The cells of `grid` under the titles of the list's rows.
    template <typename T>
    std::vector<std::map<std::string, T>> ListOf(const std::vector<std::vector<T>>& grid, const std::string& firstTitle,
                                                 std::size_t from) const
    {
        std::size_t titleRow = from;
        while (titleRow < cells.size() &&
               std::find(cells[titleRow].begin(), cells[titleRow].end(), firstTitle) == cells[titleRow].end())
            ++titleRow;
        if (titleRow >= cells.size())
            return {};
        const std::vector<std::string>& titles = cells[titleRow];
        const std::size_t first = static_cast<std::size_t>(
            std::find(titles.begin(), titles.end(), firstTitle) - titles.begin());
        std::vector<std::map<std::string, T>> rows;
        const auto isNumber = [](const std::string& text) {
            return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        };
        for (std::size_t r = titleRow + 1; r < cells.size() && r < grid.size() && isNumber(cells[r][first]); ++r) {
            std::map<std::string, T> row;
            for (std::size_t c = 0; c < titles.size(); ++c)
                if (!titles[c].empty())
                    row[titles[c]] = grid[r][c];
            rows.push_back(row);
        }
        return rows;
    }

    // The first row (from 0) that holds the text; the row count when none does.
    std::size_t RowOf(const std::string& text) const
    {
        for (std::size_t r = 0; r < cells.size(); ++r)
            if (std::find(cells[r].begin(), cells[r].end(), text) != cells[r].end())
                return r;
        return cells.size();
    }
};

inline std::vector<SheetTexts> ReadWorkbook(const std::string& path, std::uint32_t rows = 80, std::uint32_t columns = 60)
{
    using namespace platform::spreadsheet;
    Workbook book = Workbook::Open(path);
    std::vector<SheetTexts> sheets;
    for (std::size_t s = 0; s < book.SheetCount(); ++s) {
        const Sheet sheet = book.ReadSheet(s);
        SheetTexts texts{book.SheetName(s), {}, {}};
        for (std::uint32_t r = 1; r <= rows; ++r) {
            std::vector<std::string> row;
            std::vector<CellKind> kindsOfRow;
            for (std::uint32_t c = 1; c <= columns; ++c) {
                row.push_back(CellText(sheet.At(r, c)));
                kindsOfRow.push_back(sheet.At(r, c).kind);
            }
            texts.cells.push_back(row);
            texts.kinds.push_back(kindsOfRow);
        }
        sheets.push_back(texts);
    }
    return sheets;
}

} // namespace reporttest
