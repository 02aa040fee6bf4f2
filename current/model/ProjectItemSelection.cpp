/*
 * Forwards each selection operation straight to the same-named operation of the item it is given
 * and returns that result unchanged, so the windows run the item's own selection.
 */
#include "current/model/ProjectItemSelection.h"

#include "project/FanSelItem.h"

bool ProjectItemSelection::Select(FanSelItem& item) { return item.Select(); }

bool ProjectItemSelection::SelectResult(FanSelItem& item, int index) { return item.SelectResult(index); }

void ProjectItemSelection::SetMotor(FanSelItem& item, const std::string& type, const std::string& brand)
{
    item.SetMotor(type, brand);
}

bool ProjectItemSelection::SmartSelect(FanSelItem& item, const std::string& useCode, const std::string& fanTypeCode)
{
    return item.SmartSelect(useCode, fanTypeCode);
}
