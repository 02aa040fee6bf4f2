#pragma once
// TPrjUnit: the project-data page, the first page of the main window's content panel. The user
// edits the header of the open project on it: name and contacts, the air state with the density
// worked out from altitude and temperature, the supply, the motor safety factor, the display
// units, the quick-selection air velocities and the motor brand of every motor type of the
// catalogue. "下一步" stores the page into the project and moves on to the selection workbench.
//
// The page holds nothing between a load and a store: the project's header is the only copy.
#include "common/forms/LgForm.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class ItemSelection;
class TImageButton;
class TMVQEdit;
class TMyComboBox;
class FanSelProject;

class TPrjUnit : public QWidget {
    Q_OBJECT

public:
    // The page with the content panel as owner and parent, filling it.
    explicit TPrjUnit(QWidget* parent);
    ~TPrjUnit() override;

    // Fills the page from the project's header; the main window calls it whenever it shows the page.
    void LoadFromProject();
    // Stores the page into the project's header. A number field that is not a number raises the
    // platform's conversion error there; the fields before it are stored by then.
    void SaveToProject();
    // "下一步": stores the page, writes the recovery copy, hides the page and shows the workbench
    // (made on first use inside the page's parent).
    void GoToWorkbench();

    // The motor choice of an item after a brand change: the item's own (ProjectItemSelection)
    // unless a test sets another; null sets the item's own again.
    void SetItemSelection(ItemSelection* selection);

    // ---- Event handlers, named as the form binds them ----------------------------------------

    void FormCreate();
    void FormShow();
    void FormResize();
    void edtHeightChange();
    void cbbHz2Change(TMyComboBox* sender);
    void cbbMotorBrandChange(TMyComboBox* sender);
    void ImageButton5Click();

    // ---- Controls, named as on the form -----------------------------------------------------

    QWidget* pnlPrjInfo = nullptr;
    QWidget* pnlNext = nullptr;
    TMVQEdit* edtPrjName = nullptr;
    TMVQEdit* edtCreater = nullptr;
    TMVQEdit* edtTime = nullptr;
    TMVQEdit* edtClientName = nullptr;
    TMVQEdit* edtContact = nullptr;
    TMVQEdit* edtFox = nullptr;
    TMVQEdit* edtTel = nullptr;
    TMVQEdit* edtPhone = nullptr;
    QPlainTextEdit* remarkMemo = nullptr;
    TMVQEdit* edtHeight = nullptr;
    TMVQEdit* edtT = nullptr;
    TMVQEdit* edtDensity = nullptr;
    TMyComboBox* cbbV2 = nullptr;
    TMyComboBox* cbbHz2 = nullptr;
    TMyComboBox* cbbV3 = nullptr;
    TMyComboBox* cbbHz3 = nullptr;
    QCheckBox* chk1 = nullptr;
    TMVQEdit* edtSafeCoff = nullptr;
    TMyComboBox* cbbFlowUnit = nullptr;
    TMyComboBox* cbbPresUnit = nullptr;
    TMVQEdit* edtV1 = nullptr;
    TMVQEdit* edtV2 = nullptr;
    TMVQEdit* edtV3 = nullptr;
    TMVQEdit* edtV4 = nullptr;
    QLabel* lab7 = nullptr;  // "快速选型风速设置"
    QLabel* lbl12 = nullptr; // "海拔"
    TImageButton* ImageButton5 = nullptr;

    // One caption and one brand list per motor type of the catalogue, in the catalogue's order;
    // a caption's objectName is the motor type's code.
    std::vector<QLabel*> brandLabels;
    std::vector<TMyComboBox*> brandCombos;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void BuildBaseGroup();
    void BuildPowerGroup();
    void BuildAirGroup();
    void BuildBrandRows();
    void BindEvents();
    void LoadBackground();
    std::string Tr(const std::string& chinese) const;
    bool BrandsEditable() const;
    void SetComboIndex(TMyComboBox* combo, int index);
    void RewriteDisplayedDuties(bool flow, bool pressure);

    FanSelProject& project_;
    CLgForm lgForm_;
    QImage background_;
    std::vector<QLabel*> unitLabels_; // "m", "℃", "kg/m^3" beside their edits
    // The frequency each frequency list showed before the user changed it.
    int shownHz2_ = 0;
    int shownHz3_ = 0;
    // While the page is filled from the project its own change handlers stay quiet.
    bool loading_ = false;
    std::unique_ptr<ItemSelection> ownSelection_;
    ItemSelection* selection_ = nullptr;
};

// The page of the run; made on first use by the main window.
extern QPointer<TPrjUnit> PrjUnit;
