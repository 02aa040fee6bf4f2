#pragma once
// The cells of an array of one straight line, in chains of cells whose lines lie along one
// another: where a whole number of column steps and row steps together runs along the line, and
// no further than the line is long, the cells that many steps apart draw one line each over the
// last, and a chain of them draws what one line from the first one's start to the last one's end
// draws. An array of cells whose lines run along one another is then as many lines as it has
// chains, not as it has cells.
#include <QPointF>

#include <algorithm>
#include <optional>

namespace cadimage {

class LineChains {
public:
    // The chains of an array of `columns` x `rows` cells, `u` from one column to the next and `v`
    // from one row to the next, whose first cell's line runs from `from` to `to` (all in pixels),
    // when the lines of a chain stray less than `stray` pixels across their direction over its
    // length; none when there are no such chains or no fewer of them than cells.
    static std::optional<LineChains> Find(QPointF from, QPointF to, QPointF u, QPointF v, long long columns, long long rows,
                                          double stray);

    // Columns and rows from one cell of a chain to the next; `rows` is not below zero.
    long long Columns() const { return stepColumns_; }
    long long Rows() const { return stepRows_; }
    // Whether a chain runs against its line's direction: its last cell's line starts first.
    bool Backward() const { return backward_; }
    // The chains of the whole array.
    long long Count() const;
    // Calls `take(column, row, steps)` for each chain, its first cell and the steps to its last,
    // until it returns false.
    template <class Take>
    void ForEach(Take&& take) const;

private:
    LineChains(long long stepColumns, long long stepRows, long long columns, long long rows, bool backward)
        : stepColumns_(stepColumns), stepRows_(stepRows), arrayColumns_(columns), arrayRows_(rows), backward_(backward)
    {
    }
    long long StepsFrom(long long column, long long row) const;

    long long stepColumns_, stepRows_;
    long long arrayColumns_, arrayRows_;
    bool backward_;
};

template <class Take>
void LineChains::ForEach(Take&& take) const
{
    // A chain starts at a cell whose cell a step before lies outside the array: every cell of the
    // first rows, and of the columns a step reaches past the array's side.
    for (long long row = 0; row < arrayRows_; ++row) {
        long long first = 0, last = arrayColumns_ - 1;
        if (row >= stepRows_) {
            if (stepColumns_ > 0)
                last = std::min(stepColumns_, arrayColumns_) - 1;
            else if (stepColumns_ < 0)
                first = std::max(0LL, arrayColumns_ + stepColumns_);
            else
                continue;
        }
        for (long long column = first; column <= last; ++column)
            if (!take(column, row, StepsFrom(column, row)))
                return;
    }
}

} // namespace cadimage
