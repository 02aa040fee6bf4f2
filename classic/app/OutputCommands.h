#pragma once
// The main window's output commands: the data sheet of the selected item, the data sheets of the
// ticked items in one preview, the equipment list of the project exported as a workbook, and the
// outline drawings of the selected or ticked items saved where the user says.
#include "platform/base/Dialogs.h"

#include <QObject>

namespace classic {

class TNorvoMainForm;

class COutputCommands : public QObject {
public:
    // Owned by the window; binds the window's report and list actions.
    explicit COutputCommands(TNorvoMainForm& form);

    // The selected item's sheet, when it has a chosen candidate.
    void act_ReportExecute();
    // The sheets of the ticked rows whose items have a chosen candidate, from the top, the first
    // holding the others, in one preview.
    void act_ReportBatchExecute();
    // The project's equipment list to a workbook the user names; a message when the project has no
    // items.
    void act_outputAllExecute();
    // The selected item's filled outline drawing saved where the user says, when it has a drawing.
    void act_OutputDwgExecute();
    // The same for each ticked row from the top whose item has a drawing.
    void act_DwgBatchExecute();

    // The save dialog of the list, kept with its folder between uses.
    platform::FileDialogRequest tmpSaveDlg;

private:
    TNorvoMainForm& form_;
};

// Creates the window's output commands (owned by the window).
COutputCommands* AttachOutputCommands(TNorvoMainForm& form);

} // namespace classic
