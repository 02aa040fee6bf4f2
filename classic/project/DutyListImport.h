#pragma once
// Duty lists: the customer's fan schedule, one row per fan with 13 columns from the sequence
// number to the remark, after two header rows; read from comma-separated text (code page 936) or
// from a workbook's active sheet, and turned into new selection items.
#include "common/dutylist/DutyListSummary.h"

#include <array>
#include <deque>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace classic {

class FanSelItem;

inline constexpr int DutyListColumns = 13;
inline constexpr int DutyListHeaderRows = 2;

// One row of a duty list: always 13 cells (a short row is filled with empty cells), each a view into
// the texts of the list it was read from.
using DutyRow = std::array<std::string_view, DutyListColumns>;

// A duty list as read: its rows, and the texts their cells view (a comma-separated list's whole text
// and the unquoted texts of its quoted cells, or a workbook's cell texts). A row costs no text of its
// own until an item takes its texts. The texts stay where they are when the list is moved.
struct DutyList {
    std::vector<DutyRow> rows;
    std::deque<std::string> texts;
    // A comma-separated list's numbered rows after the row that ended it.
    dutylist::RowsAfterEnd afterEnd;

    // Keeps `text` as long as the list and answers a view of it.
    std::string_view Keep(std::string text) { return texts.emplace_back(std::move(text)); }
};

// The wait window of an import: shown with the first text, changed per row, closed at the end
// (also when the import ends by an exception). The program shows it; the model only tells it.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void Show(const std::string& text) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Close() = 0;
    // Whether a text set now comes to the screen; the import writes a row's text only then.
    virtual bool TextShowsNow() const { return true; }
};

// The names an imported row is matched against: the catalogue's category keys in catalogue order
// and the fan-use keys of the settings in their order (both untranslated).
struct DutyListNames {
    std::vector<std::string> categories;
    std::vector<std::string> fanUseKeys;
};
// The categories of the loaded catalogue and the settings' fan uses.
DutyListNames CurrentDutyListNames();

// The names as a list shows them, each translated once for a whole import: a category's name in
// the group "TQuickEnter *", a fan use's in the group "fantype", each with its untranslated name.
struct ShownDutyListNames {
    ShownDutyListNames(const DutyListNames& names);
    std::vector<std::pair<std::string, std::string>> categories; // shown, untranslated
    std::vector<std::pair<std::string, std::string>> fanUses;

    // The last text looked up among the shown names of one kind and where it was found first (npos:
    // nowhere): the rows of a list mostly repeat the texts of the row before.
    struct LastLookUp {
        std::string text;
        std::size_t found = std::string::npos;
        bool known = false;
    };
    mutable LastLookUp lastCategory;
    mutable LastLookUp lastFanUse;
};

// The first row of comma-separated text: cells split at commas only, blanks around a cell trimmed, a
// cell in double quotes may hold commas, blanks and line ends ("" inside it is one quote). The
// first `maxCells` cells.
std::vector<std::string> SplitDutyListLine(std::string_view line,
                                           std::size_t maxCells = std::numeric_limits<std::size_t>::max());
// The same cells as views: into the line where a cell's text stands in it as it is, else into a text
// kept in `kept` (a quoted cell that holds "" or text after its closing quote). Answers how many
// cells there were, at most `cells.size()`.
std::size_t SplitDutyListLine(std::string_view line, std::span<std::string_view> cells, std::deque<std::string>& kept);
// The rows of a comma-separated file after its header rows, up to the first blank row or the first
// row without a sequence number (where the import ends), and the numbered rows after it. The file
// is code page 936 (UTF-8 when it starts with the UTF-8 byte-order mark). Raises
// platform::Exception when the file cannot be read, holds more rows than an import takes
// (dutylist::MaxListRows) or ends inside a quoted cell.
DutyList ReadDutyListCsv(const std::string& path);
// The rows of the workbook's active sheet from row 3, columns A to M, up to the first row whose
// column A is empty. Raises platform::Exception when the workbook cannot be read or holds more
// rows than an import takes.
DutyList ReadDutyListWorkbook(const std::string& path);

// A new item from one row (cell 0 must not be empty): the row's identity, duty and texts, the
// category whose translated name is cell 2, the fan use whose translated name is cell 11 (else the
// first), every series ticked, and the duty also in m3/h and Pa.
std::unique_ptr<FanSelItem> ItemFromDutyRow(const DutyRow& row, const ShownDutyListNames& names);
// Notes the row's flow and the pressure it is read from when they are not numbers (a whole number
// or one with decimals) whose whole part, which the item takes, is above 0; `fileRow` is the row's
// place in the file or sheet.
void NoteDutyToCheck(const DutyRow& row, int fileRow, dutylist::DutyListSummary& summary);

} // namespace classic
