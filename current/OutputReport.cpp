/*
 * Builds the printed documents from report templates. Template paths are made from the program
 * folder, a folder under lib and the project's language code. A data sheet is loaded from its
 * kind's template and handed to FillDataSheet, and both preview methods add handbook pages only
 * after the user answers Yes. PreviewCheckedSheets walks the workbench list and loads the
 * container template at the first row that gives a sheet. It then appends every sheet, gathers the
 * handbook names along the way, and appends their pages once at the end.
 */
#include "current/OutputReport.h"

#include "common/MyList.h"
#include "common/lang/MultiLanguage.h"
#include "current/DgvUnit.h"
#include "current/EnsureFileExtension.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelItem.h"
#include "project/ProjectSettings.h"

#include <array>

namespace {

// The text group under which LgText looks up the handbook question and its caption.
constexpr const char* Group = "COutputReport *";

// The kind words of the sheet templates, by fan kind.
constexpr std::array<const char*, 5> KindWords = {"belt", "direct", "axial", "pipe", "roof"};

std::string LanguageCode() { return project::CurrentProjectSettings().LanguageCode(); }

void ShowMissingTemplate(const std::string& path)
{
    platform::ShowMessage("unable open report source \n " + path);
}

} // namespace

std::string COutputReport::DataSheetTemplatePath(int kind)
{
    // A kind outside 0 to 4 gives "", which CreateDataSheet reports as a missing template rather
    // than indexing past KindWords; kind 0 in language "cn" gives "lib/Report/belt_cn.grf".
    if (kind < 0 || kind >= static_cast<int>(KindWords.size()))
        return {};
    return platform::ProgramFolder() + "lib/Report/" + KindWords[static_cast<std::size_t>(kind)] + "_" +
           LanguageCode() + ".grf";
}

std::string COutputReport::ContainerTemplatePath()
{
    return platform::ProgramFolder() + "lib/Report/all_" + LanguageCode() + ".grf";
}

std::string COutputReport::HandbookPagesPath(const std::string& handbookName)
{
    const std::string name = handbookName.empty() ? std::string("default_cn") : handbookName;
    return platform::ProgramFolder() + "lib/data/" + EnsureFileExtension(name, ".out.grf");
}

std::string COutputReport::HandbookFallbackPath()
{
    return platform::ProgramFolder() + "lib/Report/Handbook _Out.grf";
}

std::unique_ptr<CMVQReport> COutputReport::CreateDataSheet(FanSelItem& item)
{
    auto sheet = std::make_unique<CMVQReport>();
    const std::string path = DataSheetTemplatePath(item.GetKind());
    if (path.empty() || !platform::FileExists(path)) {
        ShowMissingTemplate(path);
        return nullptr;
    }
    sheet->LoadFromFile(path);
    FillDataSheet(item, *sheet);
    return sheet;
}

void COutputReport::PreviewItemSheet(FanSelItem& item)
{
    std::unique_ptr<CMVQReport> sheet = CreateDataSheet(item);
    if (!sheet)
        return;
    // The question is asked only after the sheet was made, so a missing template never asks it.
    if (AskForHandbook())
        AppendHandbookPages(*sheet, item.GetHandbookName());
    sheet->Preview();
}

bool COutputReport::PreviewCheckedSheets()
{
    TDgvUnit* workbench = DgvUnit();
    if (!workbench)
        return false;
    platform::StringGrid& list = *workbench->lv1;
    std::unique_ptr<CMVQReport> container;
    CMyList_S<std::string> handbookNames;
    bool result = false;
    // The scan starts at row 2, so rows 0 and 1 never give a sheet; the box in column 1 counts
    // only when it reads exactly true.
    for (int row = 2; row < list.RowCount(); ++row) {
        if (list.CheckBoxState(1, row) != true)
            continue;
        FanSelItem* item = workbench->GetRowItem(row);
        if (!item || !item->HasSelectedResult())
            continue;
        // Set before the container exists, yet a missing container template still makes the run
        // return false.
        result = true;
        // The container template is loaded at the first qualifying row, so a run without one
        // neither checks that template nor opens a preview.
        if (!container) {
            const std::string path = ContainerTemplatePath();
            if (!platform::FileExists(path)) {
                ShowMissingTemplate(path);
                return false;
            }
            container = std::make_unique<CMVQReport>();
            container->LoadFromFile(path);
        }
        // The container owns what is appended to it; a sheet that could not be made adds nothing.
        container->AddSubReport(CreateDataSheet(*item).release());
        const std::string name = item->GetHandbookName();
        // Each name is kept once, in the order first met, so several items of one fan type append
        // its pages only once.
        if (handbookNames.IndexOf(name) < 0)
            handbookNames.Add(name);
    }
    if (container) {
        // One question for the whole run, asked after every sheet is appended.
        if (AskForHandbook())
            for (int i = 0; i < handbookNames.Count(); ++i)
                AppendHandbookPages(*container, handbookNames.Get(i));
        container->Preview();
    }
    return result;
}

std::unique_ptr<CMVQReport> COutputReport::CreateHandbookPages(const std::string& handbookName)
{
    std::string path = HandbookPagesPath(handbookName);
    // A name without pages of its own falls back to the common file; that file may be missing too,
    // which AppendHandbookPages checks.
    if (!platform::FileExists(path))
        path = HandbookFallbackPath();
    auto pages = std::make_unique<CMVQReport>();
    pages->LoadFromFile(path);
    return pages;
}

void COutputReport::AppendHandbookPages(CMVQReport& target, const std::string& handbookName)
{
    std::unique_ptr<CMVQReport> pages = CreateHandbookPages(handbookName);
    // Pages that are not appended are destroyed with the pointer when it leaves scope.
    if (!platform::FileExists(pages->TemplatePath))
        return;
    target.AddSubReport(pages.release());
}

bool COutputReport::AskForHandbook()
{
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter declines the handbook.
    return platform::MessageBox(LgText(Group, "是否导出技术规范？"), LgText(Group, "注意"),
                                platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}
