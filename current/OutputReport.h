#pragma once
// COutputReport: what Norvo4 prints for a project. A data sheet per item (the template of the item's
// fan kind and language filled from the item, its chosen candidate and the open project, with the
// performance picture and the outline drawing), the report run that puts the sheets of the ticked
// workbench rows into one document with the handbook pages of their fan types, and the handbook
// pages themselves.
//
// The main window makes one for a command and drops it afterwards; it keeps nothing between calls.
// Every report it builds belongs to the caller or to the container it is appended to.
#include "output/report/MVQReport.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class FanSelItem;

class COutputReport : public CMVQReport {
public:
    // The sheet of the item's kind and language, filled; null when the template is missing (the
    // path is shown). The item must have a chosen candidate. A catalogue fault met while filling
    // leaves through its exception, and nothing of the sheet is left behind.
    std::unique_ptr<CMVQReport> CreateDataSheet(FanSelItem& item);
    // Sets every parameter and picture of a sheet whose template is loaded.
    void FillDataSheet(FanSelItem& item, CMVQReport& report);
    // The item's sheet in the modal preview, with the handbook pages when the user asks for them.
    void PreviewItemSheet(FanSelItem& item);

    // The sheets of the ticked workbench rows whose items have a chosen candidate, in list order, in
    // one document, then (when the user asks) the handbook pages of their fan types, each once;
    // shown in the modal preview. False when no ticked row gave a sheet or the container template
    // is missing.
    bool PreviewCheckedSheets();

    // The handbook pages of a fan type: "lib/data/<name>.out.grf", else the common fallback
    // "lib/Report/Handbook _Out.grf"; an empty name is "default_cn". Never null.
    std::unique_ptr<CMVQReport> CreateHandbookPages(const std::string& handbookName);

    // ---- Project lists ----------------------------------------------------------------------

    // The columns of the equipment list and the row texts of one item in it (text i is column i;
    // the texts after the columns stay empty). A text is cut to fit 254 bytes in code page 936,
    // never inside a character.
    static constexpr int SummaryColumns = 30;
    static constexpr int SummaryTextCount = 50;
    static constexpr std::size_t SummaryTextBytes = 255;
    struct SummaryRow {
        std::array<std::string, SummaryTextCount> texts;
        void Set(int column, std::string_view text);
        const std::string& Get(int column) const { return texts[static_cast<std::size_t>(column)]; }
        void Clear();
    };

    // The whole project as one workbook: the equipment list, in inner mode the fittings list, and
    // the pulley and belt list, each on a sheet of its own; written to the target with ".xlsx"
    // ensured and opened with the desktop's opener once it was written. This object must be new.
    void ExportProjectListToExcel(const std::string& target);
    // The motor and the found accessories of every item; null when the template is missing (the
    // path is shown).
    std::unique_ptr<CMVQReport> CreateFittingsList();
    // The pulleys and belts of the belt-driven items with a saved drive; null when the template is
    // missing (the path is shown).
    std::unique_ptr<CMVQReport> CreatePulleyBeltList();
    // The row texts of the item, after its outline drawing was looked up again.
    static void FillSummaryRow(FanSelItem& item, SummaryRow& row);

    // The template of a kind's sheet in the run's language ("lib/Report/belt_cn.grf"); "" for a
    // kind outside 0 to 4.
    static std::string DataSheetTemplatePath(int kind);
    static std::string ContainerTemplatePath();
    static std::string HandbookPagesPath(const std::string& handbookName);
    static std::string HandbookFallbackPath();

private:
    // Appends the handbook pages of a name unless no template of them is on disk (the fallback
    // missing as well): such a report would only add blank pages.
    void AppendHandbookPages(CMVQReport& target, const std::string& handbookName);
    // "是否导出技术规范？": true on Yes.
    bool AskForHandbook();
    void FillCommonHead(FanSelItem& item, CMVQReport& report);
    void FillBelt(FanSelItem& item, CMVQReport& report);
    void FillDirect(FanSelItem& item, CMVQReport& report);
    void FillPipe(FanSelItem& item, CMVQReport& report);
    void FillAxial(FanSelItem& item, CMVQReport& report);
    void FillRoof(FanSelItem& item, CMVQReport& report);
    void FillPictures(FanSelItem& item, CMVQReport& report, bool multiCurve);
};

// Makes the outline picture of an item for a sheet at a size in pixels and returns the picture
// file, "" when the item has none. The run's outline renderer serves unless another is installed.
using OutlinePictureMaker = std::function<std::string(FanSelItem& item, int width, int height)>;
// Installs a maker (null: the run's renderer) and returns the previous one.
OutlinePictureMaker SetOutlinePictureMaker(OutlinePictureMaker maker);
