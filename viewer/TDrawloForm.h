#pragma once
// Drawlo's one window: a borderless, maximised view of one outline drawing with pan, fit, zoom in,
// zoom out, wheel zoom and a close button. The drawing named on the command line opens at the
// first resize, which comes when the maximised window is shown. A drawing is read on a thread of
// its own: meanwhile the window is painted with a message and a wait cursor, and can be closed. Its
// view is painted on a thread of its own too (DrawingPicture.h): the window answers while it is.
#include "cad/CadLibraryBinding.h"
#include "common/forms/LgForm.h"
#include "viewer/DrawingPicture.h"
#include "viewer/DrawingReadThread.h"
#include "viewer/DrawingView.h"

#include <QString>
#include <QWidget>

#include <string>

class QFrame;
class QPainter;
class QToolButton;

class TDrawloForm : public QWidget {
public:
    // The CAD library from the program folder.
    explicit TDrawloForm(QWidget* parent = nullptr);
    // The CAD library at a given path.
    explicit TDrawloForm(const std::string& cadLibraryPath, QWidget* parent = nullptr);
    ~TDrawloForm() override;

    // Shown maximised over the whole available screen, also where no window manager maximises a
    // window without a border.
    void ShowMaximised();
    // The drawing to open at the next resize (the command line's first argument).
    void SetPendingPath(std::string path) { pendingPath_ = std::move(path); }
    // Starts reading the drawing (the one beside the program when the file does not exist); asked
    // while another is read, it follows once that one is done.
    void OpenDrawing(const std::string& path);
    // Three zoom steps in or out about a point of the paint box.
    void ZoomAtPoint(bool zoomIn, int x, int y);

    const std::string& CurrentPath() const { return currentPath_; }
    const std::string& PendingPath() const { return pendingPath_; }
    int PanFlag() const { return panFlag_; }
    const CCADImage& Cad() const { return cad_; }
    // Why the last drawing could not be opened, as the window shows it; empty while none failed.
    const QString& FailureText() const { return failureText_; }
    // True while a drawing is read; the window then shows ReadingText.
    bool Reading() const { return reader_.Running(); }
    // Whether the picture of the drawing's view as it is now is painted and shown.
    bool PictureReady() const;
    // Whether the library painted the picture shown simplified (the window says so along its bottom).
    bool DrawingSimplified() const { return picture_.Simplified(); }
    const QString& ReadingText() const { return readingText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A read or a paint under way is asked to end: the program ends promptly once its window is gone.
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void PlacePanels();
    void SetToolButtonsEnabled(bool enabled);
    // Greys out zoom-in at the zoom limit, and brings it back below it.
    void UpdateZoomIn();
    QString DescribeFailure(const std::string& path) const;
    void DrawingRead(CCADImage::Reading reading);
    void PaintMessage(QPainter& painter, const QString& text);

    void btnFullClick();
    void btnUpClick();
    void btnDownClick();
    void BtnCloseClick();
    void pb1Paint(QPainter& painter);
    void pb1MouseDown();
    void pb1MouseUp();
    void pb1MouseMove(int x, int y);

    CCADImage cad_;
    int panFlag_ = 0;          // 1 while dragging in pan mode
    std::string currentPath_;
    CLgForm translator_;
    std::string pendingPath_;
    DrawingPanTracker pan_;
    WheelNotches wheel_;
    QString failureText_;
    QString readingText_;
    std::string nextPath_;     // asked for while another drawing was read
    // After the binding: a read under way ends before the library is unloaded.
    DrawingReadThread reader_;
    // After the binding: a paint under way ends before the drawing is closed.
    DrawingPicture picture_;

    DrawingPaintBox* pb1_ = nullptr;
    QFrame* panel1_ = nullptr;
    QFrame* panel2_ = nullptr;
    QToolButton* btnMove_ = nullptr;
    QToolButton* btnFull_ = nullptr;
    QToolButton* btnUp_ = nullptr;
    QToolButton* btnDown_ = nullptr;
    QToolButton* btnClose_ = nullptr;
};
