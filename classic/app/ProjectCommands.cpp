#include "classic/app/ProjectCommands.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/app/PartSelectMng.h"
#include "classic/project/DutyListImport.h"
#include "classic/project/FanSelProject.h"
#include "common/UnstorableTexts.h"
#include "common/lang/MultiLanguage.h"
#include "controls/WaitProgres.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace classic {

namespace {

constexpr const char* ProjectFilter = "岚朔风机选型工程(*.qnz)|*.qnz";
constexpr const char* DutyListFilter = "Excel(*.xls)|*.xls|CSV File(*.csv)|*.csv";

// The import's wait texts in the shared wait window.
class WaitImportProgress : public ImportProgress {
public:
    explicit WaitImportProgress(QWidget* owner) : owner_(owner) {}
    void Show(const std::string& text) override { wait_ = std::make_unique<CCutomProgres>(text, owner_); }
    void SetText(const std::string& text) override { CCutomProgres::SetText(text); }
    void Close() override { wait_.reset(); }
    bool TextShowsNow() const override { return CCutomProgres::TextShowsAtOnce(); }

private:
    QWidget* owner_;
    std::unique_ptr<CCutomProgres> wait_;
};

} // namespace

CProjectCommands::CProjectCommands(TNorvoMainForm& form) : QObject(&form), form_(form), project_(form.Project())
{
    setObjectName(QStringLiteral("ProjectCommands"));
    checkedLanguage_ = form_.EnMenu->isChecked() ? form_.EnMenu : form_.CnMenu;
    Connect();
}

CProjectCommands::~CProjectCommands() = default;

std::string CProjectCommands::Translated(const std::string& chinese) const
{
    return LgText("TNorvoMainForm *", chinese);
}

std::string CProjectCommands::Translated(const platform::UserText& message) const
{
    return LgText("TNorvoMainForm *", message);
}

void CProjectCommands::Connect()
{
    auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { platform::RunGuarded([this, handler] { handler(this); }); });
    };
    on(form_.act_NewPrj, [](CProjectCommands* c) { c->act_NewPrjExecute(); });
    on(form_.act_OpenPrj, [](CProjectCommands* c) { c->act_OpenPrjExecute(); });
    on(form_.act_SavePrj, [](CProjectCommands* c) { c->act_SavePrjExecute(); });
    on(form_.act_saveas, [](CProjectCommands* c) { c->act_saveasExecute(); });
    on(form_.act_import, [](CProjectCommands* c) { c->act_importExecute(); });
    on(form_.XLS1, [](CProjectCommands* c) { c->XLS1Click(); });
    // The recent-file menu is rebuilt by the open it starts: the entry is read before that, and the
    // open runs once the menu has finished with its entry.
    connect(form_.pmReOpenMenus, &QMenu::triggered, this, [this](QAction* entry) {
        const std::string path = platform::FromQ(entry->toolTip());
        QMetaObject::invokeMethod(
            this, [this, path] { platform::RunGuarded([this, path] { RecentFileClick(path); }); }, Qt::QueuedConnection);
    });
    for (QAction* entry : {form_.CnMenu, form_.EnMenu})
        connect(entry, &QAction::triggered, this,
                [this, entry] { platform::RunGuarded([this, entry] { ChineseMenuClick(entry); }); });
}

// ---- the save question ------------------------------------------------------------------------

bool CProjectCommands::AskToSave() { return project_.QuerySave(); }

bool CProjectCommands::FormCloseQuery()
{
    if (!AskToSave())
        return false;
    form_.AddRecentFile(project_.FilePath);
    return true;
}

// ---- new, open, recent ------------------------------------------------------------------------

void CProjectCommands::Relist()
{
    // Blocks of items that are gone would only wait to be pushed out.
    if (auto* parts = form_.findChild<CPartSelectMng*>()) {
        std::vector<std::uint64_t> ids;
        for (const auto& block : parts->Blocks())
            if (!project_.FindItem(block->itemId))
                ids.push_back(block->itemId);
        for (std::uint64_t id : ids)
            parts->DropBlock(id);
    }
    form_.lv1->clear();
    for (int i = 0; i < project_.Items.Count(); ++i)
        form_.AddItemRow(*project_.Items.Get(i));
    form_.ArrangePanel();
}

void CProjectCommands::act_NewPrjExecute()
{
    if (!AskToSave())
        return;
    form_.AddRecentFile(project_.FilePath);
    project_.Reset();
    form_.UpdateCaption();
    Relist();
    form_.act_PrjParamExecute();
}

void CProjectCommands::OpenFile(const std::string& path)
{
    if (!project_.LoadFromFile(path))
        project_.ShowLoadError();
    form_.AddRecentFile(path);
}

void CProjectCommands::act_OpenPrjExecute()
{
    if (!AskToSave())
        return;
    form_.AddRecentFile(project_.FilePath);
    platform::FileDialogRequest request;
    request.title = Translated("打开工程");
    request.filter = Translated(ProjectFilter);
    request.initialDir = openDialogFolder_;
    if (const auto chosen = platform::OpenFileDialog(request)) {
        openDialogFolder_ = platform::ExtractFilePath(chosen->path);
        OpenFile(chosen->path);
    }
    form_.AddRecentFile(project_.FilePath);
    form_.UpdateCaption();
    Relist();
}

void CProjectCommands::RecentFileClick(const std::string& path)
{
    if (!AskToSave())
        return;
    OpenFile(path);
    form_.UpdateCaption();
    Relist();
}

// ---- save, save as ----------------------------------------------------------------------------

bool CProjectCommands::act_SavePrjExecute()
{
    const bool wasModified = project_.Modified;
    // An unchanged project is written too.
    project_.Modified = true;
    const bool saved = project_.Save();
    if (saved)
        form_.AddRecentFile(project_.FilePath);
    else
        project_.Modified = wasModified;
    form_.UpdateCaption();
    return saved;
}

void CProjectCommands::act_saveasExecute()
{
    platform::FileDialogRequest request;
    request.title = Translated("工程另存为");
    request.filter = Translated(ProjectFilter);
    const auto chosen = platform::SaveFileDialog(request);
    if (!chosen)
        return;
    const std::string path = platform::ChangeFileExt(chosen->path, ".qnz");
    // Only a written file becomes the project's path and enters the recent list.
    if (project_.SaveToFile(path)) {
        project_.FilePath = path;
        form_.AddRecentFile(path);
    }
    form_.UpdateCaption();
}

// ---- duty lists -------------------------------------------------------------------------------

void CProjectCommands::act_importExecute()
{
    platform::FileDialogRequest request;
    request.title = Translated("请选择导入文件");
    request.filter = DutyListFilter;
    if (openDialogFolder_.empty())
        openDialogFolder_ = platform::ProgramFolder();
    request.initialDir = openDialogFolder_;
    const auto chosen = platform::OpenFileDialog(request);
    if (!chosen)
        return;
    openDialogFolder_ = platform::ExtractFilePath(chosen->path);
    const int first = project_.Items.Count();
    dutylist::DutyListSummary summary;
    try {
        WaitImportProgress progress(&form_);
        summary = project_.ImportDutyList(chosen->path, chosen->filterIndex == 1, &progress);
    } catch (const platform::Exception& refusal) {
        // The file's readers sit below the translation service: their refusal speaks the
        // program's language here.
        throw platform::Exception(Translated(refusal.Text()));
    }
    form_.AddItemRows(first);
    // The user learns what arrived and which rows to check.
    platform::MessageBox(dutylist::SummaryText(summary, [this](const std::string& text) { return Translated(text); }),
                         Translated(platform::CaptionInfo), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CProjectCommands::XLS1Click()
{
    platform::FileDialogRequest request;
    request.title = Translated("创建导入文件");
    request.filter = DutyListFilter;
    const auto chosen = platform::SaveFileDialog(request);
    if (!chosen)
        return;
    const std::string extension = chosen->filterIndex == 1 ? ".xls" : ".csv";
    const std::string target = platform::ChangeFileExt(chosen->path, extension);
    const std::string source = platform::ProgramFile("lib/template/import_" +
                                                     CMultiLanguage::GetInstance().CurrentLanguage() + extension);
    if (platform::FileExists(source) && platform::CopyFileSafely(source, target))
        platform::OpenDocument(target);
    else
        platform::ShowMessage(Translated("创建导入文件失败！！！"));
}

// ---- language ---------------------------------------------------------------------------------

void CProjectCommands::ChineseMenuClick(QAction* entry)
{
    QAction* before = checkedLanguage_;
    // The menu has moved the check mark already; it stays where it was unless the change is made.
    before->setChecked(true);
    if (entry == before)
        return;
    if (platform::MessageBox("修改语言，软件将重新启动，是否继续？", "警告",
                             platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    // A changed project is saved by the question itself; writing it once more would ask again
    // about the texts its file cannot hold, whatever the first answer was.
    const bool hadChanges = project_.Modified;
    if (!AskToSave())
        return;
    if (!hadChanges && project_.Items.Count() > 0 && !RewriteBeforeRestart())
        return;
    entry->setChecked(true);
    checkedLanguage_ = entry;
    form_.AddRecentFile(project_.FilePath);
    const std::string code = entry->property("Tag").toInt() != 0 ? "en" : "cn";
    // Only the next run reads the new language. Translating this ending program's windows again
    // would put the design texts back into the duty panel, and through its fields into the
    // selected item, so the project would count as changed and the close would ask once more.
    CMultiLanguage& language = CMultiLanguage::GetInstance();
    language.SetLanguage(code, false);
    language.SaveConfig();
    // The project's path is one argument of its own (empty for an untitled project).
    platform::StartProgram(platform::ProgramExecutable(), {project_.FilePath}, platform::ProgramFolder());
    form_.close();
}

// The next run opens the project from its file, so an unchanged one is written too. Without a file
// to open (untitled, or its file gone) the language stays and nothing restarts unless that save
// happened. A file that is there already holds the unchanged project, and a failed write leaves
// it as it was: the change goes on when only the rewrite failed (a read-only folder), though not
// when the user stops it to correct texts the file cannot hold.
bool CProjectCommands::RewriteBeforeRestart()
{
    if (project_.FilePath.empty() || !platform::FileExists(project_.FilePath))
        return act_SavePrjExecute();
    if (!ConfirmSaveWithUnstorableTexts(project_.TextsTheFileCannotHold()))
        return false;
    project_.WriteFile(project_.FilePath);
    return true;
}

CProjectCommands* AttachProjectCommands(TNorvoMainForm& form) { return new CProjectCommands(form); }

} // namespace classic
