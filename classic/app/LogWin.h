#pragma once
// TLogWin: Norvo's splash window. The entry point shows it (not modally) while the catalogue loads
// and the windows are built, and starts its fade right before the message loop: every 100 ms the
// fade step grows by 4 and the opacity falls by the step, and the window closes once the opacity
// is below the step (about one second).
#include "common/forms/LgForm.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace classic {

class TLogWin : public QWidget {
    Q_OBJECT

public:
    // Loads the splash picture of the settings; a picture that cannot be loaded shows nothing.
    explicit TLogWin(QWidget* owner = nullptr);

    // Switches the fade timer on.
    void StartFade();
    // One fade step.
    void tmr1Timer();

    // The opacity as the original's 8-bit alpha value (255 opaque).
    int AlphaBlendValue() const { return alpha_; }
    // The fade step, shared by the whole process; it starts at 1.
    static std::int32_t& FadeStep();

    QLabel* Image2 = nullptr;
    QWidget* Shape1 = nullptr;
    QTimer* tmr1 = nullptr;

private:
    CLgForm lgForm_;
    int alpha_ = 255;
};

} // namespace classic
