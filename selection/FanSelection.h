#pragma once
// The one entry of a selection run: finds the selection entry of the fan type and use, cuts the
// ticked series list into series with optional sub-type filters, and runs the engine of each
// series' calculation type. The candidates end up in the global candidate list.
#include "common/MyList.h"

#include <array>
#include <string>
#include <string_view>

// Calculation types of a series entry.
enum CalcType : int {
    CalcBelt = 0,
    CalcDirect = 1,
    CalcAxial = 2,
    CalcPipe = 3,
    CalcRoof = 4,
    CalcTypeCount = 5,
};

// Everything the driver hands to the engine of one series. Flows are in the flow unit given,
// pressures in the pressure unit given, unless named otherwise.
struct SeriesRun {
    std::string categoryCode;    // code_r of the selection entry
    std::string useCode;
    std::string seriesName;      // name_r of the series entry
    std::string subTypeFilter;   // the bracketed text of the series list
    std::string nameTemplate;    // nametype of the series entry
    double flow = 0;
    int flowUnit = 0;
    double pressure = 0;
    int pressureUnit = 0;
    int pressureKind = 0;        // 1 static, otherwise total
    double density = 1.2;
    int singlePhaseFrequency = 0; // 0 for 50 Hz, 1 for 60 Hz
    int threePhaseFrequency = 0;
    bool safetySwitch = false;
    double safetyValue = -1;     // %, -1 when switched off
    double* dutyFlowM3h = nullptr;   // receives the duty flow in m3/h
    double extraPressure = 0;    // Pa, 0 unless the entry asks for the allowance
    double toleranceDown = 0;    // Pa: 20 % of the duty pressure
    double toleranceUp = 0;
    double presDownPercent = 0;  // the entry's own tolerances, %
    double presUpPercent = 0;
    std::array<bool, 4> poleFlags{true, true, true, true}; // 2, 4, 6, 8 poles
    bool range = false;
    int minVelocity = 0;         // m/s
    int maxVelocity = -1;        // m/s, -1: no upper limit
    double maxSpeedShare = 0;
    int inletChoice = 1;
    double lowMotorSpeedShare = 0;
    double highMotorSpeedShare = 0;
    bool smart = false;
};

// The engine of one calculation type: appends to the global candidate list and returns its count.
using SeriesEngine = int (*)(SeriesRun& run);

// The engine run for a calculation type (null: that type runs nothing); returns the previous one.
// The belt-driven engine is installed from the start.
SeriesEngine SetSeriesEngine(int calcType, SeriesEngine engine);
SeriesEngine GetSeriesEngine(int calcType);

// The belt-driven engine over a series run.
int RunBeltSeries(SeriesRun& run);

// Stores one piece of the series list: the text before "[" is the series name, the text between
// "[" and the closing "]" its sub-type filter; a piece without that bracket is a name with no
// filter. A name given again replaces the earlier filter.
void ParseSeriesListItem(std::string_view typeCode, std::string_view piece, CMyMap<std::string, std::string>& map);

// The series entry of (type code, series name): its calculation type, or -1 when there is none
// (the outputs then keep their values).
int ReadSeriesEntry(std::string_view typeCode, std::string_view seriesName, std::string& realName,
                    std::string& nameTemplate, int& minVelocity, int& maxVelocity, double& presDown, double& presUp,
                    int& pressureAllowance);

// Runs a selection; returns the count of the global candidate list (0 when nothing ran). A duty
// flow or pressure of 0 or less selects nothing.
int RunFanSelection(std::string_view typeCode, std::string_view useCode, std::string_view seriesList, double flow,
                    int flowUnit, double pressure, int pressureUnit, int pressureKind, double density,
                    int singlePhaseFrequency, int threePhaseFrequency, bool safetySwitch, double safetyValue,
                    bool range, int inletChoice, double maxSpeedShare, double lowMotorSpeedShare,
                    double highMotorSpeedShare, bool smart);

// The extra pressure allowance of a duty flow in m3/h.
double ExtraPressureAllowance(double dutyFlowM3h);
