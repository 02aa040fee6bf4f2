#pragma once
// TPrjUnit: the project-data page, the first page of the main window's content panel. So far the
// page is empty; the main window shows and hides it and calls the operations below.
#include <QPointer>
#include <QWidget>

class TPrjUnit : public QWidget {
    Q_OBJECT

public:
    // The page with the content panel as owner and parent, filling it.
    explicit TPrjUnit(QWidget* parent);

    // Fills the page from the project's header.
    void LoadFromProject();
    // Stores the page into the project's header.
    void SaveToProject();
    // "下一步": stores the page, writes the recovery copy, hides the page and shows the workbench
    // (made on first use with the page's parent).
    void GoToWorkbench();
};

// The page of the run; made on first use by the main window.
extern QPointer<TPrjUnit> PrjUnit;
