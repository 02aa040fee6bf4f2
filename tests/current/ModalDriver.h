#pragma once
// Answers a modal dialog of the program while its modal loop runs: the action is queued before
// the command that shows the dialog, runs once the dialog is the active modal window, and the
// dialog is cancelled afterwards if the action left it open. An action that never finds its
// dialog (the command did not show it) does nothing, also after the test.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace norvo4_test {

template <typename Dialog>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(Dialog&)> action) : state_(std::make_shared<State>())
    {
        state_->action = std::move(action);
        Poll(state_, 0);
    }
    ~ModalDriver() { state_->alive = false; }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // How often the dialog was found and acted on.
    int Shown() const { return state_->shown; }
    // Whether the action had to be followed by a cancel.
    bool LeftOpen() const { return state_->leftOpen; }

private:
    struct State {
        std::function<void(Dialog&)> action;
        bool alive = true;
        bool leftOpen = false;
        int shown = 0;
    };

    static void Poll(const std::shared_ptr<State>& state, int tries)
    {
        QTimer::singleShot(tries == 0 ? 0 : 10, [state, tries] {
            if (!state->alive || state->shown > 0)
                return;
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (tries < 500)
                    Poll(state, tries + 1);
                return;
            }
            ++state->shown;
            state->action(*dialog);
            if (dialog->isVisible()) {
                state->leftOpen = true;
                dialog->reject();
            }
        });
    }

    std::shared_ptr<State> state_;
};

} // namespace norvo4_test
