/*
 * Reads the column layout file into seven column sets, lays a chosen set out as the grid's header
 * rows, and writes rows of project items, candidates and belt-drive designs. LoadConfigFile
 * empties the sets, ReadConfig wants exactly one child per set name, and ReadColumnSet turns each
 * child element into a ResultItem and refuses a damaged datatype or index. LayoutColumns must run
 * before rows are written, since it rebuilds columnByTitle, which WriteRow uses through ColumnFor
 * to find each cell's column. CellText chooses a text slot, a value slot or a display-map entry by
 * datatype, and ValueCell converts units and joins two-speed figures.
 */
#include "current/model/ResultViewMsg.h"

#include "common/HeaderConstants.h"
#include "common/lang/MultiLanguage.h"
#include "common/xml/XMLDocument.h"
#include "current/model/LoadListMark.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "project/FanSelProject.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr const char* Group = "ResultViewMsg *";
constexpr const char* FlowUnitMarker = "FlowUnit";
constexpr const char* PresUnitMarker = "PresUnit";
// A width read from the file is kept within what a screen can show.
constexpr int MaxColumnWidth = 4096;

// Translates through the same group name that ReadColumnSet translates titles with, so Tr of a
// source title can match a column title read from the file.
std::string Tr(const std::string& chinese) { return LgText(Group, chinese); }

void ShowDamaged()
{
    platform::MessageBox(Tr("配置文件被破损"), Tr("错误"), platform::MB_ICONWARNING);
}

// The leading digits of a text as a width; a text that does not start with a digit gives 0.
int LeadingWidth(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Clamped at every digit so a long run of digits cannot overflow: "120px" gives 120, and
        // "9999" goes 9, 99, 999, then min(9999, 4096) gives 4096.
        value = std::min<long long>(value * 10 + (c - '0'), MaxColumnWidth);
    }
    return static_cast<int>(value);
}

// A slot number of a column, or -1 when it lies outside 0..limit-1. The layout's reader refuses a
// text that is not a whole number (SlotTextReadable), so the conversion never fails here.
int SlotIndex(const std::string& index, int limit)
{
    const int slot = platform::StrToInt(index);
    return slot >= 0 && slot < limit ? slot : -1;
}

// Text and value columns name a slot of the record by a whole number. Anything else would fail
// only when the first row is written, leaving the list half filled: the file is damaged.
bool SlotTextReadable(long long datatype, const std::string& index)
{
    // Only datatypes 0 and 1 use index as a slot number; a display-map key (2), or any other
    // datatype, may be any text.
    if (datatype != 0 && datatype != 1)
        return true;
    long long slot = 0;
    // The range check lets SlotIndex convert only numbers that fit an int, so "3000000000" is
    // refused here as a damaged file.
    return platform::TryParseInt(index, slot) && slot >= std::numeric_limits<int>::min() &&
           slot <= std::numeric_limits<int>::max();
}

} // namespace

// What one row's cells are written from.
struct ResultViewMsg::RowContext {
    FanSelItem* item = nullptr;
    const CResultRecord* record = nullptr;
    bool twoSpeed = false;
    // Stays 1 for a one-speed item; ValueCell divides by it only when twoSpeed is set.
    double ratio = 1;
    // The titles that choose special cells, translated once per row.
    std::string recommendedPower, totalWeight, speed, shaftPower;
};

ResultViewMsg::ResultViewMsg(ResultGrid& grid, FanSelProject& project) : grid_(grid), project_(project) {}

// ---- Loading -----------------------------------------------------------------------------------

bool ResultViewMsg::LoadConfig() { return LoadConfigFile(platform::ProgramFile(ConfigFileName)); }

bool ResultViewMsg::LoadConfigFile(const std::string& path)
{
    ClearSets();
    CXMLDocument document;
    if (!document.Load(path)) {
        platform::MessageBox(Tr("配置文件不存在，或者被破损"), Tr("错误"), platform::MB_ICONWARNING);
        return false;
    }
    return ReadConfig(*document.GetRoot());
}

bool ResultViewMsg::ReadConfig(CXMLNode& root)
{
    const int count = root.GetChildCount();
    // The root must have one child per set, in any order, because each child is matched by its
    // name attribute rather than its position.
    if (count != ResultColumnSetCount) {
        ShowDamaged();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        CXMLNode* node = root.GetChild(i);
        const std::string name = node ? node->GetAttribute("name") : std::string();
        // A null child reads as an empty name, which matches no entry of SetNames and so counts as
        // damage. A name given twice appends both children's columns to one set, leaving another
        // set without a child while the count still passes.
        const auto found = std::find_if(SetNames.begin(), SetNames.end(), [&](const char* n) { return name == n; });
        if (found == SetNames.end() || !ReadColumnSet(static_cast<int>(found - SetNames.begin()), *node)) {
            ShowDamaged();
            return false;
        }
    }
    return true;
}

bool ResultViewMsg::ReadColumnSet(int set, CXMLNode& node)
{
    if (set < 0 || set >= ResultColumnSetCount)
        return false;
    CMultiLgGroup* group = CMultiLanguage::GetInstance().GetGroup(Group);
    const int count = node.GetChildCount();
    for (int i = 0; i < count; ++i) {
        CXMLNode* element = node.GetChild(i);
        long long datatype = 0;
        // Datatype must parse and fit an int, and its index must suit it, so a bad column rejects
        // the file here rather than when the first row is written.
        if (!element || !platform::TryParseInt(element->GetAttribute("datatype"), datatype) ||
            datatype < std::numeric_limits<int>::min() || datatype > std::numeric_limits<int>::max() ||
            !SlotTextReadable(datatype, element->GetAttribute("index"))) {
            ShowDamaged();
            return false;
        }
        ResultItem column;
        const std::u16string title = element->GetWideAttribute(u"title");
        // The title falls back to its own UTF-8 text and the unit to itself, so the FlowUnit and
        // PresUnit markers stay as they are unless the group has an entry for them.
        column.title = group->TranslateWide(title, Utf16ToUtf8(title));
        const std::string unit = element->GetAttribute("unit");
        column.unit = group->Translate(unit, unit);
        const std::string width = element->GetAttribute("width");
        // A missing width attribute gives 64; a width with no leading digit, such as "auto", gives
        // 0, which hides the column.
        column.width = width.empty() ? ResultGrid::DefaultColWidth : LeadingWidth(width);
        column.datatype = static_cast<int>(datatype);
        column.index = element->GetAttribute("index");
        column.format = element->GetAttribute("format");
        columnSets_[set].push_back(std::move(column));
    }
    return true;
}

void ResultViewMsg::ClearSets()
{
    for (auto& set : columnSets_)
        set.clear();
}

const std::vector<ResultItem>& ResultViewMsg::ColumnSet(int set) const
{
    // A static empty vector lets an out-of-range set return a reference that outlives the call.
    static const std::vector<ResultItem> none;
    return set >= 0 && set < ResultColumnSetCount ? columnSets_[set] : none;
}

// ---- Layout ------------------------------------------------------------------------------------

int ResultViewMsg::DisplayFlowUnit() const { return hc::SafeUnitIndex(project_.flowUnit); }

int ResultViewMsg::DisplayPressureUnit() const { return hc::SafeUnitIndex(project_.pressureUnit); }

std::string ResultViewMsg::UnitRowText(const std::string& unit) const
{
    // Only the two markers are replaced, by the name of the project's display unit; any other unit
    // text is shown as read.
    if (unit == FlowUnitMarker)
        return std::string(hc::FlowUnitNames[DisplayFlowUnit()]);
    if (unit == PresUnitMarker)
        return std::string(hc::PressureUnitNames[DisplayPressureUnit()]);
    return unit;
}

int ResultViewMsg::ColumnWidth(const ResultItem& column) const
{
    // A width the user dragged to wins over the file's width for every column with that title, in
    // every set.
    const auto dragged = widthByTitle.find(column.title);
    return dragged != widthByTitle.end() ? dragged->second : column.width;
}

void ResultViewMsg::HeadColumn(int col, const ResultItem& column)
{
    grid_.SetCells(col, 0, column.title);
    grid_.SetColWidth(col, ColumnWidth(column));
    grid_.SetCells(col, 1, UnitRowText(column.unit));
    // Keyed by title, so if two columns share a title, the later one wins the mapping.
    columnByTitle[column.title] = col;
}

void ResultViewMsg::LayoutColumns(int set)
{
    if (set < 0 || set >= ResultColumnSetCount)
        return;
    LoadListMark mark;
    // Cleared so that titles of the previous set cannot point at columns the new layout no longer
    // has.
    columnByTitle.clear();
    grid_.ClearList();
    const std::vector<ResultItem>& columns = columnSets_[set];
    // One column per set column plus column 0, which holds each row's number; width 0 hides it and
    // its unit row is blank.
    grid_.SetColCount(static_cast<int>(columns.size()) + 1);
    grid_.SetColWidth(0, 0);
    grid_.SetCells(0, 0, "No");
    grid_.SetCells(0, 1, "");
    for (std::size_t j = 0; j < columns.size(); ++j)
        HeadColumn(static_cast<int>(j) + 1, columns[j]);
}

int ResultViewMsg::ColumnOfTitle(const std::string& title) const
{
    const auto found = columnByTitle.find(title);
    return found != columnByTitle.end() ? found->second : -1;
}

int ResultViewMsg::ColumnFor(const ResultItem& column)
{
    const int existing = ColumnOfTitle(column.title);
    if (existing >= 0)
        return existing;
    // An unknown title is appended after the last column: a grid of 5 columns gives it column 5
    // and a count of 6.
    const int col = grid_.ColCount();
    grid_.SetColCount(col + 1);
    HeadColumn(col, column);
    return col;
}

// ---- Rows --------------------------------------------------------------------------------------

void ResultViewMsg::WriteRow(FanSelItem* item, const CResultRecord* record, int set, int row, int number)
{
    LoadListMark mark;
    // For sets 1 to 5 the record's kind decides: kind k uses set k+1, so kind 2 uses set 3
    // (Axial). A kind whose set falls outside 0..6 leaves the row with its number alone.
    if (set >= SetBelt && set <= SetRoof && record)
        set = record->kind + 1;
    // The number is written before the set check, so even a row without columns keeps the number
    // through which rows are mapped to objects.
    grid_.SetCells(0, row, platform::IntToStr(number));
    if (set < 0 || set >= ResultColumnSetCount)
        return;

    RowContext context;
    context.item = item;
    context.record = record;
    // Only an item with a second duty gets two figures per cell, with the ratio the item gives for
    // this record.
    if (item && item->HasSecondDuty()) {
        context.twoSpeed = true;
        context.ratio = item->GetTwoSpeedRatio(record);
    }
    // These translations are compared with column titles to choose special cells; they are made
    // once per row, not once per cell.
    context.recommendedPower = Tr("推荐功率");
    context.totalWeight = Tr("整机重量");
    context.speed = Tr("转速");
    context.shaftPower = Tr("轴功率");

    for (const ResultItem& column : columnSets_[set]) {
        // May extend the grid when the record's kind chooses a set whose titles the current layout
        // lacks.
        const int col = ColumnFor(column);
        grid_.SetCells(col, row, CellText(column, context));
    }
}

std::string ResultViewMsg::CellText(const ResultItem& column, const RowContext& row) const
{
    switch (column.datatype) {
    case 0: {
        if (!row.record)
            return {};
        const int slot = SlotIndex(column.index, ResultTextCount);
        if (slot < 0)
            return {};
        std::string text = row.record->Text(slot);
        // An empty text in the recommended-power column falls back to the item's power-pole text.
        if (text.empty() && row.item && column.title == row.recommendedPower)
            text = row.item->GetPowerPoleText(row.record, false);
        return text;
    }
    case 1: {
        if (!row.record)
            return {};
        const int slot = SlotIndex(column.index, ResultValueCount);
        if (slot < 0)
            return {};
        return ValueCell(column, row, row.record->values[slot]);
    }
    case 2:
        // Datatype 2 reads the item's display map by the column's key; with no item or no such key
        // the cell is empty.
        return row.item && row.item->displayMap.Exists(column.index) ? row.item->displayMap.Get(column.index)
                                                                      : std::string();
    default:
        return {};
    }
}

namespace {

// A figure in the column's pattern; the general number text without one. A value that is not a
// finite number (a damaged record) shows nothing.
std::string Figure(const std::string& format, double value)
{
    if (!std::isfinite(value))
        return {};
    return format.empty() ? platform::FloatToStr(value) : FormatValueUnit(format, value, "");
}

// The two figures of a two-speed cell; a ratio the item cannot give leaves the high-speed one alone.
std::string Pair(const std::string& high, double lowValue, const std::function<std::string(double)>& figure)
{
    // A NaN low value, which ValueCell passes when the ratio cannot be used, gives the high figure
    // alone, e.g. "1200" instead of "1200/1000".
    if (!std::isfinite(lowValue))
        return high;
    return high + "/" + figure(lowValue);
}

} // namespace

std::string ResultViewMsg::ValueCell(const ResultItem& column, const RowContext& row, double v) const
{
    const double r = row.ratio;
    // Only a positive, finite ratio is divided by; any other ratio yields NaN, so Pair shows the
    // high figure alone.
    const bool ratioUsable = r > 0 && std::isfinite(r);
    const double noLow = std::numeric_limits<double>::quiet_NaN();
    // Recommended power and total weight come from the item rather than from the record's value,
    // and never as a pair.
    if (column.title == row.recommendedPower)
        return row.item ? row.item->GetPowerPoleText(row.record, false) : std::string();
    if (column.title == row.totalWeight)
        return row.item ? Figure(column.format, row.item->GetTotalWeight(row.record)) : std::string();
    if (column.unit == FlowUnitMarker) {
        const int unit = DisplayFlowUnit();
        const auto figure = [unit](double m3h) {
            return std::isfinite(m3h) ? FormatFlowValue(unit, FlowFromM3h(unit, m3h)) : std::string();
        };
        // Flow scales with the ratio: with v = 1200 m³/h and r = 1.2 the low figure is 1000, each
        // converted to the display unit before formatting.
        return row.twoSpeed ? Pair(figure(v), ratioUsable ? v / r : noLow, figure) : figure(v);
    }
    if (column.unit == PresUnitMarker) {
        const int unit = DisplayPressureUnit();
        const auto figure = [unit](double pa) {
            return std::isfinite(pa) ? FormatPressureValue(unit, PressureFromPa(unit, pa)) : std::string();
        };
        // Pressure scales with the ratio squared: v = 720 Pa and r = 1.2 give a low figure of 500.
        return row.twoSpeed ? Pair(figure(v), ratioUsable ? v / (r * r) : noLow, figure) : figure(v);
    }
    const auto figure = [&column](double value) { return Figure(column.format, value); };
    if (row.twoSpeed && column.title == row.speed)
        return Pair(figure(v), ratioUsable ? v / r : noLow, figure);
    if (row.twoSpeed && column.title == row.shaftPower)
        return Pair(figure(v), ratioUsable ? v / (r * r * r) : noLow, figure);
    return figure(v);
}

void ResultViewMsg::SetCellByTitle(int row, const std::string& title, const std::string& value)
{
    // The title is translated here, so callers pass the source text; a title missing from the
    // current layout writes nothing.
    const int col = ColumnOfTitle(Tr(title));
    if (col >= 0)
        grid_.SetCells(col, row, value);
}

// ---- Filling the list --------------------------------------------------------------------------

namespace {

// Brackets a refill so that a window repaints once.
class UpdateScope {
public:
    explicit UpdateScope(ResultGrid& grid) : grid_(grid) { grid_.BeginUpdate(); }
    ~UpdateScope() { grid_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    ResultGrid& grid_;
};

} // namespace

void ResultViewMsg::ShowProjectItems()
{
    LoadListMark mark;
    UpdateScope update(grid_);
    LayoutColumns(SetAll);
    const int count = project_.GetItemCount();
    // Two header rows plus one row per project item.
    grid_.SetRowCount(2 + count);
    // Each row's number and tick at once; its texts when the list shows or reads them, from the
    // item its number names then: a project of thousands of items is listed for what is seen of it.
    std::string number;
    for (int i = 0; i < count; ++i) {
        char digits[16];
        // An int takes at most 11 characters, so 16 bytes always hold the number written to column
        // 0.
        number.assign(digits, std::to_chars(digits, digits + sizeof digits, i).ptr);
        grid_.SetCells(0, i + 2, number);
        grid_.AddCheckBox(1, i + 2, false);
    }
    // Texts start at column 1 after the tick boxes are placed; the lambda captures this, so a list
    // that fills rows later calls back into this object then.
    grid_.FillRowsWhenNeeded(2, 2 + count, 1, [this](int row) { WriteItemRow(row); });
}

void ResultViewMsg::WriteItemRow(int row)
{
    long long number = -1;
    // The item is found through the number in column 0 when the row is filled; a number that is no
    // longer a position in the project leaves the row unwritten.
    if (!platform::TryParseInt(grid_.Cells(0, row), number) || number < 0 || number >= project_.GetItemCount())
        return;
    FanSelItem* item = project_.items.Get(static_cast<int>(number));
    WriteRow(item, item->GetSelectedResult(), SetAll, row, static_cast<int>(number));
}

void ResultViewMsg::ShowCandidates(FanSelItem& item)
{
    LoadListMark mark;
    UpdateScope update(grid_);
    const CResultRecord* chosen = item.GetSelectedResult();
    const int kind = chosen ? chosen->kind : -1;
    // The chosen candidate's kind chooses the layout, kind k giving set k+1; with no choice or a
    // kind beyond 4 the list shows no candidates.
    if (kind < 0 || kind > 4) {
        ShowNoCandidates();
        return;
    }
    LayoutColumns(kind + 1);
    const int count = item.results.GetCount();
    grid_.SetRowCount(2 + count);
    for (int i = 0; i < count; ++i) {
        // Every candidate is written with the set of the chosen one, although WriteRow still lets
        // each record's own kind choose its columns.
        WriteRow(&item, item.results.GetItem(i), kind + 1, i + 2, i);
        grid_.SetCells(0, i + 2, platform::IntToStr(i));
    }
}

void ResultViewMsg::ShowNoCandidates()
{
    LoadListMark mark;
    // Columns and rows are emptied before the Belt headers are laid out, so the list shows headers
    // and no rows.
    grid_.SetColCount(0);
    grid_.SetRowCount(0);
    LayoutColumns(SetBelt);
}

void ResultViewMsg::ShowBeltDrive(const CResultRecord& design, bool show)
{
    LoadListMark mark;
    UpdateScope update(grid_);
    LayoutColumns(SetBeltSelect);
    // With show false the list keeps the belt-drive headers and no rows.
    if (!show)
        return;
    // Two header rows and the single design's row.
    grid_.SetRowCount(3);
    WriteRow(nullptr, &design, SetBeltSelect, 2, 0);
}

void ResultViewMsg::ShowBeltDrives(CCalResult& designs)
{
    LoadListMark mark;
    UpdateScope update(grid_);
    LayoutColumns(SetBeltSelect);
    const int count = designs.GetCount();
    // No designs leaves only the headers.
    if (count < 1)
        return;
    grid_.SetRowCount(2 + count);
    for (int i = 0; i < count; ++i)
        WriteRow(nullptr, designs.GetItem(i), SetBeltSelect, i + 2, i);
}

void ResultViewMsg::RefreshCandidateRow(FanSelItem& item, int row)
{
    const CResultRecord* chosen = item.GetSelectedResult();
    long long number = -1;
    if (!chosen || !platform::TryParseInt(grid_.Cells(0, row), number) || number < 0 ||
        number >= item.results.GetCount())
        return;
    // The row is rewritten with the set of the chosen candidate's kind; without a choice, or with
    // a number outside the candidates, it is left as it is.
    WriteRow(&item, item.results.GetItem(static_cast<int>(number)), chosen->kind + 1, row, static_cast<int>(number));
}

void ResultViewMsg::RefreshItemRow(FanSelItem& item, int index, int number)
{
    // The row follows the item's position (index + 2), while the number written to column 0 may
    // differ from index.
    WriteRow(&item, item.GetSelectedResult(), SetAll, index + 2, number);
}
