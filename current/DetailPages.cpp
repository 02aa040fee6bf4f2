#include "current/DetailPages.h"

#include "current/BeltUnit.h"
#include "current/PartsUnit.h"
#include "current/SizeUnit.h"
#include "current/WorkbenchPages.h"

void RegisterDetailPages()
{
    SetWorkbenchPageMaker(WorkbenchPage::Parts, MakePartsPage);
    SetWorkbenchPageMaker(WorkbenchPage::Size, MakeSizePage);
    SetWorkbenchPageMaker(WorkbenchPage::Belt, MakeBeltPage);
}
