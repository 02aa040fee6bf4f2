#pragma once
// The selection operations the program runs: each one is the item's own run, so the windows select
// with the open catalogue and the project's settings.
#include "current/model/ItemSelection.h"

class ProjectItemSelection : public ItemSelection {
public:
    bool Select(FanSelItem& item) override;
    bool SelectResult(FanSelItem& item, int index) override;
    void SetMotor(FanSelItem& item, const std::string& type, const std::string& brand) override;
    bool SmartSelect(FanSelItem& item, const std::string& useCode, const std::string& fanTypeCode) override;
};
