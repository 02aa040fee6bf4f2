#pragma once
// The Qt backend of the dialog facade (platform/base/Dialogs.h). Programs install it at start-up.
// Every box and dialog comes above the window the user is looking at (DialogPlacement).
#include "platform/base/Dialogs.h"

#include <QString>

#include <functional>

class QWidget;

namespace platform {

class GuiDialogs : public DialogBackend {
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
    std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> SelectFolder(std::string_view title, std::string_view initialDir) override;
};

void InstallGuiDialogs();

// Brings a box asked for without the keyboard (MB_NOFOCUS) before its user. It is called with the
// box made, placed over its owner and set to show without taking the keyboard, but not shown: it
// shows the box when it sees fit, and may raise it and ask for its user's attention. Without one,
// such a box shows at once, raised.
using QuietBoxPresenter = std::function<void(QWidget& box)>;
// Installs the presenter of the boxes to come; returns the one it replaces.
QuietBoxPresenter SetQuietBoxPresenter(QuietBoxPresenter presenter);

// "Project(*.qnz)|*.qnz|All(*.*)|*.*" -> "Project(*.qnz) (*.qnz);;All(*.*) (*.*)"
QString QtFilterFromDesign(std::string_view filter);

inline QString ToQ(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string FromQ(const QString& s) { return s.toStdString(); }

} // namespace platform
