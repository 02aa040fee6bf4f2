#include "current/DetailPages.h"

#include "current/HandbookUnit.h"
#include "current/MapUnit.h"
#include "current/TypeUnit.h"
#include "current/WorkbenchPages.h"

void RegisterDetailPages()
{
    SetWorkbenchPageMaker(WorkbenchPage::Type, MakeTypePage);
    SetWorkbenchPageMaker(WorkbenchPage::Map, MakeMapPage);
    SetWorkbenchPageMaker(WorkbenchPage::Handbook, MakeHandbookPage);
}
