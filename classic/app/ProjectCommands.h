#pragma once
// The main window's project commands: new project, open (by dialog and from the recent-file list),
// save, save as, the duty-list import and its template, the language change with the restart, and
// the question before the window closes.
//
// A save that fails never changes where the project lives: its path, Modified and the recent-file
// list stay as they were, so the next save or close still knows the project is unsaved.
#include "platform/base/UserText.h"

#include <QObject>

#include <string>

class QAction;

namespace classic {

class FanSelProject;
class TNorvoMainForm;

class CProjectCommands : public QObject {
    Q_OBJECT

public:
    explicit CProjectCommands(TNorvoMainForm& form);
    ~CProjectCommands() override;

    void act_NewPrjExecute();
    void act_OpenPrjExecute();
    void RecentFileClick(const std::string& path);
    // Save (even an unchanged project); true when the file was written.
    bool act_SavePrjExecute();
    void act_saveasExecute();
    void act_importExecute();
    void XLS1Click();
    // Both entries of the language menu.
    void ChineseMenuClick(QAction* entry);
    // Whether the window may close: the save question, then the project's path to the recent list.
    bool FormCloseQuery();

private:
    void Connect();
    // The save question of the project (a failed save keeps it where it was).
    bool AskToSave();
    // Opens the file into the project (its refusal shown), then the list shows the project.
    void OpenFile(const std::string& path);
    // The list shows the project's items anew.
    void Relist();
    // Writes an unchanged project with items before the restart; false when the language must stay.
    bool RewriteBeforeRestart();
    std::string Translated(const std::string& chinese) const;
    std::string Translated(const platform::UserText& message) const;

    TNorvoMainForm& form_;
    FanSelProject& project_;
    // The open dialog's folder, kept between its uses as the dialog kept it.
    std::string openDialogFolder_;
    // The language entry that carries the check mark.
    QAction* checkedLanguage_ = nullptr;
};

// Creates the main window's project commands and wires them to its controls.
CProjectCommands* AttachProjectCommands(TNorvoMainForm& form);

} // namespace classic
