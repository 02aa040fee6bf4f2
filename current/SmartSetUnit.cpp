#include "current/SmartSetUnit.h"

#include "controls/ImageButton.h"
#include "current/GlobalData.h"
#include "current/model/SmartLimitText.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "project/FanSelProject.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

// Translation group used by Tr.
constexpr const char* Group = "TSmartSetForm *";
constexpr int FormWidth = 473;
constexpr int PrioritiesHeight = 184;
constexpr int LabelWidth = 220;
constexpr int EditX = 244;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(platform::DesignFont("宋体", 9));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, QRect geometry)
{
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setFont(platform::DesignFont("宋体", 9));
    return edit;
}

QSlider* MakeTrackBar(QWidget* parent, const char* name, int top)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    // Priorities range from 0 to 10, moving one step per key or page press.
    bar->setRange(0, 10);
    bar->setTickInterval(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setPageStep(1);
    // Each bar spans x 110 to 440, the same span as the labels for the low and high ends above it
    // (the high label ends at 380+60).
    bar->setGeometry(110, top, 330, 30);
    return bar;
}

TImageButton* MakeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new TImageButton(parent);
    button->setObjectName(name);
    button->SetPictures("normal_btn2.bmp", "focus_btn2.bmp", "down_btn2.bmp");
    button->SetFontColor(Qt::white);
    button->SetText(caption);
    button->resize(80, 26);
    return button;
}

} // namespace

// project_ is bound once to the global project, so a project opened later is detected through the
// snapshot's file name.
TSmartSetForm::TSmartSetForm(QWidget* owner) : QDialog(owner), project_(TheFanSelProject())
{
    setObjectName("SmartSetForm");
    setWindowTitle(QString::fromUtf8("智能选型配置"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white); // the button highlight colour
    setPalette(palette);
    setFont(platform::DesignFont("微软雅黑", 9, true));
    BuildControls();
    lgForm_.SetForm(this);
    // FormCreate needs the controls from BuildControls and the form already handed over.
    FormCreate();
}

std::string TSmartSetForm::Tr(const std::string& chinese) const { return LgText(Group, chinese); }

void TSmartSetForm::BuildControls()
{
    BuildPriorities();
    BuildLimits();
    ImageButtonOK = MakeButton(this, "ImageButtonOK", "确定");
    ImageButtonOK->OnClick = [this](TImageButton*) { platform::RunGuarded([this] { ImageButtonOKClick(); }); };
    ImageButtonCancle = MakeButton(this, "ImageButtonCancle", "取消");
    // Cancel closes through its modal result and has no handler, so nothing is stored.
    ImageButtonCancle->SetModalResult(-1);
    // All five edits share one handler, and the captured pointer tells it which edit changed.
    for (QLineEdit* edit : {editLimitRS, Edit_Fanvel, Edit_FanvelFB, Edit_MotorSpdMin, Edit_MotorSpdMax})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            platform::RunGuarded([this, edit] { editLimitRSChange(edit); });
        });
}

void TSmartSetForm::BuildPriorities()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, FormWidth, PrioritiesHeight);
    QLabel* heading = MakeLabel(Panel1, "Label1", "指标优先级设置", QRect(20, 12, 300, 18));
    heading->setFont(font());
    MakeLabel(Panel1, "Label2", "低", QRect(110, 40, 60, 14));
    QLabel* high = MakeLabel(Panel1, "Label3", "高", QRect(380, 40, 60, 14));
    high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(Panel1, "Label4", "风速", QRect(24, 70, 80, 14));
    trackBarWindVelocity = MakeTrackBar(Panel1, "trackBarWindVelocity", 62);
    MakeLabel(Panel1, "Label5", "效率", QRect(24, 110, 80, 14));
    trackBarPEfficiency = MakeTrackBar(Panel1, "trackBarPEfficiency", 102);
    MakeLabel(Panel1, "Label6", "噪声", QRect(24, 150, 80, 14));
    trackBarPNoise = MakeTrackBar(Panel1, "trackBarPNoise", 142);
}

void TSmartSetForm::BuildLimits()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(0, PrioritiesHeight, FormWidth, 145);
    // Edits sit 4 px above their labels, so a 22-px edit and a 14-px label share a centre; for
    // example, label 20–34 and edit 16–38 both centre on 27.
    const auto row = [](int labelTop) { return labelTop - 4; };
    MakeLabel(Panel2, "Label7", "风机转速限制(极限转速)(%)", QRect(20, 20, LabelWidth, 14));
    editLimitRS = MakeEdit(Panel2, "editLimitRS", "85", QRect(EditX, row(20), 80, 22));
    lblFanvel = MakeLabel(Panel2, "Label8", "风机风速(普通)(m/s)", QRect(20, 52, LabelWidth, 14));
    Edit_Fanvel = MakeEdit(Panel2, "Edit_Fanvel", "14", QRect(EditX, row(52), 80, 22));
    lblFanvelFB = MakeLabel(Panel2, "Label9", "风机风速(消防)(m/s)", QRect(20, 84, LabelWidth, 14));
    Edit_FanvelFB = MakeEdit(Panel2, "Edit_FanvelFB", "16", QRect(EditX, row(84), 80, 22));
    lblMotorSpd = MakeLabel(Panel2, "Label10", "风机转速限制在电机转速(%)", QRect(20, 120, LabelWidth, 14));
    Edit_MotorSpdMin = MakeEdit(Panel2, "Edit_MotorSpdMin", "85", QRect(EditX, row(120), 50, 22));
    lblTo = MakeLabel(Panel2, "Label11", "到", QRect(EditX + 54, 120, 20, 14));
    Edit_MotorSpdMax = MakeEdit(Panel2, "Edit_MotorSpdMax", "110", QRect(EditX + 76, row(120), 50, 22));
    lblRoofNote = MakeLabel(Panel2, "Label12", "（针对屋顶风机）", QRect(EditX + 130, 120, 100, 14));
}

void TSmartSetForm::FormCreate()
{
    LoadSettings();
    // Hidden edits keep their loaded values and are still parsed and checked on OK.
    const bool engineering = TheGlobalData().productLine == 1;
    for (QWidget* w : {static_cast<QWidget*>(lblFanvelFB), static_cast<QWidget*>(Edit_FanvelFB),
                       static_cast<QWidget*>(lblMotorSpd), static_cast<QWidget*>(lblTo),
                       static_cast<QWidget*>(Edit_MotorSpdMin), static_cast<QWidget*>(Edit_MotorSpdMax),
                       static_cast<QWidget*>(lblRoofNote)})
        w->setVisible(engineering);
    // The panel ends 20 px below the last visible row: 120+20=140 with the extra rows or 52+20=72
    // without them. This gives dialog heights of 184+140+80=404 or 336.
    Panel2->resize(Panel2->width(), (engineering ? lblTo->y() : lblFanvel->y()) + 20);
    const int height = Panel2->y() + Panel2->height() + 80;
    setFixedSize(FormWidth, height);
    // The buttons are centred in the 80-px strip under the panel; for example, 324+(80−26)/2=351.
    // OK sits at x 126 and Cancel at x 266.
    const int buttonTop = Panel2->y() + Panel2->height() + (80 - ImageButtonOK->height()) / 2;
    ImageButtonOK->move(FormWidth / 2 - ImageButtonOK->width() - 30, buttonTop);
    ImageButtonCancle->move(FormWidth / 2 + 30, buttonTop);
}

// ---- Settings -----------------------------------------------------------------------------------

TSmartSetForm::Snapshot TSmartSetForm::ProjectSettings() const
{
    // The file name is part of the snapshot, so a different project with the same values still
    // counts as changed.
    return {project_.fileName,
            {project_.velocityPriority, project_.noisePriority, project_.efficiencyPriority},
            {project_.speedLimitPercent, project_.velocityLimitNormal, project_.velocityLimitFire,
             project_.motorSpeedMinPercent, project_.motorSpeedMaxPercent}};
}

void TSmartSetForm::LoadSettings()
{
    // The snapshot is taken first. Each setText then fires textChanged, so each loaded limit also
    // passes through editLimitRSChange.
    shown_ = ProjectSettings();
    trackBarWindVelocity->setValue(project_.velocityPriority);
    trackBarPNoise->setValue(project_.noisePriority);
    trackBarPEfficiency->setValue(project_.efficiencyPriority);
    editLimitRS->setText(QString::fromStdString(project_.speedLimitPercent));
    Edit_Fanvel->setText(QString::fromStdString(project_.velocityLimitNormal));
    Edit_FanvelFB->setText(QString::fromStdString(project_.velocityLimitFire));
    Edit_MotorSpdMin->setText(QString::fromStdString(project_.motorSpeedMinPercent));
    Edit_MotorSpdMax->setText(QString::fromStdString(project_.motorSpeedMaxPercent));
}

void TSmartSetForm::StoreSettings()
{
    project_.velocityPriority = trackBarWindVelocity->value();
    project_.noisePriority = trackBarPNoise->value();
    project_.efficiencyPriority = trackBarPEfficiency->value();
    project_.speedLimitPercent = editLimitRS->text().toStdString();
    project_.velocityLimitNormal = Edit_Fanvel->text().toStdString();
    project_.velocityLimitFire = Edit_FanvelFB->text().toStdString();
    project_.motorSpeedMinPercent = Edit_MotorSpdMin->text().toStdString();
    project_.motorSpeedMaxPercent = Edit_MotorSpdMax->text().toStdString();
    // The snapshot is refreshed after storing, so the next ShowModal keeps the controls as they
    // are.
    shown_ = ProjectSettings();
}

int TSmartSetForm::ShowModal()
{
    // The controls are reloaded only when the project no longer matches the snapshot, so a
    // cancelled edit otherwise stays in the controls.
    if (!(ProjectSettings() == shown_))
        LoadSettings();
    return exec();
}

// ---- Handlers -----------------------------------------------------------------------------------

void TSmartSetForm::editLimitRSChange(QLineEdit* sender)
{
    const QString text = sender->text();
    // As used here, 0 means the text is acceptable and any other value is the 1-based position of
    // the refused character. If it returned 2 for "8a5", the text would become "85" with the
    // cursor after the 8.
    const int bad = FindBadSmartLimitChar(text.toStdString());
    if (bad == 0)
        return;
    platform::MessageBox(Tr("输入信息错误。"), "Error", platform::MB_ICONWARNING);
    // Every character before the bad one is plain ASCII, so the position holds in UTF-16 too.
    QString shortened = text;
    shortened.remove(bad - 1, 1);
    // setText fires textChanged again, so the shortened text is checked again until no refused
    // character is left.
    sender->setText(shortened);
    sender->setCursorPosition(bad - 1);
}

bool TSmartSetForm::ReadNumber(QLineEdit* edit, double& value)
{
    try {
        // A text that is not a number makes StrToFloat throw platform::Exception, which is turned
        // into a message and a false result.
        value = platform::StrToFloat(edit->text().toStdString());
        return true;
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
        edit->setFocus();
        edit->selectAll();
        return false;
    }
}

void TSmartSetForm::Refuse(const std::string& chinese)
{
    platform::MessageBox(Tr(chinese), "Error", platform::MB_ICONWARNING);
}

void TSmartSetForm::ImageButtonOKClick()
{
    // Every limit is read before anything is stored, so a bad one leaves the project as it was
    // and no later selection run meets it.
    double value = 0;
    // These three limits only have to parse, and their values are not kept.
    for (QLineEdit* edit : {editLimitRS, Edit_Fanvel, Edit_FanvelFB})
        if (!ReadNumber(edit, value))
            return;
    double lowest = 0;
    if (!ReadNumber(Edit_MotorSpdMin, lowest))
        return;
    // The minimum may be 100 and the maximum may be 100, so the band must contain 100; for
    // example, 85 to 110 passes while a minimum of 101 is refused.
    if (lowest > 100) {
        Refuse("风机转速限制在电机转速最小值需小于100.");
        return;
    }
    double highest = 0;
    if (!ReadNumber(Edit_MotorSpdMax, highest))
        return;
    if (highest < 100) {
        Refuse("风机转速限制在电机转速最大值需大于100.");
        return;
    }
    StoreSettings();
    // ShowModal then returns QDialog::Accepted (1).
    done(QDialog::Accepted);
}
