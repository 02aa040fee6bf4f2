#include "classic/project/DutyListImport.h"

#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/dutylist/DutyListFile.h"
#include "common/excel/OLEExcel.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace classic {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A cell's text: a quoted cell loses its quotes ("" inside stands for one), and what follows the
// closing quote up to the comma is kept as it stands.
std::string CellText(std::string_view raw)
{
    raw = TrimBlanks(raw);
    if (raw.empty() || raw.front() != '"')
        return std::string(raw);
    std::string text;
    std::size_t i = 1;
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
    return text;
}

DutyRow FullRow(std::vector<std::string> cells)
{
    cells.resize(DutyListColumns);
    return cells;
}

// The leading whole number of a cell as the C library's atol reads it, kept within int32.
std::int32_t LeadingWholeNumber(const std::string& cell)
{
    const long long n = platform::CAtol(cell);
    return static_cast<std::int32_t>(std::clamp<long long>(n, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

std::string CategoryOf(const std::string& text, const ShownDutyListNames& names)
{
    for (const auto& [shown, name] : names.categories)
        if (shown == text)
            return name;
    return {};
}

std::string FanUseOf(const std::string& text, const ShownDutyListNames& names)
{
    for (const auto& [shown, key] : names.fanUses)
        if (shown == text)
            return key;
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
    void SetText(const std::string& text)
    {
        if (progress_)
            progress_->SetText(text);
    }

private:
    ImportProgress* progress_;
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

std::vector<std::string> SplitDutyListLine(std::string_view line, std::size_t maxCells)
{
    std::vector<std::string> cells;
    cells.reserve(std::min<std::size_t>(maxCells, DutyListColumns));
    std::size_t start = 0;
    bool quoted = false;
    // From comma or quote to the next, the end of the line ending the last cell: inside quotes a
    // comma is text.
    dutylist::CellMarks marks(line, ",\"");
    while (cells.size() < maxCells) {
        const std::size_t i = std::min(marks.Next(), line.size());
        if (i < line.size() && line[i] == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"')
                marks.Next(); // "" inside quotes is one quote
            else if (quoted || TrimBlanks(line.substr(start, i - start)).empty())
                quoted = !quoted; // a quote opens a quoted part only at the start of a cell's text
            continue;
        }
        if (i < line.size() && quoted)
            continue;
        cells.push_back(CellText(line.substr(start, i - start)));
        start = i + 1;
        if (i == line.size())
            break;
    }
    return cells;
}

std::vector<DutyRow> ReadDutyListCsv(const std::string& path)
{
    const std::string text = dutylist::ReadListText(path);
    dutylist::TextLines lines(text);
    std::string_view line;
    for (int header = 0; header < DutyListHeaderRows; ++header)
        lines.Next(line);
    std::vector<DutyRow> rows;
    while (lines.Next(line) && !TrimBlanks(line).empty()) {
        // Cells past the list's columns are never looked at.
        DutyRow row = FullRow(SplitDutyListLine(line, DutyListColumns));
        // The import ends at a row without a sequence number: what follows it is no part of the
        // list, so only a row that continues the list counts against the bound (a spreadsheet
        // program writes lines of empty cells, or a totals line, after a full list).
        const bool endsList = row[0].empty();
        if (!endsList && rows.size() == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        if (!endsList)
            dutylist::RefuseNonTextCellsOfLine(line, row, path, dutylist::FileRowOfListRow(rows.size()));
        rows.push_back(std::move(row));
        if (endsList)
            break;
    }
    return rows;
}

std::vector<DutyRow> ReadDutyListWorkbook(const std::string& path)
{
    COLEExcel excel;
    if (!excel.Open(0))
        return {};
    excel.OpenWorkbook(path);
    constexpr int firstRow = DutyListHeaderRows + 1;
    // The list's columns, and its rows up to the first one past the most an import takes: the rest
    // of the sheet is passed over as it is read.
    excel.SelectActiveSheet({static_cast<std::uint32_t>(firstRow + dutylist::MaxListRows),
                             static_cast<std::uint32_t>(DutyListColumns)});
    std::vector<DutyRow> rows;
    for (int y = firstRow; !excel.GetCellValue(1, y).empty(); ++y) {
        if (rows.size() == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        DutyRow row;
        for (int x = 1; x <= DutyListColumns; ++x)
            row.push_back(excel.GetCellValue(x, y));
        dutylist::RefuseNonTextCells(row, path, excel.ActiveSheetName(), y);
        rows.push_back(std::move(row));
    }
    excel.Quit();
    return rows;
}

std::unique_ptr<FanSelItem> ItemFromDutyRow(DutyRow row, const ShownDutyListNames& names)
{
    row.resize(std::max<std::size_t>(row.size(), DutyListColumns));
    const auto cell = [&row](int i) -> std::string& { return row[static_cast<std::size_t>(i)]; };
    auto item = std::make_unique<FanSelItem>();
    item->Index = LeadingWholeNumber(cell(0));
    item->Category = CategoryOf(cell(2), names);
    item->RecommendedType = std::move(cell(2));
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
    // The texts taken as they stand leave the row.
    item->EquipmentNo = std::move(cell(1));
    item->RecommendedPower = std::move(cell(6));
    item->RecommendedNoise = std::move(cell(7));
    item->MotorBrand = std::move(cell(8));
    item->MotorSpec = std::move(cell(9));
    item->Remark = std::move(cell(12));
    item->AllSeries = true;
    item->AllSubSeries = true;
    // The list's units are m3/h and Pa, the item's default units.
    item->FlowM3h = item->Flow;
    item->PressurePa = item->Pressure;
    return item;
}

void NoteDutyToCheck(const DutyRow& row, int fileRow, dutylist::DutyListSummary& summary)
{
    static const std::string empty;
    const auto cell = [&row](std::size_t i) -> const std::string& { return i < row.size() ? row[i] : empty; };
    // The item takes the cell's leading whole number: a decimal below 1 gives 0 as well. Most cells
    // are a few digits alone, read as they stand.
    const auto positive = [](const std::string& text) {
        if (!text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos)
            return text.find_first_not_of('0') != std::string::npos;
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
    std::vector<DutyRow> rows = fromExcel ? ReadDutyListWorkbook(path) : ReadDutyListCsv(path);
    // Translated at the first row, as the rows' own look-ups would be.
    std::optional<ShownDutyListNames> names;
    dutylist::DutyListSummary summary;
    std::string waitText;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        dutylist::WriteProcessingText(i + 1, waitText);
        wait.SetText(waitText);
        if (rows[i][0].empty())
            break;
        NoteDutyToCheck(rows[i], dutylist::FileRowOfListRow(i), summary);
        if (!names)
            names.emplace(CurrentDutyListNames());
        Items.Add(ItemFromDutyRow(std::move(rows[i]), *names).release());
        ++summary.imported;
        Modified = true;
    }
    return summary;
}

} // namespace classic
