/*
 * Drives the candidate pop-up: it reads the column layout of each result kind from an XML file,
 * lays out the grid columns for the shown item's kind, writes one row per candidate, places the
 * pop-up beside the main list's selected row, and fills the octave table. One instance is
 * reachable through a file-level pointer; the main form owns it as its Qt parent, and it owns the
 * TResultViewForm. Definitions reach grid columns through their key, via columnMap_ (key to
 * column) and columnKeys_ (column to key), and both are rebuilt by every layout. The shown item is
 * kept as an id and looked up in the project each time it is needed.
 */
#include "classic/app/ResultViewMsg.h"

#include "classic/app/CurveViewForm.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ResultViewForm.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/selection/ClassicKernel.h"
#include "common/lang/MultiLanguage.h"
#include "common/xml/XMLDocument.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/gui/StringGrid.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace classic {

namespace {

constexpr const char* Group = "ResultViewMsg *";
// A width from the file is kept within what a screen can show.
constexpr long long MaxColumnWidth = 4096;

// Set by the constructor; the destructor clears it only if it still points at that object.
ResultViewMsg* instance = nullptr;

std::string Tr(const std::string& chinese) { return LgText(Group, chinese); }

// Values beyond int's range become INT_MIN or INT_MAX instead of wrapping.
int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// The slot count of a column's record block: ten texts or a hundred values.
int SlotCount(int datatype) { return datatype == 0 ? ResultTextCount : ResultValueCount; }

} // namespace

// The new object has the main form as its QObject parent, which deletes it along with itself.
ResultViewMsg& ResultViewMsg::Create(TNorvoMainForm& mainForm) { return *new ResultViewMsg(mainForm); }

ResultViewMsg* ResultViewMsg::GetInstance() { return instance; }

ResultViewMsg::ResultViewMsg(TNorvoMainForm& mainForm) : QObject(&mainForm), mainForm_(mainForm)
{
    instance = this;
    // The form has no Qt parent; this unique_ptr is its only owner.
    form_ = std::make_unique<TResultViewForm>(*this);
}

ResultViewMsg::~ResultViewMsg()
{
    form_.reset();
    if (instance == this)
        instance = nullptr;
}

// ---- the layout file ----------------------------------------------------------------------------

bool ResultViewMsg::LoadConfig() { return LoadConfigFile(platform::ProgramFile(ConfigFileName)); }

bool ResultViewMsg::LoadConfigFile(const std::string& path)
{
    CXMLDocument document;
    // A missing file and a file that fails to parse get the same message.
    if (!platform::FileExists(path) || !document.Load(path)) {
        platform::MessageBox(Tr("配置文件不存在，或者被破损"), Tr("错误"), platform::MB_ICONWARNING);
        return false;
    }
    return ReadConfig(*document.GetRoot());
}

void ResultViewMsg::ShowDamaged() const
{
    platform::MessageBox(Tr("配置文件被破损"), Tr("错误"), platform::MB_ICONWARNING);
}

// The root needs exactly ResultKindCount children, and each child's kind is the position of its
// name in KindNames, not its order in the file. A repeated name reads that kind twice and leaves
// another kind without columns. columns_ is not cleared here, so every read appends, and any
// failure stops with some kinds already appended.
bool ResultViewMsg::ReadConfig(CXMLNode& root)
{
    const int count = root.GetChildCount();
    if (count != ResultKindCount) {
        ShowDamaged();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        CXMLNode* node = root.GetChild(i);
        const std::string name = node ? node->GetAttribute("name") : std::string();
        const auto found = std::find_if(KindNames.begin(), KindNames.end(), [&](const char* n) { return name == n; });
        if (found == KindNames.end() || !ReadColumns(static_cast<int>(found - KindNames.begin()), *node)) {
            ShowDamaged();
            return false;
        }
    }
    return true;
}

bool ResultViewMsg::ReadColumns(int kind, CXMLNode& node)
{
    if (kind < 0 || kind >= ResultKindCount)
        return false;
    const int count = node.GetChildCount();
    for (int i = 0; i < count; ++i) {
        CXMLNode* element = node.GetChild(i);
        if (!element) {
            ShowDamaged();
            return false;
        }
        ResultItem column;
        column.key = ClampToInt(platform::CAtol(element->GetAttribute("key")));
        const std::string title = element->GetAttribute("title");
        column.title = Tr(title);
        column.unit = element->GetAttribute("unit");
        const std::string width = element->GetAttribute("width");
        // An empty width uses the grid's default; others are clamped, so "-5" becomes 0 and
        // "99999" becomes 4096.
        column.width = width.empty() ? form_->lv1->DefaultColWidth()
                                     : static_cast<int>(std::clamp<long long>(platform::CAtol(width), 0, MaxColumnWidth));
        column.datatype = ClampToInt(platform::CAtol(element->GetAttribute("datatype")));
        // Datatype 0 indexes the text slots; any other datatype indexes the value slots, which
        // SlotCount reflects.
        const long long index = platform::CAtol(element->GetAttribute("index"));
        // A slot outside the record would read beyond the candidate: the file is damaged.
        if (index < 0 || index >= SlotCount(column.datatype)) {
            ShowDamaged();
            return false;
        }
        column.index = static_cast<int>(index);
        column.format = element->GetAttribute("format");
        columns_[static_cast<std::size_t>(kind)].push_back(std::move(column));
    }
    return true;
}

// Out-of-range kinds get an empty list, so callers can always iterate.
const std::vector<ResultItem>& ResultViewMsg::Columns(int kind) const
{
    static const std::vector<ResultItem> none;
    return kind >= 0 && kind < ResultKindCount ? columns_[static_cast<std::size_t>(kind)] : none;
}

// ---- layout ---------------------------------------------------------------------------------------

void ResultViewMsg::ShowCandidates(FanSelItem& item)
{
    // The order matters: the layout clears the grid to its three base rows, FillRows counts from
    // them, and PlacePopup selects among the filled rows.
    shownItemId_ = item.Id();
    LayoutForItem(item);
    FillRows(item.Results);
    PlacePopup(item.Selected);
}

void ResultViewMsg::LayoutForItem(const FanSelItem& item)
{
    // A kind outside the range, such as -1 for an item whose category has several kinds, shows the
    // columns of every kind.
    if (item.Kind >= 0 && item.Kind < ResultKindCount)
        LayoutColumns(item.Kind);
    else
        LayoutAllColumns();
}

void ResultViewMsg::HeadColumn(int column, const ResultItem& definition)
{
    platform::StringGrid& grid = *form_->lv1;
    grid.SetColWidth(column, definition.width);
    grid.SetCells(column, 0, definition.title);
    grid.SetCells(column, 1, definition.unit);
    // Row 0 gets the title and row 1 the unit, and the key is recorded both ways.
    columnMap_[definition.key] = column;
    columnKeys_[static_cast<std::size_t>(column)] = definition.key;
}

void ResultViewMsg::LayoutColumns(int kind)
{
    if (kind < 0 || kind >= ResultKindCount)
        return;
    platform::StringGrid& grid = *form_->lv1;
    // Cleared so keys of the previous layout no longer point at columns.
    columnMap_.clear();
    form_->ClearGrid();
    const std::vector<ResultItem>& definitions = columns_[static_cast<std::size_t>(kind)];
    // One extra column, 0, holds the candidate number; it has width 0 and key -1.
    const int count = static_cast<int>(definitions.size()) + 1;
    grid.SetColCount(count);
    columnKeys_.assign(static_cast<std::size_t>(count), -1);
    grid.SetColWidth(0, 0);
    grid.SetCells(0, 0, Tr("编号"));
    grid.SetCells(0, 1, "");
    for (int i = 1; i < count; ++i)
        HeadColumn(i, definitions[static_cast<std::size_t>(i - 1)]);
}

// The first definition of each key wins, taken in kind order and then file order. For example,
// kind 0 with keys 1 and 5 plus kind 2 with keys 5 and 7 give columns for 1, 5 and 7, using kind
// 0's definition of 5.
void ResultViewMsg::LayoutAllColumns()
{
    platform::StringGrid& grid = *form_->lv1;
    columnMap_.clear();
    form_->ClearGrid();
    std::vector<const ResultItem*> definitions;
    std::vector<int> keys;
    for (const auto& kindColumns : columns_)
        for (const ResultItem& definition : kindColumns)
            if (std::find(keys.begin(), keys.end(), definition.key) == keys.end()) {
                keys.push_back(definition.key);
                definitions.push_back(&definition);
            }
    const int count = static_cast<int>(definitions.size()) + 1;
    grid.SetColCount(count);
    columnKeys_.assign(static_cast<std::size_t>(count), -1);
    grid.SetColWidth(0, 0);
    grid.SetCells(0, 0, Tr("编号"));
    grid.SetCells(0, 1, "");
    for (int i = 1; i < count; ++i)
        HeadColumn(i, *definitions[static_cast<std::size_t>(i - 1)]);
}

int ResultViewMsg::ColumnOfKey(int key) const
{
    const auto found = columnMap_.find(key);
    return found == columnMap_.end() ? -1 : found->second;
}

int ResultViewMsg::KeyOfColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(columnKeys_.size()) ? columnKeys_[static_cast<std::size_t>(column)]
                                                                        : -1;
}

int ResultViewMsg::RowOfCandidate(int index) const { return index < 0 ? -1 : form_->lv1->FindRowNumber(index); }

// ---- rows -----------------------------------------------------------------------------------------

void ResultViewMsg::FillRows(const ::CCalResult& candidates)
{
    platform::StringGrid& grid = *form_->lv1;
    grid.BeginUpdate();
    // After ClearGrid the grid has 3 rows, so first = 2. Four candidates give rows 2 to 5 and
    // RowCount 6; none gives RowCount 2, which drops the blank row.
    const int first = grid.RowCount() - 1;
    const int count = candidates.GetCount();
    grid.SetRowCount(first + count);
    for (int i = 0; i < count; ++i)
        if (const ::CResultRecord* candidate = candidates.GetItem(i))
            FillRow(candidate->texts, candidate->values, candidate->kind, first + i, i);
    grid.EndUpdate();
}

// Writes only into data rows. Each definition of the candidate's kind goes to the column its key
// maps to; keys missing from the current layout map to -1 and are skipped. Column 0 gets the
// candidate index.
void ResultViewMsg::FillRow(const ResultTextBlock& texts, const ResultValueBlock& values, int kind, int row, int number)
{
    platform::StringGrid& grid = *form_->lv1;
    if (row < grid.FixedRows() || row >= grid.RowCount())
        return;
    for (const ResultItem& definition : Columns(kind)) {
        const int column = ColumnOfKey(definition.key);
        if (column < 1)
            continue;
        grid.SetCells(column, row,
                      definition.datatype == 0 ? ResultTextAt(texts, definition.index)
                                               : FormatValueUnit(definition.format, values[definition.index], ""));
    }
    grid.SetCells(0, row, platform::IntToStr(number));
}

// ---- the pop-up ---------------------------------------------------------------------------------

FanSelItem* ResultViewMsg::ShownItem() const
{
    return shownItemId_ == 0 ? nullptr : mainForm_.Project().FindItem(shownItemId_);
}

// Does nothing when the main list has no selected row. The pop-up's left edge sits at the end of
// the list's first column, and it opens below the row unless it would pass the screen bottom while
// the row lies in the lower third.
void ResultViewMsg::PlacePopup(int index)
{
    QTreeWidget* list = mainForm_.lv1;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    TResultViewForm& window = *form_;
    const int left = list->viewport()->mapToGlobal(QPoint(0, 0)).x() + list->columnWidth(0);
    QRect label = list->visualItemRect(selected.front());
    label.moveTopLeft(list->viewport()->mapToGlobal(label.topLeft()));
    const QScreen* screen = list->screen() ? list->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // Qt's bottom is the last pixel row; the design's is the row below it.
    const int bottom = label.bottom() + 1;
    // For example, with a 1080 screen and a row ending at 800: 503 + 800 > 1080 and 800 > 720, so
    // the pop-up goes above. A row ending at 600 fails the second test, so the pop-up still opens
    // below.
    const bool above = screenHeight < window.height() + bottom && bottom > screenHeight * 2 / 3;
    window.move(left, above ? label.top() - window.height() : bottom);

    platform::StringGrid& grid = *window.lv1;
    int row = RowOfCandidate(index);
    // Without a matching row the candidate is assumed at its unsorted position below the two
    // header rows; index -1 gives row 1, which the next check rejects.
    if (row < 0)
        row = index + 2;
    if (row >= grid.FixedRows() && row < grid.RowCount()) {
        grid.SetRow(row);
        // Scrolls only when the row is outside the visible rows.
        if (row < grid.TopRow() || row >= grid.TopRow() + grid.VisibleRowCount())
            grid.SetTopRow(row);
    }
    SizeCurveView(mainForm_.SelectedItem());
    window.show();
    window.raise();
}

void ResultViewMsg::SizeCurveView(FanSelItem* item)
{
    const QRect client = form_->GroupBox1->contentsRect();
    form_->pViewForm->SetItem(item, client.width(), client.height());
    form_->pViewForm->update();
}

// Marks the selected candidate's row as remembered so the next row change restores it. The octave
// box is disabled on failure and left as it is on success.
void ResultViewMsg::SyncSelection()
{
    FanSelItem* item = mainForm_.SelectedItem();
    if (!item)
        return;
    TResultViewForm& window = *form_;
    window.pViewForm->SelectCandidate(item->Selected);
    const int row = RowOfCandidate(item->Selected);
    window.RememberedRow = row >= 0 ? row : item->Selected + 2;
    const bool filled = item->HasSelectedResult() && ShowOctaves(*item->Results.GetItem(item->Selected));
    if (!filled)
        window.gb1->setEnabled(false);
}

// ---- the octave table ---------------------------------------------------------------------------

bool ResultViewMsg::ShowOctaves(const ::CResultRecord& candidate)
{
    // Only kinds 0 and 2 have octave values; any other kind clears the table and returns false so
    // the box can be disabled.
    switch (candidate.kind) {
    case 0:
        ShowBeltOctaves(candidate.values);
        return true;
    case 2:
        ShowAxialOctaves(candidate.values);
        return true;
    default:
        ClearOctaves();
        return false;
    }
}

// firstBand 0 picks the belt slots and any other value the axial ones. Each pair is the first of
// eight band slots and the total slot; belt Lw reads values[11] to values[18] with its total at
// values[20].
void ResultViewMsg::FillOctaveRows(const ResultValueBlock& values, int firstBand)
{
    // Rows Lw, Lw(A), Lp(A); per row the eight bands 63 Hz to 8 kHz and the total.
    const std::array<std::array<int, 2>, 3> belt = {{{11, 20}, {21, 29}, {30, 38}}};
    const std::array<std::array<int, 2>, 3> axial = {{{30, 38}, {39, 47}, {48, 56}}};
    const auto& bandSlots = firstBand == 0 ? belt : axial;
    platform::StringGrid& table = *form_->StringGrid2;
    for (int row = 1; row <= 3; ++row) {
        const auto& [bands, total] = bandSlots[static_cast<std::size_t>(row - 1)];
        for (int band = 0; band < 8; ++band)
            table.SetCells(band + 1, row, platform::IntToStr(RoundByFirstDecimal(values[bands + band])));
        table.SetCells(9, row, platform::IntToStr(RoundByFirstDecimal(values[total])));
    }
}

void ResultViewMsg::ShowBeltOctaves(const ResultValueBlock& values) { FillOctaveRows(values, 0); }

void ResultViewMsg::ShowAxialOctaves(const ResultValueBlock& values) { FillOctaveRows(values, 2); }

void ResultViewMsg::ClearOctaves()
{
    platform::StringGrid& table = *form_->StringGrid2;
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 9; ++column)
            table.SetCells(column, row, "");
}

// ---- the curve read-out ---------------------------------------------------------------------------

void ResultViewMsg::ShowRecalculatedRow(const ResultTextBlock& texts, const ResultValueBlock& values)
{
    ShowAxialOctaves(values);
    platform::StringGrid& grid = *form_->lv1;
    const int row = grid.Row();
    // The row keeps the index of the candidate it belongs to.
    FillRow(texts, values, 2, row, grid.RowNumber(row));
}

// Only kind 2 rows are rewritten, the kind ShowRecalculatedRow writes; the stored record replaces
// the recalculated values and the curve view is reset for the item.
void ResultViewMsg::RestoreRow(int index, int row)
{
    FanSelItem* item = ShownItem();
    if (!item || index < 0 || index >= item->Results.GetCount())
        return;
    const ::CResultRecord* candidate = item->Results.GetItem(index);
    if (!candidate || candidate->kind != 2)
        return;
    FillRow(candidate->texts, candidate->values, candidate->kind, row, index);
    SizeCurveView(item);
}

} // namespace classic
