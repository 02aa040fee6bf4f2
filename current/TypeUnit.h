#pragma once
// TTypeUnit: the fan-type page of the selection workbench (sheet "tsType"). The catalogue's fan
// hierarchy as a tree with tick boxes, fan use > fan type > series > model, in the language of the
// run, from which the selection command reads what to search; and the introduction text and
// picture of the node the user selects.
//
// The ticks keep these rules: at most one use and, within it, one fan type are ticked; a ticked
// node ticks its parent, and a parent keeps its tick while any child is ticked; ticking a use ticks
// its first fan type, a fan type all its series, a series its first model node (the standard
// choice, "缺省", which stands for every model of the series); the standard choice and the other
// models of a series exclude one another; a fan type without series never holds a tick.
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTextEdit;
class QTreeWidgetItem;
class TCheckTreeView;

// What a tree node knows of its catalogue row: a use keeps its code in text 0, a fan type its code
// and motor type in texts 0 and 1; series and models keep nothing.
class CTreeNodeData {
public:
    std::array<std::string, 10> texts;
};

class TTypeUnit : public QWidget, public TypePageInterface {
    Q_OBJECT

public:
    // The page on the workbench's sheet, filling it; the tree is built here, once.
    explicit TTypeUnit(QWidget* sheet);
    ~TTypeUnit() override;

    // ---- What the workbench calls -----------------------------------------------------------

    void GetCheckedSeries(std::string& useCode, std::string& fanTypeCode, std::string& motorType) override;
    void StoreTypeChoice(FanSelItem& item) override;

    // ---- The tree and its rules ---------------------------------------------------------------

    enum Level { UseLevel = 0, TypeLevel = 1, SeriesLevel = 2, ModelLevel = 3 };
    enum Origin { FromUser = 0, FromChild = 1, FromParent = 2 };

    void FormCreate();
    // After the user toggled a node's tick.
    void tv1NodeSatueChange(QTreeWidgetItem* node);
    void tv1Click(QTreeWidgetItem* node);
    void tv1Change(QTreeWidgetItem* node);
    void ApplyNodeState(QTreeWidgetItem* node, int origin);
    void SetChildrenState(QTreeWidgetItem* node, bool firstOnly, int state);
    void PropagateToParent(QTreeWidgetItem* node, int state);
    bool HasCheckedChild(QTreeWidgetItem* node) const;
    void UncheckSiblings(QTreeWidgetItem* node);
    void ShowIntroduction(QTreeWidgetItem* node);

    static int LevelOf(const QTreeWidgetItem* node);
    static bool IsTicked(const QTreeWidgetItem* node);
    // The node's label as the catalogue gave it.
    std::string LabelOf(const QTreeWidgetItem* node) const;
    const CTreeNodeData* DataOf(const QTreeWidgetItem* node) const;

    // ---- Controls, named as on the form -------------------------------------------------------

    TCheckTreeView* tv1 = nullptr;
    QLabel* img1 = nullptr;
    QTextEdit* redt1 = nullptr;

    // The label of every series' first model node.
    std::string defaultText;
    // The key of the introduction on screen; one for the whole run.
    static std::string lastIntroKey;

private:
    struct NodeInfo {
        std::string label;
        CTreeNodeData data;
    };

    void BuildControls();
    void BuildTree();
    void AddTypes(QTreeWidgetItem* use, const std::string& useCode, const std::string& nameField, int productLine);
    void AddSeries(QTreeWidgetItem* type, const std::string& typeCode);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& label, CTreeNodeData data = {});
    void SetState(QTreeWidgetItem* node, int state);
    void ApplyModelRule(QTreeWidgetItem* node);

    CLgForm lgForm_;
    std::vector<std::unique_ptr<NodeInfo>> nodes_;
};

// The maker the workbench calls for its fan-type sheet.
QWidget* MakeTypePage(QWidget* sheet, TDgvUnit& workbench);
