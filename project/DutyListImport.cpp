// The duty-list import: a designer's list of fan duties, one per row, becomes new selection items.
#include "common/catalogue/CatalogueLayout.h"
#include "common/dutylist/DutyListFile.h"
#include "common/excel/OLEExcel.h"
#include "platform/base/DelimitedText.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "project/WaitMessage.h"

#include <memory>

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

std::string Trim(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The cell the pressure is read from: the total pressure, or the static one when that is empty.
const std::string& PressureCell(const std::vector<std::string>& row)
{
    return row[ColTotalPressure].empty() ? row[ColStaticPressure] : row[ColTotalPressure];
}

// The flow or pressure values of a cell: one, or two separated by "/"; false for none or more.
bool ReadDutyValues(const std::string& cell, double& first, double& second)
{
    const std::vector<std::string> values = platform::SplitDelimitedText(cell, '/');
    if (values.empty() || values.size() > 2)
        return false;
    first = platform::LeadingDecimalNumber(values[0]);
    second = values.size() == 2 ? platform::LeadingDecimalNumber(values[1]) : 0;
    return true;
}

// The code of the catalogue's fan type of that use whose name in either language is the text;
// empty when there is none.
std::string FindFanTypeCode(const std::string& useCode, const std::string& fanTypeName)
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

// The item of one row, or null when its flow or pressure cannot be read.
std::unique_ptr<FanSelItem> ItemFromRow(const std::vector<std::string>& row)
{
    double flow = 0, flow2 = 0, pressure = 0, pressure2 = 0;
    if (!ReadDutyValues(row[ColFlow], flow, flow2))
        return nullptr;
    const bool staticPressure = row[ColTotalPressure].empty();
    if (!ReadDutyValues(PressureCell(row), pressure, pressure2))
        return nullptr;

    auto item = std::make_unique<FanSelItem>();
    item->number = platform::LeadingDecimalInteger(row[ColNumber]);
    item->tagNo = row[ColTagNo];
    item->useCode = Trim(row[ColUse]);
    item->useName = FanSelItem::FindUseName(item->useCode);
    item->designFanType = Trim(row[ColFanType]);
    item->designSeries = Trim(row[ColSeries]);
    item->designDoubleFan = Trim(row[ColDoubleFan]);

    std::string useCode = FanSelItem::FindUseCode(item->useCode);
    if (useCode.empty() && item->useCode.empty())
        useCode = "ptfj";
    item->fanTypeCode = FindFanTypeCode(useCode, item->designFanType);
    if (item->fanTypeCode.empty()) {
        item->useCode.clear();
        item->designFanType.clear();
        item->designSeries.clear();
        item->designDoubleFan.clear();
        item->useName.clear();
    }

    item->SetFlow(flow, flow2);
    item->pressureType = staticPressure ? 1 : 0;
    item->SetPressure(pressure, pressure2);
    item->SetFlowUnit(0);
    item->SetPressureUnit(0);
    item->designPower = row[ColPower];
    item->designNoise = row[ColNoise];
    item->count = row[ColCount].empty() ? 1 : platform::LeadingDecimalInteger(row[ColCount]);
    item->remark = row[ColRemark];
    item->motorType = row[ColMotorType];
    item->RefreshDisplayMap();
    return item;
}

// How a flow or pressure cell reads: whether it gives one or two values (else the row is skipped),
// and whether each of them is a number above 0. A text reads as its leading number, mostly 0, and
// the selection finds no fan for a duty of 0 or below: such a cell is named for the user to check.
struct DutyCellReading {
    bool usable = false;
    bool positiveNumbers = false;
};

DutyCellReading ReadingOf(const std::string& cell)
{
    const std::vector<std::string> values = platform::SplitDelimitedText(cell, '/');
    DutyCellReading reading;
    reading.usable = !values.empty() && values.size() <= 2;
    reading.positiveNumbers = reading.usable;
    for (const std::string& value : values)
        reading.positiveNumbers = reading.positiveNumbers && dutylist::IsNumberText(value, true)
                                  && platform::LeadingDecimalNumber(value) > 0;
    return reading;
}

// Notes the flow and pressure of a row that are not numbers above 0.
void NoteDutyToCheck(const std::vector<std::string>& row, int fileRow, dutylist::DutyListSummary& summary)
{
    const DutyCellReading flow = ReadingOf(row[ColFlow]);
    const DutyCellReading pressure = ReadingOf(PressureCell(row));
    const bool skipped = !flow.usable || !pressure.usable;
    if (!flow.positiveNumbers)
        summary.notes.push_back({fileRow, dutylist::DutyField::Flow, skipped});
    if (!pressure.positiveNumbers)
        summary.notes.push_back({fileRow, dutylist::DutyField::Pressure, skipped});
}

} // namespace

std::vector<std::string> FanSelProject::SplitDutyListLine(std::string_view line, std::size_t maxCells)
{
    std::vector<std::string> cells;
    bool quoted = false;
    std::size_t cellStart = 0;
    for (std::size_t i = 0; i < line.size() && cells.size() < maxCells; ++i) {
        const char c = line[i];
        if (c == '"' || c == '\'') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back(line.substr(cellStart, i - cellStart));
            cellStart = i + 1;
        }
    }
    if (cells.size() < maxCells)
        cells.emplace_back(line.substr(cellStart));
    return cells;
}

bool FanSelProject::ReadDutyListText(const std::string& path, DutyListRows& rows)
{
    const std::string text = dutylist::ReadListText(path);
    dutylist::TextLines lines(text);
    std::string_view line;
    for (std::size_t header = 0; header < HeaderLines; ++header)
        lines.Next(line);
    while (lines.Next(line) && !Trim(line).empty()) {
        // Cells past the columns read are never looked at; a short row reads as one whose missing
        // cells are empty.
        std::vector<std::string> cells = SplitDutyListLine(line, DutyListColumns);
        cells.resize(DutyListColumns);
        // The import ends at a row without a number: what follows it is no part of the list, so
        // only a row that continues the list counts against the bound (a spreadsheet program
        // writes lines of empty cells, or a totals line, after a full list).
        const bool endsList = cells[ColNumber].empty();
        if (!endsList && rows.size() == dutylist::MaxListRows)
            throw dutylist::TooManyRowsError(path);
        if (!endsList)
            dutylist::RefuseNonTextCells(cells, path, {}, dutylist::FileRowOfListRow(rows.size()));
        rows.push_back(std::move(cells));
        if (endsList)
            break;
    }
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
    DutyListRows rows;
    if (fromExcel ? !ReadDutyListExcel(path, rows) : !ReadDutyListText(path, rows))
        return summary;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        wait->SetText(platform::Sprintf("Processing(No.%d)......", static_cast<int>(i + 1)));
        if (rows[i][ColNumber].empty())
            break;
        NoteDutyToCheck(rows[i], dutylist::FileRowOfListRow(i), summary);
        if (std::unique_ptr<FanSelItem> item = ItemFromRow(rows[i])) {
            items.Add(item.release());
            ++summary.imported;
        }
        // The item holds what it takes of the row's texts: a list of long texts is held once.
        rows[i] = {};
    }
    return summary;
}
