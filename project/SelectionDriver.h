#pragma once
// The selection driver an item's selection runs call: the engine's RunFanSelection unless another
// is installed (a test records the arguments that reach it).
#include <string_view>

namespace project {

using SelectionDriver = int (*)(std::string_view typeCode, std::string_view useCode, std::string_view seriesList,
                                double flow, int flowUnit, double pressure, int pressureUnit, int pressureKind,
                                double density, int singlePhaseFrequency, int threePhaseFrequency, bool safetySwitch,
                                double safetyValue, bool range, int inletChoice, double maxSpeedShare,
                                double lowMotorSpeedShare, double highMotorSpeedShare, bool smart);

SelectionDriver CurrentSelectionDriver();
// Installs a driver (null restores the engine's); returns the previous one.
SelectionDriver InstallSelectionDriver(SelectionDriver driver);

} // namespace project
