// Renovo's entry point: checks the update server at the calling program's start and ends silently
// unless a newer release is published, which its window then offers.
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"
#include "updater/RenovoLanguage.h"
#include "updater/RenovoUpdate.h"
#include "updater/TMVQRenovo.h"

#include <exception>

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    platform::InstallGuiDialogs();
    CMultiLanguageSession language(LgRevision::Current);
    try {
        renovo::SetUpLanguage(platform::ProgramFolder());
        platform::SetApplicationTitle("Upgrade");
        renovo::CRenovoUpdate update(platform::ProgramFolder());
        if (!update.CheckForNewRelease())
            return 0;
        TMVQRenovo form(update);
        form.SetCallerHandle(TMVQRenovo::HandleFromCommandLine(argc, argv));
        form.ShowOffer();
        app.exec();
        return 0;
    } catch (const std::exception& e) {
        platform::ShowException(e.what());
    } catch (...) {
        platform::ShowException("");
    }
    return 0;
}
