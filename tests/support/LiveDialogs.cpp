/*
 * Swaps in the GUI dialog backend for this object's life, keeping the previous one, and from a 5
 * ms timer that fires inside a dialog's modal loop hands each visible message box or file dialog
 * to the answer callback, rejecting it if the callback left it shown.
 */
#include "tests/support/LiveDialogs.h"

#include "platform/gui/GuiDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace testsupport {

LiveDialogs::LiveDialogs(std::function<void(QDialog&)> answer)
    : answer_(std::move(answer)), previous_(platform::SetDialogBackend(std::make_unique<platform::GuiDialogs>()))
{
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
    poll_.start();
}

LiveDialogs::~LiveDialogs() { platform::SetDialogBackend(std::move(previous_)); }

namespace {

// The modal window, or a box shown without the keyboard, which blocks only the call that shows it.
QWidget* OpenDialog()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QMessageBox*>(window))
            return window;
    return nullptr;
}

} // namespace

void LiveDialogs::Look()
{
    QWidget* open = OpenDialog();
    // looking_ stops a tick that arrives while the callback runs, for example in a nested event
    // loop, from answering the same or another dialog again.
    if (looking_ || !open || !open->isVisible() || !(qobject_cast<QMessageBox*>(open) || qobject_cast<QFileDialog*>(open)))
        return;
    // QPointer turns null if the callback deletes the dialog, so the reject below is skipped then.
    QPointer<QDialog> dialog = static_cast<QDialog*>(open);
    ++answered_;
    looking_ = true;
    answer_(*dialog);
    looking_ = false;
    if (dialog && dialog->isVisible())
        dialog->reject();
}

} // namespace testsupport
