#pragma once
// TCheckTreeView: a tree whose nodes carry a three-state check box drawn as the node's image: the
// image index is the check state (0 unchecked, 1 checked, 2 partly checked; 3 and above: no check
// box). A click on the image toggles the node; optionally the state goes down to every descendant
// and the ancestors are recomputed. Events report each node whose state changed and the end of a
// manual change. Setting an image index from code reports nothing.
#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <vector>

class TCheckTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TCheckTreeView(QWidget* parent = nullptr);

    // The names are spelled as the forms know them.
    std::function<void(QTreeWidgetItem* node)> OnNodeSatueChange;
    std::function<void(QTreeWidgetItem* node)> OnManualStatueChanged;
    bool ApplyToParent = false;
    bool ApplyToChild = false;

    // The image list: image i is drawn for a node with image index i.
    void SetImages(const std::vector<QIcon>& images, QSize size = QSize(16, 16));

    static int ImageIndex(const QTreeWidgetItem* node);
    static int SelectedIndex(const QTreeWidgetItem* node);
    // Sets the node's image index (and its drawn image) without reporting it.
    void SetImageIndex(QTreeWidgetItem* node, int index);
    void SetSelectedIndex(QTreeWidgetItem* node, int index);

    void SetChildNodeStatue(QTreeWidgetItem* node, int state);
    void SetParentNodeStatue(QTreeWidgetItem* node, int state);
    // true checks the node, false unchecks it, with descendants and ancestors following.
    void SetCheck(QTreeWidgetItem* node, bool checked);

    // The rectangle of the node's image in viewport coordinates (the part a click toggles).
    QRect NodeImageRect(QTreeWidgetItem* node) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Sets image and selected-image index and reports the node, unless it already has the state.
    void SetNodeState(QTreeWidgetItem* node, int state);

    std::vector<QIcon> images_;
};
