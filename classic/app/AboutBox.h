#pragma once
// TAboutBox: the about box of Norvo's main window ("关于"), shown modally and freed afterwards.
#include "common/forms/LgForm.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace classic {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner = nullptr);

    void suiButton1Click();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* suiButton1 = nullptr;

private:
    CLgForm lgForm_;
};

} // namespace classic
