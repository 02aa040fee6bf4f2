#pragma once
// The main window's commands on the project's items and the duty panel's own handlers: duplicate,
// copy and paste, delete one or the ticked items, move up and down, the batch selection of the
// ticked items, the motor and belt-drive dialog, the header fields written back into the selected
// item, the safety-factor edit and the pole buttons of the axial page.
//
// Every command that changes the project marks it modified, so closing asks before the change is
// lost. The commands live with the window (a child object made by AttachItemCommands).
#include <QObject>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

class QLineEdit;
class QTreeWidgetItem;

namespace classic {

class FanSelItem;
class FanSelProject;
class TNorvoMainForm;

class CItemCommands : public QObject {
    Q_OBJECT

public:
    explicit CItemCommands(TNorvoMainForm& form);
    ~CItemCommands() override;

    // Duplicate: a copy of the selected item appended with the next index (its number kept).
    void act_CopyExecute();
    // Ctrl+C keeps a copy of the selected item (none without a selected row); Ctrl+V appends a
    // new copy of it as duplicate does.
    void act_CopyItemExecute();
    void act_InsertItemExecute();
    const FanSelItem* ClipboardItem() const { return clipboard_.get(); }
    // Delete the selected item, or every ticked one, after the question.
    void act_DelItemExecute();
    void Act_DeleteBatchExecute();
    // Move the selected item one row up or down: the two items exchange their indexes and rows.
    void btn1Click();
    void btn2Click();
    // The selection of every ticked row from its stored duty, each under its wait message.
    void act_AllSelectExecute();
    // The motor and belt-drive dialog for the selected item; its row is rewritten afterwards.
    void Button3Click();
    void cbxSafeCoffClick();
    void suiButton2Click();
    void suiButton3Click();

    // What the batch selection runs for one ticked row (the selection controller's stored run);
    // tests put their own in its place.
    using BatchRun = std::function<void(FanSelItem&, QTreeWidgetItem*)>;
    void SetBatchRun(BatchRun run) { batchRun_ = std::move(run); }

private:
    void Connect();
    void AppendCopyOf(const FanSelItem& source);
    bool AskDelete(const char* question) const;
    void DeleteRow(QTreeWidgetItem* row);
    void FocusFirstRow();
    void MoveSelected(int step);
    void HeaderFieldChanged(QLineEdit* edit);
    std::string Translated(const std::string& chinese) const;

    TNorvoMainForm& form_;
    FanSelProject& project_;
    std::unique_ptr<FanSelItem> clipboard_;
    BatchRun batchRun_;
};

// A whole number of the text ("12", "-3", with blanks around); false for anything else, an empty
// text or a number outside int32.
bool ParseWholeNumber(const std::string& text, std::int32_t& value);

// Text with its "%d" and "%s" replaced in order by the arguments (a missing argument gives an
// empty text, "%%" is one "%"), so a translated pattern can never read past what it was given.
std::string FormatPattern(const std::string& pattern, std::initializer_list<std::string> arguments);

// Creates the main window's item commands and wires them to its controls.
CItemCommands* AttachItemCommands(TNorvoMainForm& form);

} // namespace classic
