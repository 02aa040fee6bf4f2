// Opening a project file, with the offer to restore a recovery copy first.
#include "project/FanSelProject.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectSettings.h"
#include "project/RecoveryCopies.h"

namespace {

std::string Tr(const char* text)
{
    return CMultiLanguage::GetInstance().GetGroup("FanSelProject *")->Translate(text, text);
}

// A content object whose header starts as the project's (reset) header, into which reading merges.
std::unique_ptr<project::ProjectFileContent> ContentOver(const CBaseInfo& header)
{
    auto content = std::make_unique<project::ProjectFileContent>();
    // Starts from the reset header, because DecodeProjectFile merges into it (its brand map).
    content->header = header;
    return content;
}

bool RecoveryCopyWanted()
{
    // True only on a Yes answer; the second button, No, is the default.
    return platform::MessageBox(Tr("工程未正常保存关闭，是否恢复？"), Tr("警告"),
                                platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

void ShowDamaged(const std::string& path)
{
    platform::MessageBox(Tr("工程文件已损坏或不完整，无法打开：") + "\n" + path, Tr("错误"), platform::MB_ICONERROR);
}

// Lists the header's smart-selection limits that are not numbers; when every limit is a number,
// nothing is shown.
void ShowInvalidLimits(const CBaseInfo& header)
{
    const std::vector<std::string> captions = header.InvalidLimitCaptions();
    if (captions.empty())
        return;
    std::string text = Tr("工程的智能选型设置不是数字，选型时使用默认值：");
    for (const std::string& caption : captions)
        text += "\n" + Tr(caption.c_str());
    platform::MessageBox(text, Tr("警告"), platform::MB_ICONWARNING);
}

} // namespace

bool FanSelProject::LoadFromFile(const std::string& path, project::ProjectFileStatus* refusal)
{
    // Copies offered for the path are this run's or earlier runs' copies; only the first one is
    // tried.
    const auto copies = project::RecoveryCopiesToOffer(path, project::CurrentProjectSettings().RunStamp());
    if (!copies.empty() && RecoveryCopyWanted()) {
        const std::string& copy = copies.front();
        auto content = ContentOver(*this);
        std::string bytes;
        // The copy is decoded completely before the project file is touched, so a copy that cannot
        // be used leaves both the file and the project unchanged.
        if (platform::ReadWholeFile(copy, bytes, platform::read_limit::Project) &&
            project::DecodeProjectFile(bytes, *content).status == project::ProjectFileStatus::Ok) {
            // The copy's bytes replace the project file first; if that fails, nothing is taken
            // over and the copy stays on disk.
            if (!platform::WriteFileAtomically(path, bytes)) {
                platform::MessageBox("Copy File Error ", "Error", platform::MB_ICONERROR);
                return false;
            }
            // Deleted only once the project file holds the copy's bytes.
            project::DeleteWithRetries(copy);
            TakeOver(path, std::move(content));
            return true;
        }
        // The file on disk is still whole: open it instead.
        platform::MessageBox(Tr("恢复副本无法读取，将打开工程文件：") + "\n" + copy, Tr("错误"), platform::MB_ICONERROR);
    }
    return ReadFromFile(path, refusal);
}

bool FanSelProject::ReadFromFile(const std::string& path, project::ProjectFileStatus* refusal)
{
    platform::FileBytes file;
    if (!file.Open(path, platform::read_limit::Project)) {
        platform::MessageBox("Can't Open Project File\n" + path, "Error", platform::MB_ICONWARNING);
        return false;
    }
    auto content = ContentOver(*this);
    project::ProjectFileStatus status = project::DecodeProjectFile(file.Bytes(), *content).status;
    // Checked after decoding: a file changed by another program while it was read counts as
    // Damaged, whatever the decoder returned.
    if (!file.Intact())
        status = project::ProjectFileStatus::Damaged; // changed by another program while read
    switch (status) {
    case project::ProjectFileStatus::Ok: break;
    case project::ProjectFileStatus::Damaged: ShowDamaged(path); return false;
    default:
        // Another program's file, or a later version's: refused without a message; the caller
        // tells the user why.
        if (refusal)
            *refusal = status;
        return false;
    }
    TakeOver(path, std::move(content));
    return true;
}

void FanSelProject::TakeOver(const std::string& path, std::unique_ptr<project::ProjectFileContent> content)
{
    // Assigns only the CBaseInfo part; the view settings, items, file name and warning flag are
    // set below.
    static_cast<CBaseInfo&>(*this) = content->header;
    viewSettings = content->viewSettings;
    items.Clear();
    // The list takes ownership of each released item; the content then holds only null pointers
    // and is freed.
    for (auto& item : content->items)
        items.Add(item.release());
    content.reset();
    fileName = path;
    // A newly opened file may show the recovery-copy warning once again.
    recoveryWarningShown_ = false;
    // The display texts show the display units of the header just read.
    items.ForEach([](FanSelItem* item) { item->RefreshDisplayMapWhenRead(); });
    // Shown after the take-over, so the project is already open when its limits are reported.
    ShowInvalidLimits(*this);
}
