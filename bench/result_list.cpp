// Filling the workbench list with the candidates of one item, laid out from the shipped layout
// file: on the workbench window offscreen (goal: 1 000 candidates under 50 ms), and into a plain
// table of texts, which shows what the window itself adds.
#include "bench/support/WidgetsMain.h"
#include "current/DgvUnit.h"
#include "current/model/ResultViewMsg.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Candidates of a belt-driven series for a two-speed duty, every shown slot filled.
void FillCandidates(FanSelItem& item, int count)
{
    // Sets the two duties of the item and empties its result list first, so each call leaves
    // exactly `count` candidates however often it runs.
    item.flow = 6000;
    item.flow2 = 4000;
    item.pressure = 800;
    item.pressure2 = 500;
    item.results.Clear();
    for (int i = 0; i < count; ++i) {
        CResultRecord r;
        r.kind = 0;
        r.SetText(0, "SYZ");
        r.SetText(8, "SYZ");
        r.SetText(9, "SYZ-" + std::to_string(i));
        // Every value slot gets a number that also varies by candidate (0.001 per index), so no
        // two rows show the same texts.
        for (int v = 0; v < ResultValueCount; ++v)
            r.values[v] = 1.25 * v + 0.001 * i;
        r.values[38] = 4;
        r.values[98] = -1;
        r.values[97] = 1;
        item.results.AddCopy(r);
    }
    item.selectedIndex = 0;
}

// A ResultGrid kept as rows of strings in memory, with no drawing, so the list's filling can be
// timed without a window.
class TextTable : public ResultGrid {
public:
    int RowCount() const override { return static_cast<int>(cells_.size()); }
    // New rows get `cols_` empty cells; a smaller count drops rows from the end.
    void SetRowCount(int rows) override { cells_.resize(static_cast<std::size_t>(rows), std::vector<std::string>(cols_)); }
    int ColCount() const override { return static_cast<int>(cols_); }
    void SetColCount(int cols) override
    {
        cols_ = static_cast<std::size_t>(cols);
        for (auto& row : cells_)
            row.resize(cols_);
        // Columns added here take DefaultColWidth, while existing columns keep their widths.
        widths_.resize(cols_, DefaultColWidth);
    }
    int ColWidth(int col) const override { return widths_[static_cast<std::size_t>(col)]; }
    void SetColWidth(int col, int width) override { widths_[static_cast<std::size_t>(col)] = width; }
    std::string Cells(int col, int row) const override { return cells_[row][col]; }
    // Writes outside the current rows and columns are dropped without notice, so the size must be
    // set before the texts.
    void SetCells(int col, int row, const std::string& text) override
    {
        if (row >= 0 && row < RowCount() && col >= 0 && col < ColCount())
            cells_[row][col] = text;
    }
    void AddCheckBox(int, int, bool) override {}
    // Zeroing `cols_` first makes SetRowCount add two rows of no cells; SetColCount then widens
    // both to one cell, with one default width.
    void ClearList() override
    {
        cells_.clear();
        cols_ = 0;
        widths_.clear();
        SetRowCount(2);
        SetColCount(1);
    }

private:
    std::vector<std::vector<std::string>> cells_;
    std::vector<int> widths_;
    std::size_t cols_ = 0;
};

// The window is shown and its events run before the candidates are filled, so only relisting and
// its repaint fall inside the timed loop.
void WorkbenchWindow(benchmark::State& state)
{
    platform::ScopedScriptedDialogs dialogs;
    platform::SetProgramFolder(NORVO4_DIR "/");
    TheFanSelProject().NewUntitled();
    QWidget host;
    host.resize(1008, 560);
    TDgvUnit& unit = ShowDgvUnit(&host);
    host.show();
    QApplication::processEvents();
    FillCandidates(unit.workItem, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        unit.SetListMode(1, &unit.workItem);
        QApplication::processEvents();
    }
    // The list must hold one row per candidate plus two more rows.
    if (unit.lv1->RowCount() != state.range(0) + 2)
        state.SkipWithError("the list does not hold every candidate");
    DestroyDgvUnit();
    platform::SetProgramFolder({});
}
BENCHMARK(WorkbenchWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same candidates and the same layout file, sent through the view into a TextTable; the gap to
// WorkbenchWindow is what the window costs.
void PlainTable(benchmark::State& state)
{
    platform::ScopedScriptedDialogs dialogs;
    TextTable table;
    ResultViewMsg view(table, TheFanSelProject());
    view.LoadConfigFile(NORVO4_DIR "/lib/data/resultconfig.xml");
    FanSelItem item;
    FillCandidates(item, static_cast<int>(state.range(0)));
    for (auto _ : state)
        view.ShowCandidates(item);
}
BENCHMARK(PlainTable)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWidgets(argc, argv);
}
