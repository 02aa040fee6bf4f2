/*
 * Builds and runs the project-data page: a white panel of four framed groups on fixed pixel
 * coordinates, filled from and stored into the shared project's header. Construction builds the
 * fixed controls. FormCreate then loads the background and adds one caption and brand list per
 * accessory-part record of the catalogue, and only after that does BindEvents wire the change
 * handlers. LoadFromProject and SaveToProject move every field between the controls and the
 * project, with loading_ and signal blockers keeping the handlers quiet during a load. The
 * frequency and brand handlers walk the project's items, ask once for confirmation and clear or
 * re-pick results, each running through platform::RunGuarded.
 */
#include "current/PrjUnit.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/DataMgr.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "controls/MyComboBox.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/MainUnit.h"
#include "current/model/AirDensity.h"
#include "current/model/ProjectItemSelection.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "project/FanSelProject.h"
#include "selection/Cal_kernel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// Guarded pointer: Qt sets it back to null when the page is destroyed, so callers can test it
// before use.
QPointer<TPrjUnit> PrjUnit;

namespace {

// Group under which Tr looks up the page's translated texts.
constexpr const char* Group = "TPrjUnit *";
// Fixed size of the white panel; FormResize places the panel by these values.
constexpr int InfoWidth = 960;
constexpr int InfoHeight = 519;
// Vertical distance from one row of a group to the next, used both for the fixed rows and for the
// brand rows.
constexpr int RowPitch = 29;
constexpr int EditHeight = 20;
const QColor PageColour(208, 208, 210); // the design's colour 13816016
const QColor HeaderColour(226, 232, 240);
const QColor FrameColour(170, 180, 195);

// Where the four groups stand on the white panel, and where their first row begins.
constexpr int LeftX = 8, RightX = 484, GroupWidth = 468;
constexpr int TopY = 8, TopHeight = 262, BottomY = 278, BottomHeight = 200;
constexpr int HeaderHeight = 24;
// The first row starts 34 pixels below a group's top: the 24-pixel header plus 10 of space. For
// example, RowTop(TopY, 2) = 8 + 34 + 58 = 100, and its caption stands at 103.
constexpr int FirstRowOffset = HeaderHeight + 10;

// Creates a caption owned by parent at an absolute position; the caption text is read as UTF-8.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

// A unit label drawn in a face that has a visible "℃" whatever font the form gives it: the usual
// Chinese face here (WenQuanYi Micro Hei) draws that sign empty, and the Latin faces have none,
// which left the temperature without its unit.
class UnitLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Paints the text itself, keeping the label's size and weight but using another family, with
    // the label's alignment and window-text colour; the frame and indent handling of QLabel is not
    // drawn.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont face = font();
        face.setFamilies({QStringLiteral("DejaVu Sans")});
        painter.setFont(face);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }
};

// Creates one of the page's skinned edits; mode is passed on as its control mode, MSTRING for the
// contact fields and MFLOAT for every numeric field.
TMVQEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry, EControlMode mode)
{
    auto* edit = new TMVQEdit(parent);
    edit->setObjectName(name);
    edit->SetControlMode(mode);
    edit->SetBKPicName("normal_edit.bmp");
    edit->SetBKFocusPicName("focus_edit.bmp");
    edit->SetCornerWidth(3);
    edit->setGeometry(geometry);
    return edit;
}

// Creates a skinned combo filled from items; name may be null, as for the brand lists, whose
// captions carry the part code instead.
TMyComboBox* MakeCombo(QWidget* parent, const char* name, std::initializer_list<const char*> items, QRect geometry)
{
    auto* combo = new TMyComboBox(parent);
    if (name)
        combo->setObjectName(name);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    combo->SetBKPicName("normal_edit.bmp");
    combo->SetBKFocusPicName("focus_edit.bmp");
    combo->SetCornerWidth(2);
    combo->setGeometry(geometry);
    // Leaves a filled list on its first entry.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    return combo;
}

// A framed group on the white panel with a plain bold header panel over its top.
void MakeGroup(QWidget* parent, const char* frameName, const char* headerName, const char* caption, QRect geometry)
{
    // The box border takes FrameColour through the frame's window-text colour.
    auto* frame = new QFrame(parent);
    frame->setObjectName(frameName);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(geometry);
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::WindowText, FrameColour);
    frame->setPalette(framePalette);
    // The header sits one pixel inside the frame on the top, left and right so the border stays
    // visible: for a 468-wide group it is 466 by 23.
    QLabel* header = MakeLabel(parent, headerName, caption,
                               QRect(geometry.x() + 1, geometry.y() + 1, geometry.width() - 2, HeaderHeight - 1));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, HeaderColour);
    header->setPalette(headerPalette);
    header->setFont(platform::DesignFont("宋体", 9, true));
    header->setIndent(8);
}

// The top of row `row` of a group whose top is `groupTop`; labels stand 3 pixels lower.
int RowTop(int groupTop, int row) { return groupTop + FirstRowOffset + RowPitch * row; }

// Passes the explicit length, so the bytes are read as UTF-8 up to the string's size.
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

// ---- Construction ------------------------------------------------------------------------------

TPrjUnit::TPrjUnit(QWidget* parent)
    : QWidget(parent), project_(TheFanSelProject()), ownSelection_(std::make_unique<ProjectItemSelection>()),
      selection_(ownSelection_.get())
{
    // selection_ is initialised from ownSelection_ in the list above, which relies on
    // ownSelection_ being declared before selection_ in the class.
    setObjectName("PrjUnit");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, PageColour);
    setPalette(palette);
    setFont(platform::DesignFont("宋体", 9));
    // Filling the content panel, as the workbench does when it is made there.
    if (parent) {
        // The page is added to the parent's layout so it follows the parent's size; a margin-free
        // vertical layout is made only when the parent has none.
        if (!parent->layout()) {
            auto* layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        parent->layout()->addWidget(this);
    }
    // The order matters: FormCreate places the brand rows and the remark memo from lab7, lbl12,
    // edtHeight and lbl10, which BuildControls makes, and BindEvents connects the brand lists only
    // after FormCreate has made them; run earlier, brandCombos would be empty and no brand change
    // would be handled.
    BuildControls();
    lgForm_.SetForm(this);
    FormCreate();
    BindEvents();
}

TPrjUnit::~TPrjUnit() = default;

void TPrjUnit::SetItemSelection(ItemSelection* selection)
{
    // Null returns to the page's own selection, so selection_ is never null.
    selection_ = selection ? selection : ownSelection_.get();
}

// Looks the Chinese text up under Group; used for the messages and dialog titles the handlers
// show.
std::string TPrjUnit::Tr(const std::string& chinese) const { return LgText(Group, chinese); }

void TPrjUnit::BuildControls()
{
    // All groups are children of this fixed-size panel, so their coordinates are relative to it
    // and FormResize moves them as one.
    pnlPrjInfo = new QWidget(this);
    pnlPrjInfo->setObjectName("pnlPrjInfo");
    pnlPrjInfo->setAutoFillBackground(true);
    QPalette white = pnlPrjInfo->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlPrjInfo->setPalette(white);
    pnlPrjInfo->resize(InfoWidth, InfoHeight);
    MakeGroup(pnlPrjInfo, "grpBase", "pnlBase", "基本参数", QRect(LeftX, TopY, GroupWidth, TopHeight));
    MakeGroup(pnlPrjInfo, "grpPower", "pnlPower", "电源、单位及风速设置", QRect(RightX, TopY, GroupWidth, TopHeight));
    MakeGroup(pnlPrjInfo, "grpAir", "pnlAir", "大气参数", QRect(LeftX, BottomY, GroupWidth, BottomHeight));
    MakeGroup(pnlPrjInfo, "grpBrand", "pnlBrand", "电机品牌设置", QRect(RightX, BottomY, GroupWidth, BottomHeight));
    // The group contents are created after the frames and headers, so as later siblings they stack
    // above them.
    BuildBaseGroup();
    BuildPowerGroup();
    BuildAirGroup();

    // Above the white panel where the page is too low for both, so the button stays reachable.
    pnlNext = new QWidget(this);
    pnlNext->setObjectName("pnlNext");
    // A fixed 36-pixel strip; FormResize stretches it across the page's bottom and centres the
    // 26-high button in it.
    pnlNext->setFixedHeight(36);
    ImageButton5 = new TImageButton(pnlNext);
    ImageButton5->setObjectName("ImageButton5");
    ImageButton5->SetPictures("normal_btn2.bmp", "focus_btn2.bmp", "down_btn2.bmp");
    ImageButton5->SetFontColor(Qt::white);
    ImageButton5->SetText("下一步");
    ImageButton5->resize(90, 26);
}

void TPrjUnit::BuildBaseGroup()
{
    QWidget* p = pnlPrjInfo;
    // Worked widths: captions at 12, edits at 88; a paired row's second caption is at 232 and its
    // edit at 304 with width 156, so it ends at 460, like the full-width edits (88 + 372).
    const int labelX = LeftX + 4, editX = LeftX + 80, wide = 372, narrow = 140;
    const int secondLabelX = editX + narrow + 4, secondEditX = secondLabelX + 72, second = wide - (secondEditX - editX);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Captions stand 3 pixels below their row's edit and are right-aligned against it.
    const auto label = [&](const char* name, const char* caption, int x, int row) {
        return MakeLabel(p, name, caption, QRect(x, RowTop(TopY, row) + 3, 72, 14), right);
    };
    const auto edit = [&](const char* name, int x, int width, int row) {
        return MakeEdit(p, name, QRect(x, RowTop(TopY, row), width, EditHeight), MSTRING);
    };
    label("lbl1", "工程名称", labelX, 0);
    edtPrjName = edit("edtPrjName", editX, wide, 0);
    label("lbl2", "创建者", labelX, 1);
    edtCreater = edit("edtCreater", editX, narrow, 1);
    label("lbl3", "创建时间", secondLabelX, 1);
    edtTime = edit("edtTime", secondEditX, second, 1);
    // Shows the project's creation time, which SaveToProject never reads back.
    edtTime->setReadOnly(true);
    label("lbl4", "客户名称", labelX, 2);
    edtClientName = edit("edtClientName", editX, wide, 2);
    label("lbl5", "联系人", labelX, 3);
    edtContact = edit("edtContact", editX, narrow, 3);
    label("lbl6", "传真", secondLabelX, 3);
    edtFox = edit("edtFox", secondEditX, second, 3);
    label("lbl8", "电话", labelX, 4);
    edtTel = edit("edtTel", editX, narrow, 4);
    label("lbl9", "手机", secondLabelX, 4);
    edtPhone = edit("edtPhone", secondEditX, second, 4);
    // This caption has no edit here: FormCreate places the remark memo against it.
    label("lbl10", "备注", labelX, 5);
}

void TPrjUnit::BuildPowerGroup()
{
    QWidget* p = pnlPrjInfo;
    // Every control of this group is placed from x0 = 496, 12 pixels into the right-hand group.
    const int x0 = RightX + 12;
    const auto label = [&](const char* name, const char* caption, int x, int row, int width) {
        return MakeLabel(p, name, caption, QRect(x, RowTop(TopY, row) + 3, width, 14));
    };
    const auto combo = [&](const char* name, std::initializer_list<const char*> items, int x, int row, int width) {
        return MakeCombo(p, name, items, QRect(x, RowTop(TopY, row), width, EditHeight));
    };
    const auto edit = [&](const char* name, int x, int row, int width) {
        return MakeEdit(p, name, QRect(x, RowTop(TopY, row), width, EditHeight), MFLOAT);
    };
    // Single- and three-phase supply: voltage (fixed by the design) and frequency.
    label("lbl15", "单相电源", x0, 0, 66);
    label("lbl16", "电压", x0 + 70, 0, 34);
    cbbV2 = combo("cbbV2", {"220", "380"}, x0 + 108, 0, 70);
    label("lbl17", "V", x0 + 182, 0, 14);
    label("lbl18", "频率", x0 + 204, 0, 34);
    cbbHz2 = combo("cbbHz2", {"50", "60"}, x0 + 242, 0, 70);
    label("lbl19", "Hz", x0 + 316, 0, 20);
    label("lbl20", "三相电源", x0, 1, 66);
    label("lbl21", "电压", x0 + 70, 1, 34);
    cbbV3 = combo("cbbV3", {"220", "380"}, x0 + 108, 1, 70);
    label("lbl22", "V", x0 + 182, 1, 14);
    label("lbl23", "频率", x0 + 204, 1, 34);
    cbbHz3 = combo("cbbHz3", {"50", "60"}, x0 + 242, 1, 70);
    label("lbl24", "Hz", x0 + 316, 1, 20);
    // Disabled, so only LoadFromProject sets them, to the stored index or the first entry.
    cbbV2->setEnabled(false);
    cbbV3->setEnabled(false);

    // SaveToProject stores chk1's state, and it keeps the factor only while chk1 is checked.
    chk1 = new QCheckBox(QString::fromUtf8("电机容量安全系数"), p);
    chk1->setObjectName("chk1");
    chk1->setGeometry(x0, RowTop(TopY, 2), 170, EditHeight);
    edtSafeCoff = edit("edtSafeCoff", x0 + 174, 2, 80);
    label("lbl25", "%", x0 + 258, 2, 14);

    label("lbl26", "单位设置", x0, 3, 66);
    label("lbl27", "风量", x0 + 70, 3, 34);
    // The list order is the stored unit index: SaveToProject writes currentIndex into flowUnit and
    // pressureUnit.
    cbbFlowUnit = combo("cbbFlowUnit", {"m3/h", "m3/s", "l/s", "cfm"}, x0 + 108, 3, 90);
    label("lbl28", "风压", x0 + 204, 3, 34);
    cbbPresUnit = combo("cbbPresUnit", {"Pa", "mmH2O", "kgf/cm2", "inH2O"}, x0 + 242, 3, 90);

    // Quick-selection velocities: axial and centrifugal fans, ordinary and fire use.
    lab7 = label("lab7", "快速选型风速设置", x0, 4, 112);
    label("lbl29", "轴流风机", x0 + 116, 4, 56);
    label("lbl30", "普通", x0 + 174, 4, 30);
    edtV1 = edit("edtV1", x0 + 206, 4, 56);
    label("lbl31", "m/s", x0 + 265, 4, 26);
    label("lbl32", "高温消防", x0 + 294, 4, 56);
    edtV2 = edit("edtV2", x0 + 352, 4, 56);
    label("lbl33", "m/s", x0 + 411, 4, 26);
    label("lbl34", "离心风机", x0 + 116, 5, 56);
    label("lbl35", "普通", x0 + 174, 5, 30);
    edtV3 = edit("edtV3", x0 + 206, 5, 56);
    label("lbl36", "m/s", x0 + 265, 5, 26);
    label("lbl37", "高温消防", x0 + 294, 5, 56);
    edtV4 = edit("edtV4", x0 + 352, 5, 56);
    label("lbl38", "m/s", x0 + 411, 5, 26);
}

void TPrjUnit::BuildAirGroup()
{
    QWidget* p = pnlPrjInfo;
    const int labelX = LeftX + 4, editX = LeftX + 80;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Parallel arrays, one entry per row: altitude, temperature, density.
    const char* const names[3] = {"lbl12", "lbl13", "lbl14"};
    const char* const captions[3] = {"海拔", "温度", "密度"};
    const char* const editNames[3] = {"edtHeight", "edtT", "edtDensity"};
    const char* const unitNames[3] = {"lblHeightUnit", "lblTUnit", "lblDensityUnit"};
    const char* const units[3] = {"m", "℃", "kg/m^3"};
    TMVQEdit* edits[3] = {};
    for (int i = 0; i < 3; ++i) {
        QLabel* caption = MakeLabel(p, names[i], captions[i], QRect(labelX, RowTop(BottomY, i) + 3, 72, 14), right);
        // The altitude caption is kept as the vertical anchor of the brand rows.
        if (i == 0)
            lbl12 = caption;
        edits[i] = MakeEdit(p, editNames[i], QRect(editX, RowTop(BottomY, i), 150, EditHeight), MFLOAT);
        auto* unit = new UnitLabel(QString::fromUtf8(units[i]), p);
        unit->setObjectName(unitNames[i]);
        // x is 0 for now; FormResize moves each unit to 2 pixels right of its edit, 88 + 150 + 2 =
        // 240.
        unit->setGeometry(0, RowTop(BottomY, i) + 3, 60, 14);
        unitLabels_.push_back(unit);
    }
    edtHeight = edits[0];
    edtT = edits[1];
    // These defaults are set before BindEvents connects textChanged, so they do not start a
    // density recalculation.
    edtT->SetText("20");
    edtDensity = edits[2];
    edtDensity->SetText("1.2");
}

void TPrjUnit::BindEvents()
{
    // Wraps each handler so it runs through platform::RunGuarded; an exception it throws, such as
    // the temperature check's, is reported there instead of leaving the Qt slot.
    const auto guarded = [](std::function<void()> handler) {
        return [handler = std::move(handler)] { platform::RunGuarded(handler); };
    };
    // Altitude and temperature share one handler, since the density depends on both.
    connect(edtHeight, &QLineEdit::textChanged, this, guarded([this] { edtHeightChange(); }));
    connect(edtT, &QLineEdit::textChanged, this, guarded([this] { edtHeightChange(); }));
    // Both frequency lists share cbbHz2Change; the sender tells it which remembered index to use.
    connect(cbbHz2, &QComboBox::currentIndexChanged, this, guarded([this] { cbbHz2Change(cbbHz2); }));
    connect(cbbHz3, &QComboBox::currentIndexChanged, this, guarded([this] { cbbHz2Change(cbbHz3); }));
    // Each list is captured so the handler knows which brand row changed.
    for (TMyComboBox* combo : brandCombos)
        connect(combo, &QComboBox::currentIndexChanged, this, guarded([this, combo] { cbbMotorBrandChange(combo); }));
    // The button's own callback is guarded too, so a conversion error from SaveToProject is
    // reported and the page stays shown.
    ImageButton5->OnClick = [this](TImageButton*) { platform::RunGuarded([this] { ImageButton5Click(); }); };
}

// ---- Creation ----------------------------------------------------------------------------------

void TPrjUnit::LoadBackground()
{
    // A failed load throws, and the guard in FormCreate reports it.
    const std::string path = platform::ProgramFolder() + "res/img/bk.bmp";
    QImage picture;
    if (!picture.load(QString::fromStdString(path)))
        throw platform::Exception("Cannot open file \"" + path + "\"");
    // background_ is assigned only on success, so it stays null and paintEvent draws nothing when
    // the file cannot be loaded.
    background_ = picture;
}

bool TPrjUnit::BrandsEditable() const
{
    const CGlobalData& global = TheGlobalData();
    // The brand rows are enabled in inner mode or when productLine is 1; otherwise they are shown
    // but disabled.
    return global.innerMode || global.productLine == 1;
}

void TPrjUnit::FormCreate()
{
    // A missing background is reported and the page is made all the same.
    platform::RunGuarded([this] { LoadBackground(); });
    // Calls only the base-class Reset, resetting the CBaseInfo part of the shared project before
    // the brand defaults are written into it.
    project_.CBaseInfo::Reset();
    BuildBrandRows();

    remarkMemo = new QPlainTextEdit(pnlPrjInfo);
    remarkMemo->setObjectName("remarkMemo");
    // lbl10 is the remark caption from BuildBaseGroup; the memo starts 3 pixels above it, at the
    // edit column (88) and as wide as the project name (372).
    const QLabel* remarkLabel = pnlPrjInfo->findChild<QLabel*>("lbl10");
    remarkMemo->setGeometry(edtTel->x(), remarkLabel->y() - 3, edtPrjName->width(), 67);
    remarkMemo->setFrameShape(QFrame::Box);
    QPalette memoPalette = remarkMemo->palette();
    memoPalette.setColor(QPalette::WindowText, FrameColour);
    remarkMemo->setPalette(memoPalette);
    remarkMemo->show();
}

void TPrjUnit::BuildBrandRows()
{
    const bool editable = BrandsEditable();
    // parts holds the accessory-part records in the table's order; each one becomes one brand row.
    CMyList<CMyRecord> parts(false);
    TheDataMgr().Table(catalogue::SlotAccessoryParts).Select(&parts);
    // The project's part-to-brand map is rebuilt from the catalogue, with each part starting at
    // its brandfirst value.
    project_.brandByPart.Clear();
    // The language picks the caption column: an empty code gives cn_name, and a code such as en
    // gives en_name.
    const std::string nameField = TheGlobalData().languageCode.empty() ? "cn_name" : TheGlobalData().languageCode + "_name";
    for (int i = 0; i < parts.Count(); ++i) {
        const CMyRecord* part = parts.Get(i);
        const std::string code = part->GetText("code");
        auto* label = new QLabel(Utf8(part->GetText(nameField)), pnlPrjInfo);
        // The part code becomes the caption's objectName, which LoadFromProject, SaveToProject and
        // cbbMotorBrandChange read back as the key into brandByPart.
        label->setObjectName(Utf8(code));
        // Each row sits RowPitch lower than the one before, starting level with the altitude
        // caption: the first at lbl12's y (315), the second at 344.
        label->setGeometry(lab7->x(), lbl12->y() + RowPitch * i, 157, lab7->height());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setEnabled(editable);
        brandLabels.push_back(label);

        auto* combo = MakeCombo(pnlPrjInfo, nullptr, {},
                                QRect(lab7->x() + 161, edtHeight->y() + RowPitch * i, 183, 18));
        CMyList_S<std::string> brands;
        // The brand column is a semicolon-separated list; each entry becomes one item.
        SplitToList(part->GetText("brand"), brands, ';');
        for (int b = 0; b < brands.Count(); ++b)
            combo->addItem(Utf8(brands.Get(b)));
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
        // Tag holds the row index that cbbMotorBrandChange uses to find the part code.
        combo->setProperty("Tag", i);
        combo->setEnabled(editable);
        brandCombos.push_back(combo);

        project_.brandByPart.Add(code, part->GetText("brandfirst"));
    }
}

// ---- Showing and layout -------------------------------------------------------------------------

void TPrjUnit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs after the base handling, so it sees the page's current size.
    platform::RunGuarded([this] { FormShow(); });
}

void TPrjUnit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TPrjUnit::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // No background was loaded, so the palette colour set in the constructor shows instead.
    if (background_.isNull())
        return;
    QPainter painter(this);
    // A brush made from an image tiles it over the page.
    painter.fillRect(rect(), QBrush(background_));
}

void TPrjUnit::FormShow() { FormResize(); }

void TPrjUnit::FormResize()
{
    // Centred across, with a third of the spare height above: in a 1200 by 800 page the panel
    // stands at (120, 93); a page narrower than 960 gives a negative x.
    pnlPrjInfo->move((width() - pnlPrjInfo->width()) / 2, (height() - pnlPrjInfo->height()) / 3);
    const TMVQEdit* edits[3] = {edtHeight, edtT, edtDensity};
    for (int i = 0; i < 3; ++i)
        unitLabels_[i]->move(edits[i]->x() + edits[i]->width() + 2, unitLabels_[i]->y());
    pnlNext->setGeometry(0, height() - pnlNext->height(), width(), pnlNext->height());
    // The button's right edge is 8 pixels in from the nearer of the panel's right edge and the
    // page's right edge: at width 1200 that is 1072, which puts the 90-wide button at x 982, 5
    // pixels below the strip's top.
    const int right = std::min(pnlPrjInfo->x() + pnlPrjInfo->width(), width()) - 8;
    ImageButton5->move(std::max(0, right - ImageButton5->width()), (pnlNext->height() - ImageButton5->height()) / 2);
    // Keeps the strip above the panel where a low page makes them overlap.
    pnlNext->raise();
}

// ---- Loading and storing ------------------------------------------------------------------------

void TPrjUnit::SetComboIndex(TMyComboBox* combo, int index)
{
    // Blocks the list's signals, so setting it runs neither the frequency handler nor the brand
    // handler.
    const QSignalBlocker quiet(combo);
    // An index outside the list falls back to the first entry: a stored 5 on a two-entry list
    // gives 0.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

void TPrjUnit::LoadFromProject()
{
    // The density is set last and stands as stored: the page's recalculation stays quiet here, so a
    // stored temperature without a density never interrupts the load.
    loading_ = true;
    // Clears loading_ on every way out, including a thrown error.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};

    edtPrjName->SetText(project_.projectName);
    edtCreater->SetText(project_.creator);
    edtTime->SetText(platform::FormatDateTimeText(project_.createTime));
    remarkMemo->setPlainText(Utf8(project_.remark));
    edtClientName->SetText(project_.customerName);
    edtContact->SetText(project_.contact);
    edtTel->SetText(project_.telephone);
    edtFox->SetText(project_.fax);
    edtPhone->SetText(project_.mobile);

    edtHeight->SetText(platform::FloatToStr(project_.altitude));
    edtT->SetText(platform::FloatToStr(project_.temperature));
    edtDensity->SetText(platform::FloatToStr(project_.airDensity));

    SetComboIndex(cbbV2, project_.singlePhaseVoltageIndex);
    SetComboIndex(cbbHz2, project_.singlePhaseFrequencyIndex);
    SetComboIndex(cbbV3, project_.threePhaseVoltageIndex);
    SetComboIndex(cbbHz3, project_.threePhaseFrequencyIndex);
    // Taken after the blocked updates, since cbbHz2Change did not run to record them.
    shownHz2_ = cbbHz2->currentIndex();
    shownHz3_ = cbbHz3->currentIndex();

    // -1 marks an unset factor and shows as an empty field.
    edtSafeCoff->SetText(project_.motorSafetyFactor == -1 ? std::string() : platform::FloatToStr(project_.motorSafetyFactor));
    chk1->setChecked(project_.useMotorSafetyFactor);

    SetComboIndex(cbbFlowUnit, project_.flowUnit);
    SetComboIndex(cbbPresUnit, project_.pressureUnit);

    edtV1->SetText(platform::FloatToStr(project_.axialVelocityNormal));
    edtV2->SetText(platform::FloatToStr(project_.axialVelocityFire));
    edtV3->SetText(platform::FloatToStr(project_.centrifugalVelocityNormal));
    edtV4->SetText(platform::FloatToStr(project_.centrifugalVelocityFire));

    for (std::size_t i = 0; i < brandCombos.size(); ++i) {
        const std::string code = brandLabels[i]->objectName().toStdString();
        int index = 0;
        // A part missing from the map, or a brand not in its list, shows the first brand;
        // MatchFixedString compares without regard to letter case.
        if (project_.brandByPart.Exists(code)) {
            const int found = brandCombos[i]->findText(Utf8(project_.brandByPart.Get(code)), Qt::MatchFixedString);
            index = found >= 0 ? found : 0;
        }
        SetComboIndex(brandCombos[i], index);
    }
}

void TPrjUnit::SaveToProject()
{
    project_.projectName = edtPrjName->Text();
    project_.creator = edtCreater->Text();
    project_.remark = remarkMemo->toPlainText().toStdString();
    project_.customerName = edtClientName->Text();
    project_.contact = edtContact->Text();
    project_.telephone = edtTel->Text();
    project_.fax = edtFox->Text();
    project_.mobile = edtPhone->Text();

    project_.altitude = platform::StrToFloat(edtHeight->Text());
    project_.temperature = platform::StrToFloat(edtT->Text());
    project_.airDensity = platform::StrToFloat(edtDensity->Text());

    project_.singlePhaseVoltageIndex = cbbV2->currentIndex();
    project_.singlePhaseFrequencyIndex = cbbHz2->currentIndex();
    project_.threePhaseVoltageIndex = cbbV3->currentIndex();
    project_.threePhaseFrequencyIndex = cbbHz3->currentIndex();

    project_.useMotorSafetyFactor = chk1->isChecked();
    // An unchecked box stores -1, which LoadFromProject turns back into an empty field.
    project_.motorSafetyFactor = chk1->isChecked() ? platform::StrToFloat(edtSafeCoff->Text()) : -1;

    // Compared before assigning, so item texts are rewritten only for a unit that changed, and
    // only after the new unit is stored in the project.
    const bool flowChanged = cbbFlowUnit->currentIndex() != project_.flowUnit;
    if (flowChanged)
        project_.flowUnit = cbbFlowUnit->currentIndex();
    const bool pressureChanged = cbbPresUnit->currentIndex() != project_.pressureUnit;
    if (pressureChanged)
        project_.pressureUnit = cbbPresUnit->currentIndex();
    RewriteDisplayedDuties(flowChanged, pressureChanged);

    project_.axialVelocityNormal = platform::StrToFloat(edtV1->Text());
    project_.axialVelocityFire = platform::StrToFloat(edtV2->Text());
    project_.centrifugalVelocityNormal = platform::StrToFloat(edtV3->Text());
    project_.centrifugalVelocityFire = platform::StrToFloat(edtV4->Text());

    // Each row writes its shown brand under its part code.
    for (std::size_t i = 0; i < brandCombos.size(); ++i)
        project_.brandByPart.Add(brandLabels[i]->objectName().toStdString(), brandCombos[i]->currentText().toStdString());
}

// The items keep their duties and units; only the texts the list shows follow the display units.
void TPrjUnit::RewriteDisplayedDuties(bool flow, bool pressure)
{
    // Flow texts are rewritten under Flow, and pressure texts under TPres when pressureType is 0,
    // else under SPres.
    for (int i = 0; i < project_.GetItemCount(); ++i) {
        FanSelItem* item = project_.items.Get(i);
        if (flow)
            item->SetDisplayValue("Flow", item->GetFlowText());
        if (pressure)
            item->SetDisplayValue(item->pressureType == 0 ? "TPres" : "SPres", item->GetPressureText());
    }
}

void TPrjUnit::GoToWorkbench()
{
    // A throw here stops the whole step: no recovery copy is written and the page stays shown.
    SaveToProject();
    project_.WriteRecoveryCopy();
    hide();
    TDgvUnit& workbench = ShowDgvUnit(parentWidget());
    // The callback is set only when none is set yet, so an existing one is kept; it forwards only
    // while MainUnit exists.
    if (!workbench.OnEnableOutputButtons)
        workbench.OnEnableOutputButtons = [](bool flag) {
            if (MainUnit)
                MainUnit->EnableOutputButtons(flag);
        };
}

void TPrjUnit::ImageButton5Click() { GoToWorkbench(); }

// ---- Change handlers ----------------------------------------------------------------------------

void TPrjUnit::edtHeightChange()
{
    // Stays quiet during a load and while either field is empty, as when the user clears one to
    // retype it.
    if (loading_ || edtHeight->Text().empty() || edtT->Text().empty())
        return;
    const double altitude = platform::StrToFloat(edtHeight->Text());
    const double temperature = platform::StrToFloat(edtT->Text());
    // The negated comparison also rejects NaN: -280, -273 or NaN each throw, the guard reports the
    // message and the density is left unchanged.
    if (!(temperature > -273))
        throw platform::Exception(Tr("温度必须高于-273℃。"));
    const std::string density = SiteAirDensityText(altitude, temperature);
    // An altitude so far out that no density follows leaves the density as it was.
    if (!density.empty())
        edtDensity->SetText(density);
}

void TPrjUnit::cbbHz2Change(TMyComboBox* sender)
{
    // Binds to the remembered index of the list that changed.
    int& shown = sender == cbbHz2 ? shownHz2_ : shownHz3_;
    const int previous = shown;
    shown = sender->currentIndex();
    // The question is asked at most once per change, at the first item that would lose its result;
    // if no item would, the new frequency is kept without asking.
    bool asked = false;
    for (int i = 0; i < project_.GetItemCount(); ++i) {
        FanSelItem* item = project_.items.Get(i);
        // Belt-driven fans keep their candidates: their drive is worked out for the frequency later.
        if (!item->HasSelectedResult() || item->GetKind() == 0)
            continue;
        if (!asked) {
            asked = true;
            const int answer = platform::MessageBox(Tr("默认频率发生变化，会导致部分风机选型结果无效，是否继续？"), Tr("警告"),
                                                    platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
            if (answer != platform::IDYES) {
                // The project keeps the frequency its items were selected for, and so does the page.
                shown = previous;
                // Restores the list with signals blocked so this handler is not run again; no item
                // has been cleared yet, because the question comes before the first clear.
                SetComboIndex(sender, previous);
                return;
            }
        }
        // The list shows what an item holds: a cleared item's row loses its model and motor, as
        // after a duty edit that clears the selection.
        item->ClearResults();
        item->RefreshDisplayMap();
    }
}

void TPrjUnit::cbbMotorBrandChange(TMyComboBox* sender)
{
    // Tag is the brand row index set in BuildBrandRows.
    const int row = sender->property("Tag").toInt();
    if (row < 0 || row >= static_cast<int>(brandLabels.size()))
        return;
    const std::string code = brandLabels[static_cast<std::size_t>(row)]->objectName().toStdString();
    const std::string brand = sender->currentText().toStdString();
    // An item's motor is resolved with the project's brand of its part winning over the brand
    // asked for, and the project names the new brand only once the page is stored: during the
    // change the shown brand stands in for it, or "Yes" would leave every motor as it was.
    struct PartBrandDuringChange {
        CMyMap<std::string, std::string>& brands;
        const CMyMap<std::string, std::string> stored;
        // Puts back the copy taken at entry on every exit: after the loop, on No and on a thrown
        // error.
        ~PartBrandDuringChange() { brands = stored; }
    } during{project_.brandByPart, project_.brandByPart};
    // Names the new brand for this part only for the duration of the change, so SetMotor resolves
    // to it.
    project_.brandByPart.Add(code, brand);
    bool asked = false;
    for (int i = 0; i < project_.GetItemCount(); ++i) {
        FanSelItem* item = project_.items.Get(i);
        // Only items whose motor is not fixed, that have motor specs and whose motorType equals
        // this part's code are changed.
        if (item->fixedMotor || item->motorSpecs.empty() || item->motorType != code)
            continue;
        if (!asked) {
            asked = true;
            const int answer = platform::MessageBox(Tr("默认品牌发生变化，是否修改所有电机？"), Tr("警告"),
                                                    platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
            // On No nothing has been changed yet, and the destructor restores the map on return.
            if (answer != platform::IDYES)
                return;
        }
        // The motor is re-picked through selection_, which is the page's own ProjectItemSelection
        // unless SetItemSelection set another.
        selection_->SetMotor(*item, code, brand);
        item->RefreshDisplayMap();
    }
}
