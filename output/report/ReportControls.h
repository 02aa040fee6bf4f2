#pragma once
// The buttons and the page edit of the report windows, made in one place: Norvo4's picture buttons
// (TImageButton, white text on the "btn3" pictures), the bitmap buttons (TBMPButton, black text)
// of Norvo and the options dialog, and the page edit (TMVQEdit, or Norvo's TControlEdit).
#include <QDialog>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <string>

namespace output {

enum class ButtonLook {
    Image,  // picture button, white text (Norvo4)
    Bitmap, // bitmap button, black text (Norvo and the options dialog)
};

QWidget* MakeReportButton(ButtonLook look, QWidget* parent, const char* name, const std::string& caption,
                          std::function<void()> onClick);
// Clicks a button made by MakeReportButton, as the user would.
void ClickReportButton(QWidget* button);
// The caption of a button made by MakeReportButton.
std::string ReportButtonCaption(QWidget* button);

// The page edit: Norvo4's framed edit, or Norvo's plain controlled edit when `classic`.
QLineEdit* MakePageEdit(QWidget* parent, const char* name, bool classic);

// Runs a dialog modally and returns its result. Tests install a runner that drives the dialog
// instead of waiting for a user.
using ModalRunner = std::function<int(QDialog&)>;
ModalRunner SetModalRunner(ModalRunner runner); // returns the previous runner; null restores exec()
int RunModal(QDialog& dialog);

} // namespace output
