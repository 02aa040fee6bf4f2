/*
 * Tests that AddActionMenuItem puts a named entry into a menu. The entry follows the action's text
 * and its enabled, visible and checked state, and it runs the action when triggered. Either the
 * action or the menu may be destroyed first.
 */
#include "platform/gui/ActionMenuItem.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::AddActionMenuItem;

TEST(ActionMenuItem, NamedEntryFollowsTheActionAndRunsIt)
{
    QWidget owner;
    auto* action = new QAction(QStringLiteral("批量选型"), &owner);
    // The menu and the action are both children of the owner, so both are destroyed with it at the
    // end of the test.
    auto* menu = new QMenu(&owner);
    QAction* entry = AddActionMenuItem(*menu, "N1", *action);
    int runs = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++runs; });

    // The entry is found among the owner's descendants by the name given, and it is the menu's
    // only action.
    EXPECT_EQ(owner.findChild<QAction*>("N1"), entry);
    EXPECT_EQ(menu->actions(), QList<QAction*>{entry});
    EXPECT_EQ(entry->text(), "批量选型");

    // A translated caption and a disabled or hidden command show in the entry.
    action->setText(QStringLiteral("Select ticked"));
    action->setEnabled(false);
    EXPECT_EQ(entry->text(), "Select ticked");
    EXPECT_FALSE(entry->isEnabled());
    action->setEnabled(true);
    action->setVisible(false);
    EXPECT_FALSE(entry->isVisible());
    action->setVisible(true);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->isEnabled());

    entry->trigger();
    EXPECT_EQ(runs, 1);
    // The action run elsewhere does not run it again through the entry.
    action->trigger();
    EXPECT_EQ(runs, 2);
}

TEST(ActionMenuItem, CheckedStateStaysTheActions)
{
    QWidget owner;
    auto* action = new QAction(QStringLiteral("中文"), &owner);
    action->setCheckable(true);
    auto* menu = new QMenu(&owner);
    QAction* entry = AddActionMenuItem(*menu, "CnEntry", *action);
    entry->trigger();
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(entry->isChecked());
    action->setChecked(false);
    EXPECT_FALSE(entry->isChecked());
}

TEST(ActionMenuItem, EitherSideMayGoFirst)
{
    auto action = std::make_unique<QAction>(QStringLiteral("报表"));
    auto menu = std::make_unique<QMenu>();
    AddActionMenuItem(*menu, "actReportBatch", *action);
    // The action is destroyed first, and the entry stays in the menu, still found by its name.
    action.reset();
    QAction* entry = menu->findChild<QAction*>("actReportBatch");
    ASSERT_NE(entry, nullptr);
    entry->trigger(); // the action is gone: nothing runs, nothing breaks

    auto other = std::make_unique<QAction>(QStringLiteral("出图"));
    auto otherMenu = std::make_unique<QMenu>();
    AddActionMenuItem(*otherMenu, "actDwgBatch1", *other);
    // The menu is destroyed first, and later changes to the action must not reach the destroyed
    // entry.
    otherMenu.reset();
    other->setText(QStringLiteral("Drawing")); // the entry is gone with its menu
}
