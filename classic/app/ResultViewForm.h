#pragma once
// TResultViewForm: the borderless pop-up of Norvo's candidates beside the item's row of the main
// list. The grid lv1 lists the candidates (columns by ResultViewMsg), the octave table shows the
// sound of the candidate of the current row and the curve view its curves; "应用" or a double
// click on a row commits that candidate. The pop-up hides when it loses focus.
#include "common/forms/LgForm.h"

#include <QWidget>

class QGroupBox;
class QToolButton;
namespace platform {
class StringGrid;
}

namespace classic {

class FanSelItem;
class ResultViewMsg;
class TCurveViewForm;

class TResultViewForm : public QWidget {
public:
    static constexpr int ClientWidth = 750;
    static constexpr int ClientHeight = 503;

    explicit TResultViewForm(ResultViewMsg& model);
    ~TResultViewForm() override;

    void ClearGrid();
    void ShowCandidateDetails(FanSelItem* item, int index);
    void SortByColumn(int column);

    // ---- handlers, named as the form binds them ------------------------------------------
    void FormShow();
    void FormDeactivate();
    void lv1ClickCell(int row, int column);
    void lv1SelectCell(int row);
    void lv1DblClickCell(int row, int column);
    void SpeedButton1Click();

    // The grid row whose candidate the curve view and the octave table show; 0 none.
    int RememberedRow = 0;

    // ---- controls, named as in the form --------------------------------------------------
    platform::StringGrid* lv1 = nullptr;
    QGroupBox* gb1 = nullptr;
    platform::StringGrid* StringGrid2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TCurveViewForm* pViewForm = nullptr;
    QToolButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    void ConnectEvents();

    ResultViewMsg& model_;
    CLgForm lgForm_;
};

} // namespace classic
