// The controls of Norvo's main window, built in the form's order and placed as the form places
// them. The duty panel's blocks are positioned by ArrangePanel.
#include "classic/app/NorvoMainForm.h"

#include "controls/ControlEdit.h"
#include "controls/PictureLabel.h"
#include "platform/gui/ActionMenuItem.h"
#include "platform/gui/CellTextDelegate.h"
#include "platform/gui/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace classic {

namespace {

// The window's starting size, passed to resize in BuildForm; the layout stretches the client area
// to whatever height is left after the band and the status bar.
constexpr int FormWidth = 1023;
constexpr int FormHeight = 679;
// The band height is fixed. After the band's 4 px top and bottom margins, 70 leaves exactly the 62
// px given to the logo picture.
constexpr int TopBandHeight = 70;
// The width of the strip between the list and the parameter panel. Its buttons are 2 px narrower
// (33 × 33) and their icons 6 px narrower (29 × 29), unless a button sets a smaller icon.
constexpr int StripWidth = 35;
// Every block of the duty panel is this wide. The scroll content is 4 px wider (354), which stays
// under the parameter panel's 388 px, so the horizontal scroll bar can stay off.
constexpr int BlockWidth = 350;

// A panel whose children all cover it: the background picture and the client panel over it.
class CoveringPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Each QWidget child gets the full rectangle, so the children lie on top of one another rather
    // than side by side. Later siblings are drawn above earlier ones, so the child created last
    // covers the others wherever it is visible. Non-widget children fail the cast and are skipped.
    void resizeEvent(QResizeEvent*) override
    {
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(rect());
    }
};

// Sets the object name and hands back the same pointer with its own type, so a control can be
// created, named and stored in one expression. The name is what any lookup by object name sees.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label with room for its caption in either language.
QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y, int width = 64)
{
    // The label is moved 3 px below the given top and made 16 px high, so a caption placed at the
    // same x/y row as a 22 px edit lines up with the edit's text.
    auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
    label->setGeometry(x, y + 3, width, 16);
    return label;
}

// An unnamed-mode line edit at the form's standard 22 px height.
QLineEdit* PlainEdit(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(x, y, width, 22);
    return edit;
}

// The control mode comes from EControlMode; only MSTRING and MFLOAT are used in this file. It is
// set before the starting text is written, and that text is the field's initial value.
TMVQEdit* CheckedEdit(QWidget* parent, const char* name, const char* text, EControlMode mode, int x, int y, int width)
{
    auto* edit = Named(new TMVQEdit(parent), name);
    edit->SetControlMode(mode);
    edit->setText(QString::fromUtf8(text));
    edit->setGeometry(x, y, width, 22);
    return edit;
}

// Entries are added in list order, so an entry's position is its index. With an empty list (as for
// cmbType) nothing is selected and the combo's current index stays -1; otherwise the first entry
// is made current.
QComboBox* DropDown(QWidget* parent, const char* name, std::initializer_list<const char*> items, int x, int y,
                    int width)
{
    auto* combo = Named(new QComboBox(parent), name);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    combo->setGeometry(x, y, width, 22);
    return combo;
}

// A radio group: a frame of unnamed radio buttons in a row, the item index kept by a button group.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const char* caption, std::initializer_list<const char*> items,
                      int index, QRect geometry, bool vertical = false)
{
    // The designClass property marks the frame as a radio group for whatever inspects it. Button
    // ids run 0, 1, … in item order, and only the button whose id equals index starts checked, so
    // an index outside that range leaves none checked. QButtonGroup is exclusive by default, so
    // checking one button clears the others.
    auto* group = Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
    group->setProperty("designClass", QStringLiteral("TRadioGroup"));
    group->setGeometry(geometry);
    auto* buttons = new QButtonGroup(group);
    // The cast gives both branches of the conditional the common QBoxLayout type.
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 2);
    // Vertical groups pack their buttons tightly; horizontal ones keep 6 px between buttons.
    layout->setSpacing(vertical ? 0 : 6);
    int i = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(QString::fromUtf8(item), group);
        buttons->addButton(radio, i);
        radio->setChecked(i == index);
        layout->addWidget(radio);
        ++i;
    }
    return group;
}

// A checkable, flat picture button with a 24 px icon read from the given resource path. The Tag
// property carries the caller's code, so a handler can tell the buttons apart without relying on
// their order.
QToolButton* GlyphButton(QWidget* parent, const char* name, const QString& glyph, int tag, QRect geometry)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(QIcon(glyph));
    button->setIconSize(QSize(24, 24));
    button->setProperty("Tag", tag);
    button->setGeometry(geometry);
    return button;
}

// The text form of GlyphButton: checkable, with its code in the Tag property, but not auto-raised.
QToolButton* TextToggle(QWidget* parent, const char* name, const char* text, int tag, QRect geometry)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setCheckable(true);
    button->setText(QString::fromUtf8(text));
    button->setProperty("Tag", tag);
    button->setGeometry(geometry);
    return button;
}

// Only the height differs between blocks; each one starts at the origin of its parent.
QWidget* Block(QWidget* parent, const char* name, int height)
{
    auto* block = Named(new QWidget(parent), name);
    block->setGeometry(0, 0, BlockWidth, height);
    return block;
}

} // namespace

// The order of steps matters. BuildCommands must run before BuildTopBand, because the tool buttons
// take their captions, triggers and drop-down menus from the actions and menus it creates. Each
// band and area is added to the layout only after the builder that creates it has run. Only pnl1
// gets stretch 1, so it takes all the height not used by the fixed 70 px band and the status bar.
void TNorvoMainForm::BuildForm()
{
    setObjectName("NorvoMainForm");
    resize(FormWidth, FormHeight);
    setFont(platform::DesignFont("宋体", 9));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The form's own background is white. Controls that want the application's window colour must
    // set it back, as lv1 does.
    palette.setColor(QPalette::Window, Qt::white);
    // The list keeps its selection visible when it loses the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(palette);

    // The layout has zero margins and zero spacing, so the band, the client area and the status
    // bar touch the window's edges and each other.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildCommands();
    BuildTopBand();
    layout->addWidget(pnl3);
    BuildClientArea();
    layout->addWidget(pnl1, 1);
    suiStatusBar1 = Named(new QStatusBar(this), "suiStatusBar1");
    suiStatusBar1->setSizeGripEnabled(false);
    layout->addWidget(suiStatusBar1);
}

// Each action is also added to the window itself. That makes its shortcut live while the window is
// active, even though act_CopyItem and act_InsertItem have no caption and sit on no button.
void TNorvoMainForm::BuildCommands()
{
    auto action = [this](QAction*& member, const char* name, const char* caption) {
        member = Named(new QAction(QString::fromUtf8(caption), this), name);
        addAction(member);
    };
    action(act_NewPrj, "act_NewPrj", "新建工程");
    action(act_OpenPrj, "act_OpenPrj", "打开工程");
    action(act_SavePrj, "act_SavePrj", "保存");
    action(act_saveas, "act_saveas", "另存为");
    action(act_import, "act_import", "导入");
    action(XLS1, "XLS1", "新建导入");
    action(act_PrjParam, "act_PrjParam", "工程参数");
    action(act_QuickEnter, "act_QuickEnter", "选型");
    action(act_AllSelect, "act_AllSelect", "批量选型");
    action(act_DelItem, "act_DelItem", "删除");
    action(Act_DeleteBatch, "Act_DeleteBatch", "批量删除");
    action(act_Copy, "act_Copy", "复制选型");
    action(act_Report, "act_Report", "报表");
    action(act_ReportBatch, "act_ReportBatch", "批量导出");
    action(act_OutputDwg, "act_OutputDwg", "出图");
    action(act_DwgBatch, "act_DwgBatch", "批量出图");
    action(act_outputAll, "act_outputAll", "整体输出");
    action(act_About, "act_About", "关于");
    action(act_Close, "act_Close", "关闭");
    action(act_CopyItem, "act_CopyItem", "");
    act_CopyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    action(act_InsertItem, "act_InsertItem", "");
    act_InsertItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

    // Builds a named pop-up menu holding the given actions. Most menus start empty here and get
    // their single named entry from AddActionMenuItem below; pmReOpenMenus gets nothing in this
    // file.
    auto menu = [this](QMenu*& member, const char* name, std::initializer_list<QAction*> entries) {
        member = Named(new QMenu(this), name);
        for (QAction* entry : entries)
            member->addAction(entry);
    };
    menu(pmReOpenMenus, "pmReOpenMenus", {});
    menu(pmsaveasmenu, "pmsaveasmenu", {});
    menu(PopupMenu1, "PopupMenu1", {XLS1});
    menu(pmSelectBatch, "pmSelectBatch", {});
    menu(pmDeleteBatch, "pmDeleteBatch", {});
    menu(pmReportBatch, "pmReportBatch", {});
    menu(pmDWGBatch, "pmDWGBatch", {});
    // The drop-downs' entries have names of their own and run the commands they stand for.
    platform::AddActionMenuItem(*pmsaveasmenu, "saveas_menuitem", *act_saveas);
    platform::AddActionMenuItem(*pmSelectBatch, "N1", *act_AllSelect);
    platform::AddActionMenuItem(*pmDeleteBatch, "ActDeleteBatch1", *Act_DeleteBatch);
    platform::AddActionMenuItem(*pmReportBatch, "actReportBatch", *act_ReportBatch);
    platform::AddActionMenuItem(*pmDWGBatch, "actDwgBatch1", *act_DwgBatch);
    // Commands the form declares without a handler: they run nothing and sit on no control.
    for (auto [name, caption] : {std::pair{"act_Help", "帮助"}, std::pair{"act_FanInfo", "风机信息"},
                                 std::pair{"act_edit", "编辑"}, std::pair{"act_ShowSingleReport", "报表"},
                                 std::pair{"act_batchreplace", "批量修改配件"},
                                 std::pair{"act_reselection", "重新选型"}, std::pair{"act_ShowSectionForm", ""}})
        Named(new QAction(QString::fromUtf8(caption), this), name);

    // The language menu. Its QActionGroup is exclusive by default, so checking one entry unchecks
    // the other. The Tag property (0 Chinese, 1 English) identifies the entry, and neither entry
    // is checked here.
    pm1 = Named(new QMenu(this), "pm1");
    auto* languages = new QActionGroup(pm1);
    CnMenu = Named(pm1->addAction(QStringLiteral("中文")), "CnMenu");
    EnMenu = Named(pm1->addAction(QStringLiteral("English")), "EnMenu");
    for (auto [entry, tag] : {std::pair{CnMenu, 0}, std::pair{EnMenu, 1}}) {
        entry->setCheckable(true);
        entry->setProperty("Tag", tag);
        languages->addAction(entry);
    }
}

// The band, from left to right: the 200 × 62 logo, the tool bar, a stretch, then the language
// button. The stretch pushes the language button to the right edge.
void TNorvoMainForm::BuildTopBand()
{
    pnl3 = Named(new QWidget(this), "pnl3");
    pnl3->setFixedHeight(TopBandHeight);
    auto* band = new QHBoxLayout(pnl3);
    band->setContentsMargins(4, 4, 4, 4);
    band->setSpacing(6);
    img2 = Named(new TPictureLabel(pnl3), "img2");
    img2->setFixedSize(200, 62);
    img2->setScaledContents(true);
    band->addWidget(img2);

    tlb1 = Named(new QWidget(pnl3), "tlb1");
    auto* bar = new QHBoxLayout(tlb1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // With a null caption the button copies the action's text; btnNewPrj, for example, shows 新建工程.
    // The glyph name completes the resource path, so "save" gives :/norvo/tool_save.png. With a
    // drop-down, MenuButtonPopup splits the button: the main part clicks and runs the action, and
    // the arrow opens the menu.
    auto tool = [this, bar](QToolButton*& member, const char* name, const char* caption, QAction* action,
                            const char* glyph, QMenu* dropDown) {
        member = Named(new QToolButton(tlb1), name);
        member->setText(caption ? QString::fromUtf8(caption) : action->text());
        member->setIcon(QIcon(QStringLiteral(":/norvo/tool_%1.png").arg(QString::fromLatin1(glyph))));
        member->setIconSize(QSize(32, 32));
        member->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        member->setAutoRaise(true);
        member->setMinimumSize(52, 60);
        if (dropDown) {
            member->setMenu(dropDown);
            member->setPopupMode(QToolButton::MenuButtonPopup);
        }
        QToolButton* button = member;
        // A click triggers the action. Later changes to the action's enabled state are copied onto
        // the button, so disabling a command also greys out its tool button.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        bar->addWidget(button);
    };
    tool(btnNewPrj, "btnNewPrj", nullptr, act_NewPrj, "new", nullptr);
    tool(btnOpenPrj, "btnOpenPrj", nullptr, act_OpenPrj, "open", pmReOpenMenus);
    tool(btnSavePrj, "btnSavePrj", "保  存", act_SavePrj, "save", pmsaveasmenu);
    tool(btnimport, "btnimport", "导  入", act_import, "import", PopupMenu1);
    tool(btnPrjParam, "btnPrjParam", nullptr, act_PrjParam, "param", nullptr);
    tool(btnreselection, "btnreselection", "选  型", act_QuickEnter, "select", pmSelectBatch);
    tool(ToolButton5, "ToolButton5", "删  除", act_DelItem, "delete", pmDeleteBatch);
    tool(ToolButton6, "ToolButton6", nullptr, act_Copy, "copy", nullptr);
    tool(ToolButton1, "ToolButton1", "报  表", act_Report, "report", pmReportBatch);
    tool(ToolButton2, "ToolButton2", "出  图", act_OutputDwg, "drawing", pmDWGBatch);
    tool(ToolButton3, "ToolButton3", nullptr, act_outputAll, "output", nullptr);
    tool(ToolButton7, "ToolButton7", "关  于", act_About, "about", nullptr);
    tool(btnClose, "btnClose", "关  闭", act_Close, "close", nullptr);
    band->addWidget(tlb1);
    band->addStretch(1);

    // The language button is not tied to an action here, and no menu is attached to it in this
    // file.
    btn4 = Named(new QToolButton(pnl3), "btn4");
    btn4->setToolTip(QStringLiteral("语言设置"));
    btn4->setIcon(QIcon(QStringLiteral(":/norvo/tool_language.png")));
    btn4->setIconSize(QSize(32, 32));
    btn4->setAutoRaise(true);
    band->addWidget(btn4, 0, Qt::AlignVCenter);
}

// The background picture is created before the client panel. Inside the covering panel that puts
// the client panel on top, and while the client panel is hidden only the picture shows.
void TNorvoMainForm::BuildClientArea()
{
    pnl1 = Named(new CoveringPanel(this), "pnl1");
    img1 = Named(new TPictureLabel(pnl1), "img1");
    img1->setScaledContents(true);
    pnlMainClientPanel = Named(new QWidget(pnl1), "pnlMainClientPanel");
    // Without auto-fill the client panel would be transparent and the picture would show through
    // its gaps.
    pnlMainClientPanel->setAutoFillBackground(true);
    pnlMainClientPanel->hide();
    auto* row = new QHBoxLayout(pnlMainClientPanel);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);

    grp1 = Named(new QGroupBox(QStringLiteral("选型项目列表"), pnlMainClientPanel), "grp1");
    auto* listLayout = new QVBoxLayout(grp1);
    listLayout->setContentsMargins(4, 4, 4, 4);
    // The tree's own sorting stays off while header sections stay clickable, so a click on a
    // column header never reorders rows by itself; the order is left to the form's own sort state.
    // Edit triggers are off, so cells cannot be edited in place.
    lv1 = Named(new QTreeWidget(grp1), "lv1");
    lv1->setRootIsDecorated(false);
    lv1->setUniformRowHeights(true);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setAllColumnsShowFocus(true);
    lv1->setSortingEnabled(false);
    lv1->header()->setSectionsClickable(true);
    lv1->header()->setSortIndicatorShown(false);
    // Columns keep their set widths instead of the last visible one stretching; a list wider than
    // its box scrolls sideways.
    lv1->header()->setStretchLastSection(false);
    // Grid lines between the cells; a selected row keeps the highlight of the palette. The delegate
    // draws them on the list's own style: a style sheet would draw every cell through its rules, at
    // several times the cost of the whole rest of the list's paint.
    lv1->setItemDelegate(new platform::CellTextDelegate(lv1, platform::CellGridLines{QColor(0xd4, 0xd4, 0xd4)}));
    // The list's frame and check boxes are outlined from the window colour of the application, not
    // from the form's white.
    QPalette listPalette = lv1->palette();
    // Only the Window role is replaced, in each of the three colour groups, leaving the form's
    // highlight colours in lv1's palette.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        listPalette.setColor(group, QPalette::Window, QApplication::palette().color(group, QPalette::Window));
    lv1->setPalette(listPalette);
    // There are 19 columns in all. The last one, with no caption and zero width, is the hidden
    // identity column. The 18 visible columns add up to 1830 px.
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"序号", 80},     {"设备编号", 80}, {"推荐类型", 100}, {"设备类型", 100}, {"风机型号", 120},
                   {"风量", 80},     {"全压", 80},     {"静压", 80},      {"转速", 80},      {"电机功率", 120},
                   {"噪声", 120},    {"推荐功率", 100}, {"推荐噪声", 100}, {"电机品牌", 120}, {"电机规格", 120},
                   {"数量", 80},     {"使用类别", 120}, {"备注", 150},     {"", 0}};
    QStringList captions;
    for (const auto& column : columns)
        captions << QString::fromUtf8(column.caption);
    // Captions and widths are indexed alike, because captions was filled from columns in the same
    // order.
    lv1->setColumnCount(static_cast<int>(captions.size()));
    lv1->setHeaderLabels(captions);
    for (int i = 0; i < lv1->columnCount(); ++i)
        lv1->setColumnWidth(i, columns[i].width);
    // The identity column is the last one, so hiding index columnCount - 1 (18) hides exactly it.
    lv1->setColumnHidden(lv1->columnCount() - 1, true);
    listLayout->addWidget(lv1);
    row->addWidget(grp1, 1);

    // The strip and the parameter panel are created by their builders and only then added to the
    // row. Only the list's group box has stretch, so it takes all the width left beside the 35 px
    // strip and the 388 px panel.
    BuildListStrip();
    row->addWidget(pnl2);
    BuildParameterPanel();
    row->addWidget(Panel7);
}

// Image1 gets no icon here. The arrow buttons and btnShowp2 shrink their icons to 16 px inside the
// 33 px buttons. The two stretches around btnShowp2 centre it in the space below the arrows.
// btnShowp2 starts with a Tag of 1.
void TNorvoMainForm::BuildListStrip()
{
    pnl2 = Named(new QWidget(pnlMainClientPanel), "pnl2");
    pnl2->setFixedWidth(StripWidth);
    auto* strip = new QVBoxLayout(pnl2);
    strip->setContentsMargins(0, 8, 0, 8);
    strip->setSpacing(6);
    auto button = [this](QToolButton*& member, const char* name) {
        member = Named(new QToolButton(pnl2), name);
        member->setAutoRaise(true);
        member->setFixedSize(StripWidth - 2, StripWidth - 2);
        member->setIconSize(QSize(StripWidth - 6, StripWidth - 6));
    };
    button(Image1, "Image1");
    button(btn1, "btn1");
    btn1->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btn1->setIconSize(QSize(16, 16));
    button(btn2, "btn2");
    btn2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btn2->setIconSize(QSize(16, 16));
    button(btnShowp2, "btnShowp2");
    btnShowp2->setIconSize(QSize(16, 16));
    btnShowp2->setProperty("Tag", 1);
    strip->addWidget(Image1);
    strip->addSpacing(12);
    strip->addWidget(btn1);
    strip->addWidget(btn2);
    strip->addStretch(1);
    strip->addWidget(btnShowp2);
    strip->addStretch(1);
}

// The fixed 388 px matches the width ShowParamPanel uses for the open panel.
void TNorvoMainForm::BuildParameterPanel()
{
    Panel7 = Named(new QWidget(pnlMainClientPanel), "Panel7");
    Panel7->setFixedWidth(388);
    auto* column = new QVBoxLayout(Panel7);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    Panel2 = Named(new QWidget(Panel7), "Panel2");
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 2, 4, 2);
    BitBtn2 = Named(new QPushButton(QStringLiteral("选型"), Panel2), "BitBtn2");
    Button3 = Named(new QPushButton(QStringLiteral("皮带选型"), Panel2), "Button3");
    buttons->addWidget(BitBtn2);
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    column->addWidget(Panel2);

    pct1 = Named(new QTabWidget(Panel7), "pct1");
    // Pages are created without a parent; addTab reparents them. Tab indices follow the order of
    // the calls: 0 is TabSheet2, 1 is TabSheet3, 2 is TabSheet1 and 3 is TabSheet4. Only TabSheet2
    // is filled in this file.
    auto page = [this](QWidget*& member, const char* name, const char* caption) {
        member = Named(new QWidget, name);
        pct1->addTab(member, QString::fromUtf8(caption));
    };
    page(TabSheet2, "TabSheet2", "选型参数");
    page(TabSheet3, "TabSheet3", "曲线图");
    page(TabSheet1, "TabSheet1", "配件选型");
    page(TabSheet4, "TabSheet4", "尺寸图");
    column->addWidget(pct1, 1);
    BuildDutyPanel(TabSheet2);
}

// The scroll content has a fixed size of 354 × 600 and is not resized with the box
// (widgetResizable is false), so a taller content scrolls vertically. The blocks are created in
// the order header, series rows, basic, motor, notebook, Panel9. All of them sit at the content's
// origin until they are arranged.
void TNorvoMainForm::BuildDutyPanel(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // "ScrollBox1" is the accessory page's box, which language files and the accessory panel
    // find by that name; the duty panel's box has a name of its own.
    ScrollBox1 = Named(new QScrollArea(page), "ScrollBox2");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->resize(BlockWidth + 4, 600);
    ScrollBox1->setWidget(content);
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1);

    BuildHeaderBlock(content);
    BuildSeriesRows(content);
    BuildBasicBlock(content);
    BuildMotorBlock(content);
    BuildNotebook(content);
    Panel9 = Block(content, "Panel9", 200);
}

// The header block has two columns: captions at x 6 and 152, fields at x 72 and 210. Its rows are
// 28 px apart (5, 33, 61), and the block's 86 px height is the last row's 61 plus the 22 px field
// plus 3 px. The index field starts at 10 and the count at 1; the usage list starts empty.
void TNorvoMainForm::BuildHeaderBlock(QWidget* scroll)
{
    Panel5 = Block(scroll, "Panel5", 86);
    Caption(Panel5, "Label1", "序号：", 6, 5);
    edtIndex = CheckedEdit(Panel5, "edtIndex", "10", MSTRING, 72, 5, 70);
    Caption(Panel5, "Label2", "数量：", 152, 5, 56);
    edtCount = CheckedEdit(Panel5, "edtCount", "1", MSTRING, 210, 5, 70);
    Caption(Panel5, "Label3", "编号:", 6, 33);
    edtNo = PlainEdit(Panel5, "edtNo", 72, 33, 70);
    Caption(Panel5, "Label4", "备注：", 152, 33, 56);
    edtRemark = PlainEdit(Panel5, "edtRemark", 210, 33, 136);
    Label11 = Caption(Panel5, "Label11", "风机用途:", 6, 61);
    cmbType = DropDown(Panel5, "cmbType", {}, 72, 61, 208);
}

// Two 30 px blocks, each holding one read-only field that refuses typed input. The header binds a
// click on these fields to opening the series-list pop-up.
void TNorvoMainForm::BuildSeriesRows(QWidget* scroll)
{
    Panel4 = Block(scroll, "Panel4", 30);
    Caption(Panel4, "Label5", "系列：", 6, 4, 72);
    edtModelList1 = PlainEdit(Panel4, "edtModelList1", 80, 4, 266);
    edtModelList1->setReadOnly(true);
    Panel1 = Block(scroll, "Panel1", 30);
    Caption(Panel1, "Label6", "子系列：", 6, 4, 72);
    edtModelList2 = PlainEdit(Panel1, "edtModelList2", 80, 4, 266);
    edtModelList2->setReadOnly(true);
}

// Rows sit at y 22, 50 and 78, and the 108 px height fits the last row. Defaults are 6000 in the
// first flow unit (m3/h), 800 as full pressure (全压) in Pa, and a density of 1.2. The position of
// each unit in its list is its combo index.
void TNorvoMainForm::BuildBasicBlock(QWidget* scroll)
{
    GroupBox2 = Named(new QGroupBox(QStringLiteral("基本参数"), scroll), "GroupBox2");
    GroupBox2->setGeometry(0, 0, BlockWidth, 108);
    Caption(GroupBox2, "Label7", "风量", 10, 22);
    edtFlow = CheckedEdit(GroupBox2, "edtFlow", "6000", MSTRING, 80, 22, 110);
    cbbFlowUnit = DropDown(GroupBox2, "cbbFlowUnit", {"m3/h", "m3/s", "l/s", "cfm"}, 196, 22, 90);
    cbbPresType = DropDown(GroupBox2, "cbbPresType", {"全压", "静压"}, 6, 50, 68);
    edtPres = CheckedEdit(GroupBox2, "edtPres", "800", MSTRING, 80, 50, 110);
    cbbPresUnit = DropDown(GroupBox2, "cbbPresUnit", {"Pa", "mmH2O", "kgf/cm2", "inH2O"}, 196, 50, 90);
    Caption(GroupBox2, "Label8", "空气密度", 10, 78);
    edtAirDensity = CheckedEdit(GroupBox2, "edtAirDensity", "1.2", MFLOAT, 80, 78, 110);
    Caption(GroupBox2, "Label9", "kg/m^3", 196, 78, 56);
    SpeedButton1 = Named(new QToolButton(GroupBox2), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setGeometry(258, 78, 28, 22);
}

// The safety factor edit starts hidden, with 10 in it. Frequency starts at 50HZ and voltage at
// 380V.
void TNorvoMainForm::BuildMotorBlock(QWidget* scroll)
{
    GroupBox6 = Named(new QGroupBox(QStringLiteral("电机"), scroll), "GroupBox6");
    GroupBox6->setGeometry(0, 0, BlockWidth, 80);
    cbxSafeCoff = Named(new QCheckBox(QStringLiteral("容量安全系数(%)"), GroupBox6), "cbxSafeCoff");
    cbxSafeCoff->setGeometry(10, 22, 170, 22);
    edtSafeCoff = CheckedEdit(GroupBox6, "edtSafeCoff", "10", MFLOAT, 196, 22, 90);
    edtSafeCoff->hide();
    cbbHzType = DropDown(GroupBox6, "cbbHzType", {"50HZ", "60HZ"}, 10, 50, 90);
    ComboBox4 = DropDown(GroupBox6, "ComboBox4", {"380V", "220V"}, 110, 50, 90);
}

// Five pages at indices 0 to 4; the name "Piple" is stored exactly as written. Page 0 stays empty,
// and the notebook starts on it and hidden. Pages are created without a parent; addWidget
// reparents them into the stack.
void TNorvoMainForm::BuildNotebook(QWidget* scroll)
{
    nbk1 = Named(new QStackedWidget(scroll), "nbk1");
    nbk1->setGeometry(0, 0, BlockWidth, 176);
    for (const char* name : {"Default", "Belt", "Direct", "Axial", "Piple"}) {
        auto* page = Named(new QWidget, name);
        nbk1->addWidget(page);
    }
    BuildBeltPage(nbk1->widget(1));
    BuildDirectPage(nbk1->widget(2));
    BuildAxialPage(nbk1->widget(3));
    BuildPipePage(nbk1->widget(4));
    nbk1->setCurrentIndex(0);
    nbk1->hide();
}

namespace {

// The eight placement buttons of a page: left-hand in the upper row, right-hand in the lower one,
// at 0, 90, 180 and 270 degrees; tags are the placement codes 0 to 7, the 270 degree ones disabled.
std::array<QToolButton*, 8> PlacementRow(QWidget* page, const char* suffix, int top)
{
    // Codes 3 and 7 (270 degrees) have empty hints; their buttons are disabled below.
    static const char* const hints[8] = {"左旋-0", "左旋-90", "左旋-180", "", "右旋-0", "右旋-90", "右旋-180", ""};
    // Label names end with the page's suffix: "Label_PlaceD" on the direct page, and plain
    // "Label_Place" on the belt page, whose suffix is empty.
    Caption(page, QByteArray("Label_Place").append(suffix).constData(), "风机放置方式：", 6, top, 160);
    Caption(page, QByteArray("Label_Left").append(suffix).constData(), "左旋", 6, top + 26, 34);
    Caption(page, QByteArray("Label_Right").append(suffix).constData(), "右旋", 6, top + 58, 34);
    auto* group = new QButtonGroup(page);
    group->setExclusive(true);
    std::array<QToolButton*, 8> buttons{};
    // Worked example: code 5 gives side R and position 5 % 4 + 1 = 2. That yields the name
    // "sbtnR2" plus the suffix ("sbtnR2P" on the pipe page), the glyph :/norvo/place_R2.png, and a
    // place at x 40 + 32 = 72, y top + 52 in the lower row. The group is exclusive, uses the code
    // as its id, and starts with code 0 checked.
    for (int code = 0; code < 8; ++code) {
        const QByteArray side = code < 4 ? "L" : "R";
        const QByteArray name = "sbtn" + side + QByteArray::number(code % 4 + 1) + suffix;
        const QString glyph = QStringLiteral(":/norvo/place_%1%2.png").arg(QString::fromLatin1(side)).arg(code % 4 + 1);
        QToolButton* button =
            GlyphButton(page, name.constData(), glyph, code, QRect(40 + (code % 4) * 32, top + 20 + (code / 4) * 32, 30, 30));
        button->setToolTip(QString::fromUtf8(hints[code]));
        button->setEnabled(code % 4 != 3);
        group->addButton(button, code);
        buttons[static_cast<std::size_t>(code)] = button;
    }
    buttons[0]->setChecked(true);
    return buttons;
}

} // namespace

void TNorvoMainForm::BuildBeltPage(QWidget* page)
{
    // PlacementButtons indices follow the header: 0 belt, 1 direct, 2 pipe. The belt page uses the
    // empty suffix, so its buttons are plain sbtnL1 … sbtnR4.
    PlacementButtons[0] = PlacementRow(page, "", 2);
    GroupBox10 = Named(new QGroupBox(QStringLiteral("联动方式"), page), "GroupBox10");
    GroupBox10->setGeometry(176, 2, 170, 54);
    // The link-mode tags (2, 0, 1) do not follow the buttons' order, so handlers must read Tag
    // rather than the position. The button group is given no ids and is exclusive by default, and
    // 裸机 starts checked.
    sbtnLinkMode1 = TextToggle(GroupBox10, "sbtnLinkMode1", "裸机", 2, QRect(6, 22, 50, 24));
    sbtnLinkMode2 = TextToggle(GroupBox10, "sbtnLinkMode2", "前后拖", 0, QRect(58, 22, 52, 24));
    sbtnLinkMode3 = TextToggle(GroupBox10, "sbtnLinkMode3", "侧置 ", 1, QRect(112, 22, 52, 24));
    auto* linkModes = new QButtonGroup(GroupBox10);
    for (QToolButton* button : {sbtnLinkMode1, sbtnLinkMode2, sbtnLinkMode3})
        linkModes->addButton(button);
    sbtnLinkMode1->setChecked(true);
    // The outlet choice starts on 管道出风 and disabled. The fan-box resistance frame starts hidden
    // with 0 in its edit.
    rgOutFanType = RadioGroup(page, "rgOutFanType", "出风方式", {"管道出风", "自由出风"}, 0, QRect(176, 62, 170, 48));
    rgOutFanType->setEnabled(false);
    gbExPres = Named(new QGroupBox(QStringLiteral("风机箱阻力"), page), "gbExPres");
    gbExPres->setGeometry(176, 116, 170, 50);
    edtExPres = CheckedEdit(gbExPres, "edtExPres", "0", MFLOAT, 10, 22, 90);
    Caption(gbExPres, "Label15", "Pa", 106, 22, 30);
    gbExPres->hide();
}

// The direct page uses the suffix D for its placement controls. Its resistance frame mirrors the
// belt page's and also starts hidden with 0.
void TNorvoMainForm::BuildDirectPage(QWidget* page)
{
    PlacementButtons[1] = PlacementRow(page, "D", 2);
    GroupBox13 = Named(new QGroupBox(QStringLiteral("风机箱阻力"), page), "GroupBox13");
    GroupBox13->setGeometry(176, 2, 170, 50);
    edtExPresD = CheckedEdit(GroupBox13, "edtExPresD", "0", MFLOAT, 10, 22, 90);
    Caption(GroupBox13, "Label16", "Pa", 106, 22, 30);
    GroupBox13->hide();
}

// The list holds four user-checkable entries (2, 4, 6, 8), all checked at start; the two buttons
// beside it get no connection here. The deviation defaults are 0 below and 50 above. RadioGroup2
// starts on index 3 (缺省), and RadioGroup3 stacks its two choices vertically with 铝 selected.
void TNorvoMainForm::BuildAxialPage(QWidget* page)
{
    CheckListBox1 = Named(new QListWidget(page), "CheckListBox1");
    CheckListBox1->setGeometry(6, 4, 60, 84);
    for (const char* poles : {"2", "4", "6", "8"}) {
        auto* entry = new QListWidgetItem(QString::fromLatin1(poles), CheckListBox1);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Checked);
    }
    suiButton2 = Named(new QPushButton(QStringLiteral("全选"), page), "suiButton2");
    suiButton2->setGeometry(72, 4, 62, 26);
    suiButton3 = Named(new QPushButton(QStringLiteral("全不选"), page), "suiButton3");
    suiButton3->setGeometry(72, 34, 62, 26);
    auto* deviation = Named(new QGroupBox(QStringLiteral("风压偏差"), page), "GroupBox7");
    deviation->setGeometry(142, 2, 204, 84);
    Caption(deviation, "Label17", "下偏差", 10, 22, 58);
    MVQEdit1 = CheckedEdit(deviation, "MVQEdit1", "0", MFLOAT, 70, 22, 80);
    Caption(deviation, "Label18", "上偏差", 10, 52, 58);
    MVQEdit2 = CheckedEdit(deviation, "MVQEdit2", "50", MFLOAT, 70, 52, 80);
    RadioGroup2 = RadioGroup(page, "RadioGroup2", "外型尺寸类型", {"LH1", "LH2", "SH", "缺省"}, 3, QRect(6, 92, 226, 64));
    RadioGroup3 = RadioGroup(page, "RadioGroup3", "叶片", {"铝", "塑料"}, 0, QRect(238, 92, 108, 64), true);
}

// The tolerance frame sits at x 176, right of the placement buttons, which end at x 40 + 3 × 32 +
// 30 = 166. The tolerance starts at 20 %, and the placement controls take the suffix P.
void TNorvoMainForm::BuildPipePage(QWidget* page)
{
    auto* tolerance = Named(new QGroupBox(QStringLiteral("风压误差"), page), "GroupBox8");
    tolerance->setGeometry(176, 2, 170, 54);
    Caption(tolerance, "Label19", "误差率", 10, 22, 62);
    MVQEdit3 = CheckedEdit(tolerance, "MVQEdit3", "20", MFLOAT, 76, 22, 60);
    Caption(tolerance, "Label20", "%", 142, 22, 20);
    PlacementButtons[2] = PlacementRow(page, "P", 2);
}

} // namespace classic
