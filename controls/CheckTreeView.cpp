/*
 * Keeps each node's check state in two custom data roles, the image index and the selected index,
 * and shows the state as the column 0 icon taken from images_. SetNodeState is the path that
 * reports a change, and it reports only when the image index actually differs. SetChildNodeStatue
 * pushes a state down recursively, while SetParentNodeStatue recomputes each ancestor from its
 * children. A mouse press on a node's icon toggles that node, then propagates down and up as
 * ApplyToChild and ApplyToParent ask.
 */
#include "controls/CheckTreeView.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Roles above Qt::UserRole keep clear of the item's standard data.
constexpr int ImageIndexRole = Qt::UserRole + 100;
constexpr int SelectedIndexRole = Qt::UserRole + 101;

} // namespace

TCheckTreeView::TCheckTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void TCheckTreeView::SetImages(const std::vector<QIcon>& images, QSize size)
{
    images_ = images;
    setIconSize(size);
    QTreeWidgetItemIterator it(this);
    // Every node's icon is set again so existing nodes show the new list; a node with no stored
    // index gets image 0.
    for (; *it; ++it)
        SetImageIndex(*it, ImageIndex(*it));
}

int TCheckTreeView::ImageIndex(const QTreeWidgetItem* node)
{
    const QVariant v = node->data(0, ImageIndexRole);
    // A node never given an index reads as 0, unchecked.
    return v.isValid() ? v.toInt() : 0;
}

int TCheckTreeView::SelectedIndex(const QTreeWidgetItem* node)
{
    const QVariant v = node->data(0, SelectedIndexRole);
    return v.isValid() ? v.toInt() : 0;
}

void TCheckTreeView::SetImageIndex(QTreeWidgetItem* node, int index)
{
    node->setData(0, ImageIndexRole, index);
    // An index outside the list is still stored, but the node gets an empty icon.
    node->setIcon(0, index >= 0 && index < static_cast<int>(images_.size()) ? images_[index] : QIcon());
}

void TCheckTreeView::SetSelectedIndex(QTreeWidgetItem* node, int index) { node->setData(0, SelectedIndexRole, index); }

void TCheckTreeView::SetNodeState(QTreeWidgetItem* node, int state)
{
    if (ImageIndex(node) == state)
        return;
    SetImageIndex(node, state);
    SetSelectedIndex(node, state);
    if (OnNodeSatueChange)
        OnNodeSatueChange(node);
}

void TCheckTreeView::SetChildNodeStatue(QTreeWidgetItem* node, int state)
{
    SetNodeState(node, state);
    for (int i = 0; i < node->childCount(); ++i)
        SetChildNodeStatue(node->child(i), state);
}

void TCheckTreeView::SetParentNodeStatue(QTreeWidgetItem* node, int state)
{
    // Climbs one level per step; the tree's depth bounds it.
    for (;;) {
        SetNodeState(node, state);
        QTreeWidgetItem* parent = node->parent();
        // A parent with index 3 or more has no check box; the climb stops there and leaves the
        // ancestors above it unchanged.
        if (!parent || ImageIndex(parent) >= 3)
            return;
        // Children 1, 1, 0 give checked 2 and unchecked 1, so the parent becomes 2. Children 1, 1
        // give 1. Children with no check box are not counted, so a parent whose children all lack
        // one becomes 0.
        int unchecked = 0, checked = 0, partly = 0;
        for (int i = 0; i < parent->childCount(); ++i) {
            switch (ImageIndex(parent->child(i))) {
            case 0: ++unchecked; break;
            case 1: ++checked; break;
            case 2: ++partly; break;
            default: break;
            }
        }
        if (checked == 0 && partly == 0)
            state = 0;
        else if (unchecked == 0 && partly == 0)
            state = 1;
        else
            state = 2;
        node = parent;
    }
}

void TCheckTreeView::SetCheck(QTreeWidgetItem* node, bool checked)
{
    const int state = checked ? 1 : 0;
    // Descendants go first, so the ancestors are recounted from children that already hold the new
    // state.
    SetChildNodeStatue(node, state);
    SetParentNodeStatue(node, state);
}

QRect TCheckTreeView::NodeImageRect(QTreeWidgetItem* node) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(node);
    option.rect = visualRect(index);
    option.index = index;
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = iconSize().isValid() ? iconSize() : QSize(16, 16);
    option.icon = node->icon(0);
    option.text = node->text(0);
    // The style decides where the decoration lies, so the hit area follows the current style and
    // icon size.
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

void TCheckTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* node = itemAt(pos);
    if (!node)
        return;
    setCurrentItem(node);
    // A click beside the icon, or on a node without a check box, only selects the node and
    // repaints.
    if (!NodeImageRect(node).contains(pos) || ImageIndex(node) >= 3) {
        viewport()->update();
        return;
    }
    // 0 becomes 1, while 1 and 2 both become 0, so a partly checked node clears.
    const int state = ImageIndex(node) == 0 ? 1 : 0;
    SetImageIndex(node, state);
    // The selected index flips on its own value, independently of the image index.
    SetSelectedIndex(node, SelectedIndex(node) == 0 ? 1 : 0);
    // The report is made here directly. The child and parent passes then find the node already at
    // its state and do not report it a second time.
    if (OnNodeSatueChange)
        OnNodeSatueChange(node);
    if (ApplyToChild)
        SetChildNodeStatue(node, state);
    if (ApplyToParent)
        SetParentNodeStatue(node, state);
    // Runs once, after all propagation has finished.
    if (OnManualStatueChanged)
        OnManualStatueChanged(node);
    viewport()->update();
}
