#pragma once
// The one project Norvo works on: a header of texts and the ordered, owned list of its items, with
// the project file "*.qnz" and the duty-list import.
//
// `Modified` is set by every change of the header or of an item (the editing code sets it; the
// import here does) and cleared by Reset, a successful save and a successful open, so closing asks
// before a change is lost.
#include "classic/project/FanSelItem.h"
#include "common/MyList.h"
#include "common/UnstorableTexts.h"
#include "common/dutylist/DutyListSummary.h"

#include <string>

namespace classic {

class ImportProgress;

class FanSelProject {
public:
    // Empty texts, no items, no path, not modified; then Reset.
    FanSelProject();
    FanSelProject(const FanSelProject&) = delete;
    FanSelProject& operator=(const FanSelProject&) = delete;

    std::string Name;
    double CreateTime = 0; // days since 30 December 1899, the fraction the time of day
    std::string CreateUser;
    std::string Remark;
    std::string Customer;
    std::string LinkMan;
    std::string Tel;
    std::string Fax;
    CMyList<FanSelItem> Items{true};
    std::string FilePath;
    bool Modified = false;

    // A new empty project: "Untitled", created now, no items, no path, not modified.
    void Reset();
    // The item with the stable id; null when the project holds none.
    FanSelItem* FindItem(std::uint64_t id);

    // Before the project is dropped: true at once when nothing changed; otherwise asks whether to
    // save (Yes saves and answers whether that worked, No resets the project, Cancel answers false).
    bool QuerySave();
    // Saves when modified, asking for a file name first when the project has none; the name gets
    // the extension ".qnz" and becomes the project's path only when the file was written. False
    // when the dialog was cancelled or the write failed.
    bool Save();
    // Writes the project to the path; a failure is shown as "Save Project File Error". Texts the
    // file cannot hold are named first, and the user may stop the save to correct them (false).
    bool SaveToFile(const std::string& path);
    // Writes the project file safely: a temporary file in the same folder, every write and the
    // close checked, then renamed over the target, so a failure leaves the target as it was.
    // Success clears Modified.
    bool WriteFile(const std::string& path);
    // Opens a project file into this project. A file that cannot be read, is not Norvo's project
    // file (Norvo4's among them), is of a newer version or is damaged leaves the project, its path
    // and Modified as they were and answers false, with the reason in LoadError() for the caller to
    // show. A file without the customer block clears the customer, contact, telephone and fax.
    bool LoadFromFile(const std::string& path);
    // Why the last LoadFromFile failed (translated, naming the file); empty after a success.
    const std::string& LoadError() const { return loadError_; }
    // Shows LoadError() in the error box (caption "错误", error icon), as every refusal is shown.
    void ShowLoadError() const;

    // Appends one new item per row of a duty list (comma-separated text, or a workbook when
    // fromExcel is set). The rows are all read before any item is appended, so a list that cannot
    // be read, or holds more rows than an import takes, raises platform::Exception and appends
    // nothing. Marks the project modified when items were appended. The progress, when given, shows
    // the wait texts. Answers how many items were appended and which rows hold a flow or pressure
    // that is not a number above 0 (read as its leading whole number all the same).
    dutylist::DutyListSummary ImportDutyList(const std::string& path, bool fromExcel, ImportProgress* progress = nullptr);

    // The bytes WriteFile writes.
    std::string FileBytes() const;
    // The texts that the file, written in code page 936, cannot hold, named by field and item, in
    // the order the file holds them.
    UnstorableTexts TextsTheFileCannotHold() const;

private:
    std::string loadError_;
};

// The open project of the run.
FanSelProject& TheProject();

} // namespace classic
