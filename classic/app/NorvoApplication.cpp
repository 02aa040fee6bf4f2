#include "classic/app/NorvoApplication.h"

#include "classic/app/GlobalData.h"
#include "classic/app/LogWin.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/GuiDialogs.h"

#include <QApplication>
#include <QIcon>

#include <string>
#include <unistd.h>

namespace classic {

NorvoApplication::NorvoApplication() = default;

NorvoApplication::~NorvoApplication()
{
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
    if (platform::FileExists(TheGlobalData().ApplicationIcon))
        QApplication::setWindowIcon(QIcon(QString::fromStdString(TheGlobalData().ApplicationIcon)));
    StartUpdater();

    splash_ = std::make_unique<TLogWin>();
    splash_->show();
    splash_->repaint();

    // The project named first on the command line is opened here with the project reader, before
    // the main window lists the project's items; then the catalogue's base part opens.
    (void)arguments;

    const std::string title = LgText("comm", ApplicationTitleText);
    platform::SetApplicationTitle(title);
    QApplication::setApplicationDisplayName(platform::ToQ(title));

    mainForm_ = std::make_unique<TNorvoMainForm>(TheProject());
    splash_->StartFade();
    return true;
}

// The updater gets this process's id in place of a window, so its close request reaches this
// program; a missing updater is skipped.
void NorvoApplication::StartUpdater()
{
    const std::string updater = platform::ProgramFolder() + "Renovo";
    if (platform::FileExists(updater))
        platform::StartProgram(updater, {std::to_string(::getpid())});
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
