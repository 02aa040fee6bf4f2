#pragma once
// Message boxes that are real modal windows, as the program shows them: each box is recorded as the
// scripted dialogs record it, then shown modally, so that it takes the activation (and the focus)
// from the window below, and closed once it is the active window. File dialogs stay scripted.
// While it lives it is the dialog backend; the previous one comes back at the end.
#include "platform/base/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace norvo4_test {

class ModalMessageBoxes : public platform::ScriptedDialogs {
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override
    {
        const int answer = ScriptedDialogs::MessageBox(text, caption, flags);
        QMessageBox box(QApplication::activeWindow());
        box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        CloseWhenActive(&box, 0);
        box.exec();
        return answer;
    }

private:
    // Polls until the box has the activation (bounded), then closes it.
    static void CloseWhenActive(QMessageBox* box, int tries)
    {
        QTimer::singleShot(tries == 0 ? 0 : 5, [guard = QPointer<QMessageBox>(box), tries] {
            if (!guard)
                return;
            if (!guard->isVisible() || (!guard->isActiveWindow() && tries < 400)) {
                CloseWhenActive(guard.data(), tries + 1);
                return;
            }
            guard->accept();
        });
    }
};

class ScopedModalMessageBoxes {
public:
    ScopedModalMessageBoxes()
    {
        auto boxes = std::make_unique<ModalMessageBoxes>();
        boxes_ = boxes.get();
        previous_ = platform::SetDialogBackend(std::move(boxes));
    }
    ~ScopedModalMessageBoxes() { platform::SetDialogBackend(std::move(previous_)); }
    ScopedModalMessageBoxes(const ScopedModalMessageBoxes&) = delete;
    ScopedModalMessageBoxes& operator=(const ScopedModalMessageBoxes&) = delete;
    ModalMessageBoxes* operator->() { return boxes_; }

private:
    ModalMessageBoxes* boxes_;
    std::unique_ptr<platform::DialogBackend> previous_;
};

} // namespace norvo4_test
