/*
 * Shows the program's message boxes and its file and folder dialogs with Qt widgets, installed as
 * the dialog backend by InstallGuiDialogs. Each call first makes a DialogPlacement, builds the
 * widget on its owner and applies it. It then runs the dialog and turns the answer back into the
 * design's codes: ID values for boxes, a path and a one-based filter index for file dialogs. Boxes
 * flagged MB_NOFOCUS run through RunQuietly rather than exec, shown by a presenter that can be
 * swapped.
 */
#include "platform/gui/GuiDialogs.h"

#include "platform/gui/DialogPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace platform {
namespace {

struct FilterEntry {
    QString qtFilter;
};

// Design filters alternate a description and its patterns, split by '|'. For example,
// "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*.*)". A last description
// without patterns is dropped, and an empty filter gives none.
std::vector<QString> SplitFilter(std::string_view filter)
{
    std::vector<QString> out;
    const QStringList parts = ToQ(filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out.push_back(parts[i] + " (" + patterns + ")");
    }
    return out;
}

std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& r, QFileDialog::AcceptMode mode)
{
    // Made before the dialog so it sees only the program's own windows. Destroyed after the
    // dialog, so hidden splashes come back only once the dialog is gone.
    const DialogPlacement placement;
    QFileDialog dialog(placement.Owner(), ToQ(r.title), ToQ(r.initialDir));
    placement.Apply(dialog);
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists; saving takes any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const std::vector<QString> filters = SplitFilter(r.filter);
    QStringList list;
    for (const QString& f : filters)
        list << f;
    if (!list.isEmpty()) {
        dialog.setNameFilters(list);
        // The request's index is one-based and clamped: 0 picks the first filter, and 5 with two
        // filters picks the second.
        const int index = std::clamp(r.filterIndex, 1, static_cast<int>(list.size())) - 1;
        dialog.selectNameFilter(list[index]);
    }
    if (!r.defaultExt.empty())
        dialog.setDefaultSuffix(ToQ(r.defaultExt));
    if (!r.fileName.empty())
        dialog.selectFile(ToQ(r.fileName));
    // Cancelled, or accepted with nothing selected, gives no result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogResult result;
    result.path = FromQ(dialog.selectedFiles().first());
    // A selected filter not found in the list gives indexOf -1, which turns into 0 and is then
    // raised to 1.
    result.filterIndex = static_cast<int>(list.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1)
        result.filterIndex = 1;
    return result;
}

QuietBoxPresenter& Presenter()
{
    // Empty until SetQuietBoxPresenter gives one, and then the box is simply shown and raised.
    static QuietBoxPresenter presenter;
    return presenter;
}

// Shows `box`, which is not modal, without taking the keyboard, and waits for its answer: it blocks
// only this call, and the program's other windows go on.
void RunQuietly(QMessageBox& box)
{
    // Set before the box is shown, since it only counts when the window appears.
    box.setAttribute(Qt::WA_ShowWithoutActivating, true);
    QEventLoop loop;
    bool answered = false;
    // Connected before the box is presented, since a presenter may answer at once. The flag then
    // keeps the loop from starting after finished has already fired.
    QObject::connect(&box, &QDialog::finished, &loop, [&] {
        answered = true;
        loop.quit();
    });
    if (const QuietBoxPresenter presenter = Presenter()) {
        presenter(box);
    } else {
        box.show();
        box.raise();
    }
    if (!answered)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace

QuietBoxPresenter SetQuietBoxPresenter(QuietBoxPresenter presenter)
{
    // Returns the previous presenter, so a caller can put it back; passing an empty one restores
    // plain showing.
    std::swap(Presenter(), presenter);
    return presenter;
}

QString QtFilterFromDesign(std::string_view filter)
{
    QStringList list;
    for (const QString& f : SplitFilter(filter))
        list << f;
    // Filters are joined by ";;", the separator Qt's filter strings use.
    return list.join(";;");
}

int GuiDialogs::MessageBox(std::string_view text, std::string_view caption, unsigned flags)
{
    const DialogPlacement placement;
    QMessageBox box(placement.Owner());
    // A modal window takes the keyboard as it shows: a box that must not is left free (and made so
    // before its other flags, which a change of modality resets).
    if ((flags & MB_NOFOCUS) != 0)
        box.setWindowModality(Qt::NonModal);
    placement.Apply(box);
    // A box without a caption of its own is captioned with the program's title, which the desktop
    // would not put there by itself: the programs leave Qt's display name unset, since Qt appends
    // that name to every window's caption.
    box.setWindowTitle(ToQ(caption.empty() ? std::string_view(ApplicationTitle()) : caption));
    box.setText(ToQ(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (flags & MB_BUTTONMASK) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // A second default button maps to No for Yes/No layouts and to Cancel for OK/Cancel; other
    // layouts keep Qt's default.
    if ((flags & MB_DEFMASK) == MB_DEFBUTTON2) {
        const unsigned buttons = flags & MB_BUTTONMASK;
        if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            box.setDefaultButton(QMessageBox::No);
        else if (buttons == MB_OKCANCEL)
            box.setDefaultButton(QMessageBox::Cancel);
    }
    int answer = 0;
    if ((flags & MB_NOFOCUS) != 0) {
        RunQuietly(box);
        // The quiet box has no exec result, so the answer is taken from the button that was
        // clicked.
        answer = box.standardButton(box.clickedButton());
    } else {
        answer = box.exec();
    }
    // Any answer other than Yes, No or Cancel reports IDOK.
    switch (answer) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
    }
}

std::optional<FileDialogResult> GuiDialogs::OpenFile(const FileDialogRequest& r)
{
    return RunFileDialog(r, QFileDialog::AcceptOpen);
}

std::optional<FileDialogResult> GuiDialogs::SaveFile(const FileDialogRequest& r)
{
    return RunFileDialog(r, QFileDialog::AcceptSave);
}

std::optional<std::string> GuiDialogs::SelectFolder(std::string_view title, std::string_view initialDir)
{
    const DialogPlacement placement;
    QFileDialog dialog(placement.Owner(), ToQ(title), ToQ(initialDir));
    placement.Apply(dialog);
    // Directory mode with ShowDirsOnly returns a folder, never a file, as the first selection.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromQ(dialog.selectedFiles().first());
}

// Replaces whatever dialog backend was set before with this one.
void InstallGuiDialogs() { SetDialogBackend(std::make_unique<GuiDialogs>()); }

} // namespace platform
