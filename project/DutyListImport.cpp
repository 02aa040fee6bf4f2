// The duty-list import: a designer's list of fan duties, one per row, becomes new selection items.
#include "common/catalogue/CatalogueLayout.h"
#include "common/dutylist/DutyListFile.h"
#include "common/dutylist/ListRows.h"
#include "common/excel/OLEExcel.h"
#include "platform/base/DelimitedText.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "project/WaitMessage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace {

// The columns of a duty-list row.
enum DutyColumn {
    ColNumber = 0, ColTagNo, ColUse, ColFanType, ColSeries, ColFlow, ColTotalPressure, ColStaticPressure,
    ColPower, ColNoise, ColMotorType, ColCount, ColDoubleFan, ColRemark,
};

// The first row of a workbook's list; rows 1 and 2 are its headers.
constexpr int FirstSheetRow = 3;
// The comma-separated list's header lines.
constexpr std::size_t HeaderLines = 2;

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trimmed(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// A row's cells as views into the text they were read from (a comma-separated list's whole text,
// or a workbook's cell texts): a row costs no text of its own until an item takes its texts.
using RowCells = std::array<std::string_view, FanSelProject::DutyListColumns>;

// The cell the pressure is read from: the total pressure, or the static one when that is empty.
std::string_view PressureCell(const RowCells& row)
{
    return row[ColTotalPressure].empty() ? row[ColStaticPressure] : row[ColTotalPressure];
}

// The rows of a comma-separated list's text as ReadDutyListText reads them, as views into the text,
// and the numbered rows after the row that ended the list.
struct TextList {
    std::vector<RowCells> rows;
    dutylist::RowsAfterEnd afterEnd;
};

TextList TextListRows(std::string_view text, const std::string& path)
{
    TextList list;
    // Room for the rows of lines of 64 bytes: a designer's list is seldom held shorter, and its rows
    // are then not moved as they come.
    list.rows.reserve(std::min(text.size() / 64, dutylist::MaxListRows + 1));
    dutylist::ListRows<dutylist::Norvo4Quotes> rows(platform::MemoryBytes{text});
    RowCells cells{};
    std::size_t count = 0;
    std::string_view rowText;
    for (std::size_t header = 0; header < HeaderLines && rows.Next(cells, count, rowText); ++header) {
    }
    // Where the next character that is no text lies, at or past the row at hand: most lists hold
    // none, and the text is searched once for all its rows.
    char32_t character = 0;
    std::size_t nextNonText = platform::FirstNonTextCharacter(text, character);
    for (;;) {
        // The row is read where the list keeps it; a short row reads as one whose missing cells are
        // empty.
        const std::size_t index = list.rows.size();
        RowCells& row = list.rows.emplace_back();
        // The import ends at a blank row or a row without a number: what follows it is no part of
        // the list, so only a row that continues the list counts against the bound (a spreadsheet
        // program writes lines of empty cells, or a totals line, after a full list).
        if (!rows.Next(row, count, rowText) || Trimmed(rowText).empty()) {
            list.rows.pop_back();
            break;
        }
        const bool ended = row[ColNumber].empty();
        if (!ended && index == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        const auto rowStart = static_cast<std::size_t>(rowText.data() - text.data());
        if (nextNonText != std::string_view::npos && nextNonText < rowStart) {
            const std::size_t after = platform::FirstNonTextCharacter(text.substr(rowStart), character);
            nextNonText = after == std::string_view::npos ? after : rowStart + after;
        }
        if (!ended && nextNonText < rowStart + rowText.size())
            dutylist::RefuseNonTextCellsOfLine(rowText, row, path, dutylist::FileRowOfListRow(index));
        if (ended)
            break;
    }
    // The rows after the end are not read, but the user is told which of them hold a number.
    list.afterEnd.endRow = static_cast<int>(rows.Row());
    while (rows.Next(cells, count, rowText))
        if (dutylist::StartsWithNumber(Trimmed(cells[ColNumber])))
            list.afterEnd.Add(static_cast<int>(rows.Row()));
    if (const std::optional<dutylist::OpenQuote>& open = rows.Open())
        throw dutylist::OpenQuoteError(path, open->row, open->line);
    return list;
}

// A workbook's rows as views into their cell texts.
std::vector<RowCells> WorkbookListRows(const FanSelProject::DutyListRows& sheetRows)
{
    std::vector<RowCells> rows(sheetRows.size());
    for (std::size_t i = 0; i < sheetRows.size(); ++i)
        std::copy_n(sheetRows[i].begin(), std::min(sheetRows[i].size(), rows[i].size()), rows[i].begin());
    return rows;
}

// How a flow or pressure cell reads: its values (the leading decimal number of each, 0 for none),
// whether it gives one or two of them (else the row is skipped), and whether each is a number above
// 0. A text reads as its leading number, mostly 0, and the selection finds no fan for a duty of 0 or
// below: such a cell is named for the user to check.
struct DutyCellReading {
    double first = 0;
    double second = 0;
    bool usable = false;
    bool positiveNumbers = false;
};

// The value of a cell of one to `mostDigits` decimal digits alone; none for any other.
std::optional<std::uint64_t> DigitsCell(std::string_view cell, std::size_t mostDigits)
{
    if (cell.empty() || cell.size() > mostDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : cell) {
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The value of a cell of one to fifteen decimal digits, as most duty cells are; none for any other.
std::optional<double> WholeNumberCell(std::string_view cell)
{
    const std::optional<std::uint64_t> digits = DigitsCell(cell, 15);
    return digits ? std::optional<double>(static_cast<double>(*digits)) : std::nullopt;
}

// How a cell that is not digits alone reads.
[[gnu::noinline]] DutyCellReading ReadingOfText(std::string_view cell)
{
    // Most such cells hold one number too: they are read as they stand, without a list of their values.
    std::vector<std::string> split;
    const bool single = platform::IsSingleDelimitedValue(cell, '/');
    if (!single) split = platform::SplitDelimitedText(cell, '/');
    const std::size_t count = single ? (cell.empty() ? 0 : 1) : split.size();
    const auto valueAt = [&](std::size_t i) -> std::string_view { return single ? std::string_view(cell) : split[i]; };
    DutyCellReading reading;
    reading.usable = count != 0 && count <= 2;
    reading.positiveNumbers = reading.usable;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = platform::LeadingDecimalNumber(valueAt(i));
        if (i == 0)
            reading.first = value;
        else if (i == 1)
            reading.second = value;
        reading.positiveNumbers = reading.positiveNumbers && value > 0 && dutylist::IsNumberText(valueAt(i), true);
    }
    if (!reading.usable)
        reading.first = reading.second = 0;
    return reading;
}

DutyCellReading ReadingOf(std::string_view cell)
{
    // A cell of digits alone reads as its number, which is above 0 unless it is 0.
    if (const std::optional<double> whole = WholeNumberCell(cell)) {
        DutyCellReading reading;
        reading.first = *whole;
        reading.usable = true;
        reading.positiveNumbers = *whole > 0;
        return reading;
    }
    return ReadingOfText(cell);
}

// The catalogue's answers for the texts of a list, each looked up once an import: the catalogue
// does not change while a list is read, and a list repeats its uses and fan types on every row.
class CatalogueAnswers {
public:
    const std::string& UseName(std::string_view text)
    {
        return Remembered(useNames_, text, [&] { return FanSelItem::FindUseName(text); });
    }
    const std::string& UseCode(std::string_view text)
    {
        return Remembered(useCodes_, text, [&] { return FanSelItem::FindUseCode(text); });
    }
    // The code of the catalogue's fan type of that use whose name in either language is the text;
    // empty when there is none.
    const std::string& FanTypeCode(std::string_view useCode, std::string_view fanTypeName)
    {
        if (lastFanType_ && lastFanType_->useCode == useCode && lastFanType_->name == fanTypeName)
            return lastFanType_->code;
        std::string key(useCode);
        key.append(1, '\0').append(fanTypeName);
        const std::string& code = Remembered(fanTypeCodes_, key, [&] { return FindFanTypeCode(useCode, fanTypeName); });
        lastFanType_ = LastFanType{std::string(useCode), std::string(fanTypeName), code};
        return lastFanType_->code;
    }

private:
    // The answer for the key, looked up the first time. A list gives the same texts row after row:
    // the answer given last is tried first.
    struct Answers {
        std::map<std::string, std::string, std::less<>> byKey;
        const std::pair<const std::string, std::string>* last = nullptr;
    };

    template <class LookUp>
    static const std::string& Remembered(Answers& answers, std::string_view key, LookUp&& lookUp)
    {
        if (answers.last && answers.last->first == key)
            return answers.last->second;
        auto found = answers.byKey.find(key);
        if (found == answers.byKey.end())
            found = answers.byKey.emplace(std::string(key), lookUp()).first;
        answers.last = &*found;
        return found->second;
    }

    static std::string FindFanTypeCode(std::string_view useCode, std::string_view fanTypeName)
    {
        CMyList<CMyRecord> types(false);
        project::SelectRecords(types, catalogue::SlotSelectionEntries, {});
        for (int i = 0; i < types.Count(); ++i) {
            const CMyRecord* type = types.Get(i);
            if (type->GetText("usecode") == useCode &&
                (type->GetText("cn_name") == fanTypeName || type->GetText("en_name") == fanTypeName))
                return type->GetText("code");
        }
        return {};
    }

    Answers useNames_, useCodes_, fanTypeCodes_;
    // The fan type found last, by the texts it was asked for with.
    struct LastFanType {
        std::string useCode, name, code;
    };
    std::optional<LastFanType> lastFanType_;
};

// The whole number a cell starts with, as the C library reads it; a cell of a few digits alone, as
// most number and count cells are, is read on the spot.
int LeadingInteger(std::string_view cell)
{
    if (const std::optional<std::uint64_t> digits = DigitsCell(cell, 9))
        return static_cast<int>(*digits);
    return platform::LeadingDecimalInteger(cell);
}

// Gives the item's text the cell's; an empty cell leaves an empty text as it is.
void SetText(std::string& text, std::string_view cell)
{
    if (!cell.empty() || !text.empty())
        text.assign(cell);
}

// The item of one row, whose flow and pressure read usable.
std::unique_ptr<FanSelItem> ItemFromRow(const RowCells& row, const DutyCellReading& flow,
                                        const DutyCellReading& pressure, CatalogueAnswers& catalogue)
{
    auto item = std::make_unique<FanSelItem>();
    item->number = LeadingInteger(row[ColNumber]);
    SetText(item->tagNo, row[ColTagNo]);

    // The use and the fan design are kept only where the catalogue knows the fan type for the use.
    const std::string_view use = Trimmed(row[ColUse]), fanType = Trimmed(row[ColFanType]);
    const std::string& useCode = catalogue.UseCode(use);
    const std::string_view searchedUse = useCode.empty() && use.empty() ? std::string_view("ptfj") : std::string_view(useCode);
    SetText(item->fanTypeCode, catalogue.FanTypeCode(searchedUse, fanType));
    if (item->fanTypeCode.empty()) {
        item->useCode.clear();
    } else {
        SetText(item->useCode, use);
        SetText(item->useName, catalogue.UseName(use));
        SetText(item->designFanType, fanType);
        SetText(item->designSeries, Trimmed(row[ColSeries]));
        SetText(item->designDoubleFan, Trimmed(row[ColDoubleFan]));
    }

    item->SetFlow(flow.first, flow.second);
    item->pressureType = row[ColTotalPressure].empty() ? 1 : 0;
    item->SetPressure(pressure.first, pressure.second);
    item->SetFlowUnit(0);
    item->SetPressureUnit(0);
    SetText(item->designPower, row[ColPower]);
    SetText(item->designNoise, row[ColNoise]);
    item->count = row[ColCount].empty() ? 1 : LeadingInteger(row[ColCount]);
    SetText(item->remark, row[ColRemark]);
    SetText(item->motorType, row[ColMotorType]);
    // The list builds the texts it shows when it shows the item.
    item->RefreshDisplayMapWhenRead();
    return item;
}

// Notes the flow and pressure of a row that are not numbers above 0.
void NoteDutyToCheck(const DutyCellReading& flow, const DutyCellReading& pressure, int fileRow,
                     dutylist::DutyListSummary& summary)
{
    const bool skipped = !flow.usable || !pressure.usable;
    if (!flow.positiveNumbers)
        summary.notes.push_back({fileRow, dutylist::DutyField::Flow, skipped});
    if (!pressure.positiveNumbers)
        summary.notes.push_back({fileRow, dutylist::DutyField::Pressure, skipped});
}

} // namespace

std::vector<std::string> FanSelProject::SplitDutyListLine(std::string_view line, std::size_t maxCells)
{
    std::vector<std::string_view> cells(std::min(maxCells, line.size() + 1));
    // An empty line is one empty cell.
    std::size_t count = 1;
    std::string_view row;
    dutylist::ListRows<dutylist::Norvo4Quotes>(platform::MemoryBytes{line}).Next(cells, count, row);
    return {cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min(count, cells.size()))};
}

bool FanSelProject::ReadDutyListText(const std::string& path, DutyListRows& rows)
{
    std::string bytes;
    for (const RowCells& cells : TextListRows(dutylist::ReadListText(path, bytes), path).rows)
        rows.emplace_back(cells.begin(), cells.end());
    return true;
}

bool FanSelProject::ReadDutyListExcel(const std::string& path, DutyListRows& rows)
{
    COLEExcel excel;
    if (!excel.Open(false))
        return false;
    excel.OpenWorkbook(path);
    // The list's columns, and its rows up to the first one past the most an import takes: the rest
    // of the sheet is passed over as it is read.
    excel.SelectActiveSheet({static_cast<std::uint32_t>(FirstSheetRow + dutylist::MaxListRows),
                             static_cast<std::uint32_t>(DutyListColumns)});
    for (int y = FirstSheetRow; !excel.GetCellValue(1, y).empty(); ++y) {
        if (static_cast<std::size_t>(y - FirstSheetRow) == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        std::vector<std::string> row;
        row.reserve(DutyListColumns);
        for (int x = 1; x <= DutyListColumns; ++x)
            row.push_back(excel.GetCellValue(x, y));
        dutylist::RefuseNonTextCells(row, path, excel.ActiveSheetName(), y);
        rows.push_back(std::move(row));
    }
    excel.Quit();
    return true;
}

dutylist::DutyListSummary FanSelProject::ImportDutyList(const std::string& path, bool fromExcel)
{
    const std::unique_ptr<project::WaitMessage> wait = project::ShowWaitMessage("Loading......");
    dutylist::DutyListSummary summary;
    // The rows' cells are views into what was read: the list's text, or the sheet's cell texts.
    std::string bytes;
    DutyListRows sheetRows;
    std::vector<RowCells> rows;
    if (fromExcel) {
        if (!ReadDutyListExcel(path, sheetRows))
            return summary;
        rows = WorkbookListRows(sheetRows);
    } else {
        TextList list = TextListRows(dutylist::ReadListText(path, bytes), path);
        rows = std::move(list.rows);
        summary.afterEnd = std::move(list.afterEnd);
    }
    CatalogueAnswers catalogue;
    std::string waitText;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (wait->TextShowsNow()) {
            dutylist::WriteProcessingText(i + 1, waitText);
            wait->SetText(waitText);
        }
        if (rows[i][ColNumber].empty())
            break;
        const DutyCellReading flow = ReadingOf(rows[i][ColFlow]);
        const DutyCellReading pressure = ReadingOf(PressureCell(rows[i]));
        NoteDutyToCheck(flow, pressure, dutylist::FileRowOfListRow(i), summary);
        if (flow.usable && pressure.usable) {
            items.Add(ItemFromRow(rows[i], flow, pressure, catalogue).release());
            ++summary.imported;
        }
        // The item holds copies of the row's texts: a sheet's long texts are not held twice.
        if (i < sheetRows.size())
            sheetRows[i] = {};
    }
    return summary;
}
