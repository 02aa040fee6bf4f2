#pragma once
// Tick steps of the linear chart axes: a step from a fixed table that gives more than four
// divisions, and axis limits widened to multiples of the step.

// Widens maximum and minimum to a tick-friendly axis and returns the whole tick step. Returns 0 and
// leaves the limits as they were when no table step gives more than four divisions (equal or
// non-finite limits); the step is 0 too when it is below 1, which whole-number ticks cannot use.
int NiceAxisStep(int& maximum, int& minimum);
// The same rule over the axial chart's table, which has no 2000.
int AxialNiceAxisStep(int& maximum, int& minimum);
