#include "platform/gui/ActionMenuItem.h"

#include <QAction>
#include <QMenu>

namespace platform {

namespace {

void CopyState(const QAction& from, QAction& to)
{
    to.setText(from.text());
    // A hidden action reports itself disabled: visibility first, so a shown one is enabled again.
    to.setVisible(from.isVisible());
    to.setEnabled(from.isEnabled());
    to.setCheckable(from.isCheckable());
    to.setChecked(from.isChecked());
}

} // namespace

QAction* AddActionMenuItem(QMenu& menu, const char* name, QAction& action)
{
    auto* entry = new QAction(&menu);
    entry->setObjectName(QString::fromLatin1(name));
    CopyState(action, *entry);
    QObject::connect(&action, &QAction::changed, entry, [entry, &action] { CopyState(action, *entry); });
    // A checkable entry toggles itself before it runs the action; the action's own toggle then
    // brings both to the action's new state.
    QObject::connect(entry, &QAction::triggered, &action, [&action] { action.trigger(); });
    menu.addAction(entry);
    return entry;
}

} // namespace platform
