#pragma once
// Norvo4's open project: the header, the selection items, a small map of per-project view
// settings and the path of the project file, with the project file and its recovery copy.
//
// One project exists for the whole run (TheFanSelProject). After every applied change the
// program writes a recovery copy "<file>.<run stamp>.~tmp" beside the project file; opening a file
// for which a recovery copy exists offers to restore it.
#include "common/MyList.h"
#include "common/UnstorableTexts.h"
#include "common/dutylist/DutyListSummary.h"
#include "project/CBaseInfo.h"
#include "project/FanSelItem.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SafeFileWriter;
}
namespace project {
struct ProjectFileContent;
enum class ProjectFileStatus;
}

class FanSelProject : public CBaseInfo {
public:
    // An untitled project with an empty item list.
    FanSelProject();
    FanSelProject(const FanSelProject&) = delete;
    FanSelProject& operator=(const FanSelProject&) = delete;

    CMyList<FanSelItem> items{true};
    // Per-project settings kept in the file ("curvetype": the curve page's choice).
    CMyMap<std::string, std::string> viewSettings{"0"};
    std::string fileName;
    std::int32_t formatVersion = 6;
    std::string signature; // the text that opens every project file

    // The placeholder path of an untitled project: the program folder's "~~NEWFILE".
    static std::string UntitledFileName();

    // An untitled project: placeholder file name, header defaults, no items, default view settings.
    void NewUntitled();
    // True unless the project's file name (not its folder) holds ".qnz".
    bool IsUntitled() const;
    // Deletes this run's recovery copy, resets the header and empties the items; the file name
    // and view settings stay. Returns true.
    bool Reset();

    int GetItemCount() const { return items.Count(); }
    // Removes the item at a list position and closes the gap in the numbering: every number above
    // the deleted item's goes down by one. A position outside the list changes nothing. Returns index.
    int DeleteItem(int index);
    // The smallest number not below the item count + 1 that no item carries.
    int NextFreeNumber() const;
    bool IsNumberUsedByOther(int number, int ownNumber) const;

    // Writes the whole project to the path through a temporary file in its folder, so a failure
    // leaves an existing file as it was. Shows the failure and returns false.
    bool WriteFile(const std::string& path);
    // WriteFile; on success the path becomes the file name and the recovery copies of this run for
    // the path and for the previous file name are deleted.
    bool SaveToFile(const std::string& path);
    // Opens a project file into the project, first offering a recovery copy of the path (this run's,
    // or an earlier run's not older than the file and holding other bytes). A file that cannot be
    // opened, is not a project file, is of a later version or is damaged leaves the project and its
    // file name as they were and returns false; an unreadable or damaged file is reported. Another
    // program's file and a later version's are not: `refusal` (when given) receives which of the two it was.
    bool LoadFromFile(const std::string& path, project::ProjectFileStatus* refusal = nullptr);
    // LoadFromFile without the offer: the file as it is on disk.
    bool ReadFromFile(const std::string& path, project::ProjectFileStatus* refusal = nullptr);

    std::string RecoveryFileName() const;
    bool HasRecoveryCopy() const;
    // Writes the whole project to its recovery copy and returns the copy's name. Never throws; a
    // failure is shown once per project as a warning.
    std::string WriteRecoveryCopy();

    // The bytes of the project file as WriteFile writes them.
    std::string FileBytes() const;
    // The texts that the file, written in code page 936, cannot hold, named by field and item, in
    // the order the file holds them.
    UnstorableTexts TextsTheFileCannotHold() const;

    // ---- Duty-list import ----------------------------------------------------------------------

    // The cell texts of a duty list, a row per fan duty, in column order.
    using DutyListRows = std::vector<std::vector<std::string>>;
    // The number of columns a duty-list row is read with.
    static constexpr int DutyListColumns = 14;

    // Appends one new item per usable row of a duty list, read from the active sheet of a workbook
    // (.xlsx or .xls) when fromExcel, else from comma-separated text in code page 936. The rows are
    // read completely before the first item is added, so a file that cannot be read, or holds more
    // rows than an import takes (dutylist::MaxListRows), adds nothing (its error leaves through
    // platform::Exception). The header, file name and recovery copy stay as they are; the caller
    // refills the lists. Answers how many items were added and which rows hold a flow or pressure
    // that is not a number above 0 (imported all the same when the row gives one or two values,
    // else skipped).
    dutylist::DutyListSummary ImportDutyList(const std::string& path, bool fromExcel);
    // The rows of a comma-separated duty list: the lines after the two header lines, up to the
    // first blank line or the first row without a number (where the import ends), each cut into
    // cells at commas outside quotes and cut or filled up with empty cells to the columns read. Always true when it returns; raises platform::Exception when the
    // file cannot be read or holds more rows than an import takes.
    static bool ReadDutyListText(const std::string& path, DutyListRows& rows);
    // The rows of the active sheet of a workbook: from row 3, the first 14 cells of every row, up to
    // the first row whose first cell is empty. False when spreadsheet reading cannot be started;
    // raises platform::Exception when the workbook cannot be read or holds more rows than an
    // import takes.
    static bool ReadDutyListExcel(const std::string& path, DutyListRows& rows);
    // Cuts one line of a comma-separated duty list into its cells, the first `maxCells` of them.
    static std::vector<std::string> SplitDutyListLine(std::string_view line,
                                                      std::size_t maxCells = std::numeric_limits<std::size_t>::max());

private:
    // Streams the file's bytes into a writer; false when a write failed.
    bool WriteTo(platform::SafeFileWriter& writer) const;
    // Makes a completely read file the open project.
    void TakeOver(const std::string& path, std::unique_ptr<project::ProjectFileContent> content);

    bool recoveryWarningShown_ = false;
};

// The open project of the run.
FanSelProject& TheFanSelProject();
