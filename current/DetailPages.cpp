/*
 * Fills the workbench's page-maker table with one maker for each of the six sheets.
 * RegisterDetailPages must run before the first TDgvUnit is built, because its constructor makes
 * the pages only once, from whatever makers are set at that moment.
 */
#include "current/DetailPages.h"

#include "current/BeltUnit.h"
#include "current/HandbookUnit.h"
#include "current/MapUnit.h"
#include "current/PartsUnit.h"
#include "current/SizeUnit.h"
#include "current/TypeUnit.h"
#include "current/WorkbenchPages.h"

void RegisterDetailPages()
{
    SetWorkbenchPageMaker(WorkbenchPage::Type, MakeTypePage);
    SetWorkbenchPageMaker(WorkbenchPage::Map, MakeMapPage);
    SetWorkbenchPageMaker(WorkbenchPage::Handbook, MakeHandbookPage);
    SetWorkbenchPageMaker(WorkbenchPage::Parts, MakePartsPage);
    SetWorkbenchPageMaker(WorkbenchPage::Size, MakeSizePage);
    SetWorkbenchPageMaker(WorkbenchPage::Belt, MakeBeltPage);
}
