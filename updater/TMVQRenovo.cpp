#include "updater/TMVQRenovo.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Process.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>

namespace {

constexpr const char* kGroup = "TMVQRenovo *";
constexpr int kClientWidth = 439;
constexpr int kClientHeight = 130;

// A label that acts as a link: blue, underlined, a hand cursor, a click on release inside it.
class LinkLabel : public QLabel {
public:
    LinkLabel(QWidget* parent, const char* name, const char* text, std::function<void()> onClick)
        : QLabel(QString::fromUtf8(text), parent), onClick_(std::move(onClick))
    {
        setObjectName(name);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        // Blue while it can be clicked; a disabled link keeps the platform's grey.
        p.setColor(QPalette::Active, QPalette::WindowText, Qt::blue);
        p.setColor(QPalette::Inactive, QPalette::WindowText, Qt::blue);
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

std::string Tr(const char* chinese) { return LgText(kGroup, chinese); }

void KeepAlive() { QCoreApplication::processEvents(); }

// Where `window` is on the screen, in the screen's pixels; where it will show while it is not shown:
// a dialog shows centred over the window it belongs to.
platform::ScreenArea ScreenAreaOf(const QWidget& window)
{
    QRect frame = window.frameGeometry();
    if (!window.isVisible() && window.parentWidget()) {
        frame.setSize(window.sizeHint().expandedTo(window.minimumSize()));
        frame.moveCenter(window.parentWidget()->window()->frameGeometry().center());
    }
    const qreal scale = window.devicePixelRatioF();
    return {qRound(frame.x() * scale), qRound(frame.y() * scale), qRound(frame.width() * scale),
            qRound(frame.height() * scale)};
}

// Platforms without window opacity (the offscreen one of the tests) would warn on every step.
void SetAlpha(QWidget& window, int alpha)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal")
        window.setWindowOpacity(alpha / 255.0);
}

} // namespace

TMVQRenovo::TMVQRenovo(renovo::CRenovoUpdate& update, QWidget* parent) : QWidget(parent), update_(update)
{
    Build();
    timer1_.setInterval(10);
    QObject::connect(&timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
    watch_.setInterval(kWatchIntervalMs);
    QObject::connect(&watch_, &QTimer::timeout, this, [this] { WatchStep(); });
    previousPresenter_ = platform::SetQuietBoxPresenter([this](QWidget& box) { Present(box); });
    StartFadeIn();
}

void TMVQRenovo::StartFadeIn()
{
    alpha_ = 2;
    SetAlpha(*this, alpha_);
    timer1_.start();
}

TMVQRenovo::~TMVQRenovo() { platform::SetQuietBoxPresenter(std::move(previousPresenter_)); }

long long TMVQRenovo::HandleFromCommandLine(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += (i > 1 ? " " : "") + std::string(argv[i]);
    return platform::CAtol(text);
}

void TMVQRenovo::Build()
{
    setObjectName("MVQRenovo");
    setWindowTitle("Upgrade");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(platform::DesignFont("宋体", 9.75));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    shape1_ = new QFrame(this);
    shape1_->setObjectName("Shape1");
    shape1_->setStyleSheet("QFrame#Shape1 { border: 1px solid #7f9db9; }");
    shape1_->setGeometry(0, 0, kClientWidth, kClientHeight);

    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setPixmap(QPixmap(":/renovo/logo.bmp"));
    image1_->setGeometry(12, 12, 48, 48);

    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->setGeometry(76, 12, 10, 16);
    label3_ = new QLabel(this);
    label3_->setObjectName("Label3");
    label3_->setGeometry(76, 100, 10, 16);

    label6_ = new QLabel(QString::fromUtf8("新版岚朔风机选型软件，是否需要升级?"), this);
    label6_->setObjectName("Label6");
    label6_->setGeometry(76, 20, 350, 36);
    label6_->setWordWrap(true);
    QPalette black = label6_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    label6_->setPalette(black);

    progress_ = new QProgressBar(this);
    progress_->setObjectName("FlatProgressBar1");
    progress_->setGeometry(76, 60, 340, 14);
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->hide();

    label5_ = new LinkLabel(this, "Label5", "升级", [this] { Label5Click(); });
    label5_->setGeometry(186, 96, 100, 20);
    label5_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label4_ = new LinkLabel(this, "Label4", "单独下载", [this] { Label4Click(); });
    label4_->setGeometry(296, 96, 130, 20);
    label4_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    translator_.SetForm(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMVQRenovo::ShowOffer()
{
    // The window manager is told not to give it the keyboard as it maps (_NET_WM_USER_TIME 0).
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    Present(*this);
}

// Shows `window`, the offer or a notice (made to show without the keyboard), as the watch decides;
// where the desktop cannot be read, at once and raised. A notice takes the place of the offer: the
// offer no longer asks for attention, the notice does.
void TMVQRenovo::Present(QWidget& window)
{
    if (watched_ == &window && watch_.isActive())
        return;
    if (watched_ && comeForward_.AsksAttention())
        desktop_->AskAttention(static_cast<std::uint32_t>(watched_->winId()), false);
    watched_ = &window;
    comeForward_ = renovo::CComeForward{};
    if (!Watch()) {
        window.show();
        window.raise();
        return;
    }
    WatchStep();
}

bool TMVQRenovo::Watch()
{
    if (!desktop_)
        desktop_ = std::make_unique<platform::DesktopWindows>();
    if (!desktop_->Available())
        return false;
    if (!changes_) {
        const int descriptor = desktop_->WatchChanges();
        if (descriptor >= 0) {
            changes_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
            QObject::connect(changes_.get(), &QSocketNotifier::activated, this, [this] { NoticeChanges(); });
        }
    }
    watch_.start();
    return true;
}

// A question of the caller may open and close between two steps: the desktop is looked at as its
// windows change, so that the next step knows the question was there.
void TMVQRenovo::NoticeChanges()
{
    // Taken in whether or not it is needed: what is left untaken keeps the descriptor readable.
    if (!desktop_->TakeChanges() || !watched_ || !watch_.isActive())
        return;
    comeForward_.Notice(desktop_->Read(), callerHandle_);
}

void TMVQRenovo::WatchStep()
{
    if (!watched_ || !comeForward_.CanStillAct()) {
        watch_.stop();
        return;
    }
    QWidget& window = *watched_;
    const platform::WindowStack stack = desktop_->Read();
    const auto own = static_cast<std::uint32_t>(window.winId());
    const bool callerRuns = update_.CallerRuns(callerHandle_);
    const renovo::Move move = comeForward_.Step(stack, own, ScreenAreaOf(window), callerHandle_, callerRuns);
    if (move.show) {
        // The offer, shown later than made, fades in from here.
        if (&window == this)
            StartFadeIn();
        window.show();
    }
    if (move.stacking != renovo::Stacking::Keep)
        desktop_->Restack(own, move.stacking == renovo::Stacking::Raise);
    if (move.attention != renovo::Attention::Keep)
        desktop_->AskAttention(own, move.attention == renovo::Attention::Ask);
    // A change told while this step asked for its answers waits in the connection, where the
    // descriptor does not show it.
    NoticeChanges();
}

void TMVQRenovo::Timer1Timer()
{
    if (alpha_ < 250) {
        alpha_ += 5;
        SetAlpha(*this, alpha_);
    } else {
        timer1_.stop();
    }
}

int TMVQRenovo::ProgressPosition(std::uint64_t received, std::uint64_t total)
{
    if (total == 0)
        return 0;
    if (received >= total)
        return kProgressSteps;
    // received < total, so the quotient is below kProgressSteps; the product is kept in 128 bits.
    return static_cast<int>(static_cast<unsigned __int128>(received) * kProgressSteps / total);
}

bool TMVQRenovo::OnWork(std::uint64_t received, std::uint64_t total)
{
    if (total == 0) {
        // Of unknown length: the bar shows that work goes on.
        progress_->setRange(0, 0);
    } else {
        progress_->setRange(0, kProgressSteps);
        progress_->setValue(ProgressPosition(received, total));
    }
    KeepAlive();
    return !cancelRequested_;
}

void TMVQRenovo::Label5Click()
{
    if (busy_)
        return;
    timer1_.stop();
    if (platform::MessageBox(Tr("软件升级需要关闭主程序，是否继续?"), Tr(platform::CaptionWarning),
                             platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    busy_ = true;
    label4_->setEnabled(false);
    label5_->setEnabled(false);
    // Not topmost yet: the caller is still to be closed, and its save question must not open
    // under this window. The close button cancels the download.
    label6_->setText(platform::ToQ(Tr("正在下载，请稍候...")));
    label6_->repaint();
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(0);
    progress_->show();
    progress_->repaint();
    label5_->hide();

    // Download and check first: the caller is asked to close only for an installer that can run.
    downloading_ = true;
    const renovo::DownloadResult download =
        update_.DownloadInstaller([this](std::uint64_t received, std::uint64_t total) { return OnWork(received, total); });
    downloading_ = false;
    if (download.status == renovo::DownloadStatus::Cancelled) {
        End();
        return;
    }
    if (download.status == renovo::DownloadStatus::ChecksumMissing ||
        download.status == renovo::DownloadStatus::ChecksumMismatch) {
        EndWithMessage(Tr("安装程序校验失败，未运行安装程序。"));
        return;
    }
    if (!download.Ok()) {
        EndWithMessage("download file  failed");
        return;
    }
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(kProgressSteps);
    // From here on the caller is closed and the installer runs: nothing to cancel.
    SetWorkingFlags(Qt::WindowCloseButtonHint, false);
    // The caller may ask its user whether to save first; this window says what it waits for.
    label6_->setText(platform::ToQ(Tr("正在等待主程序关闭，请稍候...")));
    label6_->repaint();
    KeepAlive();

    const renovo::CloseOutcome closed = update_.CloseCaller(callerHandle_, KeepAlive);
    if (closed == renovo::CloseOutcome::StillRunning) {
        EndWithMessage(Tr("主程序没有关闭，未运行安装程序。"));
        return;
    }
    // With the caller gone there is nothing left to cover: topmost while the installer runs.
    SetWorkingFlags(Qt::WindowStaysOnTopHint, true);
    label6_->setText(platform::ToQ(Tr("正在安装，请稍候...")));
    label6_->repaint();
    switch (update_.RunInstaller(KeepAlive)) {
    case renovo::InstallStatus::Installed:
        End();
        return;
    case renovo::InstallStatus::NotRecorded:
        // Unrecorded, the same release would be offered again at every start.
        EndWithMessage(Tr("新版本已安装，但无法在以下文件中记录其发布日期：") + "\n" + update_.LocalIniPath());
        return;
    default:
        EndWithMessage(Tr("安装程序运行失败。"));
        return;
    }
}

void TMVQRenovo::SetWorkingFlags(Qt::WindowType flag, bool on)
{
    // Changing the flags hides a window; it comes back without taking the focus.
    const bool visible = isVisible();
    setWindowFlag(flag, on);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (visible)
        show();
}

void TMVQRenovo::Label4Click()
{
    if (busy_)
        return;
    const std::string address = update_.SeparateDownloadAddress();
    if (!address.empty())
        platform::OpenDocument(address);
    close();
}

void TMVQRenovo::EndWithMessage(const std::string& text)
{
    // The last word may come while the user types into the caller: it never takes the keyboard,
    // and comes forward over the caller's windows as the offer does.
    platform::MessageBox(text, platform::ApplicationTitle(), platform::MB_OK | platform::MB_NOFOCUS);
    End();
}

void TMVQRenovo::End()
{
    busy_ = false;
    ending_ = true;
    close();
}

void TMVQRenovo::closeEvent(QCloseEvent* event)
{
    // Closing during the download cancels it; the window ends once the transfer has stopped and
    // its temporary file is gone. While the caller closes or the installer runs it stays.
    if (busy_ && !ending_) {
        if (downloading_)
            cancelRequested_ = true;
        event->ignore();
        return;
    }
    timer1_.stop();
    watch_.stop();
    event->accept();
}
