#pragma once
// The application object of every program: each event is delivered inside one guard, so an
// exception that leaves an event handler is shown the way the original platform showed it and the
// program goes on. No exception crosses the Qt event loop.
//
// Where no display can be opened, making the object ends the program with one line on the error
// output ("Norvo4: no display can be opened (DISPLAY is not set); ...") and exit status 1, in place
// of Qt's messages and abort.
#include <QApplication>
#include <functional>

namespace platform {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `handler` inside the guard (for callbacks that do not come through notify, such as timers
// driven by the caller); returns false when it raised.
bool RunGuarded(const std::function<void()>& handler);

} // namespace platform
