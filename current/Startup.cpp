/*
 * Runs the program's start-up in a fixed order. It installs this run's answers for the project
 * model and the selection engine. It then reads the inner-mode setting and loads the languages,
 * pictures and catalogue. Next it makes the main window, starts the updater, and shows the splash
 * window; unless the splash ends the program, it shows the main window and enters the message
 * loop. Both answer objects read the same global data, so the values RunSteps stores there are
 * what they report. The destructor clears the close handler, drops both windows and puts back the
 * earlier selection host.
 */
#include "current/Startup.h"

#include "common/catalogue/DataMgr.h"
#include "common/forms/QtLanguage.h"
#include "common/lang/MultiLanguage.h"
#include "controls/MyImage.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/CloseRequest.h"
#include "platform/gui/GuardedApplication.h"
#include "project/ProjectSettings.h"
#include "selection/SelectionHost.h"

#include <QApplication>


namespace {

// What the project model asks of the run, answered from the global settings.
class GlobalProjectSettings final : public project::ProjectSettings {
public:
    int ProductLine() const override { return TheGlobalData().productLine; }
    bool InnerMode() const override { return TheGlobalData().innerMode; }
    std::string LanguageCode() const override { return TheGlobalData().languageCode; }
    std::string RunStamp() const override { return TheGlobalData().runStamp; }
    std::string CurvePicturePath() const override { return TheGlobalData().curvePicturePath; }
};

// What the selection engine asks of the run: the product line the splash chose, and whether the
// workbench has been made (the motor check waits for it).
class GlobalSelectionHost final : public selection::SelectionHost {
public:
    int ProductLine() const override { return TheGlobalData().productLine; }
    bool WorkbenchExists() const override { return DgvUnit() != nullptr; }
};

const char* ApplicationTitleFor(const std::string& languageCode)
{
    // Any language code other than "cn" gets the English title.
    return languageCode == "cn" ? "岚朔风机选型软件" : "Kestrane Fan Selection Software";
}

} // namespace

Norvo4Startup::Norvo4Startup() : Norvo4Startup(Options{}) {}

Norvo4Startup::Norvo4Startup(Options options) : options_(std::move(options)) {}

Norvo4Startup::~Norvo4Startup()
{
    // The close handler may hold the main window's raw pointer, so it is cleared before main_ is
    // destroyed below.
    if (main_)
        platform::CloseRequests::SetHandler(nullptr);
    splash_.reset();
    main_.reset();
    // Restores the host that was active before RunSteps installed this run's, and only if RunSteps
    // did install it.
    if (hostInstalled_)
        selection::InstallSelectionHost(previousHost_);
}

int Norvo4Startup::Run()
{
    try {
        RunSteps();
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
    } catch (...) {
        platform::ShowException({});
    }
    // Returns 0 both when the steps finished and when an exception was shown.
    return 0;
}

void Norvo4Startup::RunSteps()
{
    // Static, so the address handed to the project model stays valid after this function and this
    // object end.
    static const GlobalProjectSettings projectSettings;
    project::InstallProjectSettings(&projectSettings);
    static const GlobalSelectionHost selectionHost;
    // The guard keeps a second call of RunSteps from overwriting previousHost_ with this run's own
    // host, which would leave the destructor nothing to restore.
    if (!hostInstalled_) {
        previousHost_ = selection::InstallSelectionHost(&selectionHost);
        hostInstalled_ = true;
    }
    CGlobalData& global = TheGlobalData();
    const std::string folder = platform::ProgramFolder();

    global.innerMode = ReadInnerModeSetting(platform::ProgramFile(SettingsFileName));

    CMultiLanguage::SetCollectMode(true);
    CMultiLanguage& language = CMultiLanguage::GetInstance();
    language.LoadConfig(folder + "lib/lg/");
    // An empty current language falls back to "cn", which also picks the Chinese title below.
    global.languageCode = language.CurrentLanguage().empty() ? "cn" : language.CurrentLanguage();
    FollowLanguageInQt();

    CMyImage::Instance().SetFolder(folder + "res/img/");
    platform::SetApplicationTitle(ApplicationTitleFor(global.languageCode));

    // A failed catalogue load only warns; start-up goes on with whatever the data manager holds.
    if (!TheDataMgr().Load(folder))
        platform::MessageBox("Data file read failed", "Error", platform::MB_ICONWARNING);

    main_ = std::make_unique<TMainUnit>();
    // Publishes the window through the global MainUnit pointer, while main_ keeps ownership.
    MainUnit = main_.get();
    main_->setWindowTitle(QString::fromStdString(platform::ApplicationTitle()));

    // The updater asks this process to close by its id, which stands in for the window handle; a
    // request that comes while the splash window is open waits for the main window.
    platform::CloseRequests::Install();
    platform::StartUpdater();
    const std::string updateLog = folder + UpdateLogFileName;
    if (platform::FileExists(updateLog))
        platform::OpenDocument(updateLog);

    splash_ = std::make_unique<TLogWin>();
    if (options_.runSplash)
        options_.runSplash(*splash_);
    else
        splash_->exec();
    // When the splash ends the program, the main window is never shown and the update log stays on
    // disk; otherwise it is deleted next.
    if (splash_->EndsProgram())
        return;

    platform::DeleteFile(updateLog);
    main_->InitMainWindow();
    main_->show();
    platform::CloseRequests::SetHandler([window = main_.get()] { return window->CloseRequested(); });
    // Without the message loop, Run returns with the main window shown and still owned by this
    // object.
    if (options_.runMessageLoop)
        QApplication::exec();
}
