#pragma once
// TBeltUnit: the belt-drive page of the selection workbench (sheet "tsBelt"). For an item whose
// chosen candidate is a belt-driven fan the user sets the motor-to-fan distance, a permitted
// fan-speed difference or a maximum belt speed, the bearing life and the belt sections to try;
// "选型" designs the drives, which the workbench lists in belt mode; a click on a listed drive shows
// it here, and "保存" stores the shown drive in the item.
//
// The page keeps a copy of the drive it shows, so "保存" can tell whether the global candidate list
// still holds that very drive: a later selection run or design replaces the list, and then nothing
// is stored.
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"
#include "selection/Calresultunit.h"

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QListWidget;
class QRadioButton;
class TDgvUnit;
class TImageButton;
class TMVQEdit;
namespace platform {
class StringGrid;
}

class TBeltUnit : public QWidget, public BeltPageInterface {
    Q_OBJECT

public:
    TBeltUnit(QWidget* sheet, TDgvUnit& workbench);
    ~TBeltUnit() override;

    // ---- What the workbench calls -------------------------------------------------------------

    void ShowItem(FanSelItem& item) override;
    void ShowDesign(int index, const CResultRecord& design, FanSelItem& item) override;

    // ---- Event handlers, named as the form binds them -----------------------------------------

    void FormCreate();
    void FormShow();
    Qt::Alignment grd1GetAlignment(int row, int col) const;
    void edtL10Change();
    void btnSelectClick();
    void btnSaveClick();

    void ClearDriveView();
    void FillDriveGrid(const CResultRecord& design, const FanSelItem& item, bool force);

    // The belt section (0 SPZ .. 3 SPC) suggested for a required motor power in kW; -1 when the
    // power lies in no row (not a number).
    static int SuggestedSection(double requiredPower);
    // The pole box of a pole count (2, 4, 6, 8 give 0 to 3); -1 for any other count.
    static int PoleBox(int poles);

    int SelectedDrive() const { return selectedDrive; }
    FanSelItem* Item() const { return item; }

    // ---- Controls, named as on the form -------------------------------------------------------

    TImageButton* btnSelect = nullptr;
    TImageButton* btnSave = nullptr;
    platform::StringGrid* grd1 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* img1 = nullptr;
    TMVQEdit* edtL = nullptr;
    QRadioButton* rb1 = nullptr;
    TMVQEdit* edtSpeed = nullptr;
    QRadioButton* rb2 = nullptr;
    TMVQEdit* edtMaxV = nullptr;
    TMVQEdit* edtL10 = nullptr;
    TMVQEdit* edtL50 = nullptr;
    QListWidget* chklst1 = nullptr;
    QListWidget* chklst2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    QLabel* MakeLabel(const char* name, const char* caption, int x, int y);
    TMVQEdit* MakeEdit(const char* name, const char* text, int x, int y);
    QListWidget* MakeCheckList(const char* name, std::initializer_list<const char*> items, int x, int y);
    void SetTicks(QListWidget* list, int ticked);
    bool Ticked(const QListWidget* list, int index) const;
    // The item the page acts on: the one shown last, while the workbench still shows it.
    FanSelItem* LiveItem() const;
    // The number of a required edit, or a message naming the field and nothing.
    bool CheckedNumber(TMVQEdit* edit, const char* fieldName, bool positive, double& value);
    // True when the global candidate list still holds, at the shown index, the drive shown.
    bool ShownDriveStillListed() const;
    std::string Tr(const std::string& chinese) const;

    TDgvUnit& workbench_;
    CLgForm lgForm_;
    FanSelItem* item = nullptr;
    int selectedDrive = 0;
    CResultRecord shownDrive_;
};

// The page's maker for the workbench.
QWidget* MakeBeltPage(QWidget* sheet, TDgvUnit& workbench);
