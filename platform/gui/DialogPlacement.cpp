/*
 * Frames one dialog with a snapshot of the program's top-level windows, taken when the object is
 * made. Each visible splash window is hidden under a SplashWatch that shows it again when the
 * object goes, unless it was closed meanwhile. An owner is then chosen, and the stay-on-top flag
 * is noted if any visible window still carries it. Apply only copies that flag onto the dialog, so
 * it has to run before the dialog is shown.
 */
#include "platform/gui/DialogPlacement.h"

#include <QApplication>
#include <QEvent>

namespace platform {
namespace {

bool IsSplash(const QWidget& window) { return window.windowType() == Qt::SplashScreen; }

// Plain windows and dialogs can own a dialog; tool windows (the wait window), splash windows,
// menus and tips cannot, since they come and go on their own.
bool CanOwn(const QWidget* window)
{
    if (!window || !window->isVisible())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

bool StaysOnTop(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return window.isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
           window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The order of preference is a visible modal widget, then the first ownable stay-on-top window in
// topLevelWidgets order, then the active window, then the first ownable window met. The result is
// null when nothing can own.
QWidget* ChooseOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget* any = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!CanOwn(window))
            continue;
        if (StaysOnTop(*window))
            return window;
        if (!any)
            any = window;
    }
    // Checked after the loop, so a stay-on-top window wins over the active one.
    if (QWidget* active = QApplication::activeWindow(); CanOwn(active))
        return active;
    return any;
}

} // namespace

// A splash window hidden for the dialog's time; it notes a close that comes meanwhile.
class DialogPlacement::SplashWatch : public QObject {
public:
    explicit SplashWatch(QWidget& splash) : splash_(&splash)
    {
        // The filter goes in before the hide, so a close that follows the hide is still seen.
        splash.installEventFilter(this);
        splash.hide();
    }
    ~SplashWatch() override
    {
        // The QPointer is null once the splash was deleted, and then there is nothing to restore.
        if (!splash_)
            return;
        splash_->removeEventFilter(this);
        if (!closed_)
            splash_->show();
    }
    SplashWatch(const SplashWatch&) = delete;
    SplashWatch& operator=(const SplashWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == splash_ && event->type() == QEvent::Close)
            closed_ = true;
        // Returning false lets the close go on; the filter only notes it.
        return false;
    }

private:
    QPointer<QWidget> splash_;
    bool closed_ = false;
};

DialogPlacement::DialogPlacement()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && IsSplash(*window))
            hiddenSplashes_.push_back(std::make_unique<SplashWatch>(*window));
    owner_ = ChooseOwner();
    // Computed after the splashes were hidden, so a splash's own stay-on-top flag no longer
    // counts.
    for (const QWidget* window : QApplication::topLevelWidgets())
        keepOnTop_ = keepOnTop_ || StaysOnTop(*window);
}

DialogPlacement::~DialogPlacement() = default;

void DialogPlacement::Apply(QWidget& dialog) const
{
    // The flag is only ever set here, never cleared.
    if (keepOnTop_)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace platform
