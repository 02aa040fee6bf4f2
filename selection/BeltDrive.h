#pragma once
// V-belt drive design for a chosen belt-driven fan candidate: for every chosen motor pole count
// and belt section, a catalogue motor, pulley pairs from the catalogue, the belts, the standard
// length, the centre distance, the taper bushes and the fan's operating values, noise and bearing
// life at the speed the drive gives. Every design that passes all checks is appended to the global
// candidate list as a candidate of kind -1 (pole count, then section, then pair).
#include "selection/Calresultunit.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CMyRecord;

inline constexpr int KindBeltDrive = -1;
inline constexpr std::string_view DefaultMotorBrand = "VORK";
inline constexpr std::string_view DefaultMotorType = "ptdj";

// What a drive design needs of the candidate, the selection item and the project.
struct BeltDriveRequest {
    // The candidate's texts 0, 1, 2: series, sub-type, model.
    std::string series, subType, modelName;
    bool sixtyHertz = false;        // the project's three-phase supply: motor speeds "Sped_60"
    double fanSpeed = 0;            // nF, the candidate's value 0
    double requiredPower = 0;       // the candidate's value 10, kW
    double dutyFlow = 0;            // the item's duty flow, m3/h
    double totalPressure = 0;       // the candidate's value 8, Pa
    double staticPressure = 0;      // the candidate's value 9, Pa
    double efficiency = 0;          // the candidate's value 1, total efficiency in %
    double specificSound = 0;       // the candidate's value 7
    std::array<bool, 4> poles{};    // 2, 4, 6, 8 poles
    std::array<bool, 4> sections{}; // SPZ, SPA, SPB, SPC
    bool speedTolerance = false;    // keep only drives within allowedSpeedDeviation of nF
    double allowedSpeedDeviation = 0; // 1/min
    bool limitBeltSpeed = false;
    double maxBeltSpeed = 0;        // m/s
    double centreDistance = 0;      // C0, the centre distance the user asked for, mm
    double safetyValue = 0;         // the project's motor safety value, %
    bool useSafetyValue = false;    // the project's motor safety switch
    double ratedFlow = 0;           // the candidate's value 46, where the octave rows are read
    double minBearingLife = 0;      // h
    std::string motorBrand;         // empty: DefaultMotorBrand
    std::string motorType;          // empty: DefaultMotorType
    std::string motorSpecs;         // empty: the motor is chosen by power

    // Takes the candidate's part (texts 0-2, values 0, 1, 7, 8, 9, 10, 46).
    void TakeCandidate(const CResultRecord& candidate);
};

// Designs the drives; returns the count of the global candidate list, which the design clears
// first. 0 when the series, the model or the series' selection entry is missing, or the requested
// centre distance is no positive number. A missing field of a motor row raises to the caller after
// the getter's message; within one section it ends that section only.
int DesignBeltDrive(const BeltDriveRequest& request);

// The pulley pairs of a section to try for the required ratio R (at least 1), as indexes into the
// pairs' ratios in look-up order: every pair with the speed tolerance, otherwise the first pair when
// it is above R, the last when it is at or below R, else the first pair above R and the one before.
std::vector<int> PulleyPairsToTry(const std::vector<double>& ratios, double requiredRatio, bool speedTolerance);

// What one drive is made of.
struct BeltDriveParts {
    const CMyRecord* seriesRow = nullptr; // category-series row: "Series", "disvoice"
    const CMyRecord* model = nullptr;     // fan model row
    const CMyRecord* motor = nullptr;
    const CMyRecord* pair = nullptr;      // pulley pair: "Fdiameter", "Mdiameter", "Speedratio"
    int poles = 0;
    int section = 0;                      // 0..3
    bool speedUp = false;                 // the fan turns faster than the motor
    std::string_view motorSpeedField;     // "Sped_50" or "Sped_60"
    double designLength = 0;
};

// Builds one drive in the scratch candidate and appends it with kind -1 when every check passes;
// true when it was appended. Catalogue getters may raise.
bool EvaluateBeltDrive(const BeltDriveParts& parts, const BeltDriveRequest& request);
