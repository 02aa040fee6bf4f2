// The chains of an array of one straight line: every cell lies in exactly one chain, the cells of a
// chain draw lines along one another, each reaching the next, and one line from the first one's
// start to the last one's end covers them all. Checked cell by cell against the array's own steps.
#include "platform/cad/DxfLineChains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using cadimage::LineChains;

namespace {

double Across(QPointF w, QPointF d) { return (w.x() * d.y() - w.y() * d.x()) / std::hypot(d.x(), d.y()); }
double Along(QPointF w, QPointF d) { return QPointF::dotProduct(w, d) / std::hypot(d.x(), d.y()); }

} // namespace

TEST(LineChains, EveryCellLiesInOneChainOfLinesAlongOneAnother)
{
    // 1.333 pixels a unit, y down, as a view at ten times the fit of an array of steps of one unit.
    const double s = 4.0 / 3;
    const struct {
        const char* what;
        QPointF from, to, u, v;
        long long columns, rows;
        long long stepColumns, stepRows;   // the step expected from one cell of a chain to the next
    } cases[] = {
        {"a long slanted line, five columns and three rows along it", {0, 0}, {10000 * s, -6000 * s}, {s, 0}, {0, -s}, 200, 100, 5, 3},
        {"a line along the rows", {0, 0}, {50, 0}, {1, 0}, {0, 1}, 30, 20, 1, 0},
        // Twenty million columns for each row: no whole step but one column comes closer.
        {"a line all but along the rows", {0, 0}, {2e6, 0.1}, {1, 0}, {0, 1}, 30, 20, 1, 0},
        {"a line against the columns", {0, 0}, {0, -40}, {2, 0}, {0, 2}, 30, 20, 0, 1},
        {"a line two columns back for each row", {0, 0}, {-60, 30}, {1, 0}, {0, 1}, 40, 25, -2, 1},
        {"a turned array", {3, 4}, {3 + 400 * 0.8 - 240 * 0.6, 4 + 400 * 0.6 + 240 * 0.8}, {0.8, 0.6}, {-0.6, 0.8}, 90, 70, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<LineChains> chains = LineChains::Find(c.from, c.to, c.u, c.v, c.columns, c.rows, 1.0 / 16);
        ASSERT_TRUE(chains);
        EXPECT_EQ(chains->Columns(), c.stepColumns);
        EXPECT_EQ(chains->Rows(), c.stepRows);
        const QPointF d = c.to - c.from, step = c.u * static_cast<double>(chains->Columns()) + c.v * static_cast<double>(chains->Rows());
        std::vector<int> times(static_cast<std::size_t>(c.columns * c.rows), 0);
        long long count = 0;
        int strays = 0, gaps = 0, misplaced = 0;
        chains->ForEach([&](long long column, long long row, long long steps) {
            ++count;
            for (long long k = 0; k <= steps; ++k) {
                const long long i = column + k * chains->Columns(), j = row + k * chains->Rows();
                if (i < 0 || j < 0 || i >= c.columns || j >= c.rows) {
                    ++misplaced;
                    continue;
                }
                ++times[static_cast<std::size_t>(j * c.columns + i)];
            }
            // A chain goes on as far as the array does.
            const long long i = column + (steps + 1) * chains->Columns(), j = row + (steps + 1) * chains->Rows();
            misplaced += i >= 0 && j >= 0 && i < c.columns && j < c.rows;
            return true;
        });
        strays += std::fabs(Across(step, d)) * static_cast<double>(c.rows + c.columns) > 1.0 / 16;
        gaps += std::fabs(Along(step, d)) > std::hypot(d.x(), d.y());
        EXPECT_EQ(count, chains->Count());
        EXPECT_LT(count, c.columns * c.rows / 4);
        EXPECT_EQ(misplaced, 0);
        EXPECT_EQ(strays, 0);
        EXPECT_EQ(gaps, 0);
        int notOnce = 0;
        for (const int t : times)
            notOnce += t != 1;
        EXPECT_EQ(notOnce, 0);
        // A backward chain's last cell's line starts first along the line.
        EXPECT_EQ(chains->Backward(), Along(step, d) < 0);
    }
}

TEST(LineChains, LinesThatDoNotLieAlongOneAnotherMakeNoChains)
{
    const double s = 4.0 / 3;
    const struct {
        const char* what;
        QPointF to;
        double pixels;   // a unit of the array
    } cases[] = {
        // Five columns and three rows on lie a unit apart along it: shorter, it does not reach the next.
        {"a line shorter than the step along it", {3, 1.8}, s},
        // Five columns and three rows on lie 0.57 pixels across it: far more than a chain may stray.
        {"a line a little off the steps along it, at a thousand times", {10000, 6001}, 1000 * s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LineChains::Find({0, 0}, c.to * c.pixels, {c.pixels, 0}, {0, c.pixels}, 2000, 1000, 1.0 / 16));
    }
}
