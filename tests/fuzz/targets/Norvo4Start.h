#pragma once
// Before the first input of a Norvo4 project target: the sample catalogue loaded and an empty
// project, as Norvo4 has them once it has started.
#include "common/catalogue/DataMgr.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/fuzz/targets/FuzzInput.h"

namespace fuzz {

inline void StartNorvo4Project()
{
    StartTarget();
    static project::ScopedProjectSettings settings;
    settings.runStamp = "1";
    settings.curvePicturePath = Folder() + "drawline.bmp";
    if (!TheDataMgr().Load(Norvo4CatalogueFolder()))
        Fail("the sample catalogue does not load from " + Norvo4CatalogueFolder());
    TheFanSelProject().NewUntitled();
}

} // namespace fuzz
