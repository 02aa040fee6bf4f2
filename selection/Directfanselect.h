#pragma once
// Direct-driven fans (kind 1): every catalogue row is one model with its motor at one supply and
// one fixed curve; a row is offered where its pressure curve meets the system curve of the duty.
#include "selection/Calresultunit.h"
#include "selection/FanKindCommon.h"

#include <string_view>

// The flow in [lower, upper) on the 0.1 m3/h grid from lower where the curve comes closest to the
// system pressure (flow / dutyFlow)^2 * targetPressure, stopping once within 1 Pa; -1 when the
// closest stays 1 Pa or more away, or when the curve cannot be evaluated (after its message).
// The first point is always tried.
double FindOperatingFlow(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                         double targetPressure);

// Appends a candidate of kind 1 for every row of the series that meets the duty; returns the
// count of the global candidate list. The duty is given in its units and converted here; the
// pressure extra is added to it; the tolerances are in Pa. Frequency flags: 0 for 50 Hz, other
// values 60 Hz. searches are the operating-flow searches to use.
int SelectDirectFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                     int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                     int threePhaseFlag, double density, double extraPressure, double lowerTolerance,
                     double upperTolerance, bool range, std::string_view nameTemplate, int minSpeed, int maxSpeed,
                     const FixedCurveSearches& searches = {});

// Recomputes a direct-driven candidate at another flow (clamped to the model's range) into the
// scratch candidate; 1 when done, 0 when the model or its series is not in the catalogue.
int RecalcDirectResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density);
