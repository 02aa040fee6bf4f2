#pragma once
// The one facade for message boxes, question boxes and file or folder dialogs.
//
// Code of every layer calls these functions; a backend decides how they are shown. The GUI
// programs install the Qt backend (platform/gui); tests install ScriptedDialogs, which records
// every request and answers from a script, so no test ever blocks on a dialog. Without a backend
// a message is written to standard error and answered with its default button.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Buttons, icons and answers keep the values of the original platform's message box.
enum MessageFlags : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, // the second button is the default (No of Yes/No)
    // The box shows without taking the keyboard from whatever program has it, and comes before its
    // user as the program brings it (GuiDialogs' quiet box presenter): for a notice that comes
    // while the user may be typing elsewhere. It blocks the call until it is answered, but not the
    // program's other windows.
    MB_NOFOCUS = 0x8000,
    MB_BUTTONMASK = 0x0F,
    MB_ICONMASK = 0xF0,
    MB_DEFMASK = 0xF00,
};

enum MessageAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The standard captions of the suite's message boxes.
inline constexpr const char* CaptionError = "错误";
inline constexpr const char* CaptionWarning = "警告";
inline constexpr const char* CaptionNotice = "注意";
inline constexpr const char* CaptionInfo = "信息";

struct FileDialogRequest {
    std::string title;
    std::string filter;          // original notation: "Project(*.qnz)|*.qnz|All(*.*)|*.*"
    int filterIndex = 1;         // 1-based, as in the original
    std::string initialDir;
    std::string fileName;
    std::string defaultExt;
};

struct FileDialogResult {
    std::string path;
    int filterIndex = 1;
};

struct ShownMessage {
    enum class Kind { MessageBox, ShowMessage, OpenFile, SaveFile, SelectFolder };
    Kind kind = Kind::MessageBox;
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned flags) = 0;
    virtual std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> SelectFolder(std::string_view title, std::string_view initialDir) = 0;
};

// Installs a backend; returns the previous one. Null restores the standard-error backend.
std::unique_ptr<DialogBackend> SetDialogBackend(std::unique_ptr<DialogBackend> backend);

// The application title, used as the caption of ShowMessage and of shown exceptions.
void SetApplicationTitle(std::string title);
const std::string& ApplicationTitle();

int MessageBox(std::string_view text, std::string_view caption, unsigned flags = MB_OK);
// A plain information box with the application title and an OK button.
void ShowMessage(std::string_view text);
// Shows an exception as the original platform did: its message (a full stop added when it does not
// end in punctuation), the application title, an error icon.
void ShowException(std::string_view message);
std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request);
std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request);
std::optional<std::string> SelectFolderDialog(std::string_view title, std::string_view initialDir = {});

// A backend for tests: records every request in order and answers from queues. An empty answer
// queue gives the default: the default button (the first one, IDOK or IDYES, unless MB_DEFBUTTON2
// makes it the second) and a cancelled file dialog.
class ScriptedDialogs : public DialogBackend {
public:
    std::vector<ShownMessage> shown;
    std::deque<int> answers;
    std::deque<std::optional<FileDialogResult>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;

    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
    std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> SelectFolder(std::string_view title, std::string_view initialDir) override;

    // Every request shown so far, "text|caption" a line: what a failing test prints.
    std::string Transcript() const;
};

// Installs a ScriptedDialogs for the scope of a test and restores the previous backend afterwards.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
    ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }

private:
    ScriptedDialogs* dialogs_;
    std::unique_ptr<DialogBackend> previous_;
};

} // namespace platform
