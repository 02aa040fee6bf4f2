#pragma once
// TProjectParam: the modal dialog "工程参数" that edits the header of the open project. It copies
// the header into its fields when it is made and writes every editable field back on "确定"
// (marking the project modified); "取消" or closing changes nothing.
#include "common/forms/LgForm.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace classic {

class FanSelProject;

class TProjectParam : public QDialog {
    Q_OBJECT

public:
    explicit TProjectParam(FanSelProject& project, QWidget* owner = nullptr);

    void suiButton1Click();

    QLineEdit* suiEdit2 = nullptr; // name
    QLabel* Label4 = nullptr;      // creation time
    QLineEdit* suiEdit1 = nullptr; // creator
    QLineEdit* suiEdit3 = nullptr; // customer
    QLineEdit* suiEdit4 = nullptr; // contact
    QLineEdit* suiEdit5 = nullptr; // fax
    QLineEdit* suiEdit6 = nullptr; // telephone
    QPlainTextEdit* suiMemo1 = nullptr;
    QPushButton* suiButton1 = nullptr;
    QPushButton* suiButton2 = nullptr;

private:
    FanSelProject& project_;
    CLgForm lgForm_;
};

// A date-time (days since 30 December 1899) as "yyyy-MM-dd hh:mm:ss".
std::string DateTimeText(double dateTime);

} // namespace classic
