#pragma once
// What the programs show besides their main window, for tests of what a close request does with
// it: which modal window or pop-up is up, what is still on the screen, and a dialog backend whose
// file dialogs are the real ones (they stay open until closed) while its messages are scripted.
#include "platform/base/Dialogs.h"
#include "platform/gui/GuiDialogs.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

template <class Window>
bool ModalIs()
{
    return dynamic_cast<Window*>(QApplication::activeModalWidget()) != nullptr;
}

template <class Window>
bool PopupIs()
{
    return dynamic_cast<Window*>(QApplication::activePopupWidget()) != nullptr;
}

// The top-level windows on the screen, by class and object name.
inline std::vector<std::string> VisibleWindows()
{
    std::vector<std::string> visible;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            visible.push_back(std::string(window->metaObject()->className()) + " " + window->objectName().toStdString());
    return visible;
}

// Messages answered from the script; the open dialog is the program's own over Qt, up until its
// user, or whatever closes windows, closes it.
class RealOpenDialogs : public platform::ScriptedDialogs {
public:
    std::optional<platform::FileDialogResult> OpenFile(const platform::FileDialogRequest& request) override
    {
        return platform::GuiDialogs().OpenFile(request);
    }
};

// Installs a RealOpenDialogs for the scope of a test and restores the previous backend afterwards.
class ScopedRealOpenDialogs {
public:
    ScopedRealOpenDialogs()
    {
        auto owned = std::make_unique<RealOpenDialogs>();
        dialogs_ = owned.get();
        previous_ = platform::SetDialogBackend(std::move(owned));
    }
    ~ScopedRealOpenDialogs() { platform::SetDialogBackend(std::move(previous_)); }
    ScopedRealOpenDialogs(const ScopedRealOpenDialogs&) = delete;
    ScopedRealOpenDialogs& operator=(const ScopedRealOpenDialogs&) = delete;
    RealOpenDialogs* operator->() { return dialogs_; }

private:
    RealOpenDialogs* dialogs_;
    std::unique_ptr<platform::DialogBackend> previous_;
};

} // namespace testsupport
