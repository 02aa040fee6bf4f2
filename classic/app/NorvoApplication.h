#pragma once
// Norvo's start-up and the windows the application owns. Start runs the entry point's sequence up
// to the message loop; Run shows the main window and runs the loop. The windows are destroyed in
// the reverse order of their creation.
#include <memory>
#include <string>
#include <vector>

namespace classic {

class TLogWin;
class TNorvoMainForm;

// The message shown when the settings file is missing (plain, never translated).
inline constexpr const char* MissingSettingsMessage = "File 'lib\\resource\\config.ini' Not Exists";
// The application title, translated in the group "comm".
inline constexpr const char* ApplicationTitleText = "岚朔风机选型软件";

class NorvoApplication {
public:
    NorvoApplication();
    ~NorvoApplication();
    NorvoApplication(const NorvoApplication&) = delete;
    NorvoApplication& operator=(const NorvoApplication&) = delete;

    // The start-up sequence with the command line's arguments (the first names a project file):
    // false when the program ends at once (no settings file).
    bool Start(const std::vector<std::string>& arguments);
    // Shows the main window (the splash stays above it while it fades) and runs the message loop.
    int Run();

    TLogWin* Splash() const { return splash_.get(); }
    TNorvoMainForm* MainForm() const { return mainForm_.get(); }

private:
    std::unique_ptr<TLogWin> splash_;
    std::unique_ptr<TNorvoMainForm> mainForm_;
};

} // namespace classic
