/*
 * Holds the one process-wide project: its header settings, numbered items, view settings and file
 * name. A new project starts under a fixed untitled name in the program folder. Saving writes
 * through a safe file writer, then takes on the new name and deletes the recovery copies of both
 * the old and the new name. Recovery copies are named from the file name and the run stamp, and a
 * failure to write one is reported once until the next new project. Deleting an item closes the
 * gap in the numbers above it.
 */
#include "project/FanSelProject.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectSettings.h"
#include "project/RecoveryCopies.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

std::string Tr(const char* text)
{
    return CMultiLanguage::GetInstance().GetGroup("FanSelProject *")->Translate(text, text);
}

} // namespace

// The signature bytes are converted from CP936 to UTF-8 once, at construction.
FanSelProject::FanSelProject() : signature(platform::Cp936ToUtf8(project::ProjectSignatureBytes))
{
    NewUntitled();
}

FanSelProject& TheFanSelProject()
{
    // A function-local static, created on the first call and shared by all callers.
    static FanSelProject project;
    return project;
}

std::string FanSelProject::UntitledFileName()
{
    // The name has no ".qnz", so IsUntitled treats it as untitled.
    return platform::ProgramFolder() + "~~NEWFILE";
}

void FanSelProject::NewUntitled()
{
    fileName = UntitledFileName();
    CBaseInfo::Reset();
    items.Clear();
    viewSettings.Clear();
    recoveryWarningShown_ = false;
}

bool FanSelProject::IsUntitled() const
{
    // A name counts as titled when ".qnz" appears anywhere in its file part, not only at the end.
    return platform::ExtractFileName(fileName).find(".qnz") == std::string::npos;
}

bool FanSelProject::Reset()
{
    // Unlike NewUntitled, this keeps fileName and viewSettings and leaves the warning flag alone.
    platform::DeleteFile(RecoveryFileName());
    CBaseInfo::Reset();
    items.Clear();
    return true;
}

int FanSelProject::DeleteItem(int index)
{
    const FanSelItem* item = items.Get(index);
    // An index with no item changes nothing. The index is returned either way.
    if (!item)
        return index;
    const int deleted = item->number;
    items.Delete(index);
    // Higher numbers move down by one, so deleting number 3 of 1..5 leaves 1..4.
    items.ForEach([&](FanSelItem* other) {
        if (other->number > deleted)
            --other->number;
    });
    return index;
}

int FanSelProject::NextFreeNumber() const
{
    // The count plus one, or the first number after it that no item holds: of the count + 1
    // numbers from there on, one at least is free.
    const int count = items.Count();
    // For example, count 3 with numbers 4, 5 and 7 takes offsets 0, 1 and 3, leaves offset 2 free,
    // and returns 6.
    std::vector<char> taken(static_cast<std::size_t>(count) + 1, 0);
    items.ForEach([&](const FanSelItem* item) {
        // The arithmetic uses long long so numbers near the int limits can't overflow.
        const long long offset = static_cast<long long>(item->number) - count - 1;
        if (offset >= 0 && offset <= count)
            taken[static_cast<std::size_t>(offset)] = 1;
    });
    const auto free = std::find(taken.begin(), taken.end(), 0);
    return count + 1 + static_cast<int>(free - taken.begin());
}

bool FanSelProject::IsNumberUsedByOther(int number, int ownNumber) const
{
    // An item's own number never counts as used, even when another item shares it.
    if (number == ownNumber)
        return false;
    bool used = false;
    items.ForEach([&](const FanSelItem* item) { used = used || item->number == number; });
    return used;
}

std::string FanSelProject::FileBytes() const
{
    return project::EncodeProjectFile(*this, viewSettings, items);
}

UnstorableTexts FanSelProject::TextsTheFileCannotHold() const
{
    return project::TextsTheFileCannotHold(*this, viewSettings, items);
}

bool FanSelProject::WriteFile(const std::string& path)
{
    platform::SafeFileWriter writer(path);
    if (!writer.IsOpen()) {
        platform::MessageBox("Can't Open Project File", "Error", platform::MB_ICONWARNING);
        return false;
    }
    // Commit runs only after every byte is written. Either failure shows one message and returns
    // false.
    if (!WriteTo(writer) || !writer.Commit()) {
        platform::ShowException("fwrite string error");
        return false;
    }
    return true;
}

bool FanSelProject::WriteTo(platform::SafeFileWriter& writer) const
{
    return project::EncodeProjectFile(*this, viewSettings, items,
                                      [&](std::string_view bytes) { return writer.Write(bytes); });
}

bool FanSelProject::SaveToFile(const std::string& path)
{
    if (!WriteFile(path))
        return false;
    // The old name's recovery copy is taken before fileName changes; the new name's copy is then
    // deleted too.
    const std::string previousCopy = RecoveryFileName();
    fileName = path;
    // The copy of the name the project had would otherwise be offered over that file's own content.
    platform::DeleteFile(previousCopy);
    platform::DeleteFile(RecoveryFileName());
    return true;
}

std::string FanSelProject::RecoveryFileName() const
{
    return project::RecoveryCopyName(fileName, project::CurrentProjectSettings().RunStamp());
}

bool FanSelProject::HasRecoveryCopy() const
{
    return platform::FileExists(RecoveryFileName());
}

std::string FanSelProject::WriteRecoveryCopy()
{
    const std::string name = RecoveryFileName();
    std::string error;
    // Writer errors and thrown exceptions both become the message text. The name is returned even
    // when the write fails.
    try {
        platform::SafeFileWriter writer(name);
        if (writer.IsOpen() && WriteTo(writer) && writer.Commit())
            return name;
        error = writer.Error();
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Shown once until NewUntitled clears the flag. Exceptions from the message box are swallowed,
    // so a failed backup never interrupts the caller.
    if (!recoveryWarningShown_) {
        recoveryWarningShown_ = true;
        try {
            platform::MessageBox(Tr("无法写入工程的恢复副本，未保存的更改没有备份：") + "\n" + name + "\n" + error,
                                 Tr("警告"), platform::MB_ICONWARNING);
        } catch (...) {
        }
    }
    return name;
}
