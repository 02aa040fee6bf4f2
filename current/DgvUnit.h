#pragma once
// TDgvUnit: the selection workbench, the page of Norvo4's main window on which the user works on
// the items of the open project. It takes a duty (one value, or two for a two-speed item), runs
// the selection of the working item over the series ticked on the fan-type page, lists either the
// project's items or the working item's candidates (or belt-drive designs) in one list laid out
// from the result-grid layout file, and shows the item of the current row on one of six detail
// pages hosted in its page control.
//
// Selection and editing work on a copy: the working item is a copy of a project item, or a fresh
// item; only "应用" copies it into the project. Cell edits, delete, paste and sorting of the
// project list change project items in place.
//
// Every list row keeps its object's number in the hidden column 0 (project position, candidate or
// design index): rows are mapped through it, never through their position.
#include "common/MyList.h"
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"
#include "current/model/ItemSelection.h"
#include "current/model/ResultViewMsg.h"
#include "project/FanSelItem.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QStackedWidget;
class TImageButton;
class TMVQEdit;
class TSmartSetForm;
class FanSelProject;
namespace platform {
class StringGrid;
}

class TDgvUnit : public QWidget {
    Q_OBJECT

public:
    // Made inside the main window's content panel (`parent`), filling it.
    explicit TDgvUnit(QWidget* parent);
    ~TDgvUnit() override;

    // ---- What other forms call --------------------------------------------------------------

    // After a project was opened or a duty list imported: the project afresh, its first item current.
    void RefreshItemList();
    // In the project list, remembers which rows are ticked (the main window hides the workbench).
    void RememberCheckedRows();
    // The Enter key, handed on by the main window while the workbench is visible.
    void FormKeyPress(int key);
    void ClearItemList();
    // The project item shown in a list row, or null.
    FanSelItem* GetRowItem(int row);
    FanSelItem* GetCurrentProjectItem() const { return currentItem; }
    // Belt mode: the belt-drive page lists designs, and returns when it has stored one.
    void EnterBeltMode(FanSelItem* item);
    void LeaveBeltMode(FanSelItem* item);
    // After a page changed the item's motor.
    void RefreshMotorCells(FanSelItem* item);
    // After the curve page recomputed the chosen candidate at a clicked point (in the working record).
    void ShowCurvePointInRow();
    bool ListLoading() const;
    void SetBeltDesignsShown(bool shown) { beltDesignsShown = shown; }
    bool BeltDesignsShown() const { return beltDesignsShown; }
    ResultViewMsg& ResultView() { return *resultView; }

    // The main window's output buttons: called with false in list mode 0, true in modes 1 and 2.
    std::function<void(bool)> OnEnableOutputButtons;
    // The selection operations the workbench runs: the items' own (ProjectItemSelection) unless a
    // test sets others; null sets the items' own again.
    void SetItemSelection(ItemSelection* selection);

    // ---- The workbench's own operations -------------------------------------------------------

    bool SetListMode(std::uint8_t mode, FanSelItem* item);
    FanSelItem* GetCurrentItem();
    void UpdateDetailButtons(FanSelItem* item);
    void ShowItemOnPage();
    int GetRowIndex(int row) const;
    int FindRow(int index) const;
    void SelectListRow(int row);
    void RestoreCheckedRows();
    void ShowRequiredValues(FanSelItem* item);
    void InitDutyGrid();
    static bool ParseDutyText(const std::string& text, double& first, double& second);
    static int FindBadDutyChar(const std::string& text);
    void ArrangeDetailButtons();
    void LayoutPanels();
    void RefreshItemRows();
    void ReorderProjectItems();
    bool IsVelocityOutOfRange(int row);

    // ---- Event handlers, named as the form binds them ----------------------------------------

    void FormCreate();
    void FormShow();
    void FormResize();
    void btnHide_1Click();
    void btnSheet1Click(TImageButton* sender);
    void btnSelectionClick();
    void edtFlowChange();
    void edtFlowExit();
    void edtPChange();
    void edtPExit();
    void chkTotalPClick();
    void chkStaticPClick();
    void lv1SelectionChanged();
    void lv1ClickCell(int row, int col);
    void lv1DblClickCell(int row, int col);
    bool lv1CanEditCell(int row, int col);
    void lv1SetEditText(int col, int row, const std::string& value);
    void lv1EditingDone();
    void lv1KeyUp(int key, Qt::KeyboardModifiers shift);
    void lv1CheckBoxMouseUp(int col, int row);
    void lv1EndColumnSize(int col);
    void btn4Click(); // 应用
    void btn3Click(); // 返回
    void btn5Click(); // 编辑
    void btn6Click(); // 删除
    void btn8Click(); // 复制
    void btn7Click(); // 粘贴
    void chk2Click(); // 全选
    void bttIntellectSClick(); // smart re-selection of the ticked items

    // ---- Controls, named as on the form -----------------------------------------------------

    QWidget* pnlL = nullptr;
    QWidget* pnl1 = nullptr;
    QWidget* pnl5 = nullptr;
    QWidget* pnl4 = nullptr;
    QWidget* pnlFanInfo = nullptr;
    QWidget* pnl3 = nullptr;
    QWidget* pnl8 = nullptr;
    QWidget* pnlFanCtl = nullptr;
    QWidget* pnlFanEdit = nullptr;
    QWidget* pnl9 = nullptr;
    QWidget* pnl2 = nullptr;
    QWidget* pnl10 = nullptr;
    TMVQEdit* edtPrjName = nullptr;
    TMVQEdit* edtIndex = nullptr;
    TMVQEdit* edtCount = nullptr;
    TMVQEdit* edtFlow = nullptr;
    TMVQEdit* edtP = nullptr;
    QLabel* lbl7 = nullptr; // flow unit
    QLabel* lbl8 = nullptr; // pressure unit
    QCheckBox* chkTotalP = nullptr;
    QCheckBox* chkStaticP = nullptr;
    QCheckBox* chk2 = nullptr;
    TImageButton* btnSelection = nullptr;
    TImageButton* btn3 = nullptr;
    TImageButton* btn4 = nullptr;
    TImageButton* btn5 = nullptr;
    TImageButton* btn6 = nullptr;
    TImageButton* btn7 = nullptr;
    TImageButton* btn8 = nullptr;
    TImageButton* btnHide = nullptr;
    TImageButton* bttIntellectS = nullptr;
    std::array<TImageButton*, WorkbenchPageCount> btnSheet{};
    QStackedWidget* pgc1 = nullptr;
    std::array<QWidget*, WorkbenchPageCount> sheets{}; // tsType, tsMap, tsParts, tsSize, tsBelt, tsHandbook
    platform::StringGrid* grid1 = nullptr;
    platform::StringGrid* lv1 = nullptr;

    // ---- State -------------------------------------------------------------------------------

    // The smart re-selection settings, asked before every smart re-selection.
    TSmartSetForm* smartSetForm = nullptr;

    std::uint8_t listMode = 255;
    FanSelItem* currentItem = nullptr;
    FanSelItem workItem;
    std::unique_ptr<FanSelItem> clipboardItem;
    bool isNewItem = false;
    int activeSheet = -1;
    CMyList_S<int> checkedRows;
    std::uint8_t modeBeforeBelt = 0;
    bool beltDesignsShown = false;
    // The tag of chk2: -1 makes its next click only reset the tag.
    int chk2Tag = 0;

    // The pages made at creation (null where none is registered or the page is not offered).
    TypePageInterface* TypeUnit = nullptr;
    MapPageInterface* MapUnit = nullptr;
    PartsPageInterface* PartsUnit = nullptr;
    SizePageInterface* SizeUnit = nullptr;
    BeltPageInterface* BeltUnit = nullptr;
    HandbookPageInterface* HandbookUnit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ListAdapter;

    void BuildControls();
    void BuildDutyLines();
    void BuildListPanel();
    void BuildDetailPart();
    void BindEvents();
    void MakePages();
    void SetPanelHeights(int duty, int ctl, int edit, int info);
    void EnableOutputButtons(bool flag);
    std::string Tr(const std::string& chinese) const;
    void RejectBadDutyChar(TMVQEdit* edit);
    void LeaveDutyEdit(TMVQEdit* edit);
    int ItemPosition(const FanSelItem* item) const;
    void SelectCurrentItemRow();
    void SwitchToTypePage();
    bool AnyItemRow() const;
    void ChangeCurrentProjectRow();
    void ChangeChosenCandidate();
    void PickBeltDesign();
    void EditFlowCell(int col, int row, int idx, const std::string& value);
    void EditPressureCell(int col, int row, int idx, const std::string& value, int kind);
    void EditNumberCell();
    void CopyCurrentItem();
    void PasteOntoCurrentItem();
    void ApplyWorkItem();
    void EditCurrentItem();
    int CountTickedRows() const;
    void ShowSmartResults(FanSelItem* last);

    FanSelProject& project_;
    CLgForm lgForm_;
    QImage background_;
    std::unique_ptr<ListAdapter> listAdapter_;
    std::unique_ptr<ResultViewMsg> resultView;
    std::unique_ptr<ItemSelection> ownSelection_;
    ItemSelection* selection_ = nullptr;
};

// The process's workbench: made on first use inside the content panel and kept; null before.
TDgvUnit* DgvUnit();
// Makes the workbench on first use (parent: the content panel) and shows it.
TDgvUnit& ShowDgvUnit(QWidget* contentPanel);
// Destroys the workbench (the main window, when it ends).
void DestroyDgvUnit();
