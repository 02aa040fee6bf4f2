#pragma once
// Motor checks of a belt-driven candidate being built in the scratch candidate: the rated speed of
// a catalogue motor, and whether the motor, slowed to the fan speed, still covers the required
// power (else the next larger motor of the same poles, or the candidate is dropped). Only series
// of the catalogue's check list are checked, and only once the selection workbench exists.
#include <string_view>

class CCheckCommon {
public:
    // True when the check list names the series.
    bool IsCheckedSeries(std::string_view series) const;
    // The rated speed of the motor of that power and poles: the row of exactly that power, else
    // the one with the smallest larger power (excesses of 9999 kW or more do not count); 0 when none.
    double GetMotorSpeed(double power, int poles) const;
    // True keeps the candidate, possibly with a larger motor power written into its motor-power
    // slot; false drops it. Only kind 0 (belt-driven) has motor slots; other kinds pass unchanged.
    bool CheckMotor(int kind, double safetyFactor, double absorbedPower) const;
};

// The one instance of the run.
CCheckCommon& TheCheckCommon();
