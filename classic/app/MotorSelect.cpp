/*
 * Runs the motor and belt selection dialog for one fan item whose selected result has kind 0. On
 * first show, FormShow fills the headings, the operating-point grid and the default ticks from
 * that result. The select button copies the dialog's options into the item, builds a
 * BeltDriveRequest, runs DesignBeltDrive and lists the designs it leaves in TheCalResult, sorted
 * by speed difference. Choosing a list row shows its design in the grid's second row and the
 * read-only parameter boxes and checks it; a double click stores it as the item's belt drive
 * result and accepts. testedRow_ is -1 while the list is cleared or sorted, so ListView1Change
 * ignores the row changes that causes.
 */
#include "classic/app/MotorSelect.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/BeltDriveDesign.h"
#include "classic/selection/ClassicKernel.h"
#include "common/lang/MultiLanguage.h"
#include "controls/WaitProgres.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/gui/GuiDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace classic {

namespace {

// Fixed size: every child geometry set in BuildForm is an absolute position inside this 892 x 511
// area.
constexpr int FormWidth = 892;
constexpr int FormHeight = 511;
const char* const Group = "TMotorSelect *";
// Titles of the 13 result-list columns; ListUnits and ListWidths must list the same columns in the
// same order, since all three are read by one index.
const char* const ListTitles[] = {"电机型号", "极数", "电机功率", "电机轮径", "风机轮径", "皮带类型", "根数",
                                  "长度", "风机转速", "皮带速度", "转速差", "L10", "L50"};
const char* const ListUnits[] = {"", "", "kw", "mm", "mm", "", "", "mm", "r/min", "m/s", "", "h", "h"};
// Pixel widths shared by ListView1's sections and the HeaderControl1 unit header, so each unit
// starts out over its column.
const int ListWidths[] = {110, 34, 52, 52, 52, 46, 34, 46, 56, 52, 44, 48, 48};
// The column sorted after each selection run. suiButton1Click clears its flag and the header click
// then toggles it to 1, so each run lists the designs in descending order of that column's number.
constexpr int SpeedDifferenceColumn = 10;
// The efficiency title spans the grid's total and static efficiency columns.
const char* const GridTitles[] = {"风量", "全压", "静压", "转速", "内效率(%)", "内功率", "噪声", "需要电机功率"};
// Nine grid widths against eight titles: the two efficiency columns sit under the title at
// EfficiencyTitle, and its 120 pixels are the grid's 60 + 60.
const int GridWidths[] = {110, 100, 100, 80, 60, 60, 90, 110, 150};
const int TitleWidths[] = {110, 100, 100, 80, 120, 90, 110, 150};
constexpr int EfficiencyTitle = 4;
// Title section whose caption FormShow replaces with the noise caption and the series' noise kind.
constexpr int NoiseSection = 6;

// Sets the object name so the widget can be found by name, as ListView1Change and FormShow do for
// the parameter boxes.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A header over an empty model that parent owns; widths must hold at least one entry per title,
// because every section is sized from it.
QHeaderView* Header(QWidget* parent, const char* name, const QStringList& titles, const int* widths, QRect at)
{
    auto* model = new QStandardItemModel(0, static_cast<int>(titles.size()), parent);
    model->setHorizontalHeaderLabels(titles);
    auto* header = Named(new QHeaderView(Qt::Horizontal, parent), name);
    header->setModel(model);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int i = 0; i < titles.size(); ++i)
        header->resizeSection(i, widths[i]);
    header->setGeometry(at);
    return header;
}

void SetSection(QHeaderView* header, int section, const QString& text)
{
    header->model()->setHeaderData(section, Qt::Horizontal, text);
}

// Widens every section whose caption, with the header's margins, is wider than the section; a
// section is never narrowed.
void WidenSectionsToCaptions(QHeaderView* header)
{
    // For example, a 52-pixel section whose caption needs 70 becomes 70, and one whose caption
    // needs 40 stays at 52.
    for (int i = 0; i < header->count(); ++i)
        if (header->sectionSizeHint(i) > header->sectionSize(i))
            header->resizeSection(i, header->sectionSizeHint(i));
}

// The motor beside or behind the fan, with the distance the user gives: the centre distance L or
// the edge distance X.
QPixmap ArrangementPicture(bool centreDistance)
{
    // Drawn at 150 x 80, the size of the labels that show it. The red dimension runs between the
    // pulley centres (40 to 117) for L, and from the fan pulley's edge (40 + 26) to the motor's
    // side (100) for X.
    QPixmap picture(150, 80);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 220, 240));
    p.drawEllipse(QPoint(40, 35), 26, 26); // fan pulley
    p.setBrush(QColor(230, 200, 160));
    p.drawRect(100, 22, 34, 26);           // motor
    p.drawEllipse(QPoint(117, 35), 9, 9);  // motor pulley
    p.drawLine(40, 9, 117, 26);
    p.drawLine(40, 61, 117, 44);
    p.setPen(QPen(Qt::red, 1));
    const int from = centreDistance ? 40 : 66;
    const int to = centreDistance ? 117 : 100;
    p.drawLine(from, 70, to, 70);
    p.drawLine(from, 66, from, 74);
    p.drawLine(to, 66, to, 74);
    p.drawText(QRect(from, 56, to - from, 14), Qt::AlignCenter, centreDistance ? QStringLiteral("L") : QStringLiteral("X"));
    return picture;
}

QString Value(const char* pattern, double x) { return platform::ToQ(FormatValueUnit(pattern, x, "")); }
QString General(double x) { return platform::ToQ(platform::FloatToStr(x)); }
// The whole number the platform's "%.f" shows: halves go away from zero, where printf would take
// them to the even neighbour.
double PlatformWhole(double x) { return platform::CAtof(platform::FormatFloat("0", x)); }
// Belt section names are stored as a double index; the fraction is cut off (2.7 names section 2),
// and an index outside BeltSectionNames gives an empty text.
QString SectionName(double x)
{
    const int index = static_cast<int>(x);
    return index >= 0 && index < static_cast<int>(BeltSectionNames.size()) ? platform::ToQ(BeltSectionNames[static_cast<std::size_t>(index)]) : QString();
}

// Sorting follows the sort column of the dialog rather than the tree's own comparison.
class DesignRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    std::function<int(const QTreeWidgetItem&, const QTreeWidgetItem&)> compare;
    // With no compare function a row is never less than another, so a stable sort leaves such rows
    // where they are.
    bool operator<(const QTreeWidgetItem& other) const override { return compare && compare(*this, other) < 0; }
};

// The tick lists take a click on an entry's text as one on its tick box. Qt's own delegate toggles
// the tick for the box and for Space; here a click elsewhere on the entry does the same, so that
// every click toggles exactly once.
class WholeEntryTicks : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Only a left-button release inside an enabled, checkable entry is handled here. Other
        // events, and clicks outside the entry or with another button, go to Qt's delegate.
        if (event->type() == QEvent::MouseButtonRelease && TogglesOnClick(*model, index) &&
            IsLeftClickOn(*static_cast<QMouseEvent*>(event), option.rect)) {
            // Checked becomes Unchecked and any other state becomes Checked; returning setData's
            // result tells the view whether the event was used.
            const bool ticked = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    static bool TogglesOnClick(const QAbstractItemModel& model, const QModelIndex& index)
    {
        const Qt::ItemFlags flags = model.flags(index);
        return flags.testFlag(Qt::ItemIsUserCheckable) && flags.testFlag(Qt::ItemIsEnabled);
    }
    static bool IsLeftClickOn(const QMouseEvent& click, const QRect& entry)
    {
        return click.button() == Qt::LeftButton && entry.contains(click.position().toPoint());
    }
};

} // namespace

TMotorSelect::TMotorSelect(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MotorSelect"));
    setWindowTitle(QStringLiteral("电机及皮带选型"));
    setFixedSize(FormWidth, FormHeight);
    // Widths are fitted only after SetForm, so they follow whatever captions the form holds by
    // then.
    BuildForm();
    lgForm_.SetForm(this);
    FitHeadersToCaptions();
}

void TMotorSelect::FitHeadersToCaptions()
{
    // The unit header follows the list's sections through their resize signal.
    WidenSectionsToCaptions(ListView1->header());
    // The grid's columns and its unit header follow the title sections; the efficiency title spans
    // the grid's two efficiency columns, which share its width.
    WidenSectionsToCaptions(HeaderControl4);
    // Gives one grid column and the unit-header section above it the same width, so units and
    // values stay aligned.
    const auto setColumn = [this](int column, int width) {
        StringGrid1->setColumnWidth(column, width);
        HeaderControl2->resizeSection(column, width);
    };
    int column = 0;
    // Walks the titles while column counts grid columns; after EfficiencyTitle, column runs one
    // ahead of title because that title covers two columns.
    for (int title = 0; title < HeaderControl4->count(); ++title) {
        const int width = HeaderControl4->sectionSize(title);
        if (title == EfficiencyTitle) {
            // For example, a 121-pixel efficiency title gives columns of 60 and 61, so the pair
            // always adds up to the title's width.
            setColumn(column++, width / 2);
            setColumn(column++, width - width / 2);
        } else {
            setColumn(column++, width);
        }
    }
}

TMotorSelect::~TMotorSelect() = default;

std::string TMotorSelect::Text(const char* chinese) const
{
    // Looks the caption up in the group named by Group, passing the Chinese caption both as the
    // key and as the second argument.
    return CMultiLanguage::GetInstance().GetGroup(Group)->Translate(chinese, chinese);
}

bool TMotorSelect::CanOpenFor(const FanSelItem* item)
{
    if (!item || !item->HasSelectedResult())
        return false;
    // Only a selected result of kind 0 can be designed here. GetSelectedResult is called through a
    // const_cast because the caller's item is const.
    return const_cast<FanSelItem*>(item)->GetSelectedResult()->kind == 0;
}

void TMotorSelect::BuildForm()
{
    Label2 = Named(new QLabel(this), "Label2");
    Label2->setGeometry(10, 6, 870, 20);
    QFont heading = Label2->font();
    heading.setBold(true);
    Label2->setFont(heading);

    QStringList gridTitles;
    for (const char* t : GridTitles)
        gridTitles << QString::fromUtf8(t);
    HeaderControl4 = Header(this, "HeaderControl4", gridTitles, TitleWidths, QRect(10, 30, 870, 20));
    // Nine empty unit sections, one per grid column; FormShow writes the flow unit into the first
    // and the pressure unit into the next two.
    HeaderControl2 = Header(this, "HeaderControl2", QStringList(9, QString()), GridWidths, QRect(10, 50, 870, 20));
    // Row 0 holds the selected result's operating point and row 1 that of the design chosen in the
    // list. Every cell gets an item here, so later code calls item(r, c) without null checks.
    StringGrid1 = Named(new QTableWidget(2, 9, this), "StringGrid1");
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setGeometry(10, 70, 870, 50);
    for (int c = 0; c < 9; ++c) {
        StringGrid1->setColumnWidth(c, GridWidths[c]);
        for (int r = 0; r < 2; ++r)
            StringGrid1->setItem(r, c, new QTableWidgetItem);
    }
    StringGrid1->setRowHeight(0, 22);
    StringGrid1->setRowHeight(1, 22);

    auto* poles = Named(new QGroupBox(QStringLiteral("极数"), this), "GroupBox1");
    poles->setGeometry(10, 128, 90, 120);
    CheckListBox1 = Named(new QListWidget(poles), "CheckListBox1");
    CheckListBox1->setGeometry(8, 20, 74, 92);
    auto* belts = Named(new QGroupBox(QStringLiteral("皮带类型"), this), "GroupBox2");
    belts->setGeometry(106, 128, 90, 120);
    CheckListBox2 = Named(new QListWidget(belts), "CheckListBox2");
    CheckListBox2->setGeometry(8, 20, 74, 92);
    // Pole entries 0 to 3 stand for 2, 4, 6 and 8 poles. suiButton1Click reads four entries from
    // each list by index, and FormShow ticks belt entries up to 3, so both lists need at least
    // four entries.
    for (const char* p : {"2", "4", "6", "8"})
        CheckListBox1->addItem(QString::fromLatin1(p));
    for (std::string_view s : BeltSectionNames)
        CheckListBox2->addItem(platform::ToQ(s));
    for (QListWidget* list : {CheckListBox1, CheckListBox2})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);

    // Each distance and limit edit accepts floats (MFLOAT) and starts with the given text.
    auto edit = [this](QWidget* parent, const char* name, QRect at, const char* text) {
        auto* e = Named(new TControlEdit(parent), name);
        e->SetControlMode(MFLOAT);
        e->setGeometry(at);
        e->setText(QString::fromUtf8(text));
        return e;
    };
    CheckBox3 = Named(new QCheckBox(QStringLiteral("设定风机转速差 "), this), "CheckBox3");
    CheckBox3->setGeometry(10, 256, 130, 20);
    // The speed-difference limit is on by default, with 50 in its edit.
    CheckBox3->setChecked(true);
    ControlEdit2 = edit(this, "ControlEdit2", QRect(142, 256, 54, 20), "50");
    CheckBox4 = Named(new QCheckBox(QStringLiteral("设定最大带速度"), this), "CheckBox4");
    CheckBox4->setGeometry(10, 280, 130, 20);
    ControlEdit3 = edit(this, "ControlEdit3", QRect(142, 280, 54, 20), "");

    auto* distance = Named(new QGroupBox(QStringLiteral("电机与风机距离图示"), this), "GroupBox3");
    distance->setGeometry(204, 128, 180, 206);
    img1 = Named(new QLabel(distance), "img1");
    img1->setGeometry(15, 20, 150, 80);
    img1->setPixmap(ArrangementPicture(true));
    img2 = Named(new QLabel(distance), "img2");
    img2->setGeometry(15, 20, 150, 80);
    img2->setPixmap(ArrangementPicture(false));
    RadioButton1 = Named(new QRadioButton(QStringLiteral("L"), distance), "RadioButton1");
    RadioButton1->setGeometry(10, 108, 70, 20);
    // The Tag decides which distance edit RadioButton3Click enables: 0 for ControlEdit1 (L), 1 for
    // ControlEdit4 (X).
    RadioButton1->setProperty("Tag", 0);
    ControlEdit1 = edit(distance, "ControlEdit1", QRect(90, 108, 80, 20), "");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("X"), distance), "RadioButton2");
    RadioButton2->setGeometry(10, 132, 70, 20);
    RadioButton2->hide();
    ComboBox1 = Named(new QComboBox(distance), "ComboBox1");
    ComboBox1->setGeometry(90, 132, 80, 20);
    for (int i = 0; i <= 8; ++i)
        ComboBox1->addItem(platform::ToQ(platform::FormatFixed(1.0 + 0.5 * i, 1) + "*标准"));
    ComboBox1->addItem(QStringLiteral("自定义"));
    ComboBox1->hide();
    RadioButton3 = Named(new QRadioButton(QStringLiteral("X 用户指定"), distance), "RadioButton3");
    RadioButton3->setGeometry(10, 156, 80, 20);
    RadioButton3->setProperty("Tag", 1);
    RadioButton3->setChecked(true);
    ControlEdit4 = edit(distance, "ControlEdit4", QRect(90, 156, 80, 20), "100");

    auto* l10 = Named(new QLabel(QStringLiteral("推荐轴承寿命(L10):"), this), "Label3");
    l10->setGeometry(10, 308, 130, 20);
    ControlEdit5 = edit(this, "ControlEdit5", QRect(142, 308, 54, 20), "0");
    auto* l50 = Named(new QLabel(QStringLiteral("推荐轴承寿命(L50):"), this), "Label4");
    l50->setGeometry(10, 332, 130, 20);
    ControlEdit6 = edit(this, "ControlEdit6", QRect(142, 332, 54, 20), "0");
    // L50 is only derived from L10 by ControlEdit5Change, so the user cannot type into it.
    ControlEdit6->setReadOnly(true);

    QStringList units;
    QStringList titles;
    for (int i = 0; i < 13; ++i) {
        titles << QString::fromUtf8(ListTitles[i]);
        units << QString::fromUtf8(ListUnits[i]);
    }
    ListView1 = Named(new QTreeWidget(this), "ListView1");
    ListView1->setColumnCount(13);
    ListView1->setHeaderLabels(titles);
    ListView1->header()->setObjectName(QStringLiteral("HeaderControl3"));
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setGeometry(392, 148, 490, 226);
    for (int i = 0; i < 13; ++i)
        ListView1->header()->resizeSection(i, ListWidths[i]);
    // UserRole 1 on the header marks columns 0 and 5 as compared as text by the row compare; every
    // other column compares as a leading number.
    ListView1->headerItem()->setData(0, Qt::UserRole, 1);
    ListView1->headerItem()->setData(5, Qt::UserRole, 1);
    // HeaderControl1 carries the units above the list's own title header, starting at the same
    // widths.
    HeaderControl1 = Header(this, "HeaderControl1", units, ListWidths, QRect(392, 128, 490, 20));
    // The unit header follows the title sections, also after the user resizes one.
    connect(ListView1->header(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { HeaderControl1->resizeSection(section, size); });
    // ... and scrolls with the list, so each unit stays over its column.
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, HeaderControl1, &QHeaderView::setOffset);

    const char* motorNames[] = {"电机轮径", "电机轴径", "轴套号", "电机功率", "电机转速", "极数", "频率"};
    const char* fanNames[] = {"风机轮径", "风机轴径", "轴套号", "内功率", "风机转速", "转速差"};
    const char* beltNames[] = {"中心距", "皮带长度", "根数", "皮带类型", "皮带速度"};
    // Lays out up to eight label/value pairs in two columns of four rows. Value boxes are named
    // from pattern with numbers from 1, e.g. CtrlEdit2_3 for the fan group's third, which
    // ListView1Change finds by name.
    auto group = [this](const char* title, const char* name, int x, const char* const* labels, int count, const char* pattern) {
        auto* box = Named(new QGroupBox(QString::fromUtf8(title), this), name);
        box->setGeometry(x, 380, 290, 100);
        for (int i = 0; i < count; ++i) {
            const int column = i / 4, row = i % 4;
            auto* label = new QLabel(QString::fromUtf8(labels[i]), box);
            label->setObjectName(QString::fromStdString(std::string(name) + "_Label" + std::to_string(i + 1)));
            label->setGeometry(6 + column * 142, 18 + row * 20, 62, 18);
            auto* value = new QLineEdit(box);
            value->setObjectName(QString::fromStdString(platform::Sprintf(pattern, i + 1)));
            value->setReadOnly(true);
            value->setGeometry(70 + column * 142, 18 + row * 20, 66, 18);
        }
    };
    group("电机参数", "GroupBox4", 10, motorNames, 7, "CtrlEdit%d");
    group("风机参数", "GroupBox5", 302, fanNames, 6, "CtrlEdit2_%d");
    group("皮带参数", "GroupBox6", 594, beltNames, 5, "CtrlEdit3_%d");

    lbl1 = Named(new QLabel(this), "lbl1");
    lbl1->setGeometry(10, 486, 660, 20);
    lbl1->setStyleSheet(QStringLiteral("color: red"));
    Button2 = Named(new QPushButton(QStringLiteral("选型"), this), "Button2");
    Button2->setGeometry(700, 484, 86, 24);
    Button1 = Named(new QPushButton(QStringLiteral("返回"), this), "Button1");
    Button1->setGeometry(794, 484, 86, 24);

    // A click anywhere on an entry toggles its tick, as the tick box itself does.
    for (QListWidget* list : {CheckListBox1, CheckListBox2})
        list->setItemDelegate(new WholeEntryTicks(list));
    // Each radio button passes itself, so RadioButton3Click can read its Tag.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton3Click(RadioButton1); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(RadioButton3); });
    connect(ControlEdit5, &QLineEdit::textChanged, this, [this] { ControlEdit5Change(); });
    connect(Button2, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Only the new current row is passed on; ListView1Change ignores it while testedRow_ is -1.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) { ListView1Change(row); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int section) { HeaderControl3SectionClick(section); });
}

void TMotorSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // OpenMotorSelect sets the item between construction and exec, so FormShow has the item only
    // on this first show. Later shows keep what the user entered.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMotorSelect::FormShow()
{
    lbl1->clear();
    if (!CanOpenFor(FanSelItem_))
        return;
    FanSelItem& item = *FanSelItem_;
    const ::CResultRecord& c = *item.GetSelectedResult();
    SelectCal* presenter = GetSelectCal(&item);
    // The presenter's model name is preferred; the result's third text is used when there is no
    // presenter or the name is empty.
    std::string model = presenter ? presenter->GetModelName(-1) : std::string();
    if (model.empty())
        model = c.Text(2);
    Label2->setText(platform::ToQ(platform::Sprintf(Text("电机与皮带配套选型(%s)").c_str(), model.c_str())));

    const auto unitName = [](const auto& names, int index) {
        return index >= 0 && index < static_cast<int>(names.size()) ? platform::ToQ(names[static_cast<std::size_t>(index)]) : QString();
    };
    SetSection(HeaderControl2, 0, unitName(FlowUnitNames, item.FlowUnit));
    SetSection(HeaderControl2, 1, unitName(PressureUnitNames, item.PressureUnit));
    SetSection(HeaderControl2, 2, unitName(PressureUnitNames, item.PressureUnit));
    CFanSeries* series = nullptr;
    // The noise caption names the series' noise kind only when FindBeltFan finds the series;
    // otherwise the title keeps its caption.
    if (FindBeltFan(c.Text(0), c.Text(1), c.Text(2), &series, nullptr, nullptr) && series)
        SetSection(HeaderControl4, NoiseSection, platform::ToQ(platform::Sprintf("%s[%s]", Text("噪声").c_str(), series->NoiseKind == 1 ? "Lw(A)" : "Lp(A)")));
    // Fitted again because the unit and noise captions just written can be wider than the
    // sections.
    FitHeadersToCaptions();

    for (QListWidget* list : {CheckListBox1, CheckListBox2})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    const double power = c.values[10];
    // Default belt section from the required power c.values[10]: up to 2.2 ticks entry 0, up to
    // 7.5 entry 1, up to 37 entry 2, and anything above ticks entry 3. For example, 5.5 ticks
    // entry 1.
    const int section = power <= 2.2 ? 0 : power <= 7.5 ? 1 : power <= 37 ? 2 : 3;
    CheckListBox2->item(section)->setCheckState(Qt::Checked);
    const double speed = c.values[0];
    // Default poles from the required speed c.values[0]: 1800 or more ticks 2 poles, 700 up to
    // 1800 ticks 4, and below 700 ticks 6. For example, 960 ticks 4; 8 poles is never ticked by
    // default.
    CheckListBox1->item(speed >= 1800 ? 0 : speed >= 700 ? 1 : 2)->setCheckState(Qt::Checked);

    // Both efficiencies (values[1] and values[2]) fill the two columns under the shared efficiency
    // title. The last column shows the required motor power values[10].
    const QString row0[] = {platform::ToQ(FormatFlow(item.FlowUnit, item.FlowM3h)),
                            platform::ToQ(FormatPressure(item.PressureUnit, c.values[8])),
                            platform::ToQ(FormatPressure(item.PressureUnit, c.values[9])),
                            Value("0", c.values[0]), Value("0.0", c.values[1]), Value("0.0", c.values[2]),
                            Value("0.000", c.values[3]), Value("0", c.values[4]), Value("0.000", c.values[10])};
    for (int col = 0; col < 9; ++col) {
        StringGrid1->item(0, col)->setText(row0[col]);
        StringGrid1->item(1, col)->setText(QString());
    }

    // testedRow_ is -1 while the list is cleared, so that change does nothing; 0 afterwards means
    // no row has been checked yet.
    testedRow_ = -1;
    ListView1->clear();
    // Clears every parameter box, matched by the CtrlEdit prefix of its name.
    for (QLineEdit* value : findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^CtrlEdit"))))
        value->clear();
    ControlEdit5->setText(QStringLiteral("0"));
    ControlEdit6->setText(QStringLiteral("0"));
    testedRow_ = 0;

    // A non-zero DriveArrangement allows only the centre distance L with its picture; the edge
    // distance X is offered only for arrangement 0.
    const bool frontOrBack = item.DriveArrangement != 0;
    RadioButton3->setEnabled(!frontOrBack);
    ControlEdit4->setEnabled(!frontOrBack);
    if (frontOrBack) {
        RadioButton1->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly to enable the
        // matching edit and clear the other.
        RadioButton3Click(RadioButton1);
    } else {
        ControlEdit4->setText(QStringLiteral("100"));
        RadioButton3->setChecked(true);
        RadioButton3Click(RadioButton3);
    }
    img1->setVisible(frontOrBack);
    img2->setVisible(!frontOrBack);
}

void TMotorSelect::RadioButton3Click(QRadioButton* sender)
{
    // Enables the edit for the sender's Tag and clears and disables the other, so only the chosen
    // distance holds a value.
    const int tag = sender->property("Tag").toInt();
    TControlEdit* edits[] = {ControlEdit1, ControlEdit4};
    TControlEdit* other = edits[tag == 0 ? 1 : 0];
    other->clear();
    other->setEnabled(false);
    edits[tag == 0 ? 0 : 1]->setEnabled(true);
}

void TMotorSelect::ControlEdit5Change()
{
    double l10 = 0;
    platform::TryParseDouble(platform::FromQ(ControlEdit5->text()), l10);
    // L50 is shown as four times L10; for example, 20000 gives 80000.
    ControlEdit6->setText(platform::ToQ(platform::FloatToStr(4 * l10)));
}

bool TMotorSelect::ReadLimit(TControlEdit* edit, const char* word, double& value)
{
    const std::string text = platform::FromQ(edit->text().trimmed());
    // value is reset to 0 before parsing and written through the caller's reference. The item's
    // field is therefore changed even when the read fails and false is returned.
    value = 0;
    platform::TryParseDouble(text, value);
    if (text.empty() || value == 0) {
        platform::MessageBox(platform::Sprintf(Text("请输入%s").c_str(), Text(word).c_str()), Text("错误"), platform::MB_ICONWARNING);
        return false;
    }
    return true;
}

void TMotorSelect::suiButton1Click()
{
    if (!CanOpenFor(FanSelItem_))
        return;
    FanSelItem& item = *FanSelItem_;
    // The old list and designs are dropped first, so a failed read or a run without matches leaves
    // the list empty.
    testedRow_ = -1;
    ListView1->clear();
    designs_.Clear();
    for (int i = 0; i < 4; ++i) {
        // Ticks are stored by list index, so the list order must match the order of Poles and
        // BeltSections.
        item.Poles[static_cast<std::size_t>(i)] = CheckListBox1->item(i)->checkState() == Qt::Checked;
        item.BeltSections[static_cast<std::size_t>(i)] = CheckListBox2->item(i)->checkState() == Qt::Checked;
    }
    // Every option the dialog writes marks the project as changed.
    MarkModified();
    item.LimitSpeedDifference = CheckBox3->isChecked();
    // Each limit is read only when its box is ticked. The first failing read stops the run after
    // the options read before it are already stored in the item.
    if (item.LimitSpeedDifference && !ReadLimit(ControlEdit2, "风机转速差", item.SpeedDifference))
        return;
    item.LimitBeltSpeed = CheckBox4->isChecked();
    if (item.LimitBeltSpeed && !ReadLimit(ControlEdit3, "设定的最大皮带运动速度", item.MaxBeltSpeed))
        return;
    item.BearingLifeL10 = 0;
    platform::TryParseDouble(platform::FromQ(ControlEdit5->text()), item.BearingLifeL10);
    // DistanceMode 0 means the centre distance L and 2 means the edge distance X; useLayout below
    // is true only for mode 2.
    if (RadioButton1->isChecked()) {
        item.DistanceMode = 0;
        if (!ReadLimit(ControlEdit1, "中心距", item.CentreDistance))
            return;
    } else {
        item.DistanceMode = 2;
        if (!ReadLimit(ControlEdit4, "边距", item.EdgeDistance))
            return;
    }

    const ::CResultRecord& c = *item.GetSelectedResult();
    BeltDriveRequest request;
    request.seriesCode = c.Text(0);
    request.subType = c.Text(1);
    request.model = c.Text(2);
    request.speedRow = 0;
    request.speedColumn = item.Frequency;
    request.layout = item.OutletAngle;
    // Speeds, powers, pressures and efficiency come from the selected result's values by index;
    // speedRow and motorGroup are always 0.
    request.requiredSpeed = c.values[0];
    request.requiredPower = c.values[10];
    request.flow = item.FlowM3h;
    request.totalPressure = c.values[8];
    request.staticPressure = c.values[9];
    request.efficiency = c.values[1];
    request.specificSound = c.values[7];
    request.motorGroup = 0;
    request.poles = item.Poles;
    request.sections = item.BeltSections;
    request.allPairs = item.LimitSpeedDifference;
    request.maxDeviation = item.SpeedDifference;
    request.checkBeltSpeed = item.LimitBeltSpeed;
    request.maxBeltSpeed = item.MaxBeltSpeed;
    request.useLayout = item.DistanceMode != 0;
    request.addedDistance = item.EdgeDistance;
    request.givenDistance = item.CentreDistance;
    request.margin = item.SafetyMargin;
    request.useMargin = item.UseSafetyMargin;
    request.ratedFlow = c.values[46];
    request.minBearingLife = item.BearingLifeL10;
    {
        // The progress window lives only for the DesignBeltDrive call and closes at the end of
        // this block, before any message box.
        CCutomProgres wait(Text("正在选型，请稍候..."), this);
        DesignBeltDrive(request);
    }
    // DesignBeltDrive leaves its designs in the shared TheCalResult; they are copied into
    // designs_, which the rows index from then on.
    if (TheCalResult().Count() == 0) {
        platform::MessageBox(Text("无此匹配"), Text("信息"), platform::MB_ICONINFORMATION);
        return;
    }
    designs_.CopyFrom(TheCalResult());
    for (int i = 0; i < designs_.Count(); ++i) {
        const CResultRecord& d = *designs_.Get(i);
        auto* row = new DesignRow(ListView1);
        // Compares the two rows' texts in sortColumn_: as text where the header marks the column
        // with UserRole 1, otherwise as numbers, negated for a descending column. It reads
        // sortColumn_ when called, so one compare serves every column.
        row->compare = [this](const QTreeWidgetItem& a, const QTreeWidgetItem& b) {
            const QString x = a.text(sortColumn_), y = b.text(sortColumn_);
            int result = 0;
            if (ListView1->headerItem()->data(sortColumn_, Qt::UserRole).toInt() == 1)
                result = x < y ? -1 : (y < x ? 1 : 0);
            else {
                const double u = platform::CStrtod(platform::FromQ(x)), v = platform::CStrtod(platform::FromQ(y));
                result = u < v ? -1 : (v < u ? 1 : 0);
            }
            return descending_[static_cast<std::size_t>(sortColumn_)] ? -result : result;
        };
        // The design's position in designs_ is kept in UserRole, so a row still finds its design
        // after sorting moves it.
        row->setData(0, Qt::UserRole, i);
        // Column 1 shows 2 * Value(0) + 2 (0 gives 2, 3 gives 8). Lengths and speeds pass through
        // RoundByFirstDecimal, the others through value patterns or the general format.
        const QString texts[] = {platform::ToQ(d.Text(0)), General(2 * d.Value(0) + 2), Value("0.00", d.Value(1)),
                                 General(d.Value(5)), General(d.Value(6)), SectionName(d.Value(4)),
                                 General(d.Value(9)), QString::number(RoundByFirstDecimal(d.Value(10))),
                                 QString::number(RoundByFirstDecimal(d.Value(11))), Value("0.0", d.Value(13)),
                                 QString::number(RoundByFirstDecimal(d.Value(12))), Value("0", d.Value(59)),
                                 Value("0", d.Value(60))};
        for (int col = 0; col < 13; ++col)
            row->setText(col, texts[col]);
    }
    // 0 is set before sorting because Sort restores what it finds; the first row chosen afterwards
    // has position 1, differs from 0, and is therefore checked.
    testedRow_ = 0;
    descending_[SpeedDifferenceColumn] = 0;
    HeaderControl3SectionClick(SpeedDifferenceColumn);
}

void TMotorSelect::HeaderControl3SectionClick(int section)
{
    // Only sections with a direction flag are sortable; a click outside that range changes
    // nothing.
    if (section < 0 || section >= static_cast<int>(descending_.size()))
        return;
    sortColumn_ = section;
    // Each column keeps its own flag between clicks, so clicking a column again reverses the order
    // it had.
    descending_[static_cast<std::size_t>(section)] ^= 1;
    Sort();
}

void TMotorSelect::Sort()
{
    // The rows are taken out and put back in order: a stable sort by the dialog's comparison.
    QList<QTreeWidgetItem*> rows;
    const int current = testedRow_;
    // testedRow_ is -1 while rows are taken out and put back, so the current-row changes this
    // causes do not reach ListView1Change.
    testedRow_ = -1;
    while (ListView1->topLevelItemCount() > 0)
        rows.append(ListView1->takeTopLevelItem(0));
    // std::stable_sort keeps rows that compare equal in their previous order.
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return *a < *b; });
    ListView1->addTopLevelItems(rows);
    testedRow_ = current;
}

CResultRecord* TMotorSelect::DesignOfRow(QTreeWidgetItem* row)
{
    if (!row)
        return nullptr;
    // A null row, or one whose stored position is outside designs_, gives null.
    const int position = row->data(0, Qt::UserRole).toInt();
    return position >= 0 && position < designs_.Count() ? designs_.Get(position) : nullptr;
}

void TMotorSelect::ListView1Change(QTreeWidgetItem* row)
{
    if (testedRow_ == -1 || !CanOpenFor(FanSelItem_))
        return;
    CResultRecord* design = DesignOfRow(row);
    if (!design)
        return;
    const CResultRecord& d = *design;
    const ::CResultRecord& c = *FanSelItem_->GetSelectedResult();
    // The grid's second row shows the chosen design's flow, pressures, speed, power and noise, but
    // keeps the selected result's two efficiencies.
    const QString row1[] = {platform::ToQ(FormatFlow(FanSelItem_->FlowUnit, d.Value(14))),
                            platform::ToQ(FormatPressure(FanSelItem_->PressureUnit, d.Value(15))),
                            platform::ToQ(FormatPressure(FanSelItem_->PressureUnit, d.Value(16))),
                            Value("0", d.Value(11)), Value("0.0", c.values[1]), Value("0.0", c.values[2]),
                            Value("0.000", d.Value(18)), Value("0", d.Value(19)), Value("0.000", d.Value(51))};
    for (int col = 0; col < 9; ++col)
        StringGrid1->item(1, col)->setText(row1[col]);
    // testedRow_ holds the chosen row's list position plus 1, so choosing the same position again
    // does not repeat the check or its message box.
    const int index = ListView1->indexOfTopLevelItem(row) + 1;
    if (index != testedRow_) {
        testedRow_ = index;
        CheckDesign(row, true);
    }
    const auto put = [this](const char* name, const char* pattern, double x) {
        if (auto* value = findChild<QLineEdit*>(QString::fromLatin1(name)))
            value->setText(Value(pattern, x));
    };
    put("CtrlEdit1", "0.0", d.Value(5));
    put("CtrlEdit2", "0.0", d.Value(53));
    put("CtrlEdit3", "0", d.Value(47));
    put("CtrlEdit4", "0.0", d.Value(1));
    put("CtrlEdit5", "0.0", d.Value(2));
    // CtrlEdit6 shows the pole count 2 * Value(0) + 2, and CtrlEdit7 shows 10 * Value(54) + 50, so
    // 0 gives 50 and 1 gives 60.
    put("CtrlEdit6", "0", 2 * d.Value(0) + 2);
    put("CtrlEdit7", "0", 10 * d.Value(54) + 50);
    put("CtrlEdit2_1", "0.0", d.Value(6));
    put("CtrlEdit2_2", "0.0", d.Value(52));
    put("CtrlEdit2_3", "0", d.Value(48));
    put("CtrlEdit2_4", "0.000", d.Value(18));
    put("CtrlEdit2_5", "0", d.Value(11));
    put("CtrlEdit2_6", "0", d.Value(12));
    put("CtrlEdit3_1", "0", d.Value(50));
    put("CtrlEdit3_2", "0.0", d.Value(49));
    put("CtrlEdit3_3", "0", d.Value(9));
    if (auto* value = findChild<QLineEdit*>(QStringLiteral("CtrlEdit3_4")))
        value->setText(SectionName(d.Value(4)));
    put("CtrlEdit3_5", "0.0", d.Value(13));
}

bool TMotorSelect::CheckDesign(QTreeWidgetItem* row, bool showMessage)
{
    lbl1->clear();
    const CResultRecord* design = DesignOfRow(row);
    if (!design)
        return false;
    const CResultRecord& d = *design;
    bool result = true;
    QString notes;
    // A centre distance Value(62) outside Value(7) to Value(8) only adds a note and, when asked, a
    // warning box; it never makes the design fail.
    if (d.Value(62) > d.Value(8) || d.Value(62) < d.Value(7)) {
        const std::string range = platform::Sprintf(Text("中心距范围:%.f~%.f [当前值:%.f]  ").c_str(), PlatformWhole(d.Value(7)),
                                                      PlatformWhole(d.Value(8)), PlatformWhole(d.Value(62)));
        notes = platform::ToQ(range);
        lbl1->setText(notes);
        if (showMessage)
            platform::MessageBox(range, Text("警告"), platform::MB_ICONWARNING);
    }
    // A needed power Value(51) above the rated power Value(1) adds a note, and the design then
    // passes only if MotorCarries accepts the pair.
    if (d.Value(51) > d.Value(1)) {
        notes += platform::ToQ(platform::Sprintf(Text("实际需要电机功率[%s]大于所选额定电机功率[%s]").c_str(),
                                                 FormatValueUnit("0.000", d.Value(51), "").c_str(),
                                                 FormatValueUnit("0.000", d.Value(1), "").c_str()));
        result = MotorCarries(d.Value(51), d.Value(1));
    }
    // Written again with both notes; the earlier write lets the range note show while its message
    // box is open.
    lbl1->setText(notes);
    return result;
}

void TMotorSelect::ListView1DblClick()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    // A double click stores a design only when CheckDesign passes, and it does not show the range
    // warning box again.
    if (!row || !CanOpenFor(FanSelItem_) || !CheckDesign(row, false))
        return;
    FanSelItem_->BeltDriveState = 1;
    const CResultRecord& design = *DesignOfRow(row);
    ::CResultRecord& stored = FanSelItem_->BeltDriveResult.Edit();
    stored.kind = design.kind;
    std::memcpy(stored.texts, design.texts, sizeof design.texts);
    std::memcpy(stored.values, design.values, sizeof design.values);
    MarkModified();
    accept();
}

void TMotorSelect::closeEvent(QCloseEvent* event)
{
    // testedRow_ -1 stops row changes during closing from checking a design.
    testedRow_ = -1;
    QDialog::closeEvent(event);
}

void TMotorSelect::MarkModified()
{
    if (project_)
        project_->Modified = true;
}

void TMotorSelect::Button1Click() { reject(); }

bool OpenMotorSelect(FanSelItem* item, FanSelProject* project, QWidget* owner)
{
    // Returns false without building the dialog when the item cannot be designed. true only means
    // the dialog was shown, not that a design was stored.
    if (!TMotorSelect::CanOpenFor(item))
        return false;
    TMotorSelect dialog(owner);
    dialog.SetItem(item);
    dialog.SetProject(project);
    dialog.exec();
    return true;
}

} // namespace classic
