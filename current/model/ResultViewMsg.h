#pragma once
// The layout of the workbench list and the writing of its rows. The columns are not fixed in the
// program: "lib/data/resultconfig.xml" of the program folder holds seven column sets (project
// items, the candidates of each of the five fan kinds, belt-drive designs). ResultViewMsg reads
// them once, lays a set out as the list's two header rows, and writes rows from project items,
// candidates and belt-drive designs, converting flows and pressures into the project's display
// units and joining the two figures of a two-speed item.
//
// Every row keeps its number (the item's position in the project, or the candidate's or design's
// index) in the hidden column 0, through which the workbench maps rows to objects.
#include "current/model/ResultGrid.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class CCalResult;
class CResultRecord;
class CXMLNode;
class FanSelItem;
class FanSelProject;

// One column of a column set, as the layout file gives it.
struct ResultItem {
    std::string title;  // translated; also the column's identity in the list
    std::string unit;   // translated; "FlowUnit" and "PresUnit" stand for the display units
    int width = ResultGrid::DefaultColWidth;
    int datatype = 0;   // 0 text slot, 1 value slot, 2 display-map key
    std::string index;  // slot number or display-map key
    std::string format; // number pattern ("0", "0.00"); empty: the general number text
};

enum ResultColumnSet : int {
    SetAll = 0,
    SetBelt = 1,
    SetDirect = 2,
    SetAxial = 3,
    SetPipe = 4,
    SetRoof = 5,
    SetBeltSelect = 6,
    ResultColumnSetCount = 7,
};

class ResultViewMsg {
public:
    // The names of the sets in the layout file, by set index.
    static constexpr std::array<const char*, ResultColumnSetCount> SetNames = {
        "All", "Belt", "Direct", "Axial", "Pipe", "Roof", "BeltSelect"};
    // The file below the program folder.
    static constexpr const char* ConfigFileName = "lib/data/resultconfig.xml";

    ResultViewMsg(ResultGrid& grid, FanSelProject& project);
    ResultViewMsg(const ResultViewMsg&) = delete;
    ResultViewMsg& operator=(const ResultViewMsg&) = delete;

    // Reads the layout file of the program folder into the sets (emptied first). A missing,
    // malformed or damaged file is reported; the sets read before the fault keep their columns.
    bool LoadConfig();
    bool LoadConfigFile(const std::string& path);
    // Appends one column per child element of the node; false (reported) on a damaged column.
    bool ReadColumnSet(int set, CXMLNode& node);

    // The set's header rows and columns; nothing for a set index outside 0..6.
    void LayoutColumns(int set);

    void ShowProjectItems();
    void ShowCandidates(FanSelItem& item);
    void ShowNoCandidates();
    void ShowBeltDrive(const CResultRecord& design, bool show);
    void ShowBeltDrives(CCalResult& designs);
    // Rewrites a candidate row from the candidate whose number the row holds.
    void RefreshCandidateRow(FanSelItem& item, int row);
    // Rewrites the row of the project item at a position (row = index + 2).
    void RefreshItemRow(FanSelItem& item, int index, int number);
    // Writes one row. For the candidate sets (1 to 5) the record's own kind chooses the set.
    void WriteRow(FanSelItem* item, const CResultRecord* record, int set, int row, int number);
    // Sets the cell of the column with that title (translated here); nothing without such a column.
    void SetCellByTitle(int row, const std::string& title, const std::string& value);

    // A width the user dragged a column to, kept for every later layout of that title.
    void RememberColumnWidth(const std::string& title, int width) { widthByTitle[title] = width; }
    // The list column of a title as last laid out and extended; -1 when none.
    int ColumnOfTitle(const std::string& title) const;
    const std::vector<ResultItem>& ColumnSet(int set) const;

    // Title -> column number of the list as last laid out and extended.
    std::map<std::string, int> columnByTitle;
    // Title -> width the user last dragged a column of that title to; never cleared.
    std::map<std::string, int> widthByTitle;

private:
    bool ReadConfig(CXMLNode& root);
    void ClearSets();
    int DisplayFlowUnit() const;
    int DisplayPressureUnit() const;
    std::string UnitRowText(const std::string& unit) const;
    int ColumnWidth(const ResultItem& column) const;
    void HeadColumn(int col, const ResultItem& column);
    // The list column of a set column, appended at the right when its title has none yet.
    int ColumnFor(const ResultItem& column);

    // Writes the row of the project item its number (column 0) names.
    void WriteItemRow(int row);

    struct RowContext;
    std::string CellText(const ResultItem& column, const RowContext& row) const;
    std::string ValueCell(const ResultItem& column, const RowContext& row, double v) const;

    ResultGrid& grid_;
    FanSelProject& project_;
    std::array<std::vector<ResultItem>, ResultColumnSetCount> columnSets_;
};
