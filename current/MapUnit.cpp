/*
 * Shows one project item's chosen fan result as a curve picture with its octave-band noise table,
 * and lets the user drag across the picture to move the duty point. ShowItem copies the result's
 * values into ResultValues and draws. DrawPicture renders into an off-screen image that the
 * PaintBox copies to screen, and ShowNoise fills the grid from the copied block. While dragging, a
 * mouse move reads a flow and pressure off the chart, recomputes the result by its kind and has
 * the workbench show the new point in its row. The single/multi curve choice is static, so every
 * page shares it, and it is also kept in the project's view settings.
 */
#include "current/MapUnit.h"

#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "output/charts/AxialChart.h"
#include "output/charts/Canvas.h"
#include "output/charts/SingleChart.h"
#include "platform/base/Numbers.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "selection/Axialfanselect.h"
#include "selection/Beltselect.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"
#include "selection/Directfanselect.h"
#include "selection/Pipefanselect.h"
#include "selection/Rooffanselect.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr const char* Group = "TMapUnit *";
// The fixed size of the paint box, and so of every picture DrawPicture makes.
constexpr int PictureWidth = 390;
constexpr int PictureHeight = 320;
constexpr int ButtonLineHeight = 28;

std::string Tr(const std::string& chinese) { return LgText(Group, chinese); }

} // namespace

// The picture: puts the page's buffer on screen and hands the mouse to the page.
class TMapUnit::PaintBox : public QWidget {
public:
    explicit PaintBox(TMapUnit& page) : QWidget(&page), page_(page)
    {
        setObjectName("PaintBox1");
        setFixedSize(PictureWidth, PictureHeight);
        setFont(platform::DesignFont("Arial", 8));
        // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Another chart drew since the picture was made (a report run): draw it anew, so that the
        // chart's read-out refers to this picture again.
        if (page_.resetPoint)
            page_.DrawPicture();
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!page_.picture_.isNull())
            painter.drawImage(0, 0, page_.picture_);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // position() is in floating point; toPoint rounds it to the pixel the chart read-out
        // expects.
        const QPoint p = event->position().toPoint();
        page_.PaintBox1MouseDown(event->button(), p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        page_.PaintBox1MouseMove(p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { page_.PaintBox1MouseUp(); }

private:
    TMapUnit& page_;
};

// -1 means no type has been chosen yet this run; btn4Click then falls back to the project's stored
// "curvetype".
int TMapUnit::curveType = -1;

TMapUnit::TMapUnit(QWidget* sheet, TDgvUnit& workbench) : QWidget(sheet), workbench_(workbench)
{
    setObjectName("MapUnit");
    BuildControls();
    // Indexed by curve type: 0 is btn3 (single curve), 1 is btn4 (multi curve). It must follow
    // BuildControls, which creates both buttons.
    curveButtons = {btn3, btn4};
    lgForm_.SetForm(this);
    FormCreate();
}

TMapUnit::~TMapUnit() = default;

void TMapUnit::BuildControls()
{
    PaintBox1 = new PaintBox(*this);

    pnlFanEdit = new QWidget(this);
    pnlFanEdit->setObjectName("pnlFanEdit");
    pnlFanEdit->setFixedHeight(ButtonLineHeight);
    static const char* const names[2] = {"btn3", "btn4"};
    static const char* const captions[2] = {"单曲线", "多曲线"};
    TImageButton* buttons[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* button = new TImageButton(pnlFanEdit);
        button->setObjectName(names[i]);
        button->SetPictures("normal_btn3.bmp", "focus_btn3.bmp", "down_btn3.bmp");
        button->SetBorderWidth(10);
        button->SetText(captions[i]);
        // The curve type that btn4Click reads from the clicked button.
        button->setProperty("Tag", i);
        button->setGeometry(6 + 90 * i, 2, 85, 24);
        button->OnClick = [this](TImageButton* sender) { btn4Click(sender); };
        buttons[i] = button;
    }
    btn3 = buttons[0];
    btn4 = buttons[1];

    gb1 = new QGroupBox(QString::fromUtf8("风机八倍频"), this);
    gb1->setObjectName("gb1");
    StringGrid2 = new platform::StringGrid(gb1);
    StringGrid2->setObjectName("StringGrid2");
    StringGrid2->SetColCount(10);
    StringGrid2->SetRowCount(4);
    StringGrid2->SetFixedRows(1);
    StringGrid2->SetDefaultRowHeight(19);
    StringGrid2->SetEditing(false);
    StringGrid2->SetDefaultAlignment(Qt::AlignCenter);
    StringGrid2->SetColWidth(0, 48);
    for (int c = 1; c < 10; ++c)
        StringGrid2->SetColWidth(c, 36);
    // Room for the four 19-pixel rows plus frame, so all rows show without scrolling.
    StringGrid2->setFixedHeight(4 * 19 + 4);
    auto* box = new QVBoxLayout(gb1);
    box->setContentsMargins(4, 2, 4, 4);
    box->addWidget(StringGrid2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(PaintBox1, 0, Qt::AlignHCenter);
    layout->addWidget(pnlFanEdit);
    layout->addWidget(gb1);
    layout->addStretch(1);
}

void TMapUnit::FormCreate()
{
    // Row 0 gets "HZ" and the eight band headings in columns 0 to 8, with the translated total in
    // column 9; column 0 then gets the row names.
    static const char* const bands[9] = {"HZ", "63", "125", "250", "500", "1k", "2k", "4k", "8k"};
    for (int c = 0; c < 9; ++c)
        StringGrid2->SetCells(c, 0, bands[c]);
    StringGrid2->SetCells(9, 0, Tr("合成"));
    static const char* const rows[4] = {"HZ", "Lw", "Lw(A)", "Lp(A)"};
    for (int r = 0; r < 4; ++r)
        StringGrid2->SetCells(0, r, rows[r]);
}

void TMapUnit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the workbench showing the page counts, not the window system restoring it.
    if (!event->spontaneous())
        platform::RunGuarded([this] { FormShow(); });
}

// Selects type 1 (multi curve). Because a sender is passed, the shown item is redrawn when the
// type actually changes.
void TMapUnit::FormShow() { btn4Click(btn4); }

FanSelItem* TMapUnit::ShownItem() const
{
    // The item is not the page's: a project item may have been deleted or the project replaced
    // since it was shown.
    if (!item_)
        return nullptr;
    // The workbench's own work item is accepted as well as any item still in the project's list.
    if (item_ == &workbench_.workItem || TheFanSelProject().items.IndexOf(item_) >= 0)
        return item_;
    return nullptr;
}

// ---- Showing an item ---------------------------------------------------------------------------

void TMapUnit::EmptyNoiseCells()
{
    // Clears rows 1 to 3 and columns 1 to 9 only, keeping the headings.
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c < 10; ++c)
            StringGrid2->SetCells(c, r, "");
}

void TMapUnit::ShowItem(FanSelItem* item)
{
    EmptyNoiseCells();
    item_ = item;
    if (!item || !item->HasSelectedResult()) {
        PaintBox1Paint();
        return;
    }
    // Flow and pressure of -1 mean no point has been read off the curve yet.
    item->curveReset = true;
    item->curvePointFlow = -1;
    item->curvePointPressure = -1;
    const CResultRecord& chosen = *item->GetSelectedResult();
    // ShowNoise reads the noise slots from this copy of the result's value block.
    std::memcpy(ResultValues, chosen.values, sizeof(ResultValueBlock));
    // The curve-type buttons only apply to kind 0; for other kinds the line collapses to 1 pixel.
    pnlFanEdit->setFixedHeight(chosen.kind == 0 ? ButtonLineHeight : 1);
    // With no sender this only re-applies the stored type when it differs from curveType, and it
    // never draws, leaving that to the next steps.
    btn4Click(nullptr);
    // resetPoint is true just for this draw, so the chart starts from the result's duty point.
    resetPoint = true;
    PaintBox1Paint();
    resetPoint = false;
}

void TMapUnit::btn4Click(TImageButton* sender)
{
    int type = 0;
    if (sender) {
        type = sender->property("Tag").toInt();
    } else {
        // Example: a first call with curveType -1 and a stored setting of "1" gives type 1, which
        // differs, so the buttons are updated.
        type = curveType;
        if (type == -1)
            type = platform::CAtoi(TheFanSelProject().viewSettings.Get("curvetype"));
    }
    // A repeated choice changes nothing and triggers no redraw.
    if (type == curveType)
        return;
    // Maps 0 and 1 to their buttons; any other type, including -1, gives no button.
    const auto button = [this](int t) { return t >= 0 && t < 2 ? curveButtons[static_cast<std::size_t>(t)] : nullptr; };
    if (TImageButton* old = button(curveType))
        old->SetFontColor(palette().color(QPalette::WindowText));
    curveType = type;
    TheFanSelProject().viewSettings.Add("curvetype", platform::IntToStr(type));
    if (TImageButton* chosen = button(type))
        chosen->SetFontColor(Qt::white);
    multiCurve = type != 0;
    FanSelItem* item = ShownItem();
    // Only a real button click redraws.
    if (sender && item && item->HasSelectedResult()) {
        item->curveReset = true;
        PaintBox1Paint();
    }
}

// ---- Painting --------------------------------------------------------------------------------------

int TMapUnit::NoiseFirstSlot(int kind)
{
    switch (kind) {
    // Each kind's first slot of 27 noise values: 3 rows of 9 bands. Kinds 1 and 3 have none, so
    // their noise box is hidden.
    case 0: return 11;
    case 2: return 30;
    case 4: return 13;
    default: return -1;
    }
}

void TMapUnit::ShowNoise(int kind)
{
    const int first = NoiseFirstSlot(kind);
    gb1->setVisible(first >= 0);
    if (first < 0)
        return;
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c < 10; ++c)
            StringGrid2->SetCells(c, r, FormatValueTemplate(ResultValues[first + (r - 1) * 9 + (c - 1)], "", 0));
}

void TMapUnit::PaintBox1Paint()
{
    DrawPicture();
    PaintBox1->update();
}

void TMapUnit::RedrawFromDutyPoint()
{
    // The draw is deferred: paintEvent sees resetPoint and calls DrawPicture.
    resetPoint = true;
    PaintBox1->update();
}

void TMapUnit::DrawPicture()
{
    // A fresh white image for each draw; with no chosen result it stays blank and the noise grid
    // is left as it was.
    picture_ = QImage(PaintBox1->size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    FanSelItem* item = ShownItem();
    const CResultRecord* chosen = item ? item->GetSelectedResult() : nullptr;
    if (chosen) {
        {
            // The inner scope ends the painter before ShowNoise runs and before the image is
            // shown.
            QPainter painter(&picture_);
            ChartCanvas canvas(painter, &picture_);
            canvas.font.name = "Arial";
            canvas.font.size = 8;
            item->DrawCurve(chosen, picture_.width(), picture_.height(), canvas, multiCurve, resetPoint);
        }
        ShowNoise(chosen->kind);
    }
}

// ---- Reading the curve -------------------------------------------------------------------------

void TMapUnit::PaintBox1MouseDown(Qt::MouseButton button, int, int)
{
    // A drag starts only with the left button and while an item is shown.
    if (button == Qt::LeftButton && ShownItem())
        dragging = true;
}

void TMapUnit::PaintBox1MouseUp() { dragging = false; }

bool TMapUnit::ReadCurvePoint(const FanSelItem& item, const CResultRecord& chosen, int x, int y, double& flow,
                              double& pressure) const
{
    // Both values start at -1; a point the chart cannot read leaves one of them at -1, and the
    // result is false.
    flow = -1;
    pressure = -1;
    // Axial results are read off the axial chart with the project's frequency and air density;
    // every other kind uses the single chart.
    if (chosen.kind == 2) {
        const FanSelProject& project = TheFanSelProject();
        AxialCurvePointAt(x, y, flow, pressure, item.pressureType, project.threePhaseFrequencyIndex,
                          project.airDensity);
    } else {
        SingleCurvePointAt(x, y, flow, pressure);
    }
    return flow != -1 && pressure != -1;
}

void TMapUnit::Recompute(const CResultRecord& chosen, double flow, double pressure)
{
    const FanSelProject& project = TheFanSelProject();
    // Only kind 0 (belt) uses the read pressure; the other kinds are recomputed from flow alone,
    // and unknown kinds are left unchanged.
    switch (chosen.kind) {
    case 0:
        RecalcBeltResult(chosen.texts, chosen.values, flow, pressure, project.airDensity, project.motorSafetyFactor);
        break;
    case 1: RecalcDirectResult(chosen.texts, chosen.values, flow, project.airDensity); break;
    case 2:
        RecalcAxialResult(chosen.texts, chosen.values, flow, project.singlePhaseFrequencyIndex,
                          project.threePhaseFrequencyIndex, project.airDensity);
        break;
    case 3: RecalcPipeResult(chosen.texts, chosen.values, flow, project.airDensity); break;
    case 4:
        RecalcRoofResult(chosen.texts, chosen.values, flow, project.airDensity, project.motorSafetyFactor);
        break;
    default: break;
    }
}

void TMapUnit::PaintBox1MouseMove(int x, int y)
{
    FanSelItem* item = ShownItem();
    if (!dragging || !item || !item->HasSelectedResult())
        return;
    const CResultRecord& chosen = *item->GetSelectedResult();
    // The characteristic sheet cannot be read off.
    if (chosen.kind == 0 && multiCurve)
        return;
    // An axial fan is recomputed for its pole count, which the motor tables know for 2 to 8 poles
    // only; any other count is read off as nothing, as a point outside the curve.
    if (chosen.kind == 2) {
        // Slot 14 holds the pole count; a NaN also fails the range test below.
        const double poles = chosen.values[14];
        if (!(poles >= 2 && poles <= 8))
            return;
    }
    double flow = -1;
    double pressure = -1;
    if (!ReadCurvePoint(*item, chosen, x, y, flow, pressure))
        return;
    // Kept on the item so that later draws and the workbench row use the dragged point.
    item->curvePointFlow = flow;
    item->curvePointPressure = pressure;
    Recompute(chosen, flow, pressure);
    // The workbench row is updated from the recomputed values before the picture is redrawn.
    workbench_.ShowCurvePointInRow();
    PaintBox1Paint();
    // Cleared so that later draws keep the dragged point instead of returning to the duty point.
    resetPoint = false;
}

// The page is parented to the sheet, which deletes it.
QWidget* MakeMapPage(QWidget* sheet, TDgvUnit& workbench) { return new TMapUnit(sheet, workbench); }
