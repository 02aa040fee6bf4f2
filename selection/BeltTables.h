#pragma once
// Belt mechanics of the V-belt drive design: the compiled-in tables (smallest small pulley, wrap
// angle correction, most belts per section), the closed formulas of belt geometry, and the look-ups
// in the catalogue's belt tables that give the standard belt length, the power one belt transmits,
// the number of belts and the taper bushes.
//
// Sections are "SPZ", "SPA", "SPB", "SPC", numbered 0 to 3; a section's name is the key
// "BeltType" of every belt table. Diameters in mm, speeds in 1/min, powers in kW, lengths in mm.
// Nothing here shows a message of its own: failures come back as false or -1. A catalogue field
// that a typed getter cannot find is reported by the getter, which then raises; only
// NearestStandardBeltLength turns that into false.
#include <array>
#include <string_view>

class CMyTable;

namespace belt {

inline constexpr int SectionCount = 4;
// Most belts one drive may run, by section number.
inline constexpr std::array<int, SectionCount> MaxBeltsPerSection = {2, 2, 3, 3};
// A speed ratio above each of these limits moves the additional power one ratio class up.
inline constexpr std::array<double, 3> RatioClassLimits = {1.05, 1.26, 1.57};

// The section's number, or -1 for a name that is no section.
int SectionNumber(std::string_view section);

} // namespace belt

// True when the pulley on the faster shaft is at least the smallest diameter allowed for its speed
// and the design power. A design power of 250 kW or more has no class and gives false.
bool CheckMinSmallPulley(double fanSpeed, double motorSpeed, double fanPulleyDiameter, double motorPulleyDiameter,
                         double designPower);

// The centre distance at which a belt of the datum length runs over the two pulleys, the inverse
// of BeltDesignLength. -1 when the belt is too short for the pulleys (no real, positive distance).
double CentreDistanceFromLength(int diameter1, int diameter2, double length);

// Replaces a wrap angle in degrees by its correction factor (interpolated between the table's
// rows). An angle above 180 or below 77, or one that is no number, gives false and stays as it was.
bool WrapAngleFactor(double& angle);

// The datum length of a belt over two pulleys at a centre distance:
// 2 C + pi (D + d) / 2 + (D - d)^2 / (4 C).
double BeltDesignLength(double centreDistance, double diameter1, double diameter2);

// Replaces a design length by the nearest standard length of the section (of two equally near, the
// shorter) and gives that length's factor. False, with the length unchanged, when the section has
// no standard lengths, the length is no number, or the look-up raised.
bool NearestStandardBeltLength(std::string_view section, double& length, double& lengthFactor);

// The number of belts the drive needs to carry the power, or -1 when it cannot be worked out: no
// standard length, a belt too short for the pulleys, a wrap angle outside the table, a small-pulley
// speed outside the power ratings (a speed below the first row is extrapolated from the first two
// rows), a small pulley that is no pulley of the section or has no power column, or no power per
// belt. Also gives the standard length and the centre distance it runs at.
//   fanDiameter, motorDiameter  the two pulleys
//   speedRatio                  motor speed over fan speed
int CountBelts(int fanDiameter, int motorDiameter, std::string_view section, double designLength, double power,
               int fanSpeed, int motorSpeed, double speedRatio, double& standardLength, double& centreDistance);

// Whether the table declares a field of that name (asking never triggers a getter's message).
bool TableHasField(const CMyTable& table, std::string_view field);

// True for 1 up to the section's most belts. A drive without belts is no drive.
bool BeltCountAllowed(int section, int belts);

// The taper bushes ("Sleeve") of the fan pulley and the motor pulley of that groove count; false
// when either pulley is missing from the pulley table.
bool FindTaperBushes(int belts, std::string_view section, int fanDiameter, int motorDiameter, int& fanBush,
                     int& motorBush);
