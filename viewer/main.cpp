// Drawlo's entry point: shows the drawing named by the first argument full screen.
#include "common/forms/QtLanguage.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/gui/CloseRequest.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"
#include "viewer/TDrawloForm.h"

#include <exception>

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    platform::InstallGuiDialogs();
    // A close request (SIGTERM) closes the window as its close button does, whatever it is painting.
    platform::CloseRequests::Install();
    // The service reads its languages from "lg/" beside the program.
    CMultiLanguageSession language(LgRevision::Classic);
    FollowLanguageInQt();
    try {
        TDrawloForm form;
        if (argc > 1)
            form.SetPendingPath(argv[1]);
        form.ShowMaximised();
        platform::CloseRequests::SetHandler([&form] { return form.close(); });
        const int status = app.exec();
        platform::CloseRequests::SetHandler(nullptr);
        return status;
    } catch (const std::exception& e) {
        platform::ShowException(e.what());
    } catch (...) {
        platform::ShowException("");
    }
    return 0;
}
