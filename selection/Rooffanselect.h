#pragma once
// Roof fans (kind 4): each catalogue record is one model at one motor pole count with its rated
// curves; a model is offered at the operating point of one of its pole variants.
#include "selection/Calresultunit.h"
#include "selection/FanKindCommon.h"

#include <string_view>

// The flow on the grid lower, lower + 0.1, ... below upper where the rated pressure curve comes
// closest to the system pressure (flow / dutyFlow)^2 * pressure, stopping within 1 Pa; -1 when it
// stays 1 Pa or more away. Raises CurveFault when the curve cannot be evaluated.
double FindRoofCurveCrossing(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                             double pressure);

// Appends at most one candidate of kind 4 per model of the series; returns the count of the global
// candidate list (0 at once for an empty code, use or series). The duty is given in its units;
// the extra pressure allowance is added; the safety value is the project's motor safety factor in
// percent, -1 when switched off; tolerances in Pa. searches are the operating-flow searches to use.
int SelectRoofFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                   int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                   int threePhaseFlag, double density, double extraPressure, double safetyValue,
                   double lowerTolerance, double upperTolerance, bool range, std::string_view nameTemplate,
                   int minSpeed, int maxSpeed, const FixedCurveSearches& searches = {});

// Recomputes a roof candidate at another flow into the scratch candidate; true when its model and
// series were found.
bool RecalcRoofResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density,
                      double safetyValue);
