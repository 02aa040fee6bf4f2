#pragma once
// TPartsUnit: the accessories page of the selection workbench (sheet "tsParts"). For the item
// shown it offers the motor (the motor types the catalogue has for the chosen candidate, under the
// chosen type one row per brand with its variants) and the accessories that fit the
// candidate, as a tick tree with at most one variant ticked per accessory and the must-have
// accessories always ticked. Every change goes into the item at once and the workbench rewrites
// the item's motor cells.
//
// The motor area is rebuilt on every change, from pools of radio buttons, combo boxes and edits
// that only grow: a rebuild reuses what the pools hold, and the controls' handlers are detached
// while it runs, so laying the area out never acts on the item.
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"
#include "project/CPartNode.h"

#include <QWidget>

#include <string>
#include <vector>

class QFrame;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QTreeWidgetItem;
class TCheckTreeView;
class TDgvUnit;
class TMyComboBox;

class TPartsUnit : public QWidget, public PartsPageInterface {
    Q_OBJECT

public:
    using ChoicePath = CPartNode::ChoicePath;
    // Where a tree change comes from.
    enum Origin { FromClick = 0, FromChild = 1, FromParent = 2 };

    TPartsUnit(QWidget* sheet, TDgvUnit& workbench);
    ~TPartsUnit() override;

    // ---- What the workbench calls -------------------------------------------------------------

    void LoadItem(FanSelItem& item) override;

    // ---- Event handlers, named as the form binds them -----------------------------------------

    void PartRadioClick(QRadioButton* sender);
    void BrandRadioClick(QRadioButton* sender);
    void SpecComboChange(TMyComboBox* sender);
    void tv1NodeSatueChange(QTreeWidgetItem* node);

    // ---- The motor area ------------------------------------------------------------------------

    void BuildMotorControls(const ChoicePath& path);
    void DetachMotorHandlers();
    QRadioButton* TakeRadioButton();
    TMyComboBox* TakeComboBox();
    QLineEdit* TakeEdit();
    void ReadMotorChoice(ChoicePath& path) const;
    void StoreMotorChoice();

    // ---- The accessory tree ---------------------------------------------------------------------

    void BuildAccessoryTree();
    void AccessoryNodeChanged(QTreeWidgetItem* node, int origin);
    void SetChildStates(QTreeWidgetItem* node, bool accessoryMode, int state);
    void UpdateParentState(QTreeWidgetItem* node, int state);
    void UncheckSiblings(QTreeWidgetItem* node);
    bool HasCheckedChild(QTreeWidgetItem* node) const;

    // The text a tree node carries: an accessory's code, a variant's "specs".
    static std::string NodeData(const QTreeWidgetItem* node);
    // 0 the root, 1 an accessory, 2 a variant.
    static int NodeLevel(const QTreeWidgetItem* node);
    // The node a pooled control shows (its Tag), or null.
    static CPartNode* TagOf(const QWidget* control);

    // ---- Controls, named as on the form -------------------------------------------------------

    QScrollArea* sbx1 = nullptr;
    QWidget* pnl1 = nullptr;
    QFrame* shp1 = nullptr;
    TCheckTreeView* tv1 = nullptr;

    // ---- State -------------------------------------------------------------------------------

    bool ready = false;
    FanSelItem* item = nullptr;
    std::vector<QRadioButton*> radioPool;
    std::vector<TMyComboBox*> comboPool;
    std::vector<QLineEdit*> editPool;
    int radiosInUse = 0;
    int combosInUse = 0;
    int editsInUse = 0;
    CPartNode root;

private:
    enum class RadioHandler { None, Part, Brand };

    void BuildControls();
    // The widget inside the scroll box that holds the motor area.
    QWidget* MotorArea() const;
    void SetImage(QTreeWidgetItem* node, int image);
    bool IsMustHave(const std::string& accessoryCode) const;
    // The item's map follows the accessory's ticked variant in the tree.
    void StoreAccessory(QTreeWidgetItem* accessory);
    std::string LanguageCode() const;
    void RadioClicked(QRadioButton* radio);
    void ComboChosen(TMyComboBox* combo);
    // Radio handlers, parallel to the pool; cleared while the area is rebuilt.
    std::vector<RadioHandler> radioHandlers_;
    std::vector<bool> comboHandlers_;

    TDgvUnit& workbench_;
    CLgForm lgForm_;
};

// The page's maker for the workbench.
QWidget* MakePartsPage(QWidget* sheet, TDgvUnit& workbench);
