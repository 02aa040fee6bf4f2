#pragma once
// COutputReport: what Norvo prints and exports. The data sheet of one item (its kind's template in
// the current language, filled by the item's presenter, with the outline drawing on a landscape
// sheet of its own), the equipment list of the whole project written as a workbook and opened with
// the desktop's opener, and the fittings list of the chosen accessories that the workbook carries.
//
// The main window makes one for a command and drops it afterwards; it keeps nothing between calls.
// Every report it hands out belongs to the caller or to the report it is appended to.
#include "output/report/MVQReport.h"

#include <memory>
#include <string>
#include <vector>

namespace classic {

class FanSelItem;

class COutputReport : public CMVQReport {
public:
    // The filled sheet of an item with a chosen candidate, with the drawing sheet appended when
    // the drawing template exists and a drawing was made; null (the path shown) when the kind's
    // template is missing.
    std::unique_ptr<CMVQReport> CreateDataSheet(FanSelItem& item);
    // The item's sheet in the modal preview, from which the user prints or exports it.
    void PreviewItemSheet(FanSelItem& item);
    // The sheets of the items that have a chosen candidate in one modal preview: the first sheet
    // holds the others. Nothing is shown when none has.
    void PreviewSheets(const std::vector<FanSelItem*>& items);

    // Fills this object with the equipment list of the open project (and, when the settings show
    // accessories, the fittings list) and writes it as a workbook to the target with its extension
    // replaced by ".xlsx"; the workbook is opened once it was written. This object must be new.
    void ExportProjectListToExcel(const std::string& target);
    // The chosen accessories of every item, one row each; null (the path shown) when the template
    // is missing.
    std::unique_ptr<CMVQReport> CreateFittingsList();

    // The templates in the current language: "lib/Report/belt_cn.grf" for kind 0 ("" for a kind
    // outside 0 to 3), the drawing sheet, the equipment list and the fittings list.
    static std::string DataSheetTemplatePath(int kind);
    static std::string DrawingSheetTemplatePath();
    static std::string EquipmentListTemplatePath();
    static std::string FittingsListTemplatePath();
    // The file the equipment list is written to for a chosen name.
    static std::string WorkbookPath(const std::string& target);
};

} // namespace classic
