/*
 * Builds and drives the viewer window: a paint box covering the window, with two floating panels
 * of tool buttons wired to the CCADImage binding. Opening a drawing drops the picture, closes the
 * binding, greys out the tools and starts a DrawingReadThread. Its reading comes back in
 * DrawingRead, which either adopts it, enables the tools and fits the view, or keeps a failure
 * text. Painting shows the DrawingPicture while a drawing is open, and otherwise the reading or
 * failure message. Every zoom goes through ZoomWithinLimit and then UpdateZoomIn, so the zoom-in
 * button follows the limit.
 */
#include "viewer/TDrawloForm.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuiDialogs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdlib>

namespace {

constexpr const char* kGroup = "TDrawloForm *";
constexpr int kToolButtonWidth = 60;
constexpr int kToolButtonHeight = 40;
constexpr int kCloseButtonSize = 32;
// Zoom amounts of the binding: four per step.
constexpr int kButtonZoom = 30;
// Zooming in with the button, ZoomWithinLimit allows at most 7 whole steps (28) out of 30. Zooming
// out passes 30 to Zoom unchanged. The wheel amount of 12 is 3 steps per notch.
constexpr int kWheelZoom = 12;

QToolButton* MakeButton(QWidget* parent, const char* name, const char* picture, int width, int height)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(width, height);
    const QIcon icon(QString(":/drawlo/") + picture);
    button->setIcon(icon);
    // Uses the first size the icon offers, or 32×32 when it offers none.
    button->setIconSize(icon.availableSizes().value(0, QSize(32, 32)));
    return button;
}

} // namespace

TDrawloForm::TDrawloForm(QWidget* parent)
    : QWidget(parent), cad_(CCADImage::kClassicOpenAttempts), picture_([this] { pb1_->update(); })
{
    Build();
}

TDrawloForm::TDrawloForm(const std::string& cadLibraryPath, QWidget* parent)
    : QWidget(parent), cad_(CCADImage::kClassicOpenAttempts, cadLibraryPath), picture_([this] { pb1_->update(); })
{
    Build();
}

TDrawloForm::~TDrawloForm() = default;

void TDrawloForm::Build()
{
    setObjectName("DrawloForm");
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // With no wheel callback the box ignores the wheel, so it reaches this window's wheelEvent.
    pb1_ = new DrawingPaintBox(this, {[this](QPainter& painter) { pb1Paint(painter); }, [this] { pb1MouseDown(); },
                                      [this] { pb1MouseUp(); }, [this](int x, int y) { pb1MouseMove(x, y); }, {}});

    panel1_ = new QFrame(this);
    panel1_->setObjectName("Panel1");
    panel1_->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel1_->setLineWidth(1);
    panel1_->setAutoFillBackground(true);
    btnMove_ = MakeButton(panel1_, "btnMove", "move.bmp", kToolButtonWidth, kToolButtonHeight);
    btnFull_ = MakeButton(panel1_, "btnFull", "fit.bmp", kToolButtonWidth, kToolButtonHeight);
    btnUp_ = MakeButton(panel1_, "btnUp", "zoomin.bmp", kToolButtonWidth, kToolButtonHeight);
    btnDown_ = MakeButton(panel1_, "btnDown", "zoomout.bmp", kToolButtonWidth, kToolButtonHeight);
    int x = 1;
    // The buttons sit side by side inside the 1-px frame: x ends at 1+4·60 = 241, so the panel is
    // 242 by 42.
    for (QToolButton* button : {btnMove_, btnFull_, btnUp_, btnDown_}) {
        button->move(x, 1);
        x += kToolButtonWidth;
    }
    panel1_->setFixedSize(x + 1, kToolButtonHeight + 2);
    // Pan mode is a button that stays down until clicked again.
    btnMove_->setCheckable(true);
    btnMove_->setChecked(true);

    panel2_ = new QFrame(this);
    panel2_->setObjectName("Panel2");
    panel2_->setAutoFillBackground(true);
    btnClose_ = MakeButton(panel2_, "BtnClose", "close.bmp", kCloseButtonSize, kCloseButtonSize);
    panel2_->setFixedSize(kCloseButtonSize, kCloseButtonSize);

    connect(btnFull_, &QToolButton::clicked, this, [this] { btnFullClick(); });
    connect(btnUp_, &QToolButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown_, &QToolButton::clicked, this, [this] { btnDownClick(); });
    connect(btnClose_, &QToolButton::clicked, this, [this] { BtnCloseClick(); });

    translator_.SetForm(this);
    PlacePanels();
}

void TDrawloForm::ShowMaximised()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void TDrawloForm::PlacePanels()
{
    // The paint box fills the window and the panels float over it; raise keeps them on top.
    pb1_->setGeometry(rect());
    panel1_->move(0, 0);
    panel2_->move(width() - panel2_->width(), 0);
    panel1_->raise();
    panel2_->raise();
}

void TDrawloForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePanels();
    UpdateZoomIn();
    // Only a resize that finds a pending path opens it; the clear afterwards means later resizes
    // open nothing.
    if (!pendingPath_.empty()) {
        const std::string path = pendingPath_;
        OpenDrawing(path);
        pendingPath_.clear();
    }
}

void TDrawloForm::OpenDrawing(const std::string& path)
{
    // Ends any drag under way.
    panFlag_ = 0;
    // During a read only the latest request is kept; an earlier nextPath_ is overwritten.
    if (reader_.Running()) {
        nextPath_ = path;
        return;
    }
    if (path == currentPath_)
        return;
    if (!path.empty())
        currentPath_ = path;
    // A missing file falls back to default.dwg in the program folder. If that is missing too,
    // nothing is read and currentPath_ is left empty.
    if (!platform::FileExists(path)) {
        currentPath_ = platform::ProgramFolder() + "default.dwg";
        if (!platform::FileExists(currentPath_)) {
            currentPath_.clear();
            return;
        }
    }
    // After Close, IsOpen is false, so paints during the read show the reading text instead of the
    // old drawing.
    picture_.Forget();
    cad_.Close();
    failureText_.clear();
    SetToolButtonsEnabled(false);
    readingText_ = platform::ToQ(LgText(kGroup, "正在读取图纸，请稍候……")) + "\n" + platform::ToQ(currentPath_);
    pb1_->setCursor(Qt::WaitCursor);
    pb1_->update();
    // Running was checked above, so this Start always begins a read.
    reader_.Start(cad_, currentPath_, this, [this](CCADImage::Reading reading) { DrawingRead(std::move(reading)); });
}

void TDrawloForm::DrawingRead(CCADImage::Reading reading)
{
    readingText_.clear();
    pb1_->unsetCursor();
    // A stopped reading ends here without a message, and the tools stay greyed out.
    if (reading.stopped)
        return;
    // The wait text goes now, before a message box about the failed read can come up over it.
    pb1_->repaint();
    // A false result means the binding could not use the reading; the failure text is then built
    // from its state.
    if (cad_.Adopt(std::move(reading))) {
        SetToolButtonsEnabled(true);
        btnMove_->setChecked(true);
        // Fits the new drawing to the box and sets zoom-in's state.
        btnFullClick();
    } else {
        // The binding has said that the file could not be read; the window says which file and why,
        // and stays usable: the close button works and another drawing can be opened.
        failureText_ = DescribeFailure(currentPath_);
        pb1_->update();
    }
    if (!nextPath_.empty()) {
        // Moved out and cleared before OpenDrawing, which may set nextPath_ again. The read is
        // already handed over here, so the new one starts at once.
        const std::string next = std::move(nextPath_);
        nextPath_.clear();
        OpenDrawing(next);
    }
}

QString TDrawloForm::DescribeFailure(const std::string& path) const { return DrawingFailureText(cad_, path, kGroup); }

void TDrawloForm::SetToolButtonsEnabled(bool enabled)
{
    for (QToolButton* button : {btnMove_, btnFull_, btnUp_, btnDown_})
        button->setEnabled(enabled);
}

void TDrawloForm::UpdateZoomIn()
{
    // Without a drawing shown the tools keep the state reading or failing gave them.
    if (cad_.IsOpen() && !Reading())
        btnUp_->setEnabled(CanZoomIn(cad_, pb1_->width(), pb1_->height()));
}

void TDrawloForm::ZoomAtPoint(bool zoomIn, int x, int y)
{
    // With 12, each call is at most three steps, clamped at the limit when zooming in.
    ZoomWithinLimit(cad_, zoomIn ? kWheelZoom : -kWheelZoom, x, y, pb1_->width(), pb1_->height());
    UpdateZoomIn();
    pb1_->update();
}

void TDrawloForm::closeEvent(QCloseEvent* event)
{
    // Both are only asked to end here; reader_ is joined later, in its destructor.
    reader_.Stop();
    picture_.Stop();
    QWidget::closeEvent(event);
}

bool TDrawloForm::PictureReady() const
{
    // IsOpen comes first, so Shows is never asked about a closed drawing.
    return cad_.IsOpen() && picture_.Shows(cad_, pb1_->size(), pb1_->devicePixelRatio());
}

void TDrawloForm::wheelEvent(QWheelEvent* event)
{
    // Accepted even when nothing zooms, so the wheel does not pass on to a parent.
    event->accept();
    if (currentPath_.empty() || Reading())
        return;
    // One zoom per notch; a fine-grained wheel adds up its small turns to notches.
    const int notches = wheel_.Add(event->angleDelta().y());
    // The paint box covers the window from (0,0), but mapping keeps the zoom point in the box's
    // coordinates.
    const QPoint at = pb1_->mapFrom(this, event->position().toPoint());
    // Each notch zooms separately, so the limit applies per notch: two notches give up to 6 steps.
    for (int i = 0; i < std::abs(notches); ++i)
        ZoomAtPoint(notches > 0, at.x(), at.y());
}

void TDrawloForm::btnFullClick()
{
    // FitToWindow takes the height first.
    cad_.FitToWindow(pb1_->height(), pb1_->width());
    UpdateZoomIn();
    pb1_->update();
}

void TDrawloForm::btnUpClick()
{
    // Zooms about the centre of the paint box.
    ZoomWithinLimit(cad_, kButtonZoom, pb1_->width() / 2, pb1_->height() / 2, pb1_->width(),
                    pb1_->height());
    UpdateZoomIn();
    pb1_->update();
}

void TDrawloForm::btnDownClick()
{
    ZoomWithinLimit(cad_, -kButtonZoom, pb1_->width() / 2, pb1_->height() / 2, pb1_->width(),
                    pb1_->height());
    UpdateZoomIn();
    pb1_->update();
}

void TDrawloForm::BtnCloseClick() { close(); }

void TDrawloForm::pb1Paint(QPainter& painter)
{
    // The box is opaque-painted, so it is filled first or earlier pixels would show through.
    painter.fillRect(pb1_->rect(), Qt::white);
    if (cad_.IsOpen()) {
        // The picture of the view, painted on a thread of its own; while it is, the picture before
        // it, where the drawing now lies.
        picture_.Show(painter, cad_, pb1_->size(), pb1_->devicePixelRatio());
        if (picture_.Simplified())
            PaintSimplifiedNote(painter, pb1_->rect(), kGroup);
        return;
    }
    // While a read runs, this shows the reading text; otherwise the failure text, which may be
    // empty and so paint nothing.
    PaintMessage(painter, Reading() ? readingText_ : failureText_);
}

void TDrawloForm::PaintMessage(QPainter& painter, const QString& text)
{
    if (text.isEmpty())
        return;
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // The 20-px margins plus the panel height keep the text clear of the tool panel.
    painter.drawText(pb1_->rect().adjusted(20, kToolButtonHeight + 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                     text);
}

void TDrawloForm::pb1MouseDown()
{
    // A press starts a pan only in pan mode; a release always ends it.
    if (btnMove_->isChecked())
        panFlag_ = 1;
}

void TDrawloForm::pb1MouseUp() { panFlag_ = 0; }

void TDrawloForm::pb1MouseMove(int x, int y)
{
    // Repaints only when the tracker moved the offsets.
    if (pan_.MouseMove(x, y, panFlag_, cad_))
        pb1_->update();
}
