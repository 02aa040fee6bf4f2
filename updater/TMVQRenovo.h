#pragma once
// Renovo's window: offers a newer release, and on "升级" downloads and checks the installer, asks
// the calling program to close, waits for it to end and runs the installer; "单独下载" hands the
// installer's address to the browser. The window fades in; it ends the program when it closes.
// Closing it during the download cancels the download: nothing is kept and nothing is run.
// On an X11 desktop it watches the calling program's windows, step by step and as they change: it
// shows when the caller asks nothing, rises over the caller's main window and asks for its user's
// attention; it never takes the keyboard by itself (CComeForward). The notice it ends with when the upgrade fails shows and comes
// forward the same way.
#include "common/forms/LgForm.h"
#include "platform/gui/DesktopWindows.h"
#include "platform/gui/GuiDialogs.h"
#include "updater/CallerWindows.h"
#include "updater/RenovoUpdate.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class QFrame;
class QLabel;
class QProgressBar;

class TMVQRenovo : public QWidget {
public:
    // The update must have found a newer release (CRenovoUpdate::CheckForNewRelease).
    explicit TMVQRenovo(renovo::CRenovoUpdate& update, QWidget* parent = nullptr);
    ~TMVQRenovo() override;

    // The caller's process id, read from the command line with the rules of atol.
    void SetCallerHandle(long long handle) { callerHandle_ = handle; }
    long long CallerHandle() const { return callerHandle_; }
    static long long HandleFromCommandLine(int argc, char** argv);

    // Shows the offer without taking the keyboard. The calling program, which started the updater
    // at its own start, may be asking its user a question, have opened its main window meanwhile,
    // or open it later: where its windows can be read the offer shows once its main window is up
    // and no question is open (at once when the number given names none of our running programs),
    // and comes forward as CComeForward says; elsewhere it shows at once, raised.
    void ShowOffer();
    // The desktop whose windows are watched; by default the X11 display the window shows on.
    void WatchOn(std::unique_ptr<platform::Desktop> desktop) { desktop_ = std::move(desktop); }

    void Label5Click(); // upgrade now
    void Label4Click(); // download separately

    int Alpha() const { return alpha_; }
    bool Busy() const { return busy_; }
    // Progress bar steps: the bar counts in this fixed range whatever the size of the download.
    static constexpr int kProgressSteps = 1000;
    // The position for `received` of `total` bytes (0: unknown) within 0..kProgressSteps.
    static int ProgressPosition(std::uint64_t received, std::uint64_t total);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void Timer1Timer();
    bool OnWork(std::uint64_t received, std::uint64_t total);
    void End();
    void EndWithMessage(const std::string& text);
    void SetWorkingFlags(Qt::WindowType flag, bool on);
    void Present(QWidget& window);
    bool Watch();
    void WatchStep();
    void NoticeChanges();
    void StartFadeIn();

    renovo::CRenovoUpdate& update_;
    long long callerHandle_ = 0;
    int alpha_ = 2;
    bool busy_ = false;
    bool downloading_ = false;
    bool cancelRequested_ = false;
    bool ending_ = false;
    CLgForm translator_;
    QTimer timer1_;
    // How often the caller's windows are looked at.
    static constexpr int kWatchIntervalMs = 250;
    std::unique_ptr<platform::Desktop> desktop_;
    // The window the watch brings forward: the offer, then the notice it ends with.
    QPointer<QWidget> watched_;
    renovo::CComeForward comeForward_;
    QTimer watch_;
    // Tells when the desktop's windows change, between two steps of the watch.
    std::unique_ptr<QSocketNotifier> changes_;
    platform::QuietBoxPresenter previousPresenter_;

    QFrame* shape1_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
