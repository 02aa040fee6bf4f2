#pragma once
// TNorvoMainForm: Norvo's main window. A band with the logo, the tool bar of project commands and
// the language button; below it, over the background picture, the client panel (shown while the
// project has items) with the item list lv1, a narrow strip with the category picture and the list
// buttons, and the parameter panel on the right with its four pages: the duty panel "选型参数",
// the curve view "曲线图", the accessories "配件选型" and the outline drawing "尺寸图".
//
// Each list row shows one item of the open project; a hidden last column holds the item's stable
// id, by which every handler finds the item of a row.
#include "common/forms/LgForm.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace classic {

class CSelectViewCom;
class FanSelItem;
class FanSelProject;
class TQuickEnter;
class TSeriesListForm;
class TMVQEdit;

class TNorvoMainForm : public QWidget {
    Q_OBJECT

public:
    // Builds the window over the open project; the settings decide the pages and pictures.
    explicit TNorvoMainForm(FanSelProject& project, QWidget* owner = nullptr);
    ~TNorvoMainForm() override;

    // ---- operations the other parts of the program use -----------------------------------
    // Writes the item into the row: caption = index, the other columns rewritten, identity last.
    void FillRow(QTreeWidgetItem* row, FanSelItem& item);
    // The item named by the row's identity; null when the project no longer holds it.
    FanSelItem* ItemOfRow(QTreeWidgetItem* row) const;
    // The row of the item; null when no row shows it.
    QTreeWidgetItem* RowOfItem(const FanSelItem& item) const;
    FanSelProject& Project() { return project_; }
    // The selection controller and the series-list pop-up of this window, made on first use.
    CSelectViewCom& SelectView();
    TSeriesListForm& SeriesList();
    TQuickEnter& QuickEnter();
    // The item of the selected row; null when no row is selected.
    FanSelItem* SelectedItem() const;
    // Appends a row for the item, selects and focuses it, shows the item and the client panel.
    void AddItemRow(FanSelItem& item);
    // A new item appended to the project with the next number ("001", ...) and index, shown in a
    // new selected row.
    FanSelItem* NewItem();
    // Shows the item in the pages of the parameter panel.
    void ShowItem(FanSelItem& item);
    // Stacks the visible blocks of the duty panel from the top.
    void ArrangePanel();
    // Opens (388 px) or closes (0 px) the parameter panel.
    void ShowParamPanel(bool show);
    // The category's picture in the strip ("default" when the category has none).
    void SetTypePicture(const std::string& category);
    // Writes the panel's header fields into the selected item and refills its row.
    void PanelToItem();
    // Caption "<title> [<project path>]", the file commands enabled, the client panel shown
    // exactly when the project has items.
    void UpdateCaption();
    // Puts the path at the top of the recent-file list (once), saves the list, rebuilds its menu.
    // A path the list cannot store and give back (a line break, letters outside code page 936) is
    // left out.
    void AddRecentFile(const std::string& path);
    void BuildRecentMenu();
    const std::vector<std::string>& RecentFiles() const { return recentFiles_; }

    // The close request of another program (the updater): the normal close with its question;
    // whether the window closed.
    bool CloseRequested();

    // ---- handlers, named as the form binds them ------------------------------------------
    void FormCreate();
    void FormShow();
    void lv1Click();
    void lv1DblClick();
    void lv1Change();
    void lv1ColumnClick(int column);
    void btnShowp2Click();
    void BitBtn2Click();
    // A click on the series (true) or sub-series edit opens the series-list pop-up below it.
    void edtModelListClick(bool series);
    void edtModelList1Change();
    // The quick entry: from the tool bar for a new item, from the category picture for the
    // selected one.
    void act_QuickEnterExecute();
    void Image1Click();
    void nbk1PageChanged();
    void act_PrjParamExecute();
    void act_AboutExecute();
    void act_CloseExecute();
    void btn4Click();
    // Whether the window may close now.
    bool FormCloseQuery();

    // ---- sort state of the list and the accessory labels' offset -------------------------
    int SortColumn = 0;
    bool SortAscending = false;
    int AccessoryLabelOffset = 0;
    // Placement buttons per kind (belt, direct, pipe) by placement code 0 to 7.
    std::array<std::array<QToolButton*, 8>, 3> PlacementButtons{};

    // ---- controls, named as in the form --------------------------------------------------
    QWidget* pnl3 = nullptr;
    QLabel* img2 = nullptr;
    QWidget* tlb1 = nullptr;
    QToolButton* btn4 = nullptr;
    QWidget* pnl1 = nullptr;
    QLabel* img1 = nullptr;
    QWidget* pnlMainClientPanel = nullptr;
    QGroupBox* grp1 = nullptr;
    QTreeWidget* lv1 = nullptr;
    QWidget* pnl2 = nullptr;
    QToolButton* Image1 = nullptr;
    QToolButton* btn1 = nullptr;
    QToolButton* btn2 = nullptr;
    QToolButton* btnShowp2 = nullptr;
    QWidget* Panel7 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* Button3 = nullptr;
    QTabWidget* pct1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QStatusBar* suiStatusBar1 = nullptr;

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel5 = nullptr;
    TMVQEdit* edtIndex = nullptr;
    TMVQEdit* edtCount = nullptr;
    QLineEdit* edtRemark = nullptr;
    QLineEdit* edtNo = nullptr;
    QComboBox* cmbType = nullptr;
    QLabel* Label11 = nullptr;
    QWidget* Panel4 = nullptr;
    QLineEdit* edtModelList1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* edtModelList2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TMVQEdit* edtFlow = nullptr;
    QComboBox* cbbFlowUnit = nullptr;
    QComboBox* cbbPresType = nullptr;
    TMVQEdit* edtPres = nullptr;
    QComboBox* cbbPresUnit = nullptr;
    TMVQEdit* edtAirDensity = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QCheckBox* cbxSafeCoff = nullptr;
    TMVQEdit* edtSafeCoff = nullptr;
    QComboBox* cbbHzType = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QStackedWidget* nbk1 = nullptr;
    QWidget* Panel9 = nullptr;

    // Notebook pages.
    QGroupBox* GroupBox10 = nullptr;
    QToolButton* sbtnLinkMode1 = nullptr;
    QToolButton* sbtnLinkMode2 = nullptr;
    QToolButton* sbtnLinkMode3 = nullptr;
    QGroupBox* rgOutFanType = nullptr;
    QGroupBox* gbExPres = nullptr;
    TMVQEdit* edtExPres = nullptr;
    QGroupBox* GroupBox13 = nullptr;
    TMVQEdit* edtExPresD = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* suiButton2 = nullptr;
    QPushButton* suiButton3 = nullptr;
    TMVQEdit* MVQEdit1 = nullptr;
    TMVQEdit* MVQEdit2 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QGroupBox* RadioGroup3 = nullptr;
    TMVQEdit* MVQEdit3 = nullptr;

    // Commands.
    QAction* act_NewPrj = nullptr;
    QAction* act_OpenPrj = nullptr;
    QAction* act_SavePrj = nullptr;
    QAction* act_saveas = nullptr;
    QAction* act_import = nullptr;
    QAction* XLS1 = nullptr;
    QAction* act_PrjParam = nullptr;
    QAction* act_QuickEnter = nullptr;
    QAction* act_AllSelect = nullptr;
    QAction* act_DelItem = nullptr;
    QAction* Act_DeleteBatch = nullptr;
    QAction* act_Copy = nullptr;
    QAction* act_Report = nullptr;
    QAction* act_ReportBatch = nullptr;
    QAction* act_OutputDwg = nullptr;
    QAction* act_DwgBatch = nullptr;
    QAction* act_outputAll = nullptr;
    QAction* act_About = nullptr;
    QAction* act_Close = nullptr;
    QAction* act_CopyItem = nullptr;
    QAction* act_InsertItem = nullptr;
    QToolButton* btnNewPrj = nullptr;
    QToolButton* btnOpenPrj = nullptr;
    QToolButton* btnSavePrj = nullptr;
    QToolButton* btnimport = nullptr;
    QToolButton* btnPrjParam = nullptr;
    QToolButton* btnreselection = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* btnClose = nullptr;
    QMenu* pmReOpenMenus = nullptr;
    QMenu* pmsaveasmenu = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* pmSelectBatch = nullptr;
    QMenu* pmDeleteBatch = nullptr;
    QMenu* pmReportBatch = nullptr;
    QMenu* pmDWGBatch = nullptr;
    QMenu* pm1 = nullptr;
    QAction* CnMenu = nullptr;
    QAction* EnMenu = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Clicks and double clicks anywhere in the list, on a row or not.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout, in NorvoMainFormLayout.cpp.
    void BuildForm();
    void BuildTopBand();
    void BuildCommands();
    void BuildClientArea();
    void BuildListStrip();
    void BuildParameterPanel();
    void BuildDutyPanel(QWidget* page);
    void BuildHeaderBlock(QWidget* scroll);
    void BuildSeriesRows(QWidget* scroll);
    void BuildBasicBlock(QWidget* scroll);
    void BuildMotorBlock(QWidget* scroll);
    void BuildNotebook(QWidget* scroll);
    void BuildBeltPage(QWidget* page);
    void BuildDirectPage(QWidget* page);
    void BuildAxialPage(QWidget* page);
    void BuildPipePage(QWidget* page);
    void ConnectEvents();
    // Construction steps that follow the layout.
    void ApplySettings();
    void LoadPictures();
    void LoadRecentFiles();

    void SortList();
    void SelectRow(QTreeWidgetItem* row);
    std::string Translated(const std::string& chinese) const;

    FanSelProject& project_;
    CLgForm lgForm_;
    std::unique_ptr<TSeriesListForm> seriesList_;
    std::unique_ptr<CSelectViewCom> selectView_;
    std::unique_ptr<TQuickEnter> quickEnter_;
    std::vector<std::string> recentFiles_;
    bool shown_ = false;
};

} // namespace classic
