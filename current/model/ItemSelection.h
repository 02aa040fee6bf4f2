#pragma once
// The selection operations of an item that the workbench and the project-data page start: the
// selection run over the ticked series, the smart run, the choice of one candidate and the motor
// resolved for it. The program runs the item's own operations (ProjectItemSelection); a test may
// hand in another implementation for one window.
#include <string>

class FanSelItem;

class ItemSelection {
public:
    virtual ~ItemSelection() = default;
    // Fills the item's candidates for its duty and ticked series and chooses the first.
    virtual bool Select(FanSelItem& item) = 0;
    // Makes candidate `index` the chosen one, with its motor and required accessories.
    virtual bool SelectResult(FanSelItem& item, int index) = 0;
    virtual void SetMotor(FanSelItem& item, const std::string& type, const std::string& brand) = 0;
    // The smart run: one best candidate for the item's duty, found with the use and fan-type codes
    // given (either may be empty), kept and chosen.
    virtual bool SmartSelect(FanSelItem& item, const std::string& useCode, const std::string& fanTypeCode) = 0;
};
