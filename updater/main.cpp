// Entry point. The program's windows are added as their parts are built; until then it starts the
// application, shows what is not there yet, and ends.
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    platform::InstallGuiDialogs();
    CMultiLanguageSession language(LgRevision::Current);
    CMultiLanguage::SetCollectMode(true);
    CMultiLanguage::GetInstance().LoadConfig(platform::ProgramFolder() + "lib/lg/");
    return 0;
}
