#pragma once
// What a duty-list import did, for the message the programs show after it: how many items it
// added, the rows whose flow or pressure is not a number above 0, and the numbered rows a list holds
// after the row that ended it. Rows whose flow or pressure is no number above 0 are imported the way
// the list format reads them (a text gives 0), or skipped where they give no duty, and the
// selection finds no fan for them; the rows after the end of a list are not read. The user is told
// which rows to check.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dutylist {

enum class DutyField { Flow, Pressure };

// One cell of one row that is not a number above 0.
struct DutyRowNote {
    int row = 0;                      // the row in the file or sheet, counted from 1, header rows included
    DutyField field = DutyField::Flow;
    bool skipped = false;             // the row gave no item
};

// The rows of a comma-separated list after the row that ended it (a blank row, or a row without a
// number) whose first cell holds a number: the import does not read them.
struct RowsAfterEnd {
    int endRow = 0;            // the row that ended the list, counted as DutyRowNote::row
    int count = 0;             // how many numbered rows follow it
    std::vector<int> rows;     // the first MaxListedNotes of them

    void Add(int row);
};

struct DutyListSummary {
    int imported = 0;
    std::vector<DutyRowNote> notes;
    RowsAfterEnd afterEnd;
};

// A duty list has two header rows: the list's row at `index` (0-based) is this row of the file.
int FileRowOfListRow(std::size_t index);

// The wait text while the list's row `number` (from 1) becomes an item: "Processing(No.7)......".
std::string ProcessingText(std::size_t number);
// The same text written into `text`, whose memory is kept: an import writes it for every row.
void WriteProcessingText(std::size_t number, std::string& text);

// True when the text, blanks around it aside, is one finite decimal number: an optional sign and
// digits with at most one decimal point, followed by an exponent only where `allowExponent` is set.
bool IsNumberText(std::string_view text, bool allowExponent);

// The text shown after an import. `translate` turns each Chinese text into the program's language;
// "%d" in a text stands for a number. At most MaxListedNotes rows of each kind are listed by name.
inline constexpr std::size_t MaxListedNotes = 20;
std::string SummaryText(const DutyListSummary& summary, const std::function<std::string(const std::string&)>& translate);

} // namespace dutylist
