#pragma once
// TShowDWGForm: the outline drawing of the current item on the main window's page "尺寸图". A
// borderless panel filling the page: a tool bar (pan, fit, zoom in, zoom out and, at the right
// edge, full screen in Drawlo) over the paint box pb1, in which the wheel zooms about the cursor.
// The page shows the item's filled template, or the default drawing "lib/dwg/default.dwg" when the
// item has none.
#include "cad/CadLibraryBinding.h"
#include "common/forms/LgForm.h"
#include "viewer/DrawingPicture.h"
#include "viewer/DrawingView.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QFrame;
class QPainter;
class QToolButton;
class QWheelEvent;

namespace classic {

class FanSelItem;
class TNorvoMainForm;

class TShowDWGForm : public QWidget {
public:
    // Zoom amounts of the binding (four per 4 % step): a button click is 7 steps, a wheel notch 1.
    static constexpr int ButtonZoom = 30;
    static constexpr int WheelZoom = 6;

    // Made a child of the owner, filling it; binds the CAD library of the program folder and writes
    // its font settings. The tool buttons stay disabled until a drawing opens.
    explicit TShowDWGForm(QWidget* owner);
    ~TShowDWGForm() override;

    // Shows the drawing at the path: the one already shown stays as it is (zoom and offsets kept)
    // unless its file has changed since; a path naming no file shows the default drawing.
    void OpenDrawing(const std::string& path);
    // One wheel step in or out about a point of the paint box.
    void ZoomAtPoint(bool zoomIn, int x, int y);
    // The page became active: the item's template filled and shown (no item, or an item without a
    // drawing: the default drawing). A failure to fill is raised after the default is shown.
    void ShowItemDrawing(FanSelItem* item);
    // Where the panel learns which item the window shows.
    void FollowItem(std::function<FanSelItem*()> shownItem);
    // The window shows another item, or the item shown changed: its drawing is shown once the panel
    // is on screen and the events at hand are handled (a project's whole list is filled first).
    void ItemDrawingDue();

    const std::string& CurrentPath() const { return currentPath_; }
    int PanFlag() const { return panFlag_; }
    const CCADImage& Cad() const { return cad_; }
    // Why the last drawing could not be opened, as the paint box shows it; empty while none failed.
    const QString& FailureText() const { return failureText_; }
    // Whether the picture of the drawing's view as it is now is painted and shown: the view is
    // painted on a thread of its own, and the panel answers while it is.
    bool PictureReady() const;
    // Whether the library painted the picture shown simplified (the panel says so along its bottom).
    bool DrawingSimplified() const { return picture_.Simplified(); }
    // The default drawing's path.
    static std::string DefaultDrawingPath();

    // ---- handlers, named as the form binds them ------------------------------------------
    void btnFullClick();
    void btnUpClick();
    void btnDownClick();
    void btnScreenClick();
    void pb1Paint(QPainter& painter);
    void pb1MouseDown();
    void pb1MouseUp();
    void pb1MouseMove(int x, int y);
    void pb1MouseWheel(QWheelEvent& event);

    // ---- controls, named as in the form --------------------------------------------------
    DrawingPaintBox* pb1 = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* btnMove = nullptr;
    QToolButton* btnFull = nullptr;
    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;
    QToolButton* btnScreen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void PostDueDrawing();
    void ShowDueDrawing();
    void SetToolButtonsEnabled(bool enabled);
    // A digest of the file's bytes; 0 when it cannot be read.
    static std::size_t Fingerprint(const std::string& path);

    CCADImage cad_;
    // After the binding: a paint under way ends before the drawing is closed.
    DrawingPicture picture_;
    int panFlag_ = 0;            // 1 while a button drags in pan mode
    std::string currentPath_;
    CLgForm translator_;
    std::size_t openedFingerprint_ = 0;
    DrawingPanTracker pan_;
    WheelNotches wheel_;
    QString failureText_;
    std::function<FanSelItem*()> shownItem_;
    bool drawingDue_ = false;
    bool duePosted_ = false;
};

// Makes the drawing panel on the main window's page "尺寸图" and shows the selected item's drawing
// whenever that page becomes active, and whenever the window shows another item while the page is
// on screen, or comes back on screen after it did.
TShowDWGForm* AttachDrawingPanel(TNorvoMainForm& mainForm);
// The window shows another item, or the item shown changed.
void ShowInDrawingPanel(TNorvoMainForm& mainForm);

} // namespace classic
