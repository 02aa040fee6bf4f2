#pragma once
// The modal result of a control's click: the first window up the parent chain that is a dialog is
// closed with the result, as setting a form's modal result closed a modal form.
class QWidget;

void SetOwningFormModalResult(QWidget* control, int modalResult);
