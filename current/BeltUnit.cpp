/*
 * Builds and drives the belt-drive page beside the workbench. The page holds a 21-row grid of one
 * drive design, inputs for centre distance, speed difference or maximum belt speed, bearing life,
 * poles and belt sections, and the select and save buttons. ShowItem fills the page from an item.
 * btnSelectClick writes the inputs to the live item, runs DesignBeltDrive and shows
 * GlobalCalResult in the workbench's list. ShowDesign shows one design and keeps a copy of it.
 * btnSaveClick stores that design on the item only while the list still holds an identical record
 * at the same index, and then leaves belt mode.
 */
#include "current/BeltUnit.h"

#include "common/HeaderConstants.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "current/model/LoadListMark.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "selection/BeltDrive.h"
#include "selection/Cal_kernel.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>

#include <cmath>
#include <cstring>

namespace {

// The translation group Tr passes to LgText with each Chinese caption.
constexpr const char* Group = "TBeltUnit *";
constexpr int ValueColumn = 1;

// One row of the drive grid: its caption, the unit written after the number, the design's slot
// and the number pattern. A negative slot marks a heading row (both columns merged).
struct DriveRow {
    const char* caption;
    const char* unit;
    int slot;
    const char* pattern;
};

// These rows are written differently by FillDriveGrid: the section row shows a name from
// hc::BeltSectionNames, and the frequency row shows the stored value times 10 plus 50.
constexpr int SectionRow = 2;
constexpr int FrequencyRow = 13;
// The array is indexed by grid row, so its order must match the grid's 21 rows; FormCreate,
// FillDriveGrid and ClearDriveView all walk it by row. Rows 0, 6 and 14 are headings.
constexpr DriveRow DriveRows[21] = {
    {"皮带参数", "", -1, ""},    {"中心距", "mm", 50, "0"},   {"型号", "", 4, ""},
    {"长度", "", 49, "0.0"},     {"根数", "", 9, "0"},        {"带速", "m/s", 13, "0.0"},
    {"电机参数", "", -1, ""},    {"皮带轮", "mm", 5, "0.0"},  {"轴径", "mm", 53, "0.0"},
    {"锥套号", "", 47, "0"},     {"功率", "kw", 1, "0.0"},    {"转速", "r/min", 2, "0.0"},
    {"极数", "", 0, "0"},        {"频率", "HZ", 54, "0"},     {"风机参数", "", -1, ""},
    {"皮带轮", "mm", 6, "0.0"},  {"轴径", "mm", 52, "0.0"},   {"锥套号", "", 48, "0"},
    {"轴功率", "kw", 18, "0.000"}, {"转速", "r/min", 11, "0"}, {"转速差", "r/min", 12, "0"},
};

// The bounds of the belt sections by required motor power (kW); -1 is an open bound.
struct SectionBounds {
    double lower, upper;
};
// Both bounds are inclusive and are tried in order, so a power of exactly 2.2 gives section 0 and
// 7.5 gives section 1.
constexpr SectionBounds SectionTable[4] = {{-1, 2.2}, {2.2, 7.5}, {7.5, 37}, {37, -1}};

// A number as the page shows it; a value that is not a finite number shows nothing.
std::string Shown(const char* pattern, double value, const char* unit)
{
    return std::isfinite(value) ? FormatValueUnit(pattern, value, unit) : std::string();
}

// The text with the blanks and control characters at both ends removed, as the platform trims.
std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    // Bytes are compared unsigned, so UTF-8 bytes of 0x80 and above are never trimmed.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

bool SameDrive(const CResultRecord& a, const CResultRecord& b)
{
    // The values are compared as raw bytes, so two identical NaN copies match where == would not,
    // and 0.0 differs from -0.0.
    return a.kind == b.kind && std::memcmp(a.texts, b.texts, sizeof a.texts) == 0 &&
           std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

// The schematic above the distance input: the motor's pulley, the fan's pulley, the belt between
// them and the centre distance L.
QPixmap DistancePicture()
{
    QPixmap picture(":/pages/distance.bmp");
    return picture;
}

} // namespace

// BuildControls has to run first, so that SetForm and the label sizing find every child;
// FormCreate then writes the grid captions.
TBeltUnit::TBeltUnit(QWidget* sheet, TDgvUnit& workbench) : QWidget(sheet), workbench_(workbench)
{
    setObjectName("BeltUnit");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(platform::DesignFont("宋体", 9));
    BuildControls();
    lgForm_.SetForm(this);
    // The labels fit their captions, in whatever language they were given.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->property("autoSize").toBool())
            label->adjustSize();
    FormCreate();
}

TBeltUnit::~TBeltUnit() = default;

std::string TBeltUnit::Tr(const std::string& chinese) const { return LgText(Group, chinese); }

QLabel* TBeltUnit::MakeLabel(const char* name, const char* caption, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(name);
    label->move(x, y);
    // Marks the label for the constructor's second adjustSize, once its caption may have been
    // replaced.
    label->setProperty("autoSize", true);
    label->adjustSize();
    return label;
}

TMVQEdit* TBeltUnit::MakeEdit(const char* name, const char* text, int x, int y)
{
    auto* edit = new TMVQEdit(this);
    edit->setObjectName(name);
    edit->SetControlMode(MFLOAT);
    edit->SetBKPicName("normal_edit.bmp");
    edit->SetBKFocusPicName("focus_edit.bmp");
    edit->SetCornerWidth(3);
    edit->SetText(text);
    edit->setGeometry(x, y, 90, 21);
    return edit;
}

QListWidget* TBeltUnit::MakeCheckList(const char* name, std::initializer_list<const char*> items, int x, int y)
{
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    for (const char* text : items) {
        auto* entry = new QListWidgetItem(QString::fromUtf8(text), list);
        entry->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        entry->setCheckState(Qt::Unchecked);
    }
    // The list is 78 pixels high, room for its four entries of 18 pixels plus 6.
    list->setGeometry(x, y, 90, 4 * 18 + 6);
    return list;
}

void TBeltUnit::BuildControls()
{
    btnSave = new TImageButton(this);
    btnSelect = new TImageButton(this);
    const std::pair<TImageButton*, std::pair<const char*, const char*>> buttons[] = {
        {btnSave, {"btnSave", "保存"}}, {btnSelect, {"btnSelect", "选型"}}};
    for (const auto& [button, names] : buttons) {
        button->setObjectName(names.first);
        button->SetPictures("normal_btn3.bmp", "focus_btn3.bmp", "down_btn3.bmp");
        button->SetBorderWidth(10);
        button->SetFontColor(Qt::white);
        button->SetText(names.second);
    }
    btnSave->setGeometry(234, 1, 70, 24);
    btnSelect->setGeometry(308, 1, 70, 24);
    // The handlers capture this; the buttons are children of the page and are destroyed with it.
    btnSelect->OnClick = [this](TImageButton*) { btnSelectClick(); };
    btnSave->OnClick = [this](TImageButton*) { btnSaveClick(); };

    grd1 = new platform::StringGrid(this);
    grd1->setObjectName("grd1");
    grd1->SetFixedRows(0);
    grd1->SetColCount(2);
    // The row count matches DriveRows; 21 rows of 21 pixels make 441, inside the grid's 443-pixel
    // height.
    grd1->SetRowCount(21);
    grd1->SetDefaultRowHeight(21);
    grd1->SetColWidth(0, 80);
    grd1->SetColWidth(1, 80);
    grd1->SetEditing(false);
    grd1->SetDefaultAlignment(Qt::AlignCenter);
    grd1->OnGetAlignment = [this](int row, int col) { return grd1GetAlignment(row, col); };
    grd1->setGeometry(1, 28, 164, 443);

    constexpr int x = 174;
    lbl3 = MakeLabel("lbl3", "电机与风机距离", x, 30);
    img1 = new QLabel(this);
    img1->setObjectName("img1");
    img1->setPixmap(DistancePicture());
    img1->setGeometry(x, 48, 200, 80);
    MakeLabel("lblL", "L", x, 139);
    edtL = MakeEdit("edtL", "200", x + 14, 136);
    MakeLabel("lblLUnit", "mm", x + 108, 139);

    rb1 = new QRadioButton(QString::fromUtf8("设定风机转速差 "), this);
    rb1->setObjectName("rb1");
    rb1->setChecked(true);
    rb1->setGeometry(x, 166, 200, 20);
    edtSpeed = MakeEdit("edtSpeed", "50", x + 14, 188);
    MakeLabel("lblSpeedUnit", "r/min", x + 108, 191);
    rb2 = new QRadioButton(QString::fromUtf8("设定最大带速度"), this);
    rb2->setObjectName("rb2");
    rb2->setGeometry(x, 214, 200, 20);
    edtMaxV = MakeEdit("edtMaxV", "0", x + 14, 236);
    MakeLabel("lblMaxVUnit", "m/s", x + 108, 239);

    MakeLabel("lblL10", "推荐轴承寿命(L10):", x, 266);
    edtL10 = MakeEdit("edtL10", "0", x + 14, 284);
    MakeLabel("lblL10Unit", "h", x + 108, 287);
    MakeLabel("lblL50", "推荐轴承寿命(L50):", x, 314);
    edtL50 = MakeEdit("edtL50", "0", x + 14, 332);
    // L50 is only written by edtL10Change, never typed.
    edtL50->setEnabled(false);
    MakeLabel("lblL50Unit", "h", x + 108, 335);
    connect(edtL10, &QLineEdit::textChanged, this, [this] { edtL10Change(); });

    MakeLabel("lblPoles", "极数", x, 364);
    chklst1 = MakeCheckList("chklst1", {"2", "4", "6", "8"}, x, 382);
    // The pole list is disabled, yet btnSelectClick still copies its ticks (as ShowItem set them)
    // into beltPoles.
    chklst1->setEnabled(false);
    MakeLabel("lblSections", "皮带类型", x + 100, 364);
    chklst2 = MakeCheckList("chklst2", {"SPZ", "SPA", "SPB", "SPC"}, x + 100, 382);
}

void TBeltUnit::FormCreate()
{
    for (int row = 0; row < 21; ++row) {
        const DriveRow& r = DriveRows[row];
        // Heading rows merge both columns. The other rows show their unit in the value column
        // until FillDriveGrid or ClearDriveView replaces it.
        grd1->SetCells(0, row, Tr(r.caption));
        if (r.slot < 0)
            grd1->MergeCells(0, row, 2, 1);
        else
            grd1->SetCells(ValueColumn, row, r.unit);
    }
}

void TBeltUnit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Save stays off on every showing until a select in it finds designs.
void TBeltUnit::FormShow() { btnSave->setEnabled(false); }

Qt::Alignment TBeltUnit::grd1GetAlignment(int, int) const { return Qt::AlignCenter; }

// Example: 10000 in L10 gives 40000 in L50.
void TBeltUnit::edtL10Change() { edtL50->SetText(platform::FloatToStr(edtL10->AsDouble() * 4)); }

int TBeltUnit::SuggestedSection(double power)
{
    for (int s = 0; s < 4; ++s) {
        const SectionBounds& b = SectionTable[s];
        if ((b.lower == -1 || power >= b.lower) && (b.upper == -1 || power <= b.upper))
            return s;
    }
    // Reached only when the power is outside every bound, as NaN is, since each comparison with it
    // fails.
    return -1;
}

int TBeltUnit::PoleBox(int poles)
{
    // Maps a pole count to its index in chklst1; any other count gives -1, which ticks no box.
    switch (poles) {
    case 2: return 0;
    case 4: return 1;
    case 6: return 2;
    case 8: return 3;
    default: return -1;
    }
}

void TBeltUnit::SetTicks(QListWidget* list, int ticked)
{
    // A ticked index of -1, or past the end, clears every box.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i == ticked ? Qt::Checked : Qt::Unchecked);
}

bool TBeltUnit::Ticked(const QListWidget* list, int index) const
{
    // The index must be inside the list; the callers pass 0 to 3 for lists of four entries.
    return list->item(index)->checkState() == Qt::Checked;
}

FanSelItem* TBeltUnit::LiveItem() const
{
    // The workbench may have dropped the item since (a project opened, an item deleted): a pointer
    // it no longer shows is never followed.
    return item && item == workbench_.GetCurrentItem() ? item : nullptr;
}

void TBeltUnit::ShowItem(FanSelItem& shown)
{
    btnSave->setEnabled(false);
    // A saved drive keeps its own centre distance; otherwise the item's default is shown.
    const double distance = shown.beltDriveSaved ? shown.motorDistance : shown.GetDefaultMotorDistance();
    edtL->SetText(Shown("0", distance, ""));
    item = &shown;
    SetTicks(chklst1, PoleBox(shown.GetMotorPoles()));
    FillDriveGrid(shown.beltDrive.Get(), shown, false);
    const CResultRecord* chosen = shown.GetSelectedResult();
    // Ticks the section that SuggestedSection gives for slot 10 of the selected result, or no
    // section when no result is selected.
    SetTicks(chklst2, chosen ? SuggestedSection(chosen->values[10]) : -1);
}

void TBeltUnit::FillDriveGrid(const CResultRecord& design, const FanSelItem& shown, bool force)
{
    // Without force and without a saved drive every value cell is emptied, which also removes the
    // units FormCreate wrote.
    const bool fill = force || shown.beltDriveSaved;
    for (int row = 0; row < 21; ++row) {
        const DriveRow& r = DriveRows[row];
        if (r.slot < 0)
            continue;
        std::string text;
        if (fill) {
            const double v = design.values[r.slot];
            if (row == SectionRow) {
                // A non-finite section, or one outside 0 to 3, leaves the cell empty.
                const int section = std::isfinite(v) ? static_cast<int>(v) : -1;
                if (section >= 0 && section < 4)
                    text = std::string(hc::BeltSectionNames[static_cast<std::size_t>(section)]);
            } else {
                // Example: a stored frequency value of 0 shows 50 and a value of 1 shows 60.
                text = Shown(r.pattern, row == FrequencyRow ? v * 10 + 50 : v, r.unit);
            }
        }
        grd1->SetCells(ValueColumn, row, text);
    }
}

void TBeltUnit::ClearDriveView()
{
    // At -1, ShownDriveStillListed is false until ShowDesign runs again, so save stores nothing.
    selectedDrive = -1;
    // Clears the eight cells of row 3 in the workbench grid, the same cells ShowDesign writes.
    for (int c = 1; c <= 8; ++c)
        workbench_.grid1->SetCells(c, 3, "");
    for (int row = 0; row < 21; ++row)
        if (DriveRows[row].slot >= 0)
            grd1->SetCells(ValueColumn, row, "");
}

void TBeltUnit::ShowDesign(int index, const CResultRecord& design, FanSelItem& shown)
{
    selectedDrive = index;
    // The copy lets btnSaveClick check that the list still holds this same design.
    shownDrive_.Assign(design);
    FillDriveGrid(design, shown, true);
    const FanSelProject& project = TheFanSelProject();
    const int flowUnit = hc::SafeUnitIndex(project.flowUnit);
    const int pressureUnit = hc::SafeUnitIndex(project.pressureUnit);
    const double* v = design.values;
    const CResultRecord* chosen = shown.GetSelectedResult();
    const auto finite = [](double x, auto format) { return std::isfinite(x) ? format(x) : std::string(); };
    // These are grid1 columns 1 to 8 of row 3. Cells 4 and 5 come from the item's selected result
    // and are empty without one; the rest come from the design, and any non-finite value gives an
    // empty cell.
    const std::string cells[8] = {
        finite(v[14], [&](double x) { return FormatFlow(flowUnit, x); }),
        finite(v[15], [&](double x) { return FormatPressure(pressureUnit, x); }),
        finite(v[16], [&](double x) { return FormatPressure(pressureUnit, x); }),
        Shown("0", v[11], ""),
        chosen ? Shown("0.0", chosen->values[1], "") : std::string(),
        chosen ? Shown("0.0", chosen->values[2], "") : std::string(),
        Shown("0", v[19], ""),
        Shown("0.000", v[51], ""),
    };
    for (int c = 0; c < 8; ++c)
        workbench_.grid1->SetCells(c + 1, 3, cells[c]);
}

bool TBeltUnit::CheckedNumber(TMVQEdit* edit, const char* fieldName, bool positive, double& value)
{
    const std::string text = Trimmed(edit->Text());
    const double number = platform::CAtof(text);
    // A number that is no finite figure would reach the design and the project file.
    const bool bad = text.empty() || number == 0 || !std::isfinite(number) || (positive && number < 0);
    if (bad) {
        std::string message = Tr("请输入%s");
        // Only the first %s is replaced, by the field name translated on its own.
        if (const std::size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, Tr(fieldName));
        platform::MessageBox(message, Tr("错误"), platform::MB_ICONEXCLAMATION);
        return false;
    }
    value = number;
    return true;
}

void TBeltUnit::btnSelectClick()
{
    LoadListMark mark;
    // The view is cleared and belt mode entered before any check, so a result of the wrong kind or
    // a refused input leaves an empty page in belt mode.
    ClearDriveView();
    FanSelItem* target = LiveItem();
    workbench_.EnterBeltMode(target);
    const CResultRecord* chosen = target ? target->GetSelectedResult() : nullptr;
    // Only a selected result of kind 0 is given a belt drive.
    if (!chosen || chosen->kind != 0)
        return;
    FanSelItem& it = *target;
    for (int i = 0; i < 4; ++i) {
        it.beltPoles[static_cast<std::size_t>(i)] = Ticked(chklst1, i);
        it.beltSections[static_cast<std::size_t>(i)] = Ticked(chklst2, i);
    }
    // Each input is written to the item as it is checked, so a refused field leaves the fields
    // before it already changed on the item.
    it.useSpeedDifference = rb1->isChecked();
    if (it.useSpeedDifference && !CheckedNumber(edtSpeed, "风机转速差", false, it.speedDifference))
        return;
    it.useMaxBeltSpeed = rb2->isChecked();
    if (it.useMaxBeltSpeed && !CheckedNumber(edtMaxV, "设定的最大皮带运动速度", false, it.maxBeltSpeed))
        return;
    const double life = edtL10->AsDouble();
    // A bearing life that is not a finite number is stored as 0.
    it.bearingLifeL10 = std::isfinite(life) ? life : 0;
    it.beltReserved = 0;
    if (!CheckedNumber(edtL, "中心距", true, it.motorDistance))
        return;

    const FanSelProject& project = TheFanSelProject();
    BeltDriveRequest request;
    request.TakeCandidate(*chosen);
    // Any frequency index other than 0 asks for 60 Hz.
    request.sixtyHertz = project.threePhaseFrequencyIndex != 0;
    request.dutyFlow = it.GetFlowM3h();
    request.poles = it.beltPoles;
    request.sections = it.beltSections;
    request.speedTolerance = it.useSpeedDifference;
    request.allowedSpeedDeviation = it.speedDifference;
    request.limitBeltSpeed = it.useMaxBeltSpeed;
    request.maxBeltSpeed = it.maxBeltSpeed;
    request.centreDistance = it.motorDistance;
    request.safetyValue = project.motorSafetyFactor;
    request.useSafetyValue = project.useMotorSafetyFactor;
    request.minBearingLife = it.bearingLifeL10;
    request.motorBrand = it.motorBrand;
    request.motorType = it.motorType;
    request.motorSpecs = it.motorSpecs;
    DesignBeltDrive(request);

    CCalResult& drives = GlobalCalResult();
    if (drives.GetCount() > 0) {
        workbench_.ResultView().ShowBeltDrives(drives);
        workbench_.SetBeltDesignsShown(true);
        workbench_.lv1->SetRow(0);
        workbench_.lv1->SetScrollBarsShown(false);
        workbench_.lv1->SetScrollBarsShown(true);
        btnSave->setEnabled(true);
        return;
    }
    // When no design is found, the item's saved flag is cleared, so ShowItem afterwards shows
    // empty values.
    btnSave->setEnabled(false);
    it.beltDriveSaved = false;
    platform::MessageBox(Tr("无此匹配"), Tr("警告"), platform::MB_ICONINFORMATION);
}

bool TBeltUnit::ShownDriveStillListed() const
{
    const CResultRecord* listed = GlobalCalResult().GetItem(selectedDrive);
    // True only while the list still holds, at selectedDrive, a belt drive whose bytes match the
    // copy ShowDesign kept.
    return selectedDrive >= 0 && listed && listed->kind == KindBeltDrive && SameDrive(*listed, shownDrive_);
}

void TBeltUnit::btnSaveClick()
{
    FanSelItem* target = LiveItem();
    // Without a live item or a matching design nothing is stored, but belt mode is left all the
    // same.
    if (target && ShownDriveStillListed()) {
        target->beltDriveSaved = true;
        target->beltDrive.Edit().Assign(*GlobalCalResult().GetItem(selectedDrive));
        target->beltDriveState = 1;
    }
    btnSave->setEnabled(false);
    workbench_.LeaveBeltMode(target);
}

// The page is created with sheet as its Qt parent, which owns and deletes it.
QWidget* MakeBeltPage(QWidget* sheet, TDgvUnit& workbench) { return new TBeltUnit(sheet, workbench); }
