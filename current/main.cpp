// Norvo4's entry point.
#include "common/lang/MultiLanguage.h"
#include "current/DetailPages.h"
#include "current/Startup.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    platform::InstallGuiDialogs();
    CMultiLanguageSession language(LgRevision::Current);
    // The workbench places these pages on its sheets when the main window makes it.
    RegisterDetailPages();
    return Norvo4Startup().Run();
}
