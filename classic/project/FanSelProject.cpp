/*
 * Implements the project's lifecycle: reset, lookup of items by stable id, saving and opening the
 * "*.qnz" file. Saving runs QuerySave → Save → SaveToFile → WriteFile. Each step can stop the
 * chain with false, and only a completed write clears Modified. Opening decodes the whole file
 * into a separate content object first, and copies it into the project only when the read
 * succeeded and the file stayed unchanged while it was read. TheProject holds the single instance.
 */
#include "classic/project/FanSelProject.h"

#include "classic/catalogue/ClassicStream.h"
#include "classic/project/ProjectFile.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

namespace classic {

namespace {

// All texts of this file are translated in the context "FanSelProject *".
std::string Tr(const char* text) { return LgText("FanSelProject *", text); }
std::string Tr(const platform::UserText& text) { return LgText("FanSelProject *", text); }

// Statuses other than the three named, a damaged file among them, fall to the
// damaged-or-incomplete text.
std::string LoadFailureText(ProjectFileStatus status)
{
    switch (status) {
    case ProjectFileStatus::NotProjectFile: return Tr("不是本软件的工程文件，无法打开：");
    case ProjectFileStatus::Norvo4File: return Tr("这是Norvo4的工程文件，请用Norvo4打开：");
    case ProjectFileStatus::NewerVersion: return Tr("工程文件由更新的版本保存，无法打开：");
    default: return Tr("工程文件已损坏或不完整，无法打开：");
    }
}

} // namespace

FanSelProject::FanSelProject() { Reset(); }

void FanSelProject::Reset()
{
    Modified = false;
    CreateTime = platform::DateTimeNow();
    Items.Clear();
    CreateUser.clear();
    Remark.clear();
    Customer.clear();
    LinkMan.clear();
    Tel.clear();
    Fax.clear();
    Name = "Untitled";
    FilePath.clear();
}

FanSelItem* FanSelProject::FindItem(std::uint64_t id)
{
    for (int i = 0; i < Items.Count(); ++i)
        if (FanSelItem* item = Items.Get(i); item->Id() == id)
            return item;
    return nullptr;
}

bool FanSelProject::QuerySave()
{
    if (!Modified)
        return true;
    // Yes answers whether the save worked. No discards the changes through Reset, so a later call
    // answers true at once. Cancel, or any other answer, keeps the project and answers false.
    switch (platform::MessageBox("工程已经被修改，是否需要保存", platform::CaptionWarning,
                                 platform::MB_YESNOCANCEL | platform::MB_ICONWARNING)) {
    case platform::IDYES: return Save();
    case platform::IDNO: Reset(); return true;
    default: return false;
    }
}

bool FanSelProject::Save()
{
    // An unmodified project answers true without writing, even when it has no path.
    if (!Modified)
        return true;
    std::string path = FilePath;
    if (path.empty()) {
        platform::FileDialogRequest request;
        request.title = Tr("保存工程");
        request.filter = Tr("岚朔风机选型工程(*.qnz)|*.qnz");
        const auto chosen = platform::SaveFileDialog(request);
        if (!chosen)
            return false;
        path = platform::ChangeFileExt(chosen->path, ".qnz");
    }
    // An untitled project takes the chosen name only once its file is written: a name whose write
    // failed must not be written to again later without asking.
    if (!SaveToFile(path))
        return false;
    FilePath = path;
    Modified = false;
    return true;
}

bool FanSelProject::SaveToFile(const std::string& path)
{
    // When the user stops here, the answer is false and no error message is shown.
    if (!ConfirmSaveWithUnstorableTexts(TextsTheFileCannotHold()))
        return false;
    const bool written = WriteFile(path);
    if (!written)
        platform::ShowMessage("Save Project File Error");
    return written;
}

bool FanSelProject::WriteFile(const std::string& path)
{
    platform::SafeFileWriter writer(path);
    // Commit comes only after every piece was written. A failure in either place returns false
    // before Modified is touched.
    if (!EncodeProjectFile(*this, [&](std::string_view piece) { return writer.Write(piece); }) || !writer.Commit())
        return false;
    Modified = false;
    return true;
}

std::string FanSelProject::FileBytes() const { return EncodeProjectFile(*this); }

UnstorableTexts FanSelProject::TextsTheFileCannotHold() const { return classic::TextsTheFileCannotHold(*this); }

bool FanSelProject::LoadFromFile(const std::string& path)
{
    platform::FileBytes file;
    if (!file.Open(path, platform::read_limit::Project)) {
        loadError_ = Tr("无法打开工程文件：") + "\n" + path;
        return false;
    }
    ProjectFileContent content;
    ProjectFileReadResult read = DecodeProjectFile(file.Bytes(), content);
    // Checked after decoding: a file that changed while it was read overrides even an Ok result as
    // damaged.
    if (!file.Intact())
        read = {ProjectFileStatus::Damaged, ChangedWhileReadReason()};
    file.Close();
    if (read.status != ProjectFileStatus::Ok) {
        loadError_ = LoadFailureText(read.status) + "\n" + path;
        // A detail line is added only when the read error carries a key.
        if (!read.error.Key().empty())
            loadError_ += "\n" + Tr(read.error);
        return false;
    }

    // The fields are replaced only past every failure return, so a failed open leaves the project
    // as it was.
    Name = std::move(content.Name);
    CreateTime = content.CreateTime;
    CreateUser = std::move(content.CreateUser);
    Remark = std::move(content.Remark);
    // A file from before the customer block knows no customer: the previous project's must not
    // pass for this one's.
    Customer = std::move(content.Customer);
    LinkMan = std::move(content.LinkMan);
    Tel = std::move(content.Tel);
    Fax = std::move(content.Fax);
    Items.Clear();
    // Each released item passes into Items, which owns and frees it from then on.
    for (auto& item : content.items)
        Items.Add(item.release());
    FilePath = path;
    Modified = false;
    // Cleared so LoadError() reads empty after a successful open.
    loadError_.clear();
    return true;
}

void FanSelProject::ShowLoadError() const
{
    platform::MessageBox(loadError_, Tr(platform::CaptionError), platform::MB_OK | platform::MB_ICONERROR);
}

FanSelProject& TheProject()
{
    static FanSelProject project;
    return project;
}

} // namespace classic
