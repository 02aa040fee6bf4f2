/*
 * Message boxes and file and folder dialogs go through one replaceable DialogBackend held in a
 * static. The default backend writes messages to standard error and declines every file and folder
 * dialog. ScriptedDialogs records each dialog it is asked for and answers from queued answers.
 * When a queue is empty it falls back to the default button or no result. ScopedScriptedDialogs
 * installs a ScriptedDialogs for its lifetime and puts the previous backend back when destroyed.
 * The title set here is the caption for ShowMessage and ShowException.
 */
#include "platform/base/Dialogs.h"

#include <cstdio>

namespace platform {
namespace {

class StderrDialogs : public DialogBackend {
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override
    {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        const unsigned buttons = flags & MB_BUTTONMASK;
        // With no one to answer, a yes/no box is taken as confirmed and anything else as OK.
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    std::optional<FileDialogResult> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> SelectFolder(std::string_view, std::string_view) override { return std::nullopt; }
};

std::unique_ptr<DialogBackend>& Backend()
{
    static std::unique_ptr<DialogBackend> backend = std::make_unique<StderrDialogs>();
    return backend;
}

std::string& Title()
{
    static std::string title;
    return title;
}

} // namespace

std::unique_ptr<DialogBackend> SetDialogBackend(std::unique_ptr<DialogBackend> backend)
{
    // Null restores the default, so Backend() never holds null.
    if (!backend)
        backend = std::make_unique<StderrDialogs>();
    // After the swap, backend holds the previous one, which goes back to the caller.
    std::swap(Backend(), backend);
    return backend;
}

void SetApplicationTitle(std::string title) { Title() = std::move(title); }
const std::string& ApplicationTitle() { return Title(); }

int MessageBox(std::string_view text, std::string_view caption, unsigned flags)
{
    return Backend()->MessageBox(text, caption, flags);
}

void ShowMessage(std::string_view text) { Backend()->MessageBox(text, Title(), MB_OK); }

void ShowException(std::string_view message)
{
    std::string text(message);
    if (!text.empty()) {
        const char last = text.back();
        // A period is added only after an ASCII character that is not already closing punctuation,
        // so "Disk full" becomes "Disk full."; a last byte from 0x80 on, part of a multi-byte
        // character, is left alone.
        if (last != '.' && last != '!' && last != '?' && last != ':' && static_cast<unsigned char>(last) < 0x80)
            text += '.';
    }
    Backend()->MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) { return Backend()->OpenFile(request); }
std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request) { return Backend()->SaveFile(request); }
std::optional<std::string> SelectFolderDialog(std::string_view title, std::string_view initialDir)
{
    return Backend()->SelectFolder(title, initialDir);
}

std::string ScriptedDialogs::Transcript() const
{
    std::string out;
    for (const ShownMessage& m : shown)
        out += m.text + "|" + m.caption + "\n";
    return out;
}

int ScriptedDialogs::MessageBox(std::string_view text, std::string_view caption, unsigned flags)
{
    shown.push_back({ShownMessage::Kind::MessageBox, std::string(text), std::string(caption), flags});
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    const unsigned buttons = flags & MB_BUTTONMASK;
    // With an empty queue, MB_YESNO | MB_DEFBUTTON2 gives IDNO and MB_OKCANCEL | MB_DEFBUTTON2
    // gives IDCANCEL; a second default on other button sets still gives IDOK.
    const bool second = (flags & MB_DEFMASK) == MB_DEFBUTTON2;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
        return second ? IDNO : IDYES;
    return second && buttons == MB_OKCANCEL ? IDCANCEL : IDOK;
}

std::optional<FileDialogResult> ScriptedDialogs::OpenFile(const FileDialogRequest& request)
{
    // For file dialogs the record puts the filter in its text and the dialog title in its caption.
    shown.push_back({ShownMessage::Kind::OpenFile, request.filter, request.title, 0});
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<FileDialogResult> ScriptedDialogs::SaveFile(const FileDialogRequest& request)
{
    shown.push_back({ShownMessage::Kind::SaveFile, request.filter, request.title, 0});
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::SelectFolder(std::string_view title, std::string_view)
{
    shown.push_back({ShownMessage::Kind::SelectFolder, {}, std::string(title), 0});
    if (folderAnswers.empty())
        return std::nullopt;
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

ScopedScriptedDialogs::ScopedScriptedDialogs()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The pointer is kept before ownership moves to Backend(), so tests can queue answers and read
    // the transcript through it.
    dialogs_ = dialogs.get();
    previous_ = SetDialogBackend(std::move(dialogs));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() { SetDialogBackend(std::move(previous_)); }

} // namespace platform
