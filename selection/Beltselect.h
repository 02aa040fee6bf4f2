#pragma once
// Selection of belt-driven centrifugal fans: every model of one series is placed at the duty by
// the fan laws on its rated curve; the models within their limits become candidates of kind 0 in
// the global candidate list. A recalculation places one candidate's model at another point of its
// chart and leaves the result in the scratch candidate.
#include "selection/Calresultunit.h"

#include <string_view>

// Inlet choices of the smart selection.
inline constexpr int InletChoiceSingle = 0;
inline constexpr int InletChoiceDouble = 2;

// Series whose smart selection keeps the fan speed near the motor speed (engineering fans).
inline constexpr std::string_view MotorSpeedSmartSeries[] = {"MOXT", "ZUQ", "ZOQ"};

// Appends a candidate for every model of the series that meets the duty; returns the count of the
// global candidate list afterwards.
//   categoryCode   category code of the run (keys the category-series and pole tables)
//   seriesName     the series under which the models are listed
//   subTypeFilter  sub-type names separated by ","; empty takes every sub-type
//   pressureKind   1 static, otherwise total
//   safetyValue    the project's motor safety factor in %, -1 when switched off
//   dutyFlowM3h    receives the duty flow in m3/h
//   extraPressure  allowance in Pa added to the duty pressure
//   range          the duty is a range: no 8-pole models, the motor power is not rounded up
//   nameTemplate   template of the model name shown
//   minVelocity, maxVelocity  the series' normal outlet velocities, copied into the candidates
//   maxSpeedShare  smart: highest speed in % of the model's MaxSped
//   inletChoice    smart, air-conditioning fans: InletChoiceSingle, InletChoiceDouble or any (both)
//   lowMotorSpeedShare, highMotorSpeedShare  smart, engineering fans: fan speed band in % of the
//                  motor speed for MotorSpeedSmartSeries
// A duty flow or pressure of 0 or less (or not a number) selects nothing.
int SelectBeltFans(std::string_view categoryCode, std::string_view useCode, std::string_view seriesName,
                   std::string_view subTypeFilter, double flow, int flowUnit, double pressure, int pressureUnit,
                   int pressureKind, double density, double safetyValue, double& dutyFlowM3h, double extraPressure,
                   bool range, std::string_view nameTemplate, int minVelocity, int maxVelocity, double maxSpeedShare,
                   int inletChoice, double lowMotorSpeedShare, double highMotorSpeedShare, bool smart);

// Recomputes a belt-driven candidate at flow (m3/h, whole fan) and total pressure (Pa): power,
// efficiencies, velocity, static pressure, motor power and noise; speed, poles and the stored
// model data keep the candidate's values. True leaves the result in the scratch candidate. False
// (model or series not found, no operating point, a value that is no finite number) leaves the
// scratch candidate as it was. A missing catalogue field raises after the getters' message.
bool RecalcBeltResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow,
                      double totalPressure, double density, double safetyValue);
