#pragma once
// A selection driver for tests: records the arguments of every call in order and answers each
// series list with the candidates a test gave for it, in the global candidate list.
#include "project/SelectionDriver.h"
#include "selection/Calresultunit.h"

#include <map>
#include <string>
#include <vector>

namespace projecttest {

struct DriverCall {
    std::string typeCode, useCode, seriesList;
    double flow;
    int flowUnit;
    double pressure;
    int pressureUnit, pressureKind;
    double density;
    int singlePhaseFrequency, threePhaseFrequency;
    bool safetySwitch;
    double safetyValue;
    bool range;
    int inletChoice;
    double maxSpeedShare, lowMotorSpeedShare, highMotorSpeedShare;
    bool smart;
};

// While it lives it is the installed driver.
class RecordingDriver {
public:
    RecordingDriver();
    ~RecordingDriver();
    RecordingDriver(const RecordingDriver&) = delete;
    RecordingDriver& operator=(const RecordingDriver&) = delete;

    std::vector<DriverCall> calls;
    // Candidates answered per series-list text (none for a text not listed).
    std::map<std::string, std::vector<CResultRecord>> answers;

private:
    static int Run(std::string_view typeCode, std::string_view useCode, std::string_view seriesList, double flow,
                   int flowUnit, double pressure, int pressureUnit, int pressureKind, double density,
                   int singlePhaseFrequency, int threePhaseFrequency, bool safetySwitch, double safetyValue,
                   bool range, int inletChoice, double maxSpeedShare, double lowMotorSpeedShare,
                   double highMotorSpeedShare, bool smart);
    project::SelectionDriver previous_;
};

} // namespace projecttest
