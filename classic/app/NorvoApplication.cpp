#include "classic/app/NorvoApplication.h"

#include "classic/app/GlobalData.h"
#include "classic/app/LogWin.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelProject.h"
#include "common/forms/QtLanguage.h"
#include "common/lang/MultiLanguage.h"
#include "output/report/MVQPreviewForm.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/CloseRequest.h"

#include <QApplication>
#include <QIcon>

#include <string>

namespace classic {

namespace {

// The project named on the command line, opened before the main window lists the project's items.
// A name that names no file starts a new project under that name; a file that cannot be read as a
// project is reported, and the program goes on with the new empty project.
void OpenCommandLineProject(const std::string& path)
{
    FanSelProject& project = TheProject();
    if (!platform::FileExists(path)) {
        project.FilePath = path;
        return;
    }
    if (!project.LoadFromFile(path))
        project.ShowLoadError();
}

} // namespace

NorvoApplication::NorvoApplication() = default;

NorvoApplication::~NorvoApplication()
{
    platform::CloseRequests::SetHandler(nullptr);
    mainForm_.reset();
    splash_.reset();
}

bool NorvoApplication::Start(const std::vector<std::string>& arguments)
{
    const std::string settingsPath = platform::ProgramFile(platform::DesignPath(SettingsFileName));
    if (!platform::FileExists(settingsPath)) {
        platform::ShowMessage(MissingSettingsMessage);
        return false;
    }
    CMultiLanguage::SetCollectMode(true);
    CMultiLanguage::GetInstance().LoadConfig(platform::ProgramFolder() + "lib/lg/");
    TheGlobalData().Load();
    FollowLanguageInQt();
    // Norvo's report preview draws its own bitmap buttons: its folder holds no button pictures.
    TTMVQPreviewForm_5::SetClassicLook(true);
    if (platform::FileExists(TheGlobalData().ApplicationIcon))
        QApplication::setWindowIcon(QIcon(QString::fromStdString(TheGlobalData().ApplicationIcon)));
    // The updater gets this process's id in place of a window; its close request (SIGTERM) is
    // answered on the event loop by the main window's normal close with the save question.
    platform::CloseRequests::Install();
    platform::StartUpdater();

    splash_ = std::make_unique<TLogWin>();
    splash_->show();
    splash_->repaint();

    if (!arguments.empty())
        OpenCommandLineProject(arguments.front());
    // The base part under another spelling of the catalogue's path than the main window's, so that
    // the main window reads every part (the base part only once).
    TheParaData().OpenBase(platform::ProgramFolder() + "/Kestrane.par");

    // The title captions the program's own message boxes. It is not Qt's display name: Qt would
    // append that to every caption, the main window's "<title> [<project>]" included.
    platform::SetApplicationTitle(LgText("comm", ApplicationTitleText));

    mainForm_ = std::make_unique<TNorvoMainForm>(TheProject());
    platform::CloseRequests::SetHandler([form = mainForm_.get()] { return form->CloseRequested(); });
    splash_->StartFade();
    return true;
}

int NorvoApplication::Run()
{
    mainForm_->show();
    if (splash_->isVisible())
        splash_->raise();
    QApplication::exec();
    return 0;
}

} // namespace classic
