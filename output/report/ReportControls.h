#pragma once
// The buttons and the page edit of the report windows, made in one place. The windows are drawn
// with the suite's picture buttons (TImageButton), bitmap buttons (TBMPButton) and controlled edits
// (TMVQEdit); until those are on this branch, plain Qt widgets with the same names and behaviour
// stand in, so only this file changes when they arrive.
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

QLineEdit* MakePageEdit(QWidget* parent, const char* name);

// Runs a dialog modally and returns its result. Tests install a runner that drives the dialog
// instead of waiting for a user.
using ModalRunner = std::function<int(QDialog&)>;
ModalRunner SetModalRunner(ModalRunner runner); // returns the previous runner; null restores exec()
int RunModal(QDialog& dialog);

} // namespace output
