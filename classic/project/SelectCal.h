#pragma once
// The per-kind presenters: every window, list and report asks the presenter of an item for
// kind-correct values instead of testing the kind itself. GetSelectCal(item) makes the item the
// current one and hands out the presenter of its kind (the chosen candidate's kind when there is
// one); every operation then reads the current item.
//
// The operations here are those the main window's item list needs; the others of the family
// belong beside them.
#include <string>

namespace classic {

class FanSelItem;

class SelectCal {
public:
    virtual ~SelectCal() = default;

    // Flow and the duty pressure of the item in the units it was typed in; total pressure when the
    // pressure type is total, else -1; static pressure the other way round; speed, motor power and
    // noise -1 and the spare value -1. The kinds overwrite from the chosen candidate.
    virtual void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                    double& motorPower, int& spare, double& noise);
    // The model name of the candidate at the index (-1: the chosen one) by the naming template of
    // its series for the item's fan use; empty without a chosen candidate or template.
    virtual std::string GetModelName(int index);
    // The item's category translated in the group "SelectCal *"; empty when it has none.
    virtual std::string GetCategoryName();
    // The key under which the accessory catalogue matches the chosen candidate; empty for an item
    // without a kind.
    virtual std::string GetModelKey();
    // Runs the kind's selection for the current item's duty and options, with the ';' lists of
    // series and sub-series (empty: no restriction), and appends every candidate found to the
    // item's own list. False when nothing was found; the item's candidates are then as they were.
    // The base runs every kind in turn and answers true.
    virtual bool RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter);

protected:
    static FanSelItem& Item();
};

class CBeltSelection : public SelectCal {
public:
    bool RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
};

class CDirectSelection : public SelectCal {
public:
    bool RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
};

class CAxialSelection : public SelectCal {
public:
    bool RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
};

class CPipeSelection : public SelectCal {
public:
    bool RunSelection(const std::string& seriesFilter, const std::string& subSeriesFilter) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
};

// Makes the item the current one and returns the presenter of its kind (base for no kind).
SelectCal* GetSelectCal(FanSelItem* item);
// The current item; null before the first GetSelectCal and after it was forgotten.
FanSelItem* CurrentSelectItem();
// Forgets the item when it is the current one (an item that goes away calls it).
void ForgetSelectItem(const FanSelItem* item);

} // namespace classic
