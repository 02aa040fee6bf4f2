/*
 * Computes the density of humid air from pressure, temperature and relative humidity, and offers
 * the calculation as a pop-up that writes straight into a density field owned elsewhere.
 * AttachAirDensityCalculator creates the form under the main window and opens it from the window's
 * button. PopupAt places and activates it, and changeEvent hides it once activation moves away.
 * Every text change in any of the three edits runs ControlEdit3Change. That handler parses all
 * three texts and calls AirDensity. An empty edit resets the field to the default, and a refused
 * result leaves the field as it was.
 */
#include "classic/app/AirDensityForm.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/selection/ClassicKernel.h"
#include "platform/base/Numbers.h"
#include "platform/gui/GuiDialogs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

namespace classic {

namespace {

constexpr int FormWidth = 285;
constexpr int FormHeight = 60;
constexpr int RowHeight = 19;
const char* const DefaultDensity = "1.2";

// The water's saturation vapour pressure (Pa) over the absolute temperature T (K).
double SaturationPressure(double absolute)
{
    const double x = absolute * 0.0036608581051398447;
    const double sum = 10.79574 * (1 - 1 / x) - 5.02808 * std::log10(x) +
                       0.000150475 * (1 - std::pow(10.0, -8.2969 * (x - 1))) +
                       0.00042873 * (std::pow(10.0, 4.76955 * (1 - 1 / x)) - 1) - 2.2195768;
    // 10^sum is the pressure as a multiple of 101325 Pa, so multiplying by it gives pascals.
    return 101325 * std::pow(10.0, sum);
}

// Text that TryParseDouble rejects counts as 0, so a half-typed number still produces a density
// instead of stopping the update.
double NumberOrZero(const QString& text)
{
    double value = 0;
    return platform::TryParseDouble(platform::FromQ(text), value) ? value : 0;
}

} // namespace

std::optional<double> AirDensity(double pressure, double temperature, double humidity)
{
    // At or below absolute zero there is no gas to weigh: the formula would divide by zero or
    // give a negative density.
    if (!(temperature > -273.15))
        return std::nullopt;
    // Checked again after the sum: a temperature just above -273.15 can still round to an absolute
    // value of 0.
    const double absolute = temperature + 273.15;
    if (!(absolute > 0))
        return std::nullopt;
    // Dry air at 101325 Pa and 20 °C gives 0.00349 × 101325 / 293.15 ≈ 1.206. The humidity term
    // only subtracts, in proportion to the vapour's saturation pressure.
    const double density = 0.00349 * pressure / absolute - 0.00134 * (humidity / 100) * SaturationPressure(absolute) / absolute;
    // An infinite input, or products that overflow, give a non-finite density, which is refused.
    if (!std::isfinite(density))
        return std::nullopt;
    return density;
}

TAirDensityForm::TAirDensityForm(QLineEdit* densityField, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), densityField_(densityField)
{
    setObjectName(QStringLiteral("AirDensityForm"));
    setFixedSize(FormWidth, FormHeight);
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, Qt::blue);
    setPalette(frame);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The panel covers all but the outermost pixel, so the blue window colour shows only as a
    // one-pixel frame.
    panel->setGeometry(1, 1, FormWidth - 2, FormHeight - 2);
    panel->setAutoFillBackground(true);
    QPalette inside = panel->palette();
    inside.setColor(QPalette::Window, QColor(0xEA, 0xEC, 0xEE)); // 15658218 = $EEECEA
    panel->setPalette(inside);
    // AddRow finds the panel by its name, so the panel must be created and named before these
    // calls.
    ControlEdit3 = AddRow("ControlEdit3", "大气压力:", "Pa", 0);
    ControlEdit4 = AddRow("ControlEdit4", "温度:", "℃", 1);
    ControlEdit5 = AddRow("ControlEdit5", "相对湿度:", "%", 2);
    for (TControlEdit* edit : {ControlEdit3, ControlEdit4, ControlEdit5})
        connect(edit, &QLineEdit::textChanged, this, [this] { ControlEdit3Change(); });
    lgForm_.SetForm(this);
}

TControlEdit* TAirDensityForm::AddRow(const char* name, const char* caption, const char* unit, int row)
{
    QWidget* panel = findChild<QWidget*>(QStringLiteral("Panel1"));
    // Rows start at 1, 20 and 39, and the last one ends at 57, inside the 58-pixel panel.
    const int top = 1 + row * RowHeight;
    auto* label = new QLabel(QString::fromUtf8(caption), panel);
    label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
    label->setGeometry(6, top, 80, RowHeight - 1);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new TControlEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetControlMode(MFLOAT);
    edit->setFrame(false);
    edit->setGeometry(90, top + 1, 150, RowHeight - 2);
    auto* unitLabel = new QLabel(QString::fromUtf8(unit), panel);
    // Captions are named Label1 to Label3 and unit labels Label4 to Label6.
    unitLabel->setObjectName(QStringLiteral("Label%1").arg(row + 4));
    unitLabel->setGeometry(246, top, 34, RowHeight - 1);
    unitLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}

void TAirDensityForm::PopupAt(QWidget* button)
{
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    move(bottomRight.x() - width(), bottomRight.y());
    show();
    // Activation gives changeEvent a later loss of activation to react to.
    activateWindow();
}

void TAirDensityForm::FormDeactivate() { hide(); }

void TAirDensityForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Acts only while the form is visible and has just stopped being the active window.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        FormDeactivate();
}

void TAirDensityForm::ControlEdit3Change()
{
    if (densityField_ == nullptr)
        return;
    // Any empty edit puts the 1.2 default into the field instead of computing with a zero.
    if (ControlEdit3->text().isEmpty() || ControlEdit4->text().isEmpty() || ControlEdit5->text().isEmpty()) {
        densityField_->setText(QString::fromLatin1(DefaultDensity));
        return;
    }
    const std::optional<double> density =
        AirDensity(NumberOrZero(ControlEdit3->text()), NumberOrZero(ControlEdit4->text()), NumberOrZero(ControlEdit5->text()));
    if (!density)
        return; // refused: the field keeps the last density
    // Written with the pattern "0.000" and no unit, so 1.2063 shows as 1.206.
    densityField_->setText(platform::ToQ(FormatValueUnit("0.000", *density, "")));
}

TAirDensityForm* AttachAirDensityCalculator(TNorvoMainForm& mainForm)
{
    // The form is a child of the main window. The lambda's reference to the window therefore
    // cannot outlive it, because the connection ends with the form.
    auto* form = new TAirDensityForm(mainForm.edtAirDensity, &mainForm);
    QObject::connect(mainForm.SpeedButton1, &QToolButton::clicked, form, [form, &mainForm] { form->PopupAt(mainForm.SpeedButton1); });
    return form;
}

} // namespace classic
