#pragma once
// Where a message box or file dialog of ours goes: above the window the user is looking at, so
// that a program never looks hung behind a question it cannot see.
//
// - The dialog is owned by the modal window, else by a stay-on-top window of the program, else by
//   the active or any visible window, so the window manager keeps it above that window.
// - While a stay-on-top window of ours is visible (the wait window, the updater's progress window),
//   the dialog stays on top too.
// - Splash windows step aside while the dialog is shown and come back afterwards, unless they
//   were closed in the meantime (a fade that ended).
//
// One object frames one dialog: make it before the dialog, apply it, run the dialog, let it go.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

class DialogPlacement {
public:
    DialogPlacement();
    ~DialogPlacement();
    DialogPlacement(const DialogPlacement&) = delete;
    DialogPlacement& operator=(const DialogPlacement&) = delete;

    // The window that owns the dialog; null when no window of ours is visible.
    QWidget* Owner() const { return owner_; }
    // Whether the dialog must stay on top to be seen.
    bool KeepsOnTop() const { return keepOnTop_; }
    // Sets the dialog's stay-on-top flag where needed; call before it is shown.
    void Apply(QWidget& dialog) const;

private:
    class SplashWatch;

    std::vector<std::unique_ptr<SplashWatch>> hiddenSplashes_;
    QPointer<QWidget> owner_;
    bool keepOnTop_ = false;
};

} // namespace platform
