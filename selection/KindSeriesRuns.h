#pragma once
// The direct-driven, axial, pipe and roof engines over the driver's series run.
#include "selection/FanSelection.h"

int RunDirectSeries(SeriesRun& run);
int RunAxialSeries(SeriesRun& run);
int RunPipeSeries(SeriesRun& run);
int RunRoofSeries(SeriesRun& run);
