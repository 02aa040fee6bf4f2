/*
 * Turns on the language collect mode, loads the language settings from the program folder's
 * "lib/lg/", then makes Qt's own texts follow the language chosen.
 */
#include "updater/RenovoLanguage.h"

#include "common/forms/QtLanguage.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Paths.h"

namespace renovo {

void SetUpLanguage(const std::string& programFolder)
{
    CMultiLanguage::SetCollectMode(true);
    CMultiLanguage::GetInstance().LoadConfig(platform::IncludeTrailingSlash(programFolder) + "lib/lg/");
    FollowLanguageInQt();
}

} // namespace renovo
