#pragma once
// A menu entry that stands for an action under a name of its own, as a menu item linked to an
// action did on the original platform: the entry shows the action's caption and follows its
// enabled, visible and checked state as they change, and choosing the entry runs the action. The
// action itself stays the one place that commands are wired to and translated from.
class QAction;
class QMenu;

namespace platform {

// Appends the entry to the menu and returns it; the menu owns it.
QAction* AddActionMenuItem(QMenu& menu, const char* name, QAction& action);

} // namespace platform
