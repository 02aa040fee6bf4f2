/*
 * Shows a CAD drawing in a panel made of a tool bar over the paint box pb1, whose paint, mouse and
 * wheel callbacks lead to the pb1 handlers. OpenDrawing opens a file through cad_ and falls back
 * to the default drawing. It reopens the same path only when the file's fingerprint changed, and
 * fits every newly opened drawing to the window. Item drawings come from the template that
 * TheDwgTool fills for the item. Selection changes only mark a drawing as due; a single queued
 * call then shows it once the panel is visible, through the item getter set by FollowItem.
 * Painting hands off to picture_, whose callback repaints pb1.
 */
#include "classic/app/ShowDWGForm.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/project/DwgTool.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <string_view>

namespace classic {

namespace {

// The text group used both for LgText translations and for the failure text of a drawing that
// cannot be opened.
constexpr const char* kGroup = "TShowDWGForm *";
constexpr int kBarHeight = 33;
// The bar's colour 15658218 of the design, a blue-grey (the design's colours are BGR).
const QColor kBarColour(0xEA, 0xEB, 0xEE);

// Buttons start disabled; SetToolButtonsEnabled turns them on once a drawing opens.
QToolButton* MakeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(56, kBarHeight - 4);
    button->setEnabled(false);
    return button;
}

} // namespace

TShowDWGForm::TShowDWGForm(QWidget* owner)
    : QWidget(owner), cad_(CCADImage::kClassicOpenAttempts), picture_([this] { pb1->update(); })
{
    Build();
    const std::string fonts = platform::ProgramFolder() + "lib/fonts/";
    // The same lib/fonts folder of the program is given for both font-folder arguments.
    cad_.SetLibraryOptions(true, true, fonts, fonts, "txt.shx");
    translator_.SetForm(this);
}

TShowDWGForm::~TShowDWGForm() = default;

void TShowDWGForm::Build()
{
    setObjectName("ShowDWGForm");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // Aligned to fill the owner.
    if (QWidget* owner = parentWidget()) {
        QLayout* ownerLayout = owner->layout();
        if (!ownerLayout) {
            ownerLayout = new QVBoxLayout(owner);
            ownerLayout->setContentsMargins(0, 0, 0, 0);
        }
        ownerLayout->addWidget(this);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(kBarHeight);
    Panel1->setAutoFillBackground(true);
    QPalette barPalette = Panel1->palette();
    barPalette.setColor(QPalette::Window, kBarColour);
    Panel1->setPalette(barPalette);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    btnMove = MakeButton(Panel1, "btnMove", "平移");
    btnFull = MakeButton(Panel1, "btnFull", "充满");
    btnUp = MakeButton(Panel1, "btnUp", "放大");
    btnDown = MakeButton(Panel1, "btnDown", "缩小");
    btnScreen = MakeButton(Panel1, "btnScreen", "全屏显示");
    for (QToolButton* button : {btnMove, btnFull, btnUp, btnDown})
        bar->addWidget(button);
    bar->addStretch(1);
    bar->addWidget(btnScreen);
    // Pan mode is a button that stays down until clicked again.
    btnMove->setCheckable(true);
    btnMove->setChecked(true);

    // The paint box only forwards its events: paint, press, release, move with coordinates, and
    // wheel.
    pb1 = new DrawingPaintBox(this, {[this](QPainter& painter) { pb1Paint(painter); }, [this] { pb1MouseDown(); },
                                     [this] { pb1MouseUp(); }, [this](int x, int y) { pb1MouseMove(x, y); },
                                     [this](QWheelEvent& event) { pb1MouseWheel(event); }});
    column->addWidget(Panel1);
    column->addWidget(pb1, 1);

    connect(btnFull, &QToolButton::clicked, this, [this] { btnFullClick(); });
    connect(btnUp, &QToolButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QToolButton::clicked, this, [this] { btnDownClick(); });
    connect(btnScreen, &QToolButton::clicked, this, [this] { btnScreenClick(); });
}

std::string TShowDWGForm::DefaultDrawingPath() { return platform::ProgramFile("lib\\dwg\\default.dwg"); }

// The hash of the bytes is XORed with their size. An unreadable file gives 0, and identical
// content always gives the same value, so an unchanged file is not reopened.
std::size_t TShowDWGForm::Fingerprint(const std::string& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return 0;
    return std::hash<std::string_view>{}(bytes) ^ bytes.size();
}

void TShowDWGForm::OpenDrawing(const std::string& path)
{
    // Clears pan mode's drag, so a drag begun on the old drawing does not carry over to the next
    // one.
    panFlag_ = 0;
    // The same file shows on with its zoom and offsets. Items of one template share its filled
    // copy, so a copy filled again for another item is opened again. Before anything was shown an
    // empty path asks for the default drawing like any other.
    const bool same = !currentPath_.empty() && path == currentPath_;
    // With the same path, the call returns when nothing is open or when the fingerprint is
    // unchanged; only a changed file that is open is reopened. With no path shown yet, even an
    // empty path goes on, and because no file exists for it, the default drawing is shown.
    if (same && !(cad_.IsOpen() && Fingerprint(path) != openedFingerprint_))
        return;
    currentPath_ = path;
    if (!platform::FileExists(path))
        currentPath_ = DefaultDrawingPath();
    // Drops the old picture, so the previous drawing is not painted while the new one is opened.
    picture_.Forget();
    if (cad_.Open(currentPath_)) {
        openedFingerprint_ = Fingerprint(currentPath_);
        failureText_.clear();
        SetToolButtonsEnabled(true);
        // Each opened drawing starts in pan mode.
        btnMove->setChecked(true);
    } else {
        // The binding has said that the file could not be read; the paint box says which file and
        // why. The default is remembered, so asking for the failing file again tries it again.
        failureText_ = DrawingFailureText(cad_, currentPath_, kGroup);
        SetToolButtonsEnabled(false);
        currentPath_ = DefaultDrawingPath();
    }
    // Both outcomes end with fit-to-window, so a new drawing is shown whole.
    btnFullClick();
}

void TShowDWGForm::ShowItemDrawing(FanSelItem* item)
{
    // A direct show satisfies any pending due request.
    drawingDue_ = false;
    std::string path;
    try {
        // A null item gives an empty path, which OpenDrawing turns into the default drawing.
        path = item ? TheDwgTool().FillTemplate(*item) : std::string();
    } catch (...) {
        // The page never goes on showing another item's drawing as if it were this one's.
        OpenDrawing({});
        throw;
    }
    OpenDrawing(path);
}

void TShowDWGForm::FollowItem(std::function<FanSelItem*()> shownItem) { shownItem_ = std::move(shownItem); }

void TShowDWGForm::ItemDrawingDue()
{
    // If the panel is hidden now, showEvent posts the request later.
    drawingDue_ = true;
    if (isVisible())
        PostDueDrawing();
}

void TShowDWGForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (drawingDue_)
        PostDueDrawing();
}

void TShowDWGForm::PostDueDrawing()
{
    // Collapses many requests made before the event loop runs, such as while a project's list is
    // being filled, into one ShowDueDrawing.
    if (duePosted_)
        return;
    duePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            duePosted_ = false;
            ShowDueDrawing();
        },
        Qt::QueuedConnection);
}

void TShowDWGForm::ShowDueDrawing()
{
    // Hidden again meanwhile: the drawing waits for the next show.
    if (!drawingDue_ || !isVisible() || !shownItem_)
        return;
    // ShowItemDrawing may rethrow a fill failure after the default drawing is shown; from this
    // queued call it runs inside platform::RunGuarded.
    platform::RunGuarded([this] { ShowItemDrawing(shownItem_()); });
}

void TShowDWGForm::SetToolButtonsEnabled(bool enabled)
{
    for (QToolButton* button : {btnMove, btnFull, btnUp, btnDown, btnScreen})
        button->setEnabled(enabled);
}

void TShowDWGForm::ZoomAtPoint(bool zoomIn, int x, int y)
{
    cad_.Zoom(zoomIn ? WheelZoom : -WheelZoom, x, y);
    pb1->update();
}

void TShowDWGForm::btnFullClick()
{
    // The binding takes height before width.
    cad_.FitToWindow(pb1->height(), pb1->width());
    pb1->update();
}

void TShowDWGForm::btnUpClick()
{
    // The buttons zoom about the paint box's centre, while the wheel zooms about the cursor.
    cad_.Zoom(ButtonZoom, pb1->width() / 2, pb1->height() / 2);
    pb1->update();
}

void TShowDWGForm::btnDownClick()
{
    cad_.Zoom(-ButtonZoom, pb1->width() / 2, pb1->height() / 2);
    pb1->update();
}

void TShowDWGForm::btnScreenClick()
{
    // OpenDrawing always leaves a path, the requested file or the default, so the path is empty
    // only before the first open.
    if (currentPath_.empty())
        return;
    const std::string folder = platform::ProgramFolder();
    // Drawlo is started from the program folder with the drawing's path as its argument and that
    // folder as its working directory; if it fails to start, an error box is shown.
    if (!platform::StartProgram(folder + "Drawlo", {currentPath_}, folder))
        platform::MessageBox(LgText(kGroup, "全屏显示程序 Drawlo 无法启动。"), LgText(kGroup, "错误"),
                             platform::MB_ICONERROR);
}

void TShowDWGForm::pb1Paint(QPainter& painter)
{
    // The box is cleared to white on every paint, so with nothing open and no failure it stays
    // blank.
    painter.fillRect(pb1->rect(), Qt::white);
    if (cad_.IsOpen()) {
        // The picture of the view, painted on a thread of its own; while it is, the picture before
        // it, where the drawing now lies.
        picture_.Show(painter, cad_, pb1->size(), pb1->devicePixelRatio());
        if (picture_.Simplified())
            PaintSimplifiedNote(painter, pb1->rect(), kGroup);
        return;
    }
    // The failure text appears only while no drawing is open, centred and word-wrapped, inset 12
    // pixels from each edge.
    if (!failureText_.isEmpty()) {
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(pb1->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, failureText_);
    }
}

bool TShowDWGForm::PictureReady() const
{
    // The picture counts as ready only when it matches the binding's current view at the box's
    // size and pixel ratio.
    return cad_.IsOpen() && picture_.Shows(cad_, pb1->size(), pb1->devicePixelRatio());
}

void TShowDWGForm::pb1MouseDown()
{
    // A press starts a drag only in pan mode. With btnMove up, moves change nothing.
    if (btnMove->isChecked())
        panFlag_ = 1;
}

void TShowDWGForm::pb1MouseUp() { panFlag_ = 0; }

void TShowDWGForm::pb1MouseMove(int x, int y)
{
    // pan_ receives the flag and the binding, and pb1 is repainted only when it reports that the
    // view moved.
    if (pan_.MouseMove(x, y, panFlag_, cad_))
        pb1->update();
}

void TShowDWGForm::pb1MouseWheel(QWheelEvent& event)
{
    // wheel_ turns the angle delta into a signed count of whole notches. For example, -2 gives two
    // zoom-out steps about the cursor, and 0 does nothing.
    const int notches = wheel_.Add(event.angleDelta().y());
    const QPoint at = event.position().toPoint();
    for (int i = 0; i < std::abs(notches); ++i)
        ZoomAtPoint(notches > 0, at.x(), at.y());
}

TShowDWGForm* AttachDrawingPanel(TNorvoMainForm& mainForm)
{
    // The panel becomes a child of the page TabSheet4 and fills it.
    auto* panel = new TShowDWGForm(mainForm.TabSheet4);
    panel->FollowItem([&mainForm] { return mainForm.SelectedItem(); });
    panel->show();
    QObject::connect(mainForm.pct1, &QTabWidget::currentChanged, panel, [&mainForm, panel] {
        // Entering the page shows the selected item's drawing at once rather than through the due
        // request.
        if (mainForm.pct1->currentWidget() == mainForm.TabSheet4)
            panel->ShowItemDrawing(mainForm.SelectedItem());
    });
    // The page shows the selected item's drawing, not the one selected when it became active.
    QObject::connect(mainForm.lv1, &QTreeWidget::itemSelectionChanged, panel, [panel] { panel->ItemDrawingDue(); });
    return panel;
}

void ShowInDrawingPanel(TNorvoMainForm& mainForm)
{
    // If no panel has been attached to the page, nothing happens.
    if (auto* panel = mainForm.TabSheet4->findChild<TShowDWGForm*>())
        panel->ItemDrawingDue();
}

} // namespace classic
