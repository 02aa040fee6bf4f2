#pragma once
// The Qt backend of the dialog facade (platform/base/Dialogs.h). Programs install it at start-up.
// Every box and dialog comes above the window the user is looking at (DialogPlacement).
#include "platform/base/Dialogs.h"

#include <QString>

namespace platform {

class GuiDialogs : public DialogBackend {
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
    std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> SelectFolder(std::string_view title, std::string_view initialDir) override;
};

void InstallGuiDialogs();

// "Project(*.qnz)|*.qnz|All(*.*)|*.*" -> "Project(*.qnz) (*.qnz);;All(*.*) (*.*)"
QString QtFilterFromDesign(std::string_view filter);

inline QString ToQ(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string FromQ(const QString& s) { return s.toStdString(); }

} // namespace platform
