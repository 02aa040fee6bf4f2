#pragma once
// Pipe (in-line) fans (kind 3): a model has one catalogue row per supply voltage and frequency;
// of the rows that meet the duty the selection offers one per model.
#include "selection/Calresultunit.h"
#include "selection/FanKindCommon.h"

#include <string_view>

// Appends at most one candidate of kind 3 per model of the series; returns the count of the global
// candidate list. The duty is given in its units; no pressure extra is added; tolerances in Pa.
// searches are the operating-flow searches to use.
int SelectPipeFans(std::string_view code, std::string_view useCode, std::string_view series, double flow,
                   int flowUnit, double pressure, int pressureUnit, int pressureKind, int singlePhaseFlag,
                   int threePhaseFlag, double density, double lowerTolerance, double upperTolerance, bool range,
                   std::string_view nameTemplate, int minSpeed, int maxSpeed, const FixedCurveSearches& searches = {});

// Recomputes a pipe-fan candidate at another flow (clamped to the row's range) into the scratch
// candidate; 1 when done, 0 when the row or its series is not in the catalogue.
int RecalcPipeResult(const ResultTextBlock& texts, const ResultValueBlock& values, double flow, double density);
