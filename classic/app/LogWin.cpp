/*
 * Builds the splash window: a fixed-size, frameless, always-on-top widget that shows the settings'
 * splash picture under a transparent blue frame, centred on its screen. StartFade starts a 100 ms
 * timer whose handler, tmr1Timer, lowers alpha_ by the process-wide FadeStep and closes the window
 * once alpha_ is below the step.
 */
#include "classic/app/LogWin.h"

#include "classic/app/GlobalData.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace classic {

namespace {

constexpr int SplashWidth = 523;
constexpr int SplashHeight = 362;

// The blue frame over the whole window.
class FrameShape : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::blue, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

std::int32_t& TLogWin::FadeStep()
{
    // A function-local static, so every TLogWin shares the step and keeps growing it; a later
    // splash starts from where an earlier fade left off.
    static std::int32_t step = 1;
    return step;
}

TLogWin::TLogWin(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("LogWin");
    setFixedSize(SplashWidth, SplashHeight);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(rect());
    Image2->setScaledContents(true);
    const QPixmap picture(QString::fromStdString(TheGlobalData().SplashPicture));
    if (!picture.isNull())
        Image2->setPixmap(picture);

    Shape1 = new FrameShape(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(rect());
    // Lets clicks pass through the frame to the picture under it.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    tmr1 = new QTimer(this);
    tmr1->setObjectName("tmr1");
    tmr1->setInterval(100);
    connect(tmr1, &QTimer::timeout, this, &TLogWin::tmr1Timer);

    lgForm_.SetForm(this);
    setWindowOpacity(1.0);
    // Centres the window on the screen the widget is on; with no screen it stays where it was
    // created.
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TLogWin::StartFade() { tmr1->start(); }

void TLogWin::tmr1Timer()
{
    std::int32_t& step = FadeStep();
    step += 4;
    // With the step starting at 1, the steps 5, 9, ..., 41 take alpha from 255 to 250, 241, ...,
    // 66, 25. The mask wraps the result into 0 to 255.
    alpha_ = (alpha_ - step) & 0xFF;
    setWindowOpacity(alpha_ / 255.0);
    // In that trace, 25 is below 41, so the tenth tick, after about one second, stops the timer
    // and closes the window.
    if (alpha_ < step) {
        tmr1->stop();
        close();
    }
}

} // namespace classic
