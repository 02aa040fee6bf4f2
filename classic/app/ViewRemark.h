#pragma once
// TViewRemark: the help window that shows one HTML description page modally (Norvo uses it for
// the description of a fan series). Pages lie in "lib\RemarkHTML\" of the program folder, one per
// name and language: "<name>_<language code>.html".
#include "common/forms/LgForm.h"

#include <QDialog>

#include <string>

class QLabel;
class QStackedWidget;
class QTextBrowser;

namespace classic {

class TViewRemark : public QDialog {
    Q_OBJECT

public:
    explicit TViewRemark(QWidget* owner = nullptr);

    QStackedWidget* Notebook1 = nullptr;
    QTextBrowser* CppWebBrowser1 = nullptr;
    QLabel* Image1 = nullptr;

private:
    CLgForm lgForm_;
};

// The page file of a name in the current language; empty when the name cannot be a plain file
// name (a folder separator or a parent-folder step in it).
std::string RemarkPagePath(const std::string& name);

// Shows the page of the name with the title as window caption and returns when the window is
// closed; without a page the message "无此说明信息文档" ("错误") instead.
void ShowRemarkPage(const std::string& name, const std::string& title);

} // namespace classic
