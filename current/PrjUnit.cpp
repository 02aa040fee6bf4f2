#include "current/PrjUnit.h"

#include "current/DgvUnit.h"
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
    if (!DgvUnit)
        DgvUnit = new TDgvUnit(parentWidget());
    if (DgvUnit->isHidden())
        DgvUnit->show();
}
