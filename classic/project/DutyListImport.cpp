#include "classic/project/DutyListImport.h"

#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/dutylist/DutyListFile.h"
#include "common/dutylist/ListRows.h"
#include "common/excel/OLEExcel.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace classic {

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view TrimBlanks(std::string_view text)
{
    std::size_t first = 0, end = text.size();
    while (first < end && IsBlank(text[first])) ++first;
    while (end > first && IsBlank(text[end - 1])) --end;
    return std::string_view(text.data() + first, end - first);
}

// The text of a cell that is quoted or has blanks around it.
std::string_view QuotedOrPaddedCellText(std::string_view raw, std::deque<std::string>& kept)
{
    raw = TrimBlanks(raw);
    if (raw.empty() || raw.front() != '"')
        return raw;
    const std::size_t close = raw.find('"', 1);
    if (close == std::string_view::npos)
        return raw.substr(1);
    if (close + 1 == raw.size())
        return raw.substr(1, close - 1);
    std::string text(raw.substr(1, close - 1));
    std::size_t i = close;
    for (; i < raw.size(); ++i) {
        if (raw[i] != '"') {
            text += raw[i];
        } else if (i + 1 < raw.size() && raw[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            break;
        }
    }
    if (i + 1 < raw.size())
        text += raw.substr(i + 1);
    return kept.emplace_back(std::move(text));
}

// Whether a cell's text is the cell as it stands: no blank or quote starts it and no blank ends it
// (bytes past the space are none of them). Most cells are.
[[gnu::always_inline]] inline bool IsPlainCell(std::string_view raw)
{
    const auto plain = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    return raw.empty() || (plain(raw.front()) && raw.front() != '"' && plain(raw.back()));
}

// A cell's text: a quoted cell loses its quotes ("" inside stands for one), and what follows the
// closing quote up to the comma is kept as it stands. A view into the list's text unless the quotes
// change the text, else into a text kept in `kept`.
[[gnu::always_inline]] inline std::string_view CellText(std::string_view raw, std::deque<std::string>& kept)
{
    return IsPlainCell(raw) ? raw : QuotedOrPaddedCellText(raw, kept);
}

// The leading whole number of a cell as the C library's atol reads it, kept within int32.
std::int32_t LeadingWholeNumber(std::string_view cell)
{
    // Most cells are a few digits alone, read here as atol reads them.
    if (!cell.empty() && cell.size() <= 9) {
        std::int32_t value = 0;
        std::size_t i = 0;
        for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i)
            value = value * 10 + (cell[i] - '0');
        if (i == cell.size())
            return value;
    }
    const long long n = platform::CAtol(cell);
    return static_cast<std::int32_t>(std::clamp<long long>(n, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// The first of `entries` shown as `text`, npos when none is; the answer for the same text as the
// last look-up is the last answer.
std::size_t FirstShownAs(std::string_view text, const std::vector<std::pair<std::string, std::string>>& entries,
                         ShownDutyListNames::LastLookUp& last)
{
    if (last.known && last.text == text)
        return last.found;
    last.found = std::string::npos;
    for (std::size_t i = 0; i < entries.size() && last.found == std::string::npos; ++i)
        if (entries[i].first == text)
            last.found = i;
    last.text = text;
    last.known = true;
    return last.found;
}

std::string CategoryOf(std::string_view text, const ShownDutyListNames& names)
{
    const std::size_t found = FirstShownAs(text, names.categories, names.lastCategory);
    return found == std::string::npos ? std::string() : names.categories[found].second;
}

std::string FanUseOf(std::string_view text, const ShownDutyListNames& names)
{
    const std::size_t found = FirstShownAs(text, names.fanUses, names.lastFanUse);
    if (found != std::string::npos)
        return names.fanUses[found].second;
    return names.fanUses.empty() ? NewItemFanUse() : names.fanUses.front().second;
}

// Closes the wait window however the import ends.
class ProgressScope {
public:
    explicit ProgressScope(ImportProgress* progress) : progress_(progress)
    {
        if (progress_)
            progress_->Show("Loading......");
    }
    ~ProgressScope()
    {
        if (progress_)
            progress_->Close();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    // The wait text of the list's row `number` (from 1), written when the window would show it.
    void SetRow(std::size_t number)
    {
        if (!progress_ || !progress_->TextShowsNow())
            return;
        dutylist::WriteProcessingText(number, text_);
        progress_->SetText(text_);
    }

private:
    ImportProgress* progress_;
    std::string text_;
};

} // namespace

DutyListNames CurrentDutyListNames()
{
    DutyListNames names;
    TheParaData().Categories.ForEach([&names](const CCategory* category) { names.categories.push_back(category->Name); });
    names.fanUseKeys = FanUseKeys();
    return names;
}

ShownDutyListNames::ShownDutyListNames(const DutyListNames& names)
{
    for (const std::string& name : names.categories)
        categories.emplace_back(LgText("TQuickEnter *", name), name);
    for (const std::string& key : names.fanUseKeys)
        fanUses.emplace_back(CMultiLanguage::GetInstance().TranslateByGroupName("fantype", key, key), key);
}

std::size_t SplitDutyListLine(std::string_view line, std::span<std::string_view> cells, std::deque<std::string>& kept)
{
    std::size_t count = 0;
    std::string_view row;
    // An empty line is one empty cell.
    if (!dutylist::ListRows<dutylist::NorvoQuotes>(platform::MemoryBytes{line}).Next(cells, count, row)) {
        count = 1;
        if (!cells.empty())
            cells[0] = {};
    }
    count = std::min(count, cells.size());
    for (std::size_t k = 0; k < count; ++k)
        cells[k] = CellText(cells[k], kept);
    return count;
}

std::vector<std::string> SplitDutyListLine(std::string_view line, std::size_t maxCells)
{
    std::vector<std::string_view> views(std::min<std::size_t>(maxCells, line.size() + 1));
    std::deque<std::string> kept;
    views.resize(SplitDutyListLine(line, views, kept));
    return {views.begin(), views.end()};
}

DutyList ReadDutyListCsv(const std::string& path)
{
    DutyList list;
    const std::string_view text = list.Keep(dutylist::ReadListText(path));
    dutylist::ListRows<dutylist::NorvoQuotes> rows(platform::MemoryBytes{text});
    // Room for the rows of lines of 64 bytes: a customer's list is seldom held shorter, and its rows
    // are then not moved as they come.
    list.rows.reserve(std::min(text.size() / 64, dutylist::MaxListRows + 1));
    // Cells past the list's columns are never looked at.
    DutyRow cells{};
    std::size_t count = 0;
    std::string_view rowText;
    for (int header = 0; header < DutyListHeaderRows && rows.Next(cells, count, rowText); ++header) {
    }
    for (;;) {
        // The row is read where the list keeps it.
        const std::size_t index = list.rows.size();
        DutyRow& row = list.rows.emplace_back();
        if (!rows.Next(row, count, rowText) || TrimBlanks(rowText).empty()) {
            list.rows.pop_back();
            break;
        }
        for (std::size_t k = 0; k < count; ++k)
            if (!IsPlainCell(row[k]))
                row[k] = QuotedOrPaddedCellText(row[k], list.texts);
        // The import ends at a row without a sequence number: what follows it is no part of the
        // list, so only a row that continues the list counts against the bound (a spreadsheet
        // program writes lines of empty cells, or a totals line, after a full list).
        if (row[0].empty())
            break;
        if (index == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        dutylist::RefuseNonTextCellsOfLine(rowText, row, path, dutylist::FileRowOfListRow(index));
    }
    // The rows after the end are not read, but the user is told which of them hold a number.
    list.afterEnd.endRow = static_cast<int>(rows.Row());
    std::deque<std::string> unread;
    while (rows.Next(cells, count, rowText)) {
        if (dutylist::StartsWithNumber(CellText(cells[0], unread)))
            list.afterEnd.Add(static_cast<int>(rows.Row()));
        unread.clear();
    }
    if (const std::optional<dutylist::OpenQuote>& open = rows.Open())
        throw dutylist::OpenQuoteError(path, open->row, open->line);
    return list;
}

DutyList ReadDutyListWorkbook(const std::string& path)
{
    DutyList list;
    COLEExcel excel;
    if (!excel.Open(0))
        return list;
    excel.OpenWorkbook(path);
    constexpr int firstRow = DutyListHeaderRows + 1;
    // The list's columns, and its rows up to the first one past the most an import takes: the rest
    // of the sheet is passed over as it is read.
    excel.SelectActiveSheet({static_cast<std::uint32_t>(firstRow + dutylist::MaxListRows),
                             static_cast<std::uint32_t>(DutyListColumns)});
    std::vector<std::string> cells(DutyListColumns);
    const std::string sheetName = excel.ActiveSheetName();
    for (int y = firstRow;; ++y) {
        cells[0] = excel.GetCellValue(1, y);
        if (cells[0].empty())
            break;
        if (list.rows.size() == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        for (int x = 2; x <= DutyListColumns; ++x)
            cells[static_cast<std::size_t>(x - 1)] = excel.GetCellValue(x, y);
        dutylist::RefuseNonTextCells(cells, path, sheetName, y);
        // The row's cells kept together in one text, made at its full length so that it never moves.
        std::size_t length = 0;
        for (const std::string& cell : cells)
            length += cell.size();
        std::string& kept = list.texts.emplace_back();
        kept.reserve(length);
        DutyRow& row = list.rows.emplace_back();
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (cells[x].empty())
                continue;
            row[x] = std::string_view(kept.data() + kept.size(), cells[x].size());
            kept += cells[x];
        }
    }
    excel.Quit();
    return list;
}

std::unique_ptr<FanSelItem> ItemFromDutyRow(const DutyRow& row, const ShownDutyListNames& names)
{
    const auto cell = [&row](int i) { return row[static_cast<std::size_t>(i)]; };
    auto item = std::make_unique<FanSelItem>();
    item->Index = LeadingWholeNumber(cell(0));
    item->Category = CategoryOf(cell(2), names);
    item->RecommendedType = cell(2);
    item->Flow = LeadingWholeNumber(cell(3));
    if (!cell(4).empty()) {
        item->Pressure = LeadingWholeNumber(cell(4));
        item->PressureType = 0;
    } else {
        item->Pressure = LeadingWholeNumber(cell(5));
        item->PressureType = 1;
    }
    item->Count = cell(10).empty() ? 1 : LeadingWholeNumber(cell(10));
    item->FanUse = FanUseOf(cell(11), names);
    item->EquipmentNo = cell(1);
    item->RecommendedPower = cell(6);
    item->RecommendedNoise = cell(7);
    item->MotorBrand = cell(8);
    item->MotorSpec = cell(9);
    item->Remark = cell(12);
    item->AllSeries = true;
    item->AllSubSeries = true;
    // The list's units are m3/h and Pa, the item's default units.
    item->FlowM3h = item->Flow;
    item->PressurePa = item->Pressure;
    return item;
}

void NoteDutyToCheck(const DutyRow& row, int fileRow, dutylist::DutyListSummary& summary)
{
    const auto cell = [&row](std::size_t i) { return row[i]; };
    // The item takes the cell's leading whole number: a decimal below 1 gives 0 as well. Most cells
    // are a few digits alone, read as they stand.
    const auto positive = [](std::string_view text) {
        bool digitsOnly = !text.empty() && text.size() <= 9, nonZero = false;
        for (std::size_t i = 0; digitsOnly && i < text.size(); ++i) {
            digitsOnly = text[i] >= '0' && text[i] <= '9';
            nonZero |= text[i] > '0';
        }
        if (digitsOnly)
            return nonZero;
        return dutylist::IsNumberText(text, false) && LeadingWholeNumber(text) > 0;
    };
    if (!positive(cell(3)))
        summary.notes.push_back({fileRow, dutylist::DutyField::Flow, false});
    if (!positive(!cell(4).empty() ? cell(4) : cell(5)))
        summary.notes.push_back({fileRow, dutylist::DutyField::Pressure, false});
}

dutylist::DutyListSummary FanSelProject::ImportDutyList(const std::string& path, bool fromExcel, ImportProgress* progress)
{
    ProgressScope wait(progress);
    const DutyList list = fromExcel ? ReadDutyListWorkbook(path) : ReadDutyListCsv(path);
    const std::vector<DutyRow>& rows = list.rows;
    // Translated at the first row, as the rows' own look-ups would be.
    std::optional<ShownDutyListNames> names;
    dutylist::DutyListSummary summary;
    summary.afterEnd = list.afterEnd;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        wait.SetRow(i + 1);
        if (rows[i][0].empty())
            break;
        NoteDutyToCheck(rows[i], dutylist::FileRowOfListRow(i), summary);
        if (!names)
            names.emplace(CurrentDutyListNames());
        Items.Add(ItemFromDutyRow(rows[i], *names).release());
        ++summary.imported;
        Modified = true;
    }
    return summary;
}

} // namespace classic
