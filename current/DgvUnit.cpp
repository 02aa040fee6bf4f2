/*
 * Runs the fan-selection workbench. It has duty lines for number, count, flow and pressure, a list
 * grid lv1 with three modes, and a stack of six detail sheets. The list modes are 0 for project
 * items, 1 for the candidates of the working item and 2 for the belt drive. The sheets' pages come
 * from makers kept in a static table, and the single workbench lives behind a QPointer. Duty text
 * is checked as it is typed and when the edit is left. btnSelectionClick runs the selection over
 * workItem, switches to candidate mode, enables the detail buttons and shows the current sheet.
 * ShowItemOnPage feeds the active page and returns from belt mode when another sheet is chosen.
 */
#include "current/DgvUnit.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/DataMgr.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "controls/MyImage.h"
#include "controls/WaitProgres.h"
#include "current/GlobalData.h"
#include "current/SmartSetUnit.h"
#include "current/model/LoadListMark.h"
#include "current/model/ProjectItemSelection.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "selection/Cal_kernel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The translation group under which Tr and the duty messages look up their texts.
constexpr const char* Group = "TDgvUnit *";
// Height of a one-line panel; SetPanelHeights collapses a panel by giving it a height of 1
// instead.
constexpr int LineHeight = 28;
constexpr int DetailWidth = 397;
// The detail part's size at design time; LayoutPanels also uses DetailHeight as the least height
// the detail part may take.
constexpr int DetailHeight = 519;
const QColor ListSelection(18, 158, 56); // the design's colour 3710482

// The pages of the fan-type tree are offered always; accessories only in inner mode or for
// engineering fans; belt drives only in inner mode or for air-conditioning fans.
bool PageOffered(int page)
{
    // Read from the global data on each call. FormCreate and MakePages both ask it, so a page that
    // is not offered is never built and its sheet button is hidden.
    const CGlobalData& global = TheGlobalData();
    if (page == static_cast<int>(WorkbenchPage::Parts))
        return global.innerMode || global.productLine == 1;
    if (page == static_cast<int>(WorkbenchPage::Belt))
        return global.innerMode || global.productLine == 0;
    return true;
}

QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

QVBoxLayout* Stack(QWidget* panel)
{
    // Zero margins and spacing let the stacked panels touch. Every sheet gets such a layout, and
    // MakePages adds its page into it.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

std::array<WorkbenchPageMaker, WorkbenchPageCount>& PageMakers()
{
    // One slot per WorkbenchPage value, empty until SetWorkbenchPageMaker fills it; MakePages
    // skips a sheet whose slot is empty.
    static std::array<WorkbenchPageMaker, WorkbenchPageCount> makers;
    return makers;
}

QPointer<TDgvUnit>& TheDgvUnit()
{
    // A QPointer, so it reads null once the workbench is deleted, whether by DestroyDgvUnit or by
    // its parent.
    static QPointer<TDgvUnit> unit;
    return unit;
}

} // namespace

void SetWorkbenchPageMaker(WorkbenchPage page, WorkbenchPageMaker maker)
{
    // The enum value is the index, so it must be below WorkbenchPageCount. A maker set after the
    // workbench exists is never called, since pages are made only in FormCreate.
    PageMakers()[static_cast<std::size_t>(page)] = std::move(maker);
}

const WorkbenchPageMaker& GetWorkbenchPageMaker(WorkbenchPage page)
{
    return PageMakers()[static_cast<std::size_t>(page)];
}

// Null before the first ShowDgvUnit and after the workbench is destroyed.
TDgvUnit* DgvUnit() { return TheDgvUnit().data(); }

TDgvUnit& ShowDgvUnit(QWidget* contentPanel)
{
    QPointer<TDgvUnit>& unit = TheDgvUnit();
    // The workbench is built once. Later calls only show it again and ignore the contentPanel they
    // pass.
    if (!unit) {
        unit = new TDgvUnit(contentPanel);
        // A panel without a layout gets a zero-margin vertical one; a null panel leaves the
        // workbench without a parent.
        if (contentPanel && !contentPanel->layout()) {
            QVBoxLayout* layout = Stack(contentPanel);
            layout->addWidget(unit);
        } else if (contentPanel) {
            contentPanel->layout()->addWidget(unit);
        }
    }
    unit->show();
    return *unit;
}

// Deleting null does nothing; the destructor resets the global pointer.
void DestroyDgvUnit() { delete TheDgvUnit().data(); }

// ---- The list as the layout sees it ------------------------------------------------------------

class TDgvUnit::ListAdapter : public ResultGrid {
public:
    // Lets ResultViewMsg drive lv1 through the ResultGrid interface. Each call dereferences lv1 at
    // call time, and ClearList goes through ClearItemList, so the two header rows survive a clear.
    explicit ListAdapter(TDgvUnit& unit) : unit_(unit) {}
    platform::StringGrid& Grid() const { return *unit_.lv1; }

    int RowCount() const override { return Grid().RowCount(); }
    void SetRowCount(int rows) override { Grid().SetRowCount(rows); }
    int ColCount() const override { return Grid().ColCount(); }
    void SetColCount(int cols) override { Grid().SetColCount(cols); }
    int ColWidth(int col) const override { return Grid().ColWidth(col); }
    void SetColWidth(int col, int width) override { Grid().SetColWidth(col, width); }
    std::string Cells(int col, int row) const override { return Grid().Cells(col, row); }
    void SetCells(int col, int row, const std::string& text) override { Grid().SetCells(col, row, text); }
    void AddCheckBox(int col, int row, bool checked) override { Grid().AddCheckBox(col, row, checked); }
    void ClearList() override { unit_.ClearItemList(); }
    void BeginUpdate() override { Grid().BeginUpdate(); }
    void EndUpdate() override { Grid().EndUpdate(); }
    void FillRowsWhenNeeded(int firstRow, int lastRow, int firstCol, std::function<void(int row)> fill) override
    {
        Grid().FillRowsWhenNeeded(firstRow, lastRow, firstCol, std::move(fill));
    }

private:
    TDgvUnit& unit_;
};

// ---- Construction ------------------------------------------------------------------------------

TDgvUnit::TDgvUnit(QWidget* parent)
    : QWidget(parent), project_(TheFanSelProject()), ownSelection_(std::make_unique<ProjectItemSelection>()),
      selection_(ownSelection_.get())
{
    setObjectName("DgvUnit");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(platform::DesignFont("宋体", 9));
    resize(1008, 534);
    BuildControls();
    // The adapter dereferences lv1, so it is made after BuildControls; the result view is built on
    // it and loads its configuration before the events are bound.
    listAdapter_ = std::make_unique<ListAdapter>(*this);
    resultView = std::make_unique<ResultViewMsg>(*listAdapter_, project_);
    lgForm_.SetForm(this);
    resultView->LoadConfig();
    smartSetForm = new TSmartSetForm(this);
    BindEvents();
    // Runs last because it builds the pages, which receive this workbench and may use any of its
    // controls.
    FormCreate();
}

TDgvUnit::~TDgvUnit()
{
    currentItem = nullptr;
    // Only the registered workbench clears the global pointer, so deleting another instance leaves
    // it alone.
    if (TheDgvUnit() == this)
        TheDgvUnit() = nullptr;
}

std::string TDgvUnit::Tr(const std::string& chinese) const { return LgText(Group, chinese); }

void TDgvUnit::SetItemSelection(ItemSelection* selection)
{
    // A null selection falls back to the workbench's own ProjectItemSelection; a passed one is
    // only pointed at.
    selection_ = selection ? selection : ownSelection_.get();
}

// True while a LoadListMark lives; SetListMode and btnSelectionClick each hold one for their whole
// run.
bool TDgvUnit::ListLoading() const { return LoadListMark::Active(); }

void TDgvUnit::BuildControls()
{
    // pnlL holds pnl1, which carries the duty lines and the list and takes all spare width, plus
    // pnl9, the 15-pixel strip with the hide button. pnl10 is a separate child of the form that
    // LayoutPanels places over the duty lines.
    pnlL = Panel(this, "pnlL");
    pnl1 = Panel(pnlL, "pnl1");
    pnl9 = Panel(pnlL, "pnl9");
    pnl9->setFixedWidth(15);
    auto* left = new QHBoxLayout(pnlL);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(pnl1, 1);
    left->addWidget(pnl9);
    btnHide = new TImageButton(pnl9);
    btnHide->setObjectName("btnHide");
    btnHide->SetPictures("arrow_gray.bmp", "arrow_gray_focus.bmp", "arrow_gray.bmp");
    btnHide->setGeometry(1, 200, 13, 60);

    BuildDutyLines();
    BuildListPanel();
    QVBoxLayout* stack = Stack(pnl1);
    // Top to bottom: the project line, the duty line and the duty grid, then the list panel, which
    // takes the remaining height.
    for (QWidget* w : {pnl5, pnl4, pnlFanInfo})
        stack->addWidget(w);
    stack->addWidget(pnl3, 1);
    BuildDetailPart();

    pnl10 = Panel(this, "pnl10");
    pnl10->resize(73, 47);
    bttIntellectS = new TImageButton(pnl10);
    bttIntellectS->setObjectName("bttIntellectS");
    bttIntellectS->SetPictures("ventiq.bmp", "ventiq-focus.bmp", "ventiq-down.bmp");
    bttIntellectS->setGeometry(0, 0, 73, 47);
}

namespace {

TMVQEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry)
{
    auto* edit = new TMVQEdit(parent);
    edit->setObjectName(name);
    edit->SetControlMode(MSTRING);
    edit->SetBKPicName("normal_edit.bmp");
    edit->SetBKFocusPicName("focus_edit.bmp");
    edit->SetCornerWidth(3);
    edit->setGeometry(geometry);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

TImageButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* button = new TImageButton(parent);
    button->setObjectName(name);
    button->SetPictures("normal_btn3.bmp", "focus_btn3.bmp", "down_btn3.bmp");
    button->SetBorderWidth(10);
    button->SetFontColor(Qt::white);
    button->SetText(caption);
    button->setGeometry(geometry);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

} // namespace

void TDgvUnit::BuildDutyLines()
{
    pnl5 = Panel(pnl1, "pnl5");
    pnl5->setFixedHeight(LineHeight);
    MakeLabel(pnl5, "lbl1", "工程名称", QRect(6, 6, 60, 16));
    edtPrjName = MakeEdit(pnl5, "edtPrjName", QRect(68, 3, 220, 22));
    // Filled with the project name by FormShow and RefreshItemList; the number edit's 1 is
    // replaced there by the next free number.
    edtPrjName->setReadOnly(true);
    MakeLabel(pnl5, "lbl2", "序号", QRect(300, 6, 30, 16));
    edtIndex = MakeEdit(pnl5, "edtIndex", QRect(332, 3, 60, 22));
    edtIndex->SetText("1");
    MakeLabel(pnl5, "lbl3", "数量", QRect(404, 6, 30, 16));
    edtCount = MakeEdit(pnl5, "edtCount", QRect(436, 3, 60, 22));
    edtCount->SetText("1");

    pnl4 = Panel(pnl1, "pnl4");
    pnl4->setFixedHeight(LineHeight);
    MakeLabel(pnl4, "lbl5", "风量", QRect(6, 6, 30, 16));
    edtFlow = MakeEdit(pnl4, "edtFlow", QRect(38, 3, 96, 22));
    lbl7 = MakeLabel(pnl4, "lbl7", "m3/h", QRect(138, 6, 44, 16));
    chkTotalP = MakeCheck(pnl4, "chkTotalP", "全压", QRect(186, 5, 52, 18));
    // Total pressure starts ticked; chkTotalPClick and chkStaticPClick keep the two boxes
    // opposite.
    chkTotalP->setChecked(true);
    chkStaticP = MakeCheck(pnl4, "chkStaticP", "静压", QRect(240, 5, 52, 18));
    edtP = MakeEdit(pnl4, "edtP", QRect(296, 3, 96, 22));
    lbl8 = MakeLabel(pnl4, "lbl8", "Pa", QRect(396, 6, 50, 16));
    // Left of the smart re-selection button, which stands beside the count edit over both lines:
    // the list part of a main window of its smallest size ends soon after that button.
    btnSelection = MakeButton(pnl4, "btnSelection", "选型", QRect(448, 2, 58, 24));

    pnlFanInfo = Panel(pnl1, "pnlFanInfo");
    // Height 1 hides the grid until belt mode raises the panel to 110. The grid has 9 columns by 4
    // rows: caption, unit, required value and actual value. Its geometry works out to 9*62+4 = 562
    // by 4*21+4 = 88 pixels.
    pnlFanInfo->setFixedHeight(1);
    grid1 = new platform::StringGrid(pnlFanInfo);
    grid1->setObjectName("grid1");
    grid1->SetFixedRows(0);
    grid1->SetColCount(9);
    grid1->SetRowCount(4);
    grid1->SetDefaultRowHeight(21);
    grid1->SetSelectionColors(palette().color(QPalette::Button), palette().color(QPalette::ButtonText));
    grid1->SetDefaultAlignment(Qt::AlignCenter);
    grid1->setGeometry(4, 4, 9 * 62 + 4, 4 * 21 + 4);
}

void TDgvUnit::BuildListPanel()
{
    pnl3 = Panel(pnl1, "pnl3");
    pnl8 = Panel(pnl3, "pnl8");
    QVBoxLayout* outer = Stack(pnl3);
    outer->addWidget(pnl8, 1);

    // pnlFanCtl serves list mode 0 and pnlFanEdit serves mode 1; SetListMode shows one line by
    // collapsing the other.
    pnlFanCtl = Panel(pnl8, "pnlFanCtl");
    pnlFanCtl->setFixedHeight(LineHeight);
    chk2 = MakeCheck(pnlFanCtl, "chk2", "全选", QRect(6, 5, 60, 18));
    btn5 = MakeButton(pnlFanCtl, "btn5", "编辑", QRect(80, 2, 65, 24));
    btn6 = MakeButton(pnlFanCtl, "btn6", "删除", QRect(150, 2, 65, 24));
    btn8 = MakeButton(pnlFanCtl, "btn8", "复制", QRect(220, 2, 65, 24));
    btn7 = MakeButton(pnlFanCtl, "btn7", "粘贴", QRect(290, 2, 65, 24));
    btn7->setEnabled(false);

    pnlFanEdit = Panel(pnl8, "pnlFanEdit");
    pnlFanEdit->setFixedHeight(LineHeight);
    btn4 = MakeButton(pnlFanEdit, "btn4", "应用", QRect(6, 2, 65, 24));
    btn3 = MakeButton(pnlFanEdit, "btn3", "返回", QRect(76, 2, 65, 24));

    lv1 = new platform::StringGrid(pnl8);
    lv1->setObjectName("lv1");
    // The two fixed header rows are why every data row index here starts at 2, in GetRowIndex,
    // FindRow, the ticks and the selected candidate row.
    lv1->SetFixedRows(2);
    lv1->SetRowCount(2);
    lv1->SetColCount(1);
    lv1->SetDefaultRowHeight(21);
    lv1->SetRowSelect(true);
    lv1->SetEditing(true);
    lv1->SetColSizing(true);
    lv1->SetMouseWheel(false);
    lv1->SetDefaultAlignment(Qt::AlignCenter);
    QVBoxLayout* stack = Stack(pnl8);
    stack->addWidget(pnlFanCtl);
    stack->addWidget(pnlFanEdit);
    stack->addWidget(lv1, 1);
}

void TDgvUnit::BuildDetailPart()
{
    pnl2 = Panel(this, "pnl2");
    pnl2->resize(DetailWidth, DetailHeight);
    // These three tables are indexed by WorkbenchPage value, so their order must follow that
    // enumeration. UpdateDetailButtons likewise takes sheet 2 as accessories and sheet 4 as belt
    // drives.
    static const char* const names[WorkbenchPageCount] = {"btnSheet1", "btnSheet2", "btnSheet3",
                                                          "btnSheet4", "btnSheet5", "btnSheet6"};
    static const char* const captions[WorkbenchPageCount] = {"风机类型", "性能曲线", "配件选型",
                                                             "结构尺寸", "皮带轮选型", "技术规范"};
    static const char* const sheetNames[WorkbenchPageCount] = {"tsType", "tsMap", "tsParts",
                                                               "tsSize", "tsBelt", "tsHandbook"};
    pgc1 = new QStackedWidget(pnl2);
    pgc1->setObjectName("pgc1");
    pgc1->setGeometry(0, 30, DetailWidth, DetailHeight - 30);
    // A sheet whose page is not there shows as an empty white sheet.
    pgc1->setFrameShape(QFrame::Box);
    pgc1->setAutoFillBackground(true);
    QPalette sheetPalette = pgc1->palette();
    sheetPalette.setColor(QPalette::Window, Qt::white);
    pgc1->setPalette(sheetPalette);
    for (int i = 0; i < WorkbenchPageCount; ++i) {
        // Buttons stand 65 pixels apart from x = 3. ArrangeDetailButtons closes the gaps that
        // hidden buttons leave, and the "Tag" property gives btnSheet1Click the sheet index.
        btnSheet[i] = MakeButton(pnl2, names[i], captions[i], QRect(3 + 65 * i, 3, 65, 26));
        btnSheet[i]->SetFont(platform::DesignFont("宋体", 9));
        btnSheet[i]->setProperty("Tag", i);
        // Made without a parent; adding it to the stacked widget reparents it, and Stack gives it
        // the layout MakePages fills.
        auto* sheet = new QWidget;
        sheet->setObjectName(sheetNames[i]);
        sheet->setWindowTitle(QString::fromUtf8(captions[i]));
        Stack(sheet);
        sheets[i] = sheet;
        pgc1->addWidget(sheet);
    }
}

void TDgvUnit::BindEvents()
{
    btnHide->OnClick = [this](TImageButton*) { btnHide_1Click(); };
    for (TImageButton* button : btnSheet)
        button->OnClick = [this](TImageButton* sender) { btnSheet1Click(sender); };
    btnSelection->OnClick = [this](TImageButton*) { btnSelectionClick(); };
    btn3->OnClick = [this](TImageButton*) { btn3Click(); };
    btn4->OnClick = [this](TImageButton*) { btn4Click(); };
    btn5->OnClick = [this](TImageButton*) { btn5Click(); };
    btn6->OnClick = [this](TImageButton*) { btn6Click(); };
    btn7->OnClick = [this](TImageButton*) { btn7Click(); };
    btn8->OnClick = [this](TImageButton*) { btn8Click(); };
    bttIntellectS->OnClick = [this](TImageButton*) { platform::RunGuarded([this] { bttIntellectSClick(); }); };
    // The check boxes act on every change of their state, the program's included, as the
    // design's check boxes did.
    connect(chkTotalP, &QCheckBox::toggled, this, [this] { chkTotalPClick(); });
    connect(chkStaticP, &QCheckBox::toggled, this, [this] { chkStaticPClick(); });
    connect(chk2, &QCheckBox::toggled, this, [this] { chk2Click(); });
    connect(edtFlow, &QLineEdit::textChanged, this, [this] { edtFlowChange(); });
    connect(edtP, &QLineEdit::textChanged, this, [this] { edtPChange(); });
    // The filter turns focus-out of the flow and pressure edits into their exit checks. It also
    // turns Enter in any of the four edits into FormKeyPress.
    for (QWidget* w : {static_cast<QWidget*>(edtFlow), static_cast<QWidget*>(edtP), static_cast<QWidget*>(edtIndex),
                       static_cast<QWidget*>(edtCount)})
        w->installEventFilter(this);

    lv1->OnSelectionChanged = [this] { lv1SelectionChanged(); };
    lv1->OnClickCell = [this](int row, int col) { lv1ClickCell(row, col); };
    lv1->OnDblClickCell = [this](int row, int col) { lv1DblClickCell(row, col); };
    lv1->OnCanEditCell = [this](int row, int col) { return lv1CanEditCell(row, col); };
    lv1->OnGetEditorType = [this](int col) {
        // A numeric editor is offered only for column 2 of the project item list; every other cell
        // gets the normal editor.
        return listMode == 0 && col == 2 ? platform::GridEditor::Numeric : platform::GridEditor::Normal;
    };
    lv1->OnSetEditText = [this](int col, int row, const std::string& value) { lv1SetEditText(col, row, value); };
    lv1->OnEditingDone = [this] { lv1EditingDone(); };
    lv1->OnKeyUp = [this](int key, Qt::KeyboardModifiers shift) { lv1KeyUp(key, shift); };
    lv1->OnCheckBoxMouseUp = [this](int col, int row) { lv1CheckBoxMouseUp(col, row); };
    // Column 0 can never be resized.
    lv1->OnColumnSize = [](int col) { return col > 0; };
    lv1->OnEndColumnSize = [this](int col) { lv1EndColumnSize(col); };
    lv1->OnGetCellColor = [this](int row, int col, QColor& font, QColor&) {
        // Only in candidate mode: column 8 of a data row turns red when IsVelocityOutOfRange holds
        // and black otherwise; all other cells keep the grid's colours.
        if (listMode == 1 && col == 8 && row >= 2)
            font = IsVelocityOutOfRange(row) ? QColor(255, 0, 0) : QColor(0, 0, 0);
    };
}

void TDgvUnit::MakePages()
{
    for (int i = 0; i < WorkbenchPageCount; ++i) {
        if (!PageOffered(i))
            continue;
        const WorkbenchPageMaker& maker = GetWorkbenchPageMaker(static_cast<WorkbenchPage>(i));
        // A missing maker or a maker returning null leaves the sheet empty and its interface
        // pointer null.
        QWidget* page = maker ? maker(sheets[i], *this) : nullptr;
        if (!page)
            continue;
        sheets[i]->layout()->addWidget(page);
        page->show();
        // A page lacking the expected interface also leaves the pointer null. Every use checks it,
        // and UpdateDetailButtons keeps the accessory and belt buttons disabled then.
        switch (static_cast<WorkbenchPage>(i)) {
        case WorkbenchPage::Type: TypeUnit = dynamic_cast<TypePageInterface*>(page); break;
        case WorkbenchPage::Map: MapUnit = dynamic_cast<MapPageInterface*>(page); break;
        case WorkbenchPage::Parts: PartsUnit = dynamic_cast<PartsPageInterface*>(page); break;
        case WorkbenchPage::Size: SizeUnit = dynamic_cast<SizePageInterface*>(page); break;
        case WorkbenchPage::Belt: BeltUnit = dynamic_cast<BeltPageInterface*>(page); break;
        case WorkbenchPage::Handbook: HandbookUnit = dynamic_cast<HandbookPageInterface*>(page); break;
        }
    }
}

void TDgvUnit::FormCreate()
{
    // A missing picture leaves the form white.
    background_ = CMyImage::Instance().GetBitmap("bk.bmp");
    // Pages come first so that PartsUnit and BeltUnit are known when UpdateDetailButtons runs
    // below.
    MakePages();
    const int parts = static_cast<int>(WorkbenchPage::Parts);
    const int belt = static_cast<int>(WorkbenchPage::Belt);
    btnSheet[parts]->setVisible(PageOffered(parts));
    btnSheet[belt]->setVisible(PageOffered(belt));
    // Hidden buttons are skipped when the rest are packed to the left.
    ArrangeDetailButtons();
    InitDutyGrid();
    lv1->SetSelectionColors(ListSelection, Qt::white);
    // With no item, every sheet button but the first is disabled and the type sheet is asked for.
    UpdateDetailButtons(nullptr);
}

void TDgvUnit::ArrangeDetailButtons()
{
    int x = 3;
    for (TImageButton* button : btnSheet) {
        // isHidden, not isVisible, since the form is not shown yet when FormCreate calls this.
        // With accessories hidden, the x positions become 3, 68, 133, 198 and 263.
        if (button->isHidden())
            continue;
        button->move(x, button->y());
        x += button->width();
    }
}

void TDgvUnit::InitDutyGrid()
{
    pnlFanInfo->setFixedHeight(1);
    for (int c = 0; c < 9; ++c)
        grid1->SetColWidth(c, 62);
    grid1->MergeCells(0, 0, 1, 2);
    grid1->MergeCells(5, 0, 2, 1);
    // The stored unit indices pass through SafeUnitIndex before they index the unit-name tables.
    const int flowUnit = hc::SafeUnitIndex(project_.flowUnit);
    const int pressureUnit = hc::SafeUnitIndex(project_.pressureUnit);
    const std::string captions[9][2] = {
        {"", ""},
        {Tr("风量"), std::string(hc::FlowUnitNames[flowUnit])},
        {Tr("全压"), std::string(hc::PressureUnitNames[pressureUnit])},
        {Tr("静压"), std::string(hc::PressureUnitNames[pressureUnit])},
        {Tr("转速"), "r/min"},
        {Tr("内效率"), Tr("全压")},
        {"", Tr("静压")},
        {Tr("噪声"), "dB(A)"},
        {Tr("电机功率"), "kW"},
    };
    for (int c = 0; c < 9; ++c) {
        grid1->SetCells(c, 0, captions[c][0]);
        grid1->SetCells(c, 1, captions[c][1]);
    }
    // Row 2 receives the required values in ShowRequiredValues and row 3 stays blank here.
    grid1->SetCells(0, 2, Tr("需要参数"));
    grid1->SetCells(0, 3, Tr("实际参数"));
    for (int c = 1; c < 9; ++c) {
        grid1->SetCells(c, 2, "");
        grid1->SetCells(c, 3, "");
    }
}

// ---- Showing and layout -------------------------------------------------------------------------

void TDgvUnit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on every show, not only the first, so each show resets the list mode, the
    // current item and the sheet.
    platform::RunGuarded([this] { FormShow(); });
}

void TDgvUnit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TDgvUnit::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (background_.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(background_));
}

void TDgvUnit::FormShow()
{
    // Forgetting the active sheet keeps btnSheet1Click's same-sheet check from skipping
    // SwitchToTypePage below.
    activeSheet = -1;
    edtPrjName->SetText(project_.projectName);
    lbl7->setText(QString::fromUtf8(hc::FlowUnitNames[hc::SafeUnitIndex(project_.flowUnit)].data()));
    lbl8->setText(QString::fromUtf8(hc::PressureUnitNames[hc::SafeUnitIndex(project_.pressureUnit)].data()));
    // A current item of an earlier project is never kept.
    currentItem = nullptr;
    // The item list is drawn before any item is current, so no row is selected until
    // SelectCurrentItemRow. workItem then becomes a copy of the first item.
    SetListMode(0, nullptr);
    if (project_.GetItemCount() > 0) {
        currentItem = project_.items.Get(0);
        workItem.Assign(*currentItem, false);
        UpdateDetailButtons(currentItem);
        SelectCurrentItemRow();
    }
    edtIndex->SetText(platform::IntToStr(project_.NextFreeNumber()));
    SwitchToTypePage();
    LayoutPanels();
    // The list fills pnlL less the 15-pixel strip and 4 more pixels; a negative width is held at
    // 0.
    pnl8->setFixedWidth(std::max(0, pnlL->width() - pnl9->width() - 4));
}

void TDgvUnit::FormResize() { LayoutPanels(); }

void TDgvUnit::LayoutPanels()
{
    const int w = width();
    const int h = height();
    // The detail height is 90% of the form but at least 519. A form 800 high gives 720, placed
    // (800 - 720) / 3 = 26 from the top. A form 534 high gives 480, raised to 519.
    const int detailHeight = std::max(static_cast<int>(h * 0.9), DetailHeight);
    pnl2->resize(pnl2->width(), detailHeight);
    pgc1->resize(pnl2->width(), detailHeight - pgc1->y());
    pnl2->move(pnl2->x(), (h - detailHeight) / 3);
    const int top = pnl2->y() - 1;
    // The list starts one pixel above the detail part and is two pixels taller, so it frames it
    // top and bottom.
    const int listHeight = detailHeight + 2;
    if (!pnl2->isHidden()) {
        // A form 1008 wide gives a list 1008 - 397 - 30 = 581 wide at x = 15. The detail part then
        // sits at 15 + 581 - 2 = 594, overlapping the list by two pixels.
        const int listWidth = w - pnl2->width() - 30;
        pnlL->setGeometry((w - pnl2->width() - listWidth) / 2, top, listWidth, listHeight);
        pnl2->move(pnlL->x() + pnlL->width() - 2, pnl2->y());
    } else {
        const int listWidth = w - 30;
        pnlL->setGeometry((w - listWidth) / 2, top, listWidth, listHeight);
    }
    pnl8->setFixedWidth(std::max(0, pnlL->width() - pnl9->width() - 4));
    const QPoint count = edtCount->mapTo(pnlL, QPoint(0, 0));
    // The smart button goes 15 pixels right of the count edit and 2 lower. It is raised because,
    // as a sibling of pnlL, it must be drawn over it.
    pnl10->move(pnlL->x() + count.x() + edtCount->width() + 15, pnlL->y() + count.y() + 2);
    pnl10->raise();
}

void TDgvUnit::btnHide_1Click()
{
    // Tag 0 means the detail part is shown and 1 means hidden. Hiding widens the list by the
    // detail width; showing narrows it again and docks the detail part at the list's right edge.
    const int tag = btnHide->property("Tag").toInt();
    if (tag == 0) {
        btnHide->setProperty("Tag", 1);
        btnHide->SetPictures("arrow_green.bmp", "arrow_green_focus.bmp", "arrow_green.bmp");
        pnl2->hide();
        pnlL->resize(pnlL->width() + pnl2->width(), pnlL->height());
    } else {
        btnHide->setProperty("Tag", 0);
        btnHide->SetPictures("arrow_gray.bmp", "arrow_gray_focus.bmp", "arrow_gray.bmp");
        pnlL->resize(pnlL->width() - pnl2->width(), pnlL->height());
        pnl2->move(pnlL->x() + pnlL->width() - 2, pnl2->y());
        pnl2->show();
    }
    pnl8->setFixedWidth(std::max(0, pnlL->width() - pnl9->width() - 4));
}

// ---- List modes and primitives -------------------------------------------------------------------

void TDgvUnit::SetPanelHeights(int duty, int ctl, int edit, int info)
{
    pnl4->setFixedHeight(duty);
    pnlFanCtl->setFixedHeight(ctl);
    pnlFanEdit->setFixedHeight(edit);
    pnlFanInfo->setFixedHeight(info);
}

void TDgvUnit::EnableOutputButtons(bool flag)
{
    // Does nothing when no handler has been set.
    if (OnEnableOutputButtons)
        OnEnableOutputButtons(flag);
}

bool TDgvUnit::SetListMode(std::uint8_t mode, FanSelItem* item)
{
    LoadListMark mark;
    // Ticks are read while listMode still names the mode being left, and only mode 0 reads them.
    // So leaving the item list keeps its ticks for the return.
    RememberCheckedRows();
    switch (mode) {
    case 0:
        // Item list: duty line and item controls shown, edit line and duty grid collapsed, smart
        // button shown.
        SetPanelHeights(LineHeight, LineHeight, 1, 1);
        pnl10->show();
        resultView->ShowProjectItems();
        EnableOutputButtons(false);
        break;
    case 1:
        SetPanelHeights(LineHeight, 1, LineHeight, 1);
        if (item)
            resultView->ShowCandidates(*item);
        else
            resultView->ShowNoCandidates();
        EnableOutputButtons(true);
        pnl10->hide();
        if (item)
            SelectListRow(item->selectedIndex + 2);
        break;
    case 2: {
        const int flowUnit = hc::SafeUnitIndex(project_.flowUnit);
        const int pressureUnit = hc::SafeUnitIndex(project_.pressureUnit);
        grid1->SetCells(1, 1, std::string(hc::FlowUnitNames[flowUnit]));
        grid1->SetCells(2, 1, std::string(hc::PressureUnitNames[pressureUnit]));
        grid1->SetCells(3, 1, std::string(hc::PressureUnitNames[pressureUnit]));
        // Belt mode collapses the duty line and both control lines and opens the duty grid, which
        // shows unit names and required values. The list shows the item's stored drive and whether
        // it was saved.
        SetPanelHeights(1, 1, 1, 110);
        ShowRequiredValues(item);
        if (item)
            resultView->ShowBeltDrive(item->beltDrive.Get(), item->beltDriveSaved);
        else
            resultView->ShowBeltDrive(CResultRecord(), false);
        EnableOutputButtons(true);
        pnl10->hide();
        break;
    }
    default:
        break;
    }
    // Set after the views are filled, so the next call's RememberCheckedRows sees the mode the
    // list was drawn in.
    listMode = mode;
    if (mode == 0 && project_.GetItemCount() > 0 && currentItem)
        SelectCurrentItemRow();
    // Ticked only when every data row was ticked: 5 rows with 3 ticks gives 3 + 2 = 5. setChecked
    // fires chk2Click through toggled, and the remembered ticks are put back after that.
    const bool allTicked = checkedRows.Count() > 0 && lv1->RowCount() == checkedRows.Count() + 2;
    chk2->setChecked(allTicked);
    RestoreCheckedRows();
    lv1->SetScrollBarsShown(false);
    lv1->SetScrollBarsShown(true);
    return true;
}

void TDgvUnit::EnterBeltMode(FanSelItem* item)
{
    // Entering belt mode again does not overwrite the mode to return to with 2.
    if (listMode != 2)
        modeBeforeBelt = listMode;
    SetListMode(2, item);
}

void TDgvUnit::LeaveBeltMode(FanSelItem* item) { SetListMode(modeBeforeBelt, item); }

int TDgvUnit::GetRowIndex(int row) const
{
    // Header rows have no index. A data row gives the grid's row number, which the list uses as
    // the item or candidate index.
    if (row < 2)
        return -1;
    return lv1->RowNumber(row);
}

int TDgvUnit::FindRow(int index) const
{
    // A linear search over the data rows; -1 when no row carries the index.
    for (int r = 2; r < lv1->RowCount(); ++r)
        if (GetRowIndex(r) == index)
            return r;
    return -1;
}

void TDgvUnit::SelectListRow(int row)
{
    // Scrolls only when the row lies beyond the visible rows, bringing it near mid-view. With 20
    // rows visible, row 30 puts the top row at 30 - 21/2 = 20.
    const int visible = lv1->VisibleRowCount() + 1;
    if (row > visible)
        lv1->SetTopRow(row - visible / 2);
    lv1->SelectRows(row, 1);
}

FanSelItem* TDgvUnit::GetRowItem(int row)
{
    const int i = GetRowIndex(row);
    return i < 0 ? nullptr : project_.items.Get(i);
}

FanSelItem* TDgvUnit::GetCurrentItem()
{
    // The project's own item in the item list, or in belt mode entered from it. Otherwise it is
    // workItem, the working copy that holds the last selection's candidates.
    if (listMode == 0 || (listMode == 2 && modeBeforeBelt == 0))
        return currentItem;
    return &workItem;
}

void TDgvUnit::ClearItemList()
{
    lv1->ClearAll();
    lv1->SetRowCount(2);
    lv1->SetColCount(1);
}

void TDgvUnit::RememberCheckedRows()
{
    if (listMode != 0)
        return;
    checkedRows.Clear();
    // Ticks sit in column 1 and are kept as item indices, not rows, so they still match after the
    // list is rebuilt. Rows without a check box give no value.
    for (int r = 2; r < lv1->RowCount(); ++r)
        if (lv1->CheckBoxState(1, r) == std::optional<bool>(true))
            checkedRows.Add(GetRowIndex(r));
}

void TDgvUnit::RestoreCheckedRows()
{
    if (listMode != 0 || checkedRows.Count() == 0)
        return;
    for (int r = 2; r < lv1->RowCount(); ++r)
        if (checkedRows.IndexOf(GetRowIndex(r)) >= 0)
            lv1->SetCheckBoxState(1, r, true);
}

int TDgvUnit::ItemPosition(const FanSelItem* item) const
{
    // IndexOf takes a non-const pointer; a null item gives -1.
    return item ? project_.items.IndexOf(const_cast<FanSelItem*>(item)) : -1;
}

void TDgvUnit::SelectCurrentItemRow() { SelectListRow(FindRow(ItemPosition(currentItem))); }

void TDgvUnit::RefreshItemList()
{
    // The items of the project shown before are gone: nothing may point at them any more.
    currentItem = nullptr;
    if (project_.GetItemCount() == 0) {
        resultView->ShowProjectItems();
    } else {
        // The list is written once, by the change of list mode below, which selects the first item's
        // row. The rows shown before go first, so that none of their ticks is kept for the new rows.
        ClearItemList();
        currentItem = project_.items.Get(0);
        workItem.Assign(*currentItem, false);
        edtPrjName->SetText(project_.projectName);
        lbl7->setText(QString::fromUtf8(hc::FlowUnitNames[hc::SafeUnitIndex(project_.flowUnit)].data()));
        lbl8->setText(QString::fromUtf8(hc::PressureUnitNames[hc::SafeUnitIndex(project_.pressureUnit)].data()));
        SetListMode(0, nullptr);
        SwitchToTypePage();
    }
    // Both branches end with the item-list controls shown and the edit line collapsed, as in list
    // mode 0.
    pnlFanEdit->setFixedHeight(1);
    pnlFanCtl->setFixedHeight(LineHeight);
    edtIndex->SetText(platform::IntToStr(project_.NextFreeNumber()));
    // With no items GetCurrentItem may give null, which leaves only the type sheet enabled.
    UpdateDetailButtons(GetCurrentItem());
}

void TDgvUnit::ShowRequiredValues(FanSelItem* item)
{
    // Both value rows are blanked first, so an item without a belt-driven candidate leaves them
    // empty.
    for (int c = 1; c < 9; ++c) {
        grid1->SetCells(c, 2, "");
        grid1->SetCells(c, 3, "");
    }
    // Without a belt-driven chosen candidate there is nothing to require.
    const CResultRecord* r = item ? item->GetSelectedResult() : nullptr;
    if (!r || r->kind != 0)
        return;
    const int flowUnit = hc::SafeUnitIndex(project_.flowUnit);
    const int pressureUnit = hc::SafeUnitIndex(project_.pressureUnit);
    const auto whole = [](double v) {
        // Truncates toward zero: 1450.7 gives "1450" and -3.9 gives "-3". Values that are not
        // finite or lie beyond 9e18 give empty text rather than overflowing long long.
        return std::isfinite(v) && std::fabs(v) < 9e18 ? platform::IntToStr(static_cast<long long>(v)) : std::string();
    };
    grid1->SetCells(1, 2, FormatFlow(flowUnit, r->values[50]));
    grid1->SetCells(2, 2, FormatPressure(pressureUnit, r->values[8]));
    // The static pressure is truncated before it is formatted; the total pressure is not.
    grid1->SetCells(3, 2, FormatPressure(pressureUnit, std::trunc(r->values[9])));
    grid1->SetCells(4, 2, whole(r->values[0]));
    grid1->SetCells(5, 2, whole(r->values[1]));
    grid1->SetCells(6, 2, whole(r->values[2]));
    grid1->SetCells(7, 2, whole(r->values[4]));
    grid1->SetCells(8, 2, platform::FloatToStr(item->GetMotorPower()));
}

// ---- Detail pages ----------------------------------------------------------------------------------

void TDgvUnit::SwitchToTypePage() { btnSheet1Click(btnSheet[0]); }

void TDgvUnit::btnSheet1Click(TImageButton* sender)
{
    // The button's Tag is the sheet index. Clicking the active sheet's button shows nothing again,
    // and this also applies to SwitchToTypePage.
    const int p = sender->property("Tag").toInt();
    if (p == activeSheet)
        return;
    activeSheet = p;
    pgc1->setCurrentIndex(p);
    ShowItemOnPage();
}

void TDgvUnit::UpdateDetailButtons(FanSelItem* item)
{
    // The type sheet is always available.
    btnSheet[0]->setEnabled(true);
    if (item && item->HasSelectedResult()) {
        for (int i : {1, 3, 5})
            btnSheet[i]->setEnabled(true);
        // Accessories need a built page; belt drives also need a candidate of kind 0.
        btnSheet[2]->setEnabled(PartsUnit != nullptr);
        btnSheet[4]->setEnabled(BeltUnit != nullptr && item->GetKind() == 0);
        // Before FormShow's first switch, activeSheet is -1 and is left alone. A sheet whose
        // button has just been disabled falls back to the type sheet.
        if (activeSheet < 0 || btnSheet[activeSheet]->isEnabled())
            return;
        SwitchToTypePage();
        return;
    }
    for (int i = 1; i < WorkbenchPageCount; ++i)
        btnSheet[i]->setEnabled(false);
    SwitchToTypePage();
}

void TDgvUnit::ShowItemOnPage()
{
    // Cleared on every sheet change, before any page is shown.
    beltDesignsShown = false;
    // Leaving the belt sheet in belt mode restores the earlier list mode and selects its row
    // again: the chosen candidate's row, or the current project item's row.
    if (pgc1->currentIndex() != static_cast<int>(WorkbenchPage::Belt) && listMode == 2) {
        SetListMode(modeBeforeBelt, &workItem);
        if (modeBeforeBelt == 1)
            SelectListRow(FindRow(workItem.selectedIndex));
        else if (modeBeforeBelt == 0 && currentItem)
            SelectCurrentItemRow();
    }
    FanSelItem* item = GetCurrentItem();
    // No page is fed until the item has a chosen candidate.
    if (!item || !item->HasSelectedResult())
        return;
    switch (static_cast<WorkbenchPage>(pgc1->currentIndex())) {
    case WorkbenchPage::Type:
        break;
    case WorkbenchPage::Map:
        if (MapUnit)
            MapUnit->ShowItem(item);
        break;
    case WorkbenchPage::Parts:
        if (PartsUnit)
            PartsUnit->LoadItem(*item);
        break;
    case WorkbenchPage::Size:
        if (SizeUnit)
            SizeUnit->ShowItem(item->GetSizeTypeName(), *item);
        break;
    case WorkbenchPage::Belt:
        if (item->GetKind() != 0) {
            platform::MessageBox(Tr("此类风机没有皮带选型"), Tr("警告"), platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
            // The map sheet replaces the belt sheet, and the repeated call then shows the item
            // there.
            pgc1->setCurrentIndex(static_cast<int>(WorkbenchPage::Map));
            ShowItemOnPage();
            return;
        }
        if (BeltUnit) {
            BeltUnit->ShowItem(*item);
            if (item->beltDriveSaved)
                BeltUnit->ShowDesign(-1, item->beltDrive.Get(), *item);
        }
        break;
    case WorkbenchPage::Handbook:
        if (HandbookUnit)
            HandbookUnit->ShowHandbook(item->GetHandbookName());
        break;
    }
}

// ---- Duty entry and selection --------------------------------------------------------------------

int TDgvUnit::FindBadDutyChar(const std::string& text)
{
    // Accepts digits, one slash and one point on each side of it. Returns the 1-based byte
    // position of the first refused byte, or 0. For example "1200.5/800" gives 0, "1.2.3" gives 4,
    // "1/2/3" gives 4 and "-5" gives 1; empty text gives 0.
    bool slash = false;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == '/' && !slash) {
            slash = true;
            point = false;
            continue;
        }
        return static_cast<int>(i) + 1;
    }
    return 0;
}

bool TDgvUnit::ParseDutyText(const std::string& text, double& first, double& second)
{
    // Both outputs are zeroed first, so refused text or an empty part leaves 0. "800/" gives 800
    // and 0, "/5" gives 0 and 5, and text without a slash gives 0 as its second value.
    first = 0;
    second = 0;
    if (FindBadDutyChar(text) > 0)
        return false;
    const std::size_t slash = text.find('/');
    const std::string firstText = text.substr(0, slash);
    const std::string secondText = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    if (!firstText.empty() && !platform::TryParseDouble(firstText, first))
        return false;
    if (!secondText.empty() && !platform::TryParseDouble(secondText, second))
        return false;
    return true;
}

void TDgvUnit::RejectBadDutyChar(TMVQEdit* edit)
{
    const std::string text = edit->Text();
    const int p = FindBadDutyChar(text);
    if (p <= 0)
        return;
    platform::MessageBox(LgText(Group, "输入的格式错误。"), "Error", platform::MB_ICONWARNING);
    // Cutting the refused byte may leave the rest of a character: drop the whole character.
    QString q = edit->text();
    // The UTF-16 length of the accepted prefix is where the refused character starts. In "12中" the
    // byte position is 3, the prefix "12" has length 2, and one unit is removed at index 2.
    const int qpos = QString::fromUtf8(text.substr(0, static_cast<std::size_t>(p - 1))).size();
    q.remove(qpos, 1);
    // setText fires textChanged again, so any further refused character is handled by another pass
    // with its own message.
    edit->setText(q);
}

void TDgvUnit::LeaveDutyEdit(TMVQEdit* edit)
{
    // Valid text is left as it is. Refused text brings a message, takes the focus back and empties
    // the edit.
    if (FindBadDutyChar(edit->Text()) <= 0)
        return;
    platform::MessageBox(LgText(Group, "输入的格式错误。"), "Error", platform::MB_ICONWARNING);
    edit->setFocus();
    edit->SetText("");
}

void TDgvUnit::edtFlowChange() { RejectBadDutyChar(edtFlow); }
void TDgvUnit::edtPChange() { RejectBadDutyChar(edtP); }
void TDgvUnit::edtFlowExit() { LeaveDutyEdit(edtFlow); }
void TDgvUnit::edtPExit() { LeaveDutyEdit(edtP); }

// Setting the other box fires its handler, which sets this box to the value it already has. No
// further toggled follows, so the pair settles opposite.
void TDgvUnit::chkTotalPClick() { chkStaticP->setChecked(!chkTotalP->isChecked()); }
void TDgvUnit::chkStaticPClick() { chkTotalP->setChecked(!chkStaticP->isChecked()); }

namespace {

// The focus went to another control of the program's windows. A message box or another program's
// window taking the activation is no leaving of the edit: the duty message of the change handler
// would otherwise call the exit handler while the refused character is still in the text.
bool FocusMovedToAnotherControl(const QEvent* event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

bool TDgvUnit::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-out is not consumed; only moves to another control run the exit checks.
    if (event->type() == QEvent::FocusOut && FocusMovedToAnotherControl(event)) {
        if (watched == edtFlow)
            platform::RunGuarded([this] { edtFlowExit(); });
        else if (watched == edtP)
            platform::RunGuarded([this] { edtPExit(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            platform::RunGuarded([this] { FormKeyPress(13); });
            // Enter is consumed so that the edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDgvUnit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FormKeyPress(13);
        return;
    }
    QWidget::keyPressEvent(event);
}

// 13 is the carriage-return code both callers pass. Enter first moves to an empty flow edit, then
// to an empty pressure edit, and only then starts a selection.
void TDgvUnit::FormKeyPress(int key)
{
    if (key != 13)
        return;
    if (edtFlow->Text().empty()) {
        edtFlow->setFocus();
    } else if (edtP->Text().empty()) {
        edtP->setFocus();
    } else if (listMode != 2) {
        // In belt mode the working item belongs to the belt-drive page: Enter starts no selection.
        btnSelectionClick();
    }
}

void TDgvUnit::btnSelectionClick()
{
    // The mark lasts for the whole selection, list redraw included.
    LoadListMark mark;
    double q1 = 0, q2 = 0, p1 = 0, p2 = 0;
    // Parse failures are not checked: refused text leaves zeros, which the test below rejects.
    ParseDutyText(edtFlow->Text(), q1, q2);
    ParseDutyText(edtP->Text(), p1, p2);
    if (edtFlow->Text().empty() || edtP->Text().empty() || q1 < 0.00001 || p1 < 0.00001) {
        platform::MessageBox(Tr("请输入风量、压力"), Tr("注意"), platform::MB_ICONWARNING);
        return;
    }
    std::string useCode, fanTypeCode, motorType = workItem.motorType;
    if (TypeUnit)
        TypeUnit->GetCheckedSeries(useCode, fanTypeCode, motorType);
    if (useCode.empty() || fanTypeCode.empty()) {
        platform::MessageBox(Tr("请勾选大类和系列"), Tr("注意"), platform::MB_ICONWARNING);
        return;
    }
    // A range must be given for both values or for neither: flow "1000/2000" with pressure "500"
    // is refused.
    if ((q2 == 0) != (p2 == 0)) {
        platform::MessageBox(LgText(Group, "输入的格式错误。"), "Error", platform::MB_ICONWARNING);
        return;
    }
    const int pressureType = chkTotalP->isChecked() ? 0 : 1;
    const int flowUnit = hc::SafeUnitIndex(project_.flowUnit);
    const int pressureUnit = hc::SafeUnitIndex(project_.pressureUnit);
    // In the item list a fresh item, marked new, replaces the working item. Otherwise the working
    // item keeps its state and takes only the number, count, units and pressure type.
    if (listMode == 0) {
        const FanSelItem fresh(platform::StrToInt(edtIndex->Text()), platform::StrToInt(edtCount->Text()), 0, flowUnit,
                               pressureType, 0, pressureUnit);
        workItem.Assign(fresh, false);
        isNewItem = true;
    } else {
        workItem.number = platform::StrToInt(edtIndex->Text());
        workItem.count = platform::StrToInt(edtCount->Text());
        workItem.SetFlowUnit(flowUnit);
        workItem.SetPressureUnit(pressureUnit);
        workItem.pressureType = pressureType;
    }
    workItem.motorType = motorType;
    workItem.SetFlow(q1, q2);
    workItem.SetPressure(p1, p2);
    // The wait object lives until the call returns.
    CCutomProgres wait(Tr("正在选型，请稍候..."), this);
    if (TypeUnit)
        TypeUnit->StoreTypeChoice(workItem);
    // Selection needs the fan type code that StoreTypeChoice sets and a selection object. On
    // success the candidates are listed and the detail sheets are refreshed.
    if (!workItem.fanTypeCode.empty() && selection_ && selection_->Select(workItem)) {
        SetListMode(1, &workItem);
        UpdateDetailButtons(&workItem);
        ShowItemOnPage();
        return;
    }
    platform::MessageBox(Tr("选型失败"), Tr("注意"), platform::MB_ICONWARNING);
    // On failure the results are cleared, the candidate list is redrawn only when it is the one
    // shown, and the type sheet is asked for.
    workItem.ClearResults();
    if (listMode == 1)
        SetListMode(1, &workItem);
    SwitchToTypePage();
}
