// Norvo4's entry point.
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "current/DetailPages.h"
#include "platform/base/Dialogs.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    platform::InstallGuiDialogs();
    CMultiLanguageSession language(LgRevision::Current);
    // The workbench places these pages on its sheets when it is first made.
    RegisterDetailPages();
    CMultiLanguage::SetCollectMode(true);
    CMultiLanguage::GetInstance().LoadConfig(platform::ProgramFolder() + "lib/lg/");
    platform::IniFile settings(platform::ProgramFile("norvo4.qnzx"));
    const bool english = settings.ReadString("setting", "urg", "") == "en";
    platform::SetApplicationTitle(english ? "Kestrane Fan Selection Software" : "岚朔风机选型软件");
    // A damaged catalogue is reported and start-up goes on with what could be read.
    if (!TheDataMgr().Load(platform::ProgramFolder()))
        platform::MessageBox("Data file read failed", "Error", platform::MB_ICONWARNING);
    return 0;
}
