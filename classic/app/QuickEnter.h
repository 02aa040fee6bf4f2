#pragma once
// TQuickEnter: the borderless pop-up with one picture button per fan category of the catalogue and
// the fan-use selector on top. Picking a category starts a new item of it (new-item mode) or
// changes the category of the selected item, and sets the duty panel up for it.
#include "common/MyList.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

namespace classic {

class TNorvoMainForm;

class TQuickEnter : public QWidget {
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 120;
    static constexpr int ButtonHeight = 88;

    explicit TQuickEnter(TNorvoMainForm& form);

    // Shows the pop-up where the caller placed it: in new-item mode with every button up and the
    // first fan use, otherwise with the category's button pressed.
    void ShowPicker(bool newItem, const std::string& category);

    void FormCreate();
    void FormDeactivate();
    void cmbTypeChange();
    void btna_belt_singleClick(QToolButton* button);

    bool LoadCategoryNames();
    void BuildButtons();
    QToolButton* AddButton();
    void FillUseCombo();

    // The grid of n buttons: columns and rows.
    static void GridOf(int n, int& columns, int& rows);

    const std::vector<std::string>& PictureNames() const { return pictureNames_; }
    const std::vector<QToolButton*>& Buttons() const { return buttons_; }
    bool NewItemMode() const { return newItemMode_; }

    QWidget* Panel2 = nullptr;
    QLabel* Label11 = nullptr;
    QComboBox* cmbType = nullptr;
    QWidget* Panel1 = nullptr;

private:
    std::string Text(const std::string& chinese) const;
    void RaiseAll();

    TNorvoMainForm& form_;
    std::string pictureFolder_;
    std::vector<std::string> pictureNames_;
    std::vector<QToolButton*> buttons_;
    CMyMap<std::string, QToolButton*> buttonMap_{nullptr};
    bool newItemMode_ = false;
};

} // namespace classic
