/*
 * Shows the chosen candidate of a fan selection as a curve chart in a child paint box, which draws
 * into an off-screen image. SetItem copies the selection's duty and results, and SelectCandidate
 * switches the candidate; both set redraw_ so the next paint rebuilds. Kinds 0, 1 and 3 are drawn
 * by their presenter into a picture file, which is loaded and then panned by dragging. Kind 2 is
 * an axial chart drawn live through a shared layout buffer; dragging on it reads off a point and
 * recalculates the chosen result row. AxialStamp records which layout this view drew, so a layout
 * left behind by another chart is laid out again before painting or reading.
 */
#include "classic/app/CurveViewForm.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/ResultRecord.h"
#include "classic/selection/Selections.h"
#include "output/charts/Canvas.h"
#include "classic/charts/ClassicAxialChart.h"
#include "platform/base/Paths.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <exception>

namespace classic {

namespace {

// Result kind drawn live instead of from a picture file; a drag on it reads values off the curve
// rather than panning.
constexpr int AxialKind = 2;
// The presenters draw with this colour; the curve pictures do not use it.
constexpr unsigned PictureColour = 0xFFFFFF;

// Motor poles of the motor lists; any other value has no motor index.
bool IsMotorPoles(double poles)
{
    // Only these poles map to a motor index, poles / 2 - 1: 2 gives 0, 4 gives 1, 6 gives 2 and 8
    // gives 3.
    return std::isfinite(poles) && (poles == 2 || poles == 4 || poles == 6 || poles == 8);
}

} // namespace

// What identifies the axial chart layout that a view drew last.
struct TCurveViewForm::AxialStamp {
    // The pointers identify the data the layout was built from; they are compared as addresses,
    // not by content.
    const void* series = nullptr;
    const void* pole = nullptr;
    const void* angle = nullptr;
    int sheetWidth = 0, sheetHeight = 0;
    int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    int flowAxisMin = 0, flowAxisMax = 0, pressureAxisMin = 0, pressureAxisMax = 0;
    int pressureKind = 0;
    double speedFactor = 0;
    std::string title;

    static AxialStamp Of(const CAxialDrawBuf& s)
    {
        return {s.series, s.pole, s.angle, s.sheetWidth, s.sheetHeight, s.plotLeft, s.plotTop, s.plotRight,
                s.plotBottom, s.flowAxisMin, s.flowAxisMax, s.pressureAxisMin, s.pressureAxisMax, s.pressureKind,
                s.speedFactor, s.title};
    }
    // The defaulted comparison covers every field, title included, so any change in the shared
    // buffer counts as a different layout.
    bool operator==(const AxialStamp&) const = default;
};

// The paint box: puts the view's buffer on screen and hands the mouse to the view.
class TCurveViewForm::PaintBox : public QWidget {
public:
    explicit PaintBox(TCurveViewForm& view) : QWidget(&view), view_(view)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The buffer is filled before drawImage copies it, so each paint shows the current state.
        view_.PaintBox1Paint();
        QPainter painter(this);
        painter.drawImage(0, 0, view_.Buffer());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // toPoint rounds the fractional position to the whole pixel that the view's integer
        // handlers take.
        const QPoint at = event->position().toPoint();
        view_.PaintBox1MouseDown(event->button(), at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        view_.PaintBox1MouseMove(at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only the left button ends a drag, just as only a left press starts one.
        if (event->button() == Qt::LeftButton)
            view_.PaintBox1MouseUp();
    }

private:
    TCurveViewForm& view_;
};

TCurveViewForm::TCurveViewForm(QWidget* host) : QWidget(host)
{
    setObjectName(QStringLiteral("CurveViewForm"));
    PaintBox1 = new PaintBox(*this);
    if (host)
        setGeometry(HostedLeft, HostedTop, HostedWidth, HostedHeight);
    PaintBox1->setGeometry(rect());
    UpdateCursor();
}

TCurveViewForm::~TCurveViewForm() = default;

void TCurveViewForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PaintBox1->setGeometry(rect());
    // A view that a layout resizes (the main window's page) builds its picture at its new size.
    if (item_ && (width() != width_ || height() != height_)) {
        width_ = width();
        height_ = height();
        redraw_ = true;
    }
}

void TCurveViewForm::SetItem(FanSelItem* item, int width, int height)
{
    if (!item)
        return;
    height_ = height;
    width_ = width;
    // The old item and picture go first, so a selection without a chosen result leaves the view
    // showing "No Fan".
    item_.reset();
    picture_ = QImage();
    if (!item->HasSelectedResult()) {
        kind_ = -1;
        UpdateCursor();
        return;
    }
    // The view works on its own copy; later changes to the caller's item reach it only through
    // another SetItem.
    item_ = std::make_unique<FanSelItem>();
    item_->AssignDutyAndResults(*item);
    redraw_ = true;
    panX_ = panY_ = 0;
    kind_ = item_->Results.GetItem(item_->Selected)->kind;
    UpdateCursor();
}

void TCurveViewForm::SelectCandidate(int index)
{
    if (!item_)
        return;
    item_->Selected = index;
    redraw_ = true;
    panX_ = panY_ = 0;
    // An index that HasSelectedResult rejects sets kind -1, so the next paint finds no picture and
    // shows "No Fan".
    kind_ = item_->HasSelectedResult() ? item_->Results.GetItem(index)->kind : -1;
    UpdateCursor();
    Repaint();
}

void TCurveViewForm::UpdateCursor()
{
    // An arrow on axial charts, where a drag reads off values; a hand elsewhere, where a drag pans
    // the picture.
    PaintBox1->setCursor(kind_ == AxialKind ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Painted at once where it is on screen; a hidden view paints when it is shown.
void TCurveViewForm::Repaint()
{
    // repaint() paints at once, so each drag step is shown before the next mouse event.
    if (PaintBox1->isVisible())
        PaintBox1->repaint();
}

// ---- painting ---------------------------------------------------------------------------------

void TCurveViewForm::BuildPicture()
{
    picture_ = QImage();
    SelectCal* presenter = GetSelectCal(item_.get());
    const std::string path = CurvePicturePath();
    // A presenter that finds no model leaves the file alone: an older picture must not show.
    platform::DeleteFile(path);
    try {
        if (kind_ == 0) {
            if (auto* belt = dynamic_cast<CBeltSelection*>(presenter)) {
                bool fullChart = true;
                belt->DrawCurvePicture(fullChart, width_, height_, PictureColour, true);
            }
        } else if (kind_ == 1) {
            if (auto* direct = dynamic_cast<CDirectSelection*>(presenter))
                direct->DrawCurvePicture(width_, height_, PictureColour, true);
        } else if (kind_ == 3) {
            if (auto* pipe = dynamic_cast<CPipeSelection*>(presenter))
                pipe->DrawCurvePicture(width_, height_, PictureColour, false);
        } else {
            return;
        }
    } catch (const std::exception&) {
        // No picture could be written (a folder that cannot be written): the view shows "No Fan".
        return;
    }
    // The file was deleted above, so a presenter that wrote nothing leaves picture_ null.
    if (platform::FileExists(path))
        picture_.load(QString::fromStdString(path));
}

bool TCurveViewForm::DrawAxial(ChartCanvas& canvas, bool reload)
{
    const ::CResultRecord* r = item_->Results.GetItem(item_->Selected);
    SelectCal* presenter = GetSelectCal(item_.get());
    const std::string caption = presenter->GetModelName(-1);
    const auto& v = r->values;
    // The item's flow and pressure are converted to m3/h and Pa before they reach the chart.
    const bool drawn =
        DrawAxialFanCurve(r->Text(0), r->Text(1), r->Text(2), r->Text(3), r->Text(4), canvas, PaintBox1->width(),
                          PaintBox1->height(), FlowToM3h(item_->FlowUnit, item_->Flow),
                          PressureToPa(item_->PressureUnit, item_->Pressure), item_->PressureType, v[11], v[2], v[3],
                          v[15], v[16], v[21], caption, reload, item_->Frequency);
    // Only a reload lays the chart out. Its stamp is taken from the shared buffer right after
    // drawing, and a failed draw clears the stamp so the next paint lays out again.
    if (reload) {
        if (drawn)
            axialStamp_ = std::make_unique<AxialStamp>(AxialStamp::Of(AxialDrawBuf()));
        else
            axialStamp_.reset();
    }
    return drawn;
}

void TCurveViewForm::PaintBox1Paint()
{
    const QSize size = PaintBox1->size();
    // Reallocated only when the size changes, and at least 1 by 1, so a zero-sized box still gets
    // a valid image.
    if (buffer_.size() != size)
        buffer_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Cleared on every paint: the frame, the picture and the text are drawn afresh each time.
    buffer_.fill(Qt::white);
    QPainter painter(&buffer_);
    ChartCanvas canvas(painter, &buffer_);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    if (!item_) {
        canvas.TextOut(1, 1, "No Fan");
        return;
    }
    GetSelectCal(item_.get());
    if (redraw_)
        BuildPicture();
    if (kind_ == AxialKind) {
        // The chart layout is shared by every axial chart: one drawn by someone else since this
        // view's last layout is laid out again for this view.
        const bool mine = axialStamp_ && *axialStamp_ == AxialStamp::Of(AxialDrawBuf());
        DrawAxial(canvas, redraw_ || !mine);
    } else if (picture_.isNull()) {
        canvas.TextOut(1, 1, "No Fan");
    } else {
        canvas.Draw(panX_, panY_, picture_);
    }
    // Cleared last, so the rebuild happens on exactly one paint after SetItem, SelectCandidate or
    // a resize.
    redraw_ = false;
}

// ---- the mouse --------------------------------------------------------------------------------

void TCurveViewForm::PaintBox1MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton || !item_)
        return;
    // The anchor each move measures from; a move handles only what changed since the last event.
    lastX_ = x;
    lastY_ = y;
    dragging_ = true;
}

void TCurveViewForm::PaintBox1MouseMove(int x, int y)
{
    if (!item_ || !dragging_)
        return;
    if (kind_ == AxialKind) {
        ReadOffAxialCurve(x, y);
    } else {
        // The picture follows the mouse: moving 5 pixels right adds 5 to panX_.
        panX_ += x - lastX_;
        panY_ += y - lastY_;
    }
    lastX_ = x;
    lastY_ = y;
    Repaint();
}

void TCurveViewForm::PaintBox1MouseUp()
{
    dragging_ = false;
    Repaint();
}

void TCurveViewForm::ReadOffAxialCurve(int x, int y)
{
    // The read-out needs this view's chart layout.
    if (!axialStamp_ || !(*axialStamp_ == AxialStamp::Of(AxialDrawBuf())))
        PaintBox1Paint();
    double flow = -1;
    double pressure = -1;
    AxialCurvePointAt(x, y, flow, pressure);
    // AxialCurvePointAt leaves flow at -1 when it finds no point.
    if (flow == -1 || !item_->HasSelectedResult())
        return;
    ::CResultRecord& chosen = *item_->Results.GetItem(item_->Selected);
    const double poles = chosen.values[14];
    if (!IsMotorPoles(poles))
        return;
    // Eight poles give motor index 3.
    const int motorIndex = static_cast<int>(poles) / 2 - 1;
    // The recalculation works on a separate record whose arrays are copied in with memcpy. Its
    // results are copied back into the chosen row, and the results view is then given that row.
    CResultRecord record;
    record.kind = chosen.kind;
    std::memcpy(record.texts, chosen.texts, sizeof record.texts);
    std::memcpy(record.values, chosen.values, sizeof record.values);
    RecalcAxialResult(record, flow, item_->SafetyMargin, item_->UseSafetyMargin, motorIndex, item_->Voltage,
                      item_->Frequency);
    std::memcpy(chosen.texts, record.texts, sizeof chosen.texts);
    std::memcpy(chosen.values, record.values, sizeof chosen.values);
    if (ResultViewMsg* results = ResultViewMsg::GetInstance())
        results->ShowRecalculatedRow(chosen.texts, chosen.values);
}

// ---- the main window's view -------------------------------------------------------------------

TCurveViewForm* AttachMainCurveView(TNorvoMainForm& mainForm)
{
    // The layout makes the view follow the page's size; resizeEvent turns each new size into a
    // rebuild.
    auto* layout = new QVBoxLayout(mainForm.TabSheet3);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TCurveViewForm(mainForm.TabSheet3);
    layout->addWidget(view);
    view->resize(mainForm.TabSheet3->size());
    view->show();
    return view;
}

TCurveViewForm* MainCurveView(const TNorvoMainForm& mainForm)
{
    // Only a direct child of the page is found, the one AttachMainCurveView placed there; without
    // a page there is no view.
    return mainForm.TabSheet3 ? mainForm.TabSheet3->findChild<TCurveViewForm*>(QString(), Qt::FindDirectChildrenOnly)
                              : nullptr;
}

void ShowInMainCurveView(TNorvoMainForm& mainForm, FanSelItem& item)
{
    TCurveViewForm* view = MainCurveView(mainForm);
    if (!view)
        return;
    // The page's current size becomes the size the picture is built at.
    view->SetItem(&item, mainForm.TabSheet3->width(), mainForm.TabSheet3->height());
    // update() only schedules a paint; the paint box is asked as well because it does the drawing.
    view->update();
    view->PaintBox1->update();
}

} // namespace classic
