// The data sheet of one item: the kind's template filled by the item's presenter, and the outline
// drawing on a landscape sheet appended to it.
#include "classic/app/OutputReport.h"

#include "classic/project/FanSelItem.h"
#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"

#include <array>

namespace classic {

namespace {

// The kind words of the sheet templates, by fan kind.
constexpr std::array<const char*, 4> KindWords = {"belt", "direct", "axial", "pipe"};

std::string ReportFolder() { return platform::ProgramFolder() + "lib/Report/"; }

std::string LanguageCode() { return CMultiLanguage::GetInstance().CurrentLanguage(); }

} // namespace

std::string COutputReport::DataSheetTemplatePath(int kind)
{
    // A kind outside 0 to 3 gives "", which CreateDataSheet treats as a missing template; kind 2
    // in language "en" gives ReportFolder() + "axial_en.grf".
    if (kind < 0 || kind >= static_cast<int>(KindWords.size()))
        return {};
    return ReportFolder() + KindWords[static_cast<std::size_t>(kind)] + "_" + LanguageCode() + ".grf";
}

std::string COutputReport::DrawingSheetTemplatePath() { return ReportFolder() + "CadMap.grf"; }

std::string COutputReport::EquipmentListTemplatePath() { return ReportFolder() + "ReportModule_" + LanguageCode() + ".grf"; }

std::string COutputReport::FittingsListTemplatePath() { return ReportFolder() + "fittingout_" + LanguageCode() + ".grf"; }

std::unique_ptr<CMVQReport> COutputReport::CreateDataSheet(FanSelItem& item)
{
    const std::string path = DataSheetTemplatePath(item.GetKind());
    // Both an empty path and an absent file show the path and yield null, so callers must test the
    // result.
    if (path.empty() || !platform::FileExists(path)) {
        platform::ShowMessage("unable open report source \n " + path);
        return nullptr;
    }
    auto sheet = std::make_unique<CMVQReport>();
    sheet->LoadFromFile(path);
    // The item's presenter fills the loaded template.
    GetSelectCal(&item)->FillReport(*sheet);

    const std::string drawingPath = DrawingSheetTemplatePath();
    if (!platform::FileExists(drawingPath)) {
        platform::ShowMessage("there is a lack of report source \n " + drawingPath);
        // A missing drawing template still yields the filled data sheet, only without the drawing
        // page.
        return sheet;
    }
    auto drawing = std::make_unique<CMVQReport>();
    drawing->Landscape = true;
    // Printing leaves the drawing sheet out; the preview and the exports carry it.
    drawing->SubPrintFlag = false;
    drawing->LoadFromFile(drawingPath);
    // Ownership moves to the data sheet only when the picture was filled; otherwise the unique_ptr
    // deletes the unused drawing on return.
    if (GetSelectCal(&item)->FillReportPicture(*drawing))
        sheet->AddSubReport(drawing.release());
    return sheet;
}

void COutputReport::PreviewItemSheet(FanSelItem& item)
{
    // A null sheet, meaning the template was missing, opens no preview.
    if (std::unique_ptr<CMVQReport> sheet = CreateDataSheet(item))
        sheet->Preview();
}

void COutputReport::PreviewSheets(const std::vector<FanSelItem*>& items)
{
    std::unique_ptr<CMVQReport> container;
    for (FanSelItem* item : items) {
        if (!item || !item->HasSelectedResult())
            continue;
        std::unique_ptr<CMVQReport> sheet = CreateDataSheet(*item);
        // A null sheet moved into an empty container leaves it empty, so the next good sheet
        // becomes the holder: with A's template missing and B good, B holds the rest.
        if (!container)
            container = std::move(sheet);
        else if (sheet)
            container->AddSubReport(sheet.release());
    }
    // Nothing is shown when every item was skipped or failed.
    if (container)
        container->Preview();
}

} // namespace classic
