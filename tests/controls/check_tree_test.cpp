/*
 * Tests TCheckTreeView on a fixture tree with a category over series A (A1, A2) and B (B1). Each
 * node's image index is its check state: 0 unchecked, 1 checked, 2 partly checked, and indices 3
 * and up carry no check box. Clicking a node's image toggles it and, with ApplyToChild and
 * ApplyToParent set, sets its subtree and recomputes its ancestors. OnNodeSatueChange reports, in
 * order, each node whose state actually changed. OnManualStatueChanged reports only the node that
 * was clicked.
 */
#include "controls/CheckTreeView.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QPixmap>

using namespace controls_test;

namespace {

QIcon Box(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Category > two series > models, as on the fan-type page.
class CheckTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.resize(300, 300);
        // Four icons cover image indices 0 to 3, the states the tests draw.
        tree.SetImages({Box(Qt::white), Box(Qt::black), Box(Qt::gray), Box(Qt::red)});
        category = Node(nullptr, "category");
        seriesA = Node(category, "A");
        seriesB = Node(category, "B");
        a1 = Node(seriesA, "A1");
        a2 = Node(seriesA, "A2");
        b1 = Node(seriesB, "B1");
        tree.expandAll();
        // Both propagation flags are on by default in the fixture. One test turns them off.
        tree.ApplyToChild = tree.ApplyToParent = true;
        tree.OnNodeSatueChange = [this](QTreeWidgetItem* n) { changed.push_back(n->text(0).toStdString()); };
        tree.OnManualStatueChanged = [this](QTreeWidgetItem* n) { manual.push_back(n->text(0).toStdString()); };
        tree.show();
    }

    QTreeWidgetItem* Node(QTreeWidgetItem* parent, const char* text)
    {
        auto* n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        n->setText(0, text);
        // Image and selected index both start at 0, so every node starts unchecked.
        tree.SetImageIndex(n, 0);
        tree.SetSelectedIndex(n, 0);
        return n;
    }

    // Only a click inside the image rectangle toggles, so the click goes to its centre on the
    // viewport.
    void ClickImage(QTreeWidgetItem* n) { Click(tree.viewport(), tree.NodeImageRect(n).center()); }
    int State(QTreeWidgetItem* n) { return TCheckTreeView::ImageIndex(n); }

    TCheckTreeView tree;
    QTreeWidgetItem *category, *seriesA, *seriesB, *a1, *a2, *b1;
    std::vector<std::string> changed, manual;
};

} // namespace

TEST_F(CheckTreeTest, ClickOnTheLabelSelectsWithoutToggling)
{
    const QRect label = tree.visualItemRect(a1);
    Click(tree.viewport(), QPoint(label.right() - 2, label.center().y()));
    EXPECT_EQ(tree.currentItem(), a1);
    EXPECT_EQ(State(a1), 0);
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(manual.empty());
}

TEST_F(CheckTreeTest, CheckingModelsPropagatesUpAndReportsOnlyChangedNodes)
{
    // The clicked node is reported first, then each ancestor upward. Only A1 counts as a manual
    // change.
    ClickImage(a1);
    EXPECT_EQ(tree.currentItem(), a1);
    EXPECT_EQ(State(a1), 1);
    EXPECT_EQ(State(seriesA), 2);
    EXPECT_EQ(State(category), 2);
    EXPECT_EQ(changed, (std::vector<std::string>{"A1", "A", "category"}));
    EXPECT_EQ(manual, std::vector<std::string>{"A1"});

    changed.clear();
    ClickImage(a2);
    EXPECT_EQ(State(seriesA), 1);
    EXPECT_EQ(State(category), 2);   // series B still unchecked
    EXPECT_EQ(changed, (std::vector<std::string>{"A2", "A"}));   // category had its state already

    changed.clear();
    ClickImage(b1);
    EXPECT_EQ(State(seriesB), 1);
    EXPECT_EQ(State(category), 1);
    EXPECT_EQ(changed, (std::vector<std::string>{"B1", "B", "category"}));
    EXPECT_EQ(manual.size(), 3u);
}

// A partly checked node goes to unchecked, not checked. Only nodes whose state moved are reported,
// so B, A2 and B1, already at 0, are missing.
TEST_F(CheckTreeTest, ClickingAPartlyCheckedNodeUnchecksItsSubtree)
{
    ClickImage(a1);
    ASSERT_EQ(State(category), 2);
    changed.clear();
    ClickImage(category);
    for (auto* n : {category, seriesA, seriesB, a1, a2, b1})
        EXPECT_EQ(State(n), 0) << n->text(0).toStdString();
    EXPECT_EQ(changed, (std::vector<std::string>{"category", "A", "A1"}));
}

TEST_F(CheckTreeTest, NodesWithoutCheckBoxIgnoreClicksAndStopTheClimb)
{
    // Index 3 has no check box. Clicking it does nothing, and the climb from B1 stops below it,
    // leaving it at 3.
    tree.SetImageIndex(category, 3);
    ClickImage(category);
    EXPECT_EQ(State(category), 3);
    ClickImage(b1);
    EXPECT_EQ(State(seriesB), 1);
    EXPECT_EQ(State(category), 3);

    // A parent whose children all lack a check box becomes unchecked when the climb reaches it.
    tree.SetImageIndex(a1, 4);
    tree.SetImageIndex(a2, 5);
    tree.SetImageIndex(seriesA, 1);
    tree.SetParentNodeStatue(a1, 4);
    EXPECT_EQ(State(seriesA), 0);
}

TEST_F(CheckTreeTest, WithoutPropagationOnlyTheClickedNodeChanges)
{
    // With both flags off, only the clicked node changes and is reported.
    tree.ApplyToChild = tree.ApplyToParent = false;
    ClickImage(seriesA);
    EXPECT_EQ(State(seriesA), 1);
    EXPECT_EQ(State(a1), 0);
    EXPECT_EQ(State(category), 0);
    EXPECT_EQ(changed, std::vector<std::string>{"A"});
}

TEST_F(CheckTreeTest, SetCheckTrueChecks)
{
    // SetCheck sets the subtree and updates the ancestors as a click does. The category becomes
    // partly checked because B is still unchecked.
    tree.SetCheck(seriesA, true);
    EXPECT_EQ(State(seriesA), 1);
    EXPECT_EQ(State(a1), 1);
    EXPECT_EQ(State(a2), 1);
    EXPECT_EQ(State(category), 2);
    tree.SetCheck(category, false);
    EXPECT_EQ(State(a2), 0);
}
