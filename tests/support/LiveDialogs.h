#pragma once
// The programs' own dialog backend (message boxes and file dialogs over Qt) for one test, with
// each box or file dialog it shows answered while its modal loop runs: `answer` sees the dialog as
// shown (its owner, its flags, what else is on screen) and may click or close it; a dialog it
// leaves open is rejected. The previous backend comes back at the end.
#include "platform/base/Dialogs.h"

#include <QTimer>

#include <functional>
#include <memory>

class QDialog;

namespace testsupport {

class LiveDialogs {
public:
    explicit LiveDialogs(std::function<void(QDialog&)> answer);
    ~LiveDialogs();
    LiveDialogs(const LiveDialogs&) = delete;
    LiveDialogs& operator=(const LiveDialogs&) = delete;

    // How many dialogs were answered.
    int Answered() const { return answered_; }

private:
    void Look();

    std::function<void(QDialog&)> answer_;
    std::unique_ptr<platform::DialogBackend> previous_;
    QTimer poll_;
    int answered_ = 0;
    bool looking_ = false;
};

} // namespace testsupport
