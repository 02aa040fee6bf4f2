#pragma once
// TCurveViewForm: the performance picture of one item's chosen candidate inside another window
// (the main window's page "曲线图", the candidates pop-up). Belt-driven, direct-driven and pipe
// fans show the picture their presenter renders into the curve-picture file, which the user drags
// around; axial fans are drawn directly, and dragging over the chart reads the candidate off its
// curve: the candidate is recalculated at the flow under the mouse and shown in the pop-up's grid.
//
// The view works on a private copy of the item, so neither a drag nor a read-out touches the
// project.
#include <QImage>
#include <QWidget>

#include <memory>

class ChartCanvas;

namespace classic {

class FanSelItem;
class TNorvoMainForm;

class TCurveViewForm : public QWidget {
public:
    // Size of a view made inside a host window, before its creator sizes it.
    static constexpr int HostedLeft = 5, HostedTop = 5, HostedWidth = 900, HostedHeight = 538;

    // With a host the view is a child of it at (5, 5), 900 x 538; without one an ordinary window.
    explicit TCurveViewForm(QWidget* host);
    ~TCurveViewForm() override;

    // Takes a copy of the item (nothing without an item; "No Fan" without a chosen candidate) and
    // the size to build its picture at; the pan starts at (0, 0). The caller repaints.
    void SetItem(FanSelItem* item, int width, int height);
    // Shows another candidate of the copy; the pan starts at (0, 0).
    void SelectCandidate(int index);

    // ---- handlers, named as the form binds them ------------------------------------------
    void PaintBox1MouseDown(Qt::MouseButton button, int x, int y);
    void PaintBox1MouseMove(int x, int y);
    void PaintBox1MouseUp();
    // Paints the view into its buffer (what the paint box puts on screen).
    void PaintBox1Paint();

    // ---- state -----------------------------------------------------------------------------
    FanSelItem* Item() const { return item_.get(); }
    int Kind() const { return kind_; }
    int PanX() const { return panX_; }
    int PanY() const { return panY_; }
    bool Dragging() const { return dragging_; }
    bool NeedsRedraw() const { return redraw_; }
    int PictureWidth() const { return width_; }
    int PictureHeight() const { return height_; }
    const QImage& Picture() const { return picture_; }
    // What the paint box shows, as painted last.
    const QImage& Buffer() const { return buffer_; }

    QWidget* PaintBox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PaintBox;
    struct AxialStamp;

    void Repaint();
    void UpdateCursor();
    void BuildPicture();
    bool DrawAxial(ChartCanvas& canvas, bool reload);
    void ReadOffAxialCurve(int x, int y);

    bool redraw_ = false;
    std::unique_ptr<FanSelItem> item_;
    QImage picture_;
    int panX_ = 0, panY_ = 0;
    int lastX_ = 0, lastY_ = 0;
    bool dragging_ = false;
    int kind_ = -1;
    int height_ = 0, width_ = 0;
    QImage buffer_;
    // The axial layout this view drew last: another chart drawn meanwhile forces a new layout.
    std::unique_ptr<AxialStamp> axialStamp_;
};

// The main window's curve view, made on the page "曲线图" and filling it.
TCurveViewForm* AttachMainCurveView(TNorvoMainForm& mainForm);
// The main window's curve view; null before it was made.
TCurveViewForm* MainCurveView(const TNorvoMainForm& mainForm);
// Gives the main window's curve view the item at the size of the page "曲线图" and repaints it.
void ShowInMainCurveView(TNorvoMainForm& mainForm, FanSelItem& item);

} // namespace classic
