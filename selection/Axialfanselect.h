#pragma once
// Axial fans (kind 2): a model is an impeller diameter, a blade count, a motor pole count and a
// blade angle, with one 50 Hz performance row per combination. For each diameter, blade count and
// pole count the selection offers the two blade angles whose operating flows bracket the duty
// flow. A 60 Hz supply scales every row by the fan laws with k = 1.2.
#include "selection/Calresultunit.h"

#include <string_view>

// The operating flow of a row on the grid lower, lower + 1, ... below upper: the flow where the
// curve, carried to the supply by the fan laws (curve(q / k) * k^2), comes closest to the system
// pressure (q / dutyFlow)^2 * dutyPressure; of equal differences the later flow; the walk stops
// once within 0.01 Pa. -1 when lower is not below upper, when the closest stays 1 Pa or more away,
// or when the curve cannot be evaluated (after its message).
//
// The walk skips stretches of the grid where a bound on the polynomial proves the difference stays
// above 1 Pa (such flows can never be the answer); it reaches the same grid points and evaluates
// the others exactly as the point-by-point walk does, so the result is the same.
double FindAxialOperatingFlow(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                              double dutyPressure, double k);

using AxialFlowSearch = double (*)(const double* c, double x0, int n, double lower, double upper, double dutyFlow,
                                   double dutyPressure, double k);

// Appends the bracketing offers of every diameter, blade count and pole count of the series as
// candidates of kind 2; returns the count of the global candidate list. The duty is given in its
// units; its flow in m3/h is written to dutyFlowM3h (when not null). poleFlags[0..3] enable 2, 4,
// 6 and 8 poles. The tolerances are compared with pressure differences in Pa. No pressure extra
// and no motor safety factor apply to axial fans. search is the operating-flow search to use.
int SelectAxialFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                    int flowUnit, double pressure, int pressureUnit, int pressureKind, double density,
                    double* dutyFlowM3h, const bool* poleFlags, int singlePhaseFlag, int threePhaseFlag,
                    double lowerTolerance, double upperTolerance, bool range, std::string_view nameTemplate,
                    int minSpeed, int maxSpeed, AxialFlowSearch search = &FindAxialOperatingFlow);

// Recomputes an axial candidate at another flow (clamped to the row's range at its supply) into
// the scratch candidate; false, with the scratch candidate a copy of the candidate, when its row,
// diameter or series is not in the catalogue or the point cannot be computed.
bool RecalcAxialResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow,
                       int singlePhaseFlag, int threePhaseFlag, double density);
