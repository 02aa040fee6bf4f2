#pragma once
// TSmartSetForm: the modal dialog "智能选型配置" in which the user sets the smart selection of the
// open project: how much outlet velocity, efficiency and noise weigh when candidates are scored,
// the highest fan speed in percent of the model's limit speed, the highest outlet velocities of
// ordinary and fire fans and, for roof fans, the band of fan speed in percent of the motor speed.
// The values live in the project's header and reach it only through "确定".
#include "common/forms/LgForm.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QSlider;
class TImageButton;
class FanSelProject;

class TSmartSetForm : public QDialog {
    Q_OBJECT

public:
    explicit TSmartSetForm(QWidget* owner = nullptr);

    // Shows the settings modally; QDialog::Accepted (1) when they were stored. The controls keep
    // what they hold between two shows (also after a cancel) while the project's settings are the
    // ones last loaded or stored; a project whose settings differ since (another one opened) is
    // loaded afresh, so no earlier project's values are shown or stored.
    int ShowModal();

    // The project's header into the controls, and back.
    void LoadSettings();
    void StoreSettings();

    // ---- Event handlers, named as the form binds them ----------------------------------------

    void FormCreate();
    void ImageButtonOKClick();
    // One handler for the five limit edits: a character that breaks the number rule is refused.
    void editLimitRSChange(QLineEdit* sender);

    // ---- Controls, named as on the form -----------------------------------------------------

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QSlider* trackBarWindVelocity = nullptr;
    QSlider* trackBarPEfficiency = nullptr;
    QSlider* trackBarPNoise = nullptr;
    QLineEdit* editLimitRS = nullptr;
    QLineEdit* Edit_Fanvel = nullptr;
    QLineEdit* Edit_FanvelFB = nullptr;
    QLineEdit* Edit_MotorSpdMin = nullptr;
    QLineEdit* Edit_MotorSpdMax = nullptr;
    QLabel* lblFanvel = nullptr;  // "风机风速(普通)(m/s)"
    QLabel* lblFanvelFB = nullptr;
    QLabel* lblMotorSpd = nullptr;
    QLabel* lblTo = nullptr;      // "到"
    QLabel* lblRoofNote = nullptr;
    TImageButton* ImageButtonOK = nullptr;
    TImageButton* ImageButtonCancle = nullptr;

private:
    void BuildControls();
    void BuildPriorities();
    void BuildLimits();
    std::string Tr(const std::string& chinese) const;
    // The edit's text as a number; false (after the platform's conversion message, the edit
    // focused) when it is not one.
    bool ReadNumber(QLineEdit* edit, double& value);
    void Refuse(const std::string& chinese);

    // The project's settings as the controls last took them in or gave them out.
    struct Snapshot {
        std::string fileName;
        int priorities[3] = {};
        std::string limits[5];
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot ProjectSettings() const;

    FanSelProject& project_;
    CLgForm lgForm_;
    Snapshot shown_;
};
