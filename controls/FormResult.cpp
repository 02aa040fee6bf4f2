/*
 * Finds the nearest top-level window above a control, and ends it with the result only when that
 * window is a QDialog.
 */
#include "controls/FormResult.h"

#include <QDialog>
#include <QWidget>

void SetOwningFormModalResult(QWidget* control, int modalResult)
{
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (!w->isWindow())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(modalResult);
        return;
    }
}
