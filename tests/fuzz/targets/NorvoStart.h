#pragma once
// Before the first input of a Norvo project target: the sample catalogue loaded and an empty
// project, as Norvo has them once it has started.
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelProject.h"
#include "tests/fuzz/targets/FuzzInput.h"

namespace fuzz {

inline void StartNorvoProject()
{
    StartTarget();
    classic::TheParaData().OpenAll(NorvoCataloguePath());
    if (classic::TheParaData().Categories.Count() == 0)
        Fail("the sample catalogue does not load from " + NorvoCataloguePath());
    classic::TheProject().Reset();
}

} // namespace fuzz
