#pragma once
// The V-belt drive between a catalogue motor and a belt-driven fan model: for every allowed pole
// count and every standard pulley pair of every allowed belt section, the smallest motor that covers
// the required power and that the motor check accepts for the fan at the drive's speed, the centre
// distance of the mounting layout, and the drive checked for fan speed, belt speed, small-pulley
// diameter, number of belts, taper bushes and bearing life. Every pair that passes is a candidate of
// kind -1; every check that rejects something writes a line beginning with "STOP" to "msg.log", and
// the search writes its steps there too.
#include "classic/catalogue/ParaData.h"
#include "classic/selection/ResultRecord.h"

#include <array>
#include <string>

namespace classic {

struct BeltDriveRequest {
    std::string seriesCode, subType, model;  // the fan
    int speedRow = 0, speedColumn = 0;      // the entry of each motor's speed table that gives its speed
    int layout = 0;                         // mounting layout 0 to 3
    double requiredSpeed = 0;               // fan rpm
    double requiredPower = 0;               // kW: the smallest motor power accepted, and the belts' load
    double flow = 0, totalPressure = 0, staticPressure = 0;
    double efficiency = 0;                  // total efficiency, %
    double specificSound = 0;
    int motorGroup = 0;
    std::array<bool, 4> poles{};            // pole index k: 2k + 2 poles
    std::array<bool, 4> sections{};         // SPZ, SPA, SPB, SPC
    bool allPairs = false;                  // every pair, with the speed deviation limited
    double maxDeviation = 0;                // rpm
    bool checkBeltSpeed = false;
    double maxBeltSpeed = 0;                // m/s
    bool useLayout = false;
    double addedDistance = 0;               // mm, horizontal
    double givenDistance = 0;               // mm, when the layout is not used
    double margin = 0;
    bool useMargin = false;
    double ratedFlow = 0;                   // the bracket flow of the octave noise
    double minBearingLife = 0;              // hours
};

int DesignBeltDrive(CParaData& catalogue, const BeltDriveRequest& request);
int DesignBeltDrive(const BeltDriveRequest& request);

// The motor check of a design: the power the fan needs with the series' safety factor (a design's
// value 51) may exceed the motor's rated power (value 1) by at most a tenth. The design chooses its
// motors by the same check, so that the drives it lists can be stored.
inline constexpr double MotorOverloadAllowance = 1.1;
inline bool MotorCarries(double neededPower, double ratedPower)
{
    return !(neededPower > MotorOverloadAllowance * ratedPower);
}

// The steps of the design, for the dialogs and the tests.
double LayoutCentreDistance(const CFanModel& model, const CMotor& motor, bool useLayout, int layout,
                            double addedDistance, double givenDistance);
double BeltPitchLength(double centreDistance, double largeDiameter, double smallDiameter);
double CentreDistanceForLength(double d1, double d2, double length);
bool FindStandardBeltLength(CParaData& catalogue, int section, double& length, double& lengthFactor);
// The wrap-angle factor; false (and a "STOP" line) outside 77 to 180 degrees.
bool WrapAngleFactor(double angle, double& factor);
// Belts needed, or -1 (with its "STOP" line).
int ComputeBeltCount(CParaData& catalogue, int fanPulley, int motorPulley, int section, double length, double power,
                     int fanSpeed, int motorSpeed, double ratio, double centreDistance, double& standardLength,
                     double& standardCentreDistance);
bool CheckMinPulleyDiameter(double fanSpeed, double motorSpeed, double fanPulley, double motorPulley, double power);
bool CheckBeltCount(int section, int belts);
bool LookUpBushes(CParaData& catalogue, int belts, int section, int fanPulley, int motorPulley, int& fanBush,
                  int& motorBush);

inline constexpr std::array<int, 4> LargestBeltCount = {2, 2, 3, 3};

} // namespace classic
