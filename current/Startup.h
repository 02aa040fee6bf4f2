#pragma once
// Norvo4's start-up, in the order the entry point runs it: settings, languages, pictures, title,
// catalogue, main window, updater, update log, splash window, then a new project on the
// project-data page and the message loop. Tests run the same steps with their own answer to the
// splash window and without the message loop.
#include <functional>
#include <memory>

class TLogWin;
class TMainUnit;
namespace selection {
class SelectionHost;
}

class Norvo4Startup {
public:
    struct Options {
        // Shows the splash window modally; empty: its own modal loop.
        std::function<void(TLogWin&)> runSplash;
        // Runs the message loop until the main window closes; off, Run returns once it is shown.
        bool runMessageLoop = true;
    };

    Norvo4Startup();
    explicit Norvo4Startup(Options options);
    ~Norvo4Startup();
    Norvo4Startup(const Norvo4Startup&) = delete;
    Norvo4Startup& operator=(const Norvo4Startup&) = delete;

    // Every step inside one guard: an exception that leaves a step is shown as the platform shows
    // exceptions, and start-up ends. Returns the program's exit code, 0.
    int Run();

    TMainUnit* MainWindow() const { return main_.get(); }
    TLogWin* Splash() const { return splash_.get(); }

private:
    void RunSteps();

    Options options_;
    std::unique_ptr<TMainUnit> main_;
    std::unique_ptr<TLogWin> splash_;
    // The selection engine's host before this start-up installed the run's own; back at the end.
    const selection::SelectionHost* previousHost_ = nullptr;
    bool hostInstalled_ = false;
};

// The update log that an update leaves behind in the program folder.
inline constexpr const char* UpdateLogFileName = "upgradelog.txt";
