#include "current/PrjUnit.h"

#include "current/DgvUnit.h"
#include "current/MainUnit.h"
#include "project/FanSelProject.h"

QPointer<TPrjUnit> PrjUnit;

TPrjUnit::TPrjUnit(QWidget* parent) : QWidget(parent)
{
    setObjectName("PrjUnit");
    setAutoFillBackground(true);
}

void TPrjUnit::LoadFromProject() {}

void TPrjUnit::SaveToProject() {}

void TPrjUnit::GoToWorkbench()
{
    SaveToProject();
    TheFanSelProject().WriteRecoveryCopy();
    hide();
    TDgvUnit& workbench = ShowDgvUnit(parentWidget());
    if (!workbench.OnEnableOutputButtons)
        workbench.OnEnableOutputButtons = [](bool flag) {
            if (MainUnit)
                MainUnit->EnableOutputButtons(flag);
        };
}
