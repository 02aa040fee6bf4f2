#pragma once
// TAirDensityForm: the borderless pop-up beside the duty panel's density field. The user types the
// atmospheric pressure, the air temperature and the relative humidity; every change writes the
// density of the humid air into the density field at once. It hides as soon as it loses focus and
// keeps its values between openings.
#include "common/forms/LgForm.h"
#include "controls/ControlEdit.h"

#include <QWidget>

#include <optional>

class QLineEdit;

namespace classic {

class TNorvoMainForm;

// The density (kg/m3) of humid air at pressure p (Pa), temperature t (°C) and relative humidity
// phi (%), the water's saturation pressure by the Goff-Gratch equation. None for a temperature at
// or below absolute zero, or when the result would be no number.
std::optional<double> AirDensity(double pressure, double temperature, double humidity);

class TAirDensityForm : public QWidget {
    Q_OBJECT

public:
    // The density field the results are written into; not owned.
    explicit TAirDensityForm(QLineEdit* densityField, QWidget* owner = nullptr);

    // Shows the pop-up with its right edge at the button's right edge and its top at its bottom.
    void PopupAt(QWidget* button);
    void FormDeactivate();
    void ControlEdit3Change();

    TControlEdit* ControlEdit3 = nullptr; // pressure, Pa
    TControlEdit* ControlEdit4 = nullptr; // temperature, °C
    TControlEdit* ControlEdit5 = nullptr; // relative humidity, %

protected:
    void changeEvent(QEvent* event) override;

private:
    TControlEdit* AddRow(const char* name, const char* caption, const char* unit, int row);

    QLineEdit* densityField_;
    CLgForm lgForm_;
};

// Creates the main window's calculator (owned by the window) and opens it from the button beside
// the density field.
TAirDensityForm* AttachAirDensityCalculator(TNorvoMainForm& mainForm);

} // namespace classic
