#pragma once
// TLogWin: the splash window of Norvo4. Shown modally at start-up after the main window exists and
// before it is shown; the user picks the product line of the run (air-conditioning or engineering
// fans) or changes the language, which is saved and starts the program anew.
//
// Ending the program "at once" (the close button, a confirmed language change) closes this window
// with an outcome that the entry point reads; the program then leaves through its normal exit, so
// nothing is cut off inside the modal loop.
#include "common/forms/LgForm.h"

#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QMenu;
class TImageButton;

class TLogWin : public QDialog {
    Q_OBJECT

public:
    enum class Outcome {
        ClosedBySystem, // no button: the product line stays as it was and start-up goes on
        ProductChosen,
        ExitNow,
        Restart,
    };

    explicit TLogWin(QWidget* owner = nullptr);

    Outcome GetOutcome() const { return outcome_; }
    // Start-up goes on after the window unless the program is to end.
    bool EndsProgram() const { return outcome_ == Outcome::ExitNow || outcome_ == Outcome::Restart; }

    // Handlers, named as the form binds them.
    void FormCreate();
    void ImageButton1Click();
    void ImageButton2Click();
    void ImageButton3Click();
    void btnCnClick();
    void CnMenuClick(QAction* sender);

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lab3 = nullptr;
    QLabel* lab4 = nullptr;
    TImageButton* ImageButton1 = nullptr;
    TImageButton* ImageButton2 = nullptr;
    TImageButton* ImageButton3 = nullptr;
    TImageButton* btnCn = nullptr;
    QMenu* pm1 = nullptr;
    QAction* CnMenu = nullptr;
    QAction* EnMenu = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void PlaceButtons();
    void Finish(Outcome outcome);
    std::string Translated(const std::string& chinese) const;

    CLgForm lgForm_;
    QImage background_;
    Outcome outcome_ = Outcome::ClosedBySystem;
};
