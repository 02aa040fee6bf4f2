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

void LiveDialogs::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (looking_ || !modal || !modal->isVisible() || !(qobject_cast<QMessageBox*>(modal) || qobject_cast<QFileDialog*>(modal)))
        return;
    QPointer<QDialog> dialog = static_cast<QDialog*>(modal);
    ++answered_;
    looking_ = true;
    answer_(*dialog);
    looking_ = false;
    if (dialog && dialog->isVisible())
        dialog->reject();
}

} // namespace testsupport
