/*
 * Installs RecordingDriver::Run as the project's selection driver for the lifetime of an instance
 * and restores the previous driver when that instance is destroyed. A file-scope pointer lets the
 * static Run reach the instance; only the most recently built instance is reached. Run logs every
 * argument to calls, then fills the global candidate list from answers.
 */
#include "tests/project/RecordingDriver.h"

namespace projecttest {

namespace {

RecordingDriver* active = nullptr;

} // namespace

// Keeps what InstallSelectionDriver returns so the destructor can put it back.
RecordingDriver::RecordingDriver() : previous_(project::InstallSelectionDriver(&RecordingDriver::Run))
{
    active = this;
}

RecordingDriver::~RecordingDriver()
{
    project::InstallSelectionDriver(previous_);
    active = nullptr;
}

int RecordingDriver::Run(std::string_view typeCode, std::string_view useCode, std::string_view seriesList, double flow,
                         int flowUnit, double pressure, int pressureUnit, int pressureKind, double density,
                         int singlePhaseFrequency, int threePhaseFrequency, bool safetySwitch, double safetyValue,
                         bool range, int inletChoice, double maxSpeedShare, double lowMotorSpeedShare,
                         double highMotorSpeedShare, bool smart)
{
    active->calls.push_back({std::string(typeCode), std::string(useCode), std::string(seriesList), flow, flowUnit,
                             pressure, pressureUnit, pressureKind, density, singlePhaseFrequency,
                             threePhaseFrequency, safetySwitch, safetyValue, range, inletChoice, maxSpeedShare,
                             lowMotorSpeedShare, highMotorSpeedShare, smart});
    CCalResult& list = GlobalCalResult();
    // Cleared first, so the list holds only this call's answer.
    list.Clear();
    // Looked up by the exact series-list text; a text that is not listed leaves the list empty and
    // Run returns 0.
    const auto it = active->answers.find(std::string(seriesList));
    if (it != active->answers.end())
        for (const CResultRecord& c : it->second)
            list.AddCopy(c);
    return list.GetCount();
}

} // namespace projecttest
