/*
 * Adapters with the SeriesEngine signature, so each can be installed for its calculation type;
 * each unpacks a SeriesRun into its engine's own argument list, and the adapters differ in which
 * run fields they pass on.
 */
#include "selection/KindSeriesRuns.h"

#include "selection/Axialfanselect.h"
#include "selection/Directfanselect.h"
#include "selection/Pipefanselect.h"
#include "selection/Rooffanselect.h"

// Gets the extra pressure and the Pa tolerances, but no safety value.
int RunDirectSeries(SeriesRun& run)
{
    return SelectDirectFans(run.categoryCode, run.useCode, run.seriesName, run.flow, run.flowUnit, run.pressure,
                            run.pressureUnit, run.pressureKind, run.singlePhaseFrequency, run.threePhaseFrequency,
                            run.density, run.extraPressure, run.toleranceDown, run.toleranceUp, run.range,
                            run.nameTemplate, run.minVelocity, run.maxVelocity);
}

// Passes the duty-flow pointer and the pole flags instead of the extra pressure and the Pa
// tolerances.
int RunAxialSeries(SeriesRun& run)
{
    // The axial engine compares the entry's own tolerances with pressure differences in Pa.
    return SelectAxialFans(run.categoryCode, run.useCode, run.seriesName, run.flow, run.flowUnit, run.pressure,
                           run.pressureUnit, run.pressureKind, run.density, run.dutyFlowM3h, run.poleFlags.data(),
                           run.singlePhaseFrequency, run.threePhaseFrequency, run.presDownPercent,
                           run.presUpPercent, run.range, run.nameTemplate, run.minVelocity, run.maxVelocity);
}

// Gets the Pa tolerances, but neither the extra pressure nor the safety value.
int RunPipeSeries(SeriesRun& run)
{
    return SelectPipeFans(run.categoryCode, run.useCode, run.seriesName, run.flow, run.flowUnit, run.pressure,
                          run.pressureUnit, run.pressureKind, run.singlePhaseFrequency, run.threePhaseFrequency,
                          run.density, run.toleranceDown, run.toleranceUp, run.range, run.nameTemplate,
                          run.minVelocity, run.maxVelocity);
}

// Besides the extra pressure and tolerances, this adapter alone passes the safety value.
int RunRoofSeries(SeriesRun& run)
{
    return SelectRoofFans(run.categoryCode, run.useCode, run.seriesName, run.flow, run.flowUnit, run.pressure,
                          run.pressureUnit, run.pressureKind, run.singlePhaseFrequency, run.threePhaseFrequency,
                          run.density, run.extraPressure, run.safetyValue, run.toleranceDown, run.toleranceUp,
                          run.range, run.nameTemplate, run.minVelocity, run.maxVelocity);
}
