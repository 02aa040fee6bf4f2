#pragma once
// TMotorSelect: the modal dialog "电机及皮带选型" that designs complete V-belt drives for the chosen
// belt-driven candidate of an item: the user ticks pole counts and belt sections, sets limits on
// the speed difference and the belt speed, the motor-to-fan distance and a bearing life, runs the
// V-belt drive design and picks one design by a double click; the design is stored in the item.
#include "classic/selection/ResultRecord.h"
#include "common/forms/LgForm.h"
#include "controls/ControlEdit.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;

namespace classic {

class FanSelItem;
class FanSelProject;

class TMotorSelect : public QDialog {
    Q_OBJECT

public:
    explicit TMotorSelect(QWidget* owner = nullptr);
    ~TMotorSelect() override;

    // The item whose chosen candidate gets a drive (not owned); set before showing.
    void SetItem(FanSelItem* item) { FanSelItem_ = item; }
    FanSelItem* Item() const { return FanSelItem_; }
    // The project whose Modified flag the dialog's changes set (not owned; may be none).
    void SetProject(FanSelProject* project) { project_ = project; }
    // True when the item may open the dialog: its chosen candidate is belt-driven.
    static bool CanOpenFor(const FanSelItem* item);

    bool CheckDesign(QTreeWidgetItem* row, bool showMessage);
    const CCalResult& Designs() const { return designs_; }
    int TestedRow() const { return testedRow_; }

    void FormShow();
    void suiButton1Click();
    void ListView1Change(QTreeWidgetItem* row);
    void ListView1DblClick();
    void HeaderControl3SectionClick(int section);
    void RadioButton3Click(QRadioButton* sender);
    void ControlEdit5Change();
    void Button1Click();

    QListWidget* CheckListBox1 = nullptr;
    QListWidget* CheckListBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    TControlEdit* ControlEdit1 = nullptr;
    TControlEdit* ControlEdit2 = nullptr;
    TControlEdit* ControlEdit3 = nullptr;
    TControlEdit* ControlEdit4 = nullptr;
    TControlEdit* ControlEdit5 = nullptr;
    TControlEdit* ControlEdit6 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* img1 = nullptr;
    QLabel* img2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QHeaderView* HeaderControl4 = nullptr;
    QHeaderView* HeaderControl2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QHeaderView* HeaderControl1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    // Widens the header sections to their captions in the form's language, and the grid's columns
    // with them.
    void FitHeadersToCaptions();
    void Sort();
    bool ReadLimit(TControlEdit* edit, const char* word, double& value);
    std::string Text(const char* chinese) const;
    CResultRecord* DesignOfRow(QTreeWidgetItem* row);

    void MarkModified();

    FanSelItem* FanSelItem_ = nullptr;
    FanSelProject* project_ = nullptr;
    CCalResult designs_;
    int testedRow_ = 0;
    int sortColumn_ = 0;
    std::array<unsigned char, 13> descending_{};
    bool shown_ = false;
    CLgForm lgForm_;
};

// The main window's "皮带选型": the dialog opened modally for the item and freed after; false,
// with nothing shown, when the item has no chosen belt-driven candidate (a deleted or changed row
// never reaches the dialog).
bool OpenMotorSelect(FanSelItem* item, FanSelProject* project, QWidget* owner);

} // namespace classic
