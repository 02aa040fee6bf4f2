/*
 * Keeps one installed driver pointer: CurrentSelectionDriver falls back to RunFanSelection while
 * it is null, and InstallSelectionDriver swaps it, returning the old one for restoring.
 */
#include "project/SelectionDriver.h"

#include "selection/FanSelection.h"

namespace project {

namespace {

SelectionDriver installed = nullptr;

} // namespace

SelectionDriver CurrentSelectionDriver()
{
    return installed ? installed : &RunFanSelection;
}

SelectionDriver InstallSelectionDriver(SelectionDriver driver)
{
    const SelectionDriver previous = installed;
    installed = driver;
    return previous;
}

} // namespace project
